// Every message the user reads names the input row it is about or gives the
// reason in the user's words; none names a routine of the numerical layer
// (message_rule.h). Two parts: inputs that take a calculation to a limit of
// the mathematics, each refused on the row of the input that took it there
// with the reason, or answered; and a sweep of the whole catalogue, every
// analysis type, every value of every option and selection, at the
// standard design, at designs drawn from a fixed seed, at the lowest values
// of every count and at the extremes of every number input's magnitude.
//
// The limits: a power that no alpha below 1 reaches (the critical value of
// alpha = 1 leaves the normal distribution), a noncentrality beyond what the
// F distribution computes, margins whose table cells run out of doubles
// before the power asked for (where Post hoc's correlations end too), an
// answer below the smallest alpha searched.
// Each is refused as the main window then shows it ("<label>: <reason>").

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "analysis/option_declarations.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "app/frame/catalogue_sweep_test_support.h"
#include "app/frame/installed_families.h"
#include "app/frame/message_rule.h"
#include "app/options/option_codes.h"
#include "app/options/option_forms.h"
#include "app/options/options_command.h"
#include "numerics/quorix_error.h"

namespace {

using catalogue_sweep::CatalogueTypes;
using catalogue_sweep::IsCount;
using catalogue_sweep::SweptType;
using catalogue_sweep::ValueOf;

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
        const CalculateStatus status = CalculateAsShown(test.get(), c.type, &inputs);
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
    const char* noAlphaAbove = "at every $\\alpha$ down to 1e-07:\nno $\\alpha$ gives the power";
    const char* noLambda = "the largest the F distribution computes";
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
    // A tiny slope variance under H1 gives, with Demidenko's spread, the
    // power Phi(b1 sqrt(N / var0)) = 0.9956502 at every alpha: above the
    // target down to the floor.
    cases.push_back({kPoissonRegressionTestId,
                     kCriterion,
                     {{"X distribution", manual}, {varH1, "1e-30"}},
                     varH1.c_str(),
                     noAlphaAbove});
    // F tests: a numerator df of 1e10 and more asks A priori for a
    // noncentrality beyond 1e10. Sensitivity searches only the effects its
    // input takes, and at the largest of them the power misses the target.
    const std::string power = ParameterNames[kPowerId];
    const char* noEffect = "no effect size gives the power asked for";
    for (const char* text : {"1e10", "1e12", "1e15"}) {
        cases.push_back(
            {kGenericFTestId, kSensitivity, {{numeratorDf, text}}, power.c_str(), noEffect});
    }
    for (TestId id : {kAnovaSpecialTestId, kAncovaTestId}) {
        cases.push_back({id, kAPriori, {{numeratorDf, "1e15"}}, numeratorDf.c_str(), noLambda});
        cases.push_back({id, kSensitivity, {{numeratorDf, "1e12"}}, power.c_str(), noEffect});
        cases.push_back({id, kSensitivity, {{numeratorDf, "1e15"}}, power.c_str(), noEffect});
    }
    // A given effect and N that ask the F distribution for a noncentrality
    // beyond its range: refused on N's row.
    std::list<std::string> effectLabels;
    const std::string groups = ParameterNames[kNumberOfGroupsId];
    const std::string responses = ParameterNames[kResponseVariablesId];
    for (TestId id : {kAnovaGlobalTestId, kHotellingOneGroupTestId, kManovaGlobalTestId,
                      kManovaSpecialTestId, kRegressionR2TestId}) {
        effectLabels.push_back(ParameterNames[FindTest(id)->GetEffectSizeId()]);
        cases.push_back({id,
                         kPostHoc,
                         {{effectLabels.back(), "10"}, {alpha, "1e-6"}, {total, "2147483646"}},
                         total.c_str(),
                         noLambda});
    }
    // The generic z test's Compromise with an H1 spread so wide that beta
    // stays near 1/2 at every alpha: a ratio below it is met by no alpha
    // (the search reached alpha = 1, which has no critical value).
    cases.push_back({kGenericZTestId,
                     kCompromise,
                     {{sd, "1e30"}, {ParameterNames[kRatioId], "0.1"}},
                     ParameterNames[kRatioId],
                     "No $\\alpha$ meets the $\\beta$/$\\alpha$ ratio asked for"});
    // The tetrachoric test's Sensitivity search towards rho1 = +-1 with an
    // extreme margin: its side ends where the standard error of r leaves
    // the doubles, as Post hoc's H1 correlations do, and the power there
    // stays below the target.
    for (const char* text : {"1e-10", "1e-7", "1e-3", "0.999999", "0.9999999999"}) {
        cases.push_back(
            {kTetrachoricTestId, kSensitivity, {{marginX, text}}, power.c_str(), noEffect});
        cases.push_back(
            {kTetrachoricTestId, kSensitivity, {{marginY, text}}, power.c_str(), noEffect});
    }
    // The random-model R^2 test's Criterion: the power at alpha 1e-7, the
    // smallest any of its analysis types takes, already above the target,
    // from N or from rho^2 near 1.
    for (const char* text : {"100000", "1e7", "1e9", "2147483646"})
        cases.push_back(
            {kRegressionRandomTestId, kCriterion, {{total, text}}, total.c_str(), noAlphaAbove});
    cases.push_back(
        {kRegressionRandomTestId, kCriterion, {{rho2, "0.999999"}}, rho2.c_str(), noAlphaAbove});
    // The generic t test's Sensitivity at alpha 1e-7 and 1 df: the critical
    // t is 3e6, and at the largest delta the input takes the power misses
    // the target.
    cases.push_back({kGenericTTestId, kSensitivity, {{alpha, "1e-7"}}, power.c_str(), noEffect});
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
        EXPECT_FALSE(message_rule::NamesARoutine(shown.text)) << shown.text;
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

// ------------------------------------------------ the sweep of the catalogue

// A setting of a test beside its inputs: values of options of its options
// dialog, or one option of a selection of the main window (with the layout
// it brings); the first setting of every test is the standard.
struct Setting {
    std::string name;
    std::vector<std::pair<int, double>> options;  // index into the declared options, value
    std::string selection;                        // the label of a selection of the input list
    int selectionIndex = -1;
};

std::vector<Setting> SettingsOf(PowerAnalysis& prototype, AnalysisType type) {
    // Every combination of the values the options dialog offers. An option
    // without a write of its own (the algorithm of a multivariate
    // criterion) is taken by another's.
    std::vector<Setting> settings;
    for (const catalogue_sweep::OptionSetting& o : catalogue_sweep::OptionCombinations(prototype))
        settings.push_back({o.name, o.options, "", -1});
    if (settings.size() == 1) settings.front().name = " standard options";
    PropertyList inputs;
    prototype.BuildInputList(type, &inputs);
    for (const Property* input : inputs) {
        if (input->GetType() != Property::kSelection) continue;
        const auto* selection = static_cast<const PropertySelection*>(input);
        for (int i = 0; i < selection->GetOptionCount(); ++i) {
            if (i == selection->index) continue;
            settings.push_back(
                {" \"" + input->name + "\" = " + selection->GetOption(i), {}, input->name, i});
        }
    }
    return settings;
}

// A fresh copy of the test in `setting`, and its input list for `type`.
std::unique_ptr<PowerAnalysis> InSetting(PowerAnalysis& prototype, AnalysisType type,
                                         const Setting& setting, PropertyList* inputs) {
    std::unique_ptr<PowerAnalysis> test(prototype.Clone());
    test->BuildInputList(type, inputs);
    catalogue_sweep::WriteOptions(*test, type, setting.options, inputs);
    if (!setting.selection.empty()) {
        auto* selection = static_cast<PropertySelection*>(inputs->Find(setting.selection));
        selection->SetIndex(setting.selectionIndex);
        test->RememberInputs(inputs);
        if (test->InputsChangeLayout(type, inputs)) {
            inputs->Clear();
            test->BuildInputList(type, inputs);
        }
    }
    return test;
}

bool IsNumber(const Property& input) {
    return dynamic_cast<const PropertyDouble*>(&input) != nullptr;
}

std::string Text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// A design drawn around the standard one: a probability or a correlation
// anywhere in (0, 1) or (-1, 0), any other magnitude within a factor of 4
// of its standard value (a count within a factor of 2, at least 1). Such a
// design may be refused; what matters is what the user then reads.
std::vector<std::pair<std::string, std::string>> DrawDesign(const PropertyList& inputs,
                                                            std::mt19937_64& random) {
    const auto uniform = [&random] { return (random() >> 11) * 0x1.0p-53; };
    std::vector<std::pair<std::string, std::string>> design;
    for (const Property* input : inputs) {
        if (!IsNumber(*input) && input->GetType() != Property::kLong) continue;
        const double v = ValueOf(*input);
        const double u = 0.001 + 0.998 * uniform();
        double drawn = v;
        if (IsCount(*input)) {
            drawn = std::max(1.0, std::round(v * std::exp2(2.0 * u - 1.0)));
        } else if (0.0 < v && v < 1.0) {
            drawn = u;
        } else if (-1.0 < v && v < 0.0) {
            drawn = -u;
        } else if (v != 0.0) {
            drawn = v * std::pow(4.0, 2.0 * u - 1.0);
        }
        design.emplace_back(input->name, Text(drawn));
    }
    return design;
}

// What one calculation showed, and its fault by the rule; `row` is the
// refused row's label ("" for none).
struct Judged {
    std::string shown;
    std::string fault;
    std::string row;
};

Judged Judge(PowerAnalysis& test, AnalysisType type, PropertyList* inputs) {
    Judged judged;
    try {
        const CalculateStatus status = CalculateAsShown(&test, type, inputs);
        if (status >= 0) {
            const bool named = status < static_cast<int>(inputs->size());
            judged.row = named ? (*inputs)[status]->name : "";
            judged.shown = test.GetMessage();
            judged.fault = message_rule::Fault(true, named, false, judged.shown);
        } else {
            judged.shown = status == kCalculateDone ? "" : test.GetMessage();
            judged.fault = message_rule::Fault(false, false, false, judged.shown);
        }
    } catch (const QuorixError& e) {
        judged.shown = e.what();
        judged.fault = message_rule::Fault(false, false, true, judged.shown);
    } catch (const std::exception& e) {
        judged.shown = e.what();
        judged.fault = std::string("unexpected exception: ") + e.what();
    }
    return judged;
}

// Designs met at the edges of tests, swept as the drawn ones are: at the
// lowest totals of a small alpha and power 1/2 (the searches ask the F
// distribution for noncentralities beyond its range), a large effect at a
// tiny alpha, the rank tests' moments of a near-certain effect at four
// pairs, and an H1 spread so wide that beta stays near 1/2. "<effect>" is
// the effect's input, whatever the options name it.
const std::map<TestId, std::vector<std::pair<std::string, std::string>>>& EdgeDesigns() {
    static const std::map<TestId, std::vector<std::pair<std::string, std::string>>> designs = {
        {kManovaSpecialTestId,
         {{ParameterNames[kAlphaId], "0.000537"},
          {ParameterNames[kPowerId], "0.5"},
          {ParameterNames[kNumberOfGroupsId], "2"},
          {ParameterNames[kNumberOfPredictorsId], "4"},
          {ParameterNames[kResponseVariablesId], "4"}}},
        {kManovaGlobalTestId, {{"<effect>", "10"}, {ParameterNames[kAlphaId], "1e-6"}}},
        {kWilcoxonMatchedPairsTestId,
         {{"Relative SD", "0.385"},
          {"Moment p1", "1e-6"},
          {ParameterNames[kRatioId], "0.1"},
          {ParameterNames[kTotalSampleSizeId], "4"}}},
        {kGenericZTestId,
         {{ParameterNames[kNoncentralSdId], "1e30"}, {ParameterNames[kRatioId], "0.1"}}},
    };
    return designs;
}

// Magnitudes at the ends of what a number input may hold.
const char* const kMagnitudes[] = {"1e-300", "1e-30", "1e30"};
// A count is swept from 1 up to the first value not refused on its row.
constexpr int kHighestCountSwept = 8;
// And at the largest count an input holds but one (the largest is refused
// against the total it is added to).
constexpr const char* kLargestCount = "2147483646";

class MessagesOfTest : public LimitMessages, public ::testing::WithParamInterface<SweptType> {};

TEST_P(MessagesOfTest, EveryRefusalOrFailureNamesARowOrAReasonAndNoRoutine) {
    const auto [id, type] = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    std::mt19937_64 random(20261212u + 10u * static_cast<unsigned>(id) +
                           static_cast<unsigned>(type));
    int calculations = 0;
    const std::vector<Setting> settings = SettingsOf(*prototype, type);
    // Many combinations of options share most of their designs: fewer
    // drawn for each, and the magnitudes in the first and the selections'.
    const bool many = settings.size() > 16;
    const int drawn = many ? 1 : 2;
    for (const Setting& setting : settings) {
        const bool magnitudes =
            !many || &setting == &settings.front() || !setting.selection.empty();
        PropertyList standard;
        InSetting(*prototype, type, setting, &standard);
        std::vector<std::vector<std::pair<std::string, std::string>>> designs = {{}};
        for (int i = 0; i < drawn; ++i) designs.push_back(DrawDesign(standard, random));
        if (const auto edge = EdgeDesigns().find(id); edge != EdgeDesigns().end()) {
            designs.push_back(edge->second);
            for (auto& [label, text] : designs.back()) {
                if (label != "<effect>") continue;
                for (const Property* input : standard)
                    if (input->name.rfind("Effect size", 0) == 0) label = input->name;
            }
        }
        // Runs one calculation of `design` with `label` typed as `text`.
        const auto run = [&](const auto& design, const std::string& label,
                             const std::string& text) {
            PropertyList inputs;
            std::unique_ptr<PowerAnalysis> test = InSetting(*prototype, type, setting, &inputs);
            std::string context = "type " + std::to_string(type) + "," + setting.name + ":";
            for (const auto& [name, typed] : design) {
                if (Property* input = inputs.Find(name)) input->SetText(typed);
                if (name != label) context += " \"" + name + "\" " + typed;
            }
            if (!label.empty()) {
                inputs.Find(label)->SetText(text);
                context += " \"" + label + "\" " + text;
            }
            ++calculations;
            const Judged judged = Judge(*test, type, &inputs);
            EXPECT_EQ(judged.fault, "") << context;
            return judged;
        };
        for (const auto& design : designs) {
            run(design, "", "");
            // Among many settings, a design other than the standard one is
            // calculated as it is.
            const auto index = &design - &designs.front();
            if (many && index > 0) continue;
            for (const Property* input : standard) {
                if (IsCount(*input)) {
                    for (int count = 1; count <= kHighestCountSwept; ++count) {
                        if (run(design, input->name, std::to_string(count)).row != input->name)
                            break;
                    }
                    if (index == 0 || index > drawn) run(design, input->name, kLargestCount);
                } else if (IsNumber(*input) && &design == &designs.front() && magnitudes) {
                    for (const char* magnitude : kMagnitudes) run(design, input->name, magnitude);
                }
            }
        }
    }
    RecordProperty("calculations", calculations);
}

INSTANTIATE_TEST_SUITE_P(EveryTest, MessagesOfTest, ::testing::ValuesIn(CatalogueTypes(true)),
                         [](const ::testing::TestParamInfo<SweptType>& swept) {
                             return "Test" + std::to_string(static_cast<int>(swept.param.id)) +
                                    "Type" + std::to_string(static_cast<int>(swept.param.type));
                         });

}  // namespace
