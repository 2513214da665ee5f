/*
 * Power analysis for the two-sample t test, built on the PowerT base. The effect size d maps to
 * the noncentrality through sqrt(f N1 N2/(N1 + N2)), and df is f N − 2, where f comes from
 * TwoSampleAREFactors at areIndex. Sample-size searches start at a total of 3 and round totals to
 * even numbers. The input list offers either the two group sizes or an allocation ratio. Calculate
 * runs the shared read-check-solve path with group-size checks built through checkTables.
 */
#include "power/t/power_t_means.h"

#include <cmath>

#include "analysis/family_support.h"
#include "numerics/rounding.h"

namespace {

const char kEffectConventions[] =
    "Effect size conventions\nd = .20 - small\nd = .50 - medium\nd = .80 - large";

}  // namespace

PowerTMeans::PowerTMeans() {
    exactFlag = true;
    // The qualified call names this class's defaults directly; inside a constructor a virtual call
    // would not reach an override anyway.
    PowerTMeans::SetStandardValues();
}

PowerAnalysis* PowerTMeans::Clone() {
    auto* copy = CloneAs<PowerTMeans>();
    // areIndex is set on the copy here so that the clone keeps the same efficiency factor.
    copy->areIndex = areIndex;
    return copy;
}

std::string PowerTMeans::GetTestName() {
    return "Means: Difference between two independent means (two groups)";
}

void PowerTMeans::SetStandardValues() {
    SetDf(1.0);
    alpha = 0.05;
    power = 0.95;
    areIndex = 0;
    effectSize = 0.5;
    groupSize1 = 50.0;
    groupSize2 = 50.0;
    // The total matches the two default groups (50 + 50), and the allocation ratio of 1 matches
    // N2/N1.
    sampleSize = 100.0;
    allocationRatio = 1.0;
    ratio = kStandardRatio;
}

// --------------------------------------------------- df and noncentrality

double PowerTMeans::AREFactor() {
    // areIndex must stay within the seven entries (0 to 6).
    return TwoSampleAREFactors[areIndex];
}

double PowerTMeans::UpdateDf() {
    // With f = 1 and N = 100, df is 98.
    const double value = AREFactor() * sampleSize - 2.0;
    SetDf(value);
    return value;
}

double PowerTMeans::GetNoncentralityFactor() {
    const double n1 = groupSize1, n2 = groupSize2;
    // With f = 1, N1 = 20 and N2 = 60, this is sqrt(1200/80) = 3.873, so d = 0.5 gives delta
    // 1.936.
    return std::sqrt(AREFactor() * n1 * n2 / (n1 + n2));
}

double PowerTMeans::EffectFromNoncentrality(double delta) {
    return delta / GetNoncentralityFactor();
}

double PowerTMeans::NoncentralityFromEffect(double d) {
    return d * GetNoncentralityFactor();
}

double PowerTMeans::SampleSizeFromNoncentrality(double delta) {
    // Two equal groups: delta = d sqrt(f N/4).
    return 4.0 * Square(delta / effectSize) / AREFactor();
}

// ------------------------------------------------------------- searches

void PowerTMeans::BracketSampleSize() {
    // The search starts at 3, the smallest total that Calculate's group checks admit.
    BracketSampleSizeFrom(3.0, 100.0);
}

void PowerTMeans::BracketEffectSize() {
    BracketEffectFromNone(0.3);
}

double PowerTMeans::RoundSampleSize(double n) {
    // The half is rounded and then doubled, so an even split gives whole groups. For example,
    // 207.36 halves to 103.68; if that rounds up to 104, the total is 208.
    return 2.0 * PowerAnalysis::RoundSampleSize(n / 2.0);
}

double PowerTMeans::APrioriObjective(double x) {
    return TwoGroupAPrioriObjective(x);
}

// --------------------------------------------------------------- checks

bool PowerTMeans::CheckSampleSize(int, double n) {
    ClearMessage();
    // Unlike Calculate, this per-point check admits totals from 2.
    return CheckTotalSampleSize(AsCount(n), 2, kLargestTotalSampleSize);
}

bool PowerTMeans::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    // && stops at the first failure, so the message names the total first, then group 1, then
    // group 2.
    return CheckTotalSampleSize(AsCount(n1 + n2), 2, kLargestTotalSampleSize) &&
           CheckSampleSizeMinimum(AsCount(n1), 1) && CheckSampleSizeMinimum(AsCount(n2), 1);
}

bool PowerTMeans::CheckEffectSize(int type, double d) {
    ClearMessage();
    // At d = 0 the noncentrality is 0, so power stays at alpha for every N and no sample size can
    // reach the target.
    if (type == kAPriori && std::fabs(d) < 1e-5) {
        messages << "In an a priori analysis, the absolute value of the\n"
                 << "effect size must be greater than 0.00001.";
        return false;
    }
    // The range is symmetric because a negative d is only the opposite direction of the
    // difference.
    return CheckEffectSizeRange("d", d, -kLargestD, kLargestD);
}

// --------------------------------------------------------- lists and run

void PowerTMeans::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    AddGivenInputs(*this, type, inputs, [&] {
        AddEffectSizeInput(inputs, GetEffectSizeId(), kTwoMeansTestId, kEffectConventions, true);
    });
    if (GivenInputsOf(type).sampleSize) {
        AddSampleSize1Input(inputs);
        AddSampleSize2Input(inputs);
    } else {
        // A priori splits the total it finds by this ratio.
        AddAllocationRatioInput(inputs, kAllocationRatioId);
    }
}

CalculateStatus PowerTMeans::Calculate(AnalysisType type, PropertyList* inputs) {
    int tails = 0;
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kGroups, tails);
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        // Each group must hold at least 1 subject, and the total must be at least 3.
        return TwoGroupFamilyChecks(EffectSizeCheck(type), GroupSizeChecks(*this, 3));
    });
    return RunReadCheckSolve(*this, type, inputs, path);
}

OutputTable PowerTMeans::Outputs(AnalysisType type) {
    return TwoGroupOutputs(type);
}
