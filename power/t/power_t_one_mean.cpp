/*
 * Power analysis for the one-sample t test, plus a matched-pairs variant that changes only the
 * name, the effect and test ids, and the effect help text. The noncentrality is d sqrt(f N) and df
 * is f N − 1, where f comes from OneSampleAREFactors at areIndex. Calculate admits totals from 3,
 * while the plot's per-point check admits them from 2. A priori solves for a single total, so
 * there is no allocation ratio.
 */
#include "power/t/power_t_one_mean.h"

#include <cmath>

#include "analysis/family_support.h"
#include "numerics/rounding.h"

PowerTOneMean::PowerTOneMean() {
    exactFlag = false;
    PowerTOneMean::SetStandardValues();
}

PowerAnalysis* PowerTOneMean::Clone() {
    auto* copy = CloneAs<PowerTOneMean>();
    // areIndex is set on the copy so that the clone keeps the same efficiency factor.
    copy->areIndex = areIndex;
    return copy;
}

std::string PowerTOneMean::GetTestName() {
    return "Means: Difference from constant (one sample case)";
}

std::string PowerTOneMean::EffectHelpText() {
    return "Effect size conventions\nd = .20 - small\nd = .50 - medium\nd = .80 - large";
}

void PowerTOneMean::SetStandardValues() {
    SetDf(1.0);
    alpha = 0.05;
    power = 0.95;
    areIndex = 0;
    effectSize = 0.5;
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

// --------------------------------------------------- df and noncentrality

double PowerTOneMean::AREFactor() {
    // areIndex must stay within the six entries (0 to 5).
    return OneSampleAREFactors[areIndex];
}

double PowerTOneMean::UpdateDf() {
    // With f = 1 and N = 100, df is 99.
    const double value = AREFactor() * sampleSize - 1.0;
    SetDf(value);
    return value;
}

double PowerTOneMean::NoncentralityFromEffect(double d) {
    // With f = 1, N = 100 and d = 0.5, delta is 5.
    return d * std::sqrt(AREFactor() * sampleSize);
}

double PowerTOneMean::EffectFromNoncentrality(double delta) {
    return delta / std::sqrt(AREFactor() * sampleSize);
}

double PowerTOneMean::SampleSizeFromNoncentrality(double delta) {
    // The inverse of the noncentrality, with no factor of 4 because there is one group. With delta
    // 3.6 and d 0.5, N is 51.84.
    return Square(delta / effectSize) / AREFactor();
}

// ------------------------------------------------------------- searches

// Every other analysis type refuses N below 3, so the search never answers
// with less.
void PowerTOneMean::BracketSampleSize() {
    BracketSampleSizeFrom(3.0, 100.0);
}

void PowerTOneMean::BracketEffectSize() {
    BracketEffectFromNone(0.3);
}

// --------------------------------------------------------------- checks

bool PowerTOneMean::CheckSampleSize(int, double n) {
    ClearMessage();
    // The lower bound of 2 is below the 3 that Calculate's checks use.
    return CheckTotalSampleSize(AsCount(n), 2, kLargestTotalSampleSize);
}

bool PowerTOneMean::CheckEffectSize(int type, double d) {
    ClearMessage();
    // At d = 0 power stays at alpha for every N, so an a priori search has nothing to reach.
    if (type == kAPriori && std::fabs(d) < 1e-5) {
        messages << "In an a priori analysis, the absolute value of the\n"
                 << "effect size be greater than 0.00001.";
        return false;
    }
    return CheckEffectSizeRange("d", d, -kLargestD, kLargestD);
}

// --------------------------------------------------------- lists and run

void PowerTOneMean::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    AddGivenInputs(*this, type, inputs, [&] {
        AddEffectSizeInput(inputs, GetEffectSizeId(), GetTestId(), EffectHelpText(), true);
    });
    // Only types that take N as given list it; the others solve for it.
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
}

CalculateStatus PowerTOneMean::Calculate(AnalysisType type, PropertyList* inputs) {
    int tails = 0;
    ReadCheckSolve path = FamilyPath(type, inputs, SampleInputs::kTotal, tails);
    path.typeChecks = &checkTables.Of(type, path.sample, 0, [this, type] {
        return FamilyChecks(EffectSizeCheck(type),
                            {TotalSampleSizeIn(*this, 3, kLargestTotalSampleSize)});
    });
    return RunReadCheckSolve(*this, type, inputs, path);
}

// ------------------------------------------------------------ matched pairs

PowerAnalysis* PowerTPairedMean::Clone() {
    auto* copy = CloneAs<PowerTPairedMean>();
    copy->areIndex = areIndex;
    return copy;
}

std::string PowerTPairedMean::GetTestName() {
    return "Means: Difference between two dependent means (matched pairs)";
}

std::string PowerTPairedMean::EffectHelpText() {
    // The dz conventions use the same cut-offs as d.
    return "Effect size conventions\ndz = .20 - small\ndz = .50 - medium\ndz = .80 - large";
}
