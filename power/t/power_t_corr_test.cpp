// The point-biserial correlation test: its lists, its input checks in their
// order and the boundaries they admit. The numbers of every analysis type are
// checked against the reference table in t_regression_reference_test.cpp.

#include "power/t/power_t_corr.h"

#include <gtest/gtest.h>

#include "analysis/calculation_test_support.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;

// Base inputs of each type; every case below alters only the keys passed to With, so a refusal
// points at those.
const Texts kAPrioriTexts = {
    {"tails", "Two"}, {"absrho", "0.3"}, {"alpha", "0.05"}, {"power", "0.95"}};
const Texts kSensitivityTexts = {
    {"tails", "Two"}, {"alpha", "0.05"}, {"power", "0.95"}, {"n", "100"}};
// Post hoc and Criterion each leave out the value they solve for.
const Texts kPostHocTexts = {{"tails", "Two"}, {"absrho", "0.3"}, {"alpha", "0.05"}, {"n", "100"}};
const Texts kCriterionTexts = {{"tails", "Two"}, {"absrho", "0.3"}, {"power", "0.8"}, {"n", "100"}};
// Compromise takes the beta/alpha ratio q in place of alpha and power.
const Texts kCompromiseTexts = {{"tails", "Two"}, {"absrho", "0.3"}, {"q", "1"}, {"n", "100"}};

TEST(PointBiserial, ListsOfEachAnalysisType) {
    struct Layout {
        AnalysisType type;
        std::vector<std::string> inputs, outputs;
    };
    // Input and output keys, in their listed order, for each of the five types; only Compromise
    // shows beta and power beside the alpha it finds.
    const Layout layouts[] = {
        {kAPriori, {"tails", "absrho", "alpha", "power"}, {"ncp", "crit", "df", "n", "actual"}},
        {kSensitivity, {"tails", "alpha", "power", "n"}, {"ncp", "crit", "df", "absrho"}},
        {kPostHoc, {"tails", "absrho", "alpha", "n"}, {"ncp", "crit", "df", "power"}},
        {kCriterion, {"tails", "absrho", "power", "n"}, {"ncp", "crit", "df", "alpha"}},
        {kCompromise,
         {"tails", "absrho", "q", "n"},
         {"ncp", "crit", "df", "alpha", "beta", "power"}},
    };
    PowerTCorr test;
    for (const Layout& layout : layouts)
        calc_test::ExpectListKeys(test, layout.type, layout.inputs, layout.outputs);
    // The Post hoc effect input carries the |rho| label, the id 202 and the convention text that
    // power_t_corr.cpp defines.
    calc_test::ExpectEffectInput(test, kPostHoc, "Effect size |$\\rho$|", 202,
                                 "Effect size conventions\n$\\rho$ = .10 - small\n"
                                 "$\\rho$ = .30 - medium\n$\\rho$ = .50 - large");
    EXPECT_EQ(calc_test::AnalysisTypeCodes(test).size(), 5u);
    // The constructor clears exactFlag.
    EXPECT_FALSE(test.exactFlag);
}

TEST(PointBiserial, RejectedInputsNameTheirRowAndReason) {
    struct Rejection {
        AnalysisType type;
        Texts texts;
        std::string row;
        std::string message;
    };
    // A priori's lower bound on |rho| is 1e-06, the other types' is 0.
    const std::string aprioriRange =
        "Effect size r is outside the admissible range (1e-06, 0.999999).";
    const std::string range = "Effect size r is outside the admissible range (0, 0.999999).";
    const std::string total = "Total sample size is outside the admissible range (3, 2147483646)";
    const std::string belowAlpha = "Power must be greater than or equal to alpha.";
    // Where a case breaks two inputs, the expected row is the one checked first: the effect before
    // alpha, power before the total, and the total before the beta/alpha ratio, as FamilyChecks
    // orders them.
    const Rejection rejections[] = {
        // A priori needs a correlation to detect.
        {kAPriori, With(kAPrioriTexts, {{"absrho", "0"}, {"alpha", "0"}}), "absrho", aprioriRange},
        {kAPriori, With(kAPrioriTexts, {{"absrho", "0.9999995"}}), "absrho", aprioriRange},
        {kAPriori, With(kAPrioriTexts, {{"alpha", "0"}}), "alpha",
         "Alpha is outside the admissible range (1e-07, 1)."},
        {kAPriori, With(kAPrioriTexts, {{"power", "0.01"}}), "power", belowAlpha},
        {kSensitivity, With(kSensitivityTexts, {{"power", "1"}, {"n", "2"}}), "power",
         "Power is outside the admissible range (1e-07, 1)."},
        {kSensitivity, With(kSensitivityTexts, {{"n", "2"}}), "n", total},
        {kPostHoc, With(kPostHocTexts, {{"absrho", "-0.1"}, {"n", "2"}}), "absrho", range},
        {kPostHoc, With(kPostHocTexts, {{"absrho", "nan"}}), "absrho",
         "Input error (number out of range)"},
        {kPostHoc, With(kPostHocTexts, {{"n", "2"}}), "n", total},
        {kCriterion, With(kCriterionTexts, {{"absrho", "0.9999995"}}), "absrho", range},
        {kCriterion, With(kCriterionTexts, {{"n", "2"}}), "n", total},
        // Compromise checks N before the ratio.
        {kCompromise, With(kCompromiseTexts, {{"n", "2"}, {"q", "0"}}), "n", total},
        {kCompromise, With(kCompromiseTexts, {{"q", "100.5"}}), "q",
         "$\\beta$/$\\alpha$ ratio is outside the admissible range (0.01, 100)"},
    };
    // A fresh object per case, so no value or check table left by one case reaches the next.
    for (const Rejection& r : rejections) {
        PowerTCorr test;
        calc_test::ExpectRefused(*Calculate(test, r.type, r.texts), calc_test::Label(test, r.row),
                                 r.message, calc_test::Describe(r.type, r.texts));
    }
}

// The ends of the admissible ranges are calculated.
TEST(PointBiserial, BoundariesAreAdmitted) {
    // Each case sits on an edge: |rho| at kLargestRho, a total of 3, |rho| 0 in Criterion, and a
    // ratio of 100.
    const std::pair<AnalysisType, Texts> cases[] = {
        {kAPriori, With(kAPrioriTexts, {{"absrho", "0.999999"}})},
        {kPostHoc, With(kPostHocTexts, {{"absrho", "0.999999"}, {"n", "3"}})},
        {kCriterion, With(kCriterionTexts, {{"absrho", "0"}, {"power", "0.5"}})},
        {kCompromise, With(kCompromiseTexts, {{"absrho", "0.6"}, {"q", "100"}})},
    };
    for (const auto& [type, texts] : cases) {
        PowerTCorr test;
        // A run that ends in any other status prints its inputs and message.
        const auto run = Calculate(test, type, texts);
        EXPECT_EQ(run->status, kCalculateDone) << calc_test::Describe(type, texts) << run->message;
    }
    // The smallest total, whatever the correlation.
    PowerTCorr test;
    // At N 3, delta = sqrt(3 * 0.999998 / 0.000002) ≈ 1225, far beyond the two-tailed critical t
    // of about 12.7 at df 1, so the smallest total already gives the power and df is 3 - 2 = 1.
    const auto run = Calculate(test, kAPriori, With(kAPrioriTexts, {{"absrho", "0.999999"}}));
    EXPECT_EQ(run->Value("n"), 3.0);
    EXPECT_EQ(run->Value("df"), 1.0);
    // The smallest correlation is taken too; the total its power asks for
    // lies beyond the largest every type takes, and A priori refuses on the
    // power's row, naming the power at 2147483646 (scipy's noncentral t,
    // verification/largest_total: 0.0502460318).
    const auto smallest =
        Calculate(test, kAPriori, With(kAPrioriTexts, {{"absrho", "1e-6"}, {"power", "0.06"}}));
    // The target 0.06 lies above the power at the largest total, so the refusal sits on the power
    // row and quotes that power to six digits.
    calc_test::ExpectRefused(*smallest, calc_test::label::kPower,
                             "The power is at most 0.0502461 at every total sample size\nup to "
                             "2147483646: no sample size gives the power asked for.",
                             "|rho| 1e-6");
}

// A target power of exactly alpha is met by no correlation at all; the
// search aims a hair above it and finds one near 0.
TEST(PointBiserial, SensitivityAtPowerAlphaFindsAlmostNoCorrelation) {
    // Calculate's hook raises the target from 0.05 to 0.05 + 1e-10, so the search lands on a
    // positive |rho| close to 0.
    PowerTCorr test;
    const auto run = Calculate(test, kSensitivity, With(kSensitivityTexts, {{"power", "0.05"}}));
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_GT(test.effectSize, 0.0);
    EXPECT_LT(test.effectSize, 1e-3);
}

// CheckSampleSize truncates through AsCount: 3 passes, while 2.9 becomes 2 and fails with the
// total's message; |rho| 0 passes, and 1.0 exceeds kLargestRho.
TEST(PointBiserial, PointChecks) {
    PowerTCorr test;
    EXPECT_TRUE(test.CheckSampleSize(kPostHoc, 3));
    EXPECT_FALSE(test.CheckSampleSize(kPostHoc, 2.9));
    EXPECT_EQ(test.GetMessage(),
              "Total sample size is outside the admissible range (3, 2147483646)");
    EXPECT_TRUE(test.CheckEffectSize(kPostHoc, 0.0));
    EXPECT_FALSE(test.CheckEffectSize(kPostHoc, 1.0));
}

}  // namespace
