/*
 * Implements Hotelling's T² for one group and for two groups through the noncentral F, with the
 * number of response variables p held in extraCount. The one-group class uses lambda = Δ² N and
 * leaves power to the base. The two-group class keeps groupSize1 and groupSize2 and overrides the
 * power and objective functions. Each evaluation therefore stores Δ, alpha and both sizes, then
 * recomputes N and the df (p, N - p - 1), and only then asks the base for power, since
 * NoncentralityFromEffect reads the group members. Both Calculate methods read p first through
 * ReadResponses and pass their path to RunNoncentralDesign.
 */
#include "power/f/power_f_hotelling.h"

#include <cmath>

#include "analysis/family_support.h"
#include "analysis/standard_inputs.h"
#include "numerics/rounding.h"

namespace {

// Bound on Δ shared by both classes' CheckEffectSize and LargestEffect.
constexpr double kMaxEffect = 50.0;

// The number of response variables, read and checked first in every type.
int ReadResponses(PowerAnalysis& test, PropertyList* inputs, long* p) {
    int row = -1;
    *p = test.ReadResponseVariables(inputs, &row);
    // Writes p through the pointer so the caller's later lambdas see it; -1 means at least one
    // response, otherwise the row to refuse on.
    return test.CheckAtLeastOneResponse(static_cast<int>(*p)) ? -1 : row;
}

void AddDeltaInput(PowerAnalysis& test, PropertyList* inputs) {
    // Passes an empty conventions text, unlike the ANOVA's f input.
    test.AddEffectSizeInput(inputs, kEffectSizeDeltaId, test.GetTestId(), "", true);
}

}  // namespace

// ------------------------------------------------------------ one group

PowerFHotellingT2One::PowerFHotellingT2One() {
    PowerFHotellingT2One::SetStandardValues();
}

void PowerFHotellingT2One::SetStandardValues() {
    extraCount = 2.0;
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.15;
    sampleSize = 100.0;
    ratio = kStandardRatio;
    // Called last so the df follow the new p and N.
    UpdateDf();
}

double PowerFHotellingT2One::EffectFromNoncentrality(double lambda) {
    // Inverse of lambda = Δ² N: lambda 2.25 at N 100 gives Δ 0.15.
    return std::sqrt(lambda / sampleSize);
}

bool PowerFHotellingT2One::CheckSampleSize(int, double n) {
    return CheckSampleSizeAboveResponses(static_cast<int>(TruncateToLong(n)),
                                         static_cast<int>(TruncateToLong(extraCount)));
}

bool PowerFHotellingT2One::CheckEffectSize(int type, double delta) {
    // Only A priori refuses Δ = 0, through its 1e-6 lower bound.
    return CheckEffectSizeRange("$\\Delta$", delta, type == kAPriori ? 1e-6 : 0.0, kMaxEffect);
}

double PowerFHotellingT2One::LargestEffect() {
    return kMaxEffect;
}

void PowerFHotellingT2One::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddGivenInputs(*this, type, inputs, [&] { AddDeltaInput(*this, inputs); });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddResponseVariablesInput(inputs, extraCount);
}

CalculateStatus PowerFHotellingT2One::Calculate(AnalysisType type, PropertyList* inputs) {
    long p = 0;
    ReadCheckSolve path = DesignPath(
        type, [&] { return ReadResponses(*this, inputs, &p); },
        [&](const GivenValues&) { extraCount = static_cast<double>(p); });
    path.checks = JoinChecks({EffectAlphaPowerChecks([this, type](double delta) {
                                  return CheckEffectSize(type, delta);
                              }),
                              {RatioInRange(*this, 0.01, 100.0), SampleSizePasses([&](int n) {
                                   // Checks against the p just read, before the take-design step
                                   // stores it in extraCount.
                                   return CheckSampleSizeAboveResponses(n, static_cast<int>(p));
                               })}});
    return RunNoncentralDesign(type, inputs, path, kTotalSampleSizeId, kResponseVariablesId);
}

// ----------------------------------------------------------- two groups

PowerFHotellingT2Two::PowerFHotellingT2Two() {
    // Two groups of whole sizes: the X-Y plot splits a total by the
    // allocation ratio, as the analysis does, not into equal halves.
    exactFlag = true;
    PowerFHotellingT2Two::SetStandardValues();
}

void PowerFHotellingT2Two::SetStandardValues() {
    extraCount = 2.0;
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.15;
    sampleSize = 100.0;
    // Uses whatever allocationRatio the object holds. With ratio 2, n1 = round(33.33) = 33 and n2
    // = 67, and the ratio is then reset to 67/33 ≈ 2.03 so it matches the whole sizes.
    groupSize1 = RoundTo(sampleSize / (1.0 + allocationRatio), 0);
    groupSize2 = sampleSize - groupSize1;
    allocationRatio = groupSize2 / groupSize1;
    ratio = kStandardRatio;
    UpdateDf();
}

void PowerFHotellingT2Two::UpdateDf() {
    // N is rebuilt from the groups first, so the df and the base power both use n1 + n2.
    sampleSize = groupSize1 + groupSize2;
    // With N 100 and p 2 the df are 2 and 97.
    SetDf(extraCount, sampleSize - extraCount - 1.0);
}

double PowerFHotellingT2Two::ComputePower(double delta, double alphaValue, double n) {
    // A bare total is split into equal halves, whatever the allocation ratio.
    return ComputePower2(delta, alphaValue, n / 2.0, n / 2.0);
}

double PowerFHotellingT2Two::ComputePower2(double delta, double alphaValue, double n1, double n2) {
    // Stored before the base call, because the noncentrality and the df are computed from these
    // members.
    effectSize = delta;
    alpha = alphaValue;
    groupSize1 = n1;
    groupSize2 = n2;
    UpdateDf();
    const double result = PowerAnalysis::ComputePower(delta, alphaValue, sampleSize);
    // Copies the critical value of this evaluation into criticalValue2.
    criticalValue2 = criticalValue;
    return result;
}

// beta is the lower tail of the noncentral distribution at the critical
// value, computed on that side.
double PowerFHotellingT2Two::ComputeBeta2(double delta, double alphaValue, double n1, double n2) {
    ComputePower2(delta, alphaValue, n1, n2);
    // Relies on ComputePower2 having just set the distribution and criticalValue for these inputs.
    return distribution->Cdf(criticalValue);
}

double PowerFHotellingT2Two::NoncentralityFromEffect(double delta) {
    // With Δ 0.15 and groups of 50 and 50: 0.0225 · 2500 / 100 = 0.5625.
    return delta * delta * groupSize1 * groupSize2 / (groupSize1 + groupSize2);
}

double PowerFHotellingT2Two::EffectFromNoncentrality(double lambda) {
    return std::sqrt(lambda * (groupSize1 + groupSize2) / (groupSize1 * groupSize2));
}

double PowerFHotellingT2Two::SensitivityObjective(double x) {
    return ComputePower2(x, alpha, groupSize1, groupSize2) - power;
}

double PowerFHotellingT2Two::CriterionObjective(double x) {
    return ComputePower2(effectSize, x, groupSize1, groupSize2) - power;
}

double PowerFHotellingT2Two::CompromiseObjective(double x) {
    const double beta = ComputeBeta2(effectSize, x, groupSize1, groupSize2);
    // x is alpha; the objective reaches zero where beta = ratio · alpha.
    return 1.0 - beta / (ratio * x);
}

double PowerFHotellingT2Two::APrioriObjective(double x) {
    // Splits the trial total by the allocation ratio without rounding: x 90 at ratio 2 gives 30
    // and 60.
    const double n1 = x / (1.0 + allocationRatio);
    return ComputePower2(effectSize, alpha, n1, x - n1) - power;
}

bool PowerFHotellingT2Two::CheckSampleSize(int, double n) {
    // Clears any earlier text so a refusal reports only this check.
    ClearMessage();
    return CheckTotalSampleSizeAboveResponses(static_cast<int>(TruncateToLong(n)),
                                              static_cast<int>(TruncateToLong(extraCount)));
}

bool PowerFHotellingT2Two::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    // The total is formed from the truncated sizes; each group must also hold at least one case.
    return CheckTotalSampleSizeAboveResponses(GroupSizeSum(TruncateToLong(n1), TruncateToLong(n2)),
                                              static_cast<int>(TruncateToLong(extraCount))) &&
           CheckSampleSizeMinimum(static_cast<int>(TruncateToLong(n1)), 1) &&
           CheckSampleSizeMinimum(static_cast<int>(TruncateToLong(n2)), 1);
}

bool PowerFHotellingT2Two::CheckEffectSize(int type, double delta) {
    return CheckEffectSizeRange("$\\Delta$", delta, type == kAPriori ? 1e-6 : 0.0, kMaxEffect);
}

double PowerFHotellingT2Two::LargestEffect() {
    return kMaxEffect;
}

void PowerFHotellingT2Two::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddGivenInputs(*this, type, inputs, [&] { AddDeltaInput(*this, inputs); });
    if (GivenInputsOf(type).sampleSize) {
        AddSampleSize1Input(inputs);
        AddSampleSize2Input(inputs);
    } else {
        AddAllocationRatioInput(inputs, kAllocationRatioId);
    }
    AddResponseVariablesInput(inputs, extraCount);
}

OutputTable PowerFHotellingT2Two::Outputs(AnalysisType type) {
    // Only A priori replaces the total row with the two group rows.
    if (type != kAPriori) return StandardOutputs(type);
    // A priori shows the two groups in place of the total.
    return {NoncentralityRow(GetNoncentralityId()),
            CriticalValueRow(GetCriticalValueId()),
            NumeratorDfRow(),
            DenominatorDfRow(),
            SampleSize1Row(),
            SampleSize2Row(),
            ActualPowerRow()};
}

CalculateStatus PowerFHotellingT2Two::Calculate(AnalysisType type, PropertyList* inputs) {
    long p = 0;
    ReadCheckSolve path;
    path.effectId = GetEffectSizeId();
    path.sample = SampleInputs::kGroups;
    path.readDesign = [&] { return ReadResponses(*this, inputs, &p); };
    path.checks =
        JoinChecks({{AllocationRatioAbove(*this, 0.01)},
                    EffectAlphaPowerChecks(
                        [this, type](double delta) { return CheckEffectSize(type, delta); }),
                    {RatioInRange(*this, 0.01, 100.0)},
                    GroupChecks(1, [&](int total) {
                        return CheckTotalSampleSizeAboveResponses(total, static_cast<int>(p));
                    })});
    path.takeDesign = [&](GivenValues& v) {
        extraCount = static_cast<double>(p);
        // A priori takes the typed ratio; the other types derive it as n2/n1 from the given
        // groups.
        allocationRatio = type == kAPriori ? v.allocationRatio
                                           : static_cast<double>(v.sampleSize2) /
                                                 static_cast<double>(v.sampleSize1);
    };
    // The last evaluation of the search need not be at the answer.
    path.afterCriterion = [this](const GivenValues& v) {
        // Recomputes at the given groups and the solved alpha, so the stored df and critical value
        // belong to the reported result.
        ComputePower2(v.effect, alpha, static_cast<double>(v.sampleSize1),
                      static_cast<double>(v.sampleSize2));
    };
    // Sample-size refusals are reported on group 1's row.
    return RunNoncentralDesign(type, inputs, path, kSampleSizeGroup1Id, kResponseVariablesId);
}
