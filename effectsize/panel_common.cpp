#include "effectsize/panel_common.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/property.h"

namespace effectsize {

bool ReadPanelNumber(const std::string& text, double* value) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end) return false;
    // from_chars takes no leading "+" and reads "." whatever the C locale is.
    if (text[begin] == '+') {
        ++begin;
        if (begin == end || text[begin] == '-' || text[begin] == '+') return false;
    }
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, parsed);
    if (error != std::errc() || stop != text.data() + end || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

void SaveNumberField(PropertyList* store, const char* key, const std::string& text) {
    if (!store) return;
    double value = 0.0;
    ReadPanelNumber(text, &value);
    SetNamedDouble(store, key, value);
    // The typed text, not the value's own formatting, is what comes back.
    if (auto* entry = dynamic_cast<PropertyDouble*>(store->Find(key))) entry->text = text;
}

const char* NotANumberMessage(const std::string& text) {
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return kNotANumberMessage;
    }
    return kEmptyFieldMessage;
}

namespace {

std::string Written(const char* format, int digits, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, digits, value);
    return buffer;
}

double ReadBack(const std::string& text) {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

int DigitsOf(double value) {
    for (int digits = 7; digits < 17; ++digits) {
        if (ReadBack(Written("%.*g", digits, value)) == value) return digits;
    }
    return 17;
}

bool SameDigits(double x, double y, int digits) {
    return Written("%.*g", digits, x) == Written("%.*g", digits, y);
}

double FewestDigits(double value, const std::function<bool(double)>& readsBack) {
    const double fixed = ReadBack(Written("%.*f", 7, value));
    if (readsBack(fixed)) return fixed;
    for (int digits = 7; digits <= 17; ++digits) {
        const double written = ReadBack(Written("%.*g", digits, value));
        if (readsBack(written)) return written;
    }
    return value;
}

bool RestoreNumberField(PropertyList* store, const char* key, std::string* text) {
    if (!store || !dynamic_cast<PropertyDouble*>(store->Find(key))) return false;
    return GetNamedString(store, key, text);
}

}  // namespace effectsize
