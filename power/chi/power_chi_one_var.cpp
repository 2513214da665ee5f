/*
 * Powers the one-sample variance test, where both hypotheses use a central chi-square distribution
 * and H1 scales it by 1/r instead of adding noncentrality. ComputePower and ComputeBeta both go
 * through Tails, which stores r, alpha, N and the df on the object and records both critical
 * values. Calculate feeds these through a ReadCheckSolve path. That path reads the tails, runs the
 * checks in a fixed order, takes the design and then, after a Sensitivity or Criterion search,
 * calls ComputePower again. That last call leaves the df and critical values on the object
 * matching the answer found.
 */
#include "power/chi/power_chi_one_var.h"

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/standard_inputs.h"
#include "distributions/chi.h"
#include "numerics/quorix_error.h"

namespace {}  // namespace

PowerChiOneVar::PowerChiOneVar() {
    PowerChiOneVar::SetStandardValues();
}

// The df choice is set on the copy explicitly, so a clone computes with N or N - 1 df just as the
// original does.
PowerAnalysis* PowerChiOneVar::Clone() {
    auto* copy = CloneAs<PowerChiOneVar>();
    copy->useSampleSizeAsDf = useSampleSizeAsDf;
    return copy;
}

void PowerChiOneVar::SetStandardValues() {
    SetDf(5.0);
    effectSize = 1.5;
    alpha = 0.05;
    power = 0.95;
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

ChiDistribution& PowerChiOneVar::Chi() {
    return static_cast<ChiDistribution&>(*distribution);
}

void PowerChiOneVar::SetCentralDistribution() {
    distribution->SetNoncentrality(0.0);
    Chi().SetScale(1.0);
}

// H1 stays central: for r 1.5 the scale is 1/1.5 ≈ 0.667, so the H1 distribution is the H0 one
// multiplied by 1.5.
void PowerChiOneVar::SetNoncentralDistribution() {
    distribution->SetNoncentrality(0.0);
    Chi().SetScale(1.0 / effectSize);
}

double PowerChiOneVar::ComputePower(double r, double alphaValue, double n) {
    return Tails(r, alphaValue, n, nullptr);
}

double PowerChiOneVar::ComputeBeta(double r, double alphaValue, double n) {
    double beta = 0.0;
    Tails(r, alphaValue, n, &beta);
    return beta;
}

// Tails overwrites effectSize, alpha, sampleSize, the df and both critical values as side effects,
// so any power or beta call leaves the object describing that design. For example, N 100 gives 99
// df, or 100 when useSampleSizeAsDf is set.
double PowerChiOneVar::Tails(double r, double alphaValue, double n, double* beta) {
    effectSize = r;
    alpha = alphaValue;
    sampleSize = n;
    SetDf(useSampleSizeAsDf ? n : n - 1.0);
    SetCentralDistribution();
    double upper = 0.0, lower = 0.0;
    const double result =
        VarianceRatioPower(*distribution, r, alphaValue, oneTailed, &upper, &lower, beta);
    // The graph of r < 1 is drawn from the lower tail: its critical value
    // comes first.
    criticalValue = r < 1.0 ? lower : upper;
    criticalValue2 = r < 1.0 ? upper : lower;
    return result;
}

bool PowerChiOneVar::CheckSampleSize(int, double n) {
    ClearMessage();
    // N is truncated before the check, so 2.9 is checked as 2.
    return CheckTotalSampleSize(static_cast<int>(TruncateToLong(n)), 2, kLargestTotalSampleSize);
}

bool PowerChiOneVar::CheckEffectSize(int type, double r) {
    ClearMessage();
    // Only A priori refuses ratios within 0.999 to 1.001. The other types let 0 pass the
    // non-negative check but then refuse it in the range check.
    if (type == kAPriori) {
        return CheckEffectSizeAbove("var1/var0", r, kSmallestVarianceRatio) &&
               CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio,
                                    kLargestVarianceRatio) &&
               CheckEffectSizeOutside("var1/var0", r, 0.999, 1.001);
    }
    return CheckEffectSizeNonNegative("v", r) &&
           CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio, kLargestVarianceRatio);
}

double PowerChiOneVar::SolveEffectSize(double alphaValue, double powerValue, double n) {
    // The search runs above 1, where the power grows towards the last
    // ratio every type takes: where it misses the target there, no ratio
    // of the side gives it.
    const double top = ComputePower(kLargestVarianceRatio, alphaValue, n);
    // The negated comparison also throws when the power at the largest ratio is NaN.
    if (!(top >= powerValue)) throw PowerBelowTarget(top);
    return PowerAnalysis::SolveEffectSize(alphaValue, powerValue, n);
}

void PowerChiOneVar::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, kRatioVar1Var0Id, GetTestId(), "", true); });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
}

OutputTable PowerChiOneVar::Outputs(AnalysisType type) {
    OutputTable table = {LowerCriticalRow(kLowerCriticalChiSquareId),
                         UpperCriticalRow(kUpperCriticalChiSquareId), DfRow()};
    AppendRows(table, TypeOutputs(type));
    return table;
}

CalculateStatus PowerChiOneVar::Calculate(AnalysisType type, PropertyList* inputs) {
    int tails = 0;
    ReadCheckSolve path;
    path.effectId = kRatioVar1Var0Id;
    path.readDesign = [&] {
        int row = -1;
        tails = ReadTails(inputs, &row);
        return -1;
    };
    // The checks run in this order and the first one that fails names its row. In a Compromise,
    // for example, an N of 1 is reported before a q of 1000.
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        return InputTable{EffectPasses([this, type](double r) { return CheckEffectSize(type, r); }),
                          AlphaInRange(*this),
                          PowerInRange(*this),
                          PowerAboveAlpha(*this),
                          TotalSampleSizeIn(*this, 2, kLargestTotalSampleSize),
                          RatioInRange(*this, 0.01, 100.0)};
    });
    path.takeDesign = [&](GivenValues& v) {
        // "-0" is the ratio 0, refused or taken as "0" is; the sign of a
        // zero would otherwise turn 1/r into -inf further on.
        if (v.effect == 0.0) v.effect = 0.0;
        // A tails value of 0 selects the one-tailed test, which takes the side of r.
        oneTailed = tails == 0;
    };
    // The critical values of the ratio found, or of the alpha found, on the
    // side and with the tails of the test.
    path.afterSensitivity = [this](const GivenValues& v) {
        // Recomputing at the ratio found resets the df and both critical values to match the
        // reported answer.
        ComputePower(effectSize, v.alpha, static_cast<double>(v.sampleSize));
    };
    path.afterCriterion = [this](const GivenValues& v) {
        ComputePower(v.effect, alpha, static_cast<double>(v.sampleSize));
    };
    return RunReadCheckSolve(*this, type, inputs, path);
}
