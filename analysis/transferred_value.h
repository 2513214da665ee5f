#pragma once

#include <functional>
#include <string>

// The text a value transferred from the effect-size drawer takes in the main
// window: "%.7f", unless that rounds away digits which seven significant
// digits keep (3e-8 would arrive as 0.0000000, 0.0000123456 as 0.0000123);
// then "%.7g". Either reads back as the number it shows. Written with "."
// whatever the process locale.
std::string TransferredValueText(double v);

// The text of a value that arrives with every digit it carries (a number the
// user typed into the drawer, or one the drawer wrote with the digits it
// needs): "%.7f" where that reads back as the value, else the fewest
// significant digits, seven to seventeen, that do. A typed 0.987654321
// arrives as 0.987654321, a typed 0.07 as 0.0700000.
std::string TypedValueText(double v);

// The first of the main window's writings of v ("%.7f", then seven to
// seventeen significant digits) whose number `readsBack` accepts; empty
// where none does.
std::string FewestDigitsText(double v, const std::function<bool(double)>& readsBack);
