/*
 * Checks, computes, saves and restores the inputs of three correlation panels: r from a
 * coefficient of determination, two independent correlations, and two dependent correlations. The
 * first two read their texts with ReadPanelNumber: Check returns the first failing field with its
 * message, and the compute functions read the texts again assuming that check passed. The
 * dependent panel evaluates formulas inside Compute, reports errors there and stores its fields as
 * text, so formulas survive a save. It also takes r_ab from the main window and plans a transfer
 * that writes r_ab back with rac as the effect size.
 */
#include "effectsize/correlations.h"

#include <cmath>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "effectsize/text_fields.h"

namespace effectsize {

namespace {

// Both correlation panels keep r strictly inside (-1 + 1e-10, 1 - 1e-10).
constexpr double kLargestCorrelation = 0.9999999999;

// The comparisons are strict, so ±0.9999999999 itself is refused; atanh of the largest accepted
// value is about 11.86.
bool InsideCorrelationRange(double r) {
    return -kLargestCorrelation < r && r < kLargestCorrelation;
}

// The success of the read is ignored, so callers use this only on texts that a check has already
// accepted.
double Number(const std::string& text) {
    double value = 0.0;
    ReadPanelNumber(text, &value);
    return value;
}

}  // namespace

namespace determination {

// NotANumberMessage receives the text, so an emptied field and an unreadable one can get different
// messages. Both ends of the range are refused.
std::optional<FieldError> Check(const Inputs& inputs) {
    double r2 = 0.0;
    if (!ReadPanelNumber(inputs.r2, &r2)) return FieldError{kR2, NotANumberMessage(inputs.r2)};
    if (!(1e-12 < r2 && r2 < 0.999999999999)) return FieldError{kR2, kRangeMessage};
    return std::nullopt;
}

// Requires a passed Check; an r2 of 0.25 gives r = 0.5, never a negative r.
double ComputeR(const Inputs& inputs) {
    return std::sqrt(Number(inputs.r2));
}

// The key is a parameter, so the exact and the point-biserial panels share this code under their
// own keys.
void Save(const Inputs& inputs, const char* key, PropertyList* store) {
    SaveNumberField(store, key, inputs.r2);
}

void Restore(PropertyList* store, const char* key, Inputs* inputs) {
    RestoreNumberField(store, key, &inputs->r2);
}

}  // namespace determination

namespace two_correlations {

namespace {
constexpr const char* kKeys[kFieldCount] = {"z2c_corr1", "z2c_corr2"};
}

// Both texts are read before either range is checked, so an unreadable r2 is reported ahead of an
// out-of-range r1.
std::optional<FieldError> Check(const Inputs& inputs) {
    for (int field = 0; field < kFieldCount; ++field) {
        double value = 0.0;
        if (!ReadPanelNumber(inputs.text[field], &value))
            return FieldError{field, NotANumberMessage(inputs.text[field])};
    }
    if (!InsideCorrelationRange(Number(inputs.text[kR1]))) return FieldError{kR1, kR1Message};
    if (!InsideCorrelationRange(Number(inputs.text[kR2]))) return FieldError{kR2, kR2Message};
    return std::nullopt;
}

// The difference of the Fisher z values. The open range from Check keeps both atanh values finite.
double ComputeQ(const Inputs& inputs) {
    return std::atanh(Number(inputs.text[kR1])) - std::atanh(Number(inputs.text[kR2]));
}

// A field outside 0..kFieldCount-1 gets an empty key.
const char* StoreKey(int field) {
    return field >= 0 && field < kFieldCount ? kKeys[field] : "";
}

void Save(const Inputs& inputs, PropertyList* store) {
    for (int field = 0; field < kFieldCount; ++field)
        SaveNumberField(store, kKeys[field], inputs.text[field]);
}

void Restore(PropertyList* store, Inputs* inputs) {
    for (int field = 0; field < kFieldCount; ++field)
        RestoreNumberField(store, kKeys[field], &inputs->text[field]);
}

}  // namespace two_correlations

namespace dependent_correlations {

namespace {
constexpr const char* kKeys[kFieldCount] = {"z2dc_corr1", "z2dc_effq"};
constexpr const char* kDefaultRab = "0.3";
}  // namespace

// r_ab is read before q, so its errors come first. result is written only after both fields and
// the range have passed. Example: r_ab 0.3 and q 1 give atanh 0.3095, minus 1 is -0.6905, and its
// tanh is rac -0.5983. q has no range of its own, and tanh keeps rac inside (-1, 1) for any finite
// q.
std::optional<FieldError> Compute(const Inputs& inputs, Result* result) {
    double values[kFieldCount] = {};
    for (int field = 0; field < kFieldCount; ++field) {
        std::string message;
        if (!ReadPanelFormula(inputs.text[field], &values[field], &message))
            return FieldError{field, message};
    }
    if (!InsideCorrelationRange(values[kRab]))
        return FieldError{kRab, two_correlations::kR1Message};
    result->rab = values[kRab];
    // tanh(z) is (e^2z - 1) / (e^2z + 1) without the overflow of e^2z.
    result->rac = std::tanh(std::atanh(values[kRab]) - values[kQ]);
    return std::nullopt;
}

const char* StoreKey(int field) {
    return field >= 0 && field < kFieldCount ? kKeys[field] : "";
}

// Text is stored as typed, so a formula or an emptied field comes back unchanged.
void Save(const Inputs& inputs, PropertyList* store) {
    for (int field = 0; field < kFieldCount; ++field)
        SaveTextField(store, kKeys[field], inputs.text[field]);
}

void Restore(PropertyList* store, Inputs* inputs) {
    for (int field = 0; field < kFieldCount; ++field) {
        // Each field is cleared first, so its restored text can only come from the store and never
        // from the text it held before.
        inputs->text[field].clear();
        RestoreTextField(store, kKeys[field], &inputs->text[field]);
    }
}

void SetUpFromMainWindow(const std::optional<std::string>& mainWindowRab, Inputs* inputs) {
    // A formula typed for r_ab is kept; otherwise the main window's r_ab is copied, or "0.3" when
    // the main window shows none.
    if (HoldsFormula(inputs->text[kRab])) return;
    inputs->text[kRab] = mainWindowRab ? *mainWindowRab : kDefaultRab;
}

// One write, r_ab to the main window's H0 correlation, with no question and a skip value of -1.0;
// rac becomes the effect size.
TransferPlan PlanTransfer(const Result& result) {
    TransferPlan plan;
    plan.writes.push_back({ParameterNames[kH0CorrRhoAbId], result.rab, -1.0, ""});
    plan.effectSize = result.rac;
    return plan;
}

}  // namespace dependent_correlations

}  // namespace effectsize
