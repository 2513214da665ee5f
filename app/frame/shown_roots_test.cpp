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
// In every family, the exact ones too: no A priori answer lies above the
// largest total every type takes, and an exact one reaches its target; an
// A priori refusal's "at most X at every total sample size" is judged by
// Post hoc up to that largest total, split by the design's allocation
// ratio; a claim "at least X" (or "is 1") at every alpha down to the
// smallest searched names the smallest power over alpha's range, rounded
// down; an exact Sensitivity answers the crossing nearest no difference;
// an exact Compromise answers an alpha the other types take; an exact
// region larger than alpha is a fault, not a design passed over. Every
// sentence is whole (no words of a routine, no bound left unnamed where
// one is stated), and a refusal stands on the row that causes it: the
// range it prints is not empty, and the row's value lies outside it. A
// sweep of its own carries every input of Post hoc to both ends of the
// range Post hoc admits, and judges every other type there.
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
#include <cstring>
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
// The exact tests, whose power steps with the total and with alpha.
bool StepPowers(TestId id) {
    return id >= kGenericBinomialTestId;
}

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
// An A priori total beyond the largest every type takes.
const char* const kBeyondLargest = "A priori total above the largest";
// "At least X" above the smallest power on its range, or "is 1" where the
// power there is below 1.
const char* const kAtLeastAbove = "at least X above the smallest power";
// "At least X" far below it.
const char* const kAtLeastBelow = "at least X below the smallest power";
// A sentence garbled, naming no bound where it states one, or naming a
// routine's words.
const char* const kGarbled = "garbled sentence";
// A refusal whose printed range is empty, or on a row whose value lies
// inside the range it prints.
const char* const kWrongRow = "refusal on a row that does not cause it";
// A value Post hoc takes refused by another type on its row, or one Post
// hoc refuses taken by another type.
const char* const kRangeDiffers = "range differs from Post hoc's";
// An exact test whose region is larger than its alpha.
const char* const kRegionAboveAlpha = "exact region larger than alpha";
// A Sensitivity answer with a value nearer to no difference that reaches
// the target.
const char* const kNotNearest = "answer not the root nearest no difference";
}  // namespace rule

struct Tally {
    int draws = 0;
    int designs = 0;
    int answered = 0;
    int checked = 0;
    int exempt = 0;
    int faults = 0;
    int refusalsJudged = 0;
    int nearestJudged = 0;
    int floorClaimsJudged = 0;
    std::map<std::string, int> exemptions;  // by reason
    std::map<std::string, int> faultsByRule;
};

// Faults of one rule reported in full per case; the rest are counted.
constexpr int kFaultsShownPerRule = 8;

// Counts a fault of `rule` and reports it.
void Fault(Tally* tally, const char* rule, const std::string& text) {
    ++tally->faults;
    if (++tally->faultsByRule[rule] <= kFaultsShownPerRule)
        ADD_FAILURE() << "[" << rule << "] " << text;
}

// Texts no message may hold: words run together or garbled, a routine's
// words, and the sentences of a refused target that name no bound where
// the refusal states one ("at most X", "at least X").
const std::vector<std::string> kGarbledTexts = {
    "must is ",
    "1-0)",
    "input parameter",
    "No sample size gives the power asked for",
    "No effect size gives the power asked for",
    "down to the smallest searched",
    "above the power asked for at every",
    "No $\\alpha$ meets the",
};

// The range a refusal prints, "admissible range (lo, hi)" (or "[lo, hi]",
// hi perhaps written "1-m"), and what it speaks of: the words before "is
// outside" or "falls outside".
struct PrintedRange {
    double lo = 0.0;
    double hi = 0.0;
    std::string subject;
};

std::optional<PrintedRange> RangeIn(const std::string& message) {
    const std::string lead = "admissible range ";
    const size_t at = message.find(lead);
    if (at == std::string::npos || at + lead.size() + 1 >= message.size()) return std::nullopt;
    const char* start = message.c_str() + at + lead.size() + 1;
    char* end = nullptr;
    PrintedRange range;
    range.lo = std::strtod(start, &end);
    if (end == start || *end != ',') return std::nullopt;
    const char* second = end + 1;
    while (*second == ' ') ++second;
    const bool oneMinus = std::strncmp(second, "1-", 2) == 0;
    if (oneMinus) second += 2;
    range.hi = std::strtod(second, &end);
    if (end == second) return std::nullopt;
    if (oneMinus) range.hi = 1.0 - range.hi;
    size_t subjectEnd = message.find(" is outside");
    const size_t falls = message.find(" falls outside");
    if (falls != std::string::npos && falls < subjectEnd) subjectEnd = falls;
    if (subjectEnd != std::string::npos && subjectEnd < at)
        range.subject = message.substr(0, subjectEnd);
    return range;
}

bool IsGroupLabel(const std::string& label) {
    return label == kGroup1 || label == kGroup2;
}

// The sentence of one calculation, and a refusal's row against the range
// it prints: no garbled text; no empty range; no refusal on a row whose
// own value lies inside the range the sentence gives for it; no total
// above the range refused on the smaller group.
void CheckSentence(const Calculated& run, const std::string& context, Tally* tally) {
    for (const std::string& text : kGarbledTexts) {
        if (run.message.find(text) != std::string::npos) {
            Fault(tally, rule::kGarbled,
                  context + "\n  " + run.Refusal() + "\n  holds \"" + text + "\"");
            return;
        }
    }
    if (run.failed || run.status < 0 || run.status >= static_cast<int>(run.inputs.size())) return;
    const std::optional<PrintedRange> range = RangeIn(run.message);
    if (!range) return;
    if (range->lo > range->hi) {
        Fault(tally, rule::kWrongRow, context + "\n  " + run.Refusal() + "\n  an empty range");
        return;
    }
    const Property& row = *run.inputs[run.status];
    if (dynamic_cast<const PropertySelection*>(&row) != nullptr) return;
    auto inside = [&](double x) { return range->lo < x && x < range->hi; };
    auto valueOf = [](const Property& input) { return std::strtod(input.text.c_str(), nullptr); };
    const double value = valueOf(row);
    const bool aboutRow = range->subject == row.name || range->subject == "Effect size " + row.name;
    if (aboutRow && inside(value)) {
        Fault(tally, rule::kWrongRow,
              context + "\n  " + run.Refusal() + "\n  the row's value " + row.text +
                  " lies inside the range");
        return;
    }
    // A sum of groups above the range's top refused on the smaller group:
    // the larger one carries it there.
    if (IsGroupLabel(row.name) && (range->subject == kTotal || range->subject == kSampleSize)) {
        const Property* other = run.inputs.Find(row.name == kGroup1 ? kGroup2 : kGroup1);
        if (other != nullptr && value + valueOf(*other) > range->hi && value < valueOf(*other))
            Fault(tally, rule::kWrongRow,
                  context + "\n  " + run.Refusal() + "\n  " + row.name + " " + row.text +
                      " beside " + other->name + " " + other->text);
    }
}

// The total an A priori answer shows: its groups' sum, or its one total.
double ShownTotal(const Calculated& answer) {
    const PropertyDouble* n1 = answer.Output(kGroup1);
    const PropertyDouble* n2 = answer.Output(kGroup2);
    if (n1 != nullptr && n2 != nullptr) return n1->GetValue() + n2->GetValue();
    const PropertyDouble* total =
        answer.Output(kTotal) != nullptr ? answer.Output(kTotal) : answer.Output(kSampleSize);
    return total != nullptr ? total->GetValue() : NAN;
}

// No A priori answer lies beyond the largest total every type takes.
void CheckWithinLargest(const Calculated& answer, const std::string& context, Tally* tally) {
    const double total = ShownTotal(answer);
    if (total > kLargestTotalSampleSize)
        Fault(tally, rule::kBeyondLargest,
              context + ": the answer's total " + Typed(total) + " lies above " +
                  std::to_string(kLargestTotalSampleSize));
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
    // An effect within 1e-6 of no difference, or of 0 where the effect
    // is a magnitude: A priori's own check that it is not zero.
    if (std::fabs(value - NoDifference(label, texts)) <= 1e-6 || std::fabs(value) < 1e-6)
        return true;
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
                 const std::string& label, double taken, double refused, double precision,
                 double* refusedOut = nullptr);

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
                 const std::string& label, double taken, double refused, double precision,
                 double* refusedOut) {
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
    if (refusedOut != nullptr) *refusedOut = refused;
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
                   double precision = kEndPrecision, double* refusedOut = nullptr) {
    const double scale = std::max(std::fabs(from), 1e-3);
    double taken = from;
    if (refusedOut != nullptr) *refusedOut = NAN;
    for (int k = 0; k < kOutwardSteps; ++k) {
        const double x = from + sign * scale * std::pow(4.0, k);
        if (std::isnan(PowerAt(prototype, setting, texts, label, x)))
            return LastTaken(prototype, setting, texts, label, taken, x, precision, refusedOut);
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
            return LastTaken(prototype, setting, texts, label, x, toward, kEndPrecision);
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
// refined by a golden-section search between the neighbours of the best;
// with `sign` -1 the smallest.
Peak LargestAt(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
               const std::string& label, std::vector<double> points, int goldenSteps,
               double sign = 1.0) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Peak peak;
    std::vector<double> powers(points.size(), NAN);
    int best = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        powers[i] = PowerAt(prototype, setting, texts, label, points[i], &peak.failure);
        if (std::isnan(powers[i])) continue;
        ++peak.points;
        if (best < 0 || sign * powers[i] > sign * powers[best]) best = static_cast<int>(i);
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
        if (!std::isnan(p) && sign * p > sign * powerB) {
            (toRight ? a : c) = b;
            b = x;
            powerB = p;
        } else {
            (toRight ? c : a) = x;
        }
    }
    if (sign * powerB > sign * peak.power) {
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
        // No difference itself lies off the side.
        if (none + width * t != none) points.push_back(none + width * t);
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
// The sweep's confirmation of a coarse scan's excess, and its scan between
// no difference and an answer.
constexpr ScanSize kConfirmScan = {400, 40};
constexpr ScanSize kNearestScan = {12, 15};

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
    if (farAbove(peak) && size.even < kConfirmScan.even) {
        const Peak fine = scan(kConfirmScan);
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

// An A priori refusal of the power's row: no total up to the largest
// every type takes reaches the target in Post hoc, split as A priori splits
// it (by the design's allocation ratio), from the design's total growing
// fourfold to the largest; "at most X at every total sample size" names
// the power at the largest total Post hoc takes, rounded up: X not below
// any power found, nor above the power at the largest by more than two
// units of its sixth digit where the power grows with the total.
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
    const auto allocation = texts.find(kAllocation);
    const double ratio = !groups                     ? 1.0
                         : allocation != texts.end() ? std::stod(allocation->second)
                                                     : g2 / g1;
    auto totalText = [&](double total) {
        if (!groups) return Texts{{nLabel, Typed(total)}};
        double n1 = 0.0, n2 = 0.0;
        PowerAnalysis::SplitTotal(total, ratio, &n1, &n2);
        return Texts{{kGroup1, Typed(n1)}, {kGroup2, Typed(n2)}};
    };
    auto powerAt = [&](double total) {
        const auto postHoc = PostHocAt(prototype, setting, texts, totalText(total));
        return postHoc->Answered() ? postHoc->test->power : NAN;
    };
    const double largest = kLargestTotalSampleSize;
    // Smaller totals too: a power may fall as the total grows.
    std::vector<double> totals;
    for (double total = std::round((g1 + g2) / 4.0); total >= 2.0; total = std::round(total / 4.0))
        totals.push_back(total);
    std::reverse(totals.begin(), totals.end());
    for (double total = std::max(g1 + g2, 2.0);;
         total = std::min(largest, std::round(total * 4.0))) {
        totals.push_back(total);
        if (total >= largest) break;
    }
    double best = NAN, bestAt = NAN, lastTaken = NAN, lastRefused = NAN;
    for (const double total : totals) {
        const double power = powerAt(total);
        if (std::isnan(power)) {
            if (!std::isnan(lastTaken) && std::isnan(lastRefused)) lastRefused = total;
        } else {
            lastTaken = total;
            if (std::isnan(best) || power > best) {
                best = power;
                bestAt = total;
            }
        }
    }
    // Where Post hoc stops short of the largest, the last total it takes.
    if (!std::isnan(lastTaken) && lastTaken < largest && !std::isnan(lastRefused)) {
        for (int step = 0; step < 16 && lastRefused - lastTaken > 1.0; ++step) {
            const double mid = std::floor((lastTaken + lastRefused) / 2.0);
            const double power = powerAt(mid);
            if (std::isnan(power)) {
                lastRefused = mid;
                continue;
            }
            lastTaken = mid;
            if (power > best) {
                best = power;
                bestAt = mid;
            }
        }
    }
    if (std::isnan(best)) return;
    const std::string where = context + "\n  " + run.Refusal();
    if (best >= target + kPowerSlack) {
        Fault(tally, rule::kFalseRefusal,
              where + "\n  Post hoc at the total " + Typed(bestAt) + " gives " + Typed(best) +
                  ", above the target " + Typed(target));
        return;
    }
    if (run.message.find("at every total sample size") == std::string::npos) return;
    const std::optional<double> atMost = NumberAfter(run.message, "at most ");
    if (!atMost) return;
    if (*atMost < best - kPowerSlack) {
        Fault(tally, rule::kAtMostBelow,
              where + "\n  Post hoc at the total " + Typed(bestAt) + " gives " + Typed(best));
    } else if (bestAt == lastTaken && !StepPowers(prototype.GetTestId()) &&
               *atMost > best + 2.0 * SixthDigit(best) + kPowerSlack) {
        // An exact test's power is a saw-tooth over the total: the largest
        // may lie on a tooth between the totals scanned, so only the claim
        // itself (not below any power found) is judged there.
        Fault(tally, rule::kAtMostAbove,
              where + "\n  the largest power Post hoc gives is " + Typed(best) + " at the total " +
                  Typed(bestAt));
    }
}

// A claim "The power is at least X (or: is 1) at every alpha down to F"
// against a scan of Post hoc over alpha from F to the largest alpha it
// takes: X is the smallest power there rounded down, not above it, nor far
// below it (two units of its sixth digit; a fine scan confirms a coarse
// one's excess first).
void JudgeFloorClaim(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                     const Calculated& run, ScanSize size, const std::string& context,
                     Tally* tally);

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
    const bool passedAtEveryEffect = run.message.find(kAboveAtEveryEffect) != std::string::npos ||
                                     (run.message.rfind(kPowerClaim + "at least ", 0) == 0 &&
                                      run.message.find("every effect size") != std::string::npos);
    if (type == kSensitivity && passedAtEveryEffect) {
        // A power all but flat in the effect: where it lies within the
        // target's last digit of it already at no difference, the root is
        // there, below any effect a search starts from.
        for (const std::string& effect : SearchedLabels(prototype, setting, kSensitivity)) {
            const auto drawn = targets.find(effect);
            if (drawn == targets.end()) continue;
            const double none = NoDifference(effect, targets);
            const double value = std::stod(drawn->second);
            const double target = std::stod(targets.at(kPower));
            double atNone = PowerAt(prototype, setting, targets, effect, none);
            if (std::isnan(atNone))
                atNone = PowerAt(prototype, setting, targets, effect, none + (value - none) * 1e-9);
            if (atNone >= target - 1e-7)
                return "a power within the target's last digit at no difference";
            // Where no type takes an effect that near no difference (an H1
            // rho^2 below 1e-6, a p1 within 1e-10 of p0), the value taken
            // nearest to it: a power that already reaches the target there
            // leaves no root inside the range.
            if (std::isnan(atNone)) {
                const double nearest =
                    LastTaken(prototype, setting, targets, effect, value, none, kEndPrecision);
                if (PowerAt(prototype, setting, targets, effect, nearest) >= target - kPowerSlack)
                    return "the target reached at the effect taken nearest no difference";
            }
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
// A priori's, each of some forty Post hoc calculations up to the largest
// total.
constexpr int kAPrioriRefusalsJudgedPerType = 12;

void JudgeFloorClaim(PowerAnalysis& prototype, const Setting& setting, const Texts& texts,
                     const Calculated& run, ScanSize size, const std::string& context,
                     Tally* tally) {
    const size_t floorAt = FloorAlphaAt(run.message);
    if (floorAt == std::string::npos || texts.count(kAlpha) == 0) return;
    const std::string isOne = kPowerClaim + "1 at ";
    const std::string atLeast = kPowerClaim + "at least ";
    double claimed = 1.0;
    if (run.message.rfind(atLeast, 0) == 0) {
        const std::optional<double> x = NumberAfter(run.message, atLeast);
        if (!x) return;
        claimed = *x;
    } else if (run.message.rfind(isOne, 0) != 0) {
        return;
    }
    ++tally->floorClaimsJudged;
    const double floor = std::strtod(run.message.c_str() + floorAt, nullptr);
    const std::optional<double> top = EndOfSide(prototype, setting, texts, kAlpha, floor,
                                                std::max(std::stod(texts.at(kAlpha)), 0.5));
    if (!top) return;
    auto scan = [&](ScanSize s) {
        std::vector<double> points = SidePoints(floor, *top, s.even);
        for (double f : {1.0, 1.01, 1.1, 2.0, 10.0}) points.push_back(floor * f);
        return LargestAt(prototype, setting, texts, kAlpha, points, s.golden, -1.0);
    };
    Peak least = scan(size);
    if (std::isnan(least.power)) return;
    const std::string where = context + "\n  " + run.Refusal() + "\n  alpha from " + Typed(floor) +
                              " to its admitted end " + Typed(*top);
    if (claimed > least.power + kPowerSlack) {
        Fault(tally, rule::kAtLeastAbove,
              where + ": Post hoc at " + Typed(least.at) + " gives " + Typed(least.power));
        return;
    }
    auto farBelow = [&](const Peak& p) {
        return claimed < p.power - 2.0 * SixthDigit(p.power) - kPowerSlack;
    };
    if (farBelow(least) && size.even < kConfirmScan.even) {
        const Peak fine = scan(kConfirmScan);
        if (fine.power < least.power) least = fine;
    }
    if (farBelow(least)) {
        Fault(tally, rule::kAtLeastBelow,
              where + ": the smallest power Post hoc gives is " + Typed(least.power) + " at " +
                  Typed(least.at));
    }
}

// Judges the claim of a refusal of a target above the design's power (the
// design does not show that it is reachable): Sensitivity and Criterion
// against a scan of Post hoc over the side searched, A priori against the
// largest totals Post hoc takes.
void JudgeRefusal(PowerAnalysis& prototype, const Setting& setting, AnalysisType type,
                  const Texts& targets, const Calculated& run, const std::string& context,
                  Tally* tally) {
    if (tally->refusalsJudged >= kRefusalsJudgedPerType) return;
    if (type == kAPriori) {
        if (run.inputs[run.status]->name == kPower &&
            tally->refusalsJudged < kAPrioriRefusalsJudgedPerType)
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

// Sensitivity answers of a step function judged nearest no difference, per
// test and type: each costs a scan.
constexpr int kNearestJudgedPerType = 8;
// Claims at alpha's floor judged per test and type: each costs a scan.
constexpr int kFloorClaimsJudgedPerType = 8;

// A Sensitivity of a power that need not grow with the effect answers the
// crossing nearest no difference: no value Post hoc takes between no
// difference and half a unit short of the answer reaches the target.
void CheckNearest(PowerAnalysis& prototype, const Setting& setting, const Calculated& answer,
                  const std::string& label, const std::string& context, Tally* tally) {
    const Texts texts = TextsOf(answer.inputs);
    const PropertyDouble* row = answer.Output(label);
    const double shown = std::stod(row->text);
    const double none = NoDifference(label, texts);
    const double end = shown - (shown > none ? 1.0 : -1.0) * HalfUnitOfText(row->text);
    if ((end - none) * (shown - none) <= 0.0) return;
    ++tally->nearestJudged;
    const Peak peak = LargestAt(prototype, setting, texts, label,
                                SidePoints(none, end, kNearestScan.even), kNearestScan.golden);
    const double target = std::stod(texts.at(kPower));
    if (peak.power >= target + kPowerSlack) {
        Fault(tally, rule::kNotNearest,
              context + ": " + label + " shows " + row->text + "; Post hoc at " + Typed(peak.at) +
                  ", nearer to " + Typed(none) + ", gives " + Typed(peak.power) +
                  ", above the target " + Typed(target));
    }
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
    CheckSentence(*answer, context, tally);
    if (!answer->Answered() && (type == kCriterion || type == kCompromise) &&
        tally->floorClaimsJudged < kFloorClaimsJudgedPerType)
        JudgeFloorClaim(prototype, setting, targets, *answer, kCoarseScan, context, tally);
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
            JudgeRefusal(prototype, setting, type, targets, *answer, context, tally);
        }
        return;
    }
    ++tally->answered;
    if (type == kAPriori) {
        CheckWithinLargest(*answer, context, tally);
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
            // It reaches the target.
            const Texts texts = TextsOf(answer->inputs);
            const auto postHoc = PostHocAt(prototype, setting, texts, at);
            if (!postHoc->Answered()) {
                Fault(tally, rule::kAnswerRefused,
                      context + ": Post hoc at the total shown (" + Describe(at) + ") " +
                          postHoc->Refusal());
            } else if (!(postHoc->test->power >= std::stod(texts.at(kPower)) - kPowerSlack)) {
                Fault(tally, rule::kAPrioriTotal,
                      context + ": N shown (" + Describe(at) + ") gives power " +
                          Typed(postHoc->test->power) + " below the target " + texts.at(kPower));
            }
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
    if (!continuous && (type == kCriterion || type == kCompromise)) {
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
    if (type == kSensitivity && !continuous && tally->nearestJudged < kNearestJudgedPerType)
        CheckNearest(prototype, setting, *answer, label, context, tally);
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

// Whether an exact calculation shows the critical counts of its region.
bool CountsItsRegion(const Calculated& run) {
    for (const Property* output : run.outputs) {
        if (output->name.find("ritical N") != std::string::npos) return true;
    }
    return false;
}

// A Sensitivity's target moved to the other side of no difference: the
// other direction of two, and the design's effect mirrored in no
// difference (the value its side is scanned towards).
void ToTheFarSide(PowerAnalysis& prototype, const Setting& setting, Texts* targets) {
    PropertyList inputs;
    InSetting(prototype, kSensitivity, setting, &inputs);
    const auto* direction = dynamic_cast<const PropertySelection*>(inputs.Find(kDirection));
    const auto chosen = targets->find(kDirection);
    if (direction == nullptr || direction->GetOptionCount() != 2 || chosen == targets->end())
        return;
    chosen->second = std::to_string(1 - std::stoi(chosen->second));
    for (const std::string& effect : SearchedLabels(prototype, setting, kSensitivity)) {
        const auto value = targets->find(effect);
        if (value == targets->end()) continue;
        const double none = NoDifference(effect, *targets);
        (*targets)[effect] = Typed(2.0 * none - std::stod(value->second));
        break;
    }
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
                // A region of counts (its critical N shown) larger than
                // alpha, clamped to an extreme count, is no test at that
                // level: the side no count fits is empty.
                const PropertyDouble* actualAlpha = run->Output(kActualAlpha);
                if (!run->test->IsContinuous() && actualAlpha != nullptr &&
                    actualAlpha->GetValue() > run->test->alpha * (1.0 + 1e-6) &&
                    CountsItsRegion(*run)) {
                    Fault(&tally, rule::kRegionAboveAlpha,
                          "test " + std::to_string(id) + " (" + setting.name + ") Post hoc:" +
                              Describe(texts) + ": actual alpha " + actualAlpha->text);
                    continue;
                }
                // Elsewhere an exact size above alpha is the test's own
                // (a statistic whose critical value is the large-sample
                // one): no design to search.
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
            const std::string where = "test " + std::to_string(id) + " (" + setting.name + ")";
            // The exact tests' Compromise meets a ratio only where a step of
            // beta/alpha lands on it (their own tests judge how near): here
            // its answer is one the other types take, its refusal true to
            // its words.
            Judge(*prototype, setting, type, targets, continuous, type != kCompromise || continuous,
                  where, &tally);
            // A power above the design's, between it and 1: where no value
            // of the input searched reaches it, a refusal whose claim a scan
            // of Post hoc judges.
            if (type == kCompromise || designIndex % kAboveShare != 0) continue;
            Texts above = targets;
            above[kPower] = PowerText(power + draw.Uniform(0.05, 1.0) * (1.0 - power));
            if (std::stod(above[kPower]) <= power) continue;
            // Every other one asked on the far side of no difference where
            // the window offers a direction: one tail's power there lies
            // below alpha, and "at most" names the largest on that side.
            if (type == kSensitivity && designIndex % (4 * kAboveShare) == 0)
                ToTheFarSide(*prototype, setting, &above);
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
    CheckSentence(*run, context, &tally);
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
        if (row.type == kCriterion || row.type == kCompromise)
            JudgeFloorClaim(*prototype, setting, sideTexts, *run, kCoarseScan, context, &tally);
        if (row.type == kAPriori && (row.scanned != nullptr || refused == kPower)) {
            if (row.scanned != nullptr) sideTexts[row.scanned] = Typed(row.to);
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
        CheckWithinLargest(*run, context, &tally);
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

// ------------------------------------------------ one range in every type

// Every input of Post hoc (no selection) at both ends of the range Post hoc
// admits, found from Post hoc itself around the test's standard design:
// every other analysis type that takes the input takes the last value Post
// hoc takes (only its own checks of its target, or of an effect next to
// none in A priori, refuse there) and calculates there without failing,
// answering what Post hoc takes; and it refuses the first value Post hoc
// refuses. No total above the largest A priori answers is taken. A
// refusal's sentence and row follow the rules of every refusal. A
// Sensitivity's effect at an end, or next to no difference, where Post hoc
// shows a power that moves with it, is a design whose power the search
// reaches. A few settings of each test, both tails among them.
class OneRange : public ::testing::TestWithParam<TestId> {
  protected:
    static void SetUpTestSuite() {
        InstallTestFamilies();
        BuildTestCatalogue();
    }
    static void TearDownTestSuite() { ClearTestCatalogue(); }
};

namespace {

// A proportion at 0 or 1 where a search of alpha has no outcome to reject.
const std::string kNothingToChoose = "leaves no error probability to choose";

// Settings per test whose inputs are carried to their ends.
constexpr int kRangeSettings = 6;
// Whole searches per test at the ends (the checks run at every end): a
// regression that enumerates its data sets takes seconds for some.
constexpr int kRangeSearchesPerTest = 100;
// Counts are carried up to the largest an int holds.
constexpr double kLargestCount = 2147483647.0;

// The last value Post hoc takes at one end of an input's range, and the
// first beyond it that it refuses (NaN where it takes every value).
struct RangeEnd {
    double taken = NAN;
    double refused = NAN;
};

// The ends of a count's range: the smallest whole value Post hoc takes
// (from -1 up) and the largest (up to the largest an int holds). Where a
// test enumerates, a count beyond what it draws is judged by Post hoc's
// checks alone: the enumeration there is the exact tests' own tests' to
// time.
std::vector<RangeEnd> CountEnds(PowerAnalysis& prototype, const Setting& setting,
                                const Texts& texts, const std::string& label, double value) {
    const bool enumerates = LargestDrawnTotal(prototype.GetTestId()) < 1000.0;
    auto takes = [&](double x) {
        if (!enumerates || x <= LargestDrawnTotal(prototype.GetTestId()))
            return !std::isnan(PowerAt(prototype, setting, texts, label, x));
        Texts typed = texts;
        typed[label] = Typed(x);
        const auto run = Calculate(prototype, setting, kPostHoc, typed, /*checksOnly=*/true);
        return run->failed ? run->message.find("cancelled") != std::string::npos : run->Answered();
    };
    std::vector<RangeEnd> ends;
    double lo = -1.0, hi = value;
    if (takes(lo)) {
        ends.push_back({lo, NAN});
    } else {
        while (hi - lo > 1.0) {
            const double mid = std::floor((lo + hi) / 2.0);
            (takes(mid) ? hi : lo) = mid;
        }
        ends.push_back({hi, lo});
    }
    double taken = value, refused = NAN;
    for (double x = std::max(2.0 * value, 2.0);; x = std::min(kLargestCount, 2.0 * x)) {
        if (!takes(x)) {
            refused = x;
            break;
        }
        taken = x;
        if (x >= kLargestCount) break;
    }
    if (!std::isnan(refused)) {
        while (refused - taken > 1.0) {
            const double mid = std::floor((taken + refused) / 2.0);
            (takes(mid) ? taken : refused) = mid;
        }
    }
    ends.push_back({taken, refused});
    return ends;
}

// Whether `other`'s refusal on its row of a value Post hoc takes is a check
// of that type's own: of its target, or A priori's of an effect next to
// none.
bool OwnCheckOf(PowerAnalysis& prototype, const Setting& setting, AnalysisType other,
                const Calculated& run, const std::string& label, double value, const Texts& texts) {
    if (run.message.rfind("The power", 0) == 0) return true;
    // A design whose region is empty under H0 (Post hoc shows an actual
    // alpha of 0 there) leaves a search nothing to choose.
    if (other != kAPriori && run.message.find(kNothingToChoose) != std::string::npos) {
        const auto postHoc = PostHocAt(prototype, setting, texts, {{label, Typed(value)}});
        const PropertyDouble* actual =
            postHoc->Answered() ? postHoc->Output(kActualAlpha) : nullptr;
        return actual != nullptr && actual->GetValue() == 0.0;
    }
    return other == kAPriori && RefusedNextToNone(run, label, value, texts);
}

// A Sensitivity at the power Post hoc shows with the effect `label` at
// `effect`: the standard design, else one at alpha 1e-6 and the smallest
// counts Post hoc takes, whose power lies between alpha and 0.999 and moves
// with the effect; the search reaches it.
void JudgeSensitivityAt(PowerAnalysis& prototype, const Setting& setting, const Texts& standard,
                        const Texts& smallest, const std::string& label, double effect,
                        Tally* tally) {
    for (int variant = 0; variant < 2; ++variant) {
        Texts texts = variant == 0 ? standard : smallest;
        texts[label] = Typed(effect);
        if (variant == 1) texts[kAlpha] = "1e-06";
        const auto design = Calculate(prototype, setting, kPostHoc, texts);
        if (!design->Answered() || HasNoInformation(*design)) continue;
        const double power = design->test->power;
        if (!(power >= design->test->alpha + 1e-6 && power <= 0.999)) continue;
        const PropertyDouble* actualAlpha = design->Output(kActualAlpha);
        if (actualAlpha != nullptr && actualAlpha->GetValue() > design->test->alpha * (1.0 + 1e-6))
            continue;
        Texts targets = TextsOf(design->inputs);
        targets[kPower] = PowerText(power);
        PropertyList sensitivityInputs;
        design->test->BuildInputList(kSensitivity, &sensitivityInputs);
        if (const auto* direction =
                dynamic_cast<PropertySelection*>(sensitivityInputs.Find(kDirection)))
            targets[kDirection] = std::to_string(direction->index);
        Judge(prototype, setting, kSensitivity, targets, design->test->IsContinuous(), true,
              "test " + std::to_string(prototype.GetTestId()) + " (" + setting.name + ") " + label +
                  " at " + Typed(effect),
              tally);
        return;
    }
}

}  // namespace

TEST_P(OneRange, EveryTypeTakesTheRangePostHocTakes) {
    const TestId id = GetParam();
    PowerAnalysis* prototype = FindTest(id);
    ASSERT_NE(prototype, nullptr);
    // A regression that enumerates its data sets up to a limit above 20
    // takes seconds for one search at an end: its settings at the limit of
    // 20 (the large-sample method beyond it) are carried to the ends.
    std::vector<Setting> all;
    const TestOptions options = prototype->Options();
    for (const Setting& setting : SettingsOf(*prototype)) {
        bool enumeratesFar = false;
        for (const auto& [index, value] : setting.options) {
            enumeratesFar = enumeratesFar ||
                            (id / 100 != 6 && options.options[index].kind == OptionKind::kNumber &&
                             value > 20.0);
        }
        if (!enumeratesFar) all.push_back(setting);
    }
    std::vector<AnalysisType> types;
    {
        PropertyList list;
        prototype->GetAnalysisTypes(&list);
        for (const Property* t : list) {
            const auto type =
                static_cast<AnalysisType>(static_cast<const PropertyLong*>(t)->GetValue());
            if (type != kPostHoc) types.push_back(type);
        }
    }
    Tally tally;
    int ends = 0;
    int searches = 0;
    // The largest count a whole search runs at: where a test enumerates,
    // the largest its designs draw.
    const double largestSearched = LargestDrawnTotal(id) < 1000.0 ? LargestDrawnTotal(id) : 1e6;
    const size_t step = std::max<size_t>(1, all.size() / kRangeSettings);
    for (size_t s = 0; s < all.size(); s += step) {
        const Setting setting = ForDesign(*prototype, all[s], static_cast<int>(s / step));
        const std::string where = "test " + std::to_string(id) + " (" + setting.name + ")";
        PropertyList postHocInputs;
        InSetting(*prototype, kPostHoc, setting, &postHocInputs);
        const Texts standard = TextsOf(postHocInputs);
        if (!Calculate(*prototype, setting, kPostHoc, standard)->Answered()) continue;
        const std::vector<std::string> effects = SearchedLabels(*prototype, setting, kSensitivity);
        // The inputs of each other type, with the standard target there.
        std::map<AnalysisType, Texts> typeTexts;
        for (AnalysisType type : types) {
            PropertyList inputs;
            InSetting(*prototype, type, setting, &inputs);
            Texts texts = TextsOf(inputs);
            for (const auto& [label, text] : standard) {
                if (texts.count(label) != 0) texts[label] = text;
            }
            typeTexts[type] = texts;
        }
        // Every count at the smallest value Post hoc takes.
        Texts smallest = standard;
        std::map<std::string, std::vector<RangeEnd>> rangeEnds;
        for (const Property* input : postHocInputs) {
            if (dynamic_cast<const PropertySelection*>(input) != nullptr) continue;
            const std::string& label = input->name;
            const double value = std::stod(standard.at(label));
            if (IsCount(*input)) {
                rangeEnds[label] = CountEnds(*prototype, setting, standard, label, value);
                smallest[label] = Typed(std::max(rangeEnds[label][0].taken, 1.0));
                // Another count (predictors, groups) near the largest an int
                // holds: a refusal there names the row that causes it.
                if (!(label == kTotal || label == kSampleSize || IsGroupLabel(label))) {
                    const double top = kLargestCount - 2.0;
                    const auto atTop =
                        PostHocAt(*prototype, setting, standard, {{label, Typed(top)}});
                    CheckSentence(*atTop, where + ": " + label + " at " + Typed(top) + " Post hoc",
                                  &tally);
                }
                continue;
            }
            for (double sign : {-1.0, 1.0}) {
                RangeEnd end;
                end.taken = AdmittedEnd(*prototype, setting, standard, label, value, sign,
                                        kEndPrecision, &end.refused);
                rangeEnds[label].push_back(end);
            }
        }
        for (const auto& [label, labelEnds] : rangeEnds) {
            const bool total = label == kTotal || label == kSampleSize || IsGroupLabel(label);
            for (const RangeEnd& end : labelEnds) {
                ++ends;
                const std::string at =
                    where + ": " + label + " at " + Typed(end.taken) +
                    (std::isnan(end.refused) ? std::string(", no end")
                                             : ", refused from " + Typed(end.refused));
                // A total above the largest A priori answers is taken by no
                // type: a group beside the other's standard size, or N.
                double totalTaken = end.taken;
                if (IsGroupLabel(label)) {
                    const std::string other = label == kGroup1 ? kGroup2 : kGroup1;
                    totalTaken += std::stod(standard.at(other));
                }
                if (total && totalTaken > kLargestTotalSampleSize)
                    Fault(&tally, rule::kRangeDiffers,
                          at + ": Post hoc takes a total above " +
                              std::to_string(kLargestTotalSampleSize) +
                              ", the largest A priori answers");
                if (!std::isnan(end.refused)) {
                    const auto postHoc =
                        PostHocAt(*prototype, setting, standard, {{label, Typed(end.refused)}});
                    if (postHoc->failed || message_rule::NamesARoutine(postHoc->message))
                        Fault(&tally, rule::kInternalError,
                              at + "\n  Post hoc " + postHoc->Refusal());
                    CheckSentence(*postHoc, at + " Post hoc", &tally);
                }
                for (AnalysisType type : types) {
                    Texts texts = typeTexts[type];
                    if (texts.count(label) == 0) continue;
                    const std::string context = at + " type " + std::to_string(type);
                    texts[label] = Typed(end.taken);
                    const auto checked = Calculate(*prototype, setting, type, texts, true);
                    if (!checked->failed && checked->status >= 0) {
                        CheckSentence(*checked, context, &tally);
                        if (checked->inputs[checked->status]->name == label &&
                            !OwnCheckOf(*prototype, setting, type, *checked, label, end.taken,
                                        texts))
                            Fault(&tally, rule::kRangeDiffers,
                                  context + ": Post hoc takes it, this type " + checked->Refusal());
                    }
                    // A whole search where it does not enumerate past what a
                    // test calculates at once.
                    if (!(total && end.taken > largestSearched) &&
                        searches++ < kRangeSearchesPerTest) {
                        const auto run = Calculate(*prototype, setting, type, texts);
                        if (run->failed || message_rule::NamesARoutine(run->message)) {
                            Fault(&tally, rule::kInternalError, context + "\n  " + run->Refusal());
                        } else if (!run->Answered()) {
                            CheckSentence(*run, context, &tally);
                        } else if (type == kAPriori) {
                            CheckWithinLargest(*run, context, &tally);
                        } else {
                            for (const std::string& searched :
                                 SearchedLabels(*prototype, setting, type)) {
                                const PropertyDouble* shown = run->Output(searched);
                                if (shown == nullptr) continue;
                                const auto back =
                                    PostHocAt(*prototype, setting, TextsOf(run->inputs),
                                              {{searched, shown->text}});
                                if (!back->Answered())
                                    Fault(&tally, rule::kAnswerRefused,
                                          context + ": " + searched + " shows " + shown->text +
                                              "; Post hoc there " + back->Refusal());
                                break;
                            }
                        }
                    }
                    if (std::isnan(end.refused)) continue;
                    texts[label] = Typed(end.refused);
                    const auto beyond = Calculate(*prototype, setting, type, texts, true);
                    if (!beyond->failed && beyond->status >= 0) {
                        CheckSentence(*beyond, context, &tally);
                        continue;
                    }
                    if ((total && end.refused > largestSearched) ||
                        searches++ >= kRangeSearchesPerTest)
                        continue;
                    const auto run = Calculate(*prototype, setting, type, texts);
                    if (run->failed || message_rule::NamesARoutine(run->message)) {
                        Fault(&tally, rule::kInternalError,
                              context + " refused from\n  " + run->Refusal());
                    } else if (run->Answered()) {
                        // Post hoc may refuse the value beside an input this
                        // type finds itself (predictors beside N): the design
                        // it answers is one Post hoc takes.
                        Texts answered = TextsOf(run->inputs);
                        for (const Property* output : run->outputs) {
                            const auto* shown = dynamic_cast<const PropertyDouble*>(output);
                            if (shown != nullptr && standard.count(output->name) != 0 &&
                                output->name != kPower)
                                answered[output->name] = shown->text;
                        }
                        const auto back = Calculate(*prototype, setting, kPostHoc, answered);
                        if (!back->Answered())
                            Fault(&tally, rule::kRangeDiffers,
                                  context + ": Post hoc refuses " + Typed(end.refused) +
                                      ", this type answers there; Post hoc at its answer " +
                                      back->Refusal());
                    } else {
                        CheckSentence(*run, context, &tally);
                    }
                }
                if (std::find(effects.begin(), effects.end(), label) != effects.end() &&
                    searches++ < kRangeSearchesPerTest)
                    JudgeSensitivityAt(*prototype, setting, standard, smallest, label, end.taken,
                                       &tally);
            }
            // The effect next to no difference.
            if (std::find(effects.begin(), effects.end(), label) == effects.end()) continue;
            const double none = NoDifference(label, standard);
            const double value = std::stod(standard.at(label));
            if (value == none || searches >= kRangeSearchesPerTest) continue;
            for (double t : {1e-4, 1e-6}) {
                Texts larger = standard;
                for (const char* count : {"Total sample size", "Sample size", "Sample size group 1",
                                          "Sample size group 2"}) {
                    if (larger.count(count) != 0)
                        larger[count] = Typed(std::round((largestSearched < 1e6 ? 1.0 : 100.0) *
                                                         std::stod(larger[count])));
                }
                const double effect = none + (value - none) * t;
                JudgeSensitivityAt(*prototype, setting, larger, standard, label, effect, &tally);
                // A priori there: a total up to the largest, or a refusal
                // that names the power at the largest.
                if (typeTexts.count(kAPriori) == 0) continue;
                Texts texts = typeTexts[kAPriori];
                texts[label] = Typed(effect);
                const std::string context =
                    where + ": " + label + " next to no difference, A priori:" + Describe(texts);
                const auto run = Calculate(*prototype, setting, kAPriori, texts);
                if (run->failed || message_rule::NamesARoutine(run->message)) {
                    Fault(&tally, rule::kInternalError, context + "\n  " + run->Refusal());
                    continue;
                }
                CheckSentence(*run, context, &tally);
                if (run->Answered()) {
                    CheckWithinLargest(*run, context, &tally);
                } else if (run->inputs[run->status]->name == kPower) {
                    Texts design = standard;
                    for (const auto& [l, text] : texts) design[l] = text;
                    JudgeAPrioriRefusal(*prototype, setting, design, *run, context, &tally);
                }
            }
        }
    }
    std::printf("test %d: %d ends, %d answered, %d refusals judged, %d faults\n",
                static_cast<int>(id), ends, tally.answered, tally.refusalsJudged, tally.faults);
    for (const auto& [which, count] : tally.faultsByRule)
        std::printf("  fault, %s: %d\n", which.c_str(), count);
}

std::vector<TestId> CatalogueIds() {
    std::vector<TestId> ids;
    for (const SweptType& s : CatalogueTypes(true)) {
        if (std::find(ids.begin(), ids.end(), s.id) == ids.end()) ids.push_back(s.id);
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryTest, OneRange, ::testing::ValuesIn(CatalogueIds()),
                         [](const ::testing::TestParamInfo<TestId>& id) {
                             return "Test" + std::to_string(static_cast<int>(id.param));
                         });
