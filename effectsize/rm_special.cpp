/*
 * Computes Cohen's f of a repeated-measures effect, either from partial eta squared (mode 1) or
 * from the effect and error variances scaled by a factor of the specification. Fields are read and
 * checked one after another, so the first failing field is the one reported. SwitchMode runs
 * Compute on probe copies of the inputs to derive the text of the mode being entered. Save and
 * Restore map each field to its "frmms_" key. PlanTransfer turns counts that differ from the main
 * window's into questions ahead of f, while ExtraRows and VarianceLabel give the rows and label
 * the form shows for each specification.
 */
#include "effectsize/rm_special.h"

#include <cmath>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "effectsize/design_counts.h"
#include "effectsize/text_fields.h"

namespace effectsize::rm_special {

namespace {

// Indexed by Field: a new field needs its key at the same position, since the array has
// kFieldCount entries.
constexpr const char* kKeys[kFieldCount] = {"frmms_varspecial", "frmms_varerr",  "frmms_eta2",
                                            "frmms_nmeasures",  "frmms_repcorr", "frmms_ngroups",
                                            "frmms_tssize"};
// The correlation limit quoted in kCorrelationMessage; at 1 - rho would vanish in the within
// factor m / (1 - rho).
constexpr double kLargestCorrelation = 0.9999999999;
constexpr double kSmallestEta2 = 1e-10;
// The top of the range accepted for the measurements and the groups.
constexpr int kMaxCount = 200;
// The largest total a transfer writes: a count the main window's inputs hold.
constexpr int kMaxTotal = 100000000;

// snprintf truncates a question longer than the 320-byte buffer instead of overrunning it.
std::string Question(const char* what, long panel, long main) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "The %s given in the effect size\ndialog (%ld) is different from that given in\n"
                  "the main window (%ld)!\n\nDo you want to adjust the value in the main window?",
                  what, panel, main);
    return text;
}

// A count read from its row: an integer within [low, high], formulas
// included, taken as typed.
bool ReadCountField(const Inputs& inputs, int field, long low, long high, double* value,
                    Result* result) {
    // The error check runs first, so the optional from ReadFormulaCount is only dereferenced for
    // text that passed; a refusal is stored in result and false stops Compute.
    if (auto error = FormulaCountError(inputs.text[field], field, low, high)) {
        result->error = *error;
        return false;
    }
    *value = static_cast<double>(*ReadFormulaCount(inputs.text[field], low, high));
    return true;
}

}  // namespace

// An out-of-range field gets an empty key instead of reading past kKeys.
const char* StoreKey(int field) {
    return field >= 0 && field < kFieldCount ? kKeys[field] : "";
}

// Control ids mean different fields per specification: 1022 holds the measurements in
// specification 1 but the groups in specification 2.
std::vector<ExtraRow> ExtraRows(int specification, int testId) {
    if (specification == 1)
        return {{kMeasurements, 1022, "Number of measurements"},
                {kCorrelation, 1020, "Corr between measurements"}};
    // Specifications 0 and 3, and any other value, add no rows.
    if (specification != 2) return {};
    std::vector<ExtraRow> rows;
    if (testId != kRepeatedBetweenTestId)
        rows.push_back({kMeasurements, 1019, "Number of measurements"});
    rows.push_back({kGroups, 1022, "Number of groups"});
    rows.push_back({kTotal, 1020, "Total sample size"});
    return rows;
}

const char* VarianceLabel(int specification) {
    return specification == 2 || specification == 3 ? "Error variance" : "Variance within group";
}

Result Compute(const Inputs& inputs, const TestContext& context) {
    Result result;
    std::string message;
    auto read = [&](int field, double* value) {
        if (ReadPanelFormula(inputs.text[field], value, &message)) return true;
        result.error = FieldError{field, message};
        return false;
    };
    // Mode 1 ignores the specification and the variance fields entirely.
    if (inputs.mode == 1) {
        double eta2 = 0.0;
        if (!read(kEta2, &eta2)) return result;
        // Both bounds are inclusive and the negated test also refuses NaN; eta² = 0.5 gives f =
        // sqrt(0.5 / 0.5) = 1.
        if (!(kSmallestEta2 <= eta2 && eta2 <= 1.0 - kSmallestEta2)) {
            result.error = FieldError{kEta2, kEta2Message};
            return result;
        }
        result.eta2 = eta2;
        result.f = std::sqrt(eta2 / (1.0 - eta2));
        return result;
    }
    const bool between = context.testId == kRepeatedBetweenTestId;
    // a scales specification 1 and b specification 2; left at 1 they leave specifications 0 and 3
    // at sqrt(effect / error).
    double a = 1.0, b = 1.0;
    if (context.specification == 1) {
        double m = 0.0, rho = 0.0;
        // The between test accepts a single measurement; the others need at least two.
        const int low = between ? 1 : 2;
        if (!ReadCountField(inputs, kMeasurements, low, kMaxCount, &m, &result)) return result;
        if (!read(kCorrelation, &rho)) return result;
        if (!(-kLargestCorrelation <= rho && rho <= kLargestCorrelation)) {
            result.error = FieldError{kCorrelation, kCorrelationMessage};
            return result;
        }
        // m measurements correlated by rho have a variance of their mean
        // of 1 + (m - 1) rho over m: none below -1/(m - 1).
        if (between && !((m - 1.0) * rho + 1.0 > 0.0)) {
            result.error = FieldError{kCorrelation, CorrelationBoundMessage(m)};
            return result;
        }
        // Between, m = 4 and rho = 0.5 give a = 4 / 2.5 = 1.6; otherwise the same values give a =
        // 4 / 0.5 = 8.
        a = between ? m / ((m - 1.0) * rho + 1.0) : m / (1.0 - rho);
    } else if (context.specification == 2) {
        if (!between) {
            double m = 0.0;
            if (!ReadCountField(inputs, kMeasurements, 2, kMaxCount, &m, &result)) return result;
            // m = 4 gives b = 1/3 before the N / (N - k) factor.
            b = 1.0 / (m - 1.0);
        }
        double k = 0.0, n = 0.0;
        const int low = between ? 2 : 1;
        if (!ReadCountField(inputs, kGroups, low, kMaxCount, &k, &result)) return result;
        // N - k error df at least one.
        if (!ReadCountField(inputs, kTotal, static_cast<long>(k) + 1, kMaxTotal, &n, &result))
            return result;
        // k = 2 and N = 100 multiply b by 100 / 98.
        b *= n / (n - k);
    }
    double effect = 0.0, error = 0.0;
    if (!read(kEffectVariance, &effect)) return result;
    if (!read(kErrorVariance, &error)) return result;
    char bound[32];
    std::snprintf(bound, sizeof bound, "%.6g", kSmallestVariance);
    // Written as negated comparisons so a NaN from a formula is refused too.
    if (!(effect >= kSmallestVariance)) {
        result.error = FieldError{kEffectVariance,
                                  std::string("The effect variance must be greater than ") + bound};
        return result;
    }
    if (!(error >= kSmallestVariance)) {
        std::string label = VarianceLabel(context.specification);
        // Lowercases the first letter so the label reads mid-sentence, as "error variance".
        label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
        result.error =
            FieldError{kErrorVariance, "The " + label + " must be greater than " + bound};
        return result;
    }
    double f = 0.0;
    if (context.specification == 0 || context.specification == 1) {
        // Effect 1 and error 2 in specification 0 give f = sqrt(0.5) ≈ 0.7071; specification 1
        // multiplies that by sqrt(a).
        f = std::sqrt(effect / error) * std::sqrt(a);
    } else {
        f = std::sqrt(effect / error) * std::sqrt(b);
    }
    // A huge effect variance over a tiny error variance can overflow to inf, which is refused here
    // rather than passed on.
    if (!std::isfinite(f)) {
        result.error = FieldError{kEffectVariance, "The effect size is not a finite number."};
        return result;
    }
    result.f = f;
    // f² / (f² + 1) without f² overflowing: a huge effect variance has an
    // eta² of 1, not inf / inf.
    const double f2 = f * f;
    // f = 2 gives f² = 4 and eta² = 1 / (1 + 0.25) = 0.8, the same as 4 / 5.
    result.eta2 = f2 > 1.0 ? 1.0 / (1.0 + 1.0 / f2) : f2 / (f2 + 1.0);
    return result;
}

std::string CorrelationBoundMessage(double measurements) {
    return RepeatedCorrelationBoundMessage("correlation between measurements", measurements);
}

std::optional<FieldError> SwitchMode(Inputs* inputs, const TestContext& context, int mode) {
    // Reads the fields of the mode shown until now; on error nothing is changed.
    const Result read = Compute(*inputs, context);
    if (read.error) return read.error;
    Inputs derived = *inputs;
    derived.mode = mode;
    if (mode != inputs->mode) {
        // Written with the digits that give the same f in the new mode.
        const int field = mode == 1 ? kEta2 : kEffectVariance;
        // A candidate text passes when Compute in the new mode accepts it and its f shows alike
        // with the old f; FormatFewestDigits uses this test to choose the text.
        const auto sameF = [&](const std::string& text) {
            Inputs probe = derived;
            probe.text[field] = text;
            const Result result = Compute(probe, context);
            return !result.error && ShowAlike(result.f, read.f);
        };
        double value = read.eta2;
        if (mode == 0) {
            // The specification's factor on the ratio of the variances: f
            // of two equal variances.
            Inputs equal = derived;
            // With equal variances Compute returns only the specification's factor, sqrt(a) or
            // sqrt(b); e.g. f = 1, factor 1 and error 2 give an effect variance of 2 · 1 / 1 = 2,
            // which yields f = 1 again.
            equal.text[kEffectVariance] = equal.text[kErrorVariance];
            const Result factor = Compute(equal, context);
            double error = 0.0;
            std::string message;
            value =
                !factor.error && ReadPanelFormula(inputs->text[kErrorVariance], &error, &message)
                    ? error * (read.f * read.f) / (factor.f * factor.f)
                    : std::nan("");
        }
        derived.text[field] = FormatFewestDigits(value, sameF);
    }
    // If the derived text is still refused, every text reverts to the old ones, but the mode still
    // switches.
    if (Compute(derived, context).error) derived.text = inputs->text;
    *inputs = derived;
    return std::nullopt;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    for (int field = 0; field < kFieldCount; ++field)
        SaveTextField(store, kKeys[field], inputs.text[field]);
    SetNamedLong(store, "frmms_inmode", inputs.mode);
    SetNamedLong(store, "frmms_type", inputs.varianceType);
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    for (int field = 0; field < kFieldCount; ++field)
        RestoreTextField(store, kKeys[field], &inputs->text[field]);
    long value = 0;
    // Only mode 0 or 1 is restored; any other stored value leaves the current mode, while the
    // variance type is taken as stored.
    if (GetNamedLong(store, "frmms_inmode", &value) && (value == 0 || value == 1))
        inputs->mode = static_cast<int>(value);
    if (GetNamedLong(store, "frmms_type", &value)) inputs->varianceType = static_cast<int>(value);
}

TransferPlan PlanTransfer(const Inputs& inputs, double f, const TestContext& context,
                          const MainCounts& main) {
    TransferPlan plan;
    if (inputs.mode == 0) {
        // A count is skipped when the main window shows none or its text does not read; a
        // fractional value is truncated toward zero before comparing.
        auto ask = [&](int field, int id, const char* what, const std::optional<long>& shown) {
            double value = 0.0;
            std::string message;
            if (!shown || !ReadPanelFormula(inputs.text[field], &value, &message)) return;
            const long count = static_cast<long>(value);
            if (count != *shown)
                plan.writes.push_back({ParameterNames[id], static_cast<double>(count), -1.0,
                                       Question(what, count, *shown)});
        };
        const int spec = context.specification;
        // The between test shows no measurements row in specification 2, so it is not asked there.
        if ((spec == 1 || spec == 2) && context.testId != kRepeatedBetweenTestId)
            ask(kMeasurements, kNumberOfMeasurementsId, "number of measurements",
                main.measurements);
        if (spec == 2) {
            ask(kGroups, kNumberOfGroupsId, "number of groups", main.groups);
            ask(kTotal, kTotalSampleSizeId, "total sample size", main.total);
        }
    }
    // f is written in both modes; mode 1 asks no questions at all.
    plan.effectSize = f;
    return plan;
}

}  // namespace effectsize::rm_special
