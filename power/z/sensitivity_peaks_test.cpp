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

}  // namespace
