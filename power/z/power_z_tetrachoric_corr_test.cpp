// The tetrachoric correlation test at its standard inputs against
// verification/z_correlations/tetrachoric_test_reference.txt (Plackett's
// integral and a numerical delta method), its input checks, and what the
// approximation changes.

#include "power/z/power_z_tetrachoric_corr.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/calculation_test_support.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;
using T = PowerZTetrachoricCorr;

const std::string kRho1 = "H1 corr $\\rho$";
const std::string kRho0 = "H0 corr $\\rho$";
const std::string kMarginX = "Marginal prop x";

// Texts by label: the keys of the shared table do not name this test's rows.
std::unique_ptr<calc_test::Calculation> RunByLabel(
    T& test, AnalysisType type, const std::map<std::string, std::string>& byLabel) {
    auto run = std::make_unique<calc_test::Calculation>();
    test.BuildInputList(type, &run->inputs);
    for (const auto& [label, text] : byLabel) {
        Property* input = run->inputs.Find(label);
        if (input == nullptr) {
            ADD_FAILURE() << "no input " << label;
            continue;
        }
        input->SetText(text);
    }
    run->status = CalculateWithInputErrors(&test, type, &run->inputs);
    run->message = test.GetMessage();
    test.BuildOutputList(type, &run->outputs);
    if (run->status < 0) test.GetOutputs(type, &run->outputs);
    return run;
}

// As the main window calculates: a search that ends without an answer is
// refused on its target's row.
std::unique_ptr<calc_test::Calculation> RunAsShown(
    T& test, AnalysisType type, const std::map<std::string, std::string>& byLabel) {
    auto run = std::make_unique<calc_test::Calculation>();
    test.BuildInputList(type, &run->inputs);
    for (const auto& [label, text] : byLabel) {
        Property* input = run->inputs.Find(label);
        if (input == nullptr) {
            ADD_FAILURE() << "no input " << label;
            continue;
        }
        input->SetText(text);
    }
    run->status = CalculateAsShown(&test, type, &run->inputs);
    run->message = test.GetMessage();
    test.BuildOutputList(type, &run->outputs);
    if (run->status < 0) test.GetOutputs(type, &run->outputs);
    return run;
}

const std::map<std::string, std::string> kPostHocTexts = {{"Tail(s)", "Two"},
                                                          {"Total sample size", "100"}};

TEST(TetrachoricTest, StandardInputsAgreeWithTheReference) {
    T test;
    test.ComputeCellProbabilities(-0.1, 0.6, 0.3);
    const double cells[] = {0.2664620933, 0.4335379067, 0.1335379067, 0.1664620933};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(test.cells[i], cells[i], 1e-9) << i;

    const auto post = RunByLabel(test, kPostHoc, kPostHocTexts);
    ASSERT_EQ(post->status, kCalculateDone) << post->message;
    EXPECT_NEAR(calc_test::OutputValue(post->outputs, "Power (1-$\\beta$ err prob)"), 0.2280479,
                5e-7);
    // The exact r of the expected tables reproduces both correlations.
    EXPECT_NEAR(calc_test::OutputValue(post->outputs, kRho1), 0.1, 1e-8);
    EXPECT_NEAR(calc_test::OutputValue(post->outputs, kRho0), -0.1, 1e-8);

    T apriori;
    const auto run = RunByLabel(apriori, kAPriori, {{"Tail(s)", "Two"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_EQ(calc_test::OutputValue(run->outputs, "Total sample size"), 895.0);
    EXPECT_NEAR(calc_test::OutputValue(run->outputs, "Actual power"), 0.9500390, 5e-7);
}

TEST(TetrachoricTest, RejectedInputsNameTheirRowAndReason) {
    struct Rejection {
        AnalysisType type;
        std::map<std::string, std::string> texts;
        std::string row, message;
    };
    const Rejection rejections[] = {
        {kPostHoc,
         {{kRho0, "1"}, {kMarginX, "2"}},
         kRho0,
         "The H0 correlation must lie in the interval [-0.999999, 0.999999]."},
        // A margin of 0 or 1 has no threshold.
        {kPostHoc,
         {{kMarginX, "0"}},
         kMarginX,
         "Margin proportion of variable x must lie in the interval (0,1)."},
        {kPostHoc,
         {{"Marginal prop y", "1"}},
         "Marginal prop y",
         "Margin proportion of variable y must lie in the interval (0,1)."},
        // Within 1e-15 of 0 or 1 the threshold is lost in rounding (1 - 1e-300
        // is 1); 1e-12 is still computed (below).
        {kCriterion,
         {{kMarginX, "1e-300"}},
         kMarginX,
         "Margin proportion of variable x is too close to 0 or 1:\nits threshold cannot be "
         "computed."},
        {kSensitivity,
         {{"Marginal prop y", "0.9999999999999999"}},
         "Marginal prop y",
         "Margin proportion of variable y is too close to 0 or 1:\nits threshold cannot be "
         "computed."},
        // At the end of the range the variance of r, a difference of nearly
        // equal terms, comes out negative: no standard error under H0 or H1.
        {kPostHoc,
         {{kRho0, "0.999999"}, {kRho1, "0.999999"}},
         kRho0,
         "The standard error of r under H0 cannot be computed at this correlation\nwith these "
         "margins."},
        {kCompromise,
         {{kRho1, "0.999999"}},
         kRho1,
         "The standard error of r under H1 cannot be computed at this correlation\nwith these "
         "margins."},
        {kAPriori,
         {{kRho1, "-0.1000001"}},
         kRho1,
         "Effect size to small (|H0 rho - H1 rho| < 1e-6)"},
        {kPostHoc,
         {{kRho1, "1"}},
         kRho1,
         "Effect size H1 corr $\\rho$ is outside the admissible range (-0.999999, 0.999999)."},
        {kPostHoc,
         {{"Total sample size", "1"}},
         "Total sample size",
         "Sample size must be greater than or equal to 2."},
    };
    for (const Rejection& r : rejections) {
        T test;
        const auto run = RunByLabel(test, r.type, r.texts);
        calc_test::ExpectRefused(*run, r.row, r.message, r.message);
    }
    // Post hoc with rho1 = rho0 is computed: power alpha.
    T same;
    const auto run = RunByLabel(same, kPostHoc, {{kRho1, "-0.1"}});
    EXPECT_NEAR(calc_test::OutputValue(run->outputs, "Power (1-$\\beta$ err prob)"), 0.05, 1e-12);
}

// A critical r is a correlation, also where the standard error is huge: at
// N = 3 and at a margin of 1e-12 it was shown as 1.47 and 4.99e11.
TEST(TetrachoricTest, CriticalRStaysACorrelation) {
    const std::map<std::string, std::string> cases[] = {
        {{"Tail(s)", "One"}, {"Total sample size", "3"}},
        {{"Tail(s)", "Two"}, {"Total sample size", "3"}},
        {{"Tail(s)", "One"}, {kMarginX, "1e-12"}},
        {{"Tail(s)", "Two"}, {kMarginX, "1e-12"}},
        {{"Tail(s)", "One"}, {kRho1, "-0.5"}, {"Total sample size", "3"}},
    };
    for (const auto& texts : cases) {
        T test;
        const auto run = RunByLabel(test, kPostHoc, texts);
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        for (const char* label : {"Critical r lwr", "Critical r upr"}) {
            const double r = calc_test::OutputValue(run->outputs, label);
            EXPECT_TRUE(-1.0 <= r && r <= 1.0)
                << label << " = " << r << " at " << texts.begin()->second << " "
                << std::next(texts.begin())->second;
        }
    }
}

// The approximation names its method and its starred outputs, shows r* of
// rho1 there, and a Sensitivity run still shows the rho1 it solved.
TEST(TetrachoricTest, ApproximationChangesTheMethodOutputs) {
    T test;
    test.useApproximation = true;
    EXPECT_EQ(test.GetMethodText(), "Approximate r");
    const auto post = RunByLabel(test, kPostHoc, kPostHocTexts);
    ASSERT_EQ(post->status, kCalculateDone) << post->message;
    EXPECT_EQ(calc_test::Names(post->outputs),
              (std::vector<std::string>{"Critical z", "Power (1-$\\beta$ err prob)",
                                        "H1 corr $\\rho$*", "H0 corr $\\rho$*", "Critical r* lwr",
                                        "Critical r* upr", "Std err r*"}));
    EXPECT_NE(calc_test::OutputValue(post->outputs, "H1 corr $\\rho$*"), 0.1);
    EXPECT_NEAR(calc_test::OutputValue(post->outputs, "H1 corr $\\rho$*"), 0.1, 0.02);

    T sensitivity;
    sensitivity.useApproximation = true;
    const auto run = RunByLabel(
        sensitivity, kSensitivity,
        {{"Tail(s)", "Two"}, {"Total sample size", "200"}, {"Power (1-$\\beta$ err prob)", "0.8"}});
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    const double rho1 = calc_test::OutputValue(run->outputs, kRho1);
    EXPECT_GT(rho1, -0.1);
    EXPECT_NEAR(rho1, sensitivity.effectSize, 5e-8);
    // One tail: both critical r show the same value.
    T oneTail;
    const auto one =
        RunByLabel(oneTail, kPostHoc, {{"Tail(s)", "One"}, {"Total sample size", "100"}});
    EXPECT_EQ(calc_test::OutputValue(one->outputs, "Critical r lwr"),
              calc_test::OutputValue(one->outputs, "Critical r upr"));
}

// Correlations near -1 with uneven margins leave one cell tiny (5e-10 at
// -0.93, 7.5e-13 at -0.95); the standard error of r divides by it, so it
// must keep its digits. verification/sensitivity_peaks/tetrachoric.py
// (mpmath, 50 digits).
TEST(TetrachoricTest, TinyCellsKeepTheirDigits) {
    const std::pair<const char*, double> cases[] = {
        {"-0.9", 0.716209745738}, {"-0.93", 0.953536453659}, {"-0.95", 0.99656731926}};
    for (const auto& [rho1, expected] : cases) {
        T test;
        const auto run = RunByLabel(test, kPostHoc,
                                    {{"Tail(s)", "Two"},
                                     {kRho1, rho1},
                                     {"$\\alpha$ err prob", "2.6e-05"},
                                     {"Total sample size", "43"},
                                     {kRho0, "-0.523"},
                                     {kMarginX, "0.762"},
                                     {"Marginal prop y", "0.91"}});
        ASSERT_EQ(run->status, kCalculateDone) << rho1 << ": " << run->message;
        EXPECT_NEAR(calc_test::OutputValue(run->outputs, "Power (1-$\\beta$ err prob)"), expected,
                    5e-8)
            << rho1;
    }
}

// Near rho = -1 one cell falls below the rounding of the others and the
// variance of r to the size of that cell: it must not come out of a
// difference of terms of order 1 (which made the power jump by 7.7e-6 at
// rho1 -0.96295 and moved the Sensitivity root of design b to -0.96295).
// The reference: tetrachoric_near_half.tsv (mpmath, 50 digits).
TEST(TetrachoricTest, PowerNearMinusOneAgreesWithTheReference) {
    struct Design {
        const char* alpha;
        const char* n;
        const char* rho0;
        const char* px;
        const char* py;
        const char* power;
        double root;
        std::vector<std::pair<const char*, double>> powers;
    };
    const Design designs[] = {
        {"1.087e-05",
         "65",
         "-0.01811",
         "0.9037",
         "0.9268",
         "0.4999999",
         -0.952823200821,
         {{"-0.95", 0.499999709016},
          {"-0.955", 0.499999960061},
          {"-0.96", 0.499999996714},
          {"-0.963", 0.499999999474},
          {"-0.97", 0.499999999998}}},
        {"1.02e-06",
         "26",
         "-0.6626",
         "0.6634",
         "0.9573",
         "0.4999776",
         -0.963136768578,
         {{"-0.95", 0.499076291982},
          {"-0.955", 0.49970681913},
          {"-0.96", 0.499931277908},
          {"-0.963", 0.499976380468},
          {"-0.97", 0.499999180742}}},
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(d.n);
        const std::map<std::string, std::string> model = {
            {"Tail(s)", "One"},         {"$\\alpha$ err prob", d.alpha},
            {"Total sample size", d.n}, {kRho0, d.rho0},
            {kMarginX, d.px},           {"Marginal prop y", d.py}};
        for (const auto& [rho1, expected] : d.powers) {
            T test;
            auto texts = model;
            texts[kRho1] = rho1;
            const auto run = RunByLabel(test, kPostHoc, texts);
            ASSERT_EQ(run->status, kCalculateDone) << rho1 << ": " << run->message;
            // Unrounded: the output shows 7 digits.
            EXPECT_NEAR(test.power, expected, 1e-11) << rho1;
        }
        T test;
        auto texts = model;
        texts["Effect direction"] = "$\\rho$ H1 $\\le$ $\\rho$ H0";
        texts["Power (1-$\\beta$ err prob)"] = d.power;
        const auto run = RunByLabel(test, kSensitivity, texts);
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_NEAR(test.effectSize, d.root, 1e-7);
    }
}

const std::string kPower = "Power (1-$\\beta$ err prob)";
const std::string kAlpha = "$\\alpha$ err prob";
const std::string kTotal = "Total sample size";
const std::string kMarginY = "Marginal prop y";
const std::string kUp = "$\\rho$ H1 $\\ge$ $\\rho$ H0";
// One tail, rho0 0.788, margins 0.147 / 0.225, N 55: the critical r lies
// beyond 1 (1.0943597), and towards rho1 = 1 the standard error of r under
// H1 grows without bound, so that the power nears 1/2 from below.
const std::map<std::string, std::string> kNearOne = {
    {"Tail(s)", "One"}, {kTotal, "55"}, {kRho0, "0.788"}, {kMarginX, "0.147"}, {kMarginY, "0.225"}};

// Every search answers only what Post hoc takes back, and where the end of
// that range misses the target it says so on the target's row. References:
// verification/tetrachoric_ends/ends.tsv (mpmath, 60 digits).
TEST(TetrachoricTest, SearchesEndWhereTheInputsEnd) {
    // A priori needed 4,962,834,177 pairs (mpmath), beyond the largest
    // total an input takes; it showed 4962834161. The power there is
    // 0.578023187.
    const std::map<std::string, std::string> apriori = {
        {"Tail(s)", "Two"},   {kRho1, "0.6851"},   {kRho0, "0.819"},     {kAlpha, "0.099"},
        {kMarginX, "0.0275"}, {kMarginY, "0.997"}, {kPower, "0.7155269"}};
    {
        T test;
        test.useApproximation = true;
        const auto run = RunAsShown(test, kAPriori, apriori);
        calc_test::ExpectRefused(*run, kPower,
                                 "The power is at most 0.578024 at every total sample size\nup "
                                 "to 2147483646: no sample size gives the power asked for.",
                                 "A priori");
        T post;
        post.useApproximation = true;
        auto texts = apriori;
        texts.erase(kPower);
        texts[kTotal] = "2147483646";
        const auto largest = RunAsShown(post, kPostHoc, texts);
        ASSERT_EQ(largest->status, kCalculateDone) << largest->message;
        EXPECT_NEAR(post.power, 0.578023187108, 1e-9);
    }
    // Criterion: the power grows with alpha; at the largest alpha an input
    // takes it is 0.500000614126 for rho1 0.9995 and 0.512878377550 for
    // 0.999. A target above it showed alpha 1.0000000.
    {
        T test;
        const auto run =
            RunAsShown(test, kCriterion, With(kNearOne, {{kRho1, "0.9995"}, {kPower, "0.6"}}));
        calc_test::ExpectRefused(*run, kPower,
                                 "The power is at most 0.500001 at every $\\alpha$ up to "
                                 "0.9999999:\nno $\\alpha$ gives the power asked for.",
                                 "Criterion above the top");
        T below;
        const auto answer =
            RunAsShown(below, kCriterion, With(kNearOne, {{kRho1, "0.999"}, {kPower, "0.5128"}}));
        ASSERT_EQ(answer->status, kCalculateDone) << answer->message;
        // Shown as it types back, with the power asked for.
        const std::string alpha = answer->outputs.Find(kAlpha)->text;
        EXPECT_EQ(alpha, "0.9999999");
        T post;
        const auto top =
            RunAsShown(post, kPostHoc, With(kNearOne, {{kRho1, "0.999"}, {kAlpha, alpha}}));
        ASSERT_EQ(top->status, kCalculateDone) << top->message;
        EXPECT_NEAR(post.power, 0.512878377550, 1e-9);
    }
    // Below the smallest alpha an input takes: the power at 1e-7 is
    // 0.499999999999655 for rho1 0.9997, and 0.999999999999775 at the
    // standard design with rho1 0.5 and N 1000, where beta/alpha is 2.2e-6
    // (alpha 2.091521e-30 and 3.995705e-10 were shown); "at least" rounds
    // down, so that it holds (it read 1).
    const std::map<std::string, std::string> standard = {
        {"Tail(s)", "Two"}, {kRho1, "0.5"}, {kTotal, "1000"}};
    const std::string noAlpha = "no $\\alpha$ gives the power asked for.";
    const calc_test::Refusal floors[] = {
        {kCriterion, calc_test::With(kNearOne, {{kRho1, "0.9997"}, {kPower, "0.4999999"}}), kPower,
         "The power is at least 0.499999 at every $\\alpha$ down to 1e-07:\n" + noAlpha},
        {kCriterion, calc_test::With(standard, {{kPower, "0.5"}}), kPower,
         "The power is at least 0.999999 at every $\\alpha$ down to 1e-07:\n" + noAlpha},
        {kCompromise, calc_test::With(standard, {{"$\\beta$/$\\alpha$ ratio", "1"}}),
         "$\\beta$/$\\alpha$ ratio",
         "The power is at least 0.999999 at every $\\alpha$ down to 1e-07:\nno $\\alpha$ meets the "
         "$\\beta$/$\\alpha$ ratio asked for."},
    };
    for (const calc_test::Refusal& floor : floors) {
        T test;
        const auto run = RunAsShown(test, floor.type, floor.values);
        calc_test::ExpectRefused(*run, floor.row, floor.message, floor.message);
    }
    // Compromise: beta/alpha falls as alpha grows, and at the largest alpha
    // it is 0.499999999999358/0.9999999, above 1/2: the refusal names it,
    // rounded down.
    {
        T test;
        const auto run =
            RunAsShown(test, kCompromise,
                       With(kNearOne, {{kRho1, "0.9997"}, {"$\\beta$/$\\alpha$ ratio", "0.5"}}));
        calc_test::ExpectRefused(*run, "$\\beta$/$\\alpha$ ratio",
                                 "$\\beta$/$\\alpha$ is at least 0.5 at every $\\alpha$ up to "
                                 "0.9999999:\nno $\\alpha$ meets the $\\beta$/$\\alpha$ ratio "
                                 "asked for.",
                                 "Compromise");
    }
}

// Sensitivity's side ends where Post hoc's H1 correlations end, the last
// one before the standard error of r leaves the doubles, and a refusal names
// the largest power on it, rounded up. The margin refusals named the power
// where a coarse walk stopped (0.0124053 for the first case, whose power
// nears 1/2 at the end); at margins of 1e-6 the search ran for minutes.
// The largest powers: 1/2 less than 1e-20 at each side's end (0.9999688,
// 0.9676267, 0.9291421, with critical r 1.09, 2624 and 3.7e8 beyond 1), and
// the approximation's maxima 0.472350096 and 0.0105512735 (mpmath,
// ends.tsv).
TEST(TetrachoricTest, SensitivityRefusalsNameTheLargestPowerOfTheSide) {
    const std::map<std::string, std::string> standard = {
        {"Tail(s)", "One"}, {"Effect direction", kUp}, {kPower, "0.95"}};
    struct Case {
        bool approximation;
        std::map<std::string, std::string> texts;
        const char* largest;
    };
    const Case cases[] = {
        {false,
         With(kNearOne, {{"Effect direction", kUp}, {kAlpha, "0.0119"}, {kPower, "0.686147"}}),
         "0.5"},
        {false, With(standard, {{kMarginX, "1e-06"}, {kMarginY, "0.999999"}}), "0.5"},
        {false, With(standard, {{kMarginX, "1e-12"}, {kMarginY, "0.999999999999"}}), "0.5"},
        {true, With(standard, {{kMarginX, "1e-06"}, {kMarginY, "0.999999"}}), "0.472351"},
        // A power that rises from alpha and falls again between rho1 0.3 and
        // 0.4 of a side up to 0.987889, far from both ends; the refusal
        // named alpha.
        {true,
         With(standard, {{kAlpha, "0.00907"},
                         {kTotal, "4822"},
                         {kRho0, "0.1042"},
                         {kMarginX, "1.32e-10"},
                         {kMarginY, "0.2979"},
                         {kPower, "0.685041"}}),
         "0.0105513"},
        // At an end of H0 the power climbs steeply within the side's last
        // 1e-7, past the seven decimals its end is shown with: Post hoc at
        // 0.9997825506 gives 0.47715603 (mpmath, h0_ends.tsv); the refusal
        // named 0.475241, the power at 0.9997825.
        {false,
         With(standard, {{kAlpha, "0.05"},
                         {kTotal, "100"},
                         {kRho0, "-0.99997345"},
                         {kMarginX, "0.6"},
                         {kMarginY, "0.3"}}),
         "0.477158"},
    };
    for (const Case& c : cases) {
        T test;
        test.useApproximation = c.approximation;
        const auto run = RunAsShown(test, kSensitivity, c.texts);
        calc_test::ExpectRefused(*run, kPower,
                                 std::string("The power is at most ") + c.largest +
                                     " at every effect size on the side searched:\nno effect "
                                     "size gives the power asked for.",
                                 c.texts.at(kMarginX));
    }
}

// Margins of 1e-12 and 1 - 1e-12 (as doubles: 1 - 0.999999999999 is
// 1.0000889e-12) and of 1e-6: thresholds beyond 7 and 4.75 standard
// deviations and cells of 1e-12 and less (ends.tsv). From 1 - p of the
// margin near 1 the threshold, and with it the standard error of r, was
// off in the fifth digit (2.243828e+08).
TEST(TetrachoricTest, PostHocAtMarginsNearTheEnds) {
    struct Case {
        const char* tails;
        const char* rho1;
        const char* px;
        const char* py;
        double power, se0;
    };
    const Case cases[] = {
        {"One", "0.1", "1e-12", "0.999999999999", 0.494617241942001, 224378606.095425},
        {"Two", "0.5", "1e-6", "0.999999", 0.999984078269068, 1595.28103751739},
    };
    for (const Case& c : cases) {
        T test;
        const auto run = RunByLabel(test, kPostHoc,
                                    {{"Tail(s)", c.tails},
                                     {kRho1, c.rho1},
                                     {kTotal, "100"},
                                     {kMarginX, c.px},
                                     {kMarginY, c.py}});
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_NEAR(test.power, c.power, 1e-9) << c.px;
        EXPECT_NEAR(test.standardError0 / c.se0, 1.0, 1e-9) << c.px;
    }
}

// One tail: the critical r lies z_(1 - alpha) standard errors from rho0 on
// the effect's side, with the sign of that z, so that alpha and 1 - alpha
// put it at mirrored distances from rho0 (on the same side it would make
// the test at the larger alpha reject less often).
TEST(TetrachoricTest, OneTailedCriticalRMirrorsAboutRho0) {
    for (const char* rho1 : {"0.1", "-0.3"}) {
        double distance[2];
        int i = 0;
        for (const char* alpha : {"0.3", "0.7"}) {
            T test;
            const auto run = RunByLabel(test, kPostHoc,
                                        {{"Tail(s)", "One"},
                                         {kRho1, rho1},
                                         {"$\\alpha$ err prob", alpha},
                                         {"Total sample size", "100"}});
            ASSERT_EQ(run->status, kCalculateDone) << run->message;
            distance[i++] = calc_test::OutputValue(run->outputs, "Critical r lwr") - test.h0Rho;
        }
        EXPECT_NE(distance[0], 0.0) << rho1;
        EXPECT_NEAR(distance[0], -distance[1], 1e-12) << rho1;
    }
}

// The cell cache belongs to the object: a clone and its source each keep
// their own cells.
TEST(TetrachoricTest, EachObjectKeepsItsOwnCells) {
    T test;
    test.ComputeCellProbabilities(-0.1, 0.6, 0.3);
    std::unique_ptr<PowerAnalysis> clone(test.Clone());
    auto& copy = static_cast<T&>(*clone);
    copy.ComputeCellProbabilities(0.5, 0.6, 0.3);
    EXPECT_NEAR(test.cells[0], 0.2664620933, 1e-9);
    EXPECT_GT(copy.cells[0], test.cells[0]);
}

}  // namespace
