/*
 * Implements the fixed-effects ANOVA for main effects and interactions, and the ANCOVA that adds
 * covariates to it, on the PowerF base. The two classes share state: groupCount, extraCount (the
 * covariates), numeratorDf and sampleSize feed UpdateDf and the lambda = f^2 N conversions.
 * Calculate first reads and checks the numerator df, the groups and, only when HasCovariates is
 * true, the covariates. It then adds the effect, alpha, power, ratio, sample-size and covariate
 * checks to a ReadCheckSolve path run by RunSearchingDesign. The path's take-design step copies
 * the read values into the members before solving.
 */
#include "power/f/power_f_anova_special.h"

#include <cmath>

#include "analysis/family_support.h"
#include "analysis/parameter_names.h"
#include "analysis/standard_inputs.h"

namespace {

// Bound on f shared by CheckEffectSize and LargestEffect, so the range refused and the largest
// effect offered agree.
constexpr double kMaxEffect = 50.0;

}  // namespace

PowerFAnovaSpecial::PowerFAnovaSpecial() {
    boundsSearches = true;
    PowerFAnovaSpecial::SetStandardValues();
}

void PowerFAnovaSpecial::SetStandardValues() {
    SetGroups(5.0);
    alpha = 0.05;
    power = 0.95;
    effectSize = 0.25;
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

PowerFAncova::PowerFAncova() {
    // The base constructor has already set the ANOVA defaults; this repeats them through the
    // ANCOVA override and adds its one covariate.
    PowerFAncova::SetStandardValues();
}

void PowerFAncova::SetStandardValues() {
    PowerFAnovaSpecial::SetStandardValues();
    extraCount = 1.0;
}

double PowerFAnovaSpecial::EffectFromNoncentrality(double lambda) {
    // Inverts lambda = f^2 N: lambda 6.25 at N 100 gives f = sqrt(0.0625) = 0.25.
    return std::sqrt(lambda / sampleSize);
}

void PowerFAnovaSpecial::UpdateDf() {
    // With the defaults N 100 and k 5 the denominator df is 95; the ANCOVA's one covariate makes
    // it 94.
    SetDf(numeratorDf, sampleSize - ErrorTerms());
}

bool PowerFAnovaSpecial::CheckSampleSize(int, double n) {
    // Both values are truncated before comparing, so N 5.9 with 5 groups compares as 5 against 5.
    return CheckSampleSizeAboveGroups(static_cast<int>(TruncateToLong(n)),
                                      static_cast<int>(TruncateToLong(groupCount)));
}

bool PowerFAncova::CheckSampleSize(int type, double n) {
    // The covariate check runs only when N already exceeds the groups, because && short-circuits.
    return PowerFAnovaSpecial::CheckSampleSize(type, n) &&
           CheckNumberOfCovariates(static_cast<int>(TruncateToLong(extraCount)),
                                   static_cast<int>(TruncateToLong(groupCount)),
                                   static_cast<int>(TruncateToLong(n)));
}

bool PowerFAnovaSpecial::CheckEffectSize(int zeroAllowed, double f) {
    // Calculate passes type != kAPriori, so only A priori refuses f = 0 through the 1e-6 lower
    // bound.
    return CheckEffectSizeRange("f", f, zeroAllowed ? 0.0 : 1e-6, kMaxEffect);
}

double PowerFAnovaSpecial::LargestEffect() {
    return kMaxEffect;
}

void PowerFAnovaSpecial::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddGivenInputs(*this, type, inputs, [&] {
        AddEffectSizeInput(
            inputs, kEffectSizeFId, GetTestId(),
            "Effect size conventions\nf = .10 - small\nf = .25 - medium\nf = .40 - large", true);
    });
    // A priori searches N, so its list has no total row.
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddNumeratorDfInput(inputs, false);
    AddCountInput(inputs, kNumberOfGroupsId);
    if (HasCovariates()) AddNumberOfCovariatesInput(inputs, extraCount);
}

CalculateStatus PowerFAnovaSpecial::Calculate(AnalysisType type, PropertyList* inputs) {
    double u = 0.0;
    int k = 0, covariatesRow = -1, dfRow = -1;
    long covariates = 0;
    ReadCheckSolve path = DesignPath(
        type,
        [&] {
            int groupsRow = -1;
            u = ReadNumeratorDf(inputs, &dfRow);
            k = static_cast<int>(ReadCount(inputs, &groupsRow, kNumberOfGroupsId));
            covariates = HasCovariates() ? ReadNumberOfCovariates(inputs, &covariatesRow) : 0;
            // Checks run in this order, and the first to fail returns its own row, so the refusal
            // names that row; -1 means every check passed.
            if (!CheckDfAtLeastOne(u)) return dfRow;
            if (!CheckValueRange(ParameterNames[kNumeratorDfId], u, 1.0, kLargestDf)) return dfRow;
            return CheckAtLeastTwoGroups(k) ? -1 : groupsRow;
        },
        [&](const GivenValues&) {
            // Runs only after the checks, so a refused input leaves the stored design unchanged.
            SetGroups(k);
            extraCount = static_cast<double>(covariates);
            numeratorDf = u;
            // Besides numeratorDf, the distribution receives u directly as its parameter 1.
            distribution->SetParam(1, u);
        });
    path.checks =
        JoinChecks({EffectAlphaPowerChecks(
                        [this, type](double f) { return CheckEffectSize(type != kAPriori, f); }),
                    {RatioInRange(*this, 0.01, 100.0),
                     SampleSizePasses([&](int n) { return CheckSampleSizeAboveGroups(n, k); })}});
    if (HasCovariates()) {
        // The covariates must leave the error term a df: with a given total
        // up to N - k - 1 of them; A priori searches the totals every type
        // takes, so up to the largest of them less k + 1.
        path.checks.push_back(OwnInputCheck(covariatesRow, [&](const GivenValues& v) {
            // With a given total, e.g. N 20 and 4 groups, at most 15 covariates pass.
            if (type != kAPriori) {
                return CheckNumberOfCovariates(static_cast<int>(covariates), k,
                                               static_cast<int>(v.sampleSize));
            }
            // A priori has no given total to bound them, so only a negative count gets its own
            // message here.
            if (covariates < 0) {
                messages << "The number of covariates must not be negative.";
                return false;
            }
            // Groups that leave no total at all are the search's own refusal.
            return k >= kLargestTotalSampleSize ||
                   CheckNumberOfCovariates(static_cast<int>(covariates), k,
                                           kLargestTotalSampleSize);
        }));
    }
    // The noncentrality is f^2 N: a given effect and N beyond the F
    // distribution's range are refused on N's row. A search's target
    // beyond it comes from the numerator df, whose power needs a
    // noncentrality that grows with them.
    int row = -1;
    return RunSearchingDesign(type, inputs, path, row, [&] {
        // The refusal defaults to the numerator df's row and moves to N's row only when the search
        // itself is not what needs more.
        row = dfRow;
        if (!SearchNeedsMoreThanComputable())
            inputs->FindWithIndex(ParameterNames[kTotalSampleSizeId], &row);
        return WriteNoncentralityBeyond();
    });
}
