#include "power/exact/power_exact.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/alpha_range.h"
#include "analysis/largest_power.h"

int PowerExact::TargetRow(AnalysisType type, PropertyList* inputs) const {
    int row = -1;
    inputs->FindWithIndex(ParameterNames[type == kCompromise ? kRatioId : kPowerId], &row);
    return row;
}

template <class Answer>
CalculateStatus PowerExact::CriterionOrRefusal(PropertyList* inputs, CalculateStatus done,
                                               Answer answer) {
    try {
        answer();
    } catch (const AlphaFloorPassed& e) {
        WriteReachedAtAlphaFloor(kCriterion, e.GetValue(), kSmallestAlphaInput);
        return TargetRow(kCriterion, inputs);
    } catch (const AlphaTopBelowTarget& e) {
        ClearMessage();
        WriteAlphaTopBelowTarget(messages, e.GetValue());
        return TargetRow(kCriterion, inputs);
    }
    return done;
}

CalculateStatus PowerExact::SearchOutOfAlphaRange(AnalysisType type, PropertyList* inputs,
                                                  const QuorixError& failure) {
    const int code = failure.GetCode();
    if (code != QuorixError::kBelowLowerBound && code != QuorixError::kAboveUpperBound) throw;
    if (type == kCompromise) {
        // Beta/alpha stays below q down to the floor of the search, far
        // below the smallest alpha a user can type.
        if (code != QuorixError::kBelowLowerBound) throw;
        return RefuseBelowSmallestAlpha(inputs);
    }
    int row = -1;
    const double target = ReadDouble(inputs, kPowerId, &row);
    return CriterionOrRefusal(inputs, kCalculateDone,
                              [&] { CriterionAfterFailure(failure, target); });
}

CalculateStatus PowerExact::AnswerInAlphaRange(AnalysisType type, PropertyList* inputs,
                                               CalculateStatus done) {
    if (type == kCompromise) {
        const bool noted = done == kCalculateDoneWithNote;
        if (alpha >= kSmallestAlphaInput && (noted || !(ratio > actualRatio))) return done;
        // The step of 1e-7 has the largest ratio from 1e-7 up. Where the
        // step nearest to q is shown below 1e-7, it may reach up to 1e-7
        // (the next region forms above it), and 1e-7, an alpha a user can
        // type, forms it too; else it lies below every such alpha. A q
        // above the ratio of that step lies beyond every ratio the design
        // shows from 1e-7 up. The step is taken on a copy, so that the
        // members stay those of the answer.
        std::unique_ptr<PowerAnalysis> copy(Clone());
        const exact_search::Step atSmallest =
            static_cast<PowerExact&>(*copy).CompromiseStep(kSmallestAlphaInput);
        const bool onSmallestStep =
            atSmallest.size == actualAlpha &&
            std::fabs(atSmallest.ratio - actualRatio) <= 1e-12 * std::fabs(actualRatio);
        if (alpha < kSmallestAlphaInput) {
            if (!onSmallestStep) return RefuseBelowSmallestAlpha(inputs);
            alpha = kSmallestAlphaInput;
        }
        if (!noted && onSmallestStep && ratio > actualRatio) {
            ratioBeyond = true;
            return WithRatioNote(kCompromise, done);
        }
        return done;
    }
    if (kSmallestAlphaInput <= alpha && alpha < kLargestAlphaInput) return done;
    int row = -1;
    const double target = ReadDouble(inputs, kPowerId, &row);
    return CriterionOrRefusal(inputs, done, [&] { CriterionWithinRange(target); });
}

double PowerExact::CriterionAlpha2(double effect, double powerValue, double n1, double n2) {
    // The design whose power at an end of the range a refusal names.
    effectSize = effect;
    groupSize1 = n1;
    groupSize2 = n2;
    sampleSize = n1 + n2;
    try {
        alpha = SolveAlpha2(effect, powerValue, n1, n2);
    } catch (const QuorixError& e) {
        return CriterionAfterFailure(e, powerValue);
    }
    return CriterionWithinRange(powerValue);
}

double PowerExact::CriterionAfterFailure(const QuorixError& failure, double target) {
    const int code = failure.GetCode();
    if (code != QuorixError::kBelowLowerBound && code != QuorixError::kAboveUpperBound) throw;
    if (code == QuorixError::kBelowLowerBound) return CriterionFromSmallestAlpha(target, true);
    // No alpha up to the largest reaches the target: where the power there
    // indeed misses it, the refusal names that power.
    const double top = PowerOfDesignAt(kLargestAlphaInput);
    if (!(top < target)) throw;
    return CriterionAboveLargestAlpha(top, target);
}

double PowerExact::CriterionWithinRange(double target) {
    if (kSmallestAlphaInput <= alpha && alpha < kLargestAlphaInput) return alpha;
    if (alpha < kSmallestAlphaInput) return CriterionFromSmallestAlpha(target, false);
    // An alpha at or above the largest input: shown as 1.0000000 where the
    // smallest region that reaches the target is (nearly) every outcome, or
    // a root rounded to the largest alpha. The answer stands only where the
    // power at the largest alpha reaches the target.
    const double top = PowerOfDesignAt(kLargestAlphaInput);
    if (top < target) return CriterionAboveLargestAlpha(top, target);
    // The last evaluation, at the largest alpha, is the answer's.
    alpha = kLargestAlphaInput;
    power = target;
    actualPower = top;
    return alpha;
}

double PowerExact::CriterionFromSmallestAlpha(double target, bool handlingFailure) {
    const double atSmallest = PowerOfDesignAt(kSmallestAlphaInput);
    if (atSmallest >= target) {
        // "At least" holds at every alpha of the range, not only at its
        // end.
        throw AlphaFloorPassed(LeastPowerFrom(kSmallestAlphaInput));
    }
    // The power fell again between the smallest alpha that reaches the
    // target and 1e-7: the smallest alpha shown from 1e-7 up that reaches
    // it, from a walk up by tenfold steps and a halving between the last
    // two.
    auto powerAt = [this](double x) {
        if (IsCancelled()) throw CancelledError();
        return PowerOfDesignAt(x);
    };
    double lo = kSmallestAlphaInput, hi = lo, largest = atSmallest;
    for (;;) {
        hi = std::min(10.0 * hi, kLargestAlphaInput);
        const double p = powerAt(hi);
        largest = std::max(largest, p);
        if (p >= target) break;
        if (hi == kLargestAlphaInput) {
            // The search's own failure stands where it was one.
            if (handlingFailure) throw;
            return CriterionAboveLargestAlpha(largest, target);
        }
        lo = hi;
    }
    const double shown =
        exact_search::SmallestAlphaReaching(powerAt, target, lo, hi, "Solver-Alpha");
    // The last evaluation is at the alpha shown.
    actualPower = PowerOfDesignAt(shown);
    alpha = shown;
    power = target;
    return alpha;
}

CalculateStatus PowerExact::RefuseBelowSmallestAlpha(PropertyList* inputs) {
    ClearMessage();
    messages << "$\\beta$/$\\alpha$ stays below the ratio asked for at every $\\alpha$\n"
             << "down to " << kSmallestAlphaInput << ": no $\\alpha$ >= " << kSmallestAlphaInput
             << " meets it.";
    return TargetRow(kCompromise, inputs);
}

double PowerExact::CriterionAboveLargestAlpha(double largestPower, double target) {
    // Under alpha balancing the regions of growing alpha are not nested:
    // the power can fall again as alpha grows, and its largest value lies
    // anywhere in the range a user can type. Where a peak reaches the
    // target, an alpha below it that does answers.
    auto powerAt = [this](double x) {
        if (IsCancelled()) throw CancelledError();
        return PowerOfDesignAt(x);
    };
    const LargestPower scanned = FindLargestPower(powerAt, kSmallestAlphaInput, kLargestAlphaInput);
    if (scanned.power >= target && powerAt(kSmallestAlphaInput) < target) {
        const double shown = exact_search::SmallestAlphaReaching(
            powerAt, target, kSmallestAlphaInput, scanned.effect, "Solver-Alpha");
        actualPower = PowerOfDesignAt(shown);
        alpha = shown;
        power = target;
        return alpha;
    }
    // The refusal names the largest power met, by the scan or before it.
    throw AlphaTopBelowTarget(std::max(largestPower, scanned.power));
}

void PowerExact::WithinLargestTotal(double target,
                                    const std::function<void(double, double*, double*)>& split,
                                    const std::function<double(double, double)>& powerAt) {
    const double largest = kLargestTotalSampleSize;
    if (!(groupSize1 + groupSize2 > largest)) return;
    // The groups of a total round apart from it: the total steps down until
    // they sum to at most the largest.
    double total = largest, n1 = 0.0, n2 = 0.0;
    for (split(total, &n1, &n2); n1 + n2 > largest; split(total, &n1, &n2)) total -= 1.0;
    const double atLargest = powerAt(n1, n2);
    if (!(atLargest >= target)) throw TotalBeyondLargest(atLargest);
    groupSize1 = n1;
    groupSize2 = n2;
    sampleSize = n1 + n2;
    actualPower = atLargest;
}
