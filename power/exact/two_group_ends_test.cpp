// The exact tests of two independent proportions (Fisher's and the
// unconditional tests, without and with an H0 value) at the ends of their
// ranges: totals beyond the largest every type takes, the largest power of
// a one-tailed side next to p0, a Sensitivity whose power at p0 already
// exceeds the target, a Compromise without a power, and group sizes beyond
// the largest total. References: verification/two_group_ends
// (enumeration of every outcome, mpmath).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "analysis/power_analysis.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_uncond_null.h"
#include "power/exact/power_exact_uncond_offset.h"

namespace {

using calc_test::Texts;

const exact_test::Form<PowerAnalysis> kForm(
    {
        {"p1h1", "Prop. p1|H1"},
        {"p1h0", "Prop. p1|H0"},
        {"diffh0", "(p1-p2)|H0"},
        {"orh1", "Odds ratio|H1"},
        {"orh0", "Odds ratio|H0"},
        {"ratio", "Ratio (p1/p2)"},
    },
    {
        {"fbal", &PowerExactFisherTwoProp::alphaBalancing},
        {"fstat", &PowerExactFisherTwoProp::statistic},
        {"measure", &PowerExactUncTwoPropNull::SetEffectIndex},
        {"omeasure", &PowerExactUncTwoPropOffset::SelectEffectIndex},
        {"ustat", &PowerExactUncondTwoProp::SetStatistic},
        {"large", &PowerExactUncondTwoProp::largeSample},
    });

using Make = std::function<std::unique_ptr<PowerAnalysis>()>;

const Make kFisher = [] { return std::make_unique<PowerExactFisherTwoProp>(); };
const Make kNull = [] { return std::make_unique<PowerExactUncTwoPropNull>(); };
const Make kOffset = [] { return std::make_unique<PowerExactUncTwoPropOffset>(); };

// The number after "at most " in a refusal, or -1.
double AtMost(const std::string& message) {
    const size_t at = message.find("at most ");
    return at == std::string::npos ? -1.0 : std::strtod(message.c_str() + at + 8, nullptr);
}

struct Refused {
    const char* what;
    Make make;
    AnalysisType type;
    Texts texts;
    // The true bound the refusal names, rounded up to the six digits shown.
    double atMost;
};

// Where no total up to 2147483646 reaches the target, A priori refuses
// naming the largest power of every total the allocation ratio splits
// into groups summing to at most it (the searches answered tens of
// billions): for the unconditional tests the exact power of a total up to
// the exact limit may exceed the large-sample power at the largest total
// (607: 0.0200709 at groups 27 and 14, where the largest total gives
// 0.0197850; verification/uncond_largest_total, every outcome enumerated);
// and a one-tailed Sensitivity above p0 names the largest power of its own
// side, not the power at p0 of the region below it.
TEST(TwoGroupEndsTest, RefusalsNameTheTrueBound) {
    const Refused cases[] = {
        {"606 A priori",
         kFisher,
         kAPriori,
         {{"fstat", "1"},
          {"fbal", "1"},
          {"tails", "One"},
          {"p1", "0.28871912853371112"},
          {"p2", "0.2887"},
          {"alpha", "0.02164"},
          {"power", "0.974127"},
          {"r", "2.600816"}},
         0.126115},
        {"607 A priori",
         kNull,
         kAPriori,
         {{"measure", "0"},
          {"ustat", "4"},
          {"tails", "One"},
          {"p1", "0.89600270454128317"},
          {"p2", "0.896"},
          {"alpha", "0.0121"},
          {"power", "0.987826"},
          {"r", "0.5365804"}},
         0.0200709},
        {"608 A priori",
         kOffset,
         kAPriori,
         {{"tails", "One"},
          {"p1h1", "0.55004640539078997"},
          {"p1h0", "0.55"},
          {"p2", "0.3337"},
          {"alpha", "0.06861"},
          {"power", "0.959291"},
          {"r", "0.5126959"}},
         0.716882},
        {"608 odds ratio A priori",
         kOffset,
         kAPriori,
         {{"omeasure", "3"},
          {"ustat", "13"},
          {"tails", "One"},
          {"orh1", "1.857143"},
          {"orh0", "1.222222"},
          {"p2", "0.999999"},
          {"alpha", "0.05"},
          {"power", "0.95"},
          {"r", "0.01"}},
         0.610487},
        {"608 Sensitivity above p0, groups 5 / 98",
         kOffset,
         kSensitivity,
         {{"tails", "One"},
          {"dir", "p|H1$\\ge$p|H0"},
          {"p1h0", "0.76"},
          {"p2", "0.813"},
          {"alpha", "0.0065"},
          {"power", "0.95"},
          {"n1", "5"},
          {"n2", "98"}},
         1.28618e-13},
        {"608 difference, Sensitivity above p0, groups 1 / 50",
         kOffset,
         kSensitivity,
         {{"omeasure", "1"},
          {"tails", "One"},
          {"dir", "p|H1$\\ge$p|H0"},
          {"diffh0", "0.05"},
          {"p2", "0.5"},
          {"alpha", "0.05"},
          {"power", "0.95"},
          {"n1", "1"},
          {"n2", "50"}},
         4.51075e-05},
        {"607 Sensitivity above p2, groups 5 / 98",
         kNull,
         kSensitivity,
         {{"measure", "0"},
          {"tails", "One"},
          {"dir", "p1$\\ge$p2"},
          {"p2", "0.813"},
          {"alpha", "0.0065"},
          {"power", "0.95"},
          {"n1", "5"},
          {"n2", "98"}},
         3.17460e-17},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const auto test = c.make();
        const auto run = kForm.Calculate(*test, c.type, c.texts);
        EXPECT_EQ(run->status, run->Row("power")) << run->message;
        const double named = AtMost(run->message);
        // At least the true bound, and no further above it than its
        // rounding to six digits.
        EXPECT_GE(named, c.atMost * (1.0 - 2e-6)) << run->message;
        EXPECT_LE(named, c.atMost * (1.0 + 2e-6)) << run->message;
        if (c.type == kAPriori) {
            EXPECT_NE(run->message.find("up to 2147483646"), std::string::npos) << run->message;
        }
    }
}

// Two tails, the statistic of the unpooled difference: the power at p0 is
// 0.0409 (the region's size there), above the target, falls below it at
// p1 0.651982 and rises above it again at 0.677. The answer is the first
// of these, nearest p0.
TEST(TwoGroupEndsTest, SensitivityFromAPowerAboveTheTargetAtP0) {
    PowerExactUncTwoPropOffset test;
    const auto run = kForm.Calculate(test, kSensitivity,
                                     {{"ustat", "2"},
                                      {"tails", "Two"},
                                      {"dir", "p|H1$\\ge$p|H0"},
                                      {"p1h0", "0.55"},
                                      {"p2", "0.8142"},
                                      {"alpha", "0.003038"},
                                      {"power", "0.00937084"},
                                      {"n1", "26"},
                                      {"n2", "6"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_NEAR(run->Value("p1h1"), 0.651982, 2e-7);
    EXPECT_GE(run->Value("actual"), 0.00937084);
}

// With a continuity correction wider than the difference (p1 2e-06 against
// p2 1e-06, 50 + 50) the large-sample power is 0 at every alpha: no alpha
// balances beta against it, in either tail and both corrected statistics.
TEST(TwoGroupEndsTest, CompromiseWithoutAPowerIsRefused) {
    for (const char* code : {"1", "3"}) {
        for (const char* tails : {"One", "Two"}) {
            PowerExactUncTwoPropNull test;
            const auto run = kForm.Calculate(test, kCompromise,
                                             {{"large", "1"},
                                              {"measure", "2"},
                                              {"ustat", code},
                                              {"tails", tails},
                                              {"ratio", "2"},
                                              {"p2", "1e-06"},
                                              {"q", "1"},
                                              {"n1", "50"},
                                              {"n2", "50"}});
            EXPECT_EQ(run->status, run->Row("q")) << code << " " << tails << ": " << run->message;
            EXPECT_NE(run->message.find("power is 0 at every"), std::string::npos) << run->message;
        }
    }
}

// p1 0.8 against 0.55 at 5,000 + 5,000: beta/alpha is some 1e-98 at alpha
// 1e-7 (the normal limit, verification/two_group_ends), so q 1 is met only
// far below every alpha a user can type; each statistic refuses, on the
// row of q, as the analysis does below 1e-7.
TEST(TwoGroupEndsTest, CompromiseMetFarBelowTheSmallestAlphaIsRefused) {
    for (const char* code : {"1", "3", "7", "9"}) {
        PowerExactUncTwoPropOffset test;
        const auto run = kForm.Calculate(test, kCompromise,
                                         {{"ustat", code},
                                          {"tails", "Two"},
                                          {"p1h1", "0.8"},
                                          {"p1h0", "0.55"},
                                          {"p2", "0.5"},
                                          {"q", "1"},
                                          {"n1", "5000"},
                                          {"n2", "5000"}});
        EXPECT_EQ(run->status, run->Row("q")) << code << ": " << run->message;
        EXPECT_NE(run->message.find("down to 1e-07"), std::string::npos) << run->message;
    }
}

// Group sizes whose total exceeds the largest every type takes: refused on
// the row of the larger group, naming the largest total every type takes.
TEST(TwoGroupEndsTest, GroupsBeyondTheLargestTotalAreRefusedOnTheirRow) {
    struct Case {
        const char* n1;
        const char* n2;
        const char* row;
    };
    const Case cases[] = {{"50", "2147483647", "n2"},
                          {"2147483647", "50", "n1"},
                          {"2147483646", "1", "n1"},
                          {"1", "2147483646", "n2"}};
    for (const Make& make : {kFisher, kNull, kOffset}) {
        for (AnalysisType type : {kSensitivity, kPostHoc, kCriterion, kCompromise}) {
            for (const Case& c : cases) {
                const auto test = make();
                const auto run = kForm.Calculate(*test, type, {{"n1", c.n1}, {"n2", c.n2}});
                SCOPED_TRACE(test->GetTestName() + " type " + std::to_string(type) + " " + c.n1 +
                             " / " + c.n2);
                EXPECT_EQ(run->status, run->Row(c.row)) << run->message;
                EXPECT_NE(run->message.find("total sample size does not exceed 2147483646"),
                          std::string::npos)
                    << run->message;
            }
        }
    }
}

}  // namespace
