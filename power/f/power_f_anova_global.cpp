/*
 * Sets up one-way ANOVA power with k groups: numerator df k - 1, denominator df N - k, and a
 * noncentrality of f squared times N. SetGroups fixes k and the numerator df; UpdateDf rederives
 * both df from k and the stored N, so N must be set before it is called. Calculate reads and
 * checks k before any other input, then runs the shared F path. A priori totals are rounded up to
 * a multiple of k; a given total that is not a multiple still gets a result, but with a note.
 */
#include "power/f/power_f_anova_global.h"

#include <cmath>

#include "analysis/family_support.h"
#include "analysis/standard_inputs.h"

namespace {

// Top of the admissible f range, and the largest effect a Sensitivity answer may reach.
constexpr double kMaxEffect = 50.0;

}  // namespace

PowerFAnovaGlobal::PowerFAnovaGlobal() {
    groupCount = 2.0;
    PowerFAnovaGlobal::SetStandardValues();
}

void PowerFAnovaGlobal::SetStandardValues() {
    SetGroups(5.0);
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.25;
    sampleSize = 100.0;
    ratio = kStandardRatio;
    UpdateDf();
}

PowerAnalysis* PowerFAnovaGlobal::Clone() {
    return CloneAs<PowerFAnovaGlobal>();
}

// Inverse of lambda = f^2 N: lambda 6.25 at N 100 gives f 0.25.
double PowerFAnovaGlobal::EffectFromNoncentrality(double lambda) {
    return std::sqrt(lambda / sampleSize);
}

double PowerFAnovaGlobal::RoundSampleSize(double n) {
    // Whole groups, ignoring the solver's noise below 1e-10 as the base does.
    return groupCount * PowerAnalysis::RoundSampleSize(n / groupCount);
}

void PowerFAnovaGlobal::SetGroups(double k) {
    groupCount = k;
    numeratorDf = k - 1.0;
    distribution->SetParam(1, numeratorDf);
}

void PowerFAnovaGlobal::UpdateDf() {
    // Five groups and N 100 give df 4 and 95.
    SetDf(groupCount - 1.0, sampleSize - groupCount);
}

bool PowerFAnovaGlobal::CheckSampleSize(int, double n) {
    return CheckSampleSizeAboveGroups(static_cast<int>(TruncateToLong(n)),
                                      static_cast<int>(TruncateToLong(groupCount)));
}

bool PowerFAnovaGlobal::CheckEffectSize(int zeroAllowed, double f) {
    // A priori needs a positive effect, so its lower bound is 1e-6 rather than 0.
    return CheckEffectSizeRange("f", f, zeroAllowed ? 0.0 : 1e-6, kMaxEffect);
}

double PowerFAnovaGlobal::LargestEffect() {
    return kMaxEffect;
}

void PowerFAnovaGlobal::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddGivenInputs(*this, type, inputs, [&] {
        AddEffectSizeInput(
            inputs, kEffectSizeFId, GetTestId(),
            "Effect size conventions\nf = .10 - small\nf = .25 - medium\nf = .40 - large", true);
    });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddCountInput(inputs, kNumberOfGroupsId);
}

CalculateStatus PowerFAnovaGlobal::Calculate(AnalysisType type, PropertyList* inputs) {
    int k = 0;
    long n = 0;
    ReadCheckSolve path = DesignPath(
        type,
        [&] {
            int row = -1;
            k = static_cast<int>(ReadCount(inputs, &row, kNumberOfGroupsId));
            // -1 means k passed; otherwise the row of k is returned to carry the refusal.
            return CheckAtLeastTwoGroups(k) ? -1 : row;
        },
        [&](const GivenValues& v) {
            SetGroups(k);
            // Kept so the note can be checked once the run has ended.
            n = v.sampleSize;
        });
    path.checks = JoinChecks(
        {EffectAlphaPowerChecks(
             [this, type](double f) { return CheckEffectSize(type != kAPriori, f); }),
         {SampleSizePasses([&](int total) { return CheckSampleSizeAboveGroups(total, k); }),
          RatioInRange(*this, 0.01, 100.0)}});
    const CalculateStatus done =
        RunNoncentralDesign(type, inputs, path, kTotalSampleSizeId, kNumberOfGroupsId);
    // Every type but A priori takes a given N, which need not split into
    // equal groups: the analysis then rests on the average group size.
    if (done != kCalculateDone || type == kAPriori) return done;
    // N 50 with k 3 is no multiple, so the result comes with a note; N 51 gives none.
    return CheckSampleSizeMultipleOfGroups(static_cast<int>(n), k) ? kCalculateDone
                                                                   : kCalculateDoneWithNote;
}
