#pragma once

#include <optional>
#include <string>

#include "effectsize/panel_common.h"

// Counts typed into the panels: groups, measurements, response variables,
// predictors, cells, equal group sizes and total sample sizes.
namespace effectsize {

// The one rule of every count field: an integer within [low, high] is taken
// exactly as typed; a fraction, a number outside the range and a text that
// is no number are refused with CountMessage(low, high), which the panel
// opens with the field's label. Nothing is rounded or held at a bound, so
// what a field passes on is what it shows.

// The count a text holds: a number that is whole, within [low, high];
// nothing for any other text.
std::optional<long> ReadCount(const std::string& text, long low, long high);
// The same for a field that takes a formula: its value must be whole.
std::optional<long> ReadFormulaCount(const std::string& text, long low, long high);

// "Please enter an integer between <low> and <high>."
std::string CountMessage(long low, long high);
// The refusal of a count field's text, or nothing when it holds a count
// within [low, high].
std::optional<FieldError> CountError(const std::string& text, int field, long low, long high);
// The same for a field that takes a formula; a formula that does not
// evaluate keeps the evaluator's message, which says what is wrong with it.
std::optional<FieldError> FormulaCountError(const std::string& text, int field, long low,
                                            long high);

// The main window's value as a whole number (truncated toward zero), as its
// count inputs are read.
std::optional<long> WholeOf(const std::string& text);

}  // namespace effectsize
