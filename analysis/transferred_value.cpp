#include "analysis/transferred_value.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

locale_t CLocale() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return cLocale;
}

std::string FormatC(const char* format, double v) {
    const locale_t previous = uselocale(CLocale());
    // "%.7f" of the largest double has 317 characters.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, v);
    uselocale(previous);
    return buffer;
}

double ParseC(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, CLocale());
}

}  // namespace

std::string TransferredValueText(double v) {
    const std::string fixed = FormatC("%.7f", v);
    const std::string significant = FormatC("%.7g", v);
    // Seven decimals are at least seven significant digits from 0.1 up;
    // below, the significant form is the nearer one whenever they differ.
    if (std::fabs(ParseC(significant) - v) < std::fabs(ParseC(fixed) - v)) return significant;
    return fixed;
}

std::string FewestDigitsText(double v, const std::function<bool(double)>& readsBack) {
    const std::string fixed = FormatC("%.7f", v);
    if (readsBack(ParseC(fixed))) return fixed;
    for (int digits = 7; digits <= 17; ++digits) {
        const std::string format = "%." + std::to_string(digits) + "g";
        std::string text = FormatC(format.c_str(), v);
        if (readsBack(ParseC(text))) return text;
    }
    return {};
}

std::string TypedValueText(double v) {
    // Seventeen significant digits read back as any double.
    return FewestDigitsText(v, [v](double x) { return x == v; });
}
