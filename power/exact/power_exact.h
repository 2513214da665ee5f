#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "analysis/ids.h"
#include "analysis/largest_power.h"
#include "analysis/option_declarations.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_search.h"

// The exact tests' options, by the controls that show them.
inline constexpr int kAlphaBalancingOption = 1039;        // binomial and McNemar
inline constexpr int kFisherAlphaBalancingOption = 1102;  // Fisher's test
inline constexpr int kExactApproximationOption = 1097;    // 0 exact, 1 approximation
inline constexpr int kExactLimitOption = 1137;            // exact up to this N
inline constexpr int kExactStatisticOption = 1139;        // a list of codes
inline constexpr int kEffectIndexOption = 1070;           // a list of codes
inline constexpr int kRegressionMethodOption = 1159;

// Base of the exact tests: the tests whose statistic has an exact, mostly
// discrete distribution. It only groups the family; every member replaces
// the continuous solvers of PowerAnalysis by searches of its own over counts
// and reports the error rates it attains ("Actual alpha", "Actual power").
class PowerExact : public PowerAnalysis {
  public:
    std::string GetFamilyName() override { return "Exact"; }
    // Every exact test has options.
    bool HasOptions() override { return true; }
    // beta of the last Compromise, which each test sums over its acceptance
    // region: alpha and beta can lie far below 1e-16 there, where 1 - power
    // is 0. A clone, which carries no beta of its own, falls back on the
    // complement of its power.
    double GetBeta() override { return std::isnan(compromiseBeta) ? 1.0 - power : compromiseBeta; }

    // The step of the power at alpha as the test's Compromise search sees
    // it, for the design and options its last calculation took: the ratio
    // beta/actual alpha (+infinity where nothing is rejected) and the
    // actual alpha, beta summed over the acceptance regions where the test
    // sums it so, since 1 - power is 0 where beta lies far below 1e-16.
    // The members are left as that evaluation leaves them.
    virtual exact_search::Step CompromiseStep(double alphaValue) {
        const double beta = 1.0 - ComputePower(effectSize, alphaValue, sampleSize);
        return {actualAlpha > 0.0 ? beta / actualAlpha : std::numeric_limits<double>::infinity(),
                actualAlpha};
    }

    // The proportions of the tests of proportions: p1 and p2 as each test
    // defines them (under H0 and H1, or in the two groups).
    double proportion1 = 0.0;
    double proportion2 = 0.0;

    // The power at alphaValue of the design the last calculation took, as
    // Post hoc computes it; the members are left as that evaluation leaves
    // them.
    virtual double PowerOfDesignAt(double alphaValue) {
        return ComputePower(effectSize, alphaValue, sampleSize);
    }

    // A bound from below on the power of that design at every alpha from
    // alphaValue up to the largest input, the least power where it is
    // known. By default the power at alphaValue: the regions only grow
    // with alpha. A rule that balances two tails may take a count back as
    // alpha grows, and the power falls below its value at alphaValue.
    virtual double LeastPowerFrom(double alphaValue) { return PowerOfDesignAt(alphaValue); }

    // The test's Criterion search kept to the range of alpha inputs, as
    // Calculate keeps it (below).
    double CriterionAlpha2(double effect, double power, double n1, double n2) override;

  protected:
    // An A priori answer of two groups (groupSize1 + groupSize2) beyond the
    // largest total every type takes is no answer: the largest total whose
    // groups, as `split` makes them of it, sum to at most that answers
    // where their power (`powerAt`, as Post hoc gives it) reaches the
    // target; else the search is refused naming that power.
    void WithinLargestTotal(double target,
                            const std::function<void(double, double*, double*)>& split,
                            const std::function<double(double, double)>& powerAt);

    // Every analysis type of an exact test takes alpha from 1e-7 to
    // 0.9999999, as Post hoc does, and a Criterion or Compromise answers
    // only such an alpha, so that it can be typed back (A priori and
    // Sensitivity do not compute soundly far below 1e-7). The searches
    // still find alphas far below 1e-16; `calculate` runs the test's own
    // calculation of `type`, and where its answer lies outside the range,
    // or its search found none inside it, the calculation is refused on the
    // row of the power (the ratio), naming the power at that end of the
    // range. Where the power of a Criterion falls again with alpha
    // (balancing), an answer below 1e-7 leaves the smallest alpha from 1e-7
    // up that reaches the target, which it answers instead.
    template <class Run>
    CalculateStatus WithinAlphaRange(AnalysisType type, PropertyList* inputs, Run calculate) {
        if (type != kCriterion && type != kCompromise) return calculate();
        CalculateStatus done = kCalculateDone;
        try {
            done = calculate();
        } catch (const QuorixError& e) {
            return SearchOutOfAlphaRange(type, inputs, e);
        }
        if (done != kCalculateDone && done != kCalculateDoneWithNote) return done;
        return AnswerInAlphaRange(type, inputs, done);
    }

  private:
    // Called while `failure` is handled: a failure it does not turn into a
    // refusal is thrown on as it was.
    CalculateStatus SearchOutOfAlphaRange(AnalysisType type, PropertyList* inputs,
                                          const QuorixError& failure);
    CalculateStatus AnswerInAlphaRange(AnalysisType type, PropertyList* inputs,
                                       CalculateStatus done);
    // The Criterion's answer within the range, from a search that failed
    // at an end of alpha (called while `failure` is handled), or from the
    // alpha a search found: the alpha answered, with the members of the
    // answer; a target every alpha from the smallest passes throws
    // AlphaFloorPassed, one no alpha up to the largest reaches
    // AlphaTopBelowTarget.
    double CriterionAfterFailure(const QuorixError& failure, double target);
    double CriterionWithinRange(double target);
    double CriterionFromSmallestAlpha(double target, bool handlingFailure);
    double CriterionAboveLargestAlpha(double largestPower, double target);
    // Runs `answer` and writes its refusal on the power's row.
    template <class Answer>
    CalculateStatus CriterionOrRefusal(PropertyList* inputs, CalculateStatus done, Answer answer);
    CalculateStatus RefuseBelowSmallestAlpha(PropertyList* inputs);
    int TargetRow(AnalysisType type, PropertyList* inputs) const;

  protected:
    // A Sensitivity whose power stays below the target at every effect on
    // the side searched: refused on the power row, naming the largest power
    // the side gives (sensitivityPeak_), since "no effect size" alone would
    // leave the user to guess whether the power lies above or below.
    CalculateStatus RefuseSensitivityPeak(PropertyList* inputs) {
        int row = -1;
        inputs->FindWithIndex(ParameterNames[kPowerId], &row);
        ClearMessage();
        WritePowerBelowTarget(messages, sensitivityPeak_);
        return row;
    }
    // Thrown by a Sensitivity search whose largest power on its side,
    // which it leaves in sensitivityPeak_, misses the target.
    [[noreturn]] void PeakBelowTarget(double peak, double at) {
        sensitivityPeak_ = peak;
        throw QuorixError("Solver-EffectSize: the power stays below the target",
                          QuorixError::kAboveUpperBound, at);
    }
    // NaN unless the last Sensitivity search ended in PeakBelowTarget.
    double sensitivityPeak_ = std::numeric_limits<double>::quiet_NaN();

    // Calculate's status, with a note where a Compromise's q lies beyond
    // every ratio the design shows: the answer is then the end step nearest
    // to q, and the note says which ratio it reaches.
    CalculateStatus WithRatioNote(AnalysisType type, CalculateStatus done) {
        if (type != kCompromise || done != kCalculateDone || !ratioBeyond) return done;
        messages << "The $\\beta$/$\\alpha$ ratio " << ratio
                 << " lies outside the ratios this design can show;\n"
                 << "the nearest step reaches " << actualRatio << ".";
        return kCalculateDoneWithNote;
    }

    void CopyStateTo(PowerAnalysis& target) const override {
        PowerAnalysis::CopyStateTo(target);
        auto& copy = static_cast<PowerExact&>(target);
        copy.proportion1 = proportion1;
        copy.proportion2 = proportion2;
    }

    double compromiseBeta = std::numeric_limits<double>::quiet_NaN();
    // Set by every Compromise search: whether q lies beyond every ratio the
    // design shows at an alpha a row can show.
    bool ratioBeyond = false;
};
