// The exact tests of one correlation (bivariate normal model) and of R^2
// (random-model multiple regression).

#include "power/exact/power_exact_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/calculation_test_support.h"
#include "analysis/largest_power.h"
#include "analysis/plot_data.h"
#include "analysis/property.h"
#include "distributions/mrc.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_reference_fixture.h"

namespace {

using calc_test::Texts;
using exact_test::Run;

constexpr const char* kTable = "verification/exact_corr/correlation_cases.tsv";

constexpr const char* kLowerR = "Lower critical r";
constexpr const char* kUpperR = "Upper critical r";
constexpr const char* kLowerZ = "Lower critical z";
constexpr const char* kUpperZ = "Upper critical z";

// The rows of one correlation and of R^2; the option "approx" chooses
// Fisher's z. The output list is built before the calculation, as the
// window shows it, since an answer across the exact limit relabels the
// critical values.
const exact_test::Form<PowerAnalysis> kForm(
    {
        {"rho1", "Correlation $\\rho$ H1"},
        {"rho0", "Correlation $\\rho$ H0"},
        {"lowr", kLowerR},
        {"upr", kUpperR},
        {"lowz", kLowerZ},
        {"upz", kUpperZ},
        {"rho1sq", "H1 $\\rho$$^2$"},
        {"rho0sq", "H0 $\\rho$$^2$"},
        {"lowr2", "Lower critical R$^2$"},
        {"upr2", "Upper critical R$^2$"},
    },
    {{"approx", &PowerExactOneCorr::useApproximation}, {"method", &PowerExactMRC::SetMethod}},
    true);

std::unique_ptr<Run> Calculate(PowerAnalysis& test, AnalysisType type, const Texts& texts) {
    return kForm.Calculate(test, type, texts);
}

template <class Test>
void ExpectTable(int testId, size_t minimumRows, const char* table = kTable) {
    kForm.ExpectReferenceTable<Test>(table, testId, minimumRows);
}

// Criterion and Compromise where alpha or beta lies far below 1e-10
// (verification/exact_corr_tails, mpmath at 30 digits): the rows of one
// test and analysis type, each on a fresh test; a row marked "none" has no
// alpha down to 1e-99 and must fail, never show a made-up alpha. An alpha
// below 1e-7, the smallest any type takes, is no answer either: refused,
// naming 1e-07.
constexpr const char* kTailTable = "verification/exact_corr_tails/corr_tails_reference.tsv";

template <class Test>
void ExpectTailRows(int testId, AnalysisType type, bool solvable, size_t minimumRows) {
    size_t rows = 0;
    for (const calc_test::ReferenceCase& c : calc_test::ReadReferenceCases(kTailTable, testId)) {
        if (c.type != type || c.noSolution == solvable) continue;
        ++rows;
        Test test;
        if (c.noSolution || exact_test::AlphaBelowRange(c)) {
            // Refused on the row of the power (the ratio), or the R^2
            // test's on the row of the input that puts the answer there,
            // saying so.
            std::unique_ptr<exact_test::Run> run;
            try {
                run = Calculate(test, c.type, c.inputs);
            } catch (const QuorixError& e) {
                ADD_FAILURE() << c.line << ": " << e.what();
                continue;
            }
            exact_test::ExpectRefusedBelowRange(*run, c);
            continue;
        }
        const auto run = Calculate(test, c.type, c.inputs);
        ASSERT_EQ(run->status, kCalculateDone) << c.line << "\n" << run->message;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, kForm.LabelOf(key), expected, c.line);
        // beta is summed over the acceptance region: never below 0, and in
        // Compromise q alpha.
        if (type == kCompromise) {
            EXPECT_NEAR(run->Value("beta") / (std::stod(c.inputs.at("q")) * run->Value("alpha")),
                        1.0, 1e-6)
                << c.line;
        }
    }
    EXPECT_GE(rows, minimumRows) << kTailTable << " missing or short";
}

// ============================================== one correlation (605)

// Exact r by the integrated density and Fisher's z, in all five analyses,
// both tails and H0 values other than 0.
TEST(ExactCorrelationTest, ReproducesTheReferenceTable) {
    ExpectTable<PowerExactOneCorr>(605, 20);
}

TEST(ExactCorrelationTest, InputAndOutputLists) {
    PowerExactOneCorr test;
    const std::vector<std::string> crit = {kLowerR, kUpperR};
    const std::string tails = "Tail(s)", rho1 = "Correlation $\\rho$ H1",
                      rho0 = "Correlation $\\rho$ H0", alpha = "$\\alpha$ err prob",
                      power = "Power (1-$\\beta$ err prob)", n = "Total sample size",
                      q = "$\\beta$/$\\alpha$ ratio", beta = "$\\beta$ err prob";
    using calc_test::Joined;
    calc_test::ExpectListLabels(test, kAPriori, {tails, rho1, alpha, power, rho0},
                                Joined(crit, {n, "Actual power"}));
    calc_test::ExpectListLabels(test, kSensitivity,
                                {tails, "Effect direction", alpha, power, n, rho0},
                                Joined(crit, {rho1}));
    calc_test::ExpectListLabels(test, kPostHoc, {tails, rho1, alpha, n, rho0},
                                Joined(crit, {power}));
    calc_test::ExpectListLabels(test, kCriterion, {tails, rho1, power, n, rho0},
                                Joined(crit, {alpha}));
    calc_test::ExpectListLabels(test, kCompromise, {tails, rho1, q, n, rho0},
                                Joined(crit, {alpha, beta, power}));
    calc_test::ExpectEffectInput(test, kPostHoc, rho1, 605);
}

// N <= 3 is always exact; beyond the exact limit Fisher's z takes over, and
// the critical values, the statistic and the method text say which ran.
TEST(ExactCorrelationTest, MethodFollowsSampleSizeAndOption) {
    struct Case {
        const char* approx;
        const char* n;
        bool z;
    };
    const Case cases[] = {
        {"1", "3", false},     {"1", "4", true},     {"0", "4", false},
        {"0", "10000", false}, {"0", "10001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("approx ") + c.approx + " N " + c.n);
        PowerExactOneCorr test;
        const auto run =
            Calculate(test, kPostHoc, {{"approx", c.approx}, {"tails", "One"}, {"n", c.n}});
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_EQ(calc_test::Names(run->outputs),
                  (std::vector<std::string>{c.z ? kLowerZ : kLowerR, c.z ? kUpperZ : kUpperR,
                                            "Power (1-$\\beta$ err prob)"}));
        EXPECT_EQ(test.GetStatisticName(), c.z ? "z" : "r");
        EXPECT_EQ(test.GetMethodText(),
                  c.z ? "large sample approximation (Fisher Z)" : "exact distribution");
        const double power = run->Value("power");
        EXPECT_TRUE(0.0 < power && power <= 1.0) << power;
    }
    // Across the limit the two methods nearly agree.
    PowerExactOneCorr test;
    const double exact = test.ComputePower(0.02, 0.05, 10000.0);
    const double z = test.ComputePower(0.02, 0.05, 10001.0);
    EXPECT_NEAR(exact, z, 2e-3);
    EXPECT_NEAR(exact, 0.6388, 2e-3);
}

// An A priori answer that crosses the exact limit relabels the critical
// values built for the N held before; one that comes back relabels again.
TEST(ExactCorrelationTest, APrioriAcrossTheExactLimitRelabelsTheCriticalValues) {
    PowerExactOneCorr test;
    test.exactLimit = 110.0;
    auto run = Calculate(test, kAPriori, {{"tails", "One"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_EQ(run->Value("N"), 116.0);  // above 110: Fisher's z
    EXPECT_EQ(calc_test::Names(run->outputs)[0], kLowerZ);
    EXPECT_NEAR(run->Value("lowz"), 1.6448536, 1e-7);

    run = Calculate(test, kAPriori, {{"tails", "One"}, {"rho1", "0.5"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_LE(run->Value("N"), 110.0);
    EXPECT_EQ(calc_test::Names(run->outputs)[0], kLowerR);
    EXPECT_EQ(calc_test::Names(run->outputs)[1], kUpperR);
}

// Just above the exact limit the answer is the first whole N whose
// approximate power reaches the target: the search over real N took the
// exact power between 20 and 21 and showed N 21, whose power by Fisher's z
// is 0.9564186 (two tails, rho1 0.05737 against -0.7396, alpha 0.01041,
// power 0.9573066). Judged by the test's own power at N and N - 1.
TEST(ExactCorrelationTest, APrioriJustAboveTheExactLimitReachesTheTarget) {
    PowerExactOneCorr test;
    test.exactLimit = 20.0;
    const auto run = Calculate(test, kAPriori,
                               {{"tails", "Two"},
                                {"rho1", "0.05737"},
                                {"rho0", "-0.7396"},
                                {"alpha", "0.01041"},
                                {"power", "0.9573066"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    const double n = run->Value("N");
    EXPECT_GT(n, 21.0);
    PowerExactOneCorr check;
    check.exactLimit = 20.0;
    check.oneTailed = false;
    check.rhoH0 = -0.7396;
    EXPECT_GE(check.ComputePower(0.05737, 0.01041, n), 0.9573066);
    EXPECT_LT(check.ComputePower(0.05737, 0.01041, n - 1.0), 0.9573066);
}

// The A priori search over whole N from Fisher's z gives the N of the
// general search over real N (which narrows the step of the exact power to
// 1e-10) and the same actual power, on either side of its start, for
// either tail, H0 values other than 0, small and large N, answers near
// N = 5 among them.
TEST(ExactCorrelationTest, WholeSampleSizeSearchAgreesWithTheGeneralSearch) {
    struct Case {
        bool oneTailed;
        double rho1, rho0, alpha, power;
    };
    const Case cases[] = {
        {false, 0.1, 0.0, 0.05, 0.8},   {true, 0.3, 0.0, 0.05, 0.95},
        {false, -0.25, 0.1, 0.01, 0.9}, {true, 0.5, 0.3, 0.05, 0.8},
        {false, 0.6, -0.2, 0.2, 0.6},   {true, -0.7, -0.2, 0.1, 0.99},
        {false, 0.95, 0.0, 0.05, 0.5},  {true, 0.9, 0.0, 0.3, 0.4},
        {false, 0.03, 0.0, 0.05, 0.95}, {true, 0.021, 0.0, 0.05, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "one tail " << c.oneTailed << " rho1 " << c.rho1 << " rho0 " << c.rho0
                     << " alpha " << c.alpha << " power " << c.power);
        PowerExactOneCorr whole, general;
        for (PowerExactOneCorr* t : {&whole, &general}) {
            t->oneTailed = c.oneTailed;
            t->rhoH0 = c.rho0;
        }
        const double n = whole.SolveSampleSize(c.rho1, c.alpha, c.power, true);
        const double expected =
            general.PowerAnalysis::SolveSampleSize(c.rho1, c.alpha, c.power, true);
        EXPECT_EQ(n, expected);
        EXPECT_NEAR(whole.actualPower, general.actualPower, 1e-13);
        EXPECT_GE(whole.actualPower, c.power);
        EXPECT_EQ(whole.sampleSize, n);
    }
}

// A priori with Fisher's z answers the smallest N whose power reaches the
// target, never one whose actual power lies below it: N = 3 keeps the
// exact distribution of r, and its power may lie above that of 4 or 5.
// Random designs near the smallest N, every N checked from 3 up
// (verification/correlation_fisher_z: scipy's normal for z, mpmath's exact
// r at N = 3).
TEST(ExactCorrelationTest, FisherZAPrioriAnswersTheSmallestSampleSize) {
    ExpectTable<PowerExactOneCorr>(605, 200,
                                   "verification/correlation_fisher_z/fisher_z_apriori.tsv");
}

// Two tails with rho1 below rho0: the lower output is still the smaller.
TEST(ExactCorrelationTest, TwoTailedCriticalValuesAreOrdered) {
    PowerExactOneCorr test;
    const auto run = Calculate(test, kPostHoc,
                               {{"tails", "Two"}, {"rho1", "0.1"}, {"rho0", "0.4"}, {"n", "60"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_LT(run->Value("lowr"), run->Value("upr"));
    EXPECT_LT(test.GetEffectSize(), 0.0);
}

TEST(ExactCorrelationTest, RefusesInadmissibleInputs) {
    const char* twoLines =
        "In a priori calculations the effect size must not be zero.\n"
        "Please choose different values for the population and test correlation";
    using Case = exact_test::Refusal;
    const Case cases[] = {
        {kAPriori, {{"rho1", "0.2"}, {"rho0", "0.2"}}, "rho1", twoLines},
        {kPostHoc,
         {{"rho0", "1.1"}},
         "rho0",
         "Correlation $\\rho$ H0 is outside the admissible range (-1, 1)."},
        // rho0 = +-1 leaves no distribution under H0 (it ended in "Underflow").
        {kAPriori,
         {{"rho1", "1"}, {"rho0", "1"}},
         "rho0",
         "Correlation $\\rho$ H0 is outside the admissible range (-1, 1)."},
        {kPostHoc,
         {{"rho0", "-1"}},
         "rho0",
         "Correlation $\\rho$ H0 is outside the admissible range (-1, 1)."},
        {kAPriori,
         {{"rho1", "1"}},
         "rho1",
         "Effect size r is outside the admissible range (-0.999999, 0.999999)."},
        {kPostHoc,
         {{"n", "2"}},
         "n",
         "Total sample size is outside the admissible range (3, 2147483646)"},
        {kSensitivity,
         {{"alpha", "0.5"}, {"power", "0.4"}},
         "power",
         "Power must be greater than or equal to alpha."},
        {kCompromise,
         {{"q", "200"}},
         "q",
         "$\\beta$/$\\alpha$ ratio is outside the admissible range (0.01, 100)"},
    };
    kForm.ExpectRefusals<PowerExactOneCorr>(cases);
}

// Sensitivity searches only the rho1 every type takes, |rho1| <= 0.999999.
// With H0 beyond that on the side searched there is no rho1 to search: the
// direction is refused (1.0000000 was shown, which Post hoc refuses). With
// H0 beyond it on the other side the side begins at the nearest admitted
// rho1: the answer lies there, or its least power exceeds the target and is
// named (verification/corr_side, mpmath, Hotelling's density of r).
TEST(ExactCorrelationTest, SensitivitySearchesTheAdmittedRho1Only) {
    ExpectTable<PowerExactOneCorr>(605, 2, "verification/corr_side/cases.tsv");
    const char* above =
        "No Correlation $\\rho$ H1 of the admissible range (-0.999999, 0.999999)\nlies above "
        "Correlation $\\rho$ H0 = 0.99999999991.";
    const char* below =
        "No Correlation $\\rho$ H1 of the admissible range (-0.999999, 0.999999)\nlies below "
        "Correlation $\\rho$ H0 = -0.9999995.";
    using Case = exact_test::Refusal;
    const Case emptySides[] = {
        {kSensitivity, {{"rho0", "0.99999999991"}, {"dir", "1"}}, "dir", above},
        {kSensitivity, {{"rho0", "-0.9999995"}, {"dir", "0"}, {"tails", "Two"}}, "dir", below},
    };
    kForm.ExpectRefusals<PowerExactOneCorr>(emptySides);
    // The least power of the side, rounded down.
    struct Case2 {
        const char *rho0, *dir, *n, *least;
    };
    for (const Case2& c : {Case2{"0.99999999991", "0", "5", "0.999976"},
                           Case2{"-0.99999999991", "1", "5", "0.999976"},
                           Case2{"-0.9999995", "1", "100", "0.962249"}}) {
        PowerExactOneCorr test;
        const auto run = Calculate(test, kSensitivity,
                                   {{"tails", "One"},
                                    {"rho0", c.rho0},
                                    {"dir", c.dir},
                                    {"n", c.n},
                                    {"alpha", "0.05"},
                                    {"power", "0.95"}});
        EXPECT_EQ(run->status, run->Row("power")) << c.rho0 << " " << c.n;
        EXPECT_EQ(run->message, std::string("The power is at least ") + c.least +
                                    " at every effect size on the side searched:\nno effect "
                                    "size gives the power asked for.")
            << c.rho0 << " " << c.n;
    }
}

// The check the X-Y plot calls refuses equal correlations in A priori only,
// and says so in its answer as well as in its message.
TEST(ExactCorrelationTest, EffectCheckReturnsTheAPrioriVerdict) {
    PowerExactOneCorr test;
    test.rhoH0 = 0.3;
    EXPECT_FALSE(test.CheckEffectSize(kAPriori, 0.3));
    EXPECT_NE(test.GetMessage().find("must not be zero"), std::string::npos);
    test.ClearMessage();
    EXPECT_TRUE(test.CheckEffectSize(kPostHoc, 0.3));
    EXPECT_TRUE(test.CheckEffectSize(kAPriori, 0.35));
    EXPECT_EQ(test.GetMessage(), "");
}

// Compromise far below 1e-16, two tails (alpha 5.8e-24) and one, where the
// search stopped near 1e-17 with beta 0, or 0.1-10 % off between 1e-16 and
// 1e-11; and with rho0 near 1, up to 1 - 2^-53, where r lies within 1e-8
// of 1 under H0: below every alpha a user can type, refused.
TEST(ExactCorrelationTest, CompromiseFindsAlphaFarBelowTheDoubles) {
    ExpectTailRows<PowerExactOneCorr>(605, kCompromise, true, 4);
}

// Where no alpha down to 1e-99 meets the ratio the calculation is refused
// (it showed alpha 7e-15 with a negative beta); beta stays in [0, 1] at
// every alpha, for correlations within 2e-4 of -1 and an H0 value of
// 1 - 2^-53.
TEST(ExactCorrelationTest, CompromiseWithoutAlphaAboveTheFloorFails) {
    ExpectTailRows<PowerExactOneCorr>(605, kCompromise, false, 2);
    struct Case {
        double rho1, rho0, n;
    };
    const Case cases[] = {{-0.999816, -0.999019, 2818.0},
                          {-0.999816, 1.0 - std::ldexp(1.0, -53), 2818.0},
                          {0.3691, 1.0 - std::ldexp(1.0, -53), 487.0}};
    for (const Case& c : cases) {
        PowerExactOneCorr test;
        test.oneTailed = true;
        test.rhoH0 = c.rho0;
        for (double alpha = 1e-99; alpha < 1.0; alpha *= 1e7) {
            const double beta = test.ComputeBeta(c.rho1, alpha, c.n);
            EXPECT_TRUE(0.0 <= beta && beta <= 1.0)
                << "rho1 " << c.rho1 << " rho0 " << c.rho0 << " alpha " << alpha << ": " << beta;
        }
    }
}

// Criterion below the old floor of 1e-10: alpha 5.6e-20 and 6.8e-13, below
// every alpha a user can type, refused.
TEST(ExactCorrelationTest, CriterionFindsAlphaFarBelowTheDoubles) {
    ExpectTailRows<PowerExactOneCorr>(605, kCriterion, true, 2);
}

// A power that alpha 1e-99 already reaches, or a ratio beta/alpha already
// below q there, has its answer below every alpha the row shows: the
// refusal says so as the other exact tests do (Criterion said "Underflow",
// Compromise "no solution"), never a made-up alpha (verification/
// exact_edges/below_floor_reference.py: the power and beta at 1e-99 by the
// exact distribution of r in mpmath), naming 1e-07, the smallest alpha a
// user can type.
TEST(ExactCorrelationTest, CriterionAndCompromiseBelowTheFloorSaySo) {
    const auto rows =
        calc_test::ReadReferenceCases("verification/exact_edges/below_floor.tsv", 605);
    EXPECT_EQ(rows.size(), 6u);
    for (const calc_test::ReferenceCase& c : rows) {
        PowerExactOneCorr test;
        const auto run = Calculate(test, c.type, c.inputs);
        exact_test::ExpectRefusedBelowRange(*run, c);
        EXPECT_EQ(run->message.rfind(
                      c.type == kCriterion ? "The power is " : "$\\beta$/$\\alpha$ stays below", 0),
                  0u)
            << c.line << "\n"
            << run->message;
    }
}

// With Fisher's z the curves are drawn on the z scale, and the distribution
// of r is back in place afterwards; a clone keeps the options.
TEST(ExactCorrelationTest, ApproximationPlotAndClone) {
    PowerExactOneCorr test;
    test.useApproximation = true;
    test.exactLimit = 500.0;
    test.ComputePower(0.3, 0.05, 100.0);
    PlotData plot;
    test.MakeDistributionPlot(&plot);
    EXPECT_NEAR(plot.criticalValue, 1.6448536, 1e-6);
    ASSERT_FALSE(plot.noncentralCurve.empty());
    EXPECT_EQ(test.distribution->GetName(), "r");

    std::unique_ptr<PowerAnalysis> copy(test.Clone());
    auto& clone = dynamic_cast<PowerExactOneCorr&>(*copy);
    EXPECT_TRUE(clone.useApproximation);
    EXPECT_EQ(clone.exactLimit, 500.0);
    EXPECT_EQ(clone.ComputePower(0.3, 0.05, 100.0), test.ComputePower(0.3, 0.05, 100.0));
}

// ======================================= R^2, random model (611)

TEST(ExactMultipleCorrelationTest, ReproducesTheReferenceTable) {
    ExpectTable<PowerExactMRC>(611, 9);
}

// A lower critical R^2 near 1e-4 to its seven digits: two tails, rho0²
// 0.07037, alpha 0.00166, N 37, 2 predictors give 0.0001814594
// (verification/small_tails, mpmath at 30 digits).
TEST(ExactMultipleCorrelationTest, SmallCriticalValuesKeepTheirDigits) {
    ExpectTable<PowerExactMRC>(611, 2, "verification/small_tails/r2_reference.tsv");
}

// Criterion with alpha near 1: one tail against a smaller rho², N = p + 2,
// power 1 - 1e-7 puts the critical R² within 1e-13 of 1 (alpha 0.9999999
// at N 3, 1 predictor, rho² 0.01 against 0.07037; verification/small_tails,
// mpmath at 40 digits). A power that no alpha down to 1e-7, the smallest
// any type takes, gives is refused on the row that puts it there, with the
// reason (it ended in "Underflow"): rho² 0.2 with N 300 reaches power 0.5
// at every alpha from 1e-7, and with N 100 it does not, so N is named;
// rho² 0.999999 at N 100 names rho².
TEST(ExactMultipleCorrelationTest, CriterionReachesAlphaNearOne) {
    ExpectTable<PowerExactMRC>(611, 2, "verification/small_tails/r2_criterion_reference.tsv");
    const std::string reason =
        " at every $\\alpha$ down to 1e-07:\nno $\\alpha$ gives the power asked for.";
    struct Case {
        Texts texts;
        const char* row;
    };
    for (const Case& c : {Case{{{"rho1sq", "0.2"}, {"power", "0.5"}, {"n", "300"}}, "n"},
                          Case{{{"rho1sq", "0.999999"}}, "rho1sq"}}) {
        PowerExactMRC test;
        const auto run = Calculate(test, kCriterion, c.texts);
        EXPECT_EQ(run->status, run->Row(c.row)) << c.row;
        EXPECT_EQ(run->message.rfind("The power is ", 0), 0u) << run->message;
        EXPECT_NE(run->message.find(reason), std::string::npos) << run->message;
    }
}

// Compromise at alpha and beta far below 1e-12, beta summed over the
// acceptance region (verification/small_tails, mpmath): one correlation
// 0.9 against 0 by Fisher's z with N 500 and q 1 needs alpha 8.049025e-61;
// R^2 0.7 against 0 with N 160 and 2 predictors needs alpha 2.624410e-13.
TEST(ExactMultipleCorrelationTest, CompromiseAtSmallAlphaAndBeta) {
    const char table[] = "verification/small_tails/correlation_reference.tsv";
    ExpectTable<PowerExactOneCorr>(605, 2, table);
    ExpectTable<PowerExactMRC>(611, 2, table);
}

// Two tails against rho^2 = 0 at alpha 2.5e-32, where the search on alpha
// itself stopped at 1.6e-32 (beta 2.3 q alpha), and beta is a lower tail
// far below the series' absolute 1e-12.
TEST(ExactMultipleCorrelationTest, CompromiseFindsAlphaFarBelowTheDoubles) {
    ExpectTailRows<PowerExactMRC>(611, kCompromise, true, 1);
}

// Two tails against rho^2 > 0 at alpha 4.1e-8: both critical values are
// tails of 2e-8 under H0, which the series summed to 1e-12 kept to four
// digits only; one tail at alpha far below the old floor of 1e-10; and a
// power that no alpha down to 1e-99 gives.
TEST(ExactMultipleCorrelationTest, CriterionKeepsTheDigitsOfSmallTails) {
    ExpectTailRows<PowerExactMRC>(611, kCriterion, true, 2);
    ExpectTailRows<PowerExactMRC>(611, kCriterion, false, 1);
}

// The rows of a table of Criterion and Compromise answers
// (verification/r2_edges, mpmath at 60 digits), each to the digits shown,
// and each answer typed back: the power at the alpha shown, on a new test,
// gives the critical values shown and the power shown in Compromise. In
// Criterion the target lies between the powers half a unit of the last
// digit below and above the alpha shown (the alpha is the root rounded),
// and the critical values shown are the root's, within a unit of those at
// the alpha shown (the smallest alpha whose power reached the target was
// shown before: one tail, rho^2 0.5158 against 0, power 0.537, N 5,
// 3 predictors showed 0.3697636 for the root 0.3697635030).
void ExpectAnswersTypedBack(const char* table, size_t minimumRows) {
    ExpectTable<PowerExactMRC>(611, minimumRows, table);
    for (const calc_test::ReferenceCase& c : calc_test::ReadReferenceCases(table, 611)) {
        PowerExactMRC test;
        const auto run = Calculate(test, c.type, c.inputs);
        if (exact_test::AlphaBelowRange(c)) {
            exact_test::ExpectRefusedBelowRange(*run, c);
            continue;
        }
        ASSERT_EQ(run->status, kCalculateDone) << c.line << "\n" << run->message;
        PowerExactMRC again;
        if (c.inputs.count("method") != 0) again.SetMethod(std::stoi(c.inputs.at("method")));
        again.oneTailed = c.inputs.at("tails") == "One";
        again.rho2H0 = std::stod(c.inputs.at("rho0sq"));
        again.predictorCount = std::stod(c.inputs.at("predictors"));
        const double rho1 = std::stod(c.inputs.at("rho1sq")), n = std::stod(c.inputs.at("n"));
        const double alpha = run->Value("alpha");
        const double power = again.ComputePower(rho1, alpha, n);
        const double lower = std::min(again.criticalValue, again.criticalValue2);
        const double upper = std::max(again.criticalValue, again.criticalValue2);
        if (c.type == kCompromise) {
            EXPECT_EQ(ShownOutputValue(lower), run->Value("lowr2")) << c.line;
            EXPECT_EQ(ShownOutputValue(upper), run->Value("upr2")) << c.line;
            EXPECT_EQ(ShownOutputValue(power), run->Value("power")) << c.line;
            continue;
        }
        EXPECT_NEAR(ShownOutputValue(lower), run->Value("lowr2"),
                    2.0 * calc_test::DisplayTolerance(lower))
            << c.line;
        EXPECT_NEAR(ShownOutputValue(upper), run->Value("upr2"),
                    2.0 * calc_test::DisplayTolerance(upper))
            << c.line;
        const double target = std::stod(c.inputs.at("power"));
        const double half = 0.01 < alpha && alpha < 100.0
                                ? 0.5e-7
                                : 0.5 * std::pow(10.0, std::floor(std::log10(alpha)) - 6.0);
        EXPECT_LE(again.ComputePower(rho1, alpha - half, n), target) << c.line;
        EXPECT_GE(again.ComputePower(rho1, alpha + half, n), target) << c.line;
    }
}

// Criterion answers whose power at the alpha shown misses the target
// (verification/exact_edges/r2_criterion_reference.py, mpmath at 60
// digits): the alpha shown is the root rounded to its digits, one tail and
// two, against rho^2 0 and above and below a positive one.
TEST(ExactMultipleCorrelationTest, CriterionShowsTheRootRoundedToItsDigits) {
    ExpectAnswersTypedBack("verification/exact_edges/r2_criterion.tsv", 4);
}

// N = p + 2, where N - k = 1: under rho^2 = 0 the upper tail of R^2 thins
// like the root of 1 - x, and the critical R^2 of an alpha below some 1e-8
// rounds to 1 (Criterion ended in "Underflow", Compromise in an F quantile
// beyond its search bound); one tail and two, and against rho^2 > 0.
TEST(ExactMultipleCorrelationTest, CriterionAndCompromiseAtTheSmallestSampleSize) {
    ExpectAnswersTypedBack("verification/r2_edges/sample_size_edge.tsv", 5);
}

// Alpha far below 1e-16 against rho^2 > 0: the upper tail under H0 at the
// critical value sums terms that peak far beyond the weights' bulk (the
// sum stopped at its end and showed alpha 1.684107e-61 for 2.121171e-61),
// and both critical values show their seven digits.
TEST(ExactMultipleCorrelationTest, AnswersFarBelowTheDoublesAgainstAPositiveNull) {
    ExpectAnswersTypedBack("verification/r2_edges/small_alpha.tsv", 3);
}

// N = 100,000 against rho^2 0.3: answers near the bulk, whose searches
// need no tail far below 1e-6.
TEST(ExactMultipleCorrelationTest, AnswersAtALargeSampleAgainstAPositiveNull) {
    ExpectAnswersTypedBack("verification/r2_edges/large_n.tsv", 2);
}

// The same under the F approximation, against rho^2 > 0 at alpha far
// below 1e-16 (verification/r2_approximation, the approximating noncentral
// F's tails summed in mpmath): Criterion showed the floor of the doubles
// (1.110224e-16 where 2.772585e-25 is right) or "Underflow", Compromise
// alpha 1.1e-16 with power 0 for q 6.07.
TEST(ExactMultipleCorrelationTest, FApproximationAnswersFarBelowTheDoubles) {
    ExpectAnswersTypedBack("verification/r2_approximation/small_alpha.tsv", 10);
}

TEST(ExactMultipleCorrelationTest, InputAndOutputLists) {
    PowerExactMRC test;
    const std::vector<std::string> crit = {"Lower critical R$^2$", "Upper critical R$^2$"};
    const std::string tails = "Tail(s)", rho1 = "H1 $\\rho$$^2$", rho0 = "H0 $\\rho$$^2$",
                      alpha = "$\\alpha$ err prob", power = "Power (1-$\\beta$ err prob)",
                      n = "Total sample size", q = "$\\beta$/$\\alpha$ ratio",
                      beta = "$\\beta$ err prob", p = "Number of predictors";
    using calc_test::Joined;
    calc_test::ExpectListLabels(test, kAPriori, {tails, rho1, rho0, alpha, power, p},
                                Joined(crit, {n, "Actual power"}));
    calc_test::ExpectListLabels(test, kSensitivity,
                                {tails, "Effect direction", rho0, alpha, power, n, p},
                                Joined(crit, {rho1}));
    calc_test::ExpectListLabels(test, kPostHoc, {tails, rho1, rho0, alpha, n, p},
                                Joined(crit, {power}));
    calc_test::ExpectListLabels(test, kCriterion, {tails, rho1, rho0, power, n, p},
                                Joined(crit, {alpha}));
    calc_test::ExpectListLabels(test, kCompromise, {tails, rho1, rho0, q, n, p},
                                Joined(crit, {alpha, beta, power}));
    calc_test::ExpectEffectInput(test, kAPriori, rho1, 611);
}

TEST(ExactMultipleCorrelationTest, RefusesInadmissibleInputs) {
    using Case = exact_test::Refusal;
    const Case cases[] = {
        {kPostHoc, {{"predictors", "0"}}, "predictors", "There must be at least 1 predictor."},
        {kPostHoc,
         {{"rho0sq", "0.999999"}},
         "rho0sq",
         "H0 $\\rho$$^2$ is outside the admissible range (0, 0.999999)."},
        {kPostHoc,
         {{"rho1sq", "0"}},
         "rho1sq",
         "H1 $\\rho$$^2$ is outside the admissible range (1e-06, 0.999999)."},
        {kAPriori,
         {{"rho1sq", "0.2"}, {"rho0sq", "0.2"}},
         "rho1sq",
         "In a priori calculations the effect size must not be zero.\n"
         "Please choose different values for the population and test correlation"},
        {kSensitivity,
         {{"predictors", "5"}, {"n", "6"}},
         "n",
         "Total sample size is outside the admissible range (7, 2147483646)"},
        // Below an H0 under the smallest H1 rho^2 no effect is admitted
        // (the F approximation ended in an internal error there).
        {kSensitivity,
         {{"dir", "0"}, {"rho0sq", "0"}, {"method", "1"}},
         "dir",
         "No H1 $\\rho$$^2$ of the admissible range (1e-06, 0.999999)\nlies below H0 "
         "$\\rho$$^2$ = 0."},
        {kSensitivity,
         {{"dir", "0"}, {"rho0sq", "5e-07"}},
         "dir",
         "No H1 $\\rho$$^2$ of the admissible range (1e-06, 0.999999)\nlies below H0 "
         "$\\rho$$^2$ = 5e-07."},
        {kCriterion,
         {{"predictors", "5"}, {"n", "6"}},
         "n",
         "Total sample size is outside the admissible range (7, 2147483646)"},
    };
    kForm.ExpectRefusals<PowerExactMRC>(cases);
    // The edges that pass: rho1^2 = 0.999999, rho0^2 = 0, N = p + 2.
    PowerExactMRC test;
    EXPECT_TRUE(test.CheckEffectSize(kPostHoc, 0.999999));
    const auto run = Calculate(test, kPostHoc, {{"rho0sq", "0"}, {"predictors", "5"}, {"n", "7"}});
    EXPECT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_TRUE(test.CheckSampleSize(0, 7.0));
    EXPECT_FALSE(test.CheckSampleSize(0, 6.0));
}

// The option changes the method text and the distribution's computation,
// not the lists; the F approximation stays near the exact power, and a
// clone keeps the method.
TEST(ExactMultipleCorrelationTest, MethodOption) {
    PowerExactMRC test;
    const double exact = test.ComputePower(0.3, 0.05, 100.0);
    EXPECT_EQ(test.GetMethodText(), "Exact distribution");
    test.SetMethod(1);
    EXPECT_EQ(test.GetMethodText(), "3-moment F approximation");
    EXPECT_EQ(dynamic_cast<MRCDistribution&>(*test.distribution).GetMethod(), 1);
    test.predictorCount = 3.0;
    test.rho2H0 = 0.1;
    const double approx = test.ComputePower(0.3, 0.05, 100.0);
    EXPECT_NEAR(approx, 0.8698669, 0.01);
    test.rho2H0 = 0.0;
    EXPECT_NE(test.ComputePower(0.3, 0.05, 100.0), exact);

    std::unique_ptr<PowerAnalysis> copy(test.Clone());
    auto& clone = dynamic_cast<PowerExactMRC&>(*copy);
    EXPECT_EQ(clone.GetMethod(), 1);
    EXPECT_EQ(dynamic_cast<MRCDistribution&>(*clone.distribution).GetMethod(), 1);
}

// rho^2 near 1 in every analysis: H1 0.999999 against 0, 0.5 and 0.99999,
// where the weights of the H1 distribution (and of H0's at 0.99999) spread
// over tens of millions of terms; the power used to end in "failed to
// converge" (verification/mrc_extreme, mpmath at 24 digits).
TEST(ExactMultipleCorrelationTest, RhoSquaredNearOneInEveryAnalysis) {
    ExpectTable<PowerExactMRC>(611, 20, "verification/mrc_extreme/analysis_reference.tsv");
}

// Sensitivity where no H1 rho^2 on the side searched reaches the target
// (verification/sensitivity_peak/r2_peak_reference.py, mpmath): the power
// stays below it down to rho^2 1e-6, and the refusal says so and names the
// largest power, where it said the power was above the target at every
// effect.
TEST(ExactMultipleCorrelationTest, SensitivityBeyondTheLargestPowerNamesIt) {
    kForm.ExpectSensitivityPeakTable<PowerExactMRC>("verification/sensitivity_peak/r2_peak.tsv",
                                                    611, 2);
}

// The searches end where the admitted range of H1 rho^2 (1e-06, 0.999999)
// ends, so that every answer types back into Post hoc
// (verification/r2_sensitivity_ends, mpmath). A side whose power misses
// the target at every admitted rho^2 is refused naming the largest power
// there, rounded up: it showed 4.435166e-07 and 0.9999991, refused naming
// the power at rho^2 0 (0.631522 where 1e-6 gives 0.6315098), or ended in
// "MRCDist-Cdf: input parameter out of range" under the F approximation,
// whose discriminant cancelled below rho^2 of some 1e-8. Where H0 lies
// below the range and the power exceeds the target at every admitted
// rho^2, the refusal names the smallest, rounded down (it showed 2.3e-07).
// Answers next to the ends show their last digit right (the search's
// absolute 1e-10 is a hundred units of it at 2.903405e-06), and the power
// half a unit either side of the value shown brackets the target. A
// Criterion alpha whose root lies 4e-9 above a boundary of its digits
// (0.9977644) showed 0.9977643 while the quantiles met their probability
// to 1e-8 only. A power asked for within the last digit of the power at
// 1e-6, whose root lies below the range (9.908106e-07 one-tailed), is
// refused so as well (verification/sensitivity_near_none).
TEST(ExactMultipleCorrelationTest, SearchesEndWhereTheAdmittedRangeEnds) {
    std::vector<calc_test::ReferenceCase> cases;
    for (const auto& [table, rows] :
         {std::pair{"verification/r2_sensitivity_ends/r2_ends.tsv", 11u},
          std::pair{"verification/sensitivity_near_none/r2_least.tsv", 2u}}) {
        const auto read = calc_test::ReadReferenceCases(table, 611);
        ASSERT_GE(read.size(), rows) << table;
        cases.insert(cases.end(), read.begin(), read.end());
    }
    for (const calc_test::ReferenceCase& c : cases) {
        PowerExactMRC test;
        const auto run = Calculate(test, c.type, c.inputs);
        if (c.noSolution) {
            ASSERT_EQ(c.outputs.size(), 1u) << c.line;
            const auto& [key, power] = c.outputs.front();
            const std::string bound = key == "largest" ? "at most " + PowerAtMostText(power)
                                                       : "at least " + PowerAtLeastText(power);
            EXPECT_EQ(run->status, run->Row("power")) << c.line;
            EXPECT_EQ(run->message, "The power is " + bound +
                                        " at every effect size on the side searched:\nno "
                                        "effect size gives the power asked for.")
                << c.line;
            continue;
        }
        ASSERT_EQ(run->status, kCalculateDone) << c.line << "\n" << run->message;
        for (const auto& [key, expected] : c.outputs)
            calc_test::ExpectOutput(run->outputs, kForm.LabelOf(key), expected, c.line);
        if (c.type != kSensitivity) continue;
        const double shown = run->Value("rho1sq");
        const double half = 0.5 * exact_search::ShownUnit(shown);
        double below = 0.0, above = 0.0;
        for (auto [rho1, power] : {std::pair{shown - half, &below}, {shown + half, &above}}) {
            PowerExactMRC again;
            again.SetMethod(std::stoi(c.inputs.at("method")));
            again.oneTailed = c.inputs.at("tails") == "One";
            again.rho2H0 = std::stod(c.inputs.at("rho0sq"));
            again.predictorCount = std::stod(c.inputs.at("predictors"));
            *power = again.ComputePower(rho1, std::stod(c.inputs.at("alpha")),
                                        std::stod(c.inputs.at("n")));
        }
        const double target = std::stod(c.inputs.at("power"));
        EXPECT_LE(std::min(below, above), target) << c.line;
        EXPECT_GE(std::max(below, above), target) << c.line;
    }
}

// Sensitivity downward from H0 finds the rho1^2 whose lower-tail power is
// the target.
TEST(ExactMultipleCorrelationTest, SensitivityBelowTheNullValue) {
    PowerExactMRC test;
    const auto run = Calculate(
        test, kSensitivity,
        {{"dir", "$\\rho$$^2$ H1$\\le$H0"}, {"rho0sq", "0.4"}, {"power", "0.8"}, {"n", "120"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    const double rho1 = run->Value("rho1sq");
    EXPECT_LT(rho1, 0.4);
    EXPECT_NEAR(test.ComputePower(rho1, 0.05, 120.0), 0.8, 1e-7);
}

}  // namespace
