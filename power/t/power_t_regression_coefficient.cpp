/*
 * Power analysis for the t test of one regression coefficient, with noncentrality sqrt(f² N) and
 * df = N − p − 1, where p is predictorCount. The smallest total is p + 2, which leaves one degree
 * of freedom; the bracket, the per-point check and Calculate all follow that bound. Calculate
 * reads and checks the predictor count before anything else and copies it into predictorCount. Its
 * sample-size check is rebuilt on every call because its lower bound depends on p.
 */
#include "power/t/power_t_regression_coefficient.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "analysis/family_support.h"

namespace {

// p + 2, the smallest N that leaves one degree of freedom, held in the int
// range.
int SmallestSampleSizeFor(double p) {
    // For p = 2147483647, p + 2 exceeds INT_MAX, so the result is clamped there instead of
    // overflowing the cast.
    return static_cast<int>(std::min(p + 2.0, static_cast<double>(INT_MAX)));
}

}  // namespace

PowerTMRC1Pred::PowerTMRC1Pred() {
    exactFlag = false;
    PowerTMRC1Pred::SetStandardValues();
}

PowerAnalysis* PowerTMRC1Pred::Clone() {
    // This class has no areIndex, so CloneAs is all the copy needs.
    return CloneAs<PowerTMRC1Pred>();
}

std::string PowerTMRC1Pred::GetTestName() {
    return "Linear multiple regression: Fixed model, single regression coefficient";
}

void PowerTMRC1Pred::SetStandardValues() {
    SetDf(1.0);
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.15;
    predictorCount = 2.0;
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

double PowerTMRC1Pred::UpdateDf() {
    // With p = 2, N = 100 gives df 97 and N = 4 gives df 1.
    const double value = sampleSize - (predictorCount + 1.0);
    SetDf(value);
    return value;
}

double PowerTMRC1Pred::NoncentralityFromEffect(double f2) {
    // With f² = 0.15 and N = 100, delta is sqrt(15) = 3.873. The effect checks keep f² from going
    // below 0.
    return std::sqrt(f2 * sampleSize);
}

double PowerTMRC1Pred::EffectFromNoncentrality(double delta) {
    // With delta 3.873 and N 100, this returns 0.15.
    return delta * delta / sampleSize;
}

double PowerTMRC1Pred::SampleSizeFromNoncentrality(double delta) {
    // With delta 3.873 and f² 0.15, N is 100.
    return delta * delta / effectSize;
}

void PowerTMRC1Pred::BracketSampleSize() {
    // With many predictors the usual start of 100 would leave no degrees
    // of freedom; the search starts at twice the smallest N instead.
    const double lo = predictorCount + 2.0;
    // For p = 2 the search runs from 4 to 100; for p = 1000 it runs from 1002 to 2004.
    BracketSampleSizeFrom(lo, std::max(100.0, 2.0 * lo));
}

void PowerTMRC1Pred::BracketEffectSize() {
    BracketEffectFromNone(0.3);
}

bool PowerTMRC1Pred::CheckSampleSize(int, double n) {
    ClearMessage();
    // The bound follows the current predictorCount, so that count must be set before the plot
    // calls this.
    return CheckTotalSampleSize(AsCount(n), SmallestSampleSizeFor(predictorCount),
                                kLargestTotalSampleSize);
}

bool PowerTMRC1Pred::CheckEffectSize(int type, double f2) {
    ClearMessage();
    // A zero f² gives zero noncentrality, so a priori could never raise power above alpha.
    if (type == kAPriori && std::fabs(f2) < 1e-5) {
        messages << "In an a priori analysis, the absolute value of the\n"
                 << "effect size be greater than 0.00001.";
        return false;
    }
    // A negative f^2 has no real noncentrality.
    return CheckEffectSizeRange("f$^2$", f2, 0.0, kLargestF2);
}

void PowerTMRC1Pred::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    AddGivenInputs(*this, type, inputs,
                   [&] { AddEffectSizeInput(inputs, GetEffectSizeId(), GetTestId(), "", true); });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    // The predictor count is listed in every analysis type, after the sample size.
    AddLongInput(inputs, 0, kNumberOfPredictorsId);
}

CalculateStatus PowerTMRC1Pred::Calculate(AnalysisType type, PropertyList* inputs) {
    long p = 0;
    int tails = 0;
    auto readPredictors = [&] {
        int pRow = -1;
        p = ReadCount(inputs, &pRow, kNumberOfPredictorsId);
        // The lambda returns -1 when both predictor checks pass and otherwise the predictor row.
        // The refusal therefore lands on that row before any other input is judged.
        return CheckAtLeastOnePredictor(static_cast<int>(p)) && CheckPredictorsFitLargestTotal(p)
                   ? -1
                   : pRow;
    };
    ReadCheckSolve path =
        FamilyPath(type, inputs, SampleInputs::kTotal, tails, readPredictors,
                   [&](GivenValues&) { predictorCount = static_cast<double>(p); });
    InputCheck n{Given::kSampleSize, [&](const GivenValues& v) {
                     // The check uses the local p that was just read, not the older
                     // predictorCount. With p = 49, totals start at 51.
                     return CheckTotalSampleSize(static_cast<int>(v.sampleSize),
                                                 SmallestSampleSizeFor(static_cast<double>(p)),
                                                 kLargestTotalSampleSize);
                 }};
    path.checks = FamilyChecks(EffectSizeCheck(type), {n});
    return RunReadCheckSolve(*this, type, inputs, path);
}
