/*
 * Reads a panel field as a formula that must give a finite number, with a message when it does
 * not, and keeps field texts in a property list as strings so they come back exactly as typed.
 */
#include "effectsize/text_fields.h"

#include <cmath>

#include "analysis/property.h"
#include "analysis/property_input.h"
#include "effectsize/panel_common.h"

namespace effectsize {

bool ReadPanelFormula(const std::string& text, double* value, std::string* message) {
    // A field of only spaces and tabs counts as empty and gets its own message, before any
    // evaluation.
    if (text.find_first_not_of(" \t") == std::string::npos) {
        *message = kEmptyFieldMessage;
        return false;
    }
    const FormulaInputResult result = EvaluateFormulaText(FormulaPart(text));
    if (!result.ok) {
        *message = result.error.empty() ? std::string(kNotANumberMessage) : result.error;
        return false;
    }
    // A formula that evaluates to infinity or NaN is refused like a word; *value is written only
    // on success.
    if (!std::isfinite(result.value)) {
        *message = kNotANumberMessage;
        return false;
    }
    *value = result.value;
    return true;
}

void SaveTextField(PropertyList* store, const char* key, const std::string& text) {
    // A null store makes saving a no-op.
    if (!store) return;
    Property* entry = store->Find(key);
    if (!entry) {
        auto* added = new PropertyString(key, text);
        added->value = text;
        store->push_back(added);
        return;
    }
    // An existing entry of another type keeps its type; only its text is replaced.
    if (auto* s = dynamic_cast<PropertyString*>(entry)) s->value = text;
    entry->text = text;
}

bool RestoreTextField(PropertyList* store, const char* key, std::string* text) {
    // False for a null store or a missing key, leaving *text as it was.
    return store && GetNamedString(store, key, text);
}

}  // namespace effectsize
