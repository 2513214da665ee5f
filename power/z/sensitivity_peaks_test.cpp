// Sensitivity of the z tests whose power rises and falls again in the
// effect: the walk from the start steps over the target on both sides of the
// peak. The answer is the root between no difference and the largest power;
// a refusal comes only where that largest power misses the target, names it,
// and marks the power asked for.
//
// Expected values: verification/sensitivity_peaks/reference.R (Poisson and
// logistic regression, two proportions, from the power functions of their
// own reference scripts) and tetrachoric.py (mpmath, 50 digits).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/calculation_test_support.h"
#include "numerics/quorix_error.h"
#include "power/z/covariate_integrands.h"
#include "power/z/power_z_logistic_regress.h"
#include "power/z/power_z_poisson_regress.h"
#include "power/z/power_z_tetrachoric_corr.h"
#include "power/z/power_z_two_prop.h"

namespace {

using Labels = std::map<std::string, std::string>;
const std::string kPowerRow = calc_test::label::kPower;
const std::string kAlphaRow = calc_test::label::kAlpha;

std::unique_ptr<PowerAnalysis> PoissonDemidenkoCorrected() {
    auto test = std::make_unique<PowerZPoissonRegress>();
    test->demidenko = true;
    test->varianceCorrection = true;
    test->xDistribution = kXPoisson;
    return test;
}

std::unique_ptr<PowerAnalysis> LogisticEnumerationLr() {
    auto test = std::make_unique<PowerZLogisticRegress>();
    test->useEnumeration = true;
    test->enumerationWald = false;
    test->oddsRatioInput = false;
    test->xDistribution = kXPoisson;
    return test;
}

std::unique_ptr<PowerAnalysis> TwoProportionsCorrectedH() {
    auto test = std::make_unique<PowerZTwoProp>();
    test->continuityCorrection = true;
    test->SetInputProportions(false);
    return test;
}

std::unique_ptr<PowerAnalysis> Tetrachoric() {
    return std::make_unique<PowerZTetrachoricCorr>();
}

const Labels kPoisson308 = {{"Tail(s)", "Two"},           {"Effect direction", "$\\beta$1 <= 0"},
                            {"Total sample size", "40"},  {"Base rate exp($\\beta$0)", "1.04"},
                            {"Mean exposure", "1.88"},    {"R$^2$ other X", "0"},
                            {"X parm $\\lambda$", "6.46"}};
const Labels kLogistic310 = {{"Tail(s)", "Two"},          {"Effect direction", "p2 >= p1"},
                             {"Pr(Y=1|X=1) H0", "0.393"}, {"Total sample size", "87"},
                             {"R$^2$ other X", "0"},      {"X parm $\\lambda$", "7.45"}};

Labels With(Labels base, const Labels& more) {
    for (const auto& [label, text] : more) base[label] = text;
    return base;
}

struct PeakCase {
    const char* name;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    Labels texts;
    // The answer's label and value; for a refusal, the largest power.
    const char* answerLabel;
    double expected;
    double tolerance;
};

std::unique_ptr<calc_test::Calculation> RunSensitivity(PowerAnalysis& test, const Labels& texts) {
    auto run = std::make_unique<calc_test::Calculation>();
    test.BuildInputList(kSensitivity, &run->inputs);
    for (const auto& [label, text] : texts) {
        Property* input = run->inputs.Find(label);
        if (input == nullptr) {
            ADD_FAILURE() << "no input " << label;
            continue;
        }
        input->SetText(text);
    }
    run->status = CalculateWithInputErrors(&test, kSensitivity, &run->inputs);
    run->message = test.GetMessage();
    test.BuildOutputList(kSensitivity, &run->outputs);
    if (run->status < 0) test.GetOutputs(kSensitivity, &run->outputs);
    return run;
}

// The answers: each the root nearest to no difference, to the digits shown.
TEST(SensitivityPeaks, AnswersBelowTheLargestPower) {
    const PeakCase cases[] = {
        {"308 Demidenko corrected, b1 <= 0", PoissonDemidenkoCorrected,
         With(kPoisson308, {{kAlphaRow, "0.00328"}, {kPowerRow, "0.1657917"}}), "Exp($\\beta$1)",
         0.8544000144, 5e-8},
        {"310 enumeration LR, p2 >= p1, alpha 0.263", LogisticEnumerationLr,
         With(kLogistic310, {{kAlphaRow, "0.263"}, {kPowerRow, "0.3283026"}}), "Pr(Y=1|X=1) H1",
         0.4032000012, 5e-8},
        {"310 enumeration LR, p2 >= p1, alpha 0.05", LogisticEnumerationLr,
         With(kLogistic310, {{kAlphaRow, "0.05"}, {kPowerRow, "0.5"}}), "Pr(Y=1|X=1) H1",
         0.4365418067, 5e-8},
        {"301 continuity correction, h",
         TwoProportionsCorrectedH,
         {{"Tail(s)", "Two"},
          {"Proportion p1", "0.8049"},
          {kAlphaRow, "0.265"},
          {kPowerRow, "0.2672534"},
          {"Sample size group 1", "1471"},
          {"Sample size group 2", "5"}},
         "Effect size h",
         0.194676382,
         5e-8},
        {"309 rho1 <= rho0 near -1",
         Tetrachoric,
         {{"Tail(s)", "Two"},
          {"Effect direction", "$\\rho$ H1 $\\le$ $\\rho$ H0"},
          {kAlphaRow, "2.6e-05"},
          {kPowerRow, "0.9969273"},
          {"Total sample size", "43"},
          {"H0 corr $\\rho$", "-0.523"},
          {"Marginal prop x", "0.762"},
          {"Marginal prop y", "0.91"}},
         "H1 corr $\\rho$",
         -0.950586359503,
         5e-8},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        std::unique_ptr<calc_test::Calculation> run;
        try {
            run = RunSensitivity(*test, c.texts);
        } catch (const QuorixError& e) {
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_NEAR(calc_test::OutputValue(run->outputs, c.answerLabel), c.expected, c.tolerance);
    }
}

// A refusal is true: the largest power it names is the largest power of
// the side, below the target, and the row it marks is the power asked for.
TEST(SensitivityPeaks, RefusalNamesTheLargestPower) {
    const PeakCase cases[] = {
        {"308 at alpha 0.05, N 40, power 0.8", PoissonDemidenkoCorrected,
         With(kPoisson308, {{kAlphaRow, "0.05"}, {kPowerRow, "0.8"}}), "", 0.7601758283, 0},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const double shown = test->effectSize;
        const auto run = RunSensitivity(*test, c.texts);
        std::ostringstream largest;
        largest << c.expected;
        calc_test::ExpectRefused(*run, kPowerRow,
                                 "The power is at most " + largest.str() +
                                     " at every effect size on the side searched:\nno effect "
                                     "size gives the power asked for.",
                                 c.name);
        EXPECT_EQ(test->effectSize, shown);
    }
}

// Two designs the round trip met: the enumeration at a total whose share
// left by the other covariates rounds to no more than a subject, or whose
// expected data set carries no information, gives every effect the power of
// no difference (the one-tailed level doubled, as the chi-square statistic
// takes it), which is the power asked for: any effect answers. And the
// tetrachoric power rising towards 0.5 near rho = -1, where the standard
// error of r cannot be computed at scattered points inside the bracket.
// Each answer, typed back into Post hoc at the shown value +- half a unit of
// its last digit, brackets the power asked for.
TEST(SensitivityPeaks, AFlatPowerAndAModelWithHolesAnswerAndTypeBack) {
    auto poissonEnumeration = [](int covariate, double limit) {
        return [covariate, limit] {
            auto test = std::make_unique<PowerZPoissonRegress>();
            test->useEnumeration = true;
            test->enumerationMaxN = limit;
            test->varianceCorrection = false;
            test->xDistribution = covariate;
            return std::unique_ptr<PowerAnalysis>(std::move(test));
        };
    };
    auto logisticEnumeration = [] {
        auto test = std::make_unique<PowerZLogisticRegress>();
        test->useEnumeration = true;
        test->enumerationMaxN = 20;
        test->varianceCorrection = false;
        test->oddsRatioInput = true;
        test->xDistribution = kXBinomial;
        return std::unique_ptr<PowerAnalysis>(std::move(test));
    };
    const char* const kRho = "H1 corr $\\rho$";
    const PeakCase cases[] = {
        {"308 enumeration, N 2, normal X",
         poissonEnumeration(kXNormal, 10000),
         {{"Tail(s)", "One"},
          {"Effect direction", "$\\beta$1 <= 0"},
          {kAlphaRow, "0.06874"},
          {kPowerRow, "0.1374800"},
          {"Total sample size", "2"},
          {"Base rate exp($\\beta$0)", "0.2929"},
          {"Mean exposure", "0.2857"},
          {"R$^2$ other X", "0.3945"},
          {"X parm $\\mu$", "0"},
          {"X parm $\\sigma$", "0.6291"}},
         "Exp($\\beta$1)",
         0.13748,
         1e-12},
        {"308 enumeration, N 3, exponential X",
         poissonEnumeration(kXExponential, 20),
         {{"Tail(s)", "One"},
          {"Effect direction", "$\\beta$1 >= 0"},
          {kAlphaRow, "0.01736"},
          {kPowerRow, "0.0347200"},
          {"Total sample size", "3"},
          {"Base rate exp($\\beta$0)", "0.7665"},
          {"Mean exposure", "0.9234"},
          {"R$^2$ other X", "0.9304"},
          {"X parm $\\lambda$", "0.8229"}},
         "Exp($\\beta$1)",
         0.03472,
         1e-12},
        {"310 enumeration, N 12, binomial X",
         logisticEnumeration,
         {{"Tail(s)", "One"},
          {"Effect direction", "p2 <= p1"},
          {kAlphaRow, "0.1161"},
          {kPowerRow, "0.2322000"},
          {"Total sample size", "12"},
          {"Pr(Y=1|X=1) H0", "0.8638"},
          {"R$^2$ other X", "0.2165"},
          {"X parm $\\pi$", "0.9515"}},
         "Odds ratio",
         0.2322,
         1e-12},
        {"309 one tail, rho1 <= rho0, N 65",
         Tetrachoric,
         {{"Tail(s)", "One"},
          {"Effect direction", "$\\rho$ H1 $\\le$ $\\rho$ H0"},
          {kAlphaRow, "1.087e-05"},
          {kPowerRow, "0.4999999"},
          {"Total sample size", "65"},
          {"H0 corr $\\rho$", "-0.01811"},
          {"Marginal prop x", "0.9037"},
          {"Marginal prop y", "0.9268"}},
         kRho,
         0.4999999,
         1e-12},
        {"309 one tail, rho1 <= rho0, N 26",
         Tetrachoric,
         {{"Tail(s)", "One"},
          {"Effect direction", "$\\rho$ H1 $\\le$ $\\rho$ H0"},
          {kAlphaRow, "1.02e-06"},
          {kPowerRow, "0.4999776"},
          {"Total sample size", "26"},
          {"H0 corr $\\rho$", "-0.6626"},
          {"Marginal prop x", "0.6634"},
          {"Marginal prop y", "0.9573"}},
         kRho,
         0.4999776,
         1e-12},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        std::unique_ptr<calc_test::Calculation> run;
        try {
            run = RunSensitivity(*test, c.texts);
        } catch (const QuorixError& e) {
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        std::ostringstream shown;
        shown.precision(7);
        shown << calc_test::OutputValue(run->outputs, c.answerLabel);
        // Post hoc at the answer as shown, half a unit of its last digit to
        // either side: the two powers bracket the power asked for (a power
        // that does not move with the effect gives it at both).
        const double value = std::stod(shown.str());
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 6.0);
        double powers[2] = {NAN, NAN};
        for (int side = 0; side < 2; ++side) {
            auto postHoc = c.make();
            PropertyList inputs;
            postHoc->BuildInputList(kPostHoc, &inputs);
            Labels texts = c.texts;
            std::ostringstream at;
            at.precision(12);
            at << value + (side == 0 ? -0.5 : 0.5) * unit;
            texts[c.answerLabel] = at.str();
            for (const auto& [label, text] : texts) {
                if (Property* input = inputs.Find(label)) input->SetText(text);
            }
            ASSERT_EQ(CalculateWithInputErrors(postHoc.get(), kPostHoc, &inputs), kCalculateDone)
                << postHoc->GetMessage();
            powers[side] = postHoc->power;
        }
        EXPECT_LE(std::min(powers[0], powers[1]), c.expected + c.tolerance)
            << c.answerLabel << " " << shown.str();
        EXPECT_GE(std::max(powers[0], powers[1]), c.expected - c.tolerance)
            << c.answerLabel << " " << shown.str();
    }
}

}  // namespace
