// What the logistic regression test does of its own: its lists, the
// probability as the effect, Signorini's formulas and the searches that
// find nothing. Its reference table, refusals, covariate inputs, method
// texts and enumeration run with those of Poisson regression.

#include "power/z/power_z_logistic_regress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "numerics/quorix_error.h"
#include "power/z/covariate_integrands.h"

namespace {

const std::vector<std::string> kNormal = {"R2x", "xdist", "xmu", "xsigma"};

TEST(LogisticRegression, ListsOfEachAnalysisType) {
    using calc_test::Joined;
    PowerZLogisticRegress test;
    struct Case {
        AnalysisType type;
        std::vector<std::string> inputs, outputs;
    };
    const Case cases[] = {
        {kAPriori, {"tails", "OR", "pH0", "alpha", "power"}, {"crit", "N", "actual"}},
        {kSensitivity, {"tails", "dir", "alpha", "pH0", "power", "N"}, {"crit", "OR"}},
        {kPostHoc, {"tails", "OR", "pH0", "alpha", "N"}, {"crit", "power"}},
        {kCriterion, {"tails", "OR", "pH0", "power", "N"}, {"crit", "alpha"}},
        {kCompromise, {"tails", "OR", "pH0", "q", "N"}, {"crit", "alpha", "beta", "power"}},
    };
    for (const Case& c : cases) {
        calc_test::ExpectListKeys(test, c.type, Joined(c.inputs, kNormal), c.outputs);
    }
    calc_test::ExpectEffectInput(test, kPostHoc, "Odds ratio", kLogisticRegressionTestId);

    // The enumeration method shows its chi-square statistic.
    test.useEnumeration = true;
    calc_test::ExpectListKeys(test, kPostHoc, Joined(cases[2].inputs, kNormal),
                              {"lambda", "crit", "df", "power"});
    EXPECT_EQ(std::string(ParameterNames[test.GetCriticalValueId()]), "Critical $\\chi^2$");
    EXPECT_EQ(test.GetStatisticName(), "$\\chi$$^2$");
    // The effect as a probability.
    test.useEnumeration = false;
    test.oddsRatioInput = false;
    calc_test::ExpectListKeys(test, kAPriori,
                              Joined({"tails", "pH1", "pH0", "alpha", "power"}, kNormal),
                              {"crit", "N", "actual"});
}

// The probability as the effect: p1 = p0 is no effect to test.
TEST(LogisticRegression, ProbabilityEffectAtP0IsRefused) {
    PowerZLogisticRegress test;
    test.oddsRatioInput = false;
    const auto run = calc_test::Calculate(test, kPostHoc, {{"pH1", "0.2"}});
    calc_test::ExpectRefused(*run, "Pr(Y=1|X=1) H1",
                             "The effect size is too low!\nThe difference between Pr(Y=1|X=1) "
                             "H0 and Pr(Y=1|X=1) H1\nmust not be less than 1e-10",
                             "p1 = p0");
}

// An effect whose response probability under H1 leaves [1e-6, 1 - 1e-6]
// says so, on the effect's row: Pr(Y=1|X=1) H0 0.999999 is an input every
// type takes (Sensitivity searches the odds ratios below 1 it leaves).
TEST(LogisticRegression, ResponseProbabilityOutsideItsRangeIsRefusedOnItsCause) {
    struct Case {
        bool oddsRatio;
        calc_test::Texts texts;
        const char* row;
        const char* message;
    };
    const Case cases[] = {
        {true,
         {{"OR", "1.3"}, {"pH0", "0.999999"}},
         "Odds ratio",
         "The odds ratio 1.3 at Pr(Y=1|X=1) H0 = 0.999999 gives\nPr(Y=1|X=1) H1 = 0.99999923, "
         "outside its admissible range [1e-6, 1-1e-6]"},
        {true,
         {{"OR", "100"}, {"pH0", "0.99999"}},
         "Odds ratio",
         "The odds ratio 100 at Pr(Y=1|X=1) H0 = 0.99999 gives\nPr(Y=1|X=1) H1 = 0.9999999, "
         "outside its admissible range [1e-6, 1-1e-6]"},
        {true, {{"OR", "0"}, {"pH0", "0.5"}}, "Odds ratio", "The odds ratio must be positive"},
        {false,
         {{"pH1", "1e-7"}, {"pH0", "0.5"}},
         "Pr(Y=1|X=1) H1",
         "Pr(Y=1|X=1) H1 is outside the admissible range [1e-6, 1-1e-6]"},
    };
    for (const Case& c : cases) {
        PowerZLogisticRegress test;
        test.SetOddsRatioInput(c.oddsRatio);
        const auto run = calc_test::Calculate(test, kPostHoc, c.texts);
        calc_test::ExpectRefused(*run, c.row, c.message, c.message);
    }
}

// An odds ratio within 1e-6 of 1 moves p1 1e-6 away from p0, so that a
// power computation still has a slope to test: the power is close to alpha.
// A priori with p1 = p0 finds no sample size and says so.
TEST(LogisticRegression, NoEffectGivesAlphaAndNoSampleSize) {
    PowerZLogisticRegress test;
    test.oneTailed = false;
    EXPECT_NEAR(test.ComputePower(1.0, 0.05, 100.0), 0.05, 1e-6);
    EXPECT_GT(test.p1, test.p0);
    EXPECT_THROW(test.SolveSampleSize(1.0, 0.05, 0.95, true), QuorixError);
    test.oddsRatioInput = false;
    EXPECT_THROW(test.SolveSampleSize(test.p0, 0.05, 0.95, true), QuorixError);
    // The X-Y plot's check of the effect says it first.
    EXPECT_FALSE(test.CheckEffectSize(kAPriori, test.p0));
    EXPECT_EQ(test.GetMessage(), "Effect size to small (p1 = 0.2, |p1 - p2| < 1e-10)");
}

// Signorini's formula for a 0/1 covariate at p1 = p0 is that of two
// proportions: the power tends to the one-tailed alpha on either side.
TEST(LogisticRegression, SignoriniWithoutEffectIsTheOneTailedAlpha) {
    PowerZLogisticRegress test;
    test.demidenko = false;
    test.xDistribution = kXBinomial;
    test.oneTailed = true;
    for (double oddsRatio : {1.0 + 1e-9, 1.0 - 1e-9}) {
        EXPECT_NEAR(test.ComputePower(oddsRatio, 0.05, 1000.0), 0.05, 1e-4) << oddsRatio;
    }
}

// Signorini's formula holds for a standard normal covariate only; for
// another the computation is Demidenko's, whatever the option says.
TEST(LogisticRegression, SignoriniOnlyForAStandardNormalCovariate) {
    PowerZLogisticRegress demidenko, signorini;
    signorini.demidenko = false;
    for (PowerZLogisticRegress* test : {&demidenko, &signorini}) test->normalSD = 2.0;
    EXPECT_EQ(signorini.ComputePower(1.3, 0.05, 500.0), demidenko.ComputePower(1.3, 0.05, 500.0));
    EXPECT_EQ(signorini.GetMethodText(), "Large sample z-Test, Signorini (1991)");
    signorini.normalSD = demidenko.normalSD = 1.0;
    EXPECT_NE(signorini.ComputePower(1.3, 0.05, 500.0), demidenko.ComputePower(1.3, 0.05, 500.0));
}

// One tail at alpha above 0.5: the critical value passes below 0 and a
// test at a larger alpha rejects more often, with either large-sample
// procedure. verification/logistic_alpha/reference.py (mpmath, 40 digits).
TEST(LogisticRegression, OneTailedPowerKeepsRisingPastAlphaOneHalf) {
    struct Case {
        const char* name;
        bool demidenko;
        int covariate;
        AnalysisType type;
        calc_test::Texts texts;
        const char* key;
        double expected;
    };
    const calc_test::Texts normal = {{"tails", "One"}, {"OR", "1.3"}, {"pH0", "0.2"}, {"N", "100"}};
    const calc_test::Texts binary = {{"tails", "One"}, {"OR", "0.7934"}, {"pH0", "0.675"},
                                     {"N", "6520"},    {"R2x", "0.29"},  {"xpi", "0.274"}};
    auto with = [](calc_test::Texts texts, const calc_test::Texts& more) {
        for (const auto& [key, text] : more) texts[key] = text;
        return texts;
    };
    const Case cases[] = {
        {"Signorini, normal X", false, kXNormal, kPostHoc, with(normal, {{"alpha", "0.9"}}),
         "power", 0.9901235475127616},
        {"Signorini, normal X, alpha 0.5", false, kXNormal, kPostHoc,
         with(normal, {{"alpha", "0.5"}}), "power", 0.8530160953471687},
        {"Signorini, normal X", false, kXNormal, kCriterion, with(normal, {{"power", "0.95"}}),
         "alpha", 0.7242107908211257},
        // Met at a tiny alpha: the power at the largest alpha must not
        // refuse it first.
        {"Signorini, 0/1 X", false, kXBinomial, kCriterion, with(binary, {{"power", "0.1632079"}}),
         "alpha", 6.18999646739345e-6},
        {"Signorini, 0/1 X", false, kXBinomial, kPostHoc, with(binary, {{"alpha", "0.8"}}), "power",
         0.9999838635530566},
        {"Demidenko, 0/1 X", true, kXBinomial, kPostHoc, with(binary, {{"alpha", "0.8"}}), "power",
         0.9999843642340896},
        {"Demidenko, 0/1 X", true, kXBinomial, kCriterion, with(binary, {{"power", "0.999"}}),
         "alpha", 0.4032616931433647},
    };
    for (const Case& c : cases) {
        PowerZLogisticRegress test;
        test.demidenko = c.demidenko;
        test.xDistribution = c.covariate;
        const auto run = calc_test::Calculate(test, c.type, c.texts);
        const std::string context =
            std::string(c.name) + ", " + calc_test::Describe(c.type, c.texts);
        ASSERT_EQ(run->status, kCalculateDone) << context << ": " << run->message;
        calc_test::ExpectOutput(run->outputs, calc_test::Label(test, c.key), c.expected, context);
    }
    // Both procedures, both sides of the effect: never less power at a
    // larger alpha.
    for (const bool demidenko : {false, true}) {
        for (const double oddsRatio : {1.3, 1.0 / 1.3}) {
            PowerZLogisticRegress test;
            test.demidenko = demidenko;
            test.oneTailed = true;
            double last = 0.0;
            for (double alpha = 0.05; alpha < 1.0; alpha += 0.05) {
                const double p = test.ComputePower(oddsRatio, alpha, 100.0);
                EXPECT_GE(p, last) << demidenko << " OR " << oddsRatio << " alpha " << alpha;
                last = p;
            }
        }
    }
}

// A power the effects of the chosen side cannot reach is refused on the
// power asked for, not answered with the effect of largest power, and the
// largest power the refusal names is the largest of the side.
TEST(LogisticRegression, SensitivityThatCannotReachItsPowerIsRefusedTruly) {
    // Ten subjects, one in a thousand with X = 1: no odds ratio gives 0.99.
    PowerZLogisticRegress test;
    test.xDistribution = kXBinomial;
    const double shown = test.effectSize;
    const auto run = calc_test::Calculate(test, kSensitivity,
                                          {{"tails", "Two"},
                                           {"dir", "p2 >= p1"},
                                           {"alpha", "0.05"},
                                           {"xpi", "0.001"},
                                           {"N", "10"},
                                           {"power", "0.99"}});
    EXPECT_EQ(test.effectSize, shown);
    ASSERT_EQ(run->status, run->RowLabelled(calc_test::label::kPower)) << run->message;
    const std::string head = "The power is at most ";
    ASSERT_EQ(run->message.rfind(head, 0), 0u) << run->message;
    const double named = std::stod(run->message.substr(head.size()));
    EXPECT_EQ(run->message.substr(run->message.find(" at every")),
              " at every effect size on the side searched:\nno effect size gives the power "
              "asked for.");
    // The side of p2 >= p1: no p1 between p0 and 1 does better than the
    // power named, and a fine grid comes close to it.
    PowerZLogisticRegress probe;
    probe.xDistribution = kXBinomial;
    probe.binomialPi = 0.001;
    probe.oneTailed = false;
    double largest = 0.0;
    for (int i = 1; i < 4000; ++i) {
        const double p1 = 0.2 + 0.8 * i / 4000.0;
        largest = std::max(largest, probe.ComputePower(probe.EffectFromP1(p1), 0.05, 10.0));
    }
    // Named to six digits: half a unit of the last.
    EXPECT_LE(largest, named + 5e-7);
    EXPECT_GT(largest, named - 1e-4);
}

// The speed the issue asks for: A priori with the enumeration method near
// N = 1200 in well under a second.
// Its speed is a benchmark's concern (z_tests_bench); here only the answer.
TEST(LogisticRegression, EnumerationAPrioriFindsItsSampleSize) {
    PowerZLogisticRegress test;
    test.useEnumeration = true;
    const auto run = calc_test::Calculate(test, kAPriori, {{"tails", "Two"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_EQ(run->Value("N"), 1210);
}

}  // namespace
