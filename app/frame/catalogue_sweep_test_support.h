#pragma once

// What the sweeps over the whole catalogue share: the values each option's
// control offers, every combination of them as the options dialog can
// return it, those written into a fresh copy of a test as the Options
// command writes them, and the cases of one test and analysis type each.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/option_declarations.h"
#include "analysis/power_analysis.h"
#include "app/frame/installed_families.h"
#include "app/options/option_codes.h"
#include "app/options/option_forms.h"
#include "app/options/options_command.h"

namespace catalogue_sweep {

// The main window as an option's write sees it.
class ListScreen : public OptionScreen {
  public:
    explicit ListScreen(PropertyList& inputs) : inputs_(inputs) {}
    PropertyList& Inputs() override { return inputs_; }
    void SetEffectSize(double) override {}
    Property* FindParameter(std::string name) override { return inputs_.Find(name); }

  private:
    PropertyList& inputs_;
};

// The values an option's control offers: both states of a check box or a
// page, every button of a radio group (counted on the dialog's form), every
// entry of a list; an edit its value, and `alsoNumber` beside it where that
// is not 0 (a number that makes a large sample leave the exact method).
inline std::vector<double> OfferedValues(PowerAnalysis& test, const TestOption& option,
                                         double alsoNumber = 0.0) {
    switch (option.kind) {
        case OptionKind::kFlag:
        case OptionKind::kPage:
            return {0.0, 1.0};
        case OptionKind::kNumber:
            if (alsoNumber == 0.0 || option.read() == alsoNumber) return {option.read()};
            return {option.read(), alsoNumber};
        case OptionKind::kList: {
            std::vector<double> values;
            if (option.id == kEffectIndexList) {
                for (const auto& entry : option_codes::EffectIndexEntries())
                    values.push_back(entry.code);
            } else if (test.GetTestId() == kFisherTestId) {
                for (size_t i = 0; i < option_codes::FisherStatistics().size(); ++i)
                    values.push_back(static_cast<double>(i));
            } else {
                const std::optional<double> measure = TestOptionValue(&test, kEffectIndexList);
                for (const auto& entry : option_codes::UncondStatistics(
                         test.GetTestId(), static_cast<int>(measure.value_or(0.0))))
                    values.push_back(entry.code);
            }
            return values;
        }
        case OptionKind::kChoice: {
            const OptionsForm form = OptionsFormFor(OptionsDialogFor(&test).kind);
            int buttons = 0;
            bool inGroup = false;
            for (const platform::ControlSpec& control : form.form.controls) {
                if (control.kind != platform::ControlKind::RadioButton) continue;
                if (control.id == option.id) {
                    inGroup = true;
                } else if (inGroup && (control.style & platform::kGroup)) {
                    break;
                }
                if (inGroup) ++buttons;
            }
            std::vector<double> values;
            for (int i = 0; i < buttons; ++i) values.push_back(i);
            return values;
        }
    }
    return {};
}

// Values of options by their index in the declared options.
using OptionChoice = std::vector<std::pair<int, double>>;

// One combination of option values and its name in failure messages.
struct OptionSetting {
    std::string name;
    OptionChoice options;
};

// Every combination of the values the options dialog offers: a value may
// matter only beside another (enumeration with the likelihood-ratio
// statistic, the rank tests' moments on the page that takes them). The
// statistics of the test with an offset depend on its effect measure: the
// dialog offers each measure's own list. The first combination holds no
// option where the test has none.
inline std::vector<OptionSetting> OptionCombinations(PowerAnalysis& prototype,
                                                     double alsoNumber = 0.0) {
    const TestOptions options = prototype.Options();
    std::vector<OptionSetting> settings = {{"", {}}};
    int statisticIndex = -1;
    for (size_t i = 0; i < options.options.size(); ++i) {
        if (options.options[i].id == kStatisticList) statisticIndex = static_cast<int>(i);
    }
    const bool statisticsByMeasure = prototype.GetTestId() == kUnconditionalOffsetTestId;
    for (size_t i = 0; i < options.options.size(); ++i) {
        const TestOption& option = options.options[i];
        if (!option.enabled || (statisticsByMeasure && option.id == kStatisticList)) continue;
        std::vector<OptionChoice> choices;
        for (double value : OfferedValues(prototype, option, alsoNumber)) {
            if (!(statisticsByMeasure && option.id == kEffectIndexList)) {
                choices.push_back({{static_cast<int>(i), value}});
                continue;
            }
            for (const auto& entry :
                 option_codes::UncondStatistics(prototype.GetTestId(), static_cast<int>(value))) {
                choices.push_back({{static_cast<int>(i), value}, {statisticIndex, entry.code}});
            }
        }
        if (choices.empty()) continue;
        std::vector<OptionSetting> combined;
        for (const OptionSetting& setting : settings) {
            for (const OptionChoice& choice : choices) {
                OptionSetting next = setting;
                for (const auto& [index, value] : choice) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.6g", value);
                    next.options.emplace_back(index, value);
                    next.name +=
                        " option " + std::to_string(options.options[index].id) + "=" + text;
                }
                combined.push_back(next);
            }
        }
        settings = std::move(combined);
    }
    return settings;
}

// `choice` written into `test` as the Options command writes a dialog's
// answer: every option in its order, each with every chosen value at hand;
// then `inputs` cleared and built again for `type`.
inline void WriteOptions(PowerAnalysis& test, AnalysisType type, const OptionChoice& choice,
                         PropertyList* inputs) {
    if (choice.empty()) return;
    const TestOptions options = test.Options();
    OptionValues chosen;
    for (const TestOption& option : options.options) chosen[option.id] = option.read();
    for (const auto& [index, value] : choice) chosen[options.options[index].id] = value;
    ListScreen screen(*inputs);
    for (const TestOption& option : options.options) {
        if (option.write) option.write(chosen[option.id], chosen, screen);
    }
    test.RememberInputs(inputs);
    // As the main window rebuilds its list: not every test clears the list
    // it fills, and a second copy of each input would take the selections
    // made after this (the first copy found) away from the values read.
    inputs->Clear();
    test.BuildInputList(type, inputs);
}

// One case per test and analysis type, so that a sweep's cost spreads over
// parallel test runs.
struct SweptType {
    TestId id;
    AnalysisType type;
};

inline std::vector<SweptType> CatalogueTypes(bool withPostHoc) {
    InstallTestFamilies();
    BuildTestCatalogue();
    std::vector<SweptType> swept;
    for (const TestList& family : TestCatalogue) {
        for (PowerAnalysis* test : family) {
            PropertyList types;
            test->GetAnalysisTypes(&types);
            for (const Property* t : types) {
                const auto type =
                    static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
                if (withPostHoc || type != kPostHoc) swept.push_back({test->GetTestId(), type});
            }
        }
    }
    ClearTestCatalogue();
    return swept;
}

inline bool IsCount(const Property& input) {
    if (input.GetType() == Property::kLong) return true;
    const auto* number = dynamic_cast<const PropertyDouble*>(&input);
    return number != nullptr && number->integral;
}

inline double ValueOf(const Property& input) {
    if (input.GetType() == Property::kLong) return static_cast<const PropertyLong&>(input).value;
    const auto* number = dynamic_cast<const PropertyDouble*>(&input);
    return number ? number->GetValue() : 0.0;
}

}  // namespace catalogue_sweep
