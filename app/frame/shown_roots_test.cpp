// Every searched answer of a continuous test is right to its last shown
// digit. A Sensitivity effect, a Criterion alpha or a Compromise alpha is
// typed back into the test's own Post hoc half a unit of its last digit
// below and above what the row shows: the power there (Compromise: the
// ratio beta/alpha) brackets the target, so that the true root rounds to
// the digits shown; the outputs derived from the root (critical values,
// noncentrality, beta and power) lie between the values Post hoc shows at
// those two points. An A priori total is the smallest whose power reaches
// the target: Post hoc at it reaches the target and at the next smaller
// total (split by the same allocation) misses it.
//
// Every test of the catalogue, every value of each of its options (one
// option at a time, the others at their standard values), random designs
// from a fixed seed around the test's standard inputs. No outside
// reference: the test's own Post hoc is the judge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "analysis/option_declarations.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "app/frame/installed_families.h"
#include "app/options/option_codes.h"
#include "numerics/quorix_error.h"
#include "power/exact/power_exact.h"
#include "power/f/power_f_multivariate.h"
#include "power/f/power_f_repeated.h"

namespace {

const std::string kAlpha = ParameterNames[kAlphaId];
const std::string kPower = ParameterNames[kPowerId];
const std::string kRatio = ParameterNames[kRatioId];
const std::string kBeta = ParameterNames[kBetaId];
const std::string kTotal = ParameterNames[kTotalSampleSizeId];
const std::string kGroup1 = ParameterNames[kSampleSizeGroup1Id];
const std::string kGroup2 = ParameterNames[kSampleSizeGroup2Id];
const std::string kSampleSize = ParameterNames[kSampleSizeId];
const std::string kAllocation = ParameterNames[kAllocationRatioId];

// How far a power (or a ratio, relative) computed at the bracket's ends may
// miss the target through the power's own rounding errors.
constexpr double kPowerSlack = 1e-9;

// Half a unit of the last digit the row shows for `raw`, whose text reads
// back as `shown`: seven decimals between 0.01 and 100, else seven
// significant digits.
double HalfUnit(double raw, double shown) {
    const double a = std::fabs(raw);
    if (0.01 < a && a < 100.0) return 0.5e-7;
    const double s = std::fabs(shown) > 0.0 ? std::fabs(shown) : a;
    return 0.5 * std::pow(10.0, std::floor(std::log10(s)) - 6.0);
}

std::string Typed(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

std::string Text4(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", x);
    return buffer;
}

// The main window as an option's write sees it: the inputs of Post hoc at
// their standard values.
class ListScreen : public OptionScreen {
  public:
    explicit ListScreen(PowerAnalysis& test) : test_(test) {
        test.BuildInputList(kPostHoc, &inputs_);
    }
    Property* FindParameter(std::string name) override { return inputs_.Find(name); }
    PropertyList& Inputs() override { return inputs_; }
    void SetEffectSize(double value) override { test_.effectSize = value; }

  private:
    PowerAnalysis& test_;
    PropertyList inputs_;
};

// The values an option's dialog offers: both states of a check box, page
// or pair of radio buttons; every entry of a radio group with more (by its
// dialog and control) and of a list, whose entries the dialogs take from
// the coded lists; for a number its standard value and one that makes a
// large sample leave the exact method.
std::vector<double> OfferedValues(const TestOptions& options, const TestOption& option, TestId id) {
    std::vector<double> values;
    if (option.kind == OptionKind::kNumber) return {option.read(), 20.0};
    if (option.kind == OptionKind::kList) {
        if (option.id == kEffectIndexOption) {
            for (const auto& entry : option_codes::EffectIndexEntries())
                values.push_back(entry.code);
        } else if (id == kFisherTestId) {
            for (size_t i = 0; i < option_codes::FisherStatistics().size(); ++i)
                values.push_back(i);
        } else {
            const int measure = static_cast<int>(options.Value(kEffectIndexOption).value_or(0));
            for (const auto& entry : option_codes::UncondStatistics(id, measure))
                values.push_back(entry.code);
        }
        return values;
    }
    struct Count {
        const char* dialog;
        int id;
        int count;
    };
    static const Count kCounts[] = {
        {"COpt_Repm", kEffectSpecificationOption, 4},
        {"COpt_F_Manova", kCriterionStatisticOption, 4},
        {"COpt_RepMMulti", kCriterionStatisticOption, 4},
        {"COpt_Exact_Binomial", kAlphaBalancingOption, 3},
        {"COpt_Exact_McNemar", kAlphaBalancingOption, 3},
    };
    int count = 2;
    for (const Count& c : kCounts) {
        if (options.dialog == c.dialog && option.id == c.id) count = c.count;
    }
    for (int i = 0; i < count; ++i) values.push_back(i);
    return values;
}

// One setting of a test's options: a label and the test with them written.
struct Setting {
    std::string name;
    std::unique_ptr<PowerAnalysis> test;
};

std::vector<Setting> SettingsOf(PowerAnalysis& prototype) {
    std::vector<Setting> settings;
    settings.push_back({"standard options", std::unique_ptr<PowerAnalysis>(prototype.Clone())});
    const TestOptions options = prototype.Options();
    for (const TestOption& option : options.options) {
        if (!option.enabled || !option.write) continue;
        for (const double value : OfferedValues(options, option, prototype.GetTestId())) {
            if (value == option.read()) continue;
            std::unique_ptr<PowerAnalysis> test(prototype.Clone());
            // Every option the dialog returns, as shown, with this one changed.
            OptionValues chosen;
            for (const TestOption& other : options.options) chosen[other.id] = other.read();
            chosen[option.id] = value;
            ListScreen screen(*test);
            try {
                for (const TestOption& o : test->Options().options) {
                    if (o.write) o.write(chosen.at(o.id), chosen, screen);
                }
            } catch (const QuorixError&) {
                continue;
            }
            test->SetStandardValues();
            settings.push_back(
                {options.dialog + " option " + std::to_string(option.id) + " = " + Typed(value),
                 std::move(test)});
        }
    }
    return settings;
}

// One calculation's result: the status (or a failure), the inputs as typed
// and the outputs; the test object keeps its members for the full digits.
struct Calculated {
    bool failed = true;
    CalculateStatus status = 0;
    PropertyList inputs;
    PropertyList outputs;
    std::unique_ptr<PowerAnalysis> test;

    bool Answered() const {
        return !failed && (status == kCalculateDone || status == kCalculateDoneWithNote);
    }
    const PropertyDouble* Output(const std::string& label) const {
        return dynamic_cast<const PropertyDouble*>(outputs.Find(label));
    }
};

using Texts = std::map<std::string, std::string>;

void TypeTexts(PropertyList* inputs, const Texts& texts) {
    for (Property* input : *inputs) {
        const auto it = texts.find(input->name);
        if (it == texts.end()) continue;
        if (auto* selection = dynamic_cast<PropertySelection*>(input)) {
            selection->SetIndex(std::stoi(it->second));
        } else {
            input->SetText(it->second);
        }
    }
}

Texts TextsOf(const PropertyList& inputs) {
    Texts texts;
    for (const Property* input : inputs) {
        if (const auto* selection = dynamic_cast<const PropertySelection*>(input)) {
            texts[input->name] = std::to_string(selection->index);
        } else {
            texts[input->name] = input->text;
        }
    }
    return texts;
}

std::unique_ptr<Calculated> Calculate(PowerAnalysis& setting, AnalysisType type,
                                      const Texts& texts) {
    auto run = std::make_unique<Calculated>();
    run->test.reset(setting.Clone());
    run->test->BuildInputList(type, &run->inputs);
    TypeTexts(&run->inputs, texts);
    try {
        run->status = CalculateWithInputErrors(run->test.get(), type, &run->inputs);
        run->failed = false;
    } catch (const QuorixError&) {
        return run;
    }
    if (run->Answered()) {
        run->test->BuildOutputList(type, &run->outputs);
        run->test->GetOutputs(type, &run->outputs);
    }
    return run;
}

// A design drawn around the standard inputs of `type`: alpha, the sample
// sizes and the effect.
Texts DrawDesign(PowerAnalysis& setting, AnalysisType type, std::mt19937& rng) {
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    };
    PropertyList inputs;
    setting.BuildInputList(type, &inputs);
    Texts texts = TextsOf(inputs);
    const ParameterId effectId = setting.GetEffectSizeId();
    const std::string effect = effectId >= 0 ? ParameterNames[effectId] : "";
    for (const Property* input : inputs) {
        const bool number = input->GetType() != Property::kSelection;
        const double standard = number ? std::strtod(input->text.c_str(), nullptr) : 0.0;
        const std::string& label = input->name;
        if (label == kAlpha) {
            texts[label] = Text4(std::exp(uniform(std::log(1e-4), std::log(0.25))));
        } else if (label == kTotal || label == kGroup1 || label == kGroup2 ||
                   label == kSampleSize) {
            texts[label] =
                std::to_string(static_cast<long>(std::lround(standard * uniform(0.6, 3.0))));
        } else if (!effect.empty() && label == effect && number && standard != 0.0) {
            texts[label] = Text4(standard * uniform(0.6, 1.5));
        }
    }
    return texts;
}

// The labels Post hoc takes that `type` does not: what its search gives.
std::vector<std::string> SearchedLabels(PowerAnalysis& setting, AnalysisType type) {
    PropertyList typeInputs, postHocInputs;
    setting.BuildInputList(type, &typeInputs);
    setting.BuildInputList(kPostHoc, &postHocInputs);
    std::vector<std::string> labels;
    for (const Property* input : postHocInputs) {
        if (typeInputs.Find(input->name) == nullptr) labels.push_back(input->name);
    }
    return labels;
}

struct Tally {
    int answered = 0;
    int checked = 0;
    int faults = 0;
};

class ShownRoots : public ::testing::TestWithParam<TestId> {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }

    // Post hoc with the answer's inputs and `label` typed as `value`: its
    // power and beta to all their digits, and its outputs.
    std::unique_ptr<Calculated> PostHocAt(PowerAnalysis& setting, const Texts& answerTexts,
                                          const Texts& changes) {
        Texts texts = answerTexts;
        for (const auto& [label, text] : changes) texts[label] = text;
        return Calculate(setting, kPostHoc, texts);
    }

    void CheckSearched(PowerAnalysis& setting, AnalysisType type, const Calculated& answer,
                       const std::string& label, const std::string& context, Tally* tally);
    void CheckAPriori(PowerAnalysis& setting, const Calculated& answer, const std::string& context,
                      Tally* tally);
};

// The target lies between the power (ratio) Post hoc gives half a unit
// below and above the shown answer, and each derived output between the
// values Post hoc shows there.
void ShownRoots::CheckSearched(PowerAnalysis& setting, AnalysisType type, const Calculated& answer,
                               const std::string& label, const std::string& context, Tally* tally) {
    const PropertyDouble* row = answer.Output(label);
    if (row == nullptr) {
        ADD_FAILURE() << context << ": no output \"" << label << "\"";
        return;
    }
    const double shown = std::stod(row->text);
    double raw = shown;
    if (label == kAlpha) raw = answer.test->alpha;
    const double half = HalfUnit(raw, shown);
    const Texts texts = TextsOf(answer.inputs);
    const auto below = PostHocAt(setting, texts, {{label, Typed(shown - half)}});
    const auto above = PostHocAt(setting, texts, {{label, Typed(shown + half)}});
    // The ends of the bracket may lie beyond what Post hoc takes (alpha
    // below its smallest, an effect at its bound).
    if (!below->Answered() || !above->Answered()) return;
    ++tally->checked;
    const bool compromise = type == kCompromise;
    const double target = std::stod(texts.at(compromise ? kRatio : kPower));
    auto measure = [&](const Calculated& run) {
        if (!compromise) return run.test->power;
        return run.test->GetBeta() / run.test->alpha;
    };
    const double lo = std::min(measure(*below), measure(*above));
    const double hi = std::max(measure(*below), measure(*above));
    const double slack = compromise ? kPowerSlack * target : kPowerSlack;
    const bool bracketed = lo - slack <= target && target <= hi + slack;
    if (!bracketed) ++tally->faults;
    EXPECT_TRUE(bracketed) << context << ": " << label << " shows " << row->text << "; Post hoc at "
                           << Typed(shown - half) << " and " << Typed(shown + half) << " gives "
                           << Typed(measure(*below)) << " and " << Typed(measure(*above))
                           << ", the target " << Typed(target) << " lies outside";
    // The outputs derived from the root.
    for (const Property* output : answer.outputs) {
        const auto* derived = dynamic_cast<const PropertyDouble*>(output);
        if (derived == nullptr || derived->integral || output->name == label) continue;
        double a = 0.0, b = 0.0;
        if (output->name == kBeta) {
            a = below->test->GetBeta();
            b = above->test->GetBeta();
        } else if (output->name == kPower) {
            a = below->test->power;
            b = above->test->power;
        } else {
            const PropertyDouble* x = below->Output(output->name);
            const PropertyDouble* y = above->Output(output->name);
            if (x == nullptr || y == nullptr) continue;
            a = x->GetValue();
            b = y->GetValue();
        }
        const double v = derived->GetValue();
        // Post hoc's shown values are themselves rounded to their digits.
        const double tolerance = 2.0 * HalfUnit(v, v) + 1e-12 * std::fabs(v);
        const bool between = std::min(a, b) - tolerance <= v && v <= std::max(a, b) + tolerance;
        if (!between) ++tally->faults;
        EXPECT_TRUE(between) << context << ": " << output->name << " shows " << output->text
                             << " with " << label << " " << row->text << "; Post hoc shows "
                             << Typed(a) << " and " << Typed(b) << " at its half units";
    }
}

// The total shown reaches the target, the next smaller one misses it.
void ShownRoots::CheckAPriori(PowerAnalysis& setting, const Calculated& answer,
                              const std::string& context, Tally* tally) {
    const Texts texts = TextsOf(answer.inputs);
    const double target = std::stod(texts.at(kPower));
    PropertyList postHocInputs;
    setting.BuildInputList(kPostHoc, &postHocInputs);
    Texts at, smaller;
    // The total shown, as "Total sample size" or "Sample size".
    const PropertyDouble* total =
        answer.Output(kTotal) != nullptr ? answer.Output(kTotal) : answer.Output(kSampleSize);
    const PropertyDouble* n1 = answer.Output(kGroup1);
    const PropertyDouble* n2 = answer.Output(kGroup2);
    if (postHocInputs.Find(kGroup1) != nullptr && n1 != nullptr && n2 != nullptr) {
        const double g1 = n1->GetValue(), g2 = n2->GetValue();
        at = {{kGroup1, Typed(g1)}, {kGroup2, Typed(g2)}};
        const auto allocation = texts.find(kAllocation);
        const double ratio = allocation != texts.end() ? std::stod(allocation->second) : 1.0;
        double s1 = 0.0, s2 = 0.0;
        PowerAnalysis::SplitTotal(g1 + g2 - 1.0, ratio, &s1, &s2);
        if (s1 + s2 < g1 + g2) smaller = {{kGroup1, Typed(s1)}, {kGroup2, Typed(s2)}};
    } else if (total != nullptr) {
        const std::string nLabel = postHocInputs.Find(kTotal) != nullptr ? kTotal : kSampleSize;
        if (postHocInputs.Find(nLabel) == nullptr) return;
        at = {{nLabel, Typed(total->GetValue())}};
        // The next smaller total A priori can answer: a test may round its
        // totals up to a multiple of the groups.
        for (double m = total->GetValue() - 1.0; m >= 1.0 && m > total->GetValue() - 100.0;
             m -= 1.0) {
            if (answer.test->RoundSampleSize(m) == m) {
                smaller = {{nLabel, Typed(m)}};
                break;
            }
        }
    } else {
        return;
    }
    const auto reached = PostHocAt(setting, texts, at);
    if (!reached->Answered()) return;
    ++tally->checked;
    const bool reaches = reached->test->power >= target - kPowerSlack;
    if (!reaches) ++tally->faults;
    EXPECT_TRUE(reaches) << context << ": N shown gives power " << Typed(reached->test->power)
                         << " below the target " << Typed(target);
    if (smaller.empty()) return;
    const auto missed = PostHocAt(setting, texts, smaller);
    // A smaller total Post hoc refuses, or takes with a note (a total that
    // is no multiple of the groups), is no answer A priori could give.
    if (missed->failed || missed->status != kCalculateDone) return;
    const bool misses = missed->test->power < target + kPowerSlack;
    if (!misses) ++tally->faults;
    EXPECT_TRUE(misses) << context << ": a smaller total already gives power "
                        << Typed(missed->test->power) << " >= the target " << Typed(target);
}

TEST_P(ShownRoots, EverySearchedAnswerIsRightToItsLastDigit) {
    PowerAnalysis* prototype = FindTest(GetParam());
    ASSERT_NE(prototype, nullptr);
    std::mt19937 rng(20261212u + static_cast<unsigned>(GetParam()));
    constexpr int kDesigns = 12;
    PropertyList typeList;
    prototype->GetAnalysisTypes(&typeList);
    std::map<int, Tally> tallies;
    for (const Setting& s : SettingsOf(*prototype)) {
        for (int i = 0; i < kDesigns; ++i) {
            // A Post hoc design whose power and beta/alpha are the targets
            // of the searches: their answers then lie where Post hoc takes
            // them back.
            const Texts design = DrawDesign(*s.test, kPostHoc, rng);
            const auto postHoc = Calculate(*s.test, kPostHoc, design);
            if (!postHoc->Answered()) continue;
            const double power = postHoc->test->power;
            const double ratio = postHoc->test->GetBeta() / postHoc->test->alpha;
            if (!(0.02 < power && power < 0.995)) continue;
            Texts targets = design;
            targets[kPower] = Text4(power);
            targets[kRatio] = Text4(ratio);
            for (const Property* t : typeList) {
                const auto type =
                    static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
                if (type == kPostHoc) continue;
                if (type == kCompromise && !(0.01 <= ratio && ratio <= 100.0)) continue;
                const auto answer = Calculate(*s.test, type, targets);
                if (!answer->Answered() || !answer->test->IsContinuous()) continue;
                Tally& tally = tallies[type];
                ++tally.answered;
                std::string context = "test " + std::to_string(GetParam()) + " (" + s.name +
                                      ") type " + std::to_string(type) + ":";
                for (const auto& [label, text] : TextsOf(answer->inputs))
                    context += " \"" + label + "\"=" + text;
                if (type == kAPriori) {
                    CheckAPriori(*s.test, *answer, context, &tally);
                    continue;
                }
                // The searched output: alpha, or the effect Post hoc takes
                // that Sensitivity does not.
                std::string label;
                for (const std::string& candidate : SearchedLabels(*s.test, type)) {
                    if (answer->Output(candidate) != nullptr) {
                        label = candidate;
                        break;
                    }
                }
                if (label.empty()) continue;
                CheckSearched(*s.test, type, *answer, label, context, &tally);
            }
        }
    }
    // A sweep that checks nothing of a type the test offers proves nothing.
    for (const Property* t : typeList) {
        const int type = static_cast<int>(static_cast<const PropertyLong*>(t)->GetValue());
        if (type == kPostHoc || !prototype->IsContinuous()) continue;
        EXPECT_GT(tallies[type].checked, 0) << "test " << GetParam() << " type " << type;
    }
    for (const auto& [type, tally] : tallies) {
        std::printf("test %d type %d: %d answered, %d checked, %d faults\n", GetParam(), type,
                    tally.answered, tally.checked, tally.faults);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTest, ShownRoots, ::testing::ValuesIn(InstalledTestIds()),
                         [](const ::testing::TestParamInfo<TestId>& p) {
                             return "Test" + std::to_string(static_cast<int>(p.param));
                         });

}  // namespace
