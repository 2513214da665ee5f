/*
 * Helpers shared by the effect-size panels: parsing typed numbers, storing field texts as doubles
 * that keep the typed text, choosing refusal messages, and choosing how many digits a derived
 * value is written with. The digit routines print with snprintf "%g" or "%e" and read back with
 * from_chars, which uses "." whatever the locale, until the text reproduces the value or stays
 * within a tolerance.
 */
#include "effectsize/panel_common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/property.h"
#include "analysis/transferred_value.h"

namespace effectsize {

// Trims blanks at both ends and lets one "+" lead. For example, " +2.5 " gives 2.5, while "+-5",
// "2.5x", "1e400" and "nan" give false. *value is written only on success.
bool ReadPanelNumber(const std::string& text, double* value) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end) return false;
    // from_chars takes no leading "+" and reads "." whatever the C locale is.
    if (text[begin] == '+') {
        ++begin;
        // from_chars would read the "-5" left after skipping "+", so a second sign must be refused
        // here.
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
    // The result is ignored: an empty or unparsable text is stored as 0, and its text is still
    // kept below.
    ReadPanelNumber(text, &value);
    SetNamedDouble(store, key, value);
    // The typed text, not the value's own formatting, is what comes back.
    if (auto* entry = dynamic_cast<PropertyDouble*>(store->Find(key))) entry->text = text;
}

std::string FormatSevenDigits(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

// Tries 7 to 17 significant digits; when `good` rejects all of them, the 17-digit text, written
// last, is returned.
std::string FormatFewestDigits(double value, const std::function<bool(const std::string&)>& good) {
    char buffer[40];
    for (int digits = 7; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (good(buffer)) return buffer;
    }
    return buffer;
}

bool ShowAlike(double a, double b) {
    char shown[2][2][64];
    const double values[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        std::snprintf(shown[i][0], sizeof shown[i][0], "%.7g", values[i]);
        std::snprintf(shown[i][1], sizeof shown[i][1], "%.7f", values[i]);
    }
    return std::strcmp(shown[0][0], shown[1][0]) == 0 && std::strcmp(shown[0][1], shown[1][1]) == 0;
}

const char* NotANumberMessage(const std::string& text) {
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return kNotANumberMessage;
    }
    return kEmptyFieldMessage;
}

// For m = 3 the bound printed is -0.5.
std::string RepeatedCorrelationBoundMessage(const char* subject, double measurements) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "The %s must be greater\nthan -1/(m-1) = %.7g at m = %.0f measurements", subject,
                  -1.0 / (measurements - 1.0), measurements);
    return text;
}

namespace {

std::string Significant(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace

// Returns the first digit count from 7 to 16 whose "%.*g" text parses back to exactly the value;
// 17 is the fallback, since 17 significant digits always round-trip a double.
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
    // An empty text means no writing held, and the value comes back unchanged.
    if (text.empty()) return value;
    double written = value;
    std::from_chars(text.data(), text.data() + text.size(), written);
    return written;
}

// Finds the shortest "%.*e" writing of p that reads back exactly, turns its digits into an integer
// m, and subtracts m from 10^places in integer arithmetic. For p = 0.999999: "9.99999e-01", m =
// 999999, exponent -1, places 6, and 1000000 - 999999 gives "1e-6".
double DecimalComplement(double p) {
    if (!(0.0 < p && p < 1.0)) return 1.0 - p;
    for (int digits = 1; digits <= 17; ++digits) {
        // p = m 10^(exponent - digits + 1), m the digits as an integer.
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, p);
        double back = 0.0;
        const char* end = text + std::strlen(text);
        std::from_chars(text, end, back);
        if (back != p) continue;
        unsigned long long m = 0;
        const char* c = text;
        for (; *c != 'e'; ++c) {
            if (*c != '.') m = 10 * m + static_cast<unsigned long long>(*c - '0');
        }
        int exponent = 0;
        // from_chars takes no leading "+" for an integer, so the sign of a positive exponent is
        // skipped.
        std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), end, exponent);
        const int places = digits - 1 - exponent;
        // 10^19 is the largest power of ten that fits in unsigned long long, so more places fall
        // back to the plain difference.
        if (places > 19) break;
        unsigned long long one = 1;
        for (int i = 0; i < places; ++i) one *= 10;
        char rest[48];
        std::snprintf(rest, sizeof rest, "%llue-%d", one - m, places);
        double complement = 0.0;
        std::from_chars(rest, rest + std::strlen(rest), complement);
        return complement;
    }
    return 1.0 - p;
}

std::optional<double> ValueWithinRounding(double value, double relativeError) {
    if (!std::isfinite(value) || value == 0.0) return std::nullopt;
    const double error = std::fabs(value) * relativeError;
    // The last digit the main window shows: the seventh decimal, or the
    // seventh significant digit below 0.1 (TransferredValueText).
    const double lastDigit =
        std::min(1e-7, std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 6.0));
    if (error < 0.5 * lastDigit) return std::nullopt;
    // Returns the fewest significant digits whose reading lies within the error.
    for (int digits = 1; digits <= 17; ++digits) {
        double written = value;
        const std::string text = Significant(value, digits);
        std::from_chars(text.data(), text.data() + text.size(), written);
        if (std::fabs(written - value) <= error) return written;
    }
    return std::nullopt;
}

bool RestoreNumberField(PropertyList* store, const char* key, std::string* text) {
    // Only a real-valued entry is read, so a key holding another kind of entry also returns false.
    if (!store || !dynamic_cast<PropertyDouble*>(store->Find(key))) return false;
    return GetNamedString(store, key, text);
}

}  // namespace effectsize
