// Inputs that take a calculation to a limit of the mathematics: a power
// that no alpha below 1 reaches (the critical value of alpha = 1 leaves the
// normal distribution), a noncentrality beyond what the F distribution
// computes, margins whose table cells run out of doubles before the power
// asked for, an answer below the smallest alpha searched. Each is refused
// on the row of the input that took it there, with the reason, as the main
// window then shows it ("<label>: <reason>"), or answered. Never a failure
// whose text names a routine of the numerical layer ("NormalDist-Quantile:
// input parameter out of range", "FDist-Cdf: ...", "TDist-Cdf: ...",
// "TetrachoricStandardError: negative variance", "Underflow"), which says
// nothing of what the user typed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "app/frame/installed_families.h"
#include "numerics/quorix_error.h"

namespace {

// The numerical layer's own texts: a distribution's routine and
// operation, the tetrachoric estimator's, a bare underflow.
bool NamesAnInternalRoutine(const std::string& text) {
    for (const char* mark : {"Dist-", "Underflow", "negative variance", "Tetrachoric"}) {
        if (text.find(mark) != std::string::npos) return true;
    }
    return false;
}

constexpr const char* kOptionPrefix = "<option ";

struct Case {
    TestId id;
    AnalysisType type;
    std::vector<std::pair<std::string, std::string>> texts;
    const char* row;     // the label of the row refused; nullptr: answered
    const char* reason;  // part of the message (or of an output, answered)
};

// What the main window shows for one calculation: the refused row's label
// and its message as the frame writes it, the outputs, or a failure's
// text (shown there as "not able to compute").
struct Shown {
    bool failed = false;
    std::string rowLabel;
    std::string text;
};

Shown Calculate(const Case& c) {
    std::unique_ptr<PowerAnalysis> test(FindTest(c.id)->Clone());
    PropertyList inputs;
    test->BuildInputList(c.type, &inputs);
    for (const auto& [label, text] : c.texts) {
        Property* input = inputs.Find(label);
        if (input == nullptr) {
            ADD_FAILURE() << c.id << " has no input " << label;
            return {};
        }
        if (text.rfind(kOptionPrefix, 0) == 0) {
            // A selection, and the layout it brings, as the window has it.
            static_cast<PropertySelection*>(input)->SetIndex(
                std::stoi(text.substr(std::string(kOptionPrefix).size())));
            test->RememberInputs(&inputs);
            if (test->InputsChangeLayout(c.type, &inputs)) {
                inputs.Clear();
                test->BuildInputList(c.type, &inputs);
            }
            continue;
        }
        input->SetText(text);
    }
    Shown shown;
    try {
        const CalculateStatus status = CalculateWithInputErrors(test.get(), c.type, &inputs);
        if (status >= 0) {
            shown.rowLabel = status < static_cast<int>(inputs.size()) ? inputs[status]->name : "";
            shown.text = InputErrorText(test->GetMessage(), shown.rowLabel);
            return shown;
        }
        PropertyList outputs;
        test->BuildOutputList(c.type, &outputs);
        test->GetOutputs(c.type, &outputs);
        for (const Property* output : outputs)
            shown.text += output->name + "=" + output->text + " ";
    } catch (const QuorixError& e) {
        shown.failed = true;
        shown.text = e.what();
    }
    return shown;
}

class LimitMessages : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

TEST_F(LimitMessages, EachLimitNamesTheInputRowAndWhy) {
    const std::string sd = ParameterNames[kNoncentralSdId];
    const std::string numeratorDf = ParameterNames[kNumeratorDfId];
    const std::string marginX = ParameterNames[kMarginalPropXId];
    const std::string marginY = ParameterNames[kMarginalPropYId];
    const std::string total = ParameterNames[kTotalSampleSizeId];
    const std::string rho2 = ParameterNames[kH1Rho2Id];
    const std::string alpha = ParameterNames[kAlphaId];
    const std::string varH0 = "X Var($\\beta$|H0)";
    const std::string varH1 = "X Var($\\beta$|H1)";
    const std::string manual = "<option 6>";
    const char* noAlphaUpTo1 = "at every $\\alpha$ up to 0.9999999:\nno $\\alpha$ gives the power";
    const char* noAlphaAbove = "at every $\\alpha$ down to 1e-99:\nno $\\alpha$ gives the power";
    const char* noLambda = "the largest the F distribution computes";
    const char* noTable = "at which the standard error of r can be computed";
    std::vector<Case> cases;
    // z tests, Criterion: an H1 distribution so wide, or a slope variance
    // under H0 so far above that under H1, that the power stays below the
    // target up to the largest alpha.
    for (const char* text : {"1e5", "1e30", "1e300"})
        cases.push_back({kGenericZTestId, kCriterion, {{sd, text}}, sd.c_str(), noAlphaUpTo1});
    for (TestId id : {kPoissonRegressionTestId, kLogisticRegressionTestId}) {
        for (const char* text : {"1000", "1e5", "1e300"}) {
            cases.push_back({id,
                             kCriterion,
                             {{"X distribution", manual}, {varH0, text}},
                             varH0.c_str(),
                             noAlphaUpTo1});
        }
    }
    cases.push_back({kPoissonRegressionTestId,
                     kCriterion,
                     {{"X distribution", manual}, {varH1, "1e-30"}},
                     varH1.c_str(),
                     noAlphaUpTo1});
    // F tests: a numerator df of 1e10 and more asks A priori and
    // Sensitivity for a noncentrality beyond 1e10.
    for (const char* text : {"1e10", "1e12", "1e15"}) {
        cases.push_back(
            {kGenericFTestId, kSensitivity, {{numeratorDf, text}}, numeratorDf.c_str(), noLambda});
    }
    for (TestId id : {kAnovaSpecialTestId, kAncovaTestId}) {
        cases.push_back({id, kAPriori, {{numeratorDf, "1e15"}}, numeratorDf.c_str(), noLambda});
        cases.push_back({id, kSensitivity, {{numeratorDf, "1e12"}}, numeratorDf.c_str(), noLambda});
        cases.push_back({id, kSensitivity, {{numeratorDf, "1e15"}}, numeratorDf.c_str(), noLambda});
    }
    // The tetrachoric test's Sensitivity search towards rho1 = +-1 with an
    // extreme margin: the margin farther from 1/2 is named.
    for (const char* text : {"1e-10", "1e-7", "1e-3", "0.999999", "0.9999999999"}) {
        cases.push_back(
            {kTetrachoricTestId, kSensitivity, {{marginX, text}}, marginX.c_str(), noTable});
        cases.push_back(
            {kTetrachoricTestId, kSensitivity, {{marginY, text}}, marginY.c_str(), noTable});
    }
    // The random-model R^2 test's Criterion: the power at alpha 1e-99
    // already above the target, from N or from rho^2 near 1.
    for (const char* text : {"100000", "1e7", "1e9", "2147483646"})
        cases.push_back(
            {kRegressionRandomTestId, kCriterion, {{total, text}}, total.c_str(), noAlphaAbove});
    cases.push_back(
        {kRegressionRandomTestId, kCriterion, {{rho2, "0.999999"}}, rho2.c_str(), noAlphaAbove});
    // The generic t test's Sensitivity at alpha 1e-7 and 1 df: the critical
    // t is 3e6, beyond every noncentrality the t sums take.
    cases.push_back({kGenericTTestId,
                     kSensitivity,
                     {{alpha, "1e-7"}},
                     alpha.c_str(),
                     "no $\\delta$ gives the power asked for"});
    // The slope test's slopes run up to sigma_y / sigma_x: near the largest
    // double the searches' steps overflow.
    cases.push_back({kOneSlopeTestId,
                     kSensitivity,
                     {{"Std dev $\\sigma$_y", "1e308"}},
                     "Std dev $\\sigma$_y",
                     "lies beyond 1e300"});

    for (const Case& c : cases) {
        std::string context = "test " + std::to_string(c.id) + " type " + std::to_string(c.type);
        for (const auto& [label, text] : c.texts) context += " \"" + label + "\" = " + text;
        SCOPED_TRACE(context);
        const Shown shown = Calculate(c);
        EXPECT_FALSE(NamesAnInternalRoutine(shown.text)) << shown.text;
        EXPECT_FALSE(shown.failed) << shown.text;
        EXPECT_EQ(shown.rowLabel, c.row ? c.row : "") << shown.text;
        EXPECT_NE(shown.text.find(c.reason), std::string::npos) << shown.text;
    }
}

// A standard deviation of y so large that its square overflows: the slope
// test's Sensitivity finds the slope as at sigma_y = 1, scaled by 1e300
// (the noncentrality depends on the slope over sigma_y alone).
TEST_F(LimitMessages, ASlopeOfAHugeSpreadIsFound) {
    const std::string sdY = "Std dev $\\sigma$_y";
    const Shown unit = Calculate({kOneSlopeTestId, kSensitivity, {}, nullptr, ""});
    const Shown huge = Calculate({kOneSlopeTestId, kSensitivity, {{sdY, "1e300"}}, nullptr, ""});
    ASSERT_FALSE(unit.failed) << unit.text;
    ASSERT_FALSE(huge.failed) << huge.text;
    EXPECT_EQ(huge.rowLabel, "") << huge.text;
    auto slope = [](const std::string& outputs) {
        const std::string key = "Slope H1=";
        const size_t at = outputs.find(key);
        return at == std::string::npos ? NAN : std::stod(outputs.substr(at + key.size()));
    };
    EXPECT_NEAR(slope(huge.text) / 1e300, slope(unit.text), 1e-6 * slope(unit.text))
        << unit.text << "\n"
        << huge.text;
}

}  // namespace
