#pragma once

#include <string>

// The text a value transferred from the effect-size drawer takes in the main
// window: "%.7f", unless that rounds away digits which seven significant
// digits keep (3e-8 would arrive as 0.0000000, 0.0000123456 as 0.0000123);
// then "%.7g". Either reads back as the number it shows. Written with "."
// whatever the process locale.
std::string TransferredValueText(double v);
