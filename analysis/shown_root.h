#pragma once

#include <functional>

// The value an output row shows for the root of `rises`, a function that
// grows with x, between lo (where it is negative) and hi (where it is
// not). Where the ends of the bracket show different values, `rises` is
// evaluated at the boundary between two shown values and the bracket
// narrowed to the side of the root, until both ends show one value. A
// search that stopped at a tolerance of its own thus shows its root
// rounded to the digits shown, right to the last one, at the cost of one
// evaluation for each boundary its last bracket straddles (none, mostly).
// Polls the cancel check of the thread between evaluations.
double ShownRootInBracket(double lo, double hi, const std::function<double(double)>& rises);
