/*
 * Turns panel text into whole counts within a range, and into the refusals that count fields show.
 * ReadCount and ReadFormulaCount read the text with the number or formula reader. Both then share
 * WholeWithin, which takes a value only when it is whole and lies inside [low, high]. CountError
 * and FormulaCountError turn the same test into a FieldError that carries CountMessage. The
 * exception is a formula that fails to evaluate, which keeps the evaluator's own message. WholeOf
 * truncates fractions instead of refusing them.
 */
#include "effectsize/design_counts.h"

#include <cmath>

#include "effectsize/text_fields.h"

namespace effectsize {

namespace {

std::optional<long> WholeWithin(double value, long low, long high) {
    // NaN differs from its own truncation and is refused here; an infinity passes this test and is
    // refused by the range check, which compares the bounds as doubles.
    if (value != std::trunc(value)) return std::nullopt;
    if (!(static_cast<double>(low) <= value && value <= static_cast<double>(high)))
        return std::nullopt;
    return static_cast<long>(value);
}

}  // namespace

std::optional<long> ReadCount(const std::string& text, long low, long high) {
    double value = 0.0;
    if (!ReadPanelNumber(text, &value)) return std::nullopt;
    return WholeWithin(value, low, high);
}

std::optional<long> ReadFormulaCount(const std::string& text, long low, long high) {
    double value = 0.0;
    std::string message;
    if (!ReadPanelFormula(text, &value, &message)) return std::nullopt;
    return WholeWithin(value, low, high);
}

std::string CountMessage(long low, long high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

std::optional<FieldError> CountError(const std::string& text, int field, long low, long high) {
    if (ReadCount(text, low, high)) return std::nullopt;
    return FieldError{field, CountMessage(low, high)};
}

std::optional<FieldError> FormulaCountError(const std::string& text, int field, long low,
                                            long high) {
    double value = 0.0;
    std::string message;
    if (!ReadPanelFormula(text, &value, &message)) return FieldError{field, message};
    if (WholeWithin(value, low, high)) return std::nullopt;
    return FieldError{field, CountMessage(low, high)};
}

std::optional<long> WholeOf(const std::string& text) {
    double value = 0.0;
    // A magnitude of 2^31 or more gives nothing, and so does NaN, whose comparison is false, so
    // the cast only sees values inside 32-bit range; "-3.7" gives -3.
    if (!ReadPanelNumber(text, &value) || !(std::fabs(value) < 2147483648.0)) return std::nullopt;
    return static_cast<long>(std::trunc(value));
}

}  // namespace effectsize
