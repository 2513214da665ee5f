// The X-Y plot draws what the analysis computes. For every test of the
// catalogue, every combination of the values its options dialog offers and
// every analysis type the plot opens on, random valid designs (from a fixed
// seed) are calculated as the main window does; the plot, opened on that
// analysis and evaluated at the analysis's own working point (the inputs as
// typed, a Compromise's alpha as found), must give the output the analysis
// shows to the digits it shows: the power, the total sample size, alpha or
// the effect size. No outside reference is needed: the two paths must agree,
// and where a test converts its inputs before it solves, the plot must too.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "analysis/option_declarations.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "app/frame/installed_families.h"
#include "app/options/option_codes.h"
#include "app/options/option_forms.h"
#include "app/options/options_command.h"
#include "app/xyplot/xy_plot_settings.h"
#include "numerics/rounding.h"
#include "power/exact/power_exact.h"
#include "power/t/power_t_wilcoxon.h"

namespace {

// ------------------------------------------------------------ options

// The main window as an option's write sees it: the inputs it shows.
class ShownInputs : public OptionScreen {
  public:
    Property* FindParameter(std::string name) override { return inputs.Find(name); }
    PropertyList& Inputs() override { return inputs; }
    void SetEffectSize(double) override {}
    PropertyList inputs;
};

// The number of buttons of the radio group that begins at `firstId` in the
// dialog's form: a group runs from a button styled as a group's first to the
// next such button.
int RadioGroupSize(const platform::DialogTemplate& form, int firstId) {
    int size = 0;
    bool inGroup = false;
    for (const platform::ControlSpec& control : form.controls) {
        if (control.kind != platform::ControlKind::RadioButton) continue;
        if (control.style & platform::kGroup) {
            if (inGroup) break;
            inGroup = control.id == firstId;
        } else if (!inGroup && control.id == firstId) {
            inGroup = true;
        }
        if (inGroup) ++size;
    }
    return size;
}

// The values the dialog offers for `option`, given the options chosen
// before it (the statistics of an unconditional test follow its measure).
// An edit offers any number: it keeps the test's own, as does an option
// the dialog shows disabled.
std::vector<double> OfferedValues(PowerAnalysis& test, const TestOption& option,
                                  const platform::DialogTemplate& form,
                                  const OptionValues& chosen) {
    std::vector<double> values;
    if (!option.enabled) return {option.read()};
    switch (option.kind) {
        case OptionKind::kFlag:
        case OptionKind::kPage:
            return {0, 1};
        case OptionKind::kNumber:
            return {option.read()};
        case OptionKind::kChoice:
            for (int i = 0; i < RadioGroupSize(form, option.id); ++i) values.push_back(i);
            break;
        case OptionKind::kList:
            if (option.id == kEffectIndexList) {
                for (const auto& entry : option_codes::EffectIndexEntries())
                    values.push_back(entry.code);
            } else if (option.id == kStatisticList && test.GetTestId() == kFisherTestId) {
                for (size_t i = 0; i < option_codes::FisherStatistics().size(); ++i)
                    values.push_back(static_cast<double>(i));
            } else if (option.id == kStatisticList) {
                const auto measure = chosen.find(kEffectIndexList);
                const int index = measure == chosen.end() ? 0 : static_cast<int>(measure->second);
                for (const auto& entry : option_codes::UncondStatistics(test.GetTestId(), index))
                    values.push_back(entry.code);
            }
            break;
    }
    if (values.empty()) values.push_back(option.read());
    return values;
}

// Every combination of the values the test's options dialog offers (at
// most a few dozen; the rank tests' two pages give the most).
std::vector<OptionValues> OptionChoices(PowerAnalysis& prototype) {
    const TestOptions options = prototype.Options();
    if (options.options.empty()) return {OptionValues{}};
    const platform::DialogTemplate form =
        OptionsFormFor(OptionsDialogNamed(options.dialog).kind).form;
    std::vector<OptionValues> all;
    std::function<void(size_t, OptionValues)> extend = [&](size_t j, OptionValues chosen) {
        if (j == options.options.size()) {
            all.push_back(chosen);
            return;
        }
        const TestOption& option = options.options[j];
        for (double v : OfferedValues(prototype, option, form, chosen)) {
            chosen[option.id] = v;
            extend(j + 1, chosen);
        }
    };
    extend(0, {});
    return all;
}

// Writes the chosen values as the Options command does after OK; an option
// not chosen keeps its value.
void WriteOptions(PowerAnalysis& test, AnalysisType type, const OptionValues& chosen) {
    ShownInputs screen;
    test.BuildInputList(type, &screen.inputs);
    for (const TestOption& option : test.Options().options) {
        const auto value = chosen.find(option.id);
        if (option.write && value != chosen.end()) option.write(value->second, chosen, screen);
    }
}

std::string Describe(const OptionValues& chosen) {
    std::ostringstream out;
    for (const auto& [id, value] : chosen) out << id << "=" << value << " ";
    return out.str();
}

// ------------------------------------------------------------ designs

std::string Label(ParameterId id) {
    return ParameterNames[id];
}

bool IsSelection(const Property& p) {
    return p.GetType() == Property::kSelection;
}

// The number an input or output holds, whole or not; false for a selection
// or a text.
bool NumberOf(const Property* p, double* value, bool* whole = nullptr) {
    if (!p || IsSelection(*p)) return false;
    if (const auto* count = dynamic_cast<const PropertyLong*>(p)) {
        *value = static_cast<double>(count->GetValue());
        if (whole) *whole = true;
        return true;
    }
    if (const auto* number = dynamic_cast<const PropertyDouble*>(p)) {
        *value = number->GetValue();
        if (whole) *whole = number->integral;
        return true;
    }
    return false;
}

// A design drawn about the test's standard one: every selection at a random
// option (a new layout shows its own inputs), alpha, power and the ratio in
// their usual ranges, counts and every other number scaled by a random
// factor. Some draws the test refuses; the caller draws again.
void DrawDesign(PowerAnalysis& test, AnalysisType type, PropertyList* inputs, std::mt19937& rng) {
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    for (size_t row = 0; row < inputs->size(); ++row) {
        auto* selection = dynamic_cast<PropertySelection*>((*inputs)[row]);
        if (!selection || selection->GetOptionCount() < 2) continue;
        const int options = selection->GetOptionCount();
        selection->SetIndex(std::uniform_int_distribution<int>(0, options - 1)(rng));
        test.RememberInputs(inputs);
        if (test.InputsChangeLayout(type, inputs)) {
            inputs->Clear();
            test.BuildInputList(type, inputs);
        }
    }
    for (Property* input : *inputs) {
        double v = 0;
        bool whole = false;
        if (!NumberOf(input, &v, &whole)) continue;
        char text[64];
        if (input->name == Label(kAlphaId)) {
            std::snprintf(text, sizeof text, "%.4g",
                          std::exp(uniform(std::log(0.005), std::log(0.15))));
        } else if (input->name == Label(kPowerId)) {
            std::snprintf(text, sizeof text, "%.4g", uniform(0.55, 0.95));
        } else if (input->name == Label(kRatioId)) {
            std::snprintf(text, sizeof text, "%.4g",
                          std::exp(uniform(std::log(0.25), std::log(4.0))));
        } else if (whole) {
            std::snprintf(text, sizeof text, "%.0f",
                          std::max(1.0, std::round(v * uniform(0.4, 2.5))));
        } else {
            std::snprintf(text, sizeof text, "%.4g", v * uniform(0.5, 2.0));
        }
        input->SetText(text);
    }
}

// ------------------------------------------------------------ the check

// Half a unit of the last digit `text` shows.
double HalfUnitShown(const std::string& text) {
    const size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const size_t dot = mantissa.find('.');
    int decimals = 0;
    if (dot != std::string::npos) {
        decimals = static_cast<int>(mantissa.size() - dot - 1);
    }
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

const Property* Find(const PropertyList& list, const std::string& label) {
    return const_cast<PropertyList&>(list).Find(label);
}

double InputValue(const PropertyList& inputs, const std::string& label, bool* found) {
    double v = 0;
    *found = NumberOf(Find(inputs, label), &v);
    return v;
}

const std::string kSampleSizeLabel = "Sample size";

// An output as the analysis shows it: its value and text. A total that the
// output list shows as the sizes of the two groups is their sum.
struct Shown {
    bool found = false;
    double value = 0;
    std::string text;
};

Shown ShownOutput(const PropertyList& outputs, const std::string& label) {
    Shown shown;
    const Property* p = Find(outputs, label);
    if (!p && label == Label(kTotalSampleSizeId)) p = Find(outputs, kSampleSizeLabel);
    if (NumberOf(p, &shown.value)) {
        shown.found = true;
        shown.text = p->text;
        return shown;
    }
    double g1 = 0, g2 = 0;
    if (label != Label(kTotalSampleSizeId) ||
        !NumberOf(Find(outputs, Label(kSampleSizeGroup1Id)), &g1) ||
        !NumberOf(Find(outputs, Label(kSampleSizeGroup2Id)), &g2)) {
        return shown;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", g1 + g2);
    return {true, g1 + g2, text};
}

// The label of the output that the plot puts on its y axis in `type`.
std::string YOutputLabel(AnalysisType type, const PlotSettings& plot) {
    switch (type) {
        case kAPriori:
            return Label(kTotalSampleSizeId);
        case kSensitivity:
            return plot.names[PlotSettings::kEffect];
        case kCriterion:
            return Label(kAlphaId);
        default:
            return Label(kPowerId);
    }
}

// What one design showed: nothing to compare (the design was refused or
// failed, or the analysis plots nothing), agreement, or the disagreement.
struct Compared {
    bool calculated = false;
    std::string fault;
};

// The working point of a calculated design: what the user typed, but for
// what the analysis solved (a Compromise's alpha is its answer).
std::array<double, 4> TypedPoint(const PropertyList& inputs, const PlotSettings& plot) {
    std::array<double, 4> point = plot.value;
    bool found = false;
    const double alpha = InputValue(inputs, Label(kAlphaId), &found);
    if (found) point[PlotSettings::kAlpha] = alpha;
    const double power = InputValue(inputs, Label(kPowerId), &found);
    if (found) point[PlotSettings::kPower] = power;
    const double effect = InputValue(inputs, plot.names[PlotSettings::kEffect], &found);
    if (found) point[PlotSettings::kEffect] = effect;
    bool found1 = false, found2 = false;
    double total = InputValue(inputs, Label(kTotalSampleSizeId), &found);
    if (!found) total = InputValue(inputs, kSampleSizeLabel, &found);
    const double n1 = InputValue(inputs, Label(kSampleSizeGroup1Id), &found1);
    const double n2 = InputValue(inputs, Label(kSampleSizeGroup2Id), &found2);
    if (found) {
        point[PlotSettings::kTotalSampleSize] = total;
    } else if (found1 && found2) {
        point[PlotSettings::kTotalSampleSize] = n1 + n2;
    }
    return point;
}

// The plot, with its roles as they stand, evaluated at `point` (its x, its
// one curve's value and its constant's) against the output the analysis
// shows there.
Compared ComparePlotPoint(PlotSettings& plot, AnalysisType type, const PropertyList& outputs,
                          const std::array<double, 4>& point) {
    Compared result;
    result.calculated = true;
    plot.value = point;
    plot.curveCount = 1;
    if (plot.layerRole >= 0 && plot.layerRole < 4) plot.layerSingleValue = point[plot.layerRole];
    if (plot.constantRole >= 0 && plot.constantRole < 4)
        plot.constantValue = point[plot.constantRole];
    const double x = point[plot.xRole];
    plot.SetXRange(x, x, 1);

    const std::string label = YOutputLabel(type, plot);
    const Shown shown = ShownOutput(outputs, label);
    if (!shown.found) {
        result.fault = "no output \"" + label + "\" among:";
        for (const Property* output : outputs) result.fault += " \"" + output->name + "\"";
        return result;
    }
    std::ostringstream fault;
    try {
        if (!plot.BuildSeries() || plot.tableCurves.empty() || plot.tableCurves[0].empty()) {
            result.fault = "the plot drew nothing";
            return result;
        }
    } catch (const std::exception& e) {
        fault << "the plot failed: " << e.what() << "; the analysis shows " << label << " "
              << shown.text;
        result.fault = fault.str();
        return result;
    }
    const PlotPoint& at = plot.tableCurves[0][0];
    double y = at.y;
    bool agree = at.valid && std::fabs(y - shown.value) <= HalfUnitShown(shown.text);
    if (type == kAPriori && at.valid) {
        // The analysis shows a whole total: the smallest at or above the one
        // the plot solves for. A two-group design splits it into whole
        // groups (equal ones for an allocation ratio of 1) and steps over
        // totals whose split falls short of the power on the plot's own
        // power curve.
        y = plot.test->RoundSampleSize(y);
        agree = y == shown.value;
        if (plot.test->exactFlag && y < shown.value && shown.value - y <= 16) {
            PowerAnalysis& t = *plot.test;
            const double e = t.EffectForSolving(point[PlotSettings::kEffect]);
            for (double step = y; step <= shown.value; ++step) {
                double g1 = 0, g2 = 0;
                PowerAnalysis::SplitTotal(step, t.allocationRatio, &g1, &g2);
                if (g1 + g2 == shown.value) {
                    agree = true;
                    break;
                }
                if (t.ComputePower2(e, point[PlotSettings::kAlpha], g1, g2) >=
                    point[PlotSettings::kPower]) {
                    break;
                }
            }
        }
    }
    if (!agree) {
        fault.precision(10);
        fault << "the plot draws " << label << " " << y << (at.valid ? "" : " (no point)") << " at "
              << plot.names[plot.xRole] << " " << x;
        if (plot.layerRole >= 0 && plot.layerRole < 4)
            fault << ", " << plot.names[plot.layerRole] << " " << point[plot.layerRole];
        fault << ", the analysis shows " << shown.text;
        result.fault = fault.str();
    }
    return result;
}

Compared CompareAtWorkingPoint(PowerAnalysis& test, AnalysisType type, PropertyList* inputs) {
    Compared result;
    CalculateStatus status = kCalculateDone;
    try {
        status = CalculateWithInputErrors(&test, type, inputs);
    } catch (const std::exception&) {
        return result;
    }
    if (status >= 0 || status == kCalculateDoneWithNoteNoPlot) return result;
    PropertyList outputs;
    test.BuildOutputList(type, &outputs);
    test.GetOutputs(type, &outputs);

    std::array<int, 4> roles{};
    if (!XYPlotRolesFor(type, test.IsGenericTest(), &roles)) return result;
    PlotSettings plot;
    plot.InitFromAnalysis(&test, roles[0], roles[1], roles[2], roles[3]);
    return ComparePlotPoint(plot, type, outputs, TypedPoint(*inputs, plot));
}

// A value as the window's fields show it (seven digits) and read it back.
double AsShownInField(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", v);
    return std::strtod(text, nullptr);
}

void SetNumber(Property* input, double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    input->SetText(text);
}

// The typed inputs with the values of one point of the plot put in: its x,
// its layer's and its constant's. A total goes into a total's row, else
// into the two groups as the plot splits it. False where an input has no
// row to take it.
bool PutPoint(PowerAnalysis& test, const PlotSettings& plot, const std::array<double, 4>& point,
              PropertyList* inputs) {
    for (const int p : {plot.xRole, plot.layerRole, plot.constantRole}) {
        if (p < 0 || p > 3) continue;
        const double v = point[p];
        if (p == PlotSettings::kTotalSampleSize) {
            Property* total = inputs->Find(Label(kTotalSampleSizeId));
            if (!total) total = inputs->Find(kSampleSizeLabel);
            if (total) {
                SetNumber(total, v);
                continue;
            }
            Property* g1 = inputs->Find(Label(kSampleSizeGroup1Id));
            Property* g2 = inputs->Find(Label(kSampleSizeGroup2Id));
            if (!g1 || !g2) return false;
            // As the plot splits it: the exact tests' first group the
            // total's share rounded, the second the rest.
            double n1 = v * 0.5, n2 = v * 0.5;
            if (test.exactFlag) {
                n1 = RoundTo(v / (test.allocationRatio + 1.0), 0);
                n2 = v - n1;
            }
            SetNumber(g1, n1);
            SetNumber(g2, n2);
            continue;
        }
        const std::string label = p == PlotSettings::kAlpha   ? Label(kAlphaId)
                                  : p == PlotSettings::kPower ? Label(kPowerId)
                                                              : plot.names[PlotSettings::kEffect];
        Property* input = inputs->Find(label);
        if (!input) return false;
        SetNumber(input, v);
    }
    return true;
}

// The inputs as typed into another list of the same layout: texts, and the
// options of the selections.
void CopyTyped(const PropertyList& typed, PropertyList* inputs) {
    for (const Property* from : typed) {
        Property* to = inputs->Find(from->name);
        if (!to) continue;
        const auto* selected = dynamic_cast<const PropertySelection*>(from);
        auto* selection = dynamic_cast<PropertySelection*>(to);
        if (selected && selection) {
            selection->SetIndex(selected->index);
        } else {
            to->SetText(from->text);
        }
    }
}

// A value off the design's for parameter `p` of the plot: the plot must
// vary it, so that what it draws there is the analysis at that value. Both
// ways for the effect and the total (a move that the analysis refuses on
// another row than the power's is not compared); an even total, which the
// plot and the analysis split alike.
double MovedValue(int p, double v, bool up) {
    switch (p) {
        case PlotSettings::kAlpha:
            return v * (up ? 1.5 : 0.6);
        case PlotSettings::kPower:
            return v < 0.8 ? v + 0.1 : v - 0.1;
        case PlotSettings::kEffect:
            return v == 0 ? 0.1 : v * (up ? 1.25 : 0.8);
        default:
            return std::max(2.0, 2.0 * std::round(v * (up ? 0.75 : 0.35)));
    }
}

// The plot of a calculated analysis with parameter `p` as its x (or, with
// `asCurve`, as its one curve) at the value `move` gives for the design's,
// the other parameters at the design's: where the analysis, given that
// value, answers, the plot draws its answer; where it refuses on the row of
// the power, the plot leaves the point out. `refused` tells which it was.
Compared CompareMovedPoint(PowerAnalysis& calculated, AnalysisType type, const PropertyList& typed,
                           int p, const std::function<double(double)>& move, bool asCurve,
                           bool* refused = nullptr) {
    Compared result;
    std::array<int, 4> roles{};
    if (!XYPlotRolesFor(type, calculated.IsGenericTest(), &roles)) return result;
    PlotSettings plot;
    plot.InitFromAnalysis(&calculated, roles[0], roles[1], roles[2], roles[3]);
    if (p == plot.yRole || p >= plot.ParameterCount()) return result;
    std::array<double, 4> point = TypedPoint(typed, plot);
    if (asCurve) {
        plot.SetLayerRole(p);
    } else {
        plot.SetXRole(p);
    }
    point[p] = move(point[p]);

    std::unique_ptr<PowerAnalysis> analysis(calculated.Clone());
    PropertyList inputs;
    analysis->BuildInputList(type, &inputs);
    CopyTyped(typed, &inputs);
    if (!PutPoint(*analysis, plot, point, &inputs)) return result;
    CalculateStatus status = kCalculateDone;
    try {
        status = CalculateAsShown(analysis.get(), type, &inputs);
    } catch (const std::exception&) {
        return result;
    }
    if (status == kCalculateDoneWithNoteNoPlot) return result;
    if (status >= 0) {
        int powerRow = -1;
        inputs.FindWithIndex(Label(kPowerId), &powerRow);
        if (status != powerRow) return result;
        // Refused on the row of the power: the plot leaves the point out.
        if (refused) *refused = true;
        result.calculated = true;
        plot.value = point;
        plot.curveCount = 1;
        if (plot.layerRole >= 0 && plot.layerRole < 4)
            plot.layerSingleValue = point[plot.layerRole];
        if (plot.constantRole >= 0 && plot.constantRole < 4)
            plot.constantValue = point[plot.constantRole];
        plot.SetXRange(point[plot.xRole], point[plot.xRole], 1);
        try {
            plot.BuildSeries();
        } catch (const std::exception& e) {
            result.fault = std::string("the plot failed: ") + e.what();
            return result;
        }
        if (!plot.tableCurves.empty() && !plot.tableCurves[0].empty() &&
            plot.tableCurves[0][0].valid) {
            std::ostringstream fault;
            fault.precision(10);
            fault << "the plot draws " << plot.tableCurves[0][0].y << " at "
                  << plot.names[plot.xRole] << " " << point[plot.xRole];
            if (plot.layerRole >= 0 && plot.layerRole < 4)
                fault << ", " << plot.names[plot.layerRole] << " " << point[plot.layerRole];
            fault << ", where the analysis refuses: " << analysis->GetMessage();
            result.fault = fault.str();
        }
        return result;
    }
    if (refused) *refused = false;
    PropertyList outputs;
    analysis->BuildOutputList(type, &outputs);
    analysis->GetOutputs(type, &outputs);
    return ComparePlotPoint(plot, type, outputs, point);
}

// ------------------------------------------------------------ pinned cases

// The unconditional tests with the effect given as a measure of p1 against
// p2: the plot converts the measure to p1 as the analysis does, not take it
// for p1. Values by exact enumeration (verification/xy_plot).
TEST(PlotOfAMeasure, ShowsTheAnalysisOutputOfTheUnconditionalTests) {
    InstallTestFamilies();
    BuildTestCatalogue();
    struct Case {
        TestId id;
        OptionValues options;
        AnalysisType type;
        std::vector<std::pair<std::string, std::string>> texts;
        double expected;  // the output the plot puts on its y axis
    };
    const std::string tails = Label(kTailsId);
    const Case cases[] = {
        // Diff 0.322, p2 0.564, two tails, 30 / 30: p1 0.886.
        {kUnconditionalTwoProportionsTestId,
         {{kEffectIndexOption, 1}, {kExactStatisticOption, 0}},
         kPostHoc,
         {{tails, "Two"},
          {Label(kDifferenceId), "0.322"},
          {Label(kProportionP2Id), "0.564"},
          {Label(kAlphaId), "0.05"},
          {Label(kSampleSizeGroup1Id), "30"},
          {Label(kSampleSizeGroup2Id), "30"}},
         0.82727048701},
        {kUnconditionalTwoProportionsTestId,
         {{kEffectIndexOption, 1}, {kExactStatisticOption, 0}},
         kAPriori,
         {{tails, "Two"},
          {Label(kDifferenceId), "0.322"},
          {Label(kProportionP2Id), "0.564"},
          {Label(kAlphaId), "0.05"},
          {Label(kPowerId), "0.8"},
          {Label(kAllocationRatioId), "1"}},
         54},
        // (p1-p2)|H1 0.15 against 0.05, p2 0.5, one tail, pooled z with
        // continuity correction, 100 / 100.
        {kUnconditionalOffsetTestId,
         {{kEffectIndexOption, 1}, {kExactStatisticOption, 1}},
         kPostHoc,
         {{tails, "One"},
          {Label(kDifferenceH1Id), "0.15"},
          {Label(kDifferenceH0Id), "0.05"},
          {Label(kProportionP2Id), "0.5"},
          {Label(kAlphaId), "0.05"},
          {Label(kSampleSizeGroup1Id), "100"},
          {Label(kSampleSizeGroup2Id), "100"}},
         0.360259923174},
    };
    for (const Case& c : cases) {
        if (!FindTest(c.id)) GTEST_SKIP() << "this build has no exact tests";
        std::unique_ptr<PowerAnalysis> test(FindTest(c.id)->Clone());
        WriteOptions(*test, c.type, c.options);
        PropertyList inputs;
        test->BuildInputList(c.type, &inputs);
        for (const auto& [label, text] : c.texts) {
            Property* input = inputs.Find(label);
            ASSERT_NE(input, nullptr) << c.id << " has no input " << label;
            if (auto* selection = dynamic_cast<PropertySelection*>(input)) {
                selection->SetIndex(text == "One" ? 0 : 1);
            } else {
                input->SetText(text);
            }
        }
        const Compared compared = CompareAtWorkingPoint(*test, c.type, &inputs);
        ASSERT_TRUE(compared.calculated)
            << c.id << " type " << c.type << ": " << test->GetMessage();
        EXPECT_EQ(compared.fault, "") << c.id << " type " << c.type;
        PropertyList outputs;
        test->BuildOutputList(c.type, &outputs);
        test->GetOutputs(c.type, &outputs);
        const std::string label = c.type == kAPriori ? Label(kTotalSampleSizeId) : Label(kPowerId);
        const Shown shown = ShownOutput(outputs, label);
        ASSERT_TRUE(shown.found);
        EXPECT_NEAR(shown.value, c.expected, HalfUnitShown(shown.text))
            << c.id << " type " << c.type;
    }
    ClearTestCatalogue();
}

// A design typed into the inputs of `type`: a text per label; a tails row
// takes "One" or "Two".
void TypeDesign(PowerAnalysis& test, AnalysisType type, const OptionValues& options,
                const std::vector<std::pair<std::string, std::string>>& texts,
                PropertyList* inputs) {
    WriteOptions(test, type, options);
    test.BuildInputList(type, inputs);
    for (const auto& [label, text] : texts) {
        Property* input = inputs->Find(label);
        ASSERT_NE(input, nullptr) << test.GetTestId() << " has no input " << label;
        if (auto* selection = dynamic_cast<PropertySelection*>(input)) {
            selection->SetIndex(text == "One" ? 0 : 1);
        } else {
            input->SetText(text);
        }
    }
}

// An input the plot offers other than alpha, power, effect and N as the
// analysis reads them: the rank tests' moment p1 typed by hand, which the
// plot must put into the moments, and the exact tests' Criterion, whose
// alpha outside the inputs' range the analysis refuses.
TEST(PlotOfAnInput, DrawsWhatTheAnalysisAnswersAtThatValue) {
    InstallTestFamilies();
    BuildTestCatalogue();
    struct Case {
        TestId id;
        OptionValues options;
        AnalysisType type;
        std::vector<std::pair<std::string, std::string>> texts;
        int parameter;  // of the plot
        double value;
        bool asCurve;
        bool refused;  // by the analysis at that value, on the power's row
    };
    const std::string tails = Label(kTailsId);
    const OptionValues momentsByHand = {{kWilcoxonPageOption, 1}, {kWilcoxonInputMethodOption, 1}};
    const std::vector<std::pair<std::string, std::string>> moments = {
        {tails, "One"},
        {Label(kMomentP1Id), "0.5064"},
        {Label(kMomentP2Id), "0.5333"},
        {Label(kMomentP3Id), "0.4014"},
        {Label(kAlphaId), "0.1725"},
        {Label(kPowerId), "0.6"}};
    const Case cases[] = {
        {kWilcoxonOneSampleTestId, momentsByHand, kAPriori, moments, PlotSettings::kEffect, 0.1,
         true, false},
        {kWilcoxonOneSampleTestId, momentsByHand, kAPriori, moments, PlotSettings::kEffect, 0.15,
         true, false},
        {kWilcoxonMatchedPairsTestId, momentsByHand, kAPriori, moments, PlotSettings::kEffect, 0.2,
         false, false},
        // alpha 2.4e-13 at p2 0.1, below every alpha an input takes.
        {kGenericBinomialTestId,
         {},
         kCriterion,
         {{tails, "One"},
          {Label(kProportionP1Id), "0.5"},
          {Label(kProportionP2Id), "0.3"},
          {Label(kTotalSampleSizeId), "100"},
          {Label(kPowerId), "0.95"}},
         PlotSettings::kEffect,
         0.1,
         false,
         true},
        // The approximation's alpha would show as 1 at 10 pairs.
        {kMcNemarTestId,
         {{kExactApproximationOption, 1}},
         kCriterion,
         {{Label(kTotalSampleSizeId), "50"}},
         PlotSettings::kTotalSampleSize,
         10,
         false,
         true},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.id) + " type " + std::to_string(c.type);
        if (!FindTest(c.id)) GTEST_SKIP() << "this build lacks " << c.id;
        std::unique_ptr<PowerAnalysis> test(FindTest(c.id)->Clone());
        PropertyList inputs;
        TypeDesign(*test, c.type, c.options, c.texts, &inputs);
        const CalculateStatus status = CalculateAsShown(test.get(), c.type, &inputs);
        ASSERT_LT(status, 0) << where << ": " << test->GetMessage();
        bool refused = !c.refused;
        const Compared compared = CompareMovedPoint(
            *test, c.type, inputs, c.parameter, [&](double) { return c.value; }, c.asCurve,
            &refused);
        ASSERT_TRUE(compared.calculated) << where;
        EXPECT_EQ(refused, c.refused) << where;
        EXPECT_EQ(compared.fault, "") << where;
    }
    ClearTestCatalogue();
}

// A Criterion plot whose points every alpha from the smallest passes says
// so in its note, as the analysis does, not that no alpha gives the power.
TEST(PlotOfACriterion, SaysWhichWayItsLeftOutPointsMissTheTarget) {
    InstallTestFamilies();
    BuildTestCatalogue();
    std::unique_ptr<PowerAnalysis> test(FindTest(kTwoMeansTestId)->Clone());
    PropertyList inputs;
    TypeDesign(*test, kCriterion, {},
               {{Label(kEffectSizeDId), "2"},
                {Label(kSampleSizeGroup1Id), "50"},
                {Label(kSampleSizeGroup2Id), "50"},
                {Label(kPowerId), "0.5"}},
               &inputs);
    ASSERT_GE(CalculateAsShown(test.get(), kCriterion, &inputs), 0);
    // The analysis refuses; the plot opens on a smaller effect and is
    // then given that one as its constant.
    inputs.Find(Label(kEffectSizeDId))->SetText("0.2");
    ASSERT_LT(CalculateAsShown(test.get(), kCriterion, &inputs), 0) << test->GetMessage();
    std::array<int, 4> roles{};
    ASSERT_TRUE(XYPlotRolesFor(kCriterion, false, &roles));
    PlotSettings plot;
    plot.InitFromAnalysis(test.get(), roles[0], roles[1], roles[2], roles[3]);
    ASSERT_EQ(plot.constantRole, PlotSettings::kEffect);
    plot.SetConstantValue(2);
    ASSERT_EQ(plot.Validate(), -1) << plot.message;
    ASSERT_TRUE(plot.BuildSeries());
    std::string note;
    for (const PlotSettings::NoteLine& line : plot.leftOutNote) note += line.text + "\n";
    EXPECT_NE(note.find("The power is at least 0.5"), std::string::npos) << note;
    EXPECT_NE(note.find("at every $\\alpha$ down to 1e-07"), std::string::npos) << note;
    EXPECT_EQ(note.find("No $\\alpha$"), std::string::npos) << note;
    ClearTestCatalogue();
}

// ------------------------------------------------------------ the sweep

class PlotEqualsAnalysis : public ::testing::TestWithParam<TestId> {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

TEST_P(PlotEqualsAnalysis, ThePlotAtTheWorkingPointShowsTheAnalysisOutput) {
    const TestId id = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    std::mt19937 rng(20261212u + static_cast<unsigned>(id));
    PropertyList types;
    prototype->GetAnalysisTypes(&types);
    constexpr int kDesigns = 2;
    constexpr int kDraws = 12;
    int compared = 0, disagreed = 0;
    std::map<int, int> comparedByType;
    const std::vector<OptionValues> choices = OptionChoices(*prototype);
    for (size_t choice = 0; choice < choices.size(); ++choice) {
        const OptionValues& chosen = choices[choice];
        for (const Property* t : types) {
            const auto type =
                static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
            std::array<int, 4> roles{};
            if (!XYPlotRolesFor(type, prototype->IsGenericTest(), &roles)) continue;
            int designs = 0;
            for (int draw = 0; draw < kDraws && designs < kDesigns; ++draw) {
                std::unique_ptr<PowerAnalysis> test(prototype->Clone());
                WriteOptions(*test, type, chosen);
                PropertyList inputs;
                test->BuildInputList(type, &inputs);
                // The last draw is the standard design of the options.
                if (draw + 1 < kDraws) DrawDesign(*test, type, &inputs, rng);
                std::string design;
                for (const Property* input : inputs)
                    design += input->name + "=" + input->text + " ";
                const Compared c = CompareAtWorkingPoint(*test, type, &inputs);
                if (!c.calculated) continue;
                ++designs;
                ++compared;
                ++comparedByType[type];
                if (!c.fault.empty()) {
                    ++disagreed;
                    ADD_FAILURE() << "test " << id << " type " << type << " options "
                                  << Describe(chosen) << "\n  " << design << "\n  " << c.fault;
                    continue;
                }
                // Every other parameter the plot offers, off the first
                // design's value: as the x, or as the curve, in turn by
                // options and type. A Compromise plots Post hoc at its
                // alpha, which moves with every input; it has no such
                // point.
                // A few of the option choices of the tests that have
                // many.
                const size_t every = std::max<size_t>(1, choices.size() / 8);
                if (type == kCompromise || designs > 1 || choice % every != 0) continue;
                const bool asCurve = (choice + type) % 2 == 1;
                for (int p = 0; p < 4; ++p) {
                    if (p == roles[0]) continue;
                    const Compared moved = CompareMovedPoint(
                        *test, type, inputs, p, [&](double v) { return MovedValue(p, v, asCurve); },
                        asCurve);
                    if (moved.fault.empty()) continue;
                    ++disagreed;
                    ADD_FAILURE() << "test " << id << " type " << type << " options "
                                  << Describe(chosen) << "\n  " << design << "\n  "
                                  << (asCurve ? "curve " : "x ") << p << ": " << moved.fault;
                }
                // A Criterion far out, where its alpha lies below the
                // smallest input or the target is met at every alpha.
                if (type == kCriterion) {
                    const int p = test->IsGenericTest() ? PlotSettings::kEffect
                                                        : PlotSettings::kTotalSampleSize;
                    const Compared far = CompareMovedPoint(
                        *test, type, inputs, p,
                        [&](double v) {
                            return p == PlotSettings::kEffect ? 4 * v : 2 * std::round(5 * v);
                        },
                        false);
                    if (far.fault.empty()) continue;
                    ++disagreed;
                    ADD_FAILURE() << "test " << id << " type " << type << " options "
                                  << Describe(chosen) << "\n  " << design << "\n  far " << p << ": "
                                  << far.fault;
                }
            }
        }
    }
    for (const Property* t : types) {
        const auto type =
            static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
        std::array<int, 4> roles{};
        if (!XYPlotRolesFor(type, prototype->IsGenericTest(), &roles)) continue;
        EXPECT_GT(comparedByType[type], 0)
            << "test " << id << " type " << type << ": no design calculated";
    }
    RecordProperty("compared", compared);
    RecordProperty("disagreed", disagreed);
    if (disagreed > 0) {
        ADD_FAILURE() << "test " << id << ": " << disagreed << " of " << compared
                      << " designs disagree with their plot";
    }
}

// ------------------------------------------------------------ the default plots

// The plot the window proposes for the standard design of every test in
// every analysis type it opens on draws: a point without an answer is left
// out and the others drawn. A point is left out only where the analysis,
// given that point's values, refuses them on the row of the power; where no
// point has an answer, every point is such a refusal, and the window says
// so instead of drawing.
TEST_P(PlotEqualsAnalysis, TheProposedPlotOfTheStandardDesignDrawsEveryPointWithAnAnswer) {
    const TestId id = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    PropertyList types;
    prototype->GetAnalysisTypes(&types);
    int plots = 0, leftOut = 0, nothingDrawn = 0;
    const std::vector<OptionValues> choices = OptionChoices(*prototype);
    for (size_t choice = 0; choice < choices.size(); ++choice) {
        const OptionValues& chosen = choices[choice];
        for (const Property* t : types) {
            const auto type =
                static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
            std::array<int, 4> roles{};
            if (!XYPlotRolesFor(type, prototype->IsGenericTest(), &roles)) continue;
            const std::string where = "test " + std::to_string(id) + " type " +
                                      std::to_string(type) + " options " + Describe(chosen);
            std::unique_ptr<PowerAnalysis> test(prototype->Clone());
            WriteOptions(*test, type, chosen);
            PropertyList typed;
            test->BuildInputList(type, &typed);
            CalculateStatus status = kCalculateDone;
            try {
                status = CalculateAsShown(test.get(), type, &typed);
            } catch (const std::exception& e) {
                status = 0;
            }
            // The window opens only on a calculated analysis; the standard
            // design of the standard options always calculates.
            if (status >= 0 || status == kCalculateDoneWithNoteNoPlot) {
                EXPECT_NE(choice, 0u)
                    << where << ": the standard design is refused: " << test->GetMessage();
                continue;
            }
            ++plots;
            PlotSettings plot;
            plot.InitFromAnalysis(test.get(), roles[0], roles[1], roles[2], roles[3]);
            plot.SetXRange(AsShownInField(plot.xFrom), AsShownInField(plot.xTo),
                           AsShownInField(plot.xStep));
            plot.SetLayerValue(AsShownInField(plot.layerSingleValue));
            plot.SetConstantValue(AsShownInField(plot.constantValue));
            ASSERT_EQ(plot.Validate(), -1) << where << ": " << plot.message;
            try {
                ASSERT_TRUE(plot.BuildSeries()) << where;
            } catch (const std::exception& e) {
                ADD_FAILURE() << where << ": the plot failed: " << e.what();
                continue;
            }
            ASSERT_EQ(plot.tableCurves.size(), 1u) << where;
            if (!plot.AnyPointAnswered()) ++nothingDrawn;
            // Whether the analysis refuses some left-out point because
            // every alpha down to the smallest passes the target, or
            // because none up to the largest reaches it.
            bool passedAtFloor = false, missedAtTop = false;
            for (const PlotPoint& at : plot.tableCurves[0]) {
                if (at.valid) {
                    // No type takes an alpha outside the inputs' range: a
                    // Criterion does not answer one.
                    if (type == kCriterion) {
                        EXPECT_TRUE(1e-7 <= at.y && at.y <= 0.9999999)
                            << where << ": alpha " << at.y << " drawn at x " << at.x;
                    }
                    continue;
                }
                ++leftOut;
                std::array<double, 4> point = plot.value;
                point[plot.xRole] = at.x;
                if (plot.layerRole >= 0 && plot.layerRole < 4)
                    point[plot.layerRole] = plot.layerSingleValue;
                if (plot.constantRole >= 0 && plot.constantRole < 4)
                    point[plot.constantRole] = plot.constantValue;
                std::unique_ptr<PowerAnalysis> analysis(prototype->Clone());
                WriteOptions(*analysis, type, chosen);
                PropertyList inputs;
                analysis->BuildInputList(type, &inputs);
                for (size_t row = 0; row < inputs.size() && row < typed.size(); ++row)
                    inputs[row]->SetText(typed[row]->text);
                ASSERT_TRUE(PutPoint(*analysis, plot, point, &inputs)) << where;
                CalculateStatus refused = kCalculateDone;
                try {
                    refused = CalculateAsShown(analysis.get(), type, &inputs);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << where << ": the point at x " << at.x
                                  << " is left out, and the analysis fails there: " << e.what();
                    continue;
                }
                EXPECT_GE(refused, 0) << where << ": the point at x " << at.x
                                      << " is left out, but the analysis answers there";
                const bool atFloor = analysis->GetMessage().find("down to") != std::string::npos;
                passedAtFloor = passedAtFloor || atFloor;
                missedAtTop = missedAtTop || !atFloor;
            }
            // The note of a Criterion says which way each point misses, in
            // the words of the analysis' refusals.
            if (type == kCriterion && plot.AnyPointAnswered()) {
                std::string note;
                for (const PlotSettings::NoteLine& line : plot.leftOutNote)
                    note += line.text + "\n";
                EXPECT_EQ(note.find("No $\\alpha$ gives"), std::string::npos) << where << note;
                EXPECT_EQ(passedAtFloor,
                          note.find("at every $\\alpha$ down to 1e-07") != std::string::npos)
                    << where << "\n"
                    << note;
                EXPECT_EQ(missedAtTop,
                          note.find("at every $\\alpha$ up to 0.9999999") != std::string::npos)
                    << where << "\n"
                    << note;
            }
            // A plot with no point at all draws nothing, for a reason the
            // window can say: every point a target no value meets.
            if (!plot.AnyPointAnswered()) {
                EXPECT_EQ(plot.failedPoints, 0) << where;
            }
        }
    }
    RecordProperty("plots", plots);
    RecordProperty("left_out", leftOut);
    RecordProperty("nothing_drawn", nothingDrawn);
}

INSTANTIATE_TEST_SUITE_P(EveryTest, PlotEqualsAnalysis, ::testing::ValuesIn(InstalledTestIds()),
                         [](const ::testing::TestParamInfo<TestId>& swept) {
                             return "Test" + std::to_string(static_cast<int>(swept.param));
                         });

}  // namespace
