#include "power/z/power_z_generic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "numerics/quorix_error.h"

namespace {

// The fixed sample size of the generic test: its mean and standard
// deviation are entered directly, so the size only has to be valid.
constexpr long kGenericSampleSize = 100;

enum NormalParam { kSd = 1 };

}  // namespace

PowerZGeneric::PowerZGeneric() {
    PowerZGeneric::SetStandardValues();
}

PowerAnalysis* PowerZGeneric::Clone() {
    return CloneAs<PowerZGeneric>();
}

void PowerZGeneric::SetStandardValues() {
    nullSD = 1.0;
    noncentralSD = 1.0;
    distribution->SetParam(kSd, 1.0);
    alpha = 0.05;
    power = 0.95;
    effectSize = 3.0;
    ratio = kStandardRatio;
}

void PowerZGeneric::GetAnalysisTypes(PropertyList* list) {
    GetGenericAnalysisTypes(list);
}

void PowerZGeneric::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    // No A priori in the generic test: the mean is an input.
    if (type == kAPriori) return;
    AddTailsInput(inputs);
    const GivenInputs given = GivenInputsOf(type);
    if (given.effect) AddNoncentralityInput(inputs, GetNoncentralityId());
    AddDoubleInput(inputs, kNoncentralSdId, noncentralSD);
    if (given.alpha) AddAlphaInput(inputs);
    if (given.power) AddPowerInput(inputs);
    if (given.ratio) AddRatioInput(inputs);
}

CalculateStatus PowerZGeneric::Calculate(AnalysisType type, PropertyList* inputs) {
    int tails = 0;
    double sd = 0.0;
    int sdRow = -1;
    OwnInputs own;
    own.beforeTails = [&] {
        sd = ReadDouble(inputs, kNoncentralSdId, &sdRow);
        return CheckStandardError(sd, 1e-8) && CheckFinite(sd) ? -1 : sdRow;
    };
    own.take = [&](GivenValues&) {
        noncentralSD = sd;
        distribution->SetParam(kSd, 1.0);
    };
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kFixedTotal, tails, &own);
    // No A priori in the generic test: the mean is an input, and its list
    // holds nothing to read.
    path.solvesAPriori = false;
    if (type == kAPriori) path.readDesign = {};
    path.effectId = GetNoncentralityId();
    path.fixedSize = kGenericSampleSize;
    // A mean that no check bounds is refused before the next input is read.
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this] {
        InputCheck finiteMean = {Given::kEffect,
                                 [this](const GivenValues& v) { return CheckFinite(v.effect); }};
        finiteMean.whenRead = true;
        return FamilyChecks({finiteMean}, {});
    });
    // An H1 distribution so wide that even the largest alpha leaves the
    // power below the target (about 1/2 at an SD of 1e5 around a mean of
    // 3): no alpha below 1 gives it, and the search would end at the
    // critical value of alpha = 1.
    if (type == kCriterion) {
        path.checkTaken = [this, &sdRow](const GivenValues& v) {
            const double top =
                ComputePower(v.effect, kLargestAlphaInput, static_cast<double>(kGenericSampleSize));
            if (top >= v.power) return -1;
            WritePowerBelowAlphaTop(top);
            messages << "\nPlease try a smaller standard deviation or a larger mean.";
            return sdRow;
        };
    }
    // The critical values of the alpha found, on the standard scale.
    path.afterCriterion = [this](const GivenValues& v) { SetCriticalValues(v.effect, alpha, 1.0); };
    return RunReadCheckSolve(*this, type, inputs, path);
}

// The mean that gives a power lies some z quantiles of the H1 SD above the
// critical value: the Sensitivity search starts at the scale of that SD
// (an SD of 1e30 puts the mean near 3e30, beyond the growth from 100) and
// grows from there, as the base does from 100.
void PowerZGeneric::BracketEffectSize() {
    bracketLow = 1e-6;
    bracketHigh = 100.0 * std::max(1.0, std::min(noncentralSD, 1e300));
    constexpr double kLargest = std::numeric_limits<double>::max();
    for (int i = 0; i < 100 && Probe(bracketHigh) < 0.0; ++i) {
        const double next = bracketHigh > kLargest / 1.6 ? kLargest : 1.6 * bracketHigh;
        if (next == bracketHigh) break;
        bracketLow = bracketHigh;
        bracketHigh = next;
    }
    // A power asked for just above the one at no difference lies next to a
    // mean of 0.
    if (bracketLow == 1e-6) BracketDownTowardsNone();
}

double PowerZGeneric::SolveEffectSize(double alphaValue, double powerValue, double n) {
    try {
        return PowerZ::SolveEffectSize(alphaValue, powerValue, n);
    } catch (const QuorixError& e) {
        if (e.GetCode() != QuorixError::kBelowLowerBound) throw;
        const double least = ComputePower(0.0, alphaValue, n);
        if (!(least >= powerValue)) throw;
        // With no difference some of H1 always lies between the critical
        // values: a power that rounds to 1 (an H1 SD of 1e23) is named as
        // the largest double below 1, so that "at least" stays true.
        throw PowerAboveTarget(std::min(least, std::nextafter(1.0, 0.0)));
    }
}

OutputTable PowerZGeneric::Outputs(AnalysisType type) {
    return GenericOutputs(type);
}
