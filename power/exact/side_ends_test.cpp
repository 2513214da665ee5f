// The ends of what the unconditional tests and Fisher's test answer: a
// Sensitivity searches only effects its input takes back and names the
// largest power a user reaches, the large-sample Gart and Nam statistics
// have the power alpha next to no difference, and an A priori answer of the
// approximation reaches its target.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_uncond_null.h"
#include "power/exact/power_exact_uncond_offset.h"

namespace {

using calc_test::Texts;

constexpr const char* kAnswers = "verification/unconditional/side_ends.tsv";
constexpr const char* kPeaks = "verification/unconditional/side_ends_peak.tsv";

const exact_test::Form<PowerExactUncTwoPropOffset> kOffset(
    {
        {"p1h1", "Prop. p1|H1"},
        {"p1h0", "Prop. p1|H0"},
        {"rrh1", "(p1/p2)|H1"},
        {"rrh0", "(p1/p2)|H0"},
        {"orh0", "Odds ratio|H0"},
    },
    {
        {"index", &PowerExactUncTwoPropOffset::SelectEffectIndex},
        {"stat", &PowerExactUncTwoPropOffset::SetStatistic},
        {"large", &PowerExactUncTwoPropOffset::largeSample},
    });

const exact_test::Form<PowerExactUncTwoPropNull> kNull(
    {
        {"diff", "Diff (p1-p2)"},
        {"rr", "Ratio (p1/p2)"},
        {"or", "Odds ratio"},
    },
    {
        {"index", &PowerExactUncTwoPropNull::SetEffectIndex},
        {"stat", &PowerExactUncTwoPropNull::SetStatistic},
    });

const exact_test::Form<PowerExactFisherTwoProp> kFisher(
    {}, {
            {"statistic", &PowerExactFisherTwoProp::statistic},
            {"balancing", &PowerExactFisherTwoProp::alphaBalancing},
            {"approx", &PowerExactFisherTwoProp::useApproximation},
        });

// Codes 9 and 12 with the large-sample option: the power is alpha next to
// no difference (it was 1 at p1|H1 0.5500000001, the spread taken as the
// difference over a corrected z that tends to the skewness term, not 0),
// and the Sensitivity of the first case has one root above p0, not one at
// 0.5704539 too. Fisher's A priori with the approximation: the split of the
// approximation's total, 1636 / 25, misses the target (0.5035518); the
// smallest split that reaches it is 1665 / 26. Against mpmath
// (verification/unconditional/side_ends_reference.py).
TEST(SideEndsTest, LargeSampleAnswersAgreeWithTheReference) {
    kOffset.ExpectReferenceTable(kAnswers, 608, 10);
    kFisher.ExpectReferenceTable(kAnswers, 606, 1);
}

// A refusal names the largest power a user reaches by typing an effect:
// at p1 0.999999, not at p1 1 (607: 0.90998, not 0.91), and next to the H0
// odds ratio, where the power is largest and a grid a 24th of the side
// from it does not look (608: 0.00769598, not 0.00747038). Enumeration of
// every outcome.
TEST(SideEndsTest, RefusalNamesTheLargestPowerAUserReaches) {
    kNull.ExpectSensitivityPeakTable(kPeaks, 607, 1);
    kOffset.ExpectSensitivityPeakTable(kPeaks, 608, 1);
}

// The side of every measure ends at the last effect its input admits as
// shown (0.999999 and not 0.9999991; a difference or a ratio that gives p1
// 0.999999 as p1 itself does, though p2 + d sums to an ulp above it; the
// odds ratio 1e6, whatever p1 that gives): where the power there misses
// the target, which p1 = 1 would reach, Sensitivity refuses, naming that
// power rounded up; just below it, the answer is an effect Post hoc takes
// back. The power rises all the way to the end in this design (pooled z
// with continuity correction, one tail, p2 0.3, groups 50 / 2).
TEST(SideEndsTest, SensitivityEndsWhereTheInputDoes) {
    struct Case {
        const char* index;
        const char* key;
        const char* end;
        const char* beyond;
    };
    const Case cases[] = {
        {"0", "p1", "0.999999", "0.9999991"},
        {"1", "diff", "0.699999", "0.6999991"},
        {"2", "rr", "3.33333", "3.3333301"},
        {"3", "or", "1000000", "1000001"},
    };
    const Texts design = {{"stat", "1"},     {"tails", "One"}, {"p2", "0.3"},
                          {"alpha", "0.05"}, {"n1", "50"},     {"n2", "2"}};
    auto with = [&](Texts more) {
        more.insert(design.begin(), design.end());
        return more;
    };
    const std::string said = "The power is at most ";
    for (const Case& c : cases) {
        const std::string context = std::string("index ") + c.index;
        PowerExactUncTwoPropNull atEnd;
        const auto end =
            kNull.Calculate(atEnd, kPostHoc, with({{"index", c.index}, {c.key, c.end}}));
        ASSERT_EQ(end->status, kCalculateDone) << context << "\n" << end->message;
        PowerExactUncTwoPropNull pastEnd;
        const auto past =
            kNull.Calculate(pastEnd, kPostHoc, with({{"index", c.index}, {c.key, c.beyond}}));
        EXPECT_EQ(past->status, past->Row(c.key)) << context;
        const double largest = end->Value("power");

        // p1 = 1 gives 0.91.
        PowerExactUncTwoPropNull refused;
        const auto run = kNull.Calculate(
            refused, kSensitivity, with({{"index", c.index}, {"dir", "1"}, {"power", "0.90999"}}));
        EXPECT_EQ(run->status, run->Row("power")) << context << "\n" << run->message;
        ASSERT_EQ(run->message.rfind(said, 0), 0u) << context << "\n" << run->message;
        const double named = std::stod(run->message.substr(said.size()));
        EXPECT_TRUE(largest <= named && named <= largest * (1.0 + 1e-5))
            << context << ": " << largest << "\n"
            << run->message;

        PowerExactUncTwoPropNull answered;
        const std::string target = std::to_string(largest * (1.0 - 1e-6));
        const auto answer = kNull.Calculate(
            answered, kSensitivity, with({{"index", c.index}, {"dir", "1"}, {"power", target}}));
        ASSERT_EQ(answer->status, kCalculateDone) << context << "\n" << answer->message;
        PowerExactUncTwoPropNull typed;
        const std::string shown = answer->outputs.Find(kNull.LabelOf(c.key))->text;
        const auto back =
            kNull.Calculate(typed, kPostHoc, with({{"index", c.index}, {c.key, shown}}));
        EXPECT_EQ(back->status, kCalculateDone) << context << ": " << shown << "\n"
                                                << back->message;
    }
}

}  // namespace
