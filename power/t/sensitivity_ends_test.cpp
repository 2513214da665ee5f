// Sensitivity of the t tests answers only an effect that the same test's
// Post hoc takes back as shown: the search ends at the largest effect the
// input takes. Where the power there misses the target, the refusal stands
// on the power's row and names that power rounded up; a target that power
// just reaches is answered at that end or before it, never beyond.
//
// The powers at the ends: verification/sensitivity_ends/reference.py (the
// noncentral t by mpmath at 40 digits).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "analysis/calculation_test_support.h"
#include "power/t/power_t_corr.h"
#include "power/t/power_t_generic.h"
#include "power/t/power_t_lin_regression.h"
#include "power/t/power_t_means.h"
#include "power/t/power_t_one_mean.h"
#include "power/t/power_t_regression_coefficient.h"
#include "power/t/power_t_wilcoxon.h"

namespace {

using calc_test::Calculate;
using calc_test::Texts;
using calc_test::With;

std::string Refusal(const std::string& largest) {
    return "The power is at most " + largest +
           " at every effect size on the side searched:\nno effect size gives the power asked for.";
}

struct EndCase {
    const char* what;
    std::function<std::unique_ptr<PowerAnalysis>()> make;
    Texts texts;  // Sensitivity's inputs but the power
    const char* effect;
    double end;           // the end of the side the input takes
    const char* refused;  // a target beyond the power at that end
    const char* largest;  // that power, rounded up
    const char* reached;  // a target just below it
};

template <class Test>
std::function<std::unique_ptr<PowerAnalysis>()> Make() {
    return [] { return std::make_unique<Test>(); };
}

std::unique_ptr<PowerAnalysis> WilcoxonARE() {
    auto test = std::make_unique<PowerTWilcox2>();
    test->wilcoxon.method = 1;
    return test;
}

TEST(SensitivityEnds, TheSearchEndsWhereTheEffectInputEnds) {
    const EndCase cases[] = {
        // The case of the report: d 178.1931 was shown; Post hoc's power at
        // d 20 is 0.0288477.
        {"201",
         Make<PowerTMeans>(),
         {{"tails", "One"}, {"alpha", "3.65e-05"}, {"n1", "2"}, {"n2", "2"}},
         "d",
         20.0,
         "0.901524",
         "0.0288477",
         "0.0288476"},
        {"203",
         Make<PowerTOneMean>(),
         {{"tails", "One"}, {"alpha", "2.07e-05"}, {"n", "3"}},
         "d",
         20.0,
         "0.1301997",
         "0.0485046",
         "0.0485045"},
        {"204",
         Make<PowerTPairedMean>(),
         {{"tails", "One"}, {"alpha", "2.07e-05"}, {"n", "3"}},
         "dz",
         20.0,
         "0.1301997",
         "0.0485046",
         "0.0485045"},
        {"210",
         Make<PowerTMRC1Pred>(),
         {{"tails", "Two"}, {"alpha", "3.63e-06"}, {"n", "7"}, {"preds", "2"}},
         "f2",
         20.0,
         "0.2782936",
         "0.0213375",
         "0.0213374"},
        {"202",
         Make<PowerTCorr>(),
         {{"tails", "One"}, {"alpha", "2.07e-05"}, {"n", "3"}},
         "absrho",
         0.999999,
         "0.1301997",
         "0.0634815",
         "0.0634814"},
        {"211, b1 > b0",
         Make<PowerTLinRegression>(),
         {{"tails", "Two"},
          {"alpha", "1e-06"},
          {"n", "3"},
          {"dir", "Slope > H0"},
          {"b0", "0"},
          {"sx", "1"},
          {"sy", "1"}},
         "b1",
         0.999999,
         "0.999",
         "0.00153499",
         "0.0015349"},
        {"211, b1 < b0",
         Make<PowerTLinRegression>(),
         {{"tails", "Two"},
          {"alpha", "1e-06"},
          {"n", "3"},
          {"dir", "Slope < H0"},
          {"b0", "0"},
          {"sx", "1"},
          {"sy", "1"}},
         "b1",
         -0.999999,
         "0.999",
         "0.00153499",
         "0.0015349"},
        {"200",
         Make<PowerTGeneric>(),
         {{"tails", "Two"}, {"alpha", "1e-7"}, {"df", "1"}},
         "ncp",
         1e4,
         "0.95",
         "0.00125332",
         "0.0012533"},
        {"206, A.R.E. method",
         WilcoxonARE,
         {{"tails", "One"},
          {"alpha", "1.18e-06"},
          {"n1", "1"},
          {"n2", "4"},
          {"parent", "Logistic"}},
         "d",
         20.0,
         "0.1172394",
         "0.027211",
         "0.0272108"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto test = c.make();
        const auto refused = Calculate(*test, kSensitivity, With(c.texts, {{"power", c.refused}}));
        calc_test::ExpectRefused(*refused, calc_test::label::kPower, Refusal(c.largest), c.what);

        auto reaching = c.make();
        const auto answered =
            Calculate(*reaching, kSensitivity, With(c.texts, {{"power", c.reached}}));
        ASSERT_EQ(answered->status, kCalculateDone) << answered->message;
        const std::string shown = answered->Text(c.effect);
        const double value = std::atof(shown.c_str());
        EXPECT_LE(std::fabs(value), std::fabs(c.end)) << shown;
        EXPECT_EQ(value > 0.0, c.end > 0.0) << shown;
        // Typed back into Post hoc, the shown answer is taken and reaches
        // the target to the digits shown.
        Texts postHoc = c.texts;
        postHoc.erase("dir");
        postHoc[c.effect] = shown;
        auto judge = c.make();
        const auto back = Calculate(*judge, kPostHoc, postHoc);
        ASSERT_EQ(back->status, kCalculateDone) << back->message;
        EXPECT_NEAR(judge->power, std::atof(c.reached), 1e-6) << shown;
    }
}

// sigma_x 1.5 puts the slope bound at 2/3 - 1e-6 = 0.66666566..., which
// seven decimals do not hold. A target that only slopes within half a unit
// of the last decimal from the bound reach (the power at the bound is
// 0.00125331221) was answered 0.6666657, which Post hoc refuses; the
// answer shows as the last slope inside the bound.
TEST(SensitivityEnds, AnAnswerNextToAnEndOfMoreDigitsShowsInsideIt) {
    const Texts texts = {{"tails", "Two"}, {"alpha", "1e-06"}, {"n", "3"},  {"dir", "Slope > H0"},
                         {"b0", "0"},      {"sx", "1.5"},      {"sy", "1"}, {"power", "0.0012533"}};
    PowerTLinRegression test;
    const auto run = Calculate(test, kSensitivity, texts);
    ASSERT_EQ(run->status, kCalculateDone) << run->message;
    EXPECT_EQ(run->Text("b1"), "0.6666656");
    Texts postHoc = texts;
    postHoc.erase("dir");
    postHoc.erase("power");
    postHoc["b1"] = run->Text("b1");
    PowerTLinRegression judge;
    EXPECT_EQ(Calculate(judge, kPostHoc, postHoc)->status, kCalculateDone);
}

}  // namespace
