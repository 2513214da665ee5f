// Every exact test: the alpha a Criterion or Compromise answer shows, typed
// back into Post hoc with the same inputs, gives what the answer shows.
// Where the power is a step function of alpha, a Criterion alpha is also
// the smallest value the row can show whose power reaches the target: one
// unit lower in its last digit misses it. Where it is continuous (the
// correlation tests), the alpha is the root rounded to its digits: the
// target lies between the powers half a unit below and above it, and the
// critical values shown, the root's, between those Post hoc shows there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/calculation_test_support.h"
#include "analysis/power_analysis.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_catalogue_form.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/power_exact_binomial.h"
#include "power/exact/power_exact_correlation.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_proportion.h"
#include "power/exact/power_exact_uncond.h"
#include "power/exact/power_exact_uncond_null.h"
#include "power/exact/power_exact_uncond_offset.h"

namespace {

using calc_test::Texts;
using exact_test::Run;

const exact_test::Form<PowerAnalysis>& kForm = exact_test::CatalogueForm();

using exact_test::Draw;

// The design and effect of one case, without alpha, power or q.
struct ExactTest {
    int id;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    std::function<Texts(Draw&)> design;
};

std::string ProportionPair(Draw& d, double* p1) {
    *p1 = d.Uniform(0.03, 0.97);
    double p2 = *p1;
    while (std::fabs(p2 - *p1) < 0.02) p2 = d.Uniform(0.02, 0.98);
    return Draw::Text(p2);
}

const std::vector<ExactTest>& Tests() {
    static const std::vector<ExactTest> tests = {
        {601, [] { return std::make_unique<PowerExactBinomial>(); },
         [](Draw& d) {
             double p1;
             const std::string p2 = ProportionPair(d, &p1);
             return Texts{{"tails", d.Tails()},
                          {"bal", std::to_string(d.Whole(0, 2))},
                          {"p1", Draw::Text(p1)},
                          {"p2", p2},
                          {"n", std::to_string(d.Whole(3, 400))}};
         }},
        {602, [] { return std::make_unique<PowerExactBinomialOneProp>(); },
         [](Draw& d) {
             double p0;
             const double p2 = std::stod(ProportionPair(d, &p0));
             return Texts{{"tails", d.Tails()},
                          {"bal", std::to_string(d.Whole(0, 2))},
                          {"p0", Draw::Text(p0)},
                          {"g", Draw::Text(p2 - std::stod(Draw::Text(p0)))},
                          {"n", std::to_string(d.Whole(3, 400))}};
         }},
        {603, [] { return std::make_unique<PowerExactBinomialSign>(); },
         [](Draw& d) {
             double g = 0.0;
             while (std::fabs(g) < 0.01) g = d.Uniform(-0.45, 0.45);
             return Texts{{"tails", d.Tails()},
                          {"bal", std::to_string(d.Whole(0, 2))},
                          {"g", Draw::Text(g)},
                          {"n", std::to_string(d.Whole(3, 400))}};
         }},
        {604, [] { return std::make_unique<PowerExactMcNemar>(); },
         [](Draw& d) {
             return Texts{{"tails", d.Tails()},
                          {"approx", std::to_string(d.Whole(0, 1))},
                          {"bal", std::to_string(d.Whole(0, 2))},
                          {"or", Draw::Text(d.LogUniform(0.1, 20.0))},
                          {"pd", Draw::Text(d.Uniform(0.05, 0.95))},
                          {"n", std::to_string(d.Whole(2, 200))}};
         }},
        {605, [] { return std::make_unique<PowerExactOneCorr>(); },
         [](Draw& d) {
             const double rho0 = d.Uniform(-0.5, 0.5);
             double rho1 = rho0;
             while (std::fabs(rho1 - rho0) < 0.05) rho1 = d.Uniform(-0.9, 0.9);
             return Texts{{"tails", d.Tails()},
                          {"rho1", Draw::Text(rho1)},
                          {"rho0", Draw::Text(rho0)},
                          {"n", std::to_string(d.Whole(5, 300))}};
         }},
        {606, [] { return std::make_unique<PowerExactFisherTwoProp>(); },
         [](Draw& d) {
             double p1;
             const std::string p2 = ProportionPair(d, &p1);
             return Texts{{"tails", d.Tails()},
                          {"stat", std::to_string(d.Whole(0, 2))},
                          {"fbal", std::to_string(d.Whole(0, 1))},
                          {"p1", Draw::Text(p1)},
                          {"p2", p2},
                          {"n1", std::to_string(d.Whole(2, 60))},
                          {"n2", std::to_string(d.Whole(2, 60))}};
         }},
        {607, [] { return std::make_unique<PowerExactUncTwoPropNull>(); },
         [](Draw& d) {
             double p1;
             const std::string p2 = ProportionPair(d, &p1);
             return Texts{{"tails", d.Tails()},
                          {"measure", "0"},
                          {"ustat", std::to_string(d.Whole(0, 6))},
                          {"p1", Draw::Text(p1)},
                          {"p2", p2},
                          {"n1", std::to_string(d.Whole(2, 25))},
                          {"n2", std::to_string(d.Whole(2, 25))}};
         }},
        {608, [] { return std::make_unique<PowerExactUncTwoPropOffset>(); },
         [](Draw& d) {
             const double p2 = d.Uniform(0.1, 0.6);
             const double p1h0 = p2 + d.Uniform(0.02, 0.15);
             const double p1h1 = std::min(0.97, p1h0 + d.Uniform(0.05, 0.35));
             // The statistics the measure p1 offers.
             static const int kCodes[] = {0, 1, 2, 3, 6, 7, 8, 9};
             return Texts{{"tails", d.Tails()},
                          {"ustat", std::to_string(kCodes[d.Whole(0, 7)])},
                          {"p1h1", Draw::Text(p1h1)},
                          {"p1h0", Draw::Text(p1h0)},
                          {"p2", Draw::Text(p2)},
                          {"n1", std::to_string(d.Whole(2, 25))},
                          {"n2", std::to_string(d.Whole(2, 25))}};
         }},
        {611, [] { return std::make_unique<PowerExactMRC>(); },
         [](Draw& d) {
             const int predictors = d.Whole(1, 6);
             const double rho0 = d.Whole(0, 1) == 0 ? 0.0 : d.Uniform(0.01, 0.4);
             return Texts{{"tails", d.Tails()},
                          {"rho1sq", Draw::Text(std::min(0.95, rho0 + d.Uniform(0.03, 0.5)))},
                          {"rho0sq", Draw::Text(rho0)},
                          {"predictors", std::to_string(predictors)},
                          {"n", std::to_string(d.Whole(predictors + 2, 300))}};
         }},
    };
    return tests;
}

std::string TextOf(const Run& run, const std::string& label) {
    const auto* value = dynamic_cast<const PropertyDouble*>(run.outputs.Find(label));
    return value != nullptr ? value->text : std::string();
}

// The value the row shows one unit below `shown` in its last digit: seven
// decimals between 0.01 and 100, else seven significant digits.
double OneUnitBelow(double shown) {
    const double x = shown * (1.0 - 1e-12);
    const double unit = x > 0.01 ? 1e-7 : std::pow(10.0, std::floor(std::log10(x)) - 6.0);
    return shown - unit;
}

std::string Typed(double alpha, int digits = 7) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, alpha);
    return buffer;
}

// The calculation, or nullptr where a search reports a failure; *power,
// where given, receives the power Post hoc computed, to all its digits.
std::unique_ptr<Run> TryCalculate(const ExactTest& test, AnalysisType type, const Texts& texts,
                                  double* power = nullptr) {
    auto object = test.make();
    try {
        auto run = kForm.Calculate(*object, type, texts);
        if (power != nullptr) *power = object->power;
        return run;
    } catch (const QuorixError&) {
        return nullptr;
    }
}

// Each output row Post hoc shares with the answer shows the same value;
// the answer's actual power is Post hoc's power. With `other`, a second
// Post hoc run, each row shows a value between the two runs' (to the digits
// of both).
void ExpectPostHocShows(const Run& answer, const Run& postHoc, const std::string& context,
                        const Run* other = nullptr) {
    for (const Property* row : answer.outputs) {
        const auto* shown = dynamic_cast<const PropertyDouble*>(row);
        if (shown == nullptr || shown->text == "?") continue;
        std::string label = row->name;
        if (label == calc_test::label::kAlpha || label == calc_test::label::kBeta) continue;
        if (label == calc_test::label::kActualPower) label = calc_test::label::kPower;
        const auto* again = dynamic_cast<const PropertyDouble*>(postHoc.outputs.Find(label));
        if (again == nullptr) continue;
        const auto* end = other != nullptr
                              ? dynamic_cast<const PropertyDouble*>(other->outputs.Find(label))
                              : again;
        if (end == nullptr) continue;
        const double tolerance =
            (other != nullptr ? 2.0 : 1.0) * calc_test::DisplayTolerance(shown->GetValue());
        const double v = shown->GetValue();
        EXPECT_TRUE(std::min(again->GetValue(), end->GetValue()) - tolerance <= v &&
                    v <= std::max(again->GetValue(), end->GetValue()) + tolerance)
            << context << ": " << label << " shows " << shown->text << ", Post hoc " << again->text
            << (other != nullptr ? " and " + end->text : std::string());
    }
}

// One Criterion or Compromise case: the alpha shown lies in the range Post
// hoc takes, Post hoc at it shows what the answer shows, and a Criterion
// alpha reaches the target where one unit lower misses it. False where the
// case is refused or has no answer.
bool ExpectTypedBackCase(const ExactTest& test, AnalysisType type, const Texts& texts) {
    const std::string context = std::to_string(test.id) + " " + calc_test::Describe(type, texts);
    const auto answer = TryCalculate(test, type, texts);
    // A note (q beyond every ratio of the design) comes with an answer.
    if (answer == nullptr ||
        (answer->status != kCalculateDone && answer->status != kCalculateDoneWithNote))
        return false;
    const std::string alphaText = TextOf(*answer, calc_test::label::kAlpha);
    const double alpha = std::stod(alphaText);
    EXPECT_TRUE(1e-7 <= alpha && alpha <= 0.9999999) << context << ": " << alphaText;

    Texts back = texts;
    back.erase(type == kCriterion ? "power" : "q");
    back["alpha"] = alphaText;
    double reached = 0.0;
    const auto postHoc = TryCalculate(test, kPostHoc, back, &reached);
    if (postHoc == nullptr || postHoc->status != kCalculateDone) {
        ADD_FAILURE() << context << ": Post hoc refuses " << alphaText;
        return true;
    }
    const bool continuous = test.make()->IsContinuous();
    if (type == kCriterion && continuous) {
        // The root rounded: the target lies between the powers half a unit
        // below and above the alpha shown, and the critical values shown,
        // the root's, between those Post hoc shows there.
        const double target = std::stod(texts.at("power"));
        const double below = alpha - (alpha - OneUnitBelow(alpha)) / 2.0;
        double powers[2] = {0.0, 0.0};
        std::unique_ptr<Run> ends[2];
        for (int side = 0; side < 2; ++side) {
            back["alpha"] = Typed(side == 0 ? below : 2.0 * alpha - below, 17);
            ends[side] = TryCalculate(test, kPostHoc, back, &powers[side]);
            // Half a unit below the smallest alpha Post hoc takes.
            if (ends[side] == nullptr || ends[side]->status != kCalculateDone) return true;
        }
        ExpectPostHocShows(*answer, *ends[0], context + " alpha " + alphaText, ends[1].get());
        EXPECT_TRUE(powers[0] <= target && target <= powers[1])
            << context << ": alpha " << alphaText << ", the powers half a unit below and above "
            << Typed(powers[0], 17) << " and " << Typed(powers[1], 17);
        return true;
    }
    ExpectPostHocShows(*answer, *postHoc, context + " alpha " + alphaText);
    if (type != kCriterion) return true;

    const double target = std::stod(texts.at("power"));
    EXPECT_GE(reached, target) << context << ": alpha " << alphaText;
    const double below = OneUnitBelow(alpha);
    if (!(below >= 1e-7)) return true;
    back["alpha"] = Typed(below);
    double missed = 0.0;
    const auto lower = TryCalculate(test, kPostHoc, back, &missed);
    if (lower == nullptr || lower->status != kCalculateDone) {
        ADD_FAILURE() << context << ": Post hoc refuses " << back["alpha"];
        return true;
    }
    EXPECT_LT(missed, target) << context << ": alpha " << alphaText << " is not the smallest; "
                              << back["alpha"] << " gives "
                              << TextOf(*lower, calc_test::label::kPower);
    return true;
}

// The rows of a table of Compromise answers, each the step nearest to q
// that the reference found among the steps of every alpha down to 1e-99,
// or none where that step lies below 1e-99. Every analysis type takes
// alpha from 1e-7 up: where the calculation answers, it shows the step of
// the table and types back; where it refuses ("no alpha >= 1e-07"), no
// alpha from 1e-7 up builds that step: Post hoc at 1e-7 builds other
// counts, or a region of another size.
// Returns the number of rows.
size_t ExpectNearestStepRows(const std::string& table, const ExactTest& test) {
    const std::vector<calc_test::ReferenceCase> cases =
        calc_test::ReadReferenceCases(table, test.id);
    for (const calc_test::ReferenceCase& c : cases) {
        auto object = test.make();
        const auto run = kForm.Calculate(*object, c.type, c.inputs);
        const bool answered =
            run->status == kCalculateDone || run->status == kCalculateDoneWithNote;
        if (!answered) {
            EXPECT_EQ(run->status, run->Row("q")) << c.line << "\n" << run->message;
            EXPECT_EQ(run->message,
                      "$\\beta$/$\\alpha$ stays below the ratio asked for at every $\\alpha$\n"
                      "down to 1e-07: no $\\alpha$ >= 1e-07 meets it.")
                << c.line;
            if (c.noSolution) continue;
            Texts atSmallest = c.inputs;
            atSmallest.erase("q");
            atSmallest["alpha"] = "1e-07";
            auto other = test.make();
            const auto postHoc = kForm.Calculate(*other, kPostHoc, atSmallest);
            EXPECT_EQ(postHoc->status, kCalculateDone) << c.line << "\n" << postHoc->message;
            // The counts or the size that pin the step.
            bool same = true;
            for (const auto& [key, expected] : c.outputs) {
                if (key != "lower" && key != "upper" && key != "actualalpha") continue;
                same = same && std::fabs(postHoc->Value(key) - expected) <=
                                   calc_test::DisplayTolerance(expected);
            }
            EXPECT_FALSE(same) << c.line << ": alpha 1e-07 builds the step";
            continue;
        }
        EXPECT_FALSE(c.noSolution) << c.line << ": answered";
        if (c.noSolution) continue;
        EXPECT_EQ(run->status, c.status) << c.line << "\n" << run->message;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, kForm.LabelOf(key), expected, c.line);
        EXPECT_TRUE(ExpectTypedBackCase(test, c.type, c.inputs)) << c.line;
    }
    return cases.size();
}

const ExactTest& TestWithId(int id) {
    for (const ExactTest& test : Tests()) {
        if (test.id == id) return test;
    }
    throw std::out_of_range("no exact test " + std::to_string(id));
}

// Random cases of the tests `ids`, each drawn from its own seed.
void ExpectTypedBack(std::initializer_list<int> ids) {
    constexpr int kCasesPerTest = 40;
    for (const int id : ids) {
        const ExactTest& test = TestWithId(id);
        Draw draw(20261211u + static_cast<uint32_t>(id));
        int answered = 0;
        for (int i = 0; i < kCasesPerTest; ++i) {
            const Texts design = test.design(draw);
            const std::string power = Draw::Text(draw.Uniform(0.05, 0.99));
            const std::string q = Draw::Text(draw.LogUniform(0.05, 5.0));
            Texts criterion = design, compromise = design;
            criterion["power"] = power;
            compromise["q"] = q;
            answered += ExpectTypedBackCase(test, kCriterion, criterion);
            answered += ExpectTypedBackCase(test, kCompromise, compromise);
        }
        // The draws are meant to be answered; a test that refuses most of
        // them checks nothing here.
        EXPECT_GE(answered, kCasesPerTest / 2) << id;
    }
}

TEST(ExactAnswersTypedBack, PostHocAtTheShownAlphaGivesTheAnswer) {
    ExpectTypedBack({601, 602, 603, 604, 605, 606});
}

// The unconditional tests of two proportions, every statistic each offers.
TEST(ExactAnswersTypedBack, PostHocAtTheShownAlphaGivesTheAnswerOfTheUnconditionalTests) {
    ExpectTypedBack({607, 608});
}

// The random regression model, whose power is continuous in alpha: its
// Criterion shows the root rounded to its digits.
TEST(ExactAnswersTypedBack, PostHocAtTheShownAlphaGivesTheAnswerOfTheRegressionModel) {
    ExpectTypedBack({611});
}

// The rows of a reference table of the tests `ids`: each shows the
// reference's outputs and passes the typed-back checks.
void ExpectReferenceRowsTypedBack(const std::string& table, std::initializer_list<int> ids) {
    for (const int id : ids) {
        const ExactTest& test = TestWithId(id);
        const size_t rows = kForm.ExpectReferenceRows(table, id, test.make);
        EXPECT_GT(rows, 0u) << table << " has no row of " << id;
        for (const calc_test::ReferenceCase& c : calc_test::ReadReferenceCases(table, id)) {
            EXPECT_TRUE(ExpectTypedBackCase(test, c.type, c.inputs)) << c.line;
        }
    }
}

// Criterion answers that were not the smallest alpha shown
// (verification/exact_edges/typed_back_reference.py, exact enumeration):
// two tails of the binomial test took the regions of equal tails, which
// Post hoc does not use (it showed 0.1435568 with power 0.1619828 where
// Post hoc gives 0.1506294); Fisher's and McNemar's exact searches stopped
// at a bracket of 1e-7 whatever alpha's size (1.957002e-07 shown, 1.734875e-07
// right); McNemar's exact search looked no higher than the power asked for,
// and an alpha of 0.75 reaches power 0.74 with 2 pairs.
TEST(ExactAnswersTypedBack, CriterionShowsTheSmallestAlphaReaching) {
    ExpectReferenceRowsTypedBack("verification/exact_edges/criterion_smallest.tsv",
                                 {601, 604, 606});
}

// Two tails of the binomial tests under balancing 1 and 2, whose power can
// fall where alpha rises (verification/exact_edges/balanced_steps_reference.py,
// every step of the power enumerated in fractions). Criterion refused
// ("no alpha found") where alpha 0.6632871 reaches power 0.9859803 and
// 0.9999999 does not reach 0.955, and showed 0.0334522 where 0.0254455
// reaches power 0.6 already.
TEST(ExactAnswersTypedBack, BalancedTailsTakeTheFirstStepReaching) {
    ExpectReferenceRowsTypedBack("verification/exact_edges/balanced_criterion.tsv",
                                 {601, 602, 603});
}

// Compromise under balancing 1 and 2 (same script): the step whose ratio is
// nearest to q of all steps; it stopped at ratio 2.971 where the regions
// X <= 2 and X >= 8 give 3.486 against q 3.82.
TEST(ExactAnswersTypedBack, BalancedTailsTakeTheNearestStep) {
    ExpectReferenceRowsTypedBack("verification/exact_edges/balanced_compromise.tsv",
                                 {601, 602, 603});
}

// Compromise answers on the step whose ratio is nearest to q, at an alpha
// Post hoc takes (same table script): two tails of the binomial test showed
// the power of another region than Post hoc's; McNemar's exact test
// answered alpha 1. Fisher's test comes at least as near to q as a ratio
// that an alpha reaches (it stopped at 0.314 where alpha 0.9999999 gives
// 0.182). The unconditional tests showed an alpha a unit beyond the jump of
// their step, or stopped a bracket of 1e-7 short of a nearer step
// (verification/unconditional/compromise_nearest.py, exact enumeration).
TEST(ExactAnswersTypedBack, CompromiseShowsTheNearestStep) {
    ExpectReferenceRowsTypedBack("verification/exact_edges/compromise_nearest.tsv", {601, 604});
    ExpectReferenceRowsTypedBack("verification/unconditional/compromise_nearest.tsv", {607, 608});

    const auto reached =
        calc_test::ReadReferenceCases("verification/exact_edges/compromise_reached.tsv", 606);
    EXPECT_EQ(reached.size(), 2u);
    for (const calc_test::ReferenceCase& c : reached) {
        const auto answer = TryCalculate(TestWithId(606), kCompromise, c.inputs);
        ASSERT_NE(answer, nullptr) << c.line;
        ASSERT_EQ(answer->status, kCalculateDone) << c.line << "\n" << answer->message;
        const double q = std::stod(c.inputs.at("q"));
        double nearer = NAN;
        for (const auto& [key, value] : c.outputs) {
            if (key == "actualratio") nearer = value;
        }
        EXPECT_LE(std::fabs(answer->Value("actualratio") - q), std::fabs(nearer - q) + 1e-7)
            << c.line;
        EXPECT_TRUE(ExpectTypedBackCase(TestWithId(606), kCompromise, c.inputs)) << c.line;
    }
}

// Compromise where q lies outside every ratio a design shows at the alphas
// a row can show (verification/exact_edges/ratio_beyond_reference.py, exact
// enumeration): the nearest step, the largest ratio or the one at the
// largest alpha, with a note. The unconditional tests refused ("no
// solution"); the others answered the end step without a word.
TEST(ExactAnswersTypedBack, QBeyondEveryRatioTakesTheNearestStepWithANote) {
    ExpectReferenceRowsTypedBack("verification/exact_edges/ratio_beyond.tsv",
                                 {601, 604, 606, 607, 608});
    // One subject against two: with two tails equal outcomes are never
    // rejected, and no alpha brings beta/alpha down to 0.01.
    const auto run = TryCalculate(TestWithId(607), kCompromise,
                                  {{"measure", "0"},
                                   {"tails", "Two"},
                                   {"p1", "0.6"},
                                   {"p2", "0.3"},
                                   {"q", "0.01"},
                                   {"n1", "1"},
                                   {"n2", "2"}});
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->status, kCalculateDoneWithNote);
    EXPECT_EQ(run->message,
              "The $\\beta$/$\\alpha$ ratio 0.01 lies outside the ratios this design can "
              "show;\nthe nearest step reaches 0.396825.");
}

// The same rule over a grid of small designs, q above and below every
// ratio (verification/exact_edges/compromise_ends_reference.py: the
// binomial tests in fractions, every balancing and tail; the unconditional
// tests by every outcome). Two tails of the binomial tests under balancing
// 0 stopped at an alpha near 1e-10 (region X <= 12 or X = 27, ratio 3.853)
// where the floor's region X = 0 or X = 27 gives 4.740 against q 36.7; the
// unconditional tests refused ("no solution") where the smallest region
// holds every alpha down to the floor, and fail only where a region that
// no alpha from 1e-99 builds comes nearer.
TEST(ExactAnswersTypedBack, QBeyondEveryRatioOfSmallDesigns) {
    const std::string table = "verification/exact_edges/compromise_ends.tsv";
    for (const int id : {601, 602, 603, 607, 608}) {
        const ExactTest& test = TestWithId(id);
        EXPECT_GT(ExpectNearestStepRows(table, test), 0u) << table << " has no row of " << id;
    }
}

}  // namespace

// Compromise near the largest ratio, that of the smallest region, which
// only alphas near or below the floor build (verification/exact_edges/
// compromise_floor_reference.py: small designs in fractions, large ones in
// mpmath). Two tails under balancing 0 stopped their walk down near 1e-10
// and answered a step far from q: N 54, p1 0.039, p2 0.86, q 8.56286 showed
// alpha 0.7249669 with ratio 9.0e-42 where the region X = 0 or X = 54 gives
// 8.5666486. Where every ratio an alpha from 1e-99 shows lies below q and a
// region only smaller alphas build comes nearer, the tests showed an alpha
// with beta 0 and ratio 0, or 1e-99 with a ratio far from q; the answer is
// the limit message. The nearest step is sought among all steps, those
// below the floor among them: under balancing 1 and 2 the ratio moves both
// ways with alpha, and a step further down than the next may lie nearer
// (601, N 15247: ratio 0.0435 at alpha 8.6e-100 against the floor's
// 0.0372), which the far end missed; with empty tails where no count
// fits, and in McNemar's exact test, it showed the floor's step with no note
// (N 72777, ratio 1.84e-32, against q 0.221; OR 0.21, N 7695, ratio
// 1.67e-25, q 0.662). An answer's alpha, put back into the test's power,
// builds the regions and the ratio shown. A step that no alpha from 1e-7,
// the smallest any type takes, builds is no answer: the calculation says
// so ("no alpha >= 1e-07").
TEST(ExactAnswersTypedBack, CompromiseAtTheEndOfTheSmallestRegions) {
    const std::string table = "verification/exact_edges/compromise_floor.tsv";
    for (const int id : {601, 602, 603, 604}) {
        const ExactTest& test = TestWithId(id);
        EXPECT_GT(ExpectNearestStepRows(table, test), 0u) << table << " has no row of " << id;
        for (const calc_test::ReferenceCase& c : calc_test::ReadReferenceCases(table, id)) {
            auto object = test.make();
            if (c.noSolution) continue;
            const auto run = kForm.Calculate(*object, c.type, c.inputs);
            // Refused below every alpha a user can type (above).
            if (run->status != kCalculateDone && run->status != kCalculateDoneWithNote) continue;
            const double alpha = std::stod(TextOf(*run, calc_test::label::kAlpha));
            const double shownRatio = run->Value("actualratio");
            const double lower = std::min(object->criticalValue, object->criticalValue2);
            const double upper = std::max(object->criticalValue, object->criticalValue2);
            const double n = object->sampleSize;
            const double power = object->ComputePower(object->effectSize, alpha, n);
            EXPECT_EQ(std::min(object->criticalValue, object->criticalValue2), lower) << c.line;
            EXPECT_EQ(std::max(object->criticalValue, object->criticalValue2), upper) << c.line;
            // 1 - power keeps the ratio's digits where beta is not small.
            if (1.0 - power > 1e-3) {
                EXPECT_NEAR((1.0 - power) / object->actualAlpha, shownRatio,
                            calc_test::DisplayTolerance(shownRatio))
                    << c.line << ": alpha " << alpha;
            }
        }
    }
}
