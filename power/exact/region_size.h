#pragma once

#include <limits>

// Whether a rejection region of an exact test fits alpha. Its size is a sum
// of probabilities that often equals alpha exactly in rationals (the upper
// half of 11 trials at 1/2 holds 1/2; 3 + 3 subjects with 3 successes put
// 1/20 of the tables in a tail), and the incomplete beta ratio or the summed
// terms miss it by some ulps either way. A size within a few ulps of alpha
// counts as alpha, so that a region of size exactly alpha is admissible in
// every search: the counts of Post hoc, the sample sizes A priori scans, the
// alpha Criterion shows and the points of the X-Y plot decide alike.
namespace region_size {

// The share of alpha within which a size counts as equal to it: far above
// the rounding of a tail (a few ulps) and of a sum of some hundreds of
// terms, far below any difference between two sizes a test can tell apart.
inline constexpr double kRoundOff = 64.0 * std::numeric_limits<double>::epsilon();

// The level a size is compared with: alpha and its rounding.
inline double Level(double alpha) {
    return alpha * (1.0 + kRoundOff);
}

// size <= alpha, with a size within rounding of alpha taken as alpha. The
// one comparison of a region with alpha: every rule that grows a region
// while it fits alpha (a tail, alpha/2 on a side, a sum of both tails, a
// conditional tail given a margin) asks it, so that a region whose size
// is alpha is formed whichever side of alpha its computed sum falls.
inline bool AtMost(double size, double alpha) {
    return size <= Level(alpha);
}

}  // namespace region_size
