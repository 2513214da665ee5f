#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "numerics/quorix_error.h"

// Sensitivity where the power need not grow all the way from the effect of
// no difference to the far end of the side searched: it may rise, peak and
// fall again (a standard error that shrinks faster than the difference, a
// continuity correction, a statistic of an expected data set). A walk from
// a start can then step over the target on both sides of the peak and find
// no sign change. The largest power decides: where it reaches the target,
// the answer lies between no difference and it; where it does not, no
// effect gives the power asked for, and the refusal names that power.

struct LargestPower {
    double effect = 0.0;
    // NaN where the model has a power at none of the points tried.
    double power = 0.0;
};

// The largest of powerAt(x) for x between `none` (no difference, left out)
// and `edge`: the best point of an even grid, then a golden-section search
// between its neighbours. A point where the model has no power (it throws a
// QuorixError) is passed over. Costs 72 evaluations.
LargestPower FindLargestPower(const std::function<double(double)>& powerAt, double none,
                              double edge);

// The refusal of a Sensitivity search whose largest power falls short of
// the target; GetValue() is that power.
class PowerBelowTarget : public QuorixError {
  public:
    explicit PowerBelowTarget(double largest, bool withoutModelSomewhere = false)
        : QuorixError("No effect size reaches the target power.", kAboveUpperBound, largest),
          partlyWithoutModel(withoutModelSomewhere) {}
    // Some points of the side had no power: the model ran out there, which
    // may be why the target is missed.
    bool partlyWithoutModel;
};

// The refusal of a Sensitivity search whose power passes the target at
// every effect of the side searched, next to no difference too;
// GetValue() is the smallest power of the side.
class PowerAboveTarget : public QuorixError {
  public:
    explicit PowerAboveTarget(double least)
        : QuorixError("Every effect size passes the target power.", kBelowLowerBound, least) {}
};

// The refusal of an A priori search whose total lies beyond the largest
// that every type takes (kLargestTotalSampleSize); GetValue() is the power
// at that largest total, the most any total gives where the power grows
// with it.
class TotalBeyondLargest : public QuorixError {
  public:
    explicit TotalBeyondLargest(double powerAtLargest)
        : QuorixError("No sample size reaches the target power.", kAboveUpperBound,
                      powerAtLargest) {}
};

// Why: "The power is at most <power> at every total sample size up to
// <largest>: ...", the sentence of such an A priori refusal.
void WriteTotalBeyondLargest(std::ostream& out, double powerAtLargest);

// The refusal of a Criterion whose alpha would show as 1.0000000, which no
// type takes: GetValue() is the power at 0.9999999, the largest alpha
// input, which misses the target.
class AlphaTopBelowTarget : public QuorixError {
  public:
    explicit AlphaTopBelowTarget(double powerAtTop)
        : QuorixError("No alpha reaches the target power.", kAboveUpperBound, powerAtTop) {}
};

// Why: "The power is at most <power> at every alpha up to 0.9999999: ...".
void WriteAlphaTopBelowTarget(std::ostream& out, double powerAtTop);

// The refusal of a Criterion or Compromise whose target every alpha down to
// the smallest input already passes: GetValue() is the power at that alpha.
class AlphaFloorPassed : public QuorixError {
  public:
    explicit AlphaFloorPassed(double powerAtFloor)
        : QuorixError("Every alpha passes the target power.", kBelowLowerBound, powerAtFloor) {}
};

// A Criterion's alpha as the analysis answers it: one that would show as
// 1.0000000, which no type takes, gives way to the largest alpha input
// where the power there (`powerAt`) reaches the target, else is refused
// (AlphaTopBelowTarget); any other is returned as found.
double AlphaBelowShownAsOne(double found, double target,
                            const std::function<double(double)>& powerAt);

// A largest power as a refusal names it: rounded up to the six digits
// shown, so that "at most" holds.
std::string PowerAtMostText(double power);
// The same rounded down, so that "at least" holds.
std::string PowerAtLeastText(double power);

// Why: "The power is at most <largest> at every effect size ...", the one
// sentence of every Sensitivity whose side never reaches the target.
void WritePowerBelowTarget(std::ostream& out, double largest);

// Why: "The power is at least <least> at every effect size ...", the one
// sentence of every Sensitivity whose side passes the target throughout.
void WritePowerAboveTarget(std::ostream& out, double least);

// One Sensitivity solve over a side whose power may rise and fall again:
// `walk` brackets and solves as the test always has; where it fails (no
// sign change, a point without a model, no convergence), the grid of
// FindLargestPower between `none` and `edge` gives the bracket
// `solveBetween(lo, hi)` solves in: up to its first point that reaches
// `target`, else up to the largest power. Throws PowerBelowTarget where that
// largest power misses `target`; rethrows the walk's failure where no point
// has a power. Where `powerAt` searches another scale than the answer's
// (a logarithm, a proportion), `answerAt` turns its point into the answer,
// as `solveBetween` does.
double SolveUpToLargestPower(const std::function<double()>& walk,
                             const std::function<double(double)>& powerAt,
                             const std::function<double(double, double)>& solveBetween, double none,
                             double edge, double target,
                             const std::function<double(double)>& answerAt = nullptr);
