#pragma once

// The cases of the round trip (shown_roots_test.cpp) met by hand: the
// searches that refused where an answer exists, the refusals whose
// sentence or row was false, the answers off in their last digit. Each
// right value comes from outside the program: the logistic regression's
// large-sample power from verification/shown_roots, the others as the
// report of the case gives them (mpmath at 40 digits, exact enumeration);
// a true refusal's largest power is found by the test from Post hoc.
// Header only; for that test.

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "power/exact/power_exact.h"
#include "power/t/power_t_wilcoxon.h"
#include "power/z/power_z_covariate_regress.h"
#include "power/z/power_z_tetrachoric_corr.h"
#include "power/z/power_z_two_prop.h"

namespace shown_roots {

// Texts typed into inputs, by label.
using Texts = std::map<std::string, std::string>;

namespace label {
inline const std::string kAlpha = ParameterNames[kAlphaId];
inline const std::string kPower = ParameterNames[kPowerId];
inline const std::string kRatio = ParameterNames[kRatioId];
inline const std::string kTotal = ParameterNames[kTotalSampleSizeId];
inline const std::string kGroup1 = ParameterNames[kSampleSizeGroup1Id];
inline const std::string kGroup2 = ParameterNames[kSampleSizeGroup2Id];
inline const std::string kDirection = ParameterNames[kEffectDirectionId];
inline const std::string kTails = ParameterNames[kTailsId];
inline const std::string kXDistribution = ParameterNames[kXDistributionId];
inline const std::string kOddsRatio = "Odds ratio";
inline const std::string kPrH0 = "Pr(Y=1|X=1) H0";
inline const std::string kOtherR2 = "R$^2$ other X";
}  // namespace label

// A case met by hand. Its options by control id, its selections by the
// text of the option, its inputs by label. Expected: an answer (`label`
// shows `right` within `tolerance`, when a right value is known, and
// types back), or a true refusal on `refusedRow` whose sentence names the
// largest power Post hoc gives as `scanned` runs over [from, to]; or,
// with neither, an answer or a refusal on `refusedRow`. No message holds
// a text of `forbidden`, nor names a routine.
struct FixedRow {
    std::string what;
    TestId id;
    AnalysisType type;
    std::vector<std::pair<int, double>> options;
    std::vector<std::pair<std::string, std::string>> selections;
    Texts texts;
    const char* label = nullptr;
    double right = NAN;
    double tolerance = 0.0;
    const char* refusedRow = nullptr;
    const char* scanned = nullptr;
    double from = 0.0;
    double to = 0.0;
    std::vector<std::string> forbidden = {};
};

inline const std::vector<FixedRow>& HandRows() {
    using namespace label;
    // The rank tests' Lehmann page: page 1, then d (0) or p1 (1).
    const std::pair<int, double> lehmann = {kWilcoxonPageOption, 1.0};
    static const std::vector<FixedRow> rows = {
        // The one-tailed large-sample power of the logistic regression
        // (Hsieh's procedure) at alpha above 1/2, and Criterion there.
        {"310 Hsieh, one tail, Post hoc at alpha 0.9",
         kLogisticRegressionTestId,
         kPostHoc,
         {{kProcedureOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Normal"}},
         {{kOddsRatio, "1.3"}, {kPrH0, "0.2"}, {kTotal, "100"}, {kAlpha, "0.9"}},
         "Power (1-$\\beta$ err prob)",
         0.9901235,
         1e-7},
        {"310 Hsieh, one tail, Criterion at power 0.95",
         kLogisticRegressionTestId,
         kCriterion,
         {{kProcedureOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Normal"}},
         {{kOddsRatio, "1.3"}, {kPrH0, "0.2"}, {kTotal, "100"}, {kPower, "0.95"}},
         "$\\alpha$ err prob",
         0.7242108,
         1e-7},
        {"310 Hsieh (Signorini's binary covariate), one tail, Criterion",
         kLogisticRegressionTestId,
         kCriterion,
         {{kProcedureOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Binomial"}},
         {{kOddsRatio, "0.7934"},
          {kPrH0, "0.675"},
          {"X parm $\\pi$", "0.274"},
          {kOtherR2, "0.29"},
          {kTotal, "6520"},
          {kPower, "0.1632079"}},
         "$\\alpha$ err prob",
         6.189996e-06,
         1e-12},
        // Sensitivity where the power rises and falls again in the effect.
        {"309 Sensitivity, two tails, rho H1 <= rho H0",
         kTetrachoricTestId,
         kSensitivity,
         {},
         {{kTails, "Two"}, {kDirection, "$\\rho$ H1 $\\le$ $\\rho$ H0"}},
         {{kAlpha, "2.6e-05"},
          {kTotal, "43"},
          {"H0 corr $\\rho$", "-0.523"},
          {"Marginal prop x", "0.762"},
          {"Marginal prop y", "0.91"},
          {kPower, "0.9969273"}},
         "H1 corr $\\rho$",
         // The four cells in closed form at 50 digits
         // (verification/sensitivity_peaks/tetrachoric.py): the smallest
         // cell is 7.5e-13, which the program once put at 9.4e-13 and so
         // answered -0.9499999.
         -0.9505864,
         1e-7},
        {"308 Demidenko with variance correction, Sensitivity, two tails, b1 <= 0",
         kPoissonRegressionTestId,
         kSensitivity,
         {{kProcedureOption, 0.0}, {kVarianceCorrectionOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "$\\beta$1 <= 0"}, {kXDistribution, "Poisson"}},
         {{kAlpha, "0.00328"},
          {kTotal, "40"},
          {"Base rate exp($\\beta$0)", "1.04"},
          {"Mean exposure", "1.88"},
          {kOtherR2, "0"},
          {"X parm $\\lambda$", "6.46"},
          {kPower, "0.1657917"}},
         "Exp($\\beta$1)",
         0.8544000,
         1e-7},
        {"205 Lehmann d with continuity correction, Sensitivity, two tails, logistic",
         kWilcoxonOneSampleTestId,
         kSensitivity,
         {lehmann, {kWilcoxonEffectOption, 0.0}, {kWilcoxonContinuityOption, 1.0}},
         {{kTails, "Two"}, {"Parent distribution", "Logistic"}},
         {{kAlpha, "0.000272"}, {kTotal, "16"}, {kPower, "0.0866810"}},
         "Effect size d",
         1.267999,
         1e-6},
        {"310 enumeration, likelihood ratio, Sensitivity, two tails, p2 >= p1, alpha 0.263",
         kLogisticRegressionTestId,
         kSensitivity,
         {{kEnumerationOption, 0.0},
          {kEnumerationStatisticOption, 1.0},
          {kOddsRatioInputOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "p2 >= p1"}, {kXDistribution, "Poisson"}},
         {{kPrH0, "0.393"},
          {"X parm $\\lambda$", "7.45"},
          {kTotal, "87"},
          {kAlpha, "0.263"},
          {kPower, "0.3283026"}},
         "Pr(Y=1|X=1) H1",
         0.4032,
         1e-3},
        {"310 enumeration, likelihood ratio, Sensitivity, two tails, p2 >= p1, alpha 0.05",
         kLogisticRegressionTestId,
         kSensitivity,
         {{kEnumerationOption, 0.0},
          {kEnumerationStatisticOption, 1.0},
          {kOddsRatioInputOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "p2 >= p1"}, {kXDistribution, "Poisson"}},
         {{kPrH0, "0.393"},
          {"X parm $\\lambda$", "7.45"},
          {kTotal, "87"},
          {kAlpha, "0.05"},
          {kPower, "0.5"}},
         "Pr(Y=1|X=1) H1"},
        {"301 continuity correction, h input, Sensitivity, two tails",
         kTwoProportionsTestId,
         kSensitivity,
         {{kContinuityOption, 1.0}, {kEffectInputOption, 1.0}},
         {{kTails, "Two"}},
         {{"Proportion p1", "0.8049"},
          {kAlpha, "0.265"},
          {kGroup1, "1471"},
          {kGroup2, "5"},
          {kPower, "0.2672534"}},
         "Effect size h",
         0.19468,
         1e-5},
        // The cell of both variables above their thresholds, 1e-14 and
        // below towards rho = -1: as a difference of the margins it kept no
        // digit, the power came out 0.9099555 where it is 0.8971532, and
        // Sensitivity, meeting no standard error on the walk, refused with
        // "at most 0"; one-tailed, 0.4994533 where it is 0.4994038
        // (verification/shown_roots/tetrachoric_tiny_cell.py).
        {"309 Post hoc, two tails, N 2, a cell of 1e-14",
         kTetrachoricTestId,
         kPostHoc,
         {{kTetrachoricApproximationOption, 0.0}},
         {{kTails, "Two"}},
         {{kAlpha, "1.125e-06"},
          {kTotal, "2"},
          {"H0 corr $\\rho$", "0.9454"},
          {"H1 corr $\\rho$", "-0.9792"},
          {"Marginal prop x", "0.5813"},
          {"Marginal prop y", "0.05166"}},
         "Power (1-$\\beta$ err prob)",
         0.8971532,
         1e-7},
        {"309 Sensitivity, two tails, rho H1 <= rho H0, N 2, a cell of 1e-14",
         kTetrachoricTestId,
         kSensitivity,
         {{kTetrachoricApproximationOption, 0.0}},
         {{kTails, "Two"}, {kDirection, "$\\rho$ H1 $\\le$ $\\rho$ H0"}},
         {{kAlpha, "1.125e-06"},
          {kTotal, "2"},
          {"H0 corr $\\rho$", "0.9454"},
          {"Marginal prop x", "0.5813"},
          {"Marginal prop y", "0.05166"},
          {kPower, "0.9099555"}},
         "H1 corr $\\rho$",
         -0.9794503,
         1e-7},
        {"309 Post hoc, one tail, N 2, a cell of 1e-14",
         kTetrachoricTestId,
         kPostHoc,
         {{kTetrachoricApproximationOption, 0.0}},
         {{kTails, "One"}},
         {{kAlpha, "0.002845"},
          {kTotal, "2"},
          {"H0 corr $\\rho$", "0.6359"},
          {"H1 corr $\\rho$", "-0.9013"},
          {"Marginal prop x", "0.1187"},
          {"Marginal prop y", "0.05403"}},
         "Power (1-$\\beta$ err prob)",
         0.4994038,
         1e-7},
        {"309 Sensitivity, one tail, rho H1 <= rho H0, N 2, a cell of 1e-14",
         kTetrachoricTestId,
         kSensitivity,
         {{kTetrachoricApproximationOption, 0.0}},
         {{kTails, "One"}, {kDirection, "$\\rho$ H1 $\\le$ $\\rho$ H0"}},
         {{kAlpha, "0.002845"},
          {kTotal, "2"},
          {"H0 corr $\\rho$", "0.6359"},
          {"Marginal prop x", "0.1187"},
          {"Marginal prop y", "0.05403"},
          {kPower, "0.4994533"}},
         "H1 corr $\\rho$",
         -0.9022751,
         1e-7},
        // An expected data set whose covariate takes one value (N 4 with
        // R^2 0.856 of the other covariates leaves one subject) holds no
        // information on the slope: the likelihood ratio is 0, not the
        // 2.2e-16 of two equal fits subtracted, and the power is the level.
        {"310 enumeration, likelihood ratio, one subject left, Post hoc",
         kLogisticRegressionTestId,
         kPostHoc,
         {{kEnumerationOption, 0.0}, {kEnumerationStatisticOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Binomial"}},
         {{kOddsRatio, "4.924"},
          {kPrH0, "0.2243"},
          {kOtherR2, "0.856"},
          {"X parm $\\pi$", "0.5066"},
          {kTotal, "4"},
          {kAlpha, "0.08508"}},
         "Noncentrality parameter $\\lambda$",
         0.0,
         0.0},
        {"310 enumeration, likelihood ratio, one subject left, Sensitivity",
         kLogisticRegressionTestId,
         kSensitivity,
         {{kEnumerationOption, 0.0},
          {kEnumerationStatisticOption, 1.0},
          {kProcedureOption, 1.0},
          {kVarianceCorrectionOption, 1.0}},
         {{kTails, "One"}, {kDirection, "p2 >= p1"}, {kXDistribution, "Binomial"}},
         {{kPrH0, "0.2243"},
          {kOtherR2, "0.856"},
          {"X parm $\\pi$", "0.5066"},
          {kTotal, "4"},
          {kAlpha, "0.08508"},
          {kPower, "0.1701600"}},
         "Odds ratio"},
        {"308 enumeration, likelihood ratio, one subject left, Post hoc",
         kPoissonRegressionTestId,
         kPostHoc,
         {{kEnumerationOption, 0.0}, {kEnumerationStatisticOption, 1.0}},
         {{kTails, "Two"}, {kXDistribution, "Poisson"}},
         {{"Exp($\\beta$1)", "1.3"},
          {"Base rate exp($\\beta$0)", "0.85"},
          {"Mean exposure", "1"},
          {kOtherR2, "0.6"},
          {"X parm $\\lambda$", "1"},
          {kTotal, "2"},
          {kAlpha, "0.05"}},
         "Noncentrality parameter $\\lambda$",
         0.0,
         0.0},
        // The enumeration's power steps at N 501, where N (1 - R^2) in
        // doubles first rounds to 110 subjects; the solved step, a hair
        // above 500, was rounded onto 500, whose power misses the target
        // (verification/shown_roots/enumeration_half_subject.py).
        {"310 enumeration, Wald, log-normal X, A priori at a step of the subjects",
         kLogisticRegressionTestId,
         kAPriori,
         {{kEnumerationOption, 0.0},
          {kEnumerationStatisticOption, 0.0},
          {kProcedureOption, 0.0},
          {kOddsRatioInputOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Lognormal"}},
         {{kAlpha, "7.989e-05"},
          {kPower, "0.0982495"},
          {kPrH0, "0.6085"},
          {"Pr(Y=1|X=1) H1", "0.4712"},
          {kOtherR2, "0.781"},
          {"X parm $\\mu$", "0"},
          {"X parm $\\sigma$", "0.8347"}},
         kTotal.c_str(),
         501.0,
         0.0},
        // True refusals: the power lies below the target at every effect.
        {"611 Sensitivity, rho^2 H1 <= H0, two tails: below the target at every effect",
         kRegressionRandomTestId,
         kSensitivity,
         {},
         {{kTails, "Two"}, {kDirection, "$\\rho$$^2$ H1$\\le$H0"}},
         {{"H0 $\\rho$$^2$", "0.05"},
          {kAlpha, "0.05"},
          {kPower, "0.95"},
          {kTotal, "100"},
          {"Number of predictors", "3"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)",
         "H1 $\\rho$$^2$",
         0.0,
         0.05},
        {"308 Demidenko with variance correction, Sensitivity, two tails, b1 <= 0, power 0.8",
         kPoissonRegressionTestId,
         kSensitivity,
         {{kProcedureOption, 0.0}, {kVarianceCorrectionOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "$\\beta$1 <= 0"}, {kXDistribution, "Poisson"}},
         {{kAlpha, "0.05"},
          {kTotal, "40"},
          {"Base rate exp($\\beta$0)", "1.04"},
          {"Mean exposure", "1.88"},
          {kOtherR2, "0"},
          {"X parm $\\lambda$", "6.46"},
          {kPower, "0.8"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)",
         "Exp($\\beta$1)",
         0.001,
         0.999},
        {"606 z approximation, groups of 2, Sensitivity, p1 <= p2",
         kFisherTestId,
         kSensitivity,
         {{kExactApproximationOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "p1$\\le$p2"}},
         {{"Proportion p2", "0.6"},
          {kAlpha, "0.05"},
          {kPower, "0.95"},
          {kGroup1, "2"},
          {kGroup2, "2"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)",
         "Proportion p1",
         1e-4,
         // Beside p2, not at it: p1 = p2 is no effect, and the corrected
         // z test's power jumps there to alpha.
         0.5999},
        // The noncentrality of the answer, not of the search's first trial.
        {"109 Sensitivity, 100 measurements, rho 0.9999, N 111",
         kRepeatedWithinTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"},
          {"Number of measurements", "100"},
          {"Corr among rep measures", "0.9999"},
          {kTotal, "111"}},
         "Effect size f"},
        {"109 Sensitivity, 100 measurements, rho 0.9999, N 112",
         kRepeatedWithinTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"},
          {"Number of measurements", "100"},
          {"Corr among rep measures", "0.9999"},
          {kTotal, "112"}},
         "Effect size f"},
        {"110 Sensitivity, 100 measurements, rho 0.9999, N 111",
         kRepeatedInteractionTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"},
          {"Number of measurements", "100"},
          {"Corr among rep measures", "0.9999"},
          {kTotal, "111"}},
         "Effect size f"},
        {"110 Sensitivity, 100 measurements, rho 0.9999, N 112",
         kRepeatedInteractionTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"},
          {"Number of measurements", "100"},
          {"Corr among rep measures", "0.9999"},
          {kTotal, "112"}},
         "Effect size f"},
        {"109 A priori, f 10, 1000 measurements, rho 0.9999",
         kRepeatedWithinTestId,
         kAPriori,
         {},
         {},
         {{"Effect size f", "10"},
          {"Number of measurements", "1000"},
          {"Corr among rep measures", "0.9999"}},
         "Total sample size"},
        {"110 A priori, f 10, 1000 measurements, rho 0.9999",
         kRepeatedInteractionTestId,
         kAPriori,
         {},
         {},
         {{"Effect size f", "10"},
          {"Number of measurements", "1000"},
          {"Corr among rep measures", "0.9999"}},
         "Total sample size"},
        // A noncentrality beyond 1e10 is refused on the row that makes it.
        // f^2 N just above 1e10: the sentence must not read "(1e+10) is
        // beyond 1e+10", and the row is N's, as the one-way ANOVA has it.
        {"102 Post hoc, f^2 N just above 1e10",
         kAnovaSpecialTestId,
         kPostHoc,
         {},
         {},
         {{"Effect size f", "2.1579208027"}, {kTotal, "2147483646"}},
         nullptr,
         NAN,
         0.0,
         "Total sample size",
         nullptr,
         0.0,
         0.0,
         {"(1e+10) is beyond 1e+10"}},
        {"116 Post hoc, f^2 N just above 1e10",
         kAncovaTestId,
         kPostHoc,
         {},
         {},
         {{"Effect size f", "2.1579208027"}, {kTotal, "2147483646"}},
         nullptr,
         NAN,
         0.0,
         "Total sample size",
         nullptr,
         0.0,
         0.0,
         {"(1e+10) is beyond 1e+10"}},
        // A power nearly flat in alpha (a huge standard error under H1):
        // 0.9851237 at alpha 1e-7, less at 1e-99; "at least" names it
        // rounded down, never as 0.985124.
        {"308 Criterion, large sample, log-normal X of sigma 3.875, one tail",
         kPoissonRegressionTestId,
         kCriterion,
         {{kEnumerationOption, 0.0},
          {kEnumerationLimitOption, 20.0},
          {kEnumerationStatisticOption, 0.0},
          {kProcedureOption, 1.0},
          {kVarianceCorrectionOption, 1.0}},
         {{kTails, "One"}, {kXDistribution, "Lognormal"}},
         {{"Base rate exp($\\beta$0)", "0.4414"},
          {"Exp($\\beta$1)", "0.2261"},
          {"Mean exposure", "0.4221"},
          {kOtherR2, "0.02338"},
          {"X parm $\\mu$", "0"},
          {"X parm $\\sigma$", "3.875"},
          {kTotal, "331"},
          {kPower, "0.9851236"}},
         nullptr,
         NAN,
         0.0,
         "Total sample size",
         nullptr,
         0.0,
         0.0,
         {"at least 0.985124"}},
        // 306 names its own correlations.
        {"306 A priori, rho_ac = rho_ab",
         kDependentCorrelationsCommonIndexTestId,
         kAPriori,
         {},
         {},
         {{"H1 corr $\\rho$_ac", "0.1"}, {"H0 corr $\\rho$_ab", "0.1"}},
         nullptr,
         NAN,
         0.0,
         "H1 corr $\\rho$_ac",
         nullptr,
         0.0,
         0.0,
         {"r_cd"}},
        {"306 Post hoc, rho_ac = -1",
         kDependentCorrelationsCommonIndexTestId,
         kPostHoc,
         {},
         {},
         {{"H1 corr $\\rho$_ac", "-1"}},
         nullptr,
         NAN,
         0.0,
         "H1 corr $\\rho$_ac",
         nullptr,
         0.0,
         0.0,
         {"r_cd"}},
        // The Lehmann p1 under a relative SD other than 1 types back.
        {"205 Lehmann p1, Laplace, relative SD 0.523, Sensitivity, one tail",
         kWilcoxonOneSampleTestId,
         kSensitivity,
         {lehmann, {kWilcoxonEffectOption, 1.0}, {kWilcoxonContinuityOption, 1.0}},
         {{kTails, "One"}, {"Parent distribution", "Laplace"}},
         {{"Relative SD", "0.523"}, {kAlpha, "0.208"}, {kTotal, "50"}, {kPower, "0.6418612"}},
         "Moment p1",
         0.5486120,
         1e-7},
        // The last digits of two answers.
        {"611 Criterion, two tails",
         kRegressionRandomTestId,
         kCriterion,
         {},
         {{kTails, "Two"}},
         {{"H1 $\\rho$$^2$", "0.588"},
          {"H0 $\\rho$$^2$", "0.363"},
          {"Number of predictors", "5"},
          {kTotal, "228"},
          {kPower, "0.551"}},
         "$\\alpha$ err prob",
         5.783876e-06,
         0.5e-12},
        {"608 odds ratio, statistic 14, Sensitivity, one tail",
         kUnconditionalOffsetTestId,
         kSensitivity,
         {{kEffectIndexOption, 3.0}, {kExactStatisticOption, 14.0}},
         {{kTails, "One"}},
         {{"Odds ratio|H0", "1.824"},
          {"Proportion p2", "0.5252"},
          {kAlpha, "0.01357"},
          {kPower, "0.7323"},
          {kGroup1, "15"},
          {kGroup2, "35"}},
         "Odds ratio|H1",
         219.7342,
         0.5e-4},
    };
    return rows;
}

// The Lehmann p1 at the ends of its range, normal parent, in every type
// that takes it: an answer, or a refusal on the p1 row with a reason.
inline std::vector<FixedRow> LehmannEndRows() {
    using namespace label;
    std::vector<FixedRow> rows;
    for (const char* p1 : {"1e-06", "0.999999", "0.9999989"}) {
        for (AnalysisType type : {kAPriori, kPostHoc, kCriterion, kCompromise}) {
            Texts texts = {{"Relative SD", "0.567"}, {"Moment p1", p1}};
            if (type != kCriterion && type != kCompromise) texts[kAlpha] = "0.05";
            if (type != kAPriori) texts[kTotal] = "28";
            if (type == kAPriori || type == kCriterion) texts[kPower] = "0.95";
            if (type == kCompromise) texts[kRatio] = "1";
            FixedRow row{"205 Lehmann p1 at an end of its range, normal parent",
                         kWilcoxonOneSampleTestId,
                         type,
                         {{kWilcoxonPageOption, 1.0}, {kWilcoxonEffectOption, 1.0}},
                         {{kTails, "One"}, {"Parent distribution", "Normal"}},
                         texts};
            row.what += std::string(", p1 ") + p1 + ", type " + std::to_string(type);
            row.refusedRow = "Moment p1";
            row.forbidden = {"NormalDist-Quantile"};
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace shown_roots
