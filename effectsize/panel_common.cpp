#include "effectsize/panel_common.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/property.h"
#include "analysis/transferred_value.h"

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

std::string Significant(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace

int DigitsOf(double value) {
    for (int digits = 7; digits < 17; ++digits) {
        double back = 0.0;
        const std::string text = Significant(value, digits);
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) return digits;
    }
    return 17;
}

bool SameDigits(double x, double y, int digits) {
    return Significant(x, digits) == Significant(y, digits);
}

double FewestDigits(double value, const std::function<bool(double)>& readsBack) {
    const std::string text = FewestDigitsText(value, readsBack);
    if (text.empty()) return value;
    double written = value;
    std::from_chars(text.data(), text.data() + text.size(), written);
    return written;
}

bool RestoreNumberField(PropertyList* store, const char* key, std::string* text) {
    if (!store || !dynamic_cast<PropertyDouble*>(store->Find(key))) return false;
    return GetNamedString(store, key, text);
}

}  // namespace effectsize
