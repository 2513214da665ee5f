#pragma once

// The cases of the round trip (shown_roots_test.cpp) met by hand: the
// searches that refused where an answer exists, the refusals whose
// sentence or row was false, the answers off in their last digit. Each
// right value comes from outside the program: the logistic regression's
// large-sample power from verification/shown_roots, the unconditional
// tests' from verification/exact_round_trip, the others as the report of
// the case gives them (mpmath at 40 digits, exact enumeration);
// a true refusal's largest power is found by the test from Post hoc.
// Header only; for that test.

#include <cmath>
#include <map>
#include <string>
#include <tuple>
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
inline const std::string kAllocation = ParameterNames[kAllocationRatioId];
inline const std::string kTails = ParameterNames[kTailsId];
inline const std::string kXDistribution = ParameterNames[kXDistributionId];
inline const std::string kOddsRatio = "Odds ratio";
inline const std::string kPrH0 = "Pr(Y=1|X=1) H0";
inline const std::string kOtherR2 = "R$^2$ other X";
}  // namespace label

// A case met by hand. Its options by control id, its selections by the
// text of the option, its inputs by label. Expected: an answer (`label`
// shows `right` within `tolerance`, when a right value is known, and
// types back), or a true refusal on `refusedRow`; or, with neither, an
// answer or a refusal on `refusedRow`. Where `scanned` names the input
// searched, the side runs from `from` (no difference) past `to` to the
// end of the range Post hoc admits: a refusal is true where no value Post
// hoc takes there reaches the target, and its "at most" names the largest
// power there; an answer is one that types back. An A priori row scans
// its total, `to` being a total Post hoc takes. No message holds a text of
// `forbidden`, nor names a routine.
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
         0.05,
         0.0},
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
         1.0,
         0.001},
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
         // From p2, no effect, where the corrected z test's power jumps to
         // alpha: the scan starts beside it.
         "Proportion p1",
         0.6,
         1e-4},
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
        // A Sensitivity answer must be an effect the input takes back. With
        // 1e10 numerator df the power asked for needs f near 7844, beyond the
        // largest f the input takes (50); with one or two denominator df and
        // a small alpha, an f, f^2 or Delta far beyond it. No effect that
        // could be typed back gives that power: a refusal on the power's row
        // naming the power at the largest effect, not an answer beyond it,
        // nor a noncentrality beyond 1e10 on a design input's row. The
        // generic test's lambda is typed up to 1e10: with 1e15 numerator df
        // the power there is 0.0500, and 0.06 was refused on the numerator
        // df as if the design had a noncentrality of 1.46e10.
        {"102 Sensitivity, numerator df 1e10",
         kAnovaSpecialTestId,
         kSensitivity,
         {},
         {},
         {{"Numerator df", "1e10"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f",
         0.0,
         50.0},
        {"100 Sensitivity, numerator df 1e15",
         kGenericFTestId,
         kSensitivity,
         {},
         {},
         {{"Numerator df", "1e15"}, {kPower, "0.06"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Noncentrality parameter $\\lambda$",
         0.0,
         1e10},
        {"116 Sensitivity, numerator df 1e10",
         kAncovaTestId,
         kSensitivity,
         {},
         {},
         {{"Numerator df", "1e10"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f",
         0.0,
         50.0},
        {"101 Sensitivity, 2 groups, N 3, alpha 0.005",
         kAnovaGlobalTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"}, {kTotal, "3"}, {kAlpha, "0.005"}, {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f",
         0.0,
         50.0},
        {"103 Sensitivity, 1 predictor, N 3, alpha 0.03",
         kRegressionR2TestId,
         kSensitivity,
         {},
         {},
         {{"Number of predictors", "1"}, {kTotal, "3"}, {kAlpha, "0.03"}, {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f$^2$",
         0.0,
         50.0},
        {"104 Sensitivity, 1 of 1 predictor, N 3, alpha 0.015",
         kRegressionR2IncreaseTestId,
         kSensitivity,
         {},
         {},
         {{"Number of tested predictors", "1"},
          {"Total number of predictors", "1"},
          {kTotal, "3"},
          {kAlpha, "0.015"},
          {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f$^2$",
         0.0,
         250.0},
        {"106 Sensitivity, 1 response, N 3, alpha 1e-4",
         kHotellingOneGroupTestId,
         kSensitivity,
         {},
         {},
         {{"Response variables", "1"}, {kTotal, "3"}, {kAlpha, "1e-4"}, {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size $\\Delta$",
         0.0,
         50.0},
        {"108 Sensitivity, 2 groups, N 3, alpha 0.004",
         kRepeatedBetweenTestId,
         kSensitivity,
         {},
         {},
         {{"Number of groups", "2"}, {kTotal, "3"}, {kAlpha, "0.004"}, {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f",
         0.0,
         50.0},
        {"114 Sensitivity, N 4, alpha 0.001",
         kManovaGlobalTestId,
         kSensitivity,
         {},
         {},
         {{kTotal, "4"}, {kAlpha, "0.001"}, {kPower, "0.9"}},
         nullptr,
         NAN,
         0.0,
         kPower.c_str(),
         "Effect size f$^2$(V)",
         0.0,
         50.0},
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
        // Criterion where outcomes that every critical value rejects (a
        // statistic of +-1e30 without spread in either group, an effect far
        // beyond H0) hold the power at the target down to alpha 1e-99: a
        // true refusal (verification/exact_round_trip, in fractions).
        {"607 t statistic, 8/4, Criterion, one tail",
         kUnconditionalTwoProportionsTestId,
         kCriterion,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 0.0},
          {kExactStatisticOption, 6.0}},
         {{kTails, "One"}},
         {{"Proportion p1", "0.2258"},
          {"Proportion p2", "0.9499"},
          {kGroup1, "8"},
          {kGroup2, "4"},
          {kPower, "0.1050840"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)"},
        {"607 t statistic, 12/3, Criterion, one tail",
         kUnconditionalTwoProportionsTestId,
         kCriterion,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 0.0},
          {kExactStatisticOption, 6.0}},
         {{kTails, "One"}},
         {{"Proportion p1", "0.3081"},
          {"Proportion p2", "0.9787"},
          {kGroup1, "12"},
          {kGroup2, "3"},
          {kPower, "0.0112841"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)"},
        {"607 unpooled z with c.c., 4/4, Criterion, two tails",
         kUnconditionalTwoProportionsTestId,
         kCriterion,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 0.0},
          {kExactStatisticOption, 3.0}},
         {{kTails, "Two"}},
         {{"Proportion p1", "0.511"},
          {"Proportion p2", "0.9902"},
          {kGroup1, "4"},
          {kGroup2, "4"},
          {kPower, "0.0549701"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)"},
        {"608 pooled z, 103/311, Criterion, two tails",
         kUnconditionalOffsetTestId,
         kCriterion,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 0.0},
          {kExactStatisticOption, 0.0}},
         {{kTails, "Two"}},
         {{"Prop. p1|H0", "0.977"},
          {"Prop. p1|H1", "0.008338"},
          {"Proportion p2", "0.0159"},
          {kGroup1, "103"},
          {kGroup2, "311"},
          {kPower, "0.9971115"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)"},
        // A priori whose exact N lies far beyond the window scanned above
        // the large-sample N (a group of a few subjects, an outcome accepted
        // at every alpha): the first total from below that reaches the
        // target, by enumeration.
        {"607 likelihood ratio, allocation 6/395, A priori, one tail",
         kUnconditionalTwoProportionsTestId,
         kAPriori,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 3.0},
          {kExactStatisticOption, 5.0}},
         {{kTails, "One"}},
         {{"Odds ratio", "13.85"},
          {"Proportion p2", "0.6866"},
          {kAlpha, "4.522e-05"},
          {kPower, "0.0871029"},
          {kAllocation, "0.015189873417721518"}},
         "Total sample size",
         379,
         0.0,
         nullptr},
        {"607 unpooled z, allocation 328/70, A priori, one tail",
         kUnconditionalTwoProportionsTestId,
         kAPriori,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 1.0},
          {kExactStatisticOption, 2.0}},
         {{kTails, "One"}},
         {{"Diff (p1-p2)", "0.0274"},
          {"Proportion p2", "0.02027"},
          {kAlpha, "0.01192"},
          {kPower, "0.0327884"},
          {kAllocation, "4.6857142857142859"}},
         "Total sample size",
         398,
         0.0,
         nullptr},
        {"608 pooled z, allocation 311/103, A priori, two tails",
         kUnconditionalOffsetTestId,
         kAPriori,
         {{kExactApproximationOption, 0.0},
          {kEffectIndexOption, 0.0},
          {kExactStatisticOption, 0.0}},
         {{kTails, "Two"}},
         {{"Prop. p1|H0", "0.977"},
          {"Prop. p1|H1", "0.008338"},
          {"Proportion p2", "0.0159"},
          {kAlpha, "0.2"},
          {kPower, "0.9971115"},
          {kAllocation, "3.0194174757281553"}},
         "Total sample size",
         414,
         0.0,
         nullptr},
        // The large-sample Sensitivity of the test with an offset under the
        // skew-corrected score: its power at p0 is alpha, and the largest
        // power on the side, 0.16858967 at p1 1e-6, misses the target
        // (verification/exact_round_trip, mpmath): a refusal naming it.
        {"608 Gart-Nam score, 12/21, large sample, Sensitivity, two tails",
         kUnconditionalOffsetTestId,
         kSensitivity,
         {{kExactApproximationOption, 1.0},
          {kEffectIndexOption, 1.0},
          {kExactStatisticOption, 9.0}},
         {{kTails, "Two"}, {kDirection, "p|H1$\\le$p|H0"}},
         {{"(p1-p2)|H0", "0.3921"},
          {"Proportion p2", "0.3214"},
          {kAlpha, "3.208e-06"},
          {kPower, "0.7821899"},
          {kGroup1, "12"},
          {kGroup2, "21"}},
         nullptr,
         NAN,
         0.0,
         "Power (1-$\\beta$ err prob)",
         "(p1-p2)|H1",
         0.3921,
         -0.3},
        {"608 pooled z with c.c., 33/5, large sample, Sensitivity, two tails",
         kUnconditionalOffsetTestId,
         kSensitivity,
         {{kExactApproximationOption, 1.0},
          {kEffectIndexOption, 1.0},
          {kExactStatisticOption, 1.0}},
         {{kTails, "Two"}, {kDirection, "p|H1$\\le$p|H0"}},
         {{"(p1-p2)|H0", "0.4846"},
          {"Proportion p2", "0.4763"},
          {kAlpha, "0.01996"},
          {kPower, "0.0272971"},
          {kGroup1, "33"},
          {kGroup2, "5"}},
         "(p1-p2)|H1",
         0.3999433,
         0.6e-7,
         nullptr},
        {"608 pooled z, 3/42, large sample, Sensitivity, two tails",
         kUnconditionalOffsetTestId,
         kSensitivity,
         {{kExactApproximationOption, 1.0},
          {kEffectIndexOption, 1.0},
          {kExactStatisticOption, 0.0}},
         {{kTails, "Two"}, {kDirection, "p|H1$\\ge$p|H0"}},
         {{"(p1-p2)|H0", "0.5449"},
          {"Proportion p2", "0.003443"},
          {kAlpha, "4.545e-06"},
          {kPower, "0.0496920"},
          {kGroup1, "3"},
          {kGroup2, "42"}},
         "(p1-p2)|H1",
         0.6316640,
         0.6e-7,
         nullptr},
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

// The cases of issue 134: answers a test's own Post hoc refused, refusals
// whose "at most" was not the largest power a user can reach, internal
// errors, and three numbers. A search may refuse where its input's range
// ends short of the target, or answer a value every type takes: each row
// holds the side searched, and the judge scans Post hoc over it to the
// ends of its admitted range (FixedRow). The right values come from
// verification/shown_roots/issue_134.py (mpmath).
inline std::vector<FixedRow> IssueRows() {
    using namespace label;
    const std::string rho2H1 = "H1 $\\rho$$^2$", rho2H0 = "H0 $\\rho$$^2$";
    const std::string rho2Down = "$\\rho$$^2$ H1$\\le$H0", rho2Up = "$\\rho$$^2$ H1$\\ge$H0";
    const std::string predictors = "Number of predictors";
    const std::string rhoH1 = "H1 corr $\\rho$", rhoH0 = "H0 corr $\\rho$";
    const std::string marginX = "Marginal prop x", marginY = "Marginal prop y";
    const std::string p1 = "Proportion p1", p2 = "Proportion p2";
    const std::pair<int, double> mrcMethod1 = {kRegressionMethodOption, 1.0};
    auto sensitivity = [](std::string what, TestId id, std::vector<std::pair<int, double>> options,
                          std::vector<std::pair<std::string, std::string>> selections, Texts texts,
                          const char* scanned, double from, double to) {
        FixedRow row{std::move(what), id, kSensitivity, std::move(options), std::move(selections),
                     std::move(texts)};
        row.refusedRow = ParameterNames[kPowerId];
        row.scanned = scanned;
        row.from = from;
        row.to = to;
        return row;
    };
    auto criterion = [](std::string what, TestId id, std::vector<std::pair<int, double>> options,
                        std::vector<std::pair<std::string, std::string>> selections, Texts texts) {
        FixedRow row{std::move(what), id, kCriterion, std::move(options), std::move(selections),
                     std::move(texts)};
        // The row a Criterion refuses is the test's choice of what to
        // change (the power's, the SD's, a covariate's).
        row.scanned = ParameterNames[kAlphaId];
        row.from = 0.0;
        row.to = 0.5;
        return row;
    };
    auto answer = [](std::string what, TestId id, AnalysisType type,
                     std::vector<std::pair<int, double>> options,
                     std::vector<std::pair<std::string, std::string>> selections, Texts texts,
                     const char* shown, double right, double tolerance) {
        FixedRow row{std::move(what), id, type, std::move(options), std::move(selections),
                     std::move(texts)};
        row.label = shown;
        row.right = right;
        row.tolerance = tolerance;
        return row;
    };
    std::vector<FixedRow> rows;
    // 1. Answers beyond the range their input admits.
    rows.push_back(sensitivity(
        "310 enumeration, likelihood ratio, two tails, p2 >= p1: an odds ratio beyond 100",
        kLogisticRegressionTestId, {{kEnumerationOption, 0.0}, {kEnumerationStatisticOption, 1.0}},
        {{kTails, "Two"}, {kDirection, "p2 >= p1"}, {kXDistribution, "Normal"}},
        {{kPrH0, "0.459"},
         {kAlpha, "1.26e-05"},
         {kTotal, "18"},
         {"X parm $\\mu$", "-0.239"},
         {"X parm $\\sigma$", "0.614"},
         {kPower, "0.2"}},
        kOddsRatio.c_str(), 1.0, 2.0));
    rows.push_back(sensitivity(
        "201 one tail, groups 2 / 2: a d beyond 20", kTwoMeansTestId, {}, {{kTails, "One"}},
        {{kAlpha, "3.65e-05"}, {kGroup1, "2"}, {kGroup2, "2"}, {kPower, "0.901524"}},
        "Effect size d", 0.0, 1.0));
    rows.push_back(sensitivity("611 method 1, two tails, rho^2 H1 <= H0: a rho^2 below 1e-6",
                               kRegressionRandomTestId, {mrcMethod1},
                               {{kTails, "Two"}, {kDirection, rho2Down}},
                               {{rho2H0, "0.006592"},
                                {kAlpha, "4.86e-05"},
                                {kTotal, "6034"},
                                {predictors, "4"},
                                {kPower, "0.856"}},
                               "H1 $\\rho$$^2$", 0.006592, 0.003));
    rows.push_back(sensitivity(
        "611 two tails, H0 0, N 3: a rho^2 above 0.999999", kRegressionRandomTestId, {},
        {{kTails, "Two"}, {kDirection, rho2Up}},
        {{rho2H0, "0"}, {kAlpha, "0.3"}, {kTotal, "3"}, {predictors, "1"}, {kPower, "0.999999"}},
        "H1 $\\rho$$^2$", 0.0, 0.5));
    {
        FixedRow row{"309 approximation, A priori, two tails: a total beyond what N takes",
                     kTetrachoricTestId,
                     kAPriori,
                     {{kTetrachoricApproximationOption, 1.0}},
                     {{kTails, "Two"}},
                     {{rhoH1, "0.6851"},
                      {rhoH0, "0.819"},
                      {kAlpha, "0.099"},
                      {marginX, "0.0275"},
                      {marginY, "0.997"},
                      {kPower, "0.7155269"}}};
        row.refusedRow = ParameterNames[kPowerId];
        row.scanned = ParameterNames[kTotalSampleSizeId];
        row.to = 100.0;
        rows.push_back(row);
    }
    rows.push_back(sensitivity(
        "210 one tail, N 4, 2 predictors: an f^2 beyond 20", kRegressionCoefficientTestId, {},
        {{kTails, "One"}},
        {{kAlpha, "0.0005885"}, {kTotal, "4"}, {predictors, "2"}, {kPower, "0.2791916"}},
        "Effect size f$^2$", 0.0, 1.0));
    rows.push_back(sensitivity(
        "308 enumeration, Wald, exponential X, one tail, b1 >= 0: an Exp(b1) beyond 1000",
        kPoissonRegressionTestId, {{kEnumerationOption, 0.0}, {kEnumerationStatisticOption, 0.0}},
        {{kTails, "One"}, {kDirection, "$\\beta$1 >= 0"}, {kXDistribution, "Exponential"}},
        {{kAlpha, "1.448e-06"},
         {"Base rate exp($\\beta$0)", "0.8391"},
         {"Mean exposure", "0.7402"},
         {kOtherR2, "0.9427"},
         {kTotal, "39"},
         {"X parm $\\lambda$", "2.089"},
         {kPower, "0.9402517"}},
        "Exp($\\beta$1)", 1.0, 2.0));
    rows.push_back(sensitivity(
        "206 Lehmann p1, normal parent, two tails, groups 3 / 3: a p1 shown beyond 0.999999",
        kWilcoxonTwoGroupsTestId, {{kWilcoxonPageOption, 1.0}, {kWilcoxonEffectOption, 1.0}},
        {{kTails, "Two"}, {"Parent distribution", "Normal"}},
        {{kAlpha, "0.05"}, {kGroup1, "3"}, {kGroup2, "3"}, {kPower, "0.99999"}}, "Moment p1", 0.5,
        0.9));
    {
        FixedRow row = criterion("309 exact, one tail, N 5: an alpha shown as 1.0000000",
                                 kTetrachoricTestId, {}, {{kTails, "One"}},
                                 {{rhoH1, "0.1"},
                                  {rhoH0, "0.5"},
                                  {kTotal, "5"},
                                  {marginX, "0.1"},
                                  {marginY, "0.3"},
                                  {kPower, "0.999999"}});
        rows.push_back(row);
    }
    // "At most" as the power at p1 = 1, which no one can type: here the
    // exact power reaches 0.91 itself (0.9099999 and more) at p1 0.99993,
    // and the sentence holds.
    rows.push_back(sensitivity(
        "607 one tail, p2 0.3, groups 50 / 2: at most the power at p1 = 1",
        kUnconditionalTwoProportionsTestId, {}, {{kTails, "One"}, {kDirection, "p1$\\ge$p2"}},
        {{p2, "0.3"}, {kAlpha, "0.05"}, {kGroup1, "50"}, {kGroup2, "2"}, {kPower, "0.95"}},
        "Diff (p1-p2)", 0.0, 0.3));
    // 2. "At most" the largest power, rounded up.
    {
        FixedRow row = sensitivity(
            "309 one tail, rho H1 >= H0, margins 0.147 / 0.225: the margin's refusal",
            kTetrachoricTestId, {}, {{kTails, "One"}, {kDirection, "$\\rho$ H1 $\\ge$ $\\rho$ H0"}},
            {{kAlpha, "0.0119"},
             {kTotal, "55"},
             {rhoH0, "0.788"},
             {marginX, "0.147"},
             {marginY, "0.225"},
             {kPower, "0.686147"}},
            "H1 corr $\\rho$", 0.788, 0.9);
        row.refusedRow = nullptr;
        rows.push_back(row);
    }
    rows.push_back(criterion("300 one tail, mu 0.4998, SD 2.47: at most at alpha 0.9999999",
                             kGenericZTestId, {}, {{kTails, "One"}},
                             {{"Noncentrality parameter $\\mu$", "0.4998"},
                              {"Noncentral dist. SD $\\sigma$", "2.47"},
                              {kPower, "0.9923594"}}));
    rows.push_back(answer("300 one tail, mu 0.4998, SD 2.47, Post hoc at alpha 0.9999999",
                          kGenericZTestId, kPostHoc, {}, {{kTails, "One"}},
                          {{"Noncentrality parameter $\\mu$", "0.4998"},
                           {"Noncentral dist. SD $\\sigma$", "2.47"},
                           {kAlpha, "0.9999999"}},
                          "Power (1-$\\beta$ err prob)", 0.9894822, 1e-7));
    rows.push_back(
        criterion("310 Hsieh, binary X (Signorini), two tails: at most at alpha 0.9999999",
                  kLogisticRegressionTestId, {{kProcedureOption, 1.0}},
                  {{kTails, "Two"}, {kXDistribution, "Binomial"}},
                  {{kOddsRatio, "1.021"},
                   {kPrH0, "0.481"},
                   {kTotal, "154"},
                   {kOtherR2, "0.4"},
                   {"X parm $\\pi$", "0.737"},
                   {kPower, "0.5188485"}}));
    rows.push_back(sensitivity("301 two tails, p1 0.9923, groups 24828 / 6: next to no difference",
                               kTwoProportionsTestId, {}, {{kTails, "Two"}},
                               {{p1, "0.9923"},
                                {kAlpha, "0.00073"},
                                {kGroup1, "24828"},
                                {kGroup2, "6"},
                                {kPower, "0.1565066"}},
                               "Proportion p2", 0.9923, 0.995));
    rows.push_back(answer("301 two tails, p1 0.9923, groups 24828 / 6, Post hoc at p2 0.99230008",
                          kTwoProportionsTestId, kPostHoc, {}, {{kTails, "Two"}},
                          {{p1, "0.9923"},
                           {p2, "0.99230008"},
                           {kAlpha, "0.00073"},
                           {kGroup1, "24828"},
                           {kGroup2, "6"}},
                          "Power (1-$\\beta$ err prob)", 0.0007299538, 1e-13));
    rows.push_back(sensitivity(
        "301 arcsin, one tail, p1 0.5, groups 1 / 50: at most at p2 = 1", kTwoProportionsTestId,
        {{kArcsinOption, 1.0}}, {{kTails, "One"}},
        {{p1, "0.5"}, {kAlpha, "0.05"}, {kGroup1, "1"}, {kGroup2, "50"}, {kPower, "0.95"}},
        "Proportion p2", 0.5, 0.9));
    for (const char* end : {"0", "1"}) {
        rows.push_back(
            answer(std::string("301 arcsin, one tail, p1 0.5, groups 1 / 50, Post hoc "
                               "at p2 ") +
                       end,
                   kTwoProportionsTestId, kPostHoc, {{kArcsinOption, 1.0}}, {{kTails, "One"}},
                   {{p1, "0.5"}, {p2, end}, {kAlpha, "0.05"}, {kGroup1, "1"}, {kGroup2, "50"}},
                   "Power (1-$\\beta$ err prob)", 0.4643290, 1e-7));
    }
    rows.push_back(sensitivity(
        "608 exact, odds ratio, statistic 13, two tails, <=: next to no difference",
        kUnconditionalOffsetTestId, {{kEffectIndexOption, 3.0}, {kExactStatisticOption, 13.0}},
        {{kTails, "Two"}, {kDirection, "p|H1$\\le$p|H0"}},
        {{"Odds ratio|H0", "1.222222"},
         {p2, "0.1572"},
         {kAlpha, "0.007096"},
         {kGroup1, "14"},
         {kGroup2, "32"},
         {kPower, "0.6874"}},
        "Odds ratio|H1", 1.222222, 1.0));
    // 3. No internal error: the three-moment approximation on the side
    // rho^2 H1 <= H0, and method 0 beside it.
    for (double method : {0.0, 1.0}) {
        rows.push_back(sensitivity("611 method " + std::to_string(static_cast<int>(method)) +
                                       ", one tail, rho^2 H1 <= H0 0.1, N 100, 5 predictors",
                                   kRegressionRandomTestId, {{kRegressionMethodOption, method}},
                                   {{kTails, "One"}, {kDirection, rho2Down}},
                                   {{rho2H0, "0.1"},
                                    {kAlpha, "0.05"},
                                    {kPower, "0.8"},
                                    {kTotal, "100"},
                                    {predictors, "5"}},
                                   "H1 $\\rho$$^2$", 0.1, 0.05));
    }
    {
        FixedRow row{
            "611 method 1, two tails, rho^2 H1 <= H0 0: no side to search",
            kRegressionRandomTestId,
            kSensitivity,
            {mrcMethod1},
            {{kTails, "Two"}, {kDirection, rho2Down}},
            {{rho2H0, "0"}, {kAlpha, "0.05"}, {kPower, "0.8"}, {kTotal, "100"}, {predictors, "5"}}};
        rows.push_back(row);
    }
    rows.push_back(sensitivity("611 method 1, two tails, rho^2 H1 <= H0 0.7884, N 11, 7 predictors",
                               kRegressionRandomTestId, {mrcMethod1},
                               {{kTails, "Two"}, {kDirection, rho2Down}},
                               {{rho2H0, "0.7884"},
                                {kAlpha, "0.265"},
                                {kTotal, "11"},
                                {predictors, "7"},
                                {kPower, "0.8505828"}},
                               "H1 $\\rho$$^2$", 0.7884, 0.5));
    // 5. Three numbers.
    rows.push_back(answer("611 Criterion, two tails, N 9, 7 predictors: the last digit",
                          kRegressionRandomTestId, kCriterion, {}, {{kTails, "Two"}},
                          {{rho2H1, "0.618"},
                           {rho2H0, "0.076"},
                           {predictors, "7"},
                           {kTotal, "9"},
                           {kPower, "0.9976"}},
                          "$\\alpha$ err prob", 0.9977644, 0.5e-7));
    rows.push_back(
        answer("606 large sample, statistic 2, maximize alpha, A priori reaches its target",
               kFisherTestId, kAPriori,
               {{kExactApproximationOption, 1.0},
                {kExactStatisticOption, 2.0},
                {kFisherAlphaBalancingOption, 1.0}},
               {{kTails, "Two"}},
               {{p1, "0.8758"},
                {p2, "0.6796"},
                {kAlpha, "0.009118"},
                {kPower, "0.5044"},
                {kAllocation, "0.01532"}},
               kTotal.c_str(), NAN, 0.0));
    // Next to no difference a large-sample power is near the test's level
    // (its skewness correction moves it by less than 0.05), never 1.
    rows.push_back(
        answer("608 large sample, Gart-Nam score, two tails, Post hoc next to no "
               "difference",
               kUnconditionalOffsetTestId, kPostHoc,
               {{kExactApproximationOption, 1.0}, {kExactStatisticOption, 9.0}}, {{kTails, "Two"}},
               {{"Prop. p1|H1", "0.5500000001"},
                {"Prop. p1|H0", "0.55"},
                {p2, "0.911"},
                {kAlpha, "0.002937"},
                {kGroup1, "19"},
                {kGroup2, "4"}},
               "Power (1-$\\beta$ err prob)", 0.002937, 0.05));
    rows.push_back(answer("608 large sample, Gart-Nam score, two tails, Sensitivity types back",
                          kUnconditionalOffsetTestId, kSensitivity,
                          {{kExactApproximationOption, 1.0}, {kExactStatisticOption, 9.0}},
                          {{kTails, "Two"}, {kDirection, "p|H1$\\ge$p|H0"}},
                          {{"Prop. p1|H0", "0.55"},
                           {p2, "0.911"},
                           {kAlpha, "0.002937"},
                           {kGroup1, "19"},
                           {kGroup2, "4"},
                           {kPower, "0.1393568"}},
                          "Prop. p1|H1", NAN, 0.0));
    // Round 2 of the exact tests: one range of alpha in every analysis
    // type, and the ends of the effects' ranges.
    const std::pair<int, double> exact = {kExactApproximationOption, 0.0};
    const std::pair<int, double> bal0 = {kAlphaBalancingOption, 0.0};
    rows.push_back(
        criterion("601 one tail, p1 0.999999, N 13: an alpha shown as 1.0000000",
                  kGenericBinomialTestId, {bal0}, {{kTails, "One"}},
                  {{p1, "0.999999"}, {p2, "0.7503"}, {kTotal, "13"}, {kPower, "0.9942725"}}));
    rows.push_back(criterion("602 one tail, p0 0.1598, g 0.1536, N 5: an alpha shown as 1.0000000",
                             kProportionTestId, {bal0}, {{kTails, "One"}},
                             {{"Constant proportion", "0.1598"},
                              {"Effect size g", "0.1536"},
                              {kTotal, "5"},
                              {kPower, "0.8960146"}}));
    rows.push_back(criterion("603 one tail, g 0.301, N 2: an alpha shown as 1.0000000", kSignTestId,
                             {bal0}, {{kTails, "One"}},
                             {{"Effect size g", "0.301"}, {kTotal, "2"}, {kPower, "0.9647260"}}));
    {
        FixedRow row{"608 unpooled z, one tail, groups 6 / 6: an alpha below 1e-7",
                     kUnconditionalOffsetTestId,
                     kCriterion,
                     {exact,
                      {kExactLimitOption, 10000.0},
                      {kEffectIndexOption, 1.0},
                      {kExactStatisticOption, 2.0}},
                     {{kTails, "One"}},
                     {{"(p1-p2)|H0", "0.03345"},
                      {"(p1-p2)|H1", "0.7991"},
                      {p2, "0.01966"},
                      {kGroup1, "6"},
                      {kGroup2, "6"},
                      {kPower, "0.6547819"}}};
        row.refusedRow = ParameterNames[kPowerId];
        rows.push_back(row);
    }
    {
        // The power is largest at p1 = 0 (0.3418292) and the root lies
        // 3.86e-9 from it (verification/shown_roots/fisher_next_to_zero.py,
        // mpmath over the rejected tables).
        FixedRow row = sensitivity(
            "606 statistic 2, one tail, groups 94 / 94, p1 <= p2: a root next to p1 = 0",
            kFisherTestId,
            {exact,
             {kExactLimitOption, 10000.0},
             {kFisherAlphaBalancingOption, 0.0},
             {kExactStatisticOption, 2.0}},
            {{kTails, "One"}, {kDirection, "p1$\\le$p2"}},
            {{p2, "0.1509"},
             {kAlpha, "9.498e-06"},
             {kGroup1, "94"},
             {kGroup2, "94"},
             {kPower, "0.3418291"}},
            "Proportion p1", 0.1509, 0.0);
        row.right = 3.85673e-09;
        row.tolerance = 5e-15;
        rows.push_back(row);
    }
    // The dependent correlations' Sensitivity showed the nonsensical
    // correlation 2 where no valid matrix reaches the target: the side ends
    // where the matrix stops being positive semi-definite (rho_ac -0.7074372,
    // rho_cd 0.2037834), and the largest powers there, 0.38421481 and
    // 0.23617925, miss the targets (verification/z_correlations/
    // dep_corr_side_end.py, mpmath).
    rows.push_back(sensitivity("306 one tail, rho_ac <= rho_ab, N 6: no valid matrix reaches it",
                               kDependentCorrelationsCommonIndexTestId, {},
                               {{kTails, "One"}, {kDirection, "$\\rho$_ac $\\le$ $\\rho$_ab"}},
                               {{kAlpha, "0.01086"},
                                {kPower, "0.5609197"},
                                {"Sample size", "6"},
                                {"H0 corr $\\rho$_ab", "-0.0505"},
                                {"Corr $\\rho$_bc", "0.7416"}},
                               "H1 corr $\\rho$_ac", -0.0505, -0.5));
    rows.push_back(sensitivity("307 one tail, rho_cd >= rho_ab, N 51: no valid matrix reaches it",
                               kDependentCorrelationsTestId, {},
                               {{kTails, "One"}, {kDirection, "$\\rho$_cd $\\ge$ $\\rho$_ab"}},
                               {{kAlpha, "0.04301"},
                                {kPower, "0.3408099"},
                                {"Sample size", "51"},
                                {"H0 corr $\\rho$_ab", "-0.006029"},
                                {"Corr $\\rho$_ac", "0.59"},
                                {"Corr $\\rho$_ad", "-0.6642"},
                                {"Corr $\\rho$_bc", "0.3293"},
                                {"Corr $\\rho$_bd", "0.1982"}},
                               "H1 corr $\\rho$_cd", -0.006029, 0.1));
    // Where every expected count of the Poisson enumeration lay below 1e-5
    // (below a ratio near 2.237 here), its count range held count 0 alone
    // and Post hoc refused: the search answered the first ratio taken,
    // whose power lay above the target. R's glm():
    // verification/poisson_rare_counts.
    rows.push_back(
        answer("308 enumeration, likelihood ratio, binomial X, base rate 7.752853e-06: "
               "the root below the ratios Post hoc refused",
               kPoissonRegressionTestId, kSensitivity,
               {{kEnumerationOption, 0.0},
                {kEnumerationStatisticOption, 1.0},
                {kProcedureOption, 1.0},
                {kVarianceCorrectionOption, 1.0}},
               {{kTails, "Two"}, {kDirection, "$\\beta$1 >= 0"}, {kXDistribution, "Binomial"}},
               {{kAlpha, "0.04484"},
                {"Base rate exp($\\beta$0)", "7.752853e-06"},
                {"Mean exposure", "0.5766"},
                {kOtherR2, "0"},
                {kTotal, "49"},
                {"X parm $\\pi$", "0.955"},
                {kPower, "0.0448411"}},
               "Exp($\\beta$1)", 2.18470568921, 1e-7));
    // The enumeration's power over 28 subjects rises and falls once a
    // subject, peaks narrower than the search's grid: "at most" named
    // 0.0103652 where Post hoc gives 0.0105305 at p1 0.94.
    rows.push_back(sensitivity(
        "310 enumeration, Wald, log-normal X of sigma 2.526, p0 0.999999, N 28: a peak a subject",
        kLogisticRegressionTestId,
        {{kEnumerationOption, 0.0},
         {kEnumerationStatisticOption, 0.0},
         {kProcedureOption, 1.0},
         {kVarianceCorrectionOption, 0.0},
         {kOddsRatioInputOption, 1.0}},
        {{kTails, "Two"}, {kDirection, "p2 <= p1"}, {kXDistribution, "Lognormal"}},
        {{kPrH0, "0.999999"},
         {kAlpha, "0.0006351"},
         {kTotal, "28"},
         {kOtherR2, "0"},
         {"X parm $\\mu$", "0"},
         {"X parm $\\sigma$", "2.526"},
         {kPower, "0.4540656"}},
        "Pr(Y=1|X=1) H1", 0.999999, 0.5));
    // Over seven subjects the peaks are as narrow as the grid's steps: "at
    // most" named 0.0616393, the second highest, where Post hoc gives
    // 0.0630026 at an odds ratio of 0.7785.
    rows.push_back(sensitivity(
        "310 enumeration below N 20, Wald, log-normal X of sigma 1.953, N 7: the highest of "
        "three peaks",
        kLogisticRegressionTestId,
        {{kEnumerationOption, 0.0},
         {kEnumerationLimitOption, 20.0},
         {kEnumerationStatisticOption, 0.0},
         {kProcedureOption, 0.0},
         {kVarianceCorrectionOption, 1.0},
         {kOddsRatioInputOption, 0.0}},
        {{kTails, "Two"}, {kDirection, "p2 <= p1"}, {kXDistribution, "Lognormal"}},
        {{kPrH0, "0.8517"},
         {kAlpha, "0.008482"},
         {kTotal, "7"},
         {kOtherR2, "0.0613"},
         {"X parm $\\mu$", "0"},
         {"X parm $\\sigma$", "1.953"},
         {kPower, "0.1898187"}},
        kOddsRatio.c_str(), 1.0, 0.5));
    // The enumeration below N 20 reaches the target at N 7, where the large
    // sample keeps the power at alpha from N 20 on: the search for N found
    // none and refused. R's glm(): verification/admitted_side.
    rows.push_back(
        answer("310 enumeration below N 20, likelihood ratio, log-normal X of sigma "
               "13.22: A priori at N 7",
               kLogisticRegressionTestId, kAPriori,
               {{kEnumerationOption, 0.0},
                {kEnumerationLimitOption, 20.0},
                {kEnumerationStatisticOption, 1.0},
                {kProcedureOption, 1.0},
                {kVarianceCorrectionOption, 1.0},
                {kOddsRatioInputOption, 1.0}},
               {{kTails, "Two"}, {kXDistribution, "Lognormal"}},
               {{"Pr(Y=1|X=1) H1", "0.3471"},
                {kPrH0, "0.6003"},
                {kAlpha, "0.007366"},
                {kOtherR2, "0"},
                {"X parm $\\mu$", "0"},
                {"X parm $\\sigma$", "13.2203848"},
                {kPower, "0.1938202"}},
               kTotal.c_str(), 7.0, 0.0));
    // Every p1 within 1e-6 of p0 takes the power at p0 - 1e-6, 0.4556270,
    // above both targets: the search answered the jump next to p0 (shown
    // 0.9999989), where the root is where the power falls back through
    // the target. R: verification/admitted_side.
    for (const auto& [target, root] :
         {std::pair<const char*, double>{"0.0105462", 0.999996432}, {"0.3247617", 0.9999977817}}) {
        rows.push_back(
            answer(std::string("310 Demidenko with variance correction, log-normal X, p0 "
                               "0.999999, p2 <= p1, power ") +
                       target + ": the power falls from next to p0",
                   kLogisticRegressionTestId, kSensitivity,
                   {{kEnumerationOption, 1.0},
                    {kProcedureOption, 0.0},
                    {kVarianceCorrectionOption, 1.0},
                    {kOddsRatioInputOption, 1.0}},
                   {{kTails, "Two"}, {kDirection, "p2 <= p1"}, {kXDistribution, "Lognormal"}},
                   {{kPrH0, "0.999999"},
                    {kAlpha, "5.634e-05"},
                    {kTotal, "62"},
                    {kOtherR2, "0"},
                    {"X parm $\\mu$", "0"},
                    {"X parm $\\sigma$", "0.6787"},
                    {kPower, target}},
                   "Pr(Y=1|X=1) H1", root, 1e-7));
    }
    // Round 2. An A priori total beyond the largest every type takes is
    // refused, naming the power at 2147483646 (verification/largest_total).
    {
        FixedRow row{"211 A priori, one tail, sigma_x 1e-6: a total beyond what N takes",
                     kOneSlopeTestId,
                     kAPriori,
                     {},
                     {{kTails, "One"}},
                     {{"Slope H1", "0.276"},
                      {"Slope H0", "0"},
                      {"Std dev $\\sigma$_x", "1e-6"},
                      {"Std dev $\\sigma$_y", "0.5944"},
                      {kAlpha, "0.1361"},
                      {kPower, "0.6636105"}}};
        row.refusedRow = ParameterNames[kPowerId];
        row.scanned = ParameterNames[kTotalSampleSizeId];
        row.to = 100.0;
        rows.push_back(row);
    }
    // A priori takes p2 = 0, as Post hoc does.
    rows.push_back(answer("301 continuity correction, A priori, two tails, p1 0.3073, p2 0",
                          kTwoProportionsTestId, kAPriori, {{kContinuityOption, 1.0}},
                          {{kTails, "Two"}},
                          {{p1, "0.3073"},
                           {p2, "0"},
                           {kAlpha, "5.467e-05"},
                           {kPower, "0.9249794"},
                           {kAllocation, "93.272727272727266"}},
                          kTotal.c_str(), NAN, 0.0));
    // Degrees of freedom far below 1: the t critical value beyond the
    // quantile search's 1e100, the chi-square one below the smallest
    // double (mpmath, verification/tiny_df).
    const std::string delta = "Noncentrality parameter $\\delta$";
    const std::string lambda = "Noncentrality parameter $\\lambda$";
    rows.push_back(answer("200 one tail, df 0.01, delta 21.15: Criterion", kGenericTTestId,
                          kCriterion, {}, {{kTails, "One"}},
                          {{delta, "21.15"}, {"Df", "0.01"}, {kPower, "0.1160733"}},
                          "$\\alpha$ err prob", 0.05593995784, 0.5e-7));
    rows.push_back(answer("200 two tails, df 0.0303, alpha 0.000372: Post hoc", kGenericTTestId,
                          kPostHoc, {}, {{kTails, "Two"}},
                          {{delta, "2.5"}, {"Df", "0.0303"}, {kAlpha, "0.000372"}},
                          "Power (1-$\\beta$ err prob)", 0.00038843513245, 0.5e-10));
    rows.push_back(sensitivity("200 two tails, df 0.0303, alpha 0.000372: Sensitivity",
                               kGenericTTestId, {}, {{kTails, "Two"}},
                               {{"Df", "0.0303"}, {kAlpha, "0.000372"}, {kPower, "0.5"}},
                               "Noncentrality parameter $\\delta$", 0.0, 100.0));
    rows.push_back(answer("400 df 0.001828, lambda 4.208: Criterion", kGenericChiSquareTestId,
                          kCriterion, {}, {},
                          {{lambda, "4.208"}, {"Df", "0.001828"}, {kPower, "0.2611246"}},
                          "$\\alpha$ err prob", 1.1529996674e-05, 0.5e-11));
    // A root beyond -0.999999 showed -1.0000000, which no type takes: the
    // side ends at the last correlation taken, where the power misses.
    rows.push_back(sensitivity("605 one tail, rho H0 0.4716, N 3, alpha 7.236e-06, r <= rho",
                               kCorrelationExactTestId, {{1097, 0.0}, {1137, 10000.0}},
                               {{kTails, "One"}, {kDirection, "r $\\le$ $\\rho$"}},
                               {{"Correlation $\\rho$ H0", "0.4716"},
                                {kAlpha, "7.236e-06"},
                                {kTotal, "3"},
                                {kPower, "0.2238913"}},
                               "Correlation $\\rho$ H1", 0.4716, -0.9));
    // Its enumerated power falls again from N 256 on, so that a search
    // doubling the total passed every one that reaches the target.
    rows.push_back(
        answer("310 enumeration, two tails, log-normal sigma 10.948, R^2 0.929: A priori",
               kLogisticRegressionTestId, kAPriori,
               {{1218, 0.0}, {1137, 10000.0}, {1217, 0.0}, {1219, 0.0}, {1019, 1.0}, {1220, 1.0}},
               {{kTails, "Two"}, {kXDistribution, "Lognormal"}},
               {{kAlpha, "7.722e-06"},
                {kPower, "0.0492147"},
                {kPrH0, "0.8669"},
                {"Pr(Y=1|X=1) H1", "0.05661"},
                {kOtherR2, "0.929"},
                {"X parm $\\mu$", "0"},
                {"X parm $\\sigma$", "10.948306916330104"}},
               kTotal.c_str(), NAN, 0.0));
    // A total beyond the largest every type takes (14455822699) was shown.
    {
        FixedRow aPriori{"605 A priori, one tail, rho H1 2.998e-05 against 0",
                         kCorrelationExactTestId,
                         kAPriori,
                         {{1097, 0.0}, {1137, 10000.0}},
                         {{kTails, "One"}},
                         {{"Correlation $\\rho$ H0", "0"},
                          {"Correlation $\\rho$ H1", "2.998e-05"},
                          {kAlpha, "0.01777"},
                          {kPower, "0.9335050"}}};
        aPriori.refusedRow = ParameterNames[kPowerId];
        aPriori.scanned = ParameterNames[kTotalSampleSizeId];
        aPriori.to = 2147483646.0;
        rows.push_back(aPriori);
    }
    // A Criterion alpha shown as 1.0000000, which no type takes.
    rows.push_back(
        criterion("301 one tail, h 0.9857955, p1 0.7761, groups 3 / 1941", kTwoProportionsTestId,
                  {{1019, 0.0}, {1021, 0.0}, {1093, 0.0}, {1039, 1.0}}, {{kTails, "One"}},
                  {{"Effect size h", "0.9857955"},
                   {"Proportion p1", "0.7761"},
                   {kGroup1, "3"},
                   {kGroup2, "1941"},
                   {kPower, "0.9019716"}}));
    // Under alpha balancing the power falls again as alpha grows: its
    // largest value (0.8484218 at alpha 0.875) lies inside the range.
    rows.push_back(criterion("602 balancing 1, two tails, g 0.007858, N 24", kProportionTestId,
                             {{1039, 1.0}}, {{kTails, "Two"}},
                             {{"Constant proportion", "0.4481"},
                              {"Effect size g", "0.007858"},
                              {kTotal, "24"},
                              {kPower, "0.8919353"}}));
    // The ratio's end as a user types it (p1 0.999999 exactly) lies past
    // the last one its row shows, and gives a power higher in the eighth
    // digit.
    rows.push_back(sensitivity("607 ratio, one tail, p2 0.7429, groups 7 / 21, exact limit 20",
                               kUnconditionalTwoProportionsTestId,
                               {{1097, 0.0}, {1137, 20.0}, {1070, 2.0}, {1139, 2.0}},
                               {{kTails, "One"}, {kDirection, "p1$\\ge$p2"}},
                               {{kAlpha, "9.394e-06"},
                                {"Proportion p2", "0.7429"},
                                {kGroup1, "7"},
                                {kGroup2, "21"},
                                {kPower, "0.8535253"}},
                               "Ratio (p1/p2)", 1.0, 1.3));
    // The binomial tests at the ends of p0: a tail that no count fits is
    // empty, never the count at the end of the range, whose size exceeds
    // alpha (verification/binomial_ends, exact enumeration).
    {
        const std::string p0 = "Constant proportion", g = "Effect size g";
        const std::string pd = "Prop discordant pairs";
        const std::pair<int, double> balancing2 = {kAlphaBalancingOption, 2.0};
        const std::pair<int, double> approximation = {kExactApproximationOption, 1.0};
        rows.push_back(answer("602 two tails, p0 1e-7, N 100: the region X >= 1", kProportionTestId,
                              kSensitivity, {}, {{kTails, "Two"}},
                              {{p0, "1e-07"}, {kAlpha, "0.05"}, {kTotal, "100"}, {kPower, "0.95"}},
                              "Effect size g", 0.029512949607, 0.5e-7));
        rows.push_back(answer("601 two tails, p1 0.999999, p2 0.8: the region X <= 13",
                              kGenericBinomialTestId, kAPriori, {}, {{kTails, "Two"}},
                              {{p1, "0.999999"}, {p2, "0.8"}, {kAlpha, "0.05"}, {kPower, "0.95"}},
                              kTotal.c_str(), 14.0, 0.0));
        rows.push_back(answer("601 two tails, p1 1e-6, p2 0.8: the region X >= 1",
                              kGenericBinomialTestId, kAPriori, {}, {{kTails, "Two"}},
                              {{p1, "1e-06"}, {p2, "0.8"}, {kAlpha, "0.05"}, {kPower, "0.95"}},
                              kTotal.c_str(), 2.0, 0.0));
        rows.push_back(answer("602 two tails, p0 0, g 0.3: the region X >= 1", kProportionTestId,
                              kAPriori, {}, {{kTails, "Two"}},
                              {{p0, "0"}, {g, "0.3"}, {kAlpha, "0.05"}, {kPower, "0.95"}},
                              kTotal.c_str(), 9.0, 0.0));
        rows.push_back(answer("601 two tails, p1 0.999999, p2 0.8, N 14: Post hoc",
                              kGenericBinomialTestId, kPostHoc, {}, {{kTails, "Two"}},
                              {{p1, "0.999999"}, {p2, "0.8"}, {kAlpha, "0.05"}, {kTotal, "14"}},
                              "Actual $\\alpha$", 1.39999090004e-5, 0.5e-11));
        // The side p2 > p0 keeps the lower region X = 0 alone: its largest
        // power is the size 0.01, at p0.
        rows.push_back(sensitivity("602 two tails, p0 0.9, N 2: the upper tail empty",
                                   kProportionTestId, {}, {{kTails, "Two"}},
                                   {{p0, "0.9"}, {kAlpha, "0.05"}, {kTotal, "2"}, {kPower, "0.95"}},
                                   "Effect size g", 0.0, 0.05));
        // Nothing is rejected at any alpha: P(X = 0) = P(X = 1) = 1/2.
        {
            FixedRow row{"601 two tails, N 1: Compromise with no region",
                         kGenericBinomialTestId,
                         kCompromise,
                         {},
                         {{kTails, "Two"}},
                         {{p1, "0.5"}, {p2, "0.8"}, {kTotal, "1"}, {kRatio, "1"}}};
            row.refusedRow = ParameterNames[kRatioId];
            row.forbidden = {"No $\\alpha$ meets"};
            rows.push_back(row);
        }
        // "At least" names the least power over the range (0.9990981 at
        // alpha 1.29e-7), not the power at 1e-7 (0.9994555).
        {
            FixedRow row{"601 balancing 2, two tails, p1 0.2917, N 189: Criterion below 1e-7",
                         kGenericBinomialTestId,
                         kCriterion,
                         {balancing2},
                         {{kTails, "Two"}},
                         {{p1, "0.2917"}, {p2, "0.591397"}, {kTotal, "189"}, {kPower, "0.2639"}}};
            row.refusedRow = ParameterNames[kPowerId];
            row.forbidden = {"0.999455", "The power is 1 "};
            rows.push_back(row);
        }
        // The power at 1e-7 is 0.9999996: at least 0.999999, not 1.
        {
            FixedRow row{"601 one tail, p1 0.255, p2 0.137, N 1137: Criterion below 1e-7",
                         kGenericBinomialTestId,
                         kCriterion,
                         {},
                         {{kTails, "One"}},
                         {{p1, "0.255"}, {p2, "0.137"}, {kTotal, "1137"}, {kPower, "0.993"}}};
            row.refusedRow = ParameterNames[kPowerId];
            row.forbidden = {"The power is 1 "};
            rows.push_back(row);
        }
        // Beyond the largest total: the refusal names the power there.
        {
            FixedRow row{"601 two tails, p1 0.2214, p2 0.22140278167076283: A priori",
                         kGenericBinomialTestId,
                         kAPriori,
                         {},
                         {{kTails, "Two"}},
                         {{p1, "0.2214"},
                          {p2, "0.22140278167076283"},
                          {kAlpha, "0.04945"},
                          {kPower, "0.968886"}}};
            row.refusedRow = ParameterNames[kPowerId];
            row.scanned = ParameterNames[kTotalSampleSizeId];
            row.to = 2147483646.0;
            row.forbidden = {"No sample size"};
            rows.push_back(row);
        }
        {
            FixedRow row{
                "604 approximation, one tail, OR 1.295, pd 1e-6: A priori",
                kMcNemarTestId,
                kAPriori,
                {approximation},
                {{kTails, "One"}},
                {{kOddsRatio, "1.295"}, {pd, "1e-06"}, {kAlpha, "1e-06"}, {kPower, "0.947"}}};
            row.refusedRow = ParameterNames[kPowerId];
            row.scanned = ParameterNames[kTotalSampleSizeId];
            row.to = 2147483646.0;
            row.forbidden = {"No sample size"};
            rows.push_back(row);
        }
    }
    // The two-group exact tests at the ends of their ranges
    // (verification/two_group_ends): A priori totals of tens of billions
    // were shown, where no total up to the largest reaches the target.
    auto beyondLargest =
        [](std::string what, TestId id, std::vector<std::pair<int, double>> options,
           std::vector<std::pair<std::string, std::string>> selections, Texts texts) {
            FixedRow row{std::move(what), id, kAPriori, std::move(options), std::move(selections),
                         std::move(texts)};
            row.refusedRow = ParameterNames[kPowerId];
            row.scanned = ParameterNames[kTotalSampleSizeId];
            row.to = 2147483646.0;
            return row;
        };
    rows.push_back(beyondLargest(
        "606 statistic 1, balancing 1, one tail: a total beyond the largest", kFisherTestId,
        {{kExactStatisticOption, 1.0}, {kFisherAlphaBalancingOption, 1.0}}, {{kTails, "One"}},
        {{p1, "0.28871912853371112"},
         {p2, "0.2887"},
         {kAlpha, "0.02164"},
         {kPower, "0.974127"},
         {kAllocation, "2.600816"}}));
    rows.push_back(beyondLargest(
        "607 statistic 4, one tail: a total beyond the largest", kUnconditionalTwoProportionsTestId,
        {{kEffectIndexOption, 0.0}, {kExactStatisticOption, 4.0}}, {{kTails, "One"}},
        {{p1, "0.89600270454128317"},
         {p2, "0.896"},
         {kAlpha, "0.0121"},
         {kPower, "0.987826"},
         {kAllocation, "0.5365804"}}));
    rows.push_back(beyondLargest("608 one tail: a total beyond the largest",
                                 kUnconditionalOffsetTestId, {}, {{kTails, "One"}},
                                 {{"Prop. p1|H1", "0.55004640539078997"},
                                  {"Prop. p1|H0", "0.55"},
                                  {p2, "0.3337"},
                                  {kAlpha, "0.06861"},
                                  {kPower, "0.959291"},
                                  {kAllocation, "0.5126959"}}));
    // One tail above p0 named the power at p0 of the region below it
    // (0.020414, 0.000585489); the side's largest is 1.286e-13, 4.51e-5.
    rows.push_back(sensitivity("608 one tail, p|H1 >= p|H0 0.76, p2 0.813, groups 5 / 98",
                               kUnconditionalOffsetTestId, {exact},
                               {{kTails, "One"}, {kDirection, "p|H1$\\ge$p|H0"}},
                               {{"Prop. p1|H0", "0.76"},
                                {p2, "0.813"},
                                {kAlpha, "0.0065"},
                                {kPower, "0.95"},
                                {kGroup1, "5"},
                                {kGroup2, "98"}},
                               "Prop. p1|H1", 0.76, 0.9));
    rows.push_back(sensitivity("608 difference, statistic 0, one tail, >=, H0 0.05, groups 1 / 50",
                               kUnconditionalOffsetTestId,
                               {exact, {kEffectIndexOption, 1.0}, {kExactStatisticOption, 0.0}},
                               {{kTails, "One"}, {kDirection, "p|H1$\\ge$p|H0"}},
                               {{"(p1-p2)|H0", "0.05"},
                                {p2, "0.5"},
                                {kAlpha, "0.05"},
                                {kPower, "0.95"},
                                {kGroup1, "1"},
                                {kGroup2, "50"}},
                               "(p1-p2)|H1", 0.05, 0.3));
    // The power at p0 (0.0409) exceeds the target: the root nearest p0 is
    // where it first falls below it, not the later rise at 0.677.
    {
        FixedRow row =
            sensitivity("608 statistic 2, two tails, p|H1 >= p|H0 0.55, p2 0.8142, groups 26 / 6",
                        kUnconditionalOffsetTestId, {exact, {kExactStatisticOption, 2.0}},
                        {{kTails, "Two"}, {kDirection, "p|H1$\\ge$p|H0"}},
                        {{"Prop. p1|H0", "0.55"},
                         {p2, "0.8142"},
                         {kAlpha, "0.003038"},
                         {kGroup1, "26"},
                         {kGroup2, "6"},
                         {kPower, "0.00937084"}},
                        "Prop. p1|H1", 0.55, 0.66);
        row.right = 0.6519820;
        row.tolerance = 1.5e-7;
        rows.push_back(row);
    }
    // The continuity correction exceeds the difference: the power is 0 at
    // every alpha, and a Compromise showed alpha 1.0000000 with power 0.
    for (const double index : {2.0, 3.0}) {
        FixedRow row{index == 2.0 ? "607 large sample, statistic 1, ratio, p2 1e-06: Compromise"
                                  : "607 large sample, statistic 1, odds ratio, p2 1e-06: "
                                    "Compromise",
                     kUnconditionalTwoProportionsTestId,
                     kCompromise,
                     {{kExactApproximationOption, 1.0},
                      {kEffectIndexOption, index},
                      {kExactStatisticOption, 1.0}},
                     {{kTails, "Two"}},
                     {{p2, "1e-06"}, {kRatio, "1"}, {kGroup1, "50"}, {kGroup2, "50"}}};
        row.refusedRow = ParameterNames[kRatioId];
        rows.push_back(row);
    }
    // A group 2 beyond the largest total was refused on group 1's row.
    for (const TestId id :
         {kFisherTestId, kUnconditionalTwoProportionsTestId, kUnconditionalOffsetTestId}) {
        FixedRow row{std::to_string(id) + " Post hoc, groups 50 / 2147483647",
                     id,
                     kPostHoc,
                     {},
                     {},
                     {{kGroup1, "50"}, {kGroup2, "2147483647"}}};
        row.refusedRow = ParameterNames[kSampleSizeGroup2Id];
        rows.push_back(row);
    }
    // The z tests' ranges and refusals. The power falls away from no
    // difference (the H1 standard error below the H0 one): the largest
    // power of the side is alpha, next to rho_ab (mpmath,
    // verification/z_correlations/dep_corr_side_end.py).
    rows.push_back(
        sensitivity("307 two tails, rho_cd >= rho_ab, N 5: at most alpha, next to rho_ab",
                    kDependentCorrelationsTestId, {},
                    {{kTails, "Two"}, {kDirection, "$\\rho$_cd $\\ge$ $\\rho$_ab"}},
                    {{"H0 corr $\\rho$_ab", "-0.05813"},
                     {"Corr $\\rho$_ac", "0.1331"},
                     {"Corr $\\rho$_ad", "-0.8441"},
                     {"Corr $\\rho$_bc", "0.2238"},
                     {"Corr $\\rho$_bd", "0.485"},
                     {kAlpha, "0.0122"},
                     {"Sample size", "5"},
                     {kPower, "0.5915904"}},
                    "H1 corr $\\rho$_cd", -0.05813, 0.2));
    // The power falls where the large-sample test takes over from the
    // enumeration at its limit: N 20 gives 0.4372154, N 21 0.4438954 (R,
    // verification/poisson/enumeration_limit_fall.R).
    rows.push_back(answer("308 enumeration limit 20, one tail: A priori past the fall at the limit",
                          kPoissonRegressionTestId, kAPriori,
                          {{kEnumerationOption, 0.0},
                           {kEnumerationStatisticOption, 0.0},
                           {kEnumerationLimitOption, 20.0},
                           {kProcedureOption, 0.0},
                           {kVarianceCorrectionOption, 1.0}},
                          {{kTails, "One"}, {kXDistribution, "Exponential"}},
                          {{"Exp($\\beta$1)", "1.238"},
                           {kAlpha, "0.177"},
                           {kPower, "0.4393185"},
                           {"Base rate exp($\\beta$0)", "1.31"},
                           {"Mean exposure", "2.03"},
                           {kOtherR2, "0"},
                           {"X parm $\\lambda$", "2.38"}},
                          "Actual power", 0.4438954, 1e-7));
    {
        // Exp(b1) 1.00001 needs some 1e11 subjects: the refusal names the
        // power at the largest total.
        FixedRow row{"308 A priori beyond the largest total: at most the power there",
                     kPoissonRegressionTestId,
                     kAPriori,
                     {},
                     {{kTails, "Two"}},
                     {{"Exp($\\beta$1)", "1.00001"}, {kAlpha, "0.05"}, {kPower, "0.95"}}};
        row.refusedRow = ParameterNames[kPowerId];
        row.scanned = ParameterNames[kTotalSampleSizeId];
        row.to = 2147483646.0;
        row.forbidden = {"with this effect size"};
        rows.push_back(row);
    }
    {
        // beta stays near 1/2 at every alpha (an H0 variance of the slope
        // that dwarfs the H1 one, one tail): the refusal names beta/alpha at
        // the largest alpha (R's pnorm: 0.4975948).
        FixedRow row{"308 manual variances, one tail: Compromise names beta/alpha at the top",
                     kPoissonRegressionTestId,
                     kCompromise,
                     {},
                     {{kTails, "One"}, {kXDistribution, "Manual"}},
                     {{"Exp($\\beta$1)", "1.3"},
                      {"$\\beta$/$\\alpha$ ratio", "0.1"},
                      {kTotal, "10"},
                      {"X Var($\\beta$|H0)", "1e6"},
                      {"X Var($\\beta$|H1)", "1"}}};
        row.refusedRow = "$\\beta$/$\\alpha$ ratio";
        row.forbidden = {"with this effect size", "No $\\alpha$ meets"};
        rows.push_back(row);
    }
    // A response probability under H1 outside its range: the odds ratio's
    // refusal says so (Pr(Y=1|X=1) H0 0.999999 is an input every type
    // takes).
    {
        FixedRow row{"310 odds ratio 1.3 at Pr(Y=1|X=1) H0 0.999999",
                     kLogisticRegressionTestId,
                     kPostHoc,
                     {},
                     {{kTails, "Two"}},
                     {{kOddsRatio, "1.3"}, {kPrH0, "0.999999"}, {kAlpha, "0.05"}, {kTotal, "100"}}};
        row.refusedRow = "Odds ratio";
        row.forbidden = {"must be positive"};
        rows.push_back(row);
    }
    {
        FixedRow row{
            "310 probabilities, Pr(Y=1|X=1) H1 1e-7",
            kLogisticRegressionTestId,
            kPostHoc,
            {{kOddsRatioInputOption, 1.0}},
            {{kTails, "Two"}},
            {{"Pr(Y=1|X=1) H1", "1e-7"}, {kPrH0, "0.5"}, {kAlpha, "0.05"}, {kTotal, "100"}}};
        row.refusedRow = "Pr(Y=1|X=1) H1";
        row.forbidden = {"must is"};
        rows.push_back(row);
    }
    // One range of N in every type: Post hoc refuses the total A priori
    // never answers.
    {
        FixedRow poisson{"308 Post hoc at N 2147483647",
                         kPoissonRegressionTestId,
                         kPostHoc,
                         {},
                         {{kTails, "Two"}},
                         {{"Exp($\\beta$1)", "1.3"}, {kAlpha, "0.05"}, {kTotal, "2147483647"}}};
        poisson.refusedRow = ParameterNames[kTotalSampleSizeId];
        rows.push_back(poisson);
        FixedRow tetrachoric{"309 Post hoc at N 2147483647",
                             kTetrachoricTestId,
                             kPostHoc,
                             {},
                             {{kTails, "Two"}},
                             {{rhoH1, "0.5"}, {kAlpha, "0.05"}, {kTotal, "2147483647"}}};
        tetrachoric.refusedRow = ParameterNames[kTotalSampleSizeId];
        rows.push_back(tetrachoric);
        FixedRow logistic{"310 Post hoc at N 2147483647",
                          kLogisticRegressionTestId,
                          kPostHoc,
                          {},
                          {{kTails, "Two"}},
                          {{kOddsRatio, "1.3"}, {kAlpha, "0.05"}, {kTotal, "2147483647"}}};
        logistic.refusedRow = ParameterNames[kTotalSampleSizeId];
        rows.push_back(logistic);
    }
    // A second group too large puts the total beyond the largest: refused
    // on its own row.
    {
        FixedRow proportions{
            "301 Post hoc, groups 50 / 2147483647",
            kTwoProportionsTestId,
            kPostHoc,
            {},
            {{kTails, "Two"}},
            {{p2, "0.6"}, {p1, "0.5"}, {kAlpha, "0.05"}, {kGroup1, "50"}, {kGroup2, "2147483647"}}};
        proportions.refusedRow = ParameterNames[kSampleSizeGroup2Id];
        rows.push_back(proportions);
        FixedRow correlations{"302 Post hoc, groups 50 / 2147483647",
                              kTwoCorrelationsTestId,
                              kPostHoc,
                              {},
                              {{kTails, "Two"}},
                              {{kAlpha, "0.05"}, {kGroup1, "50"}, {kGroup2, "2147483647"}}};
        correlations.refusedRow = ParameterNames[kSampleSizeGroup2Id];
        rows.push_back(correlations);
    }
    // The tetrachoric test at an end of H0: the standard errors of r there
    // are those of the model (7.285e144 under H0, 1.782e146 at the side's
    // end; mpmath, verification/tetrachoric_ends/h0_ends.py), and the power
    // climbs to 0.47 within the side's last ten-thousandth.
    rows.push_back(sensitivity(
        "309 one tail, H0 -0.99997345, margins 0.6 / 0.3, N 100: at most the power at the end",
        kTetrachoricTestId, {}, {{kTails, "One"}, {kDirection, "$\\rho$ H1 $\\ge$ $\\rho$ H0"}},
        {{kAlpha, "0.05"},
         {kTotal, "100"},
         {rhoH0, "-0.99997345"},
         {marginX, "0.6"},
         {marginY, "0.3"},
         {kPower, "0.95"}},
        "H1 corr $\\rho$", -0.99997345, 0.5));
    // Sensitivity of the variance-ratio tests to the ends of the range
    // every type takes, 1e-6 and 1e6, where the power misses these targets
    // (verification/one_range, mpmath: the roots 1000013.44, 1000001.70
    // and 9.99998e-7 lie beyond).
    const char* const ratio = ParameterNames[kRatioVar1Var0Id];
    rows.push_back(sensitivity("402 one tail, alpha 7.58e-07, N 2: past the largest ratio",
                               kVarianceTestId, {}, {{kTails, "One"}},
                               {{kAlpha, "7.58e-07"}, {kTotal, "2"}, {kPower, "0.9960538"}}, ratio,
                               1.0, 2.0));
    for (const auto& [direction, n1, n2, to] :
         {std::tuple<const char*, const char*, const char*, double>{"var1$\\ge$var0", "2", "19082",
                                                                    2.0},
          {"var1$\\le$var0", "19082", "2", 0.5}}) {
        rows.push_back(sensitivity(
            std::string("105 two tails, alpha 5.87e-07, ") + direction + ": past the range's end",
            kVarianceRatioTestId, {}, {{kTails, "Two"}, {kDirection, direction}},
            {{kAlpha, "5.87e-07"}, {kGroup1, n1}, {kGroup2, n2}, {kPower, "0.9959074"}}, ratio, 1.0,
            to));
    }
    // A design whose smallest total already needs a noncentrality beyond
    // the F distribution's: refused as Post hoc refuses that total.
    {
        FixedRow row{"110 A priori, f 50, correlation 0.9999989, 2 groups, 4 measurements",
                     kRepeatedInteractionTestId,
                     kAPriori,
                     {},
                     {},
                     {{"Effect size f", "50"},
                      {"Corr among rep measures", "0.9999989"},
                      {kAlpha, "0.05"},
                      {kPower, "0.95"},
                      {"Number of groups", "2"},
                      {"Number of measurements", "4"}}};
        row.refusedRow = "Number of measurements";
        rows.push_back(row);
    }
    return rows;
}

// Searches of issue 134 that ran for minutes (one no answer after 420 s of
// CPU): each must end, with an answer that types back or a true refusal.
inline std::vector<FixedRow> SlowRows() {
    using namespace label;
    std::vector<FixedRow> rows;
    for (const auto& [lo, hi] :
         {std::pair<const char*, const char*>{"1e-06", "0.999999"}, {"1e-12", "0.999999999999"}}) {
        const std::string margins = std::string(", margins ") + lo + " / " + hi;
        FixedRow sensitivity{"309 Sensitivity, one tail, H0 -0.1, N 100" + margins,
                             kTetrachoricTestId,
                             kSensitivity,
                             {},
                             {{kTails, "One"}, {kDirection, "$\\rho$ H1 $\\ge$ $\\rho$ H0"}},
                             {{kAlpha, "0.05"},
                              {kPower, "0.95"},
                              {kTotal, "100"},
                              {"H0 corr $\\rho$", "-0.1"},
                              {"Marginal prop x", lo},
                              {"Marginal prop y", hi}}};
        sensitivity.scanned = "H1 corr $\\rho$";
        sensitivity.from = -0.1;
        sensitivity.to = 0.5;
        rows.push_back(sensitivity);
        FixedRow aPriori{"309 A priori, one tail, H1 0.1, H0 -0.1" + margins,
                         kTetrachoricTestId,
                         kAPriori,
                         {},
                         {{kTails, "One"}},
                         {{"H1 corr $\\rho$", "0.1"},
                          {"H0 corr $\\rho$", "-0.1"},
                          {kAlpha, "0.05"},
                          {kPower, "0.95"},
                          {"Marginal prop x", lo},
                          {"Marginal prop y", hi}}};
        aPriori.scanned = ParameterNames[kTotalSampleSizeId];
        aPriori.to = 100.0;
        rows.push_back(aPriori);
    }
    return rows;
}

}  // namespace shown_roots
