#include "power/z/power_z_two_prop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "numerics/cancel.h"

namespace {

const char kEffectConventions[] =
    "Effect size conventions\nh = .20 - small\nh = .50 - medium\nh = .80 - large";

double Square(double x) {
    return x * x;
}

// Cohen's h of p2 against p1, and p2 back from h.
double HOf(double p1, double p2) {
    return 2.0 * (std::asin(std::sqrt(p2)) - std::asin(std::sqrt(p1)));
}
double P2Of(double p1, double h) {
    return Square(std::sin(std::asin(std::sqrt(p1)) + h / 2.0));
}

}  // namespace

PowerZTwoProp::PowerZTwoProp() {
    exactFlag = true;
    PowerZTwoProp::SetStandardValues();
}

void PowerZTwoProp::CopyStateTo(PowerAnalysis& target) const {
    PowerZ::CopyStateTo(target);
    auto& copy = static_cast<PowerZTwoProp&>(target);
    copy.proportion1 = proportion1;
    copy.proportion2 = proportion2;
}

PowerAnalysis* PowerZTwoProp::Clone() {
    auto* copy = CloneAs<PowerZTwoProp>();
    copy->arcsinTransform = arcsinTransform;
    copy->continuityCorrection = continuityCorrection;
    copy->plotNormal = plotNormal;
    copy->inputProportions = inputProportions;
    copy->difference = difference;
    copy->pooledProportion = pooledProportion;
    copy->nullSE = nullSE;
    copy->alternativeSE = alternativeSE;
    copy->effectiveN1 = effectiveN1;
    copy->effectiveN2 = effectiveN2;
    return copy;
}

std::string PowerZTwoProp::GetTestName() {
    return "Proportions: Difference between two independent proportions";
}

std::string PowerZTwoProp::GetMethodText() {
    std::string text = arcsinTransform ? "arcsin transform" : "";
    if (continuityCorrection) {
        if (!text.empty()) text += ", ";
        text += "continuity correction";
    }
    return text;
}

ParameterId PowerZTwoProp::GetEffectSizeId() {
    return EffectInputId();
}

void PowerZTwoProp::SetStandardValues() {
    alpha = 0.05;
    power = 0.95;
    groupSize1 = 50.0;
    groupSize2 = 50.0;
    sampleSize = 100.0;
    effectSize = 0.6;
    proportion1 = 0.5;
    allocationRatio = 1.0;
    ratio = kStandardRatio;
    nullSD = 1.0;
    noncentralSD = 1.0;
    SetNormal(0.0, 1.0);
}

void PowerZTwoProp::SetInputProportions(bool proportions) {
    if (proportions == inputProportions) return;
    const double p1 = proportion1;
    if (proportions) {
        effectSize = P2Of(p1, effectSize);
    } else {
        effectSize = HOf(p1, std::clamp(effectSize, 0.0, 1.0));
    }
    inputProportions = proportions;
    // A text typed into the other input earlier would stand for other
    // proportions; the converted effect is shown instead.
    int row = -1;
    if (Property* old = inputTexts.FindWithIndex(ParameterNames[EffectInputId()], &row)) {
        delete old;
        inputTexts.erase(inputTexts.begin() + row);
    }
}

// ----------------------------------------------------------------- model

double PowerZTwoProp::MaxEffectSizeH() const {
    return std::numbers::pi - 2.0 * std::asin(std::sqrt(proportion1));
}

void PowerZTwoProp::UpdateProportion2() {
    proportion2 = P2Of(proportion1, effectSize);
}

void PowerZTwoProp::UpdateTerms() {
    if (inputProportions) {
        proportion2 = effectSize;
    } else {
        UpdateProportion2();
    }
    effectiveN1 = groupSize1;
    effectiveN2 = groupSize2;
    if (continuityCorrection) {
        // The corrected formula counts subjects: both sizes are rounded up
        // to whole ones.
        const double x = UncorrectedSize(proportion1 - proportion2);
        effectiveN1 = std::ceil(x);
        effectiveN2 = std::ceil(groupSize2 / groupSize1 * x);
    }
    UpdateStandardErrors();
}

// Fleiss's corrected size N1 = (n/4)(1 + sqrt(1 + 2(r + 1)/(n r |D|)))^2
// solved for the uncorrected n. Corrected sizes at or below
// (r + 1)/(2 r |D|) stand for no uncorrected size at all (the correction
// takes up the whole difference); they, and any n below one, count as a
// first group of one, so the power never grows as the groups shrink.
double PowerZTwoProp::UncorrectedSize(double delta) const {
    const double n1 = groupSize1;
    const double r = groupSize2 / groupSize1;
    double x = 0.0;
    if (2.0 * n1 * r * std::fabs(delta) > r + 1.0) {
        x = Square(r + 1.0 - 2.0 * n1 * r * std::fabs(delta)) / (4.0 * n1 * Square(r * delta));
    }
    return std::max(x, 1.0);
}

void PowerZTwoProp::UpdateStandardErrors() {
    const double p1 = proportion1, p2 = proportion2;
    const double e1 = effectiveN1, e2 = effectiveN2;
    if (arcsinTransform) {
        difference = HOf(p1, p2);
        nullSE = alternativeSE = std::sqrt(1.0 / e1 + 1.0 / e2);
    } else {
        difference = p2 - p1;
        pooledProportion = (p1 * e1 + p2 * e2) / (e1 + e2);
        const double pbar = pooledProportion;
        nullSE = std::sqrt(pbar * (1.0 - pbar) * (1.0 / e1 + 1.0 / e2));
        alternativeSE = std::sqrt(p1 * (1.0 - p1) / e1 + p2 * (1.0 - p2) / e2);
    }
}

double PowerZTwoProp::GetEffectSize() {
    if (!inputProportions) UpdateProportion2();
    return (inputProportions ? effectSize : proportion2) - proportion1;
}

void PowerZTwoProp::SetCentralDistribution() {
    UpdateTerms();
    SetNormal(0.0, plotNormal ? nullSE : 1.0);
}

void PowerZTwoProp::SetNoncentralDistribution() {
    UpdateTerms();
    if (plotNormal) {
        SetNormal(difference, alternativeSE);
    } else {
        SetNormal(difference / nullSE, 1.0);
    }
}

// ----------------------------------------------------------------- power

double PowerZTwoProp::ComputePower(double effect, double alphaValue, double n) {
    return ComputePower2(effect, alphaValue, n / 2.0, n / 2.0);
}

double PowerZTwoProp::ComputePower2(double effect, double alphaValue, double n1, double n2) {
    effectSize = effect;
    alpha = alphaValue;
    groupSize1 = n1;
    groupSize2 = n2;
    UpdateTerms();
    return PowerOfTerms(alphaValue);
}

double PowerZTwoProp::PowerOfTerms(double alphaValue) {
    const double side = proportion2 - proportion1;
    const double sd0 = plotNormal ? nullSE : 1.0;
    if (std::fabs(difference) < 1e-12) {
        // No difference: the power is alpha. The critical values are still
        // those of this alpha, not the ones an earlier run left.
        SetCriticalValues(side, alphaValue, sd0);
        shiftBeta = 1.0 - alphaValue;
        return alphaValue;
    }
    // On the d scale the statistic is N(0, nullSE) under H0 and
    // N(d, alternativeSE) under H1; on the z scale both are divided by
    // nullSE. Either way the power is the same.
    if (plotNormal) return PowerOfShift(side, alphaValue, sd0, difference, alternativeSE);
    return PowerOfShift(side, alphaValue, sd0, difference / nullSE, alternativeSE / nullSE);
}

double PowerZTwoProp::PowerAtSizes(double p2, double e1, double e2, double alphaValue) {
    proportion2 = p2;
    effectiveN1 = e1;
    effectiveN2 = e2;
    UpdateStandardErrors();
    return PowerOfTerms(alphaValue);
}

void PowerZTwoProp::BracketSampleSize() {
    BracketSampleSizeFrom(3.0, 100.0);
}

// The walks halve down to no difference itself, where the power is alpha:
// a power asked for just above alpha has its answer next to it.
void PowerZTwoProp::BracketEffectSize() {
    const double p1 = proportion1;
    if (inputProportions) {
        BracketFromStart(p1, 1.0, (p1 + 1.0) / 2.0);
        return;
    }
    // h beyond the one of p2 = 1 turns p2 back down; the search stays on
    // the rising side.
    const double hMax = MaxEffectSizeH();
    BracketFromStart(0.0, hMax, std::min(0.3, hMax / 2.0));
}

// The side runs up to p2 = 1, which the input takes. Next to no
// difference the power tends to alpha (and is alpha where the difference
// is below 1e-12): the largest power of a side whose power only falls from
// there, as with a small group whose variance under H1 exceeds the pooled
// one, is alpha.
double PowerZTwoProp::SolveEffectSize(double alphaValue, double powerValue, double n) {
    if (inputProportions) return SolveSide(alphaValue, powerValue, n);
    // An h next to the h of p2 = 1, whose digits an output does not hold,
    // may show beyond it: it shows as the last number inside.
    const double h = SolveSide(alphaValue, powerValue, n);
    const double largest = MaxEffectSizeH();
    return ShownOutputValue(h) > largest ? -ShownOutputAtLeast(-largest) : h;
}

double PowerZTwoProp::SolveSide(double alphaValue, double powerValue, double n) {
    try {
        if (inputProportions) {
            return SolveEffectUpToLargestPower(alphaValue, powerValue, n, proportion1, 1.0);
        }
        return SolveEffectUpToLargestPower(alphaValue, powerValue, n, 0.0, MaxEffectSizeH());
    } catch (const PowerBelowTarget& refusal) {
        const double largest = std::max(refusal.GetValue(), alphaValue);
        if (continuityCorrection) return SolveOverCorrectedSteps(alphaValue, powerValue, largest);
        if (refusal.GetValue() >= alphaValue) throw;
        throw PowerBelowTarget(alphaValue, refusal.partlyWithoutModel);
    }
}

namespace {

// The steps of the corrected sizes looked at one by one; beyond, every
// so many of them and all around the largest power among those.
constexpr double kMostSteps = 100000.0;

// The root of a power rising through `target` between `from` (below it)
// and `to` (at or above it), by bisection: the point at or above it.
template <class PowerAt>
double BisectRise(PowerAt powerAt, double from, double to, double target) {
    for (int step = 0; step < 200; ++step) {
        const double mid = from + (to - from) / 2.0;
        if (!(from < mid && mid < to)) break;
        (powerAt(mid) >= target ? to : from) = mid;
    }
    return to;
}

}  // namespace

// The corrected sizes step up as the difference grows: n1 (1 - c/|D|)^2
// with c = (r + 1)/(2 n1 r) passes a whole number (N1 steps) or a multiple
// of 1/r (N2 steps). Between two steps the power is that of fixed sizes,
// smooth in p2; at each it jumps. The pieces are taken in turn from no
// difference: the first whose power reaches the target holds the answer,
// the root within it or the step where the power jumps past the target;
// where none does, the largest power of their ends, or of the search of
// the side (`largest`, which saw the inside of pieces), is refused.
double PowerZTwoProp::SolveOverCorrectedSteps(double alphaValue, double target, double largest) {
    const double n1 = groupSize1, n2 = groupSize2;
    const double r = n2 / n1;
    const double p1 = proportion1;
    const double c = (r + 1.0) / (2.0 * n1 * r);
    const double widest = 1.0 - p1;
    const double top = UncorrectedSize(widest);
    // The steps of N1 at x = 1, 2, ... and of N2 at x = m/r, below top.
    const double steps1 = top > 1.0 ? std::ceil(top) - 1.0 : 0.0;
    const double firstM = std::floor(r) + 1.0;
    const double steps2 = r * top > firstM ? std::ceil(r * top) - firstM : 0.0;
    const double stride = std::max(1.0, std::ceil((steps1 + steps2) / kMostSteps));
    auto sizesAt = [&](double x) { return std::pair{std::ceil(x), std::ceil(r * x)}; };
    auto powerAt = [&](double p2, std::pair<double, double> sizes) {
        if (IsCancelled()) throw CancelledError();
        return PowerAtSizes(p2, sizes.first, sizes.second, alphaValue);
    };
    // One step: the powers of the pieces that end and begin there.
    struct Step {
        double p2, before, after;
    };
    auto stepAt = [&](double x) {
        const double p2 = p1 + c / (1.0 - std::sqrt(x / n1));
        return Step{p2, powerAt(p2, sizesAt(std::max(x * (1.0 - 1e-14), 1.0))),
                    powerAt(p2, sizesAt(x * (1.0 + 1e-14)))};
    };
    // The steps in order of x, every `stride`-th of each kind.
    double k = 1.0, m = firstM;
    auto next = [&](double* x) {
        const bool has1 = k <= steps1, has2 = m < firstM + steps2;
        if (!has1 && !has2) return false;
        if (has1 && (!has2 || k <= m / r)) {
            *x = k;
            k += stride;
        } else {
            *x = m / r;
            m += stride;
        }
        return true;
    };
    // The power as Post hoc computes it, sizes and all.
    auto powerOf = [&](double p2) { return powerAt(p2, sizesAt(UncorrectedSize(p1 - p2))); };
    auto answer = [&](double p2) {
        proportion2 = p2;
        effectSize = inputProportions ? p2 : HOf(p1, p2);
        return effectSize;
    };
    // The piece before the first step starts at no difference, where the
    // power is alpha.
    double pieceStart = p1;
    double x = 0.0;
    double best = largest, bestX = NAN;
    while (next(&x)) {
        const Step step = stepAt(x);
        // Within the piece the power rises through the target; or it jumps
        // past it at the step.
        if (step.before >= target) return answer(BisectRise(powerOf, pieceStart, step.p2, target));
        if (step.after >= target) return answer(step.p2);
        if (std::max(step.before, step.after) > best) {
            best = std::max(step.before, step.after);
            bestX = x;
        }
        pieceStart = step.p2;
    }
    // The last piece ends at p2 = 1.
    const double edgePower = powerAt(1.0, sizesAt(top));
    if (edgePower >= target) return answer(BisectRise(powerOf, pieceStart, 1.0, target));
    best = std::max(best, edgePower);
    // Every so many steps only: all of them around the best one.
    if (stride > 1.0 && !std::isnan(bestX)) {
        for (double j = -stride; j <= stride; j += 1.0) {
            for (double around : {std::floor(bestX) + j, (std::floor(r * bestX) + j) / r}) {
                if (!(1.0 <= around && around < top)) continue;
                const Step step = stepAt(around);
                best = std::max({best, step.before, step.after});
            }
        }
    }
    throw PowerBelowTarget(best);
}

// --------------------------------------------------------------- checks

bool PowerZTwoProp::CheckSampleSize(int, double n) {
    ClearMessage();
    return CheckTotalSampleSize(AsCount(n), 2, kLargestTotalSampleSize);
}

bool PowerZTwoProp::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    return CheckTotalSampleSize(AsCount(n1 + n2), 2, kLargestTotalSampleSize) &&
           CheckSampleSizeMinimum(AsCount(n1), 1) && CheckSampleSizeMinimum(AsCount(n2), 1);
}

// The effect must describe a proportion p2 within [0, 1]: the standard
// errors of any other are undefined, and an h beyond its range turns back
// to a p2 it does not describe.
bool PowerZTwoProp::CheckEffectDescribesP2(double effect) {
    if (inputProportions) {
        if (0.0 <= effect && effect <= 1.0) return true;
        messages << "Proportion p2 must lie in the interval [0,1].";
        return false;
    }
    const double lo = -2.0 * std::asin(std::sqrt(proportion1));
    const double hi = MaxEffectSizeH();
    if (lo <= effect && effect <= hi) return true;
    messages << "Effect size h must lie in the interval [" << lo << ", " << hi << "] for this p1.";
    return false;
}

// --------------------------------------------------------- lists and run

void PowerZTwoProp::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    const GivenInputs given = GivenInputsOf(type);
    if (given.effect) {
        if (inputProportions) {
            AddEffectSizeInput(inputs, kProportionP2Id, kTwoProportionsTestId, "", true);
        } else {
            AddEffectSizeInput(inputs, kEffectSizeHId, kTwoProportionsTestId, kEffectConventions,
                               true);
        }
    }
    AddDoubleInput(inputs, kProportionP1Id, proportion1);
    AddGivenInputs(*this, type, inputs, [] {});
    if (given.sampleSize) {
        AddSampleSize1Input(inputs);
        AddSampleSize2Input(inputs);
    } else {
        AddAllocationRatioInput(inputs, kAllocationRatioId);
    }
}

CalculateStatus PowerZTwoProp::Calculate(AnalysisType type, PropertyList* inputs) {
    int tails = 0;
    double p1 = 0.0;
    const double previousP1 = proportion1;
    OwnInputs own;
    own.beforeTails = [&] {
        int row = -1;
        p1 = ReadEffectSize(inputs, &row, kProportionP1Id);
        return CheckNamedRangeInclusive("Proportion p1", p1, 1e-6) ? -1 : row;
    };
    // The range of h depends on p1; the checks of the effect read it. A
    // refused calculation puts the one before back.
    own.afterTails = [&] {
        proportion1 = p1;
        return -1;
    };
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kGroups, tails, &own);
    // The table depends on the type and on the effect input.
    path.typeChecks = &checkTables.Of(type, path.sample, inputProportions ? 1 : 0, [this, type] {
        // One range in every type: A priori takes every p2 (p2 = 0, p2
        // below p1) and every h (below 0) that Post hoc takes.
        InputTable effect = {
            EffectInRange("d", -100.0, 100.0),
            {Given::kEffect,
             [this](const GivenValues& v) { return CheckEffectDescribesP2(v.effect); }},
        };
        // With p2 = p1 (h = 0) the power is alpha at every N: refused here,
        // as the other tests do, not left to the search.
        if (type == kAPriori && inputProportions) {
            effect.push_back({Given::kEffect, [this](const GivenValues& v) {
                                  if (std::fabs(v.effect - proportion1) > 1e-5) return true;
                                  messages << "In an a priori analysis, the proportions p1 and p2\n"
                                           << "must differ by more than 0.00001.";
                                  return false;
                              }});
        } else if (type == kAPriori) {
            effect.push_back({Given::kEffect, [this](const GivenValues& v) {
                                  if (std::fabs(v.effect) > 1e-6) return true;
                                  messages << "In an a priori analysis, the absolute value of the\n"
                                           << "effect size h must be greater than 0.000001.";
                                  return false;
                              }});
        }
        return FamilyChecks(std::move(effect), GroupChecks(3));
    });
    // The terms and critical values of the alpha found.
    path.afterCriterion = [this](const GivenValues& v) {
        ComputePower2(v.effect, alpha, static_cast<double>(v.sampleSize1),
                      static_cast<double>(v.sampleSize2));
    };
    const CalculateStatus outcome = RunReadCheckSolve(*this, type, inputs, path);
    if (outcome != kCalculateDone) {
        proportion1 = previousP1;
        return outcome;
    }
    // The terms and critical values of the effect found.
    if (type == kSensitivity) ComputePower2(effectSize, alpha, groupSize1, groupSize2);
    return outcome;
}

OutputTable PowerZTwoProp::Outputs(AnalysisType type) {
    OutputTable table = TestOutputs(type, EffectInputId());
    if (!inputProportions) table.push_back(Row(kProportionP2Id, [this] { return proportion2; }));
    return table;
}
