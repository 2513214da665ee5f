#include "analysis/shown_root.h"

#include <cmath>
#include <limits>

#include "analysis/property.h"
#include "numerics/cancel.h"

double ShownRootInBracket(double lo, double hi, const std::function<double(double)>& rises) {
    // A bracket that met a search's tolerance straddles one boundary at
    // most; a wider one is settled a boundary at a time.
    constexpr int kMaxBoundaries = 64;
    for (int i = 0; i < kMaxBoundaries; ++i) {
        const double low = ShownOutputValue(lo), high = ShownOutputValue(hi);
        if (low == high) return low;
        // The first boundary above lo: halfway from a shown value to the
        // next (lo itself may lie on the one above the value it shows).
        double below = low, boundary = lo;
        for (int j = 0; j < 2 && !(lo < boundary); ++j) {
            const double above =
                ShownOutputAtLeast(std::nextafter(below, std::numeric_limits<double>::infinity()));
            boundary = below + (above - below) / 2.0;
            below = above;
        }
        // Ends that lie on boundaries themselves hold no other between them.
        if (!(lo < boundary && boundary < hi)) break;
        CancelCheck::Poll();
        if (rises(boundary) < 0.0) {
            lo = boundary;
        } else {
            hi = boundary;
        }
    }
    return ShownOutputValue(lo + (hi - lo) / 2.0);
}
