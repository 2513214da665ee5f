#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PropertyList;

// What every effect-size panel's plain parts share: reading a typed number,
// the check's answer, the store of a field and the plan of a transfer.
namespace effectsize {

// The first input error a check finds: the field to focus and the message.
struct FieldError {
    int field = -1;
    std::string message;
};

// A panel's number as typed: surrounding blanks allowed, nothing else after
// the number; false for an empty text, for trailing characters, and for NaN
// and infinities.
bool ReadPanelNumber(const std::string& text, double* value);
// The message of a field whose text is not a number, the main window's own.
inline constexpr const char* kNotANumberMessage = "Input error (illegal character?)";
// The message of a field left empty (or holding only blanks): no character
// in it is illegal.
inline constexpr const char* kEmptyFieldMessage = "Input error (empty field)";
// The message refusing `text` as a number: kEmptyFieldMessage for a blank
// text, else kNotANumberMessage.
const char* NotANumberMessage(const std::string& text);
// The refusal of a correlation among m repeated measures at or below
// -1/(m-1), below which no set of measures has it: "The <subject> must be
// greater\nthan -1/(m-1) = <bound> at m = <m> measurements".
std::string RepeatedCorrelationBoundMessage(const char* subject, double measurements);
// A value a panel derives into a field, as it shows it: "%.7g".
std::string FormatSevenDigits(double value);
// A value a panel derives into a field that another mode reads: written
// with the fewest significant digits, seven at least, whose text `good`
// takes; with seventeen where none does.
std::string FormatFewestDigits(double value, const std::function<bool(const std::string&)>& good);
// Whether two effect sizes look alike where they are shown: to seven
// significant digits in a panel and to seven decimals in the main window.
bool ShowAlike(double a, double b);

// A number field kept in a test's input store: its text exactly as typed (an
// emptied field stays empty) on a real-valued entry under `key`.
void SaveNumberField(PropertyList* store, const char* key, const std::string& text);
// The text under `key`; false, leaving *text alone, when the key is missing.
bool RestoreNumberField(PropertyList* store, const char* key, std::string* text);

// The first of `count` fields that `inUse(field)` names whose text is not a
// number, with its message.
template <class Texts, class InUse>
std::optional<FieldError> FirstNonNumber(const Texts& texts, int count, InUse inUse) {
    for (int field = 0; field < count; ++field) {
        double value = 0.0;
        if (inUse(field) && !ReadPanelNumber(texts[field], &value))
            return FieldError{field, NotANumberMessage(texts[field])};
    }
    return std::nullopt;
}

// The texts of `count` number fields, each under its key in `keys`.
template <class Keys, class Texts>
void SaveNumberFields(PropertyList* store, int count, const Keys& keys, const Texts& texts) {
    for (int field = 0; field < count; ++field) SaveNumberField(store, keys[field], texts[field]);
}
template <class Keys, class Texts>
void RestoreNumberFields(PropertyList* store, int count, const Keys& keys, Texts* texts) {
    for (int field = 0; field < count; ++field)
        RestoreNumberField(store, keys[field], &(*texts)[field]);
}

// One write to a main-window input, named by its label.
struct ParameterWrite {
    std::string label;
    double value = 0.0;
    // Skip the write when the shown value differs by at most this much (this
    // much times the larger value where both lie below 1); a negative
    // tolerance always writes.
    double skipWithin = -1.0;
    // Asked Yes / No / Cancel before the write; empty asks nothing.
    std::string question;
    // The value is a number the user typed (or the panel wrote into a field
    // with the digits it needs) and arrives with all of them; otherwise it
    // is computed and arrives with seven digits.
    bool asTyped = false;
};

// The writes of a transfer in their order, the effect size last. A refusal
// is shown instead and nothing is written.
struct TransferPlan {
    std::string refusal;
    std::vector<ParameterWrite> writes;
    std::optional<double> effectSize;
    // The effect size arrives with all its digits (see ParameterWrite).
    bool effectAsTyped = false;
};

// The significant digits, seven at least, that `value` needs to read back
// as itself: nine for a typed 0.987654321, seven for 0.5.
int DigitsOf(double value);
// Whether x and y agree to `digits` significant digits ("%.*g").
bool SameDigits(double x, double y, int digits);
// A value the panel derives, written with the fewest digits the main
// window shows ("%.7f", else seven to seventeen significant digits) for
// which `readsBack` holds: the number that text reads as, to be transferred
// as typed. `value` itself where no writing holds.
double FewestDigits(double value, const std::function<bool(double)>& readsBack);

// 1 - p for the decimal number that p is the shortest writing of, as typed:
// 1 - 0.999999 is 1e-6 to the last bit, where the difference of the doubles
// keeps only the ten digits of 1e-6 that the double 0.999999 holds (an odds
// ratio of 3999996 came out as 3999995.99988). The difference of the
// doubles where p is no decimal of at most 19 places in (0, 1).
double DecimalComplement(double p);

// A value the panel derives, within `relativeError` of itself. Where that
// error reaches the digits the main window shows (its seven decimals of an
// odds ratio of 1e10 are noise), the decimal with the fewest significant
// digits within it; nullopt where every digit shown holds.
std::optional<double> ValueWithinRounding(double value, double relativeError);

// One row of a table of group means and sizes, as typed (the one-way ANOVA
// and the repeated-measures between-factor panels).
struct GroupRow {
    std::string mean = "0";
    std::string size = "5";
};

}  // namespace effectsize
