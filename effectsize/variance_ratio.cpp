/*
 * Reads the two variance edits as numbers or formulas, checks them, divides var1 by var0, plans
 * how the ratio is transferred, and keeps the typed texts in a property list. Check must run
 * first, because ComputeRatio and PlanTransfer read the fields again through ValueOf, which yields
 * 0 for a text that does not evaluate. Save and Restore move the raw texts, not their values.
 */
#include "effectsize/variance_ratio.h"

#include <cmath>

#include "analysis/property.h"
#include "analysis/property_input.h"

namespace effectsize::variance_ratio {

namespace {

constexpr const char* kKeys[kFieldCount] = {"tva_var1", "tva_var2"};

// The message is discarded; Evaluate writes value only on success, so a failing field yields 0.0.
double ValueOf(const Inputs& inputs, int field) {
    double value = 0.0;
    std::string message;
    Evaluate(inputs.text[field], &value, &message);
    return value;
}

}  // namespace

bool Evaluate(const std::string& text, double* value, std::string* message) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        *message = kEmptyFieldMessage;
        return false;
    }
    const FormulaInputResult result = EvaluateFormulaText(FormulaPart(text));
    if (!result.ok) {
        *message = result.error.empty() ? "Input error" : result.error;
        return false;
    }
    if (!std::isfinite(result.value)) {
        *message = kNotANumberMessage;
        return false;
    }
    *value = result.value;
    return true;
}

std::optional<FieldError> Check(const Inputs& inputs) {
    double values[kFieldCount] = {};
    for (int field = 0; field < kFieldCount; ++field) {
        std::string message;
        if (!Evaluate(inputs.text[field], &values[field], &message))
            return FieldError{field, message};
    }
    if (!(values[kVar0] > 0.0)) return FieldError{kVar0, kVar0Message};
    if (!(values[kVar1] >= 0.0)) return FieldError{kVar1, kVar1Message};
    // Both values are finite here, yet the quotient can still overflow: var0 1e-300 and var1 1e300
    // give 1e600, which is infinite as a double, and the error is put on var1.
    if (!std::isfinite(values[kVar1] / values[kVar0]))
        return FieldError{kVar1, kNoFiniteRatioMessage};
    return std::nullopt;
}

double ComputeRatio(const Inputs& inputs) {
    return ValueOf(inputs, kVar1) / ValueOf(inputs, kVar0);
}

TransferPlan PlanTransfer(const Inputs& inputs, double ratio) {
    TransferPlan plan;
    // A ratio of 0, as from a var1 of 0, which Check admits, only fills the refusal and leaves
    // effectSize unset.
    if (ratio == 0.0) {
        plan.refusal = kZeroRatioMessage;
        return plan;
    }
    const double var0 = ValueOf(inputs, kVar0);
    const double var1 = ValueOf(inputs, kVar1);
    const int digits0 = DigitsOf(var0);
    const int digits1 = DigitsOf(var1);
    // A candidate r is accepted only when both round trips hold: r times var0 matches var1 to
    // var1's typed digits, and var1 over r matches var0 to var0's.
    plan.effectSize = FewestDigits(ratio, [&](double r) {
        return SameDigits(r * var0, var1, digits1) && SameDigits(var1 / r, var0, digits0);
    });
    plan.effectAsTyped = true;
    return plan;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    for (int field = 0; field < kFieldCount; ++field) {
        const std::string& text = inputs.text[field];
        // The store's string setter ignores an empty text, which would bring
        // the previous text back at the next opening; an emptied edit is
        // written as an empty entry instead.
        if (!text.empty()) {
            SetNamedString(store, kKeys[field], text);
        } else if (auto* entry = dynamic_cast<PropertyString*>(store->Find(kKeys[field]))) {
            entry->value.clear();
            entry->text.clear();
        } else if (!store->Find(kKeys[field])) {
            store->push_back(new PropertyString(kKeys[field], ""));
        }
    }
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    for (int field = 0; field < kFieldCount; ++field)
        GetNamedString(store, kKeys[field], &inputs->text[field]);
}

}  // namespace effectsize::variance_ratio
