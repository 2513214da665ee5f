/*
 * Computes power for the test of two variances and solves for the total, the ratio, alpha or the
 * compromise alpha by handing the objectives below to the base class searches. Every power or beta
 * evaluation passes through Tails. Tails writes r, alpha, both group sizes and the total into
 * members, sets the df, resets the distribution to the central F at scale 1 and takes power and
 * both critical values from VarianceRatioPower. So the last objective call leaves behind the state
 * that Outputs and the graph read. Calculate chains reading, checks, design fixes and after-solve
 * steps into one ReadCheckSolve path.
 */
#include "power/f/power_f_two_var.h"

#include <algorithm>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/standard_inputs.h"
#include "distributions/f.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"

namespace {

// Labels of the two effect-direction choices in a Sensitivity analysis, passed to
// AddEffectDirectionInput lower side first.
const char kLowerSide[] = "var1$\\le$var0";
const char kUpperSide[] = "var1$\\ge$var0";

}  // namespace

PowerFTwoVar::PowerFTwoVar() {
    exactFlag = true;
    PowerFTwoVar::SetStandardValues();
}

void PowerFTwoVar::SetStandardValues() {
    SetDf(5.0, 5.0);
    effectSize = 1.5;
    alpha = 0.05;
    power = 0.95;
    sampleSize = 100.0;
    // The default total 100 splits into 50 + 50, so the allocation ratio starts at 1.
    groupSize1 = RoundTo(sampleSize / 2.0, 0);
    groupSize2 = sampleSize - groupSize1;
    allocationRatio = groupSize2 / groupSize1;
    ratio = kStandardRatio;
}

FDistribution& PowerFTwoVar::F() {
    // Unchecked downcast: relies on distribution holding an FDistribution.
    return static_cast<FDistribution&>(*distribution);
}

void PowerFTwoVar::SetCentralDistribution() {
    distribution->SetNoncentrality(0.0);
    F().SetScale(1.0);
}

void PowerFTwoVar::SetNoncentralDistribution() {
    distribution->SetNoncentrality(0.0);
    // The noncentrality stays 0 and only the scale moves: a ratio of 2 gives scale 0.5.
    F().SetScale(1.0 / effectSize);
}

double PowerFTwoVar::ComputePower(double r, double alphaValue, double n) {
    // Fractional halves are allowed: a total of 31 gives groups of 15.5 and df of 14.5 each.
    return ComputePower2(r, alphaValue, n / 2.0, n / 2.0);
}

double PowerFTwoVar::ComputePower2(double r, double alphaValue, double n1, double n2) {
    return Tails(r, alphaValue, n1, n2, nullptr);
}

double PowerFTwoVar::ComputeBeta2(double r, double alphaValue, double n1, double n2) {
    double beta = 0.0;
    Tails(r, alphaValue, n1, n2, &beta);
    return beta;
}

// Overwrites effectSize, alpha, groupSize1, groupSize2 and sampleSize on every call, including
// calls made from inside a search.
double PowerFTwoVar::Tails(double r, double alphaValue, double n1, double n2, double* beta) {
    effectSize = r;
    alpha = alphaValue;
    groupSize1 = n1;
    groupSize2 = n2;
    sampleSize = n1 + n2;
    // Groups of 10 and 21 give df 9 and 20.
    SetDf(n1 - 1.0, n2 - 1.0);
    // Starts from H0 at scale 1, whatever SetNoncentralDistribution left behind.
    SetCentralDistribution();
    double upper = 0.0, lower = 0.0;
    const double result =
        VarianceRatioPower(*distribution, r, alphaValue, oneTailed, &upper, &lower, beta);
    // The graph of r < 1 is drawn from the lower tail: its critical value
    // comes first.
    criticalValue = r < 1.0 ? lower : upper;
    // The other critical value goes to criticalValue2: the lower bound for r >= 1 and the upper
    // bound for r < 1.
    criticalValue2 = r < 1.0 ? upper : lower;
    return result;
}

void PowerFTwoVar::BracketSampleSize() {
    const double a = allocationRatio;
    // The bound grows with an uneven split. A ratio of 100 gives max(4, 202, 2.02) = 202, and a
    // ratio of 1 gives 4.
    const double bound = std::max({4.0, 2.0 * (1.0 + a), 2.0 * (1.0 + a) / a});
    // Each group of the rounded split keeps two subjects; the real split of
    // that total keeps at least 1.5, so no df the search tries is 0.
    const double lo = SmallestSplitTotal(a, 2.0, std::ceil(bound));
    // The upper end is at least 100 and at least 96 above lo: lo = 4 gives 100, and lo = 152 gives
    // 248.
    BracketSampleSizeFrom(lo, std::max(100.0, lo + 96.0));
}

double PowerFTwoVar::APrioriObjective(double x) {
    // x is the total, split as n1 = x/(1+a) and n2 = a·n1. A total of 300 at a = 2 gives 100 +
    // 200.
    const double n1 = x / (1.0 + allocationRatio);
    return ComputePower2(effectSize, alpha, n1, x - n1) - power;
}

double PowerFTwoVar::SensitivityObjective(double x) {
    // d is never below -1, so d + 1 is never negative on the side not searched. With direction up,
    // x = 0.5, power 0.3 and target 0.95, d = -0.65 and the objective is 0.35.
    const double d = ComputePower2(x, alpha, groupSize1, groupSize2) - power;
    if (effectDirection > 0.0) return x >= 1.0 ? d : d + 1.0;
    // On the lower side the sign of d is flipped, so the objective changes sign the same way as on
    // the upper side.
    return x <= 1.0 ? -d : d + 1.0;
}

double PowerFTwoVar::CriterionObjective(double x) {
    // Alpha is the unknown here, and the ratio and groups stay fixed.
    return ComputePower2(effectSize, x, groupSize1, groupSize2) - power;
}

double PowerFTwoVar::CompromiseObjective(double x) {
    const double beta = ComputeBeta2(effectSize, x, groupSize1, groupSize2);
    // Zero where beta / alpha equals ratio. With ratio 1, x = 0.1 and beta 0.1, the result is 0.
    return 1.0 - beta / (ratio * x);
}

// ---------------------------------------------------------------- checks

bool PowerFTwoVar::CheckSampleSize(int, double n) {
    ClearMessage();
    // The total is truncated toward zero before the check: 2.9 counts as 2.
    return CheckTotalSampleSize(static_cast<int>(TruncateToLong(n)), 2, kLargestTotalSampleSize);
}

bool PowerFTwoVar::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    // The total is checked first, then each group must hold at least 2, so that each df is at
    // least 1.
    return CheckTotalSampleSize(GroupSizeSum(TruncateToLong(n1), TruncateToLong(n2)), 2,
                                kLargestTotalSampleSize) &&
           CheckSampleSizeMinimum(static_cast<int>(TruncateToLong(n1)), 2) &&
           CheckSampleSizeMinimum(static_cast<int>(TruncateToLong(n2)), 2);
}

bool PowerFTwoVar::CheckEffectSize(int type, double r) {
    ClearMessage();
    // A priori also refuses ratios inside (0.999, 1.001). Other types accept any non-negative
    // ratio the range check passes.
    if (type == kAPriori) {
        return CheckEffectSizeAbove("var1/var0", r, kSmallestVarianceRatio) &&
               CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio,
                                    kLargestVarianceRatio) &&
               CheckEffectSizeOutside("var1/var0", r, 0.999, 1.001);
    }
    return CheckEffectSizeNonNegative("var1/var0", r) &&
           CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio, kLargestVarianceRatio);
}

double PowerFTwoVar::SolveEffectSize2(double alphaValue, double powerValue, double n1, double n2) {
    // The power grows towards the end of the side searched, the last ratio
    // every type takes: where it misses the target there, no ratio of the
    // side gives it.
    const double end = effectDirection > 0.0 ? kLargestVarianceRatio : kSmallestVarianceRatio;
    const double top = ComputePower2(end, alphaValue, n1, n2);
    // The negated test also throws when top is NaN.
    if (!(top >= powerValue)) throw PowerBelowTarget(top);
    return PowerAnalysis::SolveEffectSize2(alphaValue, powerValue, n1, n2);
}

// ------------------------------------------------------------ lists

void PowerFTwoVar::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    // Only Sensitivity asks for a side, because every other type is given r, whose own side
    // decides.
    if (type == kSensitivity) AddEffectDirectionInput(inputs, kLowerSide, kUpperSide);
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, kRatioVar1Var0Id, GetTestId(), "", true); });
    // A priori takes the allocation ratio in place of group sizes. The other types take both group
    // sizes where their given inputs include a sample size.
    if (type == kAPriori) {
        AddAllocationRatioInput(inputs, kAllocationRatioId);
    } else if (GivenInputsOf(type).sampleSize) {
        AddSampleSize1Input(inputs);
        AddSampleSize2Input(inputs);
    }
}

OutputTable PowerFTwoVar::Outputs(AnalysisType type) {
    // Critical values and both df head the table for every type.
    OutputTable table = {LowerCriticalRow(kLowerCriticalFId), UpperCriticalRow(kUpperCriticalFId),
                         NumeratorDfRow(), DenominatorDfRow()};
    if (type != kAPriori) {
        AppendRows(table, TypeOutputs(type));
    } else {
        AppendRows(table, {SampleSize1Row(), SampleSize2Row(), ActualPowerRow()});
    }
    return table;
}

// ------------------------------------------------------------- the run

CalculateStatus PowerFTwoVar::Calculate(AnalysisType type, PropertyList* inputs) {
    // Defaults: tails 0 means one-tailed, and direction 1 means the upper side.
    int tails = 0, direction = 1;
    ReadCheckSolve path;
    path.effectId = kRatioVar1Var0Id;
    path.sample = SampleInputs::kGroups;
    path.readDesign = [&] {
        int row = -1;
        tails = ReadTails(inputs, &row);
        return -1;
    };
    path.readBelowGiven = [&] {
        int row = -1;
        if (type == kSensitivity) direction = ReadEffectDirection(inputs, &row);
    };
    // Check order: allocation ratio and effect, then alpha and power, then group sizes, then the
    // compromise ratio. Refusals therefore name the earliest failing row.
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        return JoinChecks(
            {{AllocationRatioAbove(*this, 0.01), EffectPasses([this, type](double r) {
                  if (type != kAPriori) {
                      return CheckEffectSizeNonNegative("v", r) &&
                             CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio,
                                                  kLargestVarianceRatio);
                  }
                  return CheckEffectSizeAbove("v", r, kSmallestVarianceRatio) &&
                         CheckEffectSizeRange("var1/var0", r, kSmallestVarianceRatio,
                                              kLargestVarianceRatio) &&
                         CheckEffectSizeOutside("var1/var0", r, 0.999, 1.001);
              })},
             AlphaPowerChecks(*this),
             GroupChecks(2,
                         [this](int total) {
                             return CheckTotalSampleSize(total, 3, kLargestTotalSampleSize);
                         }),
             {RatioInRange(*this, 0.01, 100.0)}});
    });
    path.takeDesign = [&](GivenValues& v) {
        // "-0" is the ratio 0, refused or taken as "0" is; the sign of a
        // zero would otherwise turn 1/r into -inf further on.
        if (v.effect == 0.0) v.effect = 0.0;
        // A tails index of 0 means a one-tailed test.
        oneTailed = tails == 0;
        if (type == kAPriori) {
            allocationRatio = v.allocationRatio;
        } else {
            // For types other than A priori, the ratio follows from the given groups: 10 and 21
            // give 2.1.
            allocationRatio =
                static_cast<double>(v.sampleSize2) / static_cast<double>(v.sampleSize1);
        }
        if (type == kSensitivity) {
            effectDirection = direction == 0 ? -1.0 : 1.0;
            // Power equal to alpha would be met by r = 1 on either side.
            if (v.power == v.alpha) v.power = v.alpha + 1e-10;
        }
        // r = 1 exactly would leave the side of a one-tailed test open.
        if (type == kPostHoc && v.effect == 1.0) v.effect = 1.0 + 1e-10;
    };
    path.afterSampleSize = [this](double, const GivenValues& v) {
        StepDownAPrioriTotal(v.allocationRatio, 2.0, v.effect, v.alpha, v.power);
    };
    // The critical values of the ratio or the alpha found.
    path.afterSensitivity = [this](const GivenValues& v) {
        ComputePower2(effectSize, v.alpha, static_cast<double>(v.sampleSize1),
                      static_cast<double>(v.sampleSize2));
    };
    path.afterCriterion = [this](const GivenValues& v) {
        // Uses the given ratio and the member alpha, which holds the alpha the Criterion search
        // found.
        ComputePower2(v.effect, alpha, static_cast<double>(v.sampleSize1),
                      static_cast<double>(v.sampleSize2));
    };
    return RunReadCheckSolve(*this, type, inputs, path);
}
