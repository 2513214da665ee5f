// The searches of the regression tests with a covariate (logistic and
// Poisson regression) answer only what their own Post hoc takes back: a
// Sensitivity side ends where the effect input's admitted range ends (an
// odds ratio of 100, Pr(Y=1|X=1) of 1e-6 and 0.999999, a rate ratio of
// 1e-6 and 1000, as the output row shows them), A priori's N at the largest
// total an input takes. A refusal names the largest power inside that
// range rounded up, and so does Criterion's at the largest alpha.
//
// Expected values: verification/admitted_side/reference.R (the power
// functions of the logistic and Poisson references, R's glm() for the
// enumeration method) and closed_forms.py (mpmath).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/calculation_test_support.h"
#include "analysis/parameter_names.h"
#include "numerics/quorix_error.h"
#include "power/z/covariate_integrands.h"
#include "power/z/power_z_generic.h"
#include "power/z/power_z_logistic_regress.h"
#include "power/z/power_z_poisson_regress.h"

namespace {

using calc_test::Texts;

const char* const kRatioLabel = "Exp($\\beta$1)";
const std::string kRefusalEnd =
    " at every effect size on the side searched:\nno effect size gives the power asked for.";

std::function<std::unique_ptr<PowerAnalysis>()> Logistic(int covariate, bool enumeration, bool wald,
                                                         bool demidenko = true) {
    return [=] {
        auto test = std::make_unique<PowerZLogisticRegress>();
        test->xDistribution = covariate;
        test->useEnumeration = enumeration;
        test->enumerationWald = wald;
        test->demidenko = demidenko;
        return std::unique_ptr<PowerAnalysis>(std::move(test));
    };
}

std::function<std::unique_ptr<PowerAnalysis>()> Poisson(int covariate, bool demidenko) {
    return [=] {
        auto test = std::make_unique<PowerZPoissonRegress>();
        test->xDistribution = covariate;
        test->demidenko = demidenko;
        return std::unique_ptr<PowerAnalysis>(std::move(test));
    };
}

struct SideCase {
    const char* name;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    Texts texts;
    // A refusal: the largest power as the sentence names it. An answer: the
    // label of its row, and its value where a reference gives it.
    const char* atMost;
    const char* answerLabel;
    double expected = NAN;
};

// The searches answered beyond the admitted end (odds ratios of 336.2988
// and 143.9572, a rate ratio of 2.465982e+10), where Post hoc refuses;
// the largest power inside misses the target. Below p0 the power of the
// enumerated Wald test has two peaks, the higher near p0, between the
// points of the grid, or one between no difference and the grid's first
// point; and the odds ratio's lower end is where p1 reaches 1e-6 as the
// row shows it.
TEST(AdmittedSide, SensitivityRefusesNamingTheLargestPowerInsideTheRange) {
    const SideCase cases[] = {
        {"310 enumeration LR, normal X (largest power 0.1292580284 at OR 100)",
         Logistic(kXNormal, true, false),
         {{"tails", "Two"},
          {"dir", "p2 >= p1"},
          {"pH0", "0.459"},
          {"alpha", "1.26e-05"},
          {"N", "18"},
          {"xmu", "-0.239"},
          {"xsigma", "0.614"},
          {"power", "0.2"}},
         "0.129259",
         nullptr},
        {"310 Demidenko, binomial X (0.9902173525 at OR 100)",
         Logistic(kXBinomial, false, true),
         {{"tails", "Two"},
          {"dir", "p2 >= p1"},
          {"pH0", "0.0119"},
          {"xpi", "0.3834"},
          {"alpha", "2.741e-06"},
          {"N", "248"},
          {"power", "0.999436513711"}},
         "0.990218",
         nullptr},
        {"310 enumeration Wald, log-normal X, two peaks (0.3632525514 at OR 0.2509)",
         Logistic(kXLognormal, true, true),
         {{"tails", "Two"},
          {"dir", "p2 <= p1"},
          {"pH0", "0.9979"},
          {"xmu", "0.3658"},
          {"xsigma", "0.9586"},
          {"alpha", "0.09213"},
          {"N", "8"},
          {"power", "0.978263249031"}},
         "0.363253",
         nullptr},
        {"310 Signorini, standard normal X, the odds ratio's lower end 2.333336e-06 "
         "(0.003803517142)",
         Logistic(kXNormal, false, true, false),
         {{"tails", "Two"},
          {"dir", "p2 <= p1"},
          {"pH0", "0.3"},
          {"R2x", "0.9"},
          {"alpha", "1e-07"},
          {"N", "2"},
          {"power", "0.0038036"}},
         "0.00380352",
         nullptr},
        {"310 enumeration Wald, log-normal X of sigma 3.938, a peak next to no difference "
         "(0.03295121828 at OR 0.9831)",
         [] {
             auto test = Logistic(kXLognormal, true, true)();
             static_cast<PowerZLogisticRegress*>(test.get())->enumerationMaxN = 20;
             return test;
         },
         {{"tails", "Two"},
          {"dir", "p2 <= p1"},
          {"pH0", "0.5813"},
          {"xmu", "0"},
          {"xsigma", "3.938"},
          {"alpha", "0.0102"},
          {"N", "6"},
          {"power", "0.9"}},
         "0.0329513",
         nullptr},
        {"308 Demidenko, uniform X (8.619982234e-05 at ratio 3.655)",
         Poisson(kXUniform, true),
         {{"tails", "One"},
          {"dir", "$\\beta$1 >= 0"},
          {"baserate", "2.037"},
          {"exposure", "0.3887"},
          {"R2x", "0.1854"},
          {"xleft", "-1.563"},
          {"xright", "0.1837"},
          {"alpha", "1.096e-06"},
          {"N", "18"},
          {"power", "0.554548543236"}},
         "8.61999e-05",
         nullptr},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const auto run = calc_test::Calculate(*test, kSensitivity, c.texts);
        calc_test::ExpectRefused(*run, calc_test::label::kPower,
                                 "The power is at most " + std::string(c.atMost) + kRefusalEnd,
                                 c.name);
    }
}

// Answers next to an admitted end; where every expected count lies below
// 1e-5 up to a ratio near 3.2 (a power all but flat next to no difference,
// which Post hoc refused until the enumeration's count range reached count
// 1, below); and where Post hoc refuses the ratios beyond a point (a
// log-normal X, whose moments of e^(beta1 X) the slope variances cannot
// carry from a rate ratio near 1.7: the search saw no power there and
// refused with "at most 0"). Each shows a value Post hoc takes, and Post
// hoc half a unit of its last digit below and above it brackets the power
// asked for.
TEST(AdmittedSide, AnswersNextToTheEndTypeBack) {
    const SideCase cases[] = {
        {"310 enumeration LR, normal X, just below OR 100",
         Logistic(kXNormal, true, false),
         {{"tails", "Two"},
          {"dir", "p2 >= p1"},
          {"pH0", "0.459"},
          {"alpha", "1.26e-05"},
          {"N", "18"},
          {"xmu", "-0.239"},
          {"xsigma", "0.614"},
          {"power", "0.1292579"}},
         nullptr,
         "Odds ratio"},
        {"310 Signorini, standard normal X, next to the odds ratio's lower end",
         Logistic(kXNormal, false, true, false),
         {{"tails", "Two"},
          {"dir", "p2 <= p1"},
          {"pH0", "0.3"},
          {"R2x", "0.9"},
          {"alpha", "1e-07"},
          {"N", "2"},
          {"power", "0.003803517"}},
         nullptr,
         "Odds ratio"},
        {"308 enumeration LR, expected counts below 1e-5 up to a ratio near 3.2",
         [] {
             auto test = Poisson(kXBinomial, true)();
             auto* poisson = static_cast<PowerZPoissonRegress*>(test.get());
             poisson->useEnumeration = true;
             poisson->enumerationWald = false;
             poisson->varianceCorrection = false;
             return test;
         },
         {{"tails", "Two"},
          {"dir", "$\\beta$1 >= 0"},
          {"baserate", "4.2073786431218545e-06"},
          {"exposure", "0.7293"},
          {"xpi", "0.5715"},
          {"alpha", "0.0174"},
          {"N", "3367"},
          {"power", "0.05"}},
         nullptr,
         kRatioLabel,
         85.89423524},
        {"308 Signorini, log-normal X, b1 >= 0",
         Poisson(kXLognormal, false),
         {{"tails", "Two"},
          {"dir", "$\\beta$1 >= 0"},
          {"baserate", "0.7991"},
          {"exposure", "0.8785"},
          {"R2x", "0.4059"},
          {"xmu", "-0.1574"},
          {"xsigma", "1.045"},
          {"alpha", "5.283e-06"},
          {"N", "45"},
          {"power", "0.157370902852"}},
         nullptr,
         kRatioLabel},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const auto run = calc_test::Calculate(*test, kSensitivity, c.texts);
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        const Property* row = run->outputs.Find(c.answerLabel);
        ASSERT_NE(row, nullptr);
        const double shown = std::stod(row->text);
        if (!std::isnan(c.expected)) {
            EXPECT_NEAR(shown, c.expected, calc_test::DisplayTolerance(c.expected)) << row->text;
        }
        const double half = 0.5 * (0.01 < shown && shown < 100.0
                                       ? 1e-7
                                       : std::pow(10.0, std::floor(std::log10(shown)) - 6.0));
        const double target = std::stod(c.texts.at("power"));
        Texts postHoc = c.texts;
        postHoc.erase("dir");
        postHoc.erase("power");
        const std::string key = c.answerLabel == kRatioLabel ? "expb1" : "OR";
        // Post hoc at the value shown, then half a unit below and above it;
        // a half unit beyond the admitted end is no input, and the value
        // shown stands in for it.
        auto powerAt = [&](const std::string& text) {
            postHoc[key] = text;
            auto back = c.make();
            const auto typed = calc_test::Calculate(*back, kPostHoc, postHoc);
            return typed->status == kCalculateDone ? back->power : NAN;
        };
        double powers[3];
        powers[1] = powerAt(row->text);
        ASSERT_FALSE(std::isnan(powers[1])) << row->text << " is refused";
        for (int i : {0, 2}) {
            std::ostringstream text;
            text.precision(12);
            text << shown + (i - 1) * half;
            powers[i] = powerAt(text.str());
            if (std::isnan(powers[i])) powers[i] = powers[1];
        }
        EXPECT_LE(std::min(powers[0], powers[2]), target + 1e-12) << row->text;
        EXPECT_GE(std::max(powers[0], powers[2]), target - 1e-12) << row->text;
    }
}

// The enumeration's chi-square test takes a one-tailed alpha doubled, and
// its power never falls below that level: a power asked for between alpha
// and it is no effect's. The search answered no difference, which Post hoc
// refuses (an odds ratio of 1) or at which it gives the level.
TEST(AdmittedSide, OneTailedEnumerationRefusesAPowerBelowItsLevel) {
    auto logistic = Logistic(kXNormal, true, true)();
    const auto run = calc_test::Calculate(*logistic, kSensitivity,
                                          {{"tails", "One"},
                                           {"dir", "p2 <= p1"},
                                           {"pH0", "0.1959"},
                                           {"xmu", "-0.3834"},
                                           {"xsigma", "1.341"},
                                           {"alpha", "0.4857"},
                                           {"N", "104"},
                                           {"power", "0.75775342234"}});
    calc_test::ExpectRefused(*run, calc_test::label::kPower,
                             "The power is at least 0.9714" + kRefusalEnd, "310");
    // The level itself is every effect's power: any effect answers it.
    auto poisson = Poisson(kXNormal, true)();
    static_cast<PowerZPoissonRegress*>(poisson.get())->useEnumeration = true;
    const Texts level = {{"tails", "One"}, {"dir", "$\\beta$1 >= 0"}, {"alpha", "0.1"}, {"N", "2"},
                         {"R2x", "0.6"},   {"power", "0.2"}};
    EXPECT_EQ(calc_test::Calculate(*poisson, kSensitivity, level)->status, kCalculateDone);
    const auto below =
        calc_test::Calculate(*poisson, kSensitivity, calc_test::With(level, {{"power", "0.19"}}));
    calc_test::ExpectRefused(*below, calc_test::label::kPower,
                             "The power is at least 0.2" + kRefusalEnd, "308");
}

// Criterion's refusal names the power at the largest alpha an input takes
// rounded up to six digits: rounded to nearest, "at most" fell below it.
TEST(AdmittedSide, CriterionNamesThePowerAtTheLargestAlphaRoundedUp) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PowerAnalysis>()> make;
        Texts texts;
        const char* atMost;
    };
    const Case cases[] = {
        {"300 one tail (0.989482151)",
         [] { return std::unique_ptr<PowerAnalysis>(new PowerZGeneric); },
         {{"tails", "One"}, {"mu", "0.4998"}, {"sigma", "2.47"}, {"power", "0.9923594"}},
         "0.989483"},
        {"310 Signorini, binomial X, two tails (0.5175302599)",
         [] {
             auto test = Logistic(kXBinomial, false, true, false)();
             static_cast<PowerZLogisticRegress*>(test.get())->varianceCorrection = true;
             return test;
         },
         {{"tails", "Two"},
          {"OR", "1.021"},
          {"pH0", "0.481"},
          {"N", "154"},
          {"R2x", "0.4"},
          {"xpi", "0.737"},
          {"power", "0.5188485"}},
         "0.517531"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const auto run = calc_test::Calculate(*test, kCriterion, c.texts);
        EXPECT_GE(run->status, 0);
        EXPECT_EQ(run->message.rfind("The power is at most " + std::string(c.atMost) +
                                         " at every $\\alpha$ up to 0.9999999:\nno $\\alpha$ "
                                         "gives the power asked for.\n",
                                     0),
                  0u)
            << run->message;
    }
}

// The enumeration method cannot fit the expected data set of the smallest
// totals (too few subjects for the model): A priori, whose search met one
// of them, answers the smallest total whose data set is fitted and reaches
// the target (R's glm(): 0.1945898 at N 3, 0.2814170 at N 4; 0.0908575 at
// N 6, 0.0998654 at N 7) instead of refusing. So it does where the search
// found no total at all, its power held at alpha by the large-sample method
// from N 20 on (0.1159894 at N 5, 0.1938202 at N 7).
TEST(AdmittedSide, APrioriPassesOverTotalsWhoseDataSetCannotBeFitted) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PowerAnalysis>()> make;
        Texts texts;
        double total;
    };
    const Case cases[] = {
        {"310 enumeration LR, log-normal X, enumerated below N 20",
         [] {
             auto test = Logistic(kXLognormal, true, false)();
             auto* logistic = static_cast<PowerZLogisticRegress*>(test.get());
             logistic->enumerationMaxN = 20;
             return test;
         },
         {{"tails", "One"},
          {"OR", "3.6054457866985251e-07"},
          {"pH0", "0.735"},
          {"xmu", "0"},
          {"xsigma", "1.907"},
          {"alpha", "0.06652"},
          {"power", "0.2814170"}},
         4},
        {"310 enumeration LR below N 20, log-normal X of sigma 13.22: the large sample keeps the "
         "power at alpha",
         [] {
             auto test = Logistic(kXLognormal, true, false, false)();
             auto* logistic = static_cast<PowerZLogisticRegress*>(test.get());
             logistic->enumerationMaxN = 20;
             logistic->SetOddsRatioInput(false);
             return test;
         },
         {{"tails", "Two"},
          {"pH1", "0.3471"},
          {"pH0", "0.6003"},
          {"xmu", "0"},
          {"xsigma", "13.2203848"},
          {"alpha", "0.007366"},
          {"power", "0.1938202"}},
         7},
        {"308 enumeration LR, Poisson X",
         [] {
             auto test = Poisson(kXPoisson, false)();
             auto* poisson = static_cast<PowerZPoissonRegress*>(test.get());
             poisson->useEnumeration = true;
             poisson->enumerationWald = false;
             poisson->varianceCorrection = false;
             return test;
         },
         {{"tails", "Two"},
          {"expb1", "1e-06"},
          {"baserate", "0.7378"},
          {"exposure", "0.4023"},
          {"R2x", "0.1226"},
          {"xlambda", "1.93"},
          {"alpha", "0.02056"},
          {"power", "0.0998653"}},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto test = c.make();
        const auto run = calc_test::Calculate(*test, kAPriori, c.texts);
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_EQ(run->Value("N"), c.total);
    }
}

// A priori's N is one Post hoc takes: beyond the largest total an input
// takes (an odds ratio of 1.00001 needs some 8e11 subjects) the search is
// refused on the power's row, as the Poisson regression's is.
TEST(AdmittedSide, APrioriRefusesATotalBeyondTheLargestInput) {
    PowerZLogisticRegress test;
    PropertyList inputs;
    test.BuildInputList(kAPriori, &inputs);
    inputs.Find("Tail(s)")->SetText("Two");
    inputs.Find("Odds ratio")->SetText("1.00001");
    const CalculateStatus status = CalculateAsShown(&test, kAPriori, &inputs);
    int powerRow = -1;
    inputs.FindWithIndex(calc_test::label::kPower, &powerRow);
    EXPECT_EQ(status, powerRow) << test.GetMessage();
    // The largest total misses the target, so no total reaches it.
    PowerZLogisticRegress postHoc;
    const auto largest = calc_test::Calculate(
        postHoc, kPostHoc, {{"tails", "Two"}, {"OR", "1.00001"}, {"N", "2147483646"}});
    ASSERT_EQ(largest->status, kCalculateDone) << largest->message;
    EXPECT_LT(postHoc.power, 0.95);
}

// Where every expected count of the Poisson enumeration lies below 1e-5, the
// count range cut at the 0.99999 quantile held count 0 alone: no model fits
// such a data set, and Post hoc refused every rate ratio below the one
// whose largest count crosses 1e-5 (2.237 here). The range now reaches
// count 1, so the power is continuous there, and Sensitivity finds the
// root nearest no difference instead of answering the first ratio taken,
// whose power lay above the target (R's glm(),
// verification/poisson_rare_counts/reference.R, "cut" rows).
TEST(AdmittedSide, PoissonEnumerationFitsExpectedCountsBelowTheCut) {
    auto make = [](int covariate, bool wald) {
        auto test = Poisson(covariate, false)();
        auto* poisson = static_cast<PowerZPoissonRegress*>(test.get());
        poisson->useEnumeration = true;
        poisson->enumerationWald = wald;
        return test;
    };
    const Texts lr = {{"tails", "Two"}, {"baserate", "7.752853e-06"}, {"exposure", "0.5766"},
                      {"xpi", "0.955"}, {"alpha", "0.04484"},         {"N", "49"}};
    const Texts wald = {{"tails", "One"},  {"baserate", "2e-06"}, {"exposure", "1.5"},
                        {"R2x", "0.2"},    {"xmu", "0.3"},        {"xsigma", "1.2"},
                        {"alpha", "0.05"}, {"N", "3000"}};
    struct Case {
        int covariate;
        bool wald;
        const Texts* texts;
        const char* ratio;
        double power;
    };
    const Case cases[] = {
        {kXBinomial, false, &lr, "1.5", 0.0448402565312},
        {kXBinomial, false, &lr, "2.2", 0.0448411227892},
        {kXBinomial, false, &lr, "2.236", 0.044841176959},
        {kXBinomial, false, &lr, "2.237", 0.0448411784742},
        {kXNormal, true, &wald, "0.9", 0.100019027872},
        {kXNormal, true, &wald, "1.2", 0.100063082835},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        auto test = make(c.covariate, c.wald);
        const auto run =
            calc_test::Calculate(*test, kPostHoc, calc_test::With(*c.texts, {{"expb1", c.ratio}}));
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_NEAR(test->power, c.power, 1e-12);
    }
    auto test = make(kXBinomial, false);
    const auto run = calc_test::Calculate(
        *test, kSensitivity,
        calc_test::With(lr, {{"dir", "$\\beta$1 >= 0"}, {"power", "0.0448411"}}));
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    const Property* row = run->outputs.Find(kRatioLabel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, "2.1847057");  // 2.18470568921
}

// Every p1 within 1e-6 of p0 takes the power at p0 - 1e-6, which next to
// p0 0.999999 lies far above alpha (0.4556270): the power jumps there. A
// target below that jump is no root of it (no p1 a user can type has a
// power between); the search answered p1 0.9999989, next to p0, and now
// answers where the power falls back through the target (R:
// verification/admitted_side/reference.R, "310 Demidenko next to none"),
// or refuses where it never does.
TEST(AdmittedSide, APowerAboveTheTargetNextToNoDifferenceFallsThroughIt) {
    auto make = [] {
        auto test = Logistic(kXLognormal, false, true)();
        static_cast<PowerZLogisticRegress*>(test.get())->SetOddsRatioInput(false);
        return test;
    };
    const Texts design = {{"tails", "Two"}, {"dir", "p2 <= p1"},  {"pH0", "0.999999"},
                          {"xmu", "0"},     {"xsigma", "0.6787"}, {"alpha", "5.634e-05"},
                          {"N", "62"}};
    struct Case {
        const char* power;
        double p1;
    };
    for (const Case& c : {Case{"0.0105462", 0.999996432}, Case{"0.3247617", 0.9999977817}}) {
        SCOPED_TRACE(c.power);
        auto test = make();
        const auto run = calc_test::Calculate(*test, kSensitivity,
                                              calc_test::With(design, {{"power", c.power}}));
        ASSERT_EQ(run->status, kCalculateDone) << run->message;
        EXPECT_NEAR(run->Value("pH1"), c.p1, 1e-7);
    }
    // Above the jump's power the side's largest power, the jump's, decides.
    auto test = make();
    const auto above =
        calc_test::Calculate(*test, kSensitivity, calc_test::With(design, {{"power", "0.46"}}));
    calc_test::ExpectRefused(*above, calc_test::label::kPower,
                             "The power is at most 0.455628" + kRefusalEnd, "above the jump");
}

}  // namespace

// A Criterion whose power at alpha 1e-7, the smallest an input takes,
// already passes the target answered alpha 3.669301e-08, which no type
// takes back; so did a Compromise whose beta/alpha there lies below the
// ratio. Both refuse, naming the power at 1e-7 rounded down (R:
// verification/admitted_side/alpha_floor.R, 0.972817801978 against the
// target 0.9728178; beta/alpha 4.5e-06 against the ratio 1).
TEST(AdmittedSide, CriterionAndCompromiseRefuseARootBelowTheSmallestAlpha) {
    const Texts design = {{"tails", "One"},      {"baserate", "0.9246"}, {"expb1", "0.2908"},
                          {"exposure", "1.742"}, {"R2x", "0"},           {"xmu", "0"},
                          {"xsigma", "3.844"}};
    struct Case {
        AnalysisType type;
        Texts texts;
        std::string refusal;
    };
    const std::string tryAgain =
        "\nPlease try a smaller effect or sample size, or less extreme X parameters.";
    const Case cases[] = {
        {kCriterion, calc_test::With(design, {{"N", "29"}, {"power", "0.9728178"}}),
         "The power is at least 0.972817 at every $\\alpha$ down to 1e-07:\nno $\\alpha$ gives "
         "the power asked for." +
             tryAgain},
        {kCompromise, calc_test::With(design, {{"N", "400"}, {"q", "1"}}),
         "The power is at least 0.999999 at every $\\alpha$ down to 1e-07:\nno $\\alpha$ meets the "
         "$\\beta$/$\\alpha$ ratio asked for." +
             tryAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto test = Poisson(kXLognormal, false)();
        const auto run = calc_test::Calculate(*test, c.type, c.texts);
        EXPECT_GE(run->status, 0);
        EXPECT_EQ(run->message, c.refusal);
    }
}
