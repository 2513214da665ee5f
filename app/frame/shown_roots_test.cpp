// Every search answers wherever a root exists, and every searched answer of
// a continuous test is right to its last shown digit.
//
// A random Post hoc design (alpha from 1e-6 to 0.3, small and large N, the
// other inputs drawn around the test's standard ones) whose power lies
// between 0.01 and 0.999 and moves with its effect (its noncentrality is
// not 0) shows that an admissible value reaches its power:
// its effect for Sensitivity, its N for A priori, its alpha for Criterion,
// and its alpha for Compromise at its own beta/alpha ratio. So each search
// must answer there; a refusal is a fault unless the target lies outside
// what that analysis type admits. Exempt names each such case: a power
// below alpha (A priori, Sensitivity), an allocation ratio (A priori) or a
// beta/alpha ratio (Compromise) outside 0.01 to 100, an effect inside
// the range next to none that A priori refuses (a variance ratio within
// 0.001 of 1, a rank test's p1 within 0.00001 of 1/2), a Sensitivity of
// moments typed by hand, and a Criterion whose root lies below the
// smallest alpha it searches, where the test's own power there (by Post
// hoc where it takes that alpha) reaches the target.
//
// An answer is typed back into the test's own Post hoc. The answer as its
// row shows it (its seven digits) is a value its input takes: Post hoc
// answers there, and every other analysis type that takes that input does
// not refuse it on its row (only their checks run). A Sensitivity effect,
// a Criterion alpha or a Compromise alpha half a unit of its last digit
// below and above what the row shows, where Post hoc takes both: the power
// there (Compromise: the ratio beta/alpha) brackets the target, so that
// the true root rounds to the digits shown; the outputs derived from the
// root (critical values, noncentrality, beta and power) lie between the
// values Post hoc shows at those two points. An A priori total reaches the
// target in Post hoc, and with equal groups or one sample the next smaller
// total misses it. Where the power is a step function (an exact test at
// its design), A priori and Criterion need only answer a value the other
// types take, and Compromise is not asked: the exact tests' own
// typed-back tests judge those answers.
//
// Every other design is also asked for a power between its own and 1,
// which no value may reach: a refusal there is a claim, judged without an
// outside reference. The range its input admits is found from Post hoc
// itself (steps out from a value it takes to one it refuses, then
// bisection to 1e-10 and the fewest digits between them that it takes),
// and Post hoc is scanned over the side searched from next to no
// difference (distances down to 1e-12 of the side) to that end: no value
// reaches the target, and "at most X" is not below the largest power found
// (X is rounded up) nor above it by more than two units of its sixth
// digit, the power of a value no user can type. A Criterion's side is
// alpha up to the largest Post hoc takes; an A priori refusal of a
// continuous test is judged at the largest totals Post hoc takes. Some
// fifty designs of each test and type have one input at an end of its
// range: the effect at the far end of its side, or a margin, proportion,
// correlation or ratio at 1e-6, 0.999999, -0.999999 or a thousandth or
// thousand times its value, or the last value Post hoc takes on the way.
// A search, or a Post hoc of a scan, that fails or whose text names a
// routine is a fault. Every fault opens with its rule in brackets.
//
// Every test of the catalogue, every combination of the values its options
// dialog offers, both tails, the other selections of the main window (a
// parent or an X distribution) in turn over the designs; one case per test
// and analysis type. No outside reference for the drawn designs: the
// test's own Post hoc is the judge. Fixed rows beside them hold cases met
// by hand: their right values come from outside references (mpmath at 40
// digits, exact enumeration), a true refusal's largest power from a scan
// of Post hoc of 2,000 points and more over the side to its admitted end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "app/frame/shown_roots_rows.h"
#include "app/options/option_codes.h"
#include "app/options/option_forms.h"
#include "app/options/options_command.h"
#include "numerics/quorix_error.h"
#include "power/exact/power_exact.h"

namespace {

using catalogue_sweep::CatalogueTypes;
using catalogue_sweep::IsCount;
using catalogue_sweep::SweptType;
using catalogue_sweep::ValueOf;

const std::string kAlpha = ParameterNames[kAlphaId];
const std::string kPower = ParameterNames[kPowerId];
const std::string kRatio = ParameterNames[kRatioId];
const std::string kBeta = ParameterNames[kBetaId];
const std::string kTotal = ParameterNames[kTotalSampleSizeId];
const std::string kGroup1 = ParameterNames[kSampleSizeGroup1Id];
const std::string kGroup2 = ParameterNames[kSampleSizeGroup2Id];
const std::string kSampleSize = ParameterNames[kSampleSizeId];
const std::string kAllocation = ParameterNames[kAllocationRatioId];
const std::string kDirection = ParameterNames[kEffectDirectionId];
const std::string kActualAlpha = ParameterNames[kActualAlphaId];
const std::string kXDistribution = ParameterNames[kXDistributionId];

// How far a power (or a ratio, relative) computed at the bracket's ends may
// miss the target through the power's own rounding errors.
constexpr double kPowerSlack = 1e-9;

// The ratios Compromise admits.
constexpr double kSmallestRatio = 0.01;
constexpr double kLargestRatio = 100.0;
// The refusal of a Sensitivity where the moments are typed by hand.
const std::string kNoSensitivityOfMoments =
    "A sensitivity analysis is not possible if moments are specified manually";
// The refusal of a regression's Sensitivity with a manual X distribution.
const std::string kNoSensitivityOfManualX = "Sensitivity analyses are not possible when using";
// The smallest alpha Post hoc takes.
constexpr double kSmallestPostHocAlpha = 1e-7;
// A Criterion's refusal where the power at its smallest alpha already
// passes the target, before that alpha: "... every $\alpha$ down to
// <alpha>", its line broken before or after "down to".
const std::string kEveryAlpha = "every $\\alpha$";
const std::string kDownTo = "down to ";

// Where the smallest alpha of such a refusal starts, or npos.
size_t FloorAlphaAt(const std::string& message) {
    const size_t every = message.find(kEveryAlpha);
    if (every == std::string::npos) return std::string::npos;
    const size_t gap = every + kEveryAlpha.size();
    if (gap >= message.size() || (message[gap] != ' ' && message[gap] != '\n'))
        return std::string::npos;
    if (message.compare(gap + 1, kDownTo.size(), kDownTo) != 0) return std::string::npos;
    return gap + 1 + kDownTo.size();
}
// A priori's refusal of an effect too close to none, naming the open
// interval (lo, hi) it refuses.
const std::string kProhibitedRange = "is inside the prohibited range (";
// The rank tests' A priori refusal of an effect within a distance of none
// ("... the absolute value of the effect size" or "... the absolute
// difference of p1 from p = 1/2 must be greater than <distance>.").
const std::string kAPrioriAbsolute = "In an a priori analysis, the absolute ";
const std::string kGreaterThan = "must be greater than ";
// A priori's refusal of two proportions closer than its smallest difference.
const std::string kAPrioriProportions = "In an a priori analysis, the proportions p1 and p2";
// A refusal that opens with what the power is: a claim about the target,
// not about the value on its row.
const std::string kPowerClaim = "The power is ";
// A Sensitivity refused as every effect it searches passes the target.
const std::string kAboveAtEveryEffect = "above the power asked for at every effect size";
// The allocation ratios A priori admits.
constexpr double kSmallestAllocation = 0.01;
constexpr double kLargestAllocation = 100.0;

// Half a unit of the last digit the row shows for `raw`, whose text reads
// back as `shown`: seven decimals between 0.01 and 100, else seven
// significant digits.
double HalfUnit(double raw, double shown) {
    const double a = std::fabs(raw);
    if (0.01 < a && a < 100.0) return 0.5e-7;
    const double s = std::fabs(shown) > 0.0 ? std::fabs(shown) : a;
    return 0.5 * std::pow(10.0, std::floor(std::log10(s)) - 6.0);
}

// How far a value is carried to the end of the range its input admits
// (relative).
constexpr double kEndPrecision = 1e-10;

// Half a unit of the last digit of a row's text, read from the text itself
// ("0.0100000": 5e-8; "4.49717e-09": 5e-15), so that a value whose format
// was chosen from digits beyond those shown is judged by what it shows.
double HalfUnitOfText(const std::string& text) {
    const size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const size_t point = mantissa.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return 0.5 * std::pow(10.0, exponent - decimals);
}

std::string Typed(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

std::string Digits(double x, int digits) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
    return buffer;
}

// A power typed as a user would copy it, seven decimals, never above the
// power it is taken from: the design then reaches it.
std::string PowerText(double power) {
    double floored = std::floor(power * 1e7) / 1e7;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.7f", floored);
    while (std::stod(buffer) > power) {
        floored -= 1e-7;
        std::snprintf(buffer, sizeof buffer, "%.7f", floored);
    }
    return buffer;
}

// ------------------------------------------------------------- settings

// One setting of a test: values of options of its options dialog (index
// into the declared options, value), selections of its main window (label,
// index), and the labels of the selections that take their options in
// turn over the setting's designs.
struct Setting {
    std::string name;
    std::vector<std::pair<int, double>> options;
    std::vector<std::pair<std::string, int>> selections;
    std::vector<std::string> cycled;
};

// A fresh copy of the test in `setting`, and its input list for `type`:
// the options written as the Options command writes a dialog's answer
// (every option in its order, each with every chosen value at hand), then
// each selection chosen as the window chooses it, with the layout it
// brings.
std::unique_ptr<PowerAnalysis> InSetting(PowerAnalysis& prototype, AnalysisType type,
                                         const Setting& setting, PropertyList* inputs) {
    std::unique_ptr<PowerAnalysis> test(prototype.Clone());
    test->BuildInputList(type, inputs);
    catalogue_sweep::WriteOptions(*test, type, setting.options, inputs);
    for (const auto& [label, index] : setting.selections) {
        auto* selection = dynamic_cast<PropertySelection*>(inputs->Find(label));
        if (selection == nullptr || index >= selection->GetOptionCount()) continue;
        selection->SetIndex(index);
        test->RememberInputs(inputs);
        if (test->InputsChangeLayout(type, inputs)) {
            inputs->Clear();
            test->BuildInputList(type, inputs);
        }
    }
    return test;
}

// Every combination of the values the options dialog offers (a value may
// matter only beside another: enumeration with the likelihood-ratio
// statistic), each with both tails. The other selections of the main
// window (a parent or an X distribution) take their options in turn over
// the designs of a setting: `cycled` holds their labels.
std::vector<Setting> SettingsOf(PowerAnalysis& prototype) {
    // An edit also at 20: a large sample then leaves the exact method.
    std::vector<Setting> optionSettings;
    for (const catalogue_sweep::OptionSetting& o :
         catalogue_sweep::OptionCombinations(prototype, 20.0))
        optionSettings.push_back({o.name, o.options, {}, {}});
    const std::string tails = ParameterNames[kTailsId];
    std::vector<Setting> settings;
    for (const Setting& optionSetting : optionSettings) {
        PropertyList inputs;
        InSetting(prototype, kPostHoc, optionSetting, &inputs);
        const auto* tailsInput = dynamic_cast<const PropertySelection*>(inputs.Find(tails));
        for (int t = 0; t < (tailsInput != nullptr ? tailsInput->GetOptionCount() : 1); ++t) {
            Setting s = optionSetting;
            if (tailsInput != nullptr) {
                s.selections.emplace_back(tails, t);
                s.name += " \"" + tails + "\"=" + tailsInput->GetOption(t);
            }
            for (const Property* input : inputs) {
                if (input->name != tails && dynamic_cast<const PropertySelection*>(input))
                    s.cycled.push_back(input->name);
            }
            settings.push_back(s);
        }
    }
    return settings;
}

// `setting` for its design `i`: each cycled selection at its option i.
Setting ForDesign(PowerAnalysis& prototype, const Setting& setting, int i) {
    Setting s = setting;
    for (const std::string& label : setting.cycled) {
        PropertyList inputs;
        InSetting(prototype, kPostHoc, s, &inputs);
        const auto* selection = dynamic_cast<const PropertySelection*>(inputs.Find(label));
        if (selection == nullptr) continue;
        const int index = i % selection->GetOptionCount();
        s.selections.emplace_back(label, index);
        s.name += " \"" + label + "\"=" + selection->GetOption(index);
    }
    s.cycled.clear();
    return s;
}

// ------------------------------------------------------------ calculation

using shown_roots::FixedRow;
using shown_roots::HandRows;
using shown_roots::IssueRows;
using shown_roots::LehmannEndRows;
using shown_roots::SlowRows;
using shown_roots::Texts;

// One calculation's result as the main window shows it: the status (a row
// refused, or an answer) or a failure, the inputs as typed and the
// outputs; the test object keeps its members for the full digits.
struct Calculated {
    bool failed = true;
    CalculateStatus status = 0;
    std::string message;
    PropertyList inputs;
    PropertyList outputs;
    std::unique_ptr<PowerAnalysis> test;

    bool Answered() const {
        return !failed && (status == kCalculateDone || status == kCalculateDoneWithNote ||
                           status == kCalculateDoneWithNoteNoPlot);
    }
    const PropertyDouble* Output(const std::string& label) const {
        return dynamic_cast<const PropertyDouble*>(outputs.Find(label));
    }
    // What the window shows for a refusal or a failure.
    std::string Refusal() const {
        if (failed) return "failed: " + message;
        const std::string row =
            status >= 0 && status < static_cast<int>(inputs.size()) ? inputs[status]->name : "?";
        return "refused on \"" + row + "\": " + message;
    }
};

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

// With `checksOnly` the calculation is cancelled before it starts: it
// reads and checks its inputs, and its search stops at its first look at
// the flag. What it refuses is what its checks refuse.
std::unique_ptr<Calculated> Calculate(PowerAnalysis& prototype, const Setting& setting,
                                      AnalysisType type, const Texts& texts,
                                      bool checksOnly = false) {
    auto run = std::make_unique<Calculated>();
    run->test = InSetting(prototype, type, setting, &run->inputs);
    TypeTexts(&run->inputs, texts);
    if (checksOnly) run->test->cancelled.store(true);
    try {
        run->status = CalculateAsShown(run->test.get(), type, &run->inputs);
        run->message = run->test->GetMessage();
        if (run->status < 0) {
            run->test->BuildOutputList(type, &run->outputs);
            run->test->GetOutputs(type, &run->outputs);
        }
        run->failed = false;
    } catch (const QuorixError& e) {
        run->message = e.what();
    } catch (const std::exception& e) {
        run->message = std::string("unexpected exception: ") + e.what();
    }
    return run;
}

std::string Describe(const Texts& texts) {
    std::string text;
    for (const auto& [label, typed] : texts) text += " \"" + label + "\"=" + typed;
    return text;
}

// ---------------------------------------------------------------- designs

// A correlation runs over (-1, 1); a squared one, an absolute one and a
// proportion over (0, 1).
bool IsCorrelation(const std::string& label) {
    const bool rho = label.find("rho") != std::string::npos ||
                     label.find("Corr") != std::string::npos ||
                     label.find("corr") != std::string::npos;
    return rho && label.find("^2") == std::string::npos && label.find('|') == std::string::npos;
}

bool IsSquaredCorrelation(const std::string& label) {
    return label.find("$\\rho$$^2$") != std::string::npos ||
           label.find("R$^2$") != std::string::npos;
}

class Draw {
  public:
    explicit Draw(uint32_t seed) : rng_(seed) {}
    double Uniform(double lo, double hi) {
        return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    }
    double LogUniform(double lo, double hi) {
        return std::exp(Uniform(std::log(lo), std::log(hi)));
    }

  private:
    std::mt19937 rng_;
};

// The totals a test's designs run up to: the exact tests enumerate their
// tables, whose cost grows with N.
double LargestDrawnTotal(TestId id) {
    if (id / 100 == 6 && id != kRegressionRandomTestId && id != kCorrelationExactTestId)
        return 400.0;
    return 5000.0;
}

// A design drawn around the standard inputs of Post hoc: alpha from 1e-6 to
// 0.3, each total or group size from 2 to LargestDrawnTotal, another count
// within a factor of 2 of its standard value, a probability anywhere in
// (0, 1), a correlation anywhere in (-1, 1), any other magnitude within a
// factor of 4 of its standard value (the effect within a factor of 10).
Texts DrawDesign(const PropertyList& inputs, const std::vector<std::string>& effects, TestId id,
                 Draw& draw) {
    Texts texts = TextsOf(inputs);
    for (const Property* input : inputs) {
        if (dynamic_cast<const PropertySelection*>(input) != nullptr) continue;
        const std::string& label = input->name;
        const double v = ValueOf(*input);
        const bool effect = std::find(effects.begin(), effects.end(), label) != effects.end();
        if (label == kAlpha) {
            texts[label] = Digits(draw.LogUniform(1e-6, 0.3), 4);
        } else if (label == kGroup2 && texts.count(kGroup1) && draw.Uniform(0.0, 3.0) < 1.0) {
            // Equal groups in a third of the designs.
            texts[label] = texts[kGroup1];
        } else if (label == kTotal || label == kGroup1 || label == kGroup2 ||
                   label == kSampleSize) {
            texts[label] = Digits(std::round(draw.LogUniform(2.0, LargestDrawnTotal(id))), 10);
        } else if (IsCount(*input)) {
            texts[label] = Digits(std::max(1.0, std::round(v * draw.LogUniform(0.5, 2.0))), 10);
        } else if (v == 0.0 && (IsCorrelation(label) || IsSquaredCorrelation(label))) {
            // An H0 correlation, or the R^2 of the other covariates: zero
            // or anywhere in its range.
            const double u = draw.Uniform(-1.0, 1.0);
            if (IsCorrelation(label))
                texts[label] = u < 0.0 ? "0" : Digits(2.0 * u - 1.0, 4);
            else
                texts[label] = u < 0.0 ? "0" : Digits(0.95 * u, 4);
        } else if (IsCorrelation(label) && -1.0 < v && v < 1.0) {
            texts[label] = Digits(draw.Uniform(-0.999, 0.999), 4);
        } else if (0.0 < v && v < 1.0) {
            texts[label] = Digits(draw.Uniform(0.001, 0.999), 4);
        } else if (-1.0 < v && v < 0.0) {
            texts[label] = Digits(-draw.Uniform(0.001, 0.999), 4);
        } else if (v != 0.0) {
            const double spread = effect ? 10.0 : 4.0;
            texts[label] = Digits(v * draw.LogUniform(1.0 / spread, spread), 4);
        }
    }
    // Moments typed by hand are those of some distribution: two events
    // that share an observation (and are independent given it) happen
    // together with a probability between the square of each one's and
    // each one's own.
    const auto p1 = texts.find("Moment p1"), p2 = texts.find("Moment p2"),
               p3 = texts.find("Moment p3");
    if (p1 != texts.end() && p2 != texts.end() && p3 != texts.end()) {
        if (id == kWilcoxonTwoGroupsTestId) {
            const double p = std::stod(p1->second);
            p2->second = Digits(draw.Uniform(p * p, p), 4);
            p3->second = Digits(draw.Uniform(p * p, p), 4);
        } else {
            // A sum of two observations is positive at least when both
            // are and at most when one is.
            const double p = std::stod(p1->second);
            const double q = draw.Uniform(p * p, 1.0 - (1.0 - p) * (1.0 - p));
            p2->second = Digits(q, 4);
            p3->second = Digits(draw.Uniform(q * q, q), 4);
        }
    }
    return texts;
}

// Whether the design's power does not move with its effect: a shown
// noncentrality of 0.
bool HasNoInformation(const Calculated& run) {
    for (const Property* output : run.outputs) {
        const auto* value = dynamic_cast<const PropertyDouble*>(output);
        if (value != nullptr && output->name.rfind("Noncentrality parameter", 0) == 0 &&
            value->GetValue() == 0.0)
            return true;
    }
    return false;
}

// The labels Post hoc takes that `type` does not: what its search gives.
std::vector<std::string> SearchedLabels(PowerAnalysis& prototype, const Setting& setting,
                                        AnalysisType type) {
    PropertyList typeInputs, postHocInputs;
    InSetting(prototype, type, setting, &typeInputs);
    InSetting(prototype, kPostHoc, setting, &postHocInputs);
    std::vector<std::string> labels;
    for (const Property* input : postHocInputs) {
        if (typeInputs.Find(input->name) == nullptr) labels.push_back(input->name);
    }
    return labels;
}

// ------------------------------------------------------------- judgement

// The rules a fault breaks; every failure opens with its rule in brackets,
// so that a run's failures can be counted by test, type and rule.
namespace rule {
// A search refused, or failed, where a design reaches its target.
const char* const kRefusedReachable = "refused where a design reaches the target";
// The answer shown does not type back to its last digit.
const char* const kNotTypedBack = "answer off in its last digit";
// An output derived from the root lies outside Post hoc's at the half units.
const char* const kDerivedOff = "derived output off";
// A priori's total misses the target, or a smaller one reaches it.
const char* const kAPrioriTotal = "A priori total off";
// Post hoc refuses the answer as the row shows it.
const char* const kAnswerRefused = "answer refused by Post hoc";
// Another analysis type refuses the answer on its row.
const char* const kAnswerRefusedElsewhere = "answer refused by another type";
// A refusal that a value Post hoc takes disproves: it reaches the target.
const char* const kFalseRefusal = "refusal disproved by Post hoc";
// "At most X" below the largest power Post hoc gives on the side.
const char* const kAtMostBelow = "at most X below the largest power";
// "At most X" far above it: the power of a value no user can type.
const char* const kAtMostAbove = "at most X above the largest power";
// A calculation that fails with a routine's text, or no reason at all.
const char* const kInternalError = "internal error";
// A fixed row's answer away from its outside reference.
const char* const kOffReference = "answer off its reference value";
// The answer shows no row for what the search found.
const char* const kNoOutput = "no output for the answer";
}  // namespace rule

struct Tally {
    int draws = 0;
    int designs = 0;
    int answered = 0;
    int checked = 0;
    int exempt = 0;
    int faults = 0;
    int refusalsJudged = 0;
    std::map<std::string, int> exemptions;  // by reason
    std::map<std::string, int> faultsByRule;
};

// Counts a fault of `rule` and reports it.
void Fault(Tally* tally, const char* rule, const std::string& text) {
    ++tally->faults;
    ++tally->faultsByRule[rule];
    ADD_FAILURE() << "[" << rule << "] " << text;
}

// Post hoc with the answer's inputs and `changes` typed: its power and
// beta to all their digits, and its outputs.
std::unique_ptr<Calculated> PostHocAt(PowerAnalysis& prototype, const Setting& setting,
                                      const Texts& answerTexts, const Texts& changes) {
    Texts texts = answerTexts;
    for (const auto& [label, text] : changes) texts[label] = text;
    // Labels of the searching type that Post hoc does not take (a target, a
    // direction) are ignored there.
    return Calculate(prototype, setting, kPostHoc, texts);
}

// The value of H0 a test's effect is compared with, where the test has
// no effect direction: the other proportion, a ratio's 1, a Lehmann p1's
// 1/2, else 0.
double NullOf(const std::string& effect, const Texts& texts) {
    if (effect == "Proportion p2") return std::stod(texts.at("Proportion p1"));
    if (effect == "Odds ratio" || effect == "Ratio var1/var0") return 1.0;
    if (effect == "Moment p1") return 0.5;
    return 0.0;
}

// The value of no difference a Sensitivity's effect `label` is searched
// from: its H0 input (the label with H1 read as H0), the other proportion,
// else NullOf.
double NoDifference(const std::string& label, const Texts& texts) {
    const size_t h1 = label.find("H1");
    if (h1 != std::string::npos) {
        std::string h0 = label;
        h0.replace(h1, 2, "H0");
        const auto it = texts.find(h0);
        if (it != texts.end()) return std::stod(it->second);
    }
    // The dependent correlations compare rho_ac or rho_cd with rho_ab.
    const auto ab = texts.find("H0 corr $\\rho$_ab");
    if (label.rfind("H1 corr $\\rho$_", 0) == 0 && ab != texts.end()) return std::stod(ab->second);
    const auto p2 = texts.find("Proportion p2");
    if (label == "Proportion p1" && p2 != texts.end()) return std::stod(p2->second);
    if (label == "Exp($\\beta$1)" || label == "Ratio (p1/p2)") return 1.0;
    return NullOf(label, texts);
}

// Whether the design's effect lies on the other side of H0 than the
// standard effect, in a Sensitivity that takes no effect direction.
bool OnTheUnsearchedSide(PowerAnalysis& prototype, const Setting& setting, const Texts& targets) {
    PropertyList sensitivityInputs, postHocInputs;
    InSetting(prototype, kSensitivity, setting, &sensitivityInputs);
    if (sensitivityInputs.Find(kDirection) != nullptr) return false;
    InSetting(prototype, kPostHoc, setting, &postHocInputs);
    const Texts standard = TextsOf(postHocInputs);
    for (const std::string& effect : SearchedLabels(prototype, setting, kSensitivity)) {
        const auto drawn = targets.find(effect);
        if (drawn == targets.end()) continue;
        const double side = std::stod(drawn->second) - NullOf(effect, targets);
        const double standardSide = std::stod(standard.at(effect)) - NullOf(effect, standard);
        if (side * standardSide < 0.0) return true;
    }
    return false;
}

// Whether A priori's refusal of `run` is of an effect this close to none,
// which A priori alone refuses (a variance ratio within 0.001 of 1, a rank
// test's p1 within 0.00001 of 1/2, two proportions within 1e-6) where the
// other types take it: the value typed lies inside the interval the
// sentence names.
bool RefusedNextToNone(const Calculated& run, const std::string& label, double value,
                       const Texts& texts) {
    const size_t rangeAt = run.message.find(kProhibitedRange);
    if (rangeAt != std::string::npos) {
        char* end = nullptr;
        const double lo =
            std::strtod(run.message.c_str() + rangeAt + kProhibitedRange.size(), &end);
        const double hi = std::strtod(end + 1, nullptr);
        if (lo < value && value < hi) return true;
    }
    const size_t greaterAt = run.message.find(kGreaterThan);
    if (run.message.rfind(kAPrioriAbsolute, 0) == 0 && greaterAt != std::string::npos) {
        const double distance =
            std::strtod(run.message.c_str() + greaterAt + kGreaterThan.size(), nullptr);
        if (std::fabs(value - NullOf(label, texts)) <= distance) return true;
    }
    // An odds ratio or a relative risk whose p1 lies within 1e-6 of p2
    // (p2 at the end of its range): the check has measured the distance
    // itself, on the proportions.
    return run.message.rfind(kAPrioriProportions, 0) == 0;
}

// An answer typed into every other analysis type that takes it as an input
// (a Sensitivity effect into A priori, Criterion and Compromise; an A
// priori total into Sensitivity, Criterion and Compromise; an alpha into A
// priori and Sensitivity) is not refused on its row: the input has one
// range in every type. Only the checks run: what the calculation refuses
// before its search starts is what it does not take.
void CheckTakenByOtherTypes(PowerAnalysis& prototype, const Setting& setting, AnalysisType type,
                            const Texts& texts, const Texts& values, const std::string& context,
                            Tally* tally) {
    for (AnalysisType other : {kAPriori, kSensitivity, kCriterion, kCompromise}) {
        if (other == type) continue;
        PropertyList inputs;
        InSetting(prototype, other, setting, &inputs);
        bool takes = false;
        for (const auto& [label, text] : values) takes = takes || inputs.Find(label) != nullptr;
        if (!takes) continue;
        Texts typed = texts;
        for (const auto& [label, text] : values) typed[label] = text;
        const auto run = Calculate(prototype, setting, other, typed, /*checksOnly=*/true);
        if (run->failed || run->status < 0 || run->status >= static_cast<int>(run->inputs.size()))
            continue;
        const std::string& row = run->inputs[run->status]->name;
        const auto value = values.find(row);
        if (value == values.end()) continue;
        // A refusal that names the power reached there (a target out of
        // reach at this alpha) speaks of the target, not of the value.
        if (run->message.rfind(kPowerClaim, 0) == 0) continue;
        if (other == kAPriori && RefusedNextToNone(*run, row, std::stod(value->second), typed))
            continue;
        Fault(tally, rule::kAnswerRefusedElsewhere,
              context + ": " + row + " shows " + value->second + "; type " + std::to_string(other) +
                  " " + run->Refusal());
    }
}

double PowerAt(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
               const std::string& label, double x, std::string* failure = nullptr);
double LastTaken(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                 const std::string& label, double taken, double refused, double precision);

// The answer as its row shows it (seven digits) is a value its input takes:
// Post hoc answers there, and so does every other type that takes it. The
// target lies between the power (ratio) Post hoc gives half a unit below
// and above it, where Post hoc takes both, and each derived output between
// the values Post hoc shows there.
void CheckSearched(PowerAnalysis& prototype, const Setting& setting, AnalysisType type,
                   const Calculated& answer, const std::string& label, const std::string& context,
                   Tally* tally) {
    const PropertyDouble* row = answer.Output(label);
    const double shown = std::stod(row->text);
    const double half = HalfUnitOfText(row->text);
    const Texts texts = TextsOf(answer.inputs);
    const auto atShown = PostHocAt(prototype, setting, texts, {{label, row->text}});
    if (!atShown->Answered()) {
        Fault(tally, rule::kAnswerRefused,
              context + ": " + label + " shows " + row->text + "; Post hoc there " +
                  atShown->Refusal());
    }
    CheckTakenByOtherTypes(prototype, setting, type, texts, {{label, row->text}}, context, tally);
    // Where the next value the row could show lies beyond what Post hoc
    // takes, the answer is the last one it can show on that side, and the
    // root may lie anywhere up to the end of the range (which has more
    // digits than a row shows): the bracket reaches that end.
    auto bracketEnd = [&](double sign) {
        const double next = shown + sign * 2.0 * half;
        if (!std::isnan(PowerAt(prototype, setting, texts, label, next)))
            return shown + sign * half;
        return LastTaken(prototype, setting, texts, label, shown, next, kEndPrecision);
    };
    const auto below = PostHocAt(prototype, setting, texts, {{label, Typed(bracketEnd(-1.0))}});
    const auto above = PostHocAt(prototype, setting, texts, {{label, Typed(bracketEnd(1.0))}});
    // A half unit may lie beyond what Post hoc takes (the answer at an end
    // of its input's range): the answer itself is judged above.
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
    if (!bracketed) {
        Fault(tally, rule::kNotTypedBack,
              context + ": " + label + " shows " + row->text + "; Post hoc at " +
                  Typed(shown - half) + " and " + Typed(shown + half) + " gives " +
                  Typed(measure(*below)) + " and " + Typed(measure(*above)) + ", the target " +
                  Typed(target) + " lies outside");
        return;
    }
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
        if (!between) {
            Fault(tally, rule::kDerivedOff,
                  context + ": " + output->name + " shows " + output->text + " with " + label +
                      " " + row->text + "; Post hoc shows " + Typed(a) + " and " + Typed(b) +
                      " at its half units");
        }
    }
}

// The total shown is one Post hoc and the other types take; it reaches the
// target, and with equal groups or one sample the next smaller one misses
// it.
void CheckAPriori(PowerAnalysis& prototype, const Setting& setting, const Calculated& answer,
                  const std::string& context, Tally* tally) {
    const Texts texts = TextsOf(answer.inputs);
    const double target = std::stod(texts.at(kPower));
    PropertyList postHocInputs;
    InSetting(prototype, kPostHoc, setting, &postHocInputs);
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
        // Under an unequal allocation the whole split of a smaller total
        // can give the small group more than its share: A priori answers
        // the smallest total on the real split, rounded up, and the next
        // smaller whole split may already reach the target. Only equal
        // groups are held to the smallest whole total.
        double s1 = 0.0, s2 = 0.0;
        PowerAnalysis::SplitTotal(g1 + g2 - 1.0, ratio, &s1, &s2);
        if (ratio == 1.0 && s1 + s2 < g1 + g2)
            smaller = {{kGroup1, Typed(s1)}, {kGroup2, Typed(s2)}};
    } else if (total != nullptr) {
        const std::string nLabel = postHocInputs.Find(kTotal) != nullptr ? kTotal : kSampleSize;
        if (postHocInputs.Find(nLabel) == nullptr) {
            Fault(tally, rule::kNoOutput,
                  context + ": Post hoc takes no total to type the answer into");
            return;
        }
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
        Fault(tally, rule::kNoOutput, context + ": the answer shows no total");
        return;
    }
    CheckTakenByOtherTypes(prototype, setting, kAPriori, texts, at, context, tally);
    const auto reached = PostHocAt(prototype, setting, texts, at);
    if (!reached->Answered()) {
        Fault(
            tally, rule::kAnswerRefused,
            context + ": Post hoc at the total shown (" + Describe(at) + ") " + reached->Refusal());
        return;
    }
    ++tally->checked;
    if (!(reached->test->power >= target - kPowerSlack)) {
        Fault(tally, rule::kAPrioriTotal,
              context + ": N shown (" + Describe(at) + ") gives power " +
                  Typed(reached->test->power) + " below the target " + Typed(target));
    }
    if (smaller.empty()) return;
    const auto missed = PostHocAt(prototype, setting, texts, smaller);
    // A smaller total Post hoc refuses, or takes with a note (a total that
    // is no multiple of the groups), is no answer A priori could give.
    if (missed->failed || missed->status != kCalculateDone) return;
    if (!(missed->test->power < target + kPowerSlack)) {
        Fault(tally, rule::kAPrioriTotal,
              context + ": a smaller total already gives power " + Typed(missed->test->power) +
                  " >= the target " + Typed(target));
    }
}

// ------------------------------------------------------ admitted ranges

// Where a refusal's claim is judged: the steps that carry a value to the
// end of the range its input admits.
constexpr int kOutwardSteps = 40;
constexpr int kEndSteps = 90;

// Post hoc with `label` typed as `x` beside `texts`: its power, or NaN
// where it does not answer. `failure` gets the text of a calculation that
// failed, not refused.
double PowerAt(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
               const std::string& label, double x, std::string* failure) {
    const auto run = PostHocAt(prototype, setting, texts, {{label, Typed(x)}});
    if (run->failed && failure != nullptr && failure->empty())
        *failure = label + " " + Typed(x) + ": " + run->message;
    if (!run->Answered() || !std::isfinite(run->test->power)) return NAN;
    return run->test->power;
}

// The last value Post hoc takes from `taken` towards `refused`, which it
// does not: bisection to kEndPrecision relative, in ratios where the two
// lie orders of magnitude apart on one side of 0, so that an end at 1e-6
// is met to its digits as one at 0.999999 is.
double LastTaken(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                 const std::string& label, double taken, double refused,
                 double precision = kEndPrecision) {
    for (int step = 0; step < kEndSteps; ++step) {
        const double width = std::fabs(refused - taken);
        if (!(width > precision * std::max(std::fabs(taken), std::fabs(refused)))) break;
        double mid = taken + (refused - taken) / 2.0;
        if (refused == 0.0) {
            mid = taken / 16.0;
        } else if (taken * refused > 0.0 && std::max(taken / refused, refused / taken) > 4.0) {
            mid = std::copysign(std::sqrt(taken * refused), taken);
        }
        if (mid == taken || mid == refused) break;
        (std::isnan(PowerAt(prototype, setting, texts, label, mid)) ? refused : taken) = mid;
    }
    // The end as a user types it: the fewest digits that fall between the
    // two and that Post hoc takes (1e-06, 0.999999, 100 where the range
    // ends there).
    for (int digits = 1; digits <= 17; ++digits) {
        const double scale =
            std::pow(10.0, digits - 1 - std::floor(std::log10(std::fabs(refused))));
        const double toward = refused > taken ? std::floor(refused * scale) / scale
                                              : std::ceil(refused * scale) / scale;
        const bool between = refused > taken ? taken < toward && toward < refused
                                             : refused < toward && toward < taken;
        if (between && !std::isnan(PowerAt(prototype, setting, texts, label, toward)))
            return toward;
    }
    return taken;
}

// The end of the range Post hoc admits for `label`, from `from` (a value
// it takes) in the direction of `sign`: steps growing fourfold until one is
// refused, then LastTaken. No outside reference: the test's own Post hoc
// says what a user can type.
double AdmittedEnd(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                   const std::string& label, double from, double sign,
                   double precision = kEndPrecision) {
    const double scale = std::max(std::fabs(from), 1e-3);
    double taken = from;
    for (int k = 0; k < kOutwardSteps; ++k) {
        const double x = from + sign * scale * std::pow(4.0, k);
        if (std::isnan(PowerAt(prototype, setting, texts, label, x)))
            return LastTaken(prototype, setting, texts, label, taken, x, precision);
        taken = x;
    }
    return taken;
}

// The admitted end of the side from `none` (no difference) towards
// `toward`: beyond `toward` where Post hoc takes it, else short of it.
std::optional<double> EndOfSide(PowerAnalysis& prototype, const Setting& setting,
                                const Texts& texts, const std::string& label, double none,
                                double toward) {
    const double sign = toward > none ? 1.0 : -1.0;
    if (!std::isnan(PowerAt(prototype, setting, texts, label, toward)))
        return AdmittedEnd(prototype, setting, texts, label, toward, sign);
    for (double t = 0.5; t > 1e-12; t /= 4.0) {
        const double x = none + (toward - none) * t;
        if (!std::isnan(PowerAt(prototype, setting, texts, label, x)))
            return LastTaken(prototype, setting, texts, label, x, toward);
    }
    return std::nullopt;
}

// ------------------------------------------------------------- scans

struct Peak {
    double at = NAN;
    double power = NAN;
    int points = 0;       // the values Post hoc answered
    std::string failure;  // the first calculation that failed
};

// The largest power Post hoc gives at `points` (values of `label`), then
// refined by a golden-section search between the neighbours of the best.
Peak LargestAt(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
               const std::string& label, std::vector<double> points, int goldenSteps) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Peak peak;
    std::vector<double> powers(points.size(), NAN);
    int best = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        powers[i] = PowerAt(prototype, setting, texts, label, points[i], &peak.failure);
        if (std::isnan(powers[i])) continue;
        ++peak.points;
        if (best < 0 || powers[i] > powers[best]) best = static_cast<int>(i);
    }
    if (best < 0) return peak;
    peak.at = points[best];
    peak.power = powers[best];
    // Between the nearest neighbours Post hoc answered.
    int left = best - 1, right = best + 1;
    while (left >= 0 && std::isnan(powers[left])) --left;
    while (right < static_cast<int>(points.size()) && std::isnan(powers[right])) ++right;
    double a = left >= 0 ? points[left] : points[best];
    double c = right < static_cast<int>(points.size()) ? points[right] : points[best];
    double b = points[best], powerB = powers[best];
    const double golden = (3.0 - std::sqrt(5.0)) / 2.0;
    for (int k = 0; k < goldenSteps && c - a > 0.0; ++k) {
        const bool toRight = c - b > b - a;
        const double x = toRight ? b + golden * (c - b) : b - golden * (b - a);
        if (x == b) break;
        const double p = PowerAt(prototype, setting, texts, label, x, &peak.failure);
        if (!std::isnan(p) && p > powerB) {
            (toRight ? a : c) = b;
            b = x;
            powerB = p;
        } else {
            (toRight ? c : a) = x;
        }
    }
    if (powerB > peak.power) {
        peak.at = b;
        peak.power = powerB;
    }
    return peak;
}

// Values of a side from next to `none` (left out) to `end`: `even` evenly
// spaced, with `end` itself; distances from none of 10^-1/2 to 10^-12 of
// the side, so that the scan reaches beyond the smallest step of any grid
// next to no difference; and as close to the end.
std::vector<double> SidePoints(double none, double end, int even) {
    std::vector<double> points;
    const double width = end - none;
    for (int i = 1; i <= even; ++i) points.push_back(i == even ? end : none + width * i / even);
    for (int k = 1; k <= 24; ++k) {
        const double t = std::pow(10.0, -0.5 * k);
        points.push_back(none + width * t);
        points.push_back(end - width * t);
    }
    return points;
}

// ------------------------------------------------------------ refusals

// How refusals are scanned: the sweep's coarse scan, or the fixed rows'
// fine one; a coarse scan that finds a number too far above its largest
// power looks again with the fine one before it calls a fault.
struct ScanSize {
    int even;
    int golden;
};
constexpr ScanSize kCoarseScan = {24, 30};
constexpr ScanSize kFineScan = {2000, 60};

// The number after `lead` in a message, if any.
std::optional<double> NumberAfter(const std::string& message, const std::string& lead) {
    const size_t at = message.find(lead);
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const char* start = message.c_str() + at + lead.size();
    const double x = std::strtod(start, &end);
    if (end == start) return std::nullopt;
    return x;
}

// A unit of the sixth significant digit of `power`, the digits "at most"
// names.
double SixthDigit(double power) {
    return power > 0.0 ? std::pow(10.0, std::floor(std::log10(power)) - 5.0) : 1e-6;
}

// What a refusal of a search claims, and the side it is judged on: the
// values of `label` from `none` to the admitted `end`.
struct Side {
    std::string label;
    double none = 0.0;
    double end = 0.0;
    // A value of the side besides the scan's: the design's, an answer.
    std::vector<double> also;
};

// A refusal's claim against Post hoc on its side: no value Post hoc takes
// reaches the target; "at most X" names the largest power there rounded
// up, X not below the largest power the scan finds and not above it by
// more than two units of its sixth digit (a fine scan confirms a coarse
// one's excess first); a Post hoc that fails on the side names a routine
// or no reason.
void JudgeRefusalOnSide(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                        const Calculated& run, const Side& side, ScanSize size,
                        const std::string& context, Tally* tally) {
    ++tally->refusalsJudged;
    const double target = std::stod(texts.at(kPower));
    auto scan = [&](ScanSize s) {
        std::vector<double> points = SidePoints(side.none, side.end, s.even);
        for (double x : side.also) points.push_back(x);
        return LargestAt(prototype, setting, texts, side.label, points, s.golden);
    };
    Peak peak = scan(size);
    const std::string where = context + "\n  " + run.Refusal() + "\n  " + side.label + " from " +
                              Typed(side.none) + " to its admitted end " + Typed(side.end);
    if (!peak.failure.empty()) {
        Fault(tally, rule::kInternalError, where + ": Post hoc fails at " + peak.failure);
    }
    if (std::isnan(peak.power)) return;
    if (peak.power >= target + kPowerSlack) {
        Fault(tally, rule::kFalseRefusal,
              where + ": Post hoc at " + Typed(peak.at) + " gives " + Typed(peak.power) +
                  ", above the target " + Typed(target));
        return;
    }
    const std::optional<double> atMost = NumberAfter(run.message, "at most ");
    if (!atMost) return;
    if (*atMost < peak.power - kPowerSlack) {
        Fault(tally, rule::kAtMostBelow,
              where + ": the refusal names " + Digits(*atMost, 9) + ", Post hoc at " +
                  Typed(peak.at) + " gives " + Typed(peak.power));
        return;
    }
    auto farAbove = [&](const Peak& p) {
        return *atMost > p.power + 2.0 * SixthDigit(p.power) + kPowerSlack;
    };
    if (farAbove(peak) && size.even < kFineScan.even) {
        const Peak fine = scan(kFineScan);
        if (fine.power > peak.power) peak = fine;
    }
    if (farAbove(peak)) {
        Fault(tally, rule::kAtMostAbove,
              where + ": the refusal names " + Digits(*atMost, 9) +
                  ", the largest power Post hoc gives is " + Typed(peak.power) + " at " +
                  Typed(peak.at));
    }
}

// The side a refusal of `type` speaks of. Sensitivity: the searched
// effect, from no difference past `value` (a value on the side searched)
// to its admitted end. Criterion: alpha, from 0 past `value` to the
// largest alpha Post hoc takes.
std::optional<Side> SideOf(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                           const std::string& label, double none, double value) {
    if (value == none) return std::nullopt;
    const std::optional<double> end = EndOfSide(prototype, setting, texts, label, none, value);
    if (!end) return std::nullopt;
    Side side{label, none, *end, {}};
    if ((value - none) * (*end - value) >= 0.0) side.also.push_back(value);
    return side;
}

// An A priori refusal of the power's row: the largest total Post hoc takes
// (the groups in the design's ratio) misses the target, as do the totals
// between the design's and it.
void JudgeAPrioriRefusal(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                         const Calculated& run, const std::string& context, Tally* tally) {
    ++tally->refusalsJudged;
    const double target = std::stod(texts.at(kPower));
    PropertyList postHocInputs;
    InSetting(prototype, kPostHoc, setting, &postHocInputs);
    const bool groups = postHocInputs.Find(kGroup1) != nullptr && texts.count(kGroup1) != 0 &&
                        texts.count(kGroup2) != 0;
    const std::string nLabel = postHocInputs.Find(kTotal) != nullptr ? kTotal : kSampleSize;
    if (!groups && texts.count(nLabel) == 0) return;
    const double g1 = groups ? std::stod(texts.at(kGroup1)) : std::stod(texts.at(nLabel));
    const double g2 = groups ? std::stod(texts.at(kGroup2)) : 0.0;
    // The design scaled by `f`, rounded to whole subjects.
    auto at = [&](double f) {
        Texts scaled;
        if (groups) {
            scaled = {{kGroup1, Typed(std::max(1.0, std::round(g1 * f)))},
                      {kGroup2, Typed(std::max(1.0, std::round(g2 * f)))}};
        } else {
            scaled = {{nLabel, Typed(std::max(1.0, std::round(g1 * f)))}};
        }
        return PostHocAt(prototype, setting, texts, scaled);
    };
    double taken = 1.0, refused = 0.0;
    for (double f = 2.0; f < 1e10; f *= 2.0) {
        if (!at(f)->Answered()) {
            refused = f;
            break;
        }
        taken = f;
    }
    if (refused > 0.0) {
        while (refused - taken > std::max(1.0, taken) * 1e-9 &&
               std::round(g1 * refused) - std::round(g1 * taken) > 1.0) {
            const double mid = std::sqrt(taken * refused);
            (at(mid)->Answered() ? taken : refused) = mid;
        }
    }
    for (double f = taken;; f /= 4.0) {
        const auto postHoc = at(std::max(f, 1.0));
        if (postHoc->Answered() && postHoc->test->power >= target + kPowerSlack) {
            Fault(tally, rule::kFalseRefusal,
                  context + "\n  " + run.Refusal() + "\n  Post hoc at the design's totals times " +
                      Digits(f, 6) + " gives " + Typed(postHoc->test->power) +
                      ", above the target " + Typed(target));
            return;
        }
        if (f <= 1.0) break;
    }
}

// Why a refusal of a design's target is no fault, or nothing: the target
// lies outside what the analysis type admits.
std::optional<std::string> Exempt(PowerAnalysis& prototype, const Setting& setting,
                                  AnalysisType type, const Texts& targets, const Calculated& run) {
    const bool onRow =
        !run.failed && run.status >= 0 && run.status < static_cast<int>(run.inputs.size());
    const std::string row = onRow ? run.inputs[run.status]->name : "";
    if ((type == kAPriori || type == kSensitivity) && row == kPower &&
        std::stod(targets.at(kPower)) < std::stod(targets.at(kAlpha))) {
        // A priori and Sensitivity take a power of at least alpha.
        return "power below alpha";
    }
    if (type == kAPriori && row == kAllocation) {
        const double r = std::stod(targets.at(kAllocation));
        // A priori takes allocation ratios from 0.01 to 100.
        if (!(kSmallestAllocation <= r && r <= kLargestAllocation))
            return "allocation outside (0.01, 100)";
    }
    const size_t rangeAt = run.message.find(kProhibitedRange);
    if (type == kAPriori && rangeAt != std::string::npos && targets.count(row) != 0) {
        // A priori takes no effect this close to none (a variance ratio
        // within 0.001 of 1), where Post hoc still shows a power: the
        // design's effect lies inside the interval the sentence names.
        char* end = nullptr;
        const double lo =
            std::strtod(run.message.c_str() + rangeAt + kProhibitedRange.size(), &end);
        const double hi = std::strtod(end + 1, nullptr);
        const double effect = std::stod(targets.at(row));
        if (lo < effect && effect < hi) return "effect inside the range A priori refuses";
    }
    const size_t greaterAt = run.message.find(kGreaterThan);
    if (type == kAPriori && run.message.rfind(kAPrioriAbsolute, 0) == 0 &&
        greaterAt != std::string::npos && targets.count(row) != 0) {
        // The rank tests' A priori takes no effect this close to none (p1
        // within 0.00001 of 1/2), where Post hoc with moments typed by hand
        // still shows a power above alpha.
        const double distance =
            std::strtod(run.message.c_str() + greaterAt + kGreaterThan.size(), nullptr);
        const double effect = std::stod(targets.at(row));
        if (std::fabs(effect - NullOf(row, targets)) <= distance)
            return "effect within the distance of none A priori refuses";
    }
    if (type == kSensitivity && row == kXDistribution &&
        run.message.rfind(kNoSensitivityOfManualX, 0) == 0) {
        // A covariate given by its variances alone fixes the effect's
        // spread: the regressions offer no Sensitivity there.
        return "manual X distribution";
    }
    if (type == kSensitivity && OnTheUnsearchedSide(prototype, setting, targets)) {
        // Without an effect direction a Sensitivity searches the side of
        // H0 its standard effect lies on.
        return "the other side of H0";
    }
    if (type == kSensitivity && run.message.find(kAboveAtEveryEffect) != std::string::npos) {
        // A power all but flat in the effect: where it lies within the
        // target's last digit of it already at no difference, the root is
        // there, below any effect a search starts from.
        for (const std::string& effect : SearchedLabels(prototype, setting, kSensitivity)) {
            const auto drawn = targets.find(effect);
            if (drawn == targets.end()) continue;
            const double none = NoDifference(effect, targets);
            const double value = std::stod(drawn->second);
            double atNone = PowerAt(prototype, setting, targets, effect, none);
            if (std::isnan(atNone))
                atNone = PowerAt(prototype, setting, targets, effect, none + (value - none) * 1e-9);
            if (atNone >= std::stod(targets.at(kPower)) - 1e-7)
                return "a power within the target's last digit at no difference";
            break;
        }
    }
    if (type == kSensitivity && run.message == kNoSensitivityOfMoments) {
        // Moments typed by hand fix the effect: there is nothing to search.
        return "manual moments";
    }
    const size_t floorAt = FloorAlphaAt(run.message);
    if (type == kCriterion && onRow && floorAt != std::string::npos) {
        // The root lies below the smallest alpha Criterion searches, where
        // Post hoc already reaches the target (an exact test's region
        // clamped to its extreme count keeps its power as alpha falls; a
        // huge standard error under H1 holds a power nearly flat in alpha).
        // The row refused is the test's choice of what to change: the
        // power's, or N's where a smaller N is the remedy.
        const double floor = std::strtod(run.message.c_str() + floorAt, nullptr);
        const double target = std::stod(targets.at(kPower));
        auto postHocAt = [&](double alpha) {
            Texts texts = targets;
            texts[kAlpha] = Typed(alpha);
            return Calculate(prototype, setting, kPostHoc, texts);
        };
        const auto atFloor = postHocAt(floor);
        if (atFloor->Answered() && atFloor->test->power >= target - kPowerSlack)
            return "reached at the smallest alpha searched";
        // Post hoc takes no alpha below 1e-7: a continuous test's own power
        // at the floor, with the design Post hoc took at 1e-7, judges the
        // claim (a power held just above the target by a huge standard
        // error under H1 stays there down to any alpha).
        const auto atSmallest = postHocAt(kSmallestPostHocAlpha);
        if (!atFloor->Answered() && atSmallest->Answered() && atSmallest->test->IsContinuous()) {
            PowerAnalysis& test = *atSmallest->test;
            try {
                const double power =
                    test.groupSize1 > 0.0 && test.groupSize2 > 0.0
                        ? test.ComputePower2(test.effectSize, floor, test.groupSize1,
                                             test.groupSize2)
                        : test.ComputePower(test.effectSize, floor, test.sampleSize);
                if (power >= target) return "reached at the smallest alpha searched";
            } catch (const QuorixError&) {
            }
        }
        // An exact test whose region
        // there is already clamped to its extreme count, larger than that
        // alpha, keeps the same region and power at every smaller alpha.
        if (!atFloor->Answered() && atSmallest->Answered() && !atSmallest->test->IsContinuous()) {
            const PropertyDouble* actual = atSmallest->Output(kActualAlpha);
            if (actual != nullptr && actual->GetValue() > kSmallestPostHocAlpha &&
                atSmallest->test->power >= target - kPowerSlack)
                return "an exact region clamped below the smallest alpha Post hoc takes";
            // Elsewhere the exact test's own step at the floor, for the
            // design Post hoc took at 1e-7, judges the claim: outcomes that
            // every critical value rejects (a statistic without spread, an
            // effect far beyond H0) hold the power up at every alpha.
            if (auto* exact = dynamic_cast<PowerExact*>(atSmallest->test.get())) {
                try {
                    const exact_search::Step step = exact->CompromiseStep(floor);
                    const double power = step.size > 0.0 ? 1.0 - step.ratio * step.size : 0.0;
                    if (power >= target - kPowerSlack)
                        return "an exact power reached at the smallest alpha searched";
                } catch (const QuorixError&) {
                }
            }
        }
    }
    if (type == kCompromise && row == kRatio) {
        const double q = std::stod(targets.at(kRatio));
        // Compromise takes ratios from 0.01 to 100.
        if (!(kSmallestRatio <= q && q <= kLargestRatio)) return "ratio outside (0.01, 100)";
    }
    return std::nullopt;
}

// Refusals judged by a scan, per test and analysis type: each costs a
// hundred or more Post hoc calculations.
constexpr int kRefusalsJudgedPerType = 30;

// Judges the claim of a refusal of a target above the design's power (the
// design does not show that it is reachable): Sensitivity and Criterion
// against a scan of Post hoc over the side searched, A priori against the
// largest totals Post hoc takes.
void JudgeRefusal(PowerAnalysis& prototype, const Setting& setting, AnalysisType type,
                  const Texts& targets, const Calculated& run, bool continuous,
                  const std::string& context, Tally* tally) {
    if (tally->refusalsJudged >= kRefusalsJudgedPerType) return;
    if (type == kAPriori) {
        const bool onPower = run.inputs[run.status]->name == kPower;
        if (continuous && onPower)
            JudgeAPrioriRefusal(prototype, setting, targets, run, context, tally);
        return;
    }
    std::optional<Side> side;
    if (type == kCriterion) {
        // A refusal as the power passes the target at every alpha down to
        // the smallest searched is judged as the design-power case is.
        if (FloorAlphaAt(run.message) != std::string::npos) return;
        side = SideOf(prototype, setting, targets, kAlpha, 0.0, std::stod(targets.at(kAlpha)));
    } else if (type == kSensitivity) {
        for (const std::string& label : SearchedLabels(prototype, setting, kSensitivity)) {
            const auto value = targets.find(label);
            if (value == targets.end()) continue;
            side = SideOf(prototype, setting, targets, label, NoDifference(label, targets),
                          std::stod(value->second));
            break;
        }
    }
    if (side)
        JudgeRefusalOnSide(prototype, setting, targets, run, *side, kCoarseScan, context, tally);
}

// Judges one search at a target: it answers where `reachable` (the design
// reaches the target), and its answer types back; a refusal of a target
// above the design's power is judged by JudgeRefusal. `continuous`: the
// power is no step function at the design.
void Judge(PowerAnalysis& prototype, const Setting& setting, AnalysisType type,
           const Texts& targets, bool continuous, bool reachable, const std::string& where,
           Tally* tally) {
    const auto answer = Calculate(prototype, setting, type, targets);
    std::string context = where + " type " + std::to_string(type) +
                          (reachable ? "" : " (target above the design's power)") + ":" +
                          Describe(targets);
    if (answer->failed || message_rule::NamesARoutine(answer->message)) {
        Fault(tally, rule::kInternalError, context + "\n  " + answer->Refusal());
        return;
    }
    if (!answer->Answered()) {
        if (const auto why = Exempt(prototype, setting, type, targets, *answer)) {
            ++tally->exempt;
            ++tally->exemptions[*why];
            return;
        }
        if (reachable) {
            Fault(tally, rule::kRefusedReachable,
                  context + "\n  a design reaches the target, yet the search " + answer->Refusal());
        } else {
            JudgeRefusal(prototype, setting, type, targets, *answer, continuous, context, tally);
        }
        return;
    }
    ++tally->answered;
    if (type == kAPriori) {
        if (continuous) {
            CheckAPriori(prototype, setting, *answer, context, tally);
        } else {
            // A step function's total need not be the smallest the search
            // could find (its own tests judge that), but it is a total the
            // other types take.
            Texts at;
            for (const std::string& label : {kTotal, kSampleSize, kGroup1, kGroup2}) {
                if (const PropertyDouble* n = answer->Output(label))
                    at[label] = Typed(n->GetValue());
            }
            const Texts texts = TextsOf(answer->inputs);
            const auto postHoc = PostHocAt(prototype, setting, texts, at);
            if (!postHoc->Answered())
                Fault(tally, rule::kAnswerRefused,
                      context + ": Post hoc at the total shown (" + Describe(at) + ") " +
                          postHoc->Refusal());
            CheckTakenByOtherTypes(prototype, setting, type, texts, at, context, tally);
        }
        return;
    }
    // The searched output: alpha, or the effect Post hoc takes that
    // Sensitivity does not.
    std::string label;
    for (const std::string& candidate : SearchedLabels(prototype, setting, type)) {
        if (answer->Output(candidate) != nullptr) {
            label = candidate;
            break;
        }
    }
    if (label.empty()) {
        Fault(tally, rule::kNoOutput, context + ": no output shows what the search found");
        return;
    }
    if (!continuous && type == kCriterion) {
        // A step function's alpha types back in the exact tests' own tests;
        // here it is a value the types that take alpha take.
        const Texts texts = TextsOf(answer->inputs);
        const std::string shown = answer->Output(label)->text;
        const auto postHoc = PostHocAt(prototype, setting, texts, {{label, shown}});
        if (!postHoc->Answered())
            Fault(tally, rule::kAnswerRefused,
                  context + ": " + label + " shows " + shown + "; Post hoc there " +
                      postHoc->Refusal());
        CheckTakenByOtherTypes(prototype, setting, type, texts, {{label, shown}}, context, tally);
        return;
    }
    CheckSearched(prototype, setting, type, *answer, label, context, tally);
}

// ------------------------------------------------------------ the sweep

// Designs drawn for one test and type over all its settings: a fault that
// shows in 1 of 20 answers is met for certain, one in 1 of 300 most
// likely. The exact tests that enumerate tables cost the most and have
// typed-back tests of their own: half as many.
int DesignsPerType(TestId id) {
    return LargestDrawnTotal(id) < 1000.0 ? 250 : 500;
}
// A setting has at least a few.
constexpr int kLeastDesignsPerSetting = 2;
// Draws of one design until its power lies between 0.01 and 0.999.
constexpr int kDrawsPerDesign = 40;
// About kEndDesignsPerType designs of a test and type, at least every
// kLeastEndShare-th, have an input at an end of its range, tried on their
// first kEndDraws draws (each end costs a few dozen Post hoc calculations);
// every kAboveShare-th design is also asked for a power above its own.
constexpr int kEndDesignsPerType = 30;
constexpr int kLeastEndShare = 3;
constexpr int kEndDraws = 3;
constexpr int kAboveShare = 2;

// Inputs that may stand at an end of their ranges: numbers that are no
// count, no alpha and no moment typed by hand (whose three moments bound
// one another).
std::vector<std::string> EndableInputs(const PropertyList& inputs) {
    std::vector<std::string> labels;
    for (const Property* input : inputs) {
        if (dynamic_cast<const PropertySelection*>(input) != nullptr || IsCount(*input)) continue;
        if (input->name == kAlpha || input->name == "Moment p2" || input->name == "Moment p3")
            continue;
        labels.push_back(input->name);
    }
    return labels;
}

// `texts` with one input moved to an end of the range Post hoc admits
// there: the effect in half the cases, else another margin, proportion,
// correlation or ratio; towards either end. Unchanged where Post hoc does
// not take the design as drawn.
void MoveToAnEnd(PowerAnalysis& prototype, const Setting& setting, const PropertyList& inputs,
                 const std::vector<std::string>& effects, Draw& draw, Texts* texts) {
    std::vector<std::string> labels = EndableInputs(inputs);
    std::vector<std::string> drawnEffects;
    for (const std::string& effect : effects) {
        if (std::find(labels.begin(), labels.end(), effect) != labels.end())
            drawnEffects.push_back(effect);
    }
    if (!drawnEffects.empty() && draw.Uniform(0.0, 2.0) < 1.0) labels = drawnEffects;
    if (labels.empty()) return;
    const std::string& label =
        labels[std::min(labels.size() - 1, static_cast<size_t>(draw.Uniform(0.0, labels.size())))];
    const double from = std::stod(texts->at(label));
    if (std::isnan(PowerAt(prototype, setting, *texts, label, from))) return;
    // The effect goes to the far end of its side of no difference, as far
    // as a row can show it: a Sensitivity answers with seven digits, so an
    // end typed with more lies beyond every answer it can give.
    if (std::find(effects.begin(), effects.end(), label) != effects.end()) {
        const double none = NoDifference(label, *texts);
        if (from == none) return;
        const double end =
            AdmittedEnd(prototype, setting, *texts, label, from, from > none ? 1.0 : -1.0, 1e-8);
        const double unit = 2.0 * HalfUnit(end, end);
        const double shown = std::stod(
            Digits(end > none ? std::floor(end / unit) * unit : std::ceil(end / unit) * unit, 12));
        if ((shown - none) * (end - none) > 0.0 &&
            !std::isnan(PowerAt(prototype, setting, *texts, label, shown)))
            (*texts)[label] = Typed(shown);
        return;
    }
    // Another input to the end a user would type first: 1e-6 or 0.999999
    // for a proportion, a margin or a squared correlation, -0.999999 or
    // 0.999999 for a correlation, a thousandth or a thousand times the
    // value of a ratio or a spread; where Post hoc refuses it, the last
    // value it takes on the way there.
    const bool up = draw.Uniform(-1.0, 1.0) >= 0.0;
    double end = 0.0;
    if (IsCorrelation(label)) {
        end = up ? 0.999999 : -0.999999;
    } else if (0.0 <= from && from < 1.0) {
        end = up ? 0.999999 : 1e-6;
    } else if (from != 0.0) {
        end = up ? from * 1e3 : from / 1e3;
    } else {
        return;
    }
    if (!std::isnan(PowerAt(prototype, setting, *texts, label, end))) {
        (*texts)[label] = Typed(end);
        return;
    }
    (*texts)[label] = Typed(LastTaken(prototype, setting, *texts, label, from, end, 1e-8));
}

class ShownRoots : public ::testing::TestWithParam<SweptType> {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

TEST_P(ShownRoots, EverySearchAnswersAndTypesBackToItsLastDigit) {
    const auto [id, type] = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    Draw draw(20261213u + 10u * static_cast<unsigned>(id) + static_cast<unsigned>(type));
    const std::vector<Setting> settings = SettingsOf(*prototype);
    const int perSetting =
        std::max(kLeastDesignsPerSetting, DesignsPerType(id) / static_cast<int>(settings.size()));
    Tally tally;
    int designIndex = 0;
    // About kEndDesignsPerType designs at an end, spread over the settings.
    const int endShare = std::max(
        kLeastEndShare, perSetting * static_cast<int>(settings.size()) / kEndDesignsPerType);
    for (const Setting& base : settings) {
        for (int i = 0; i < perSetting; ++i) {
            const Setting setting = ForDesign(*prototype, base, i);
            PropertyList postHocInputs;
            InSetting(*prototype, kPostHoc, setting, &postHocInputs);
            const std::vector<std::string> effects =
                SearchedLabels(*prototype, setting, kSensitivity);
            ++designIndex;
            const bool atAnEnd = designIndex % endShare == 0;
            // A Post hoc design whose power lies between 0.01 and 0.999.
            std::unique_ptr<Calculated> design;
            Texts texts;
            for (int d = 0; d < kDrawsPerDesign; ++d) {
                texts = DrawDesign(postHocInputs, effects, id, draw);
                if (atAnEnd && d < kEndDraws)
                    MoveToAnEnd(*prototype, setting, postHocInputs, effects, draw, &texts);
                auto run = Calculate(*prototype, setting, kPostHoc, texts);
                ++tally.draws;
                if (!run->Answered()) continue;
                // An exact test whose region, clamped to an extreme count,
                // is larger than alpha is no test at that level.
                const PropertyDouble* actualAlpha = run->Output(kActualAlpha);
                if (!run->test->IsContinuous() && actualAlpha != nullptr &&
                    actualAlpha->GetValue() > run->test->alpha * (1.0 + 1e-6))
                    continue;
                // A design whose power is its alpha shows no effect to
                // search for (an enumerated test whose few subjects leave
                // its region where H0 puts it).
                if (std::fabs(run->test->power - run->test->alpha) <= 1e-7) continue;
                // Nor does a design whose noncentrality is 0 whatever the
                // effect: an enumerated data set left with one covariate
                // value holds nothing on the slope, and its power is the
                // level (one-tailed, the chi-square's doubled alpha).
                if (HasNoInformation(*run)) continue;
                if (0.01 <= run->test->power && run->test->power <= 0.999) {
                    design = std::move(run);
                    break;
                }
            }
            if (!design) continue;
            ++tally.designs;
            Texts targets = TextsOf(design->inputs);
            const double power = design->test->power;
            targets[kPower] = PowerText(power);
            targets[kRatio] = Digits(design->test->GetBeta() / design->test->alpha, 7);
            // A priori splits its total by the design's allocation.
            const auto n1 = targets.find(kGroup1), n2 = targets.find(kGroup2);
            if (n1 != targets.end() && n2 != targets.end())
                targets[kAllocation] = Typed(std::stod(n2->second) / std::stod(n1->second));
            // Sensitivity searches on the side of H0 the design lies on: the
            // direction the window shows after this Post hoc.
            if (type == kSensitivity) {
                PropertyList sensitivityInputs;
                design->test->BuildInputList(kSensitivity, &sensitivityInputs);
                if (const auto* direction =
                        dynamic_cast<PropertySelection*>(sensitivityInputs.Find(kDirection)))
                    targets[kDirection] = std::to_string(direction->index);
            }
            const bool continuous = design->test->IsContinuous();
            // The exact tests' Compromise meets a ratio only where a step of
            // beta/alpha lands on it; their own tests judge it.
            if (type == kCompromise && !continuous) continue;
            const std::string where = "test " + std::to_string(id) + " (" + setting.name + ")";
            Judge(*prototype, setting, type, targets, continuous, true, where, &tally);
            // A power above the design's, between it and 1: where no value
            // of the input searched reaches it, a refusal whose claim a scan
            // of Post hoc judges.
            if (type == kCompromise || designIndex % kAboveShare != 0) continue;
            Texts above = targets;
            above[kPower] = PowerText(power + draw.Uniform(0.05, 1.0) * (1.0 - power));
            if (std::stod(above[kPower]) <= power) continue;
            Judge(*prototype, setting, type, above, continuous, false, where, &tally);
        }
    }
    // A sweep that meets too few designs, or no answer, proves nothing.
    EXPECT_GE(tally.designs, static_cast<int>(settings.size())) << "test " << id;
    if (type != kCompromise || prototype->IsContinuous()) {
        EXPECT_GT(tally.answered, 0) << "test " << id << " type " << type;
    }
    std::printf(
        "test %d type %d: %zu settings, %d draws, %d designs, %d answered, %d checked, "
        "%d exempt, %d refusals judged, %d faults\n",
        id, type, settings.size(), tally.draws, tally.designs, tally.answered, tally.checked,
        tally.exempt, tally.refusalsJudged, tally.faults);
    for (const auto& [why, count] : tally.exemptions)
        std::printf("  exempt, %s: %d\n", why.c_str(), count);
    for (const auto& [which, count] : tally.faultsByRule)
        std::printf("  fault, %s: %d\n", which.c_str(), count);
}

INSTANTIATE_TEST_SUITE_P(EveryTest, ShownRoots, ::testing::ValuesIn(CatalogueTypes(false)),
                         [](const ::testing::TestParamInfo<SweptType>& swept) {
                             return "Test" + std::to_string(static_cast<int>(swept.param.id)) +
                                    "Type" + std::to_string(static_cast<int>(swept.param.type));
                         });

// ------------------------------------------------------------ fixed rows

// The setting of a fixed row: its options as the dialog writes them, its
// selections by their options' texts.
Setting SettingOfRow(PowerAnalysis& prototype, const FixedRow& row) {
    Setting setting;
    const TestOptions options = prototype.Options();
    for (const auto& [id, value] : row.options) {
        bool found = false;
        for (size_t i = 0; i < options.options.size(); ++i) {
            if (options.options[i].id != id) continue;
            setting.options.emplace_back(static_cast<int>(i), value);
            found = true;
        }
        EXPECT_TRUE(found) << row.what << ": no option " << id;
    }
    for (const auto& [label, text] : row.selections) {
        PropertyList inputs;
        InSetting(prototype, row.type, setting, &inputs);
        const auto* selection = dynamic_cast<const PropertySelection*>(inputs.Find(label));
        int index = -1;
        for (int i = 0; selection != nullptr && i < selection->GetOptionCount(); ++i) {
            if (selection->GetOption(i) == text) index = i;
        }
        EXPECT_GE(index, 0) << row.what << ": no selection \"" << label << "\" = " << text;
        setting.selections.emplace_back(label, index);
    }
    return setting;
}

class FixedRows : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

// One fixed row as the window calculates it, judged as the sweep judges
// its designs, with the fine scan: an answer shows its right value where
// one is known and types back; a refusal is on its row, and where the row
// names a side (`scanned` from `from`, no difference, towards `to`) no
// value Post hoc takes on it reaches the target and "at most" names the
// largest power there; an answer on such a side is one that types back,
// and some value of the side reaches the target.
void RunFixedRow(const FixedRow& row) {
    SCOPED_TRACE(row.what);
    PowerAnalysis* prototype = FindTest(row.id);
    ASSERT_NE(prototype, nullptr);
    const Setting setting = SettingOfRow(*prototype, row);
    PropertyList inputs;
    InSetting(*prototype, row.type, setting, &inputs);
    Texts texts = TextsOf(inputs);
    for (const auto& [label, text] : row.texts) {
        if (inputs.Find(label) == nullptr) {
            std::string labels;
            for (const Property* input : inputs) labels += " \"" + input->name + "\"";
            ADD_FAILURE() << "no input \"" << label << "\"; the inputs are" << labels;
            continue;
        }
        texts[label] = text;
    }
    const auto run = Calculate(*prototype, setting, row.type, texts);
    const std::string context = "type " + std::to_string(row.type) + ":" + Describe(texts);
    Tally tally;
    if (run->failed || message_rule::NamesARoutine(run->message))
        Fault(&tally, rule::kInternalError, context + "\n  " + run->Refusal());
    for (const std::string& text : row.forbidden) {
        EXPECT_EQ(run->message.find(text), std::string::npos) << context << "\n  " << run->message;
    }
    if (run->failed) return;
    // The side a refusal speaks of, with the values of Post hoc's own
    // inputs the row does not type.
    Texts sideTexts = texts;
    PropertyList postHocInputs;
    InSetting(*prototype, kPostHoc, setting, &postHocInputs);
    for (const Property* input : postHocInputs) {
        if (sideTexts.count(input->name) == 0) sideTexts[input->name] = input->text;
    }
    auto side = [&]() -> std::optional<Side> {
        if (row.scanned == nullptr || row.type == kAPriori) return std::nullopt;
        const std::optional<double> end =
            EndOfSide(*prototype, setting, sideTexts, row.scanned, row.from, row.to);
        if (!end) {
            ADD_FAILURE() << context << ": Post hoc takes no value of " << row.scanned << " from "
                          << row.from << " towards " << row.to;
            return std::nullopt;
        }
        return Side{row.scanned, row.from, *end, {}};
    };
    if (!run->Answered()) {
        const std::string refused = run->inputs[run->status]->name;
        EXPECT_TRUE(row.label == nullptr || row.scanned != nullptr)
            << context << "\n  " << run->Refusal();
        if (row.refusedRow != nullptr) {
            EXPECT_EQ(refused, row.refusedRow) << context << "\n  " << run->Refusal();
        }
        if (row.scanned != nullptr) {
            EXPECT_EQ(run->message.find("above the power asked for"), std::string::npos)
                << context << "\n  " << run->Refusal();
        }
        if (row.scanned != nullptr && row.type == kAPriori) {
            sideTexts[row.scanned] = Typed(row.to);
            JudgeAPrioriRefusal(*prototype, setting, sideTexts, *run, context, &tally);
        } else if (const std::optional<Side> s = side()) {
            JudgeRefusalOnSide(*prototype, setting, sideTexts, *run, *s, kFineScan, context,
                               &tally);
        }
        return;
    }
    const char* label = row.label != nullptr ? row.label : row.scanned;
    if (label == nullptr) return;
    const PropertyDouble* shown = run->Output(label);
    if (shown == nullptr) {
        ADD_FAILURE() << context << ": no output \"" << label << "\"";
        return;
    }
    if (!std::isnan(row.right)) {
        if (!(std::fabs(std::stod(shown->text) - row.right) <= row.tolerance)) {
            Fault(&tally, rule::kOffReference,
                  context + ": " + label + " shows " + shown->text + ", the reference gives " +
                      Digits(row.right, 10) + " within " + Digits(row.tolerance, 3));
        }
    }
    // And the answer types back.
    if (row.type == kAPriori) {
        CheckAPriori(*prototype, setting, *run, context, &tally);
    } else if (row.type != kPostHoc) {
        CheckSearched(*prototype, setting, row.type, *run, label, context, &tally);
    }
}

TEST_F(FixedRows, EachCaseAnswersRightOrRefusesTruly) {
    std::vector<FixedRow> rows = HandRows();
    for (const FixedRow& row : LehmannEndRows()) rows.push_back(row);
    for (const FixedRow& row : IssueRows()) rows.push_back(row);
    for (const FixedRow& row : rows) RunFixedRow(row);
}

// Searches that once took minutes (one gave no answer after 420 s): each
// ends, with an answer that types back or a true refusal.
TEST_F(FixedRows, SlowCasesEndWithTheirAnswers) {
    for (const FixedRow& row : SlowRows()) RunFixedRow(row);
}

}  // namespace

// ------------------------------------------------- the smallest alpha typed

// Post hoc takes no alpha below 1e-7, so neither Criterion nor Compromise
// may answer one: below the power of the standard design at alpha 1e-7, a
// Criterion answers an alpha Post hoc takes or refuses; so does a
// Compromise whose ratio lies above beta/alpha there. Every option value,
// both tails.
class SmallestAlpha : public ::testing::TestWithParam<SweptType> {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

TEST_P(SmallestAlpha, NoSearchAnswersAnAlphaPostHocRefuses) {
    const auto [id, type] = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    int judged = 0;
    for (const Setting& setting : SettingsOf(*prototype)) {
        PropertyList standard;
        InSetting(*prototype, kPostHoc, setting, &standard);
        const Texts design = TextsOf(standard);
        Texts texts;
        bool found = false;
        // The standard sizes, and for a Compromise larger ones, until beta
        // at 1e-7 is small enough that 1.5 times beta/alpha there is a
        // ratio Compromise takes.
        for (const double factor : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
            texts = design;
            for (const std::string& label : {kTotal, kGroup1, kGroup2, kSampleSize}) {
                if (texts.count(label) != 0)
                    texts[label] = Typed(std::round(factor * std::stod(texts[label])));
            }
            texts[kAlpha] = Typed(kSmallestPostHocAlpha);
            const auto atSmallest = Calculate(*prototype, setting, kPostHoc, texts);
            if (!atSmallest->Answered()) break;
            const double power = atSmallest->test->power;
            if (type == kCriterion) {
                found = power > 1e-5;
                if (found)
                    texts[kPower] = PowerText(power - 0.01 * (power - kSmallestPostHocAlpha));
                break;
            }
            // beta/alpha grows as alpha falls: a ratio above that at 1e-7
            // is met only below it.
            const double ratio = 1.5 * (1.0 - power) / kSmallestPostHocAlpha;
            found = kSmallestRatio <= ratio && ratio <= kLargestRatio;
            if (found) {
                texts[kRatio] = Typed(ratio);
                break;
            }
        }
        if (!found) continue;
        const auto run = Calculate(*prototype, setting, type, texts);
        const std::string context = setting.name + Describe(texts);
        ++judged;
        EXPECT_FALSE(run->failed || message_rule::NamesARoutine(run->message))
            << context << "\n  " << run->Refusal();
        if (run->Answered()) {
            EXPECT_GE(run->test->alpha, kSmallestPostHocAlpha) << context;
        }
    }
    std::printf("test %d type %d: %d searches judged\n", static_cast<int>(id),
                static_cast<int>(type), judged);
}

std::vector<SweptType> CriterionAndCompromise() {
    std::vector<SweptType> swept;
    for (const SweptType& s : CatalogueTypes(false)) {
        if (s.type == kCriterion || s.type == kCompromise) swept.push_back(s);
    }
    return swept;
}

INSTANTIATE_TEST_SUITE_P(EveryTest, SmallestAlpha, ::testing::ValuesIn(CriterionAndCompromise()),
                         [](const ::testing::TestParamInfo<SweptType>& swept) {
                             return "Test" + std::to_string(static_cast<int>(swept.param.id)) +
                                    "Type" + std::to_string(static_cast<int>(swept.param.type));
                         });
