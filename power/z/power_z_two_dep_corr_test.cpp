// The two z tests of dependent correlations: their lists, their input
// checks and matrix checks in their order, the Sensitivity analysis that
// ends where the matrix stops being valid, and every analysis type against
// verification/z_correlations/z_correlations_reference.tsv (mpmath, with a
// Monte Carlo of multivariate normal samples at N = 400).

#include "power/z/power_z_two_dep_corr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;

const char kTable[] = "verification/z_correlations/z_correlations_reference.tsv";

const Texts kNciPostHoc = {{"tails", "Two"}, {"rcd1", "0.15"}, {"alpha", "0.05"},
                           {"size", "100"},  {"rab", "0.1"},   {"rac", "0.7"},
                           {"rad", "0.6"},   {"rbc", "0.4"},   {"rbd", "0.41"}};
const Texts kCiPostHoc = {{"tails", "Two"}, {"rac1", "-0.1"}, {"alpha", "0.05"},
                          {"size", "100"},  {"rab", "0.1"},   {"rbc", "-0.1"}};

std::string Direction(bool commonIndex, const std::string& side) {
    const std::string second = commonIndex ? "$\\rho$_ac" : "$\\rho$_cd";
    return second + (side == "up" ? " $\\ge$ " : " $\\le$ ") + "$\\rho$_ab";
}

template <class Test>
void RunCases(TestId id, bool commonIndex) {
    const auto cases = calc_test::ReadReferenceCases(kTable, id);
    ASSERT_GE(cases.size(), 10u) << kTable << " missing or short";
    for (calc_test::ReferenceCase c : cases) {
        if (auto d = c.inputs.find("direction"); d != c.inputs.end()) {
            d->second = Direction(commonIndex, d->second);
        }
        Test test;
        const auto run = Calculate(test, c.type, c.inputs);
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run->status, c.status) << run->message;
        EXPECT_EQ(run->inputs.size(), c.inputs.size());
        EXPECT_EQ(run->outputs.size(), c.outputs.size());
        for (const auto& [key, expected] : c.outputs) {
            calc_test::ExpectOutput(run->outputs, calc_test::Label(test, key), expected, key);
        }
    }
}

TEST(DependentCorrelations, ReferenceCases) {
    RunCases<PowerZTwoDepCorrNCI>(kDependentCorrelationsTestId, false);
    RunCases<PowerZTwoDepCorrCI>(kDependentCorrelationsCommonIndexTestId, true);
}

// Compromise at alpha and beta far below 1e-16 (verification/small_tails,
// mpmath at 40 digits, with seeded random cases): common index, one tail,
// rho_ab 0.0324, rho_bc 0.0317, rho_ac 0.721 under H1, q 0.707 and N 909
// need alpha 1.864340e-21 at critical z 9.439975.
TEST(DependentCorrelations, CompromiseAtSmallAlphaAndBeta) {
    const char table[] = "verification/small_tails/z_reference.tsv";
    calc_test::ExpectReferenceCases(
        table, kDependentCorrelationsCommonIndexTestId,
        [] { return std::make_unique<PowerZTwoDepCorrCI>(); }, 4);
    calc_test::ExpectReferenceCases(
        table, kDependentCorrelationsTestId, [] { return std::make_unique<PowerZTwoDepCorrNCI>(); },
        3);
}

TEST(DependentCorrelations, ListsOfEachAnalysisType) {
    struct Layout {
        AnalysisType type;
        std::vector<std::string> head, outputs;
    };
    const Layout layouts[] = {
        {kAPriori, {"tails", "E", "alpha", "power"}, {"crit", "size", "actual"}},
        {kSensitivity, {"tails", "direction", "alpha", "power", "size"}, {"crit", "E"}},
        {kPostHoc, {"tails", "E", "alpha", "size"}, {"crit", "power"}},
        {kCriterion, {"tails", "E", "power", "size"}, {"crit", "alpha"}},
        {kCompromise, {"tails", "E", "q", "size"}, {"crit", "alpha", "beta", "power"}},
    };
    PowerZTwoDepCorrNCI nci;
    PowerZTwoDepCorrCI ci;
    for (const Layout& layout : layouts) {
        for (const bool common : {false, true}) {
            auto keys = [&](std::vector<std::string> list) {
                for (auto& key : list) {
                    if (key == "E") key = common ? "rac1" : "rcd1";
                }
                return list;
            };
            PowerAnalysis& test = common ? static_cast<PowerAnalysis&>(ci) : nci;
            const std::vector<std::string> tail =
                common ? std::vector<std::string>{"rab", "rbc"}
                       : std::vector<std::string>{"rab", "rac", "rad", "rbc", "rbd"};
            calc_test::ExpectListKeys(test, layout.type, calc_test::Joined(keys(layout.head), tail),
                                      keys(layout.outputs));
        }
    }
    calc_test::ExpectEffectInput(nci, kPostHoc, "H1 corr $\\rho$_cd", kDependentCorrelationsTestId);
    calc_test::ExpectEffectInput(ci, kPostHoc, "H1 corr $\\rho$_ac",
                                 kDependentCorrelationsCommonIndexTestId);
}

TEST(DependentCorrelations, RejectedInputsNameTheirRowAndReason) {
    struct Rejection {
        bool commonIndex;
        AnalysisType type;
        Texts texts;
        std::string row;
        std::string message;
    };
    const std::string invalid =
        "The correlation matrix is not valid,\nthat is, not positive "
        "semi-definite.";
    const Texts nciAPriori = {{"tails", "Two"},  {"rcd1", "0.15"}, {"alpha", "0.05"},
                              {"power", "0.95"}, {"rab", "0.1"},   {"rac", "0.7"},
                              {"rad", "0.6"},    {"rbc", "0.4"},   {"rbd", "0.41"}};
    const Texts ciAPriori = {{"tails", "Two"},  {"rac1", "-0.1"}, {"alpha", "0.05"},
                             {"power", "0.95"}, {"rab", "0.1"},   {"rbc", "-0.1"}};
    // Each test names its own second correlation: rho_cd without a common
    // index, rho_ac with one.
    const std::string zero = "Effect size must not be zero, i.e. check that |r_cd - r_ab| > 1e-6.";
    const std::string zeroCi =
        "Effect size must not be zero, i.e. check that |r_ac - r_ab| > 1e-6.";
    const Rejection rejections[] = {
        // The given correlations first, in their order.
        {false, kPostHoc, With(kNciPostHoc, {{"rab", "1"}, {"rac", "2"}}), "rab",
         "Corr $\\rho$_ab is outside the admissible range (-0.999999, 0.999999)."},
        {false, kPostHoc, With(kNciPostHoc, {{"rbd", "-0.9999995"}}), "rbd",
         "Corr $\\rho$_bd is outside the admissible range (-0.999999, 0.999999)."},
        {true, kPostHoc, With(kCiPostHoc, {{"rbc", "1"}}), "rbc",
         "Corr $\\rho$_bc is outside the admissible range (-0.999999, 0.999999)."},
        {false, kAPriori, With(nciAPriori, {{"rcd1", "0.1000005"}, {"alpha", "0"}}), "rcd1", zero},
        {true, kAPriori, With(ciAPriori, {{"rac1", "0.1"}}), "rac1", zeroCi},
        {false, kPostHoc, With(kNciPostHoc, {{"rcd1", "-1"}}), "rcd1",
         "Effect size r_cd is outside the admissible range (-0.999999, 0.999999)."},
        {true, kPostHoc, With(kCiPostHoc, {{"rac1", "1"}}), "rac1",
         "Effect size r_ac is outside the admissible range (-0.999999, 0.999999)."},
        {false, kPostHoc, With(kNciPostHoc, {{"size", "3"}}), "size",
         "Total sample size is outside the admissible range (4, 2147483646)"},
        // An H1 matrix that is not valid names the second correlation read.
        {true, kPostHoc, With(kCiPostHoc, {{"rab", "0.9"}, {"rac1", "-0.9"}, {"rbc", "0.9"}}),
         "rbc", "Under H1:\n" + invalid},
        {false, kPostHoc, With(kNciPostHoc, {{"rcd1", "-0.9"}}), "rac", "Under H1:\n" + invalid},
        {false, kPostHoc, With(kNciPostHoc, {{"rab", "-0.9"}}), "rac", "Under H0:\n" + invalid},
    };
    for (const Rejection& r : rejections) {
        std::unique_ptr<PowerAnalysis> test;
        if (r.commonIndex) {
            test = std::make_unique<PowerZTwoDepCorrCI>();
        } else {
            test = std::make_unique<PowerZTwoDepCorrNCI>();
        }
        const auto run = Calculate(*test, r.type, r.texts);
        calc_test::ExpectRefused(*run, calc_test::Label(*test, r.row), r.message,
                                 calc_test::Describe(r.type, r.texts));
    }
}

// Sensitivity searches only the H1 correlations every type takes: from
// rho_ab to where the correlation matrix stops being positive
// semi-definite (or to +-0.999999). Where the largest power there misses
// the target, the refusal names it; a target below it is answered inside,
// and Post hoc takes the answer back. The ends and largest powers from
// verification/z_correlations/dep_corr_side_end.py (mpmath): the power
// rises all the way to the end of a valid matrix in each.
TEST(DependentCorrelations, SensitivityEndsWhereTheMatrixStopsBeingValid) {
    struct Case {
        bool commonIndex;
        Texts texts;
        double end;      // where the matrix stops being valid
        double largest;  // the power there
        const char* atMost;
    };
    const Case cases[] = {
        {true,
         {{"tails", "Two"},
          {"direction", Direction(true, "down")},
          {"alpha", "0.05"},
          {"size", "10"},
          {"rab", "0.9"},
          {"rbc", "0.9"}},
         0.62,
         0.66714004872250172,
         "0.667141"},
        {true,
         {{"tails", "One"},
          {"direction", Direction(true, "down")},
          {"alpha", "0.01086"},
          {"size", "6"},
          {"rab", "-0.0505"},
          {"rbc", "0.7416"}},
         -0.70743718226507261,
         0.38421481450756591,
         "0.384215"},
        {false,
         {{"tails", "One"},
          {"direction", Direction(false, "up")},
          {"alpha", "0.04301"},
          {"size", "51"},
          {"rab", "-0.006029"},
          {"rac", "0.59"},
          {"rad", "-0.6642"},
          {"rbc", "0.3293"},
          {"rbd", "0.1982"}},
         0.20378338074916511,
         0.23617924553263859,
         "0.23618"},
    };
    for (const Case& c : cases) {
        const std::string effect = c.commonIndex ? "rac1" : "rcd1";
        auto make = [&c]() -> std::unique_ptr<PowerZTwoDepCorrNCI> {
            if (c.commonIndex) return std::make_unique<PowerZTwoDepCorrCI>();
            return std::make_unique<PowerZTwoDepCorrNCI>();
        };
        SCOPED_TRACE(c.texts.at("rab"));
        // Just above the largest power: refused on the power's row.
        auto refusing = make();
        const auto refused = Calculate(*refusing, kSensitivity,
                                       With(c.texts, {{"power", std::string(c.atMost) + "1"}}));
        calc_test::ExpectRefused(*refused, calc_test::Label(*refusing, "power"),
                                 std::string("The power is at most ") + c.atMost +
                                     " at every effect size on the side searched:\n"
                                     "no effect size gives the power asked for.",
                                 c.texts.at("rab"));
        // The side reaches the end: a power just below the largest is
        // answered next to it, and Post hoc there gives it back.
        char target[32];
        std::snprintf(target, sizeof target, "%.7f", c.largest - 2e-7);
        auto answering = make();
        const auto answer = Calculate(*answering, kSensitivity, With(c.texts, {{"power", target}}));
        ASSERT_EQ(answer->status, kCalculateDone) << answer->message;
        const double shown = answer->Value(effect);
        EXPECT_NEAR(shown, c.end, 1e-4);
        const bool up = c.end > std::stod(c.texts.at("rab"));
        EXPECT_TRUE(up ? shown <= c.end : shown >= c.end) << shown;
        Texts postHoc = c.texts;
        postHoc.erase("direction");
        postHoc[effect] = answer->Text(effect);
        auto judge = make();
        const auto back = Calculate(*judge, kPostHoc, postHoc);
        ASSERT_EQ(back->status, kCalculateDone) << back->message;
        EXPECT_NEAR(back->Value("power"), std::stod(target), 1e-6);
    }
}

// Where the H1 standard error falls below the H0 one, the power falls away
// from no difference: the largest power of the side is alpha, next to
// rho_ab (mpmath, dep_corr_side_end.py: 0.0122 at 1e-13 of the side, and
// 0.0121999861 at -0.058129, which a user can type), and the refusal names
// it, not the largest power of a grid.
TEST(DependentCorrelations, RefusalNamesThePowerNextToNoDifference) {
    const Texts texts = {{"tails", "Two"},    {"direction", Direction(false, "up")},
                         {"alpha", "0.0122"}, {"size", "5"},
                         {"rab", "-0.05813"}, {"rac", "0.1331"},
                         {"rad", "-0.8441"},  {"rbc", "0.2238"},
                         {"rbd", "0.485"},    {"power", "0.5915904"}};
    PowerZTwoDepCorrNCI test;
    const auto refused = Calculate(test, kSensitivity, texts);
    calc_test::ExpectRefused(*refused, calc_test::Label(test, "power"),
                             "The power is at most 0.0122 at every effect size on the side "
                             "searched:\nno effect size gives the power asked for.",
                             "next to rho_ab");
    Texts postHoc = texts;
    postHoc.erase("direction");
    postHoc.erase("power");
    postHoc["rcd1"] = "-0.058129";
    PowerZTwoDepCorrNCI judge;
    const auto next = Calculate(judge, kPostHoc, postHoc);
    ASSERT_EQ(next->status, kCalculateDone) << next->message;
    EXPECT_NEAR(judge.power, 0.0121999861, 1e-9);
}

// The checks the X-Y plot makes per point.
TEST(DependentCorrelations, PointChecks) {
    PowerZTwoDepCorrNCI test;
    EXPECT_FALSE(test.exactFlag);
    EXPECT_TRUE(test.CheckSampleSize(kPostHoc, 4));
    EXPECT_FALSE(test.CheckSampleSize(kPostHoc, 3.5));
    EXPECT_TRUE(test.CheckEffectSize(kPostHoc, 0.15));
    EXPECT_FALSE(test.CheckEffectSize(kPostHoc, -0.9));
    double effect = -0.9;
    EXPECT_FALSE(test.AdjustSensitivityEffect(&effect));
    EXPECT_EQ(effect, 2.0);
    std::unique_ptr<PowerAnalysis> clone(test.Clone());
    EXPECT_EQ(static_cast<PowerZTwoDepCorrNCI&>(*clone).correlations[3], 0.6);
}

}  // namespace
