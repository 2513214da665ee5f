#pragma once

// The range of alpha every analysis type takes as an input (the check of
// every alpha row). A Criterion or Compromise answers only an alpha inside
// it, so that Post hoc takes the answer back.
inline constexpr double kSmallestAlphaInput = 1e-7;
inline constexpr double kLargestAlphaInput = 0.9999999;
// The least alpha a row of seven digits shows as 1.0000000.
inline constexpr double kAlphaShownAsOne = 0.99999995;
