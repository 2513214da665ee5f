#include "power/exact/fisher_exact_power.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/saddle_point.h"
#include "power/exact/region_size.h"
#include "power/exact/restore.h"

namespace {

// Hypergeometric terms below this fraction of the largest are left out,
// and below this fraction of alpha: they can move no decision and no
// rejected sum, also where a Criterion search tries alpha far below 1e-16.
constexpr double kNegligibleTerm = 1e-30;
constexpr double kNegligibleToAlpha = 1e-14;
// Terms below this fraction of alpha times the largest are left out too:
// beyond them the terms fall at least geometrically, so together they hold
// less than an ulp of any rejected sum compared with alpha, and windows
// 11.7 standard deviations wide shrink to some 9.4 at alpha 0.05.
constexpr double kBelowAlpha = 1e-18;

// The level below which the terms of a window are left out.
double NegligibleTerm(double alpha) {
    return std::min(kNegligibleToAlpha * alpha, std::max(kNegligibleTerm, kBelowAlpha * alpha));
}
// A term, or the whole weight of a margin, below this fraction of the sum
// so far ends a walk that moves away from the largest terms.
constexpr double kNegligibleShare = 1e-17;
// Mirror-image counts of a symmetric distribution have equal probabilities
// and equal statistics that rounding may set apart; such a tie is kept.
constexpr double kTie = 1e-10;
// A tail of a small table often holds exactly alpha (3 + 3 subjects with 3
// successes: 1/20 of the tables each), which the summed terms may miss by
// some ulps either way: the rule of every exact test decides.
using region_size::AtMost;
using region_size::Level;

// The hypergeometric terms are filled this many at a time.
constexpr int kBlock = 32;

// The terms of a margin are log-concave: beyond a term h whose ratio to
// the one before is r < 1 the rest of a side holds at most h / (1 - r).
double Beyond(double h, double r) {
    return r < 1.0 ? h / (1.0 - r) : std::numeric_limits<double>::infinity();
}

// The sum of n terms in four running sums, which do not wait on each other.
double SumOf(const double* p, long n) {
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    long k = 0;
    for (; k + 4 <= n; k += 4) {
        for (int r = 0; r < 4; ++r) s[r] += p[k + r];
    }
    for (; k < n; ++k) s[0] += p[k];
    return (s[0] + s[1]) + (s[2] + s[3]);
}

}  // namespace

void FisherExactPower::UseDesign(const Design& design) {
    if (haveDesign_ && design == design_) return;
    design_ = design;
    negligible_ = NegligibleTerm(design.alpha);
    haveDesign_ = true;
    const size_t margins = static_cast<size_t>(design.referenceSize) + design.otherSize + 1;
    // A region is read only once ready_ says it is built, and its size
    // once ready_ says it is summed.
    regions_.resize(margins);
    ready_.assign(margins, 0);
}

FisherExactPower::Region FisherExactPower::RegionOf(const Design& design, int m) {
    UseDesign(design);
    if (ready_[m] != kSized) {
        regions_[m] = Build(m, true);
        ready_[m] = kSized;
    }
    return regions_[m];
}

// The bounds of a region come from a window that ends where its terms fall
// below 1e-6 alpha of the largest, rather than 1e-18: the counts the
// shorter window leaves out hold too little to move the bounds, unless a
// sum compared with alpha lies within their mass (and the rounding of sums
// in another order) of it, or the widening of the symmetrical balancing
// reaches the window's end. Then the whole window decides.
FisherExactPower::Region FisherExactPower::BoundsOf(const Design& design, int m) {
    constexpr double kShortWindow = 1e-6;
    UseDesign(design);
    if (ready_[m] == kUnknown) {
        const int first = std::max(0, m - design_.otherSize);
        const int last = std::min(m, design_.referenceSize);
        Certainty certainty;
        {
            const Restore<double> shorter(
                negligible_, std::max(NegligibleTerm(design_.alpha), kShortWindow * design_.alpha));
            const Restore<Certainty*> checked(certainty_, &certainty);
            regions_[m] = Build(m, false);
        }
        const double rounding =
            4.0 * std::numeric_limits<double>::epsilon() * (last - first + 1.0) * design_.alpha;
        if (!(certainty.closest > dropped_ + rounding)) regions_[m] = Build(m, false);
        ready_[m] = kBounded;
    }
    return regions_[m];
}

// ------------------------------------------------ one tail, margin to margin

// The one-tailed region of margin m ends at the first count k whose lower
// tail F(k) exceeds alpha (by the rounding Build allows), well below the
// mean. Build finds it from some hundreds of terms; neighbouring margins
// move it by a count at most, and the tails of margins m and m + 1 are
// tied by the draw of one more subject, a reference one with probability
// (na - x) / (N - m) given x of them:
//   F(x; m + 1) = F(x; m) - h(x; m) (na - x) / (N - m),
// with h(x; m + 1) / h(x; m) = (nb - m + x) (m + 1) / ((m + 1 - x) (N - m)).
// The chain carries F(k - 1; m) and h(k - 1; m) along the margins a walk
// takes and is started afresh from the density every kRenew margins. Its
// sums hold some 1e-13 of their size in rounding; a margin whose sums lie
// within 1e-9 of alpha of it, or whose region nears the mean or the end
// of the counts, is left to BoundsOf, so the bounds are those of Build.
namespace {
constexpr int kRenew = 64;
// A bound, relative, on the rounding of a term of the chain: the density
// of the start and some hundreds of ratios after it.
constexpr double kTermError = 1e-10;
constexpr double kClear = 1e-9;
constexpr double kEps = std::numeric_limits<double>::epsilon();
}  // namespace

bool FisherExactPower::StartChain(OneSidedChain& chain, int m, int k) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int first = std::max(0, m - design_.otherSize);
    const int mode = static_cast<int>(std::floor(m * na / (na + nb) + 0.5));
    chain.m = -1;
    if (!(first < k && k < mode - 1)) return false;
    const double top = HypergeometricDensity(k - 1, na, nb, m, 0);
    if (!(top > 0.0 && std::isfinite(top))) return false;
    double rest = 0.0;
    const double sum = TailFrom(m, k - 1, -1, top, &rest);
    if (!(rest < 1e-12 * sum)) return false;
    chain.m = m;
    chain.k = k;
    chain.rejected = sum;
    chain.lastTerm = top;
    chain.error = (kTermError + 4.0 * kEps * (k - first)) * sum + rest;
    chain.steps = 0;
    return true;
}

bool FisherExactPower::MoveChain(OneSidedChain& chain, int m) {
    const double na = design_.referenceSize, nb = design_.otherSize, n = na + nb;
    const double x = chain.k - 1.0;
    const double m0 = chain.m;
    double term = 0.0, change = 0.0;
    if (m == chain.m + 1) {
        change = -chain.lastTerm * (na - x) / (n - m0);
        term = chain.lastTerm * ((nb - m0 + x) * (m0 + 1.0)) / ((m0 + 1.0 - x) * (n - m0));
    } else {
        term = chain.lastTerm * ((m0 - x) * (n - m0 + 1.0)) / ((nb - m0 + 1.0 + x) * m0);
        change = term * (na - x) / (n - m0 + 1.0);
    }
    chain.m = m;
    ++chain.steps;
    chain.rejected += change;
    chain.lastTerm = term;
    chain.error += kTermError * std::fabs(change) + 2.0 * kEps * chain.rejected;
    return term > 0.0 && std::isfinite(term) && chain.rejected > 0.0;
}

bool FisherExactPower::SettleChain(OneSidedChain& chain) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int m = chain.m;
    const int first = std::max(0, m - design_.otherSize);
    const int mode = static_cast<int>(std::floor(m * na / (na + nb) + 0.5));
    const double level = Level(design_.alpha);
    // h(x + 1) / h(x).
    auto up = [&](int x) { return (na - x) * (m - x) / ((x + 1.0) * (nb - m + x + 1.0)); };
    double next = 0.0;
    for (int moves = 0;; ++moves) {
        if (moves > 64 || !(first < chain.k && chain.k < mode - 1)) return false;
        next = chain.lastTerm * up(chain.k - 1);
        if (chain.rejected + next <= level) {
            chain.rejected += next;
            chain.lastTerm = next;
            ++chain.k;
            chain.error += kTermError * next + 2.0 * kEps * chain.rejected;
        } else if (chain.rejected > level) {
            if (chain.k - 2 <= first) return false;
            chain.error += kTermError * chain.lastTerm + 2.0 * kEps * chain.rejected;
            chain.rejected -= chain.lastTerm;
            chain.lastTerm /= up(chain.k - 2);
            --chain.k;
        } else {
            break;
        }
    }
    if (!(chain.rejected > 0.0 && chain.lastTerm > 0.0 && next > 0.0)) return false;
    const double clear = kClear * level + 2.0 * chain.error;
    return level - chain.rejected > clear &&
           chain.rejected + next - level > clear + 2.0 * kTermError * next;
}

// Away from the mode the ratios of the terms fall (log-concave): what a
// side leaves out beyond a term h with ratio r is below h r / (1 - r).
double FisherExactPower::TailFrom(int m, int x, int step, double top, double* rest) const {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int end =
        step < 0 ? std::max(0, m - design_.otherSize) : std::min(m, design_.referenceSize);
    double sum = top, h = top;
    *rest = 0.0;
    for (; x != end; x += step) {
        const double r = step < 0 ? x * (nb - m + x) / ((na - x + 1.0) * (m - x + 1.0))
                                  : (na - x) * (m - x) / ((x + 1.0) * (nb - m + x + 1.0));
        h *= r;
        sum += h;
        *rest = r < 1.0 ? h * r / (1.0 - r) : std::numeric_limits<double>::infinity();
        if (*rest < 1e-13 * sum) break;
        if (x + step == end) *rest = 0.0;
    }
    return sum;
}

FisherExactPower::Region FisherExactPower::ChainedBounds(OneSidedChain& chain, int m) {
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    if (first < last && chain.m >= 0 && std::abs(m - chain.m) == 1) {
        const bool moved =
            chain.steps < kRenew ? MoveChain(chain, m) : StartChain(chain, m, chain.k);
        if (moved && SettleChain(chain)) return {chain.k, last, chain.rejected};
    }
    const Region r = BoundsOf(design_, m);
    chain.m = -1;
    if (first < last) StartChain(chain, m, r.lower);
    return r;
}

// ----------------------------------------------- two tails, margin to margin

// The acceptance interval of two tails leaves out the least probable
// counts while their sum stays within alpha: the counts below lo and above
// hi are rejected where each is less probable than both ends lo and hi
// (by more than the ties TwoSided allows), their sum lies within alpha and
// adding the less probable end would exceed it, clear of rounding. The
// lower tail moves between margins as in one tail; the upper one by
//   G(x; m + 1) = G(x; m) + h(x - 1; m) (na - x + 1) / (N - m).
// The symmetrical balancing then widens the interval by the statistics of
// the counts next to it, compared where they lie clear of each other.

bool FisherExactPower::StartChain(TwoSidedChain& chain, int m, int lo, int hi) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    chain.m = -1;
    if (!(first < lo && lo <= hi && hi < last)) return false;
    const double low = HypergeometricDensity(lo - 1, na, nb, m, 0);
    const double high = HypergeometricDensity(hi + 1, na, nb, m, 0);
    if (!(low > 0.0 && std::isfinite(low) && high > 0.0 && std::isfinite(high))) return false;
    double restBelow = 0.0, restAbove = 0.0;
    const double below = TailFrom(m, lo - 1, -1, low, &restBelow);
    const double above = TailFrom(m, hi + 1, +1, high, &restAbove);
    if (!(restBelow < 1e-12 * below && restAbove < 1e-12 * above)) return false;
    chain.m = m;
    chain.lo = lo;
    chain.hi = hi;
    chain.below = below;
    chain.above = above;
    chain.lowTerm = low;
    chain.highTerm = high;
    chain.errorBelow = (kTermError + 4.0 * kEps * (lo - first)) * below + restBelow;
    chain.errorAbove = (kTermError + 4.0 * kEps * (last - hi)) * above + restAbove;
    chain.steps = 0;
    return true;
}

bool FisherExactPower::MoveChain(TwoSidedChain& chain, int m) {
    const double na = design_.referenceSize, nb = design_.otherSize, n = na + nb;
    const double m0 = chain.m;
    const double x = chain.lo - 1.0;  // the last count rejected below
    const double j = chain.hi + 1.0;  // the first count rejected above
    if (!(j <= std::min(m, design_.referenceSize) && j <= m0)) return false;
    // h(x + 1) / h(x) in margin m0.
    auto up = [&](double c) { return (na - c) * (m0 - c) / ((c + 1.0) * (nb - m0 + c + 1.0)); };
    // h(j - 1; m0), the term of the upper end.
    const double end = chain.highTerm / up(j - 1.0);
    double low = 0.0, high = 0.0, changeBelow = 0.0, changeAbove = 0.0;
    if (m == chain.m + 1) {
        changeBelow = -chain.lowTerm * (na - x) / (n - m0);
        low = chain.lowTerm * ((nb - m0 + x) * (m0 + 1.0)) / ((m0 + 1.0 - x) * (n - m0));
        changeAbove = end * (na - j + 1.0) / (n - m0);
        high = chain.highTerm * ((nb - m0 + j) * (m0 + 1.0)) / ((m0 + 1.0 - j) * (n - m0));
    } else {
        low = chain.lowTerm * ((m0 - x) * (n - m0 + 1.0)) / ((nb - m0 + 1.0 + x) * m0);
        changeBelow = low * (na - x) / (n - m0 + 1.0);
        high = chain.highTerm * ((m0 - j) * (n - m0 + 1.0)) / ((nb - m0 + 1.0 + j) * m0);
        // h(j - 1; m0 - 1) from h(j - 1; m0).
        const double endBefore = end * ((m0 - j + 1.0) * (n - m0 + 1.0)) / ((nb - m0 + j) * m0);
        changeAbove = -endBefore * (na - j + 1.0) / (n - m0 + 1.0);
    }
    chain.m = m;
    ++chain.steps;
    chain.below += changeBelow;
    chain.above += changeAbove;
    chain.lowTerm = low;
    chain.highTerm = high;
    chain.errorBelow += kTermError * std::fabs(changeBelow) + 2.0 * kEps * chain.below;
    chain.errorAbove += 2.0 * kTermError * std::fabs(changeAbove) + 2.0 * kEps * chain.above;
    return low > 0.0 && std::isfinite(low) && high > 0.0 && std::isfinite(high) &&
           chain.below > 0.0 && chain.above > 0.0;
}

bool FisherExactPower::SettleChain(TwoSidedChain& chain) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int m = chain.m;
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    const double mean = m * na / (na + nb);
    const int f = static_cast<int>(std::floor(mean));
    const int u = static_cast<int>(std::ceil(mean));
    const double limit = Level(design_.alpha);
    auto up = [&](int x) { return (na - x) * (m - x) / ((x + 1.0) * (nb - m + x + 1.0)); };
    auto valid = [&] {
        return first < chain.lo && chain.lo < f - 1 && u + 1 < chain.hi && chain.hi < last - 1;
    };
    // Equal groups make mirror-image counts x and m - x equally probable;
    // TwoSided then takes the upper one first.
    auto mirror = [&](int x, int y) { return na == nb && x + y == m; };
    // Whether the upper count y leaves before the lower count x.
    auto upperFirst = [&](int x, double hx, int y, double hy) { return mirror(x, y) || hx >= hy; };
    double lowEnd = 0.0, highEnd = 0.0;
    for (int moves = 0;; ++moves) {
        if (moves > 64 || !valid()) return false;
        lowEnd = chain.lowTerm * up(chain.lo - 1);
        highEnd = chain.highTerm / up(chain.hi);
        const double removed = chain.below + chain.above;
        const bool lowBeforeEnd = !upperFirst(chain.lo - 1, chain.lowTerm, chain.hi, highEnd);
        const bool highBeforeEnd = upperFirst(chain.lo, lowEnd, chain.hi + 1, chain.highTerm);
        const bool takeUpper = upperFirst(chain.lo, lowEnd, chain.hi, highEnd);
        if (removed > limit || !lowBeforeEnd || !highBeforeEnd) {
            // The count rejected last goes back into the interval.
            if (upperFirst(chain.lo - 1, chain.lowTerm, chain.hi + 1, chain.highTerm)) {
                chain.errorBelow += kTermError * chain.lowTerm + 2.0 * kEps * chain.below;
                chain.below -= chain.lowTerm;
                --chain.lo;
                chain.lowTerm /= up(chain.lo - 1);
            } else {
                chain.errorAbove += kTermError * chain.highTerm + 2.0 * kEps * chain.above;
                chain.above -= chain.highTerm;
                ++chain.hi;
                chain.highTerm *= up(chain.hi);
            }
        } else if (removed + (takeUpper ? highEnd : lowEnd) <= limit) {
            if (!takeUpper) {
                chain.below += lowEnd;
                chain.lowTerm = lowEnd;
                ++chain.lo;
                chain.errorBelow += kTermError * lowEnd + 2.0 * kEps * chain.below;
            } else {
                chain.above += highEnd;
                chain.highTerm = highEnd;
                --chain.hi;
                chain.errorAbove += kTermError * highEnd + 2.0 * kEps * chain.above;
            }
        } else {
            break;
        }
    }
    if (!valid() ||
        !(chain.below > 0.0 && chain.above > 0.0 && chain.lowTerm > 0.0 && chain.highTerm > 0.0)) {
        return false;
    }
    // Every order the ties of TwoSided could change lies clear, or is a
    // mirror image.
    constexpr double kApart = 1e-8;
    const double removed = chain.below + chain.above;
    const double least = std::min(lowEnd, highEnd);
    const double clear = kClear * limit + 2.0 * (chain.errorBelow + chain.errorAbove);
    return limit - removed > clear && removed + least - limit > clear + 2.0 * kTermError * least &&
           !mirror(chain.lo - 1, chain.hi) && chain.lowTerm < highEnd * (1.0 - kApart) &&
           (mirror(chain.lo, chain.hi + 1) || chain.highTerm < lowEnd * (1.0 - kApart));
}

bool FisherExactPower::WidenChained(const TwoSidedChain& chain, int* lo, int* hi) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int m = chain.m;
    const bool fisher = design_.statistic == kFisher;
    auto up = [&](int x) { return (na - x) * (m - x) / ((x + 1.0) * (nb - m + x + 1.0)); };
    // The Fisher statistic, -log h, from the chain's terms, which hold some
    // 1e-10 of rounding; the others as TwoSided computes them.
    const double lowEnd = chain.lowTerm * up(chain.lo - 1);
    const double highEnd = chain.highTerm / up(chain.hi);
    const double tl = fisher ? -std::log(lowEnd) : Statistic(chain.lo, m);
    const double th = fisher ? -std::log(highEnd) : Statistic(chain.hi, m);
    const double top = std::max(tl, th);
    const double tol = kTie * std::max(1.0, std::fabs(top));
    const double clear = fisher ? 1e-8 * std::max(1.0, std::fabs(top)) : 0.0;
    auto apart = [&](double a, double b) { return std::fabs(a - b) > clear; };
    // Mirror-image counts have the same statistic, up to rounding far
    // within the ties TwoSided allows.
    auto mirror = [&](int x, int y) { return na == nb && x + y == m; };
    *lo = chain.lo;
    *hi = chain.hi;
    if (mirror(chain.lo, chain.hi)) return true;
    if (!apart(th, tl + tol) || !apart(tl, th + tol)) return false;
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    auto widen = [&](int* end, int step, double term) {
        for (int moves = 0;; ++moves) {
            const int x = *end + step;
            if (moves > 64 || x <= first || x >= last || !(term > 1e-12 * design_.alpha)) {
                return false;
            }
            if (mirror(x, step < 0 ? chain.hi : chain.lo)) {
                *end = x;
                return true;
            }
            const double t = fisher ? -std::log(term) : Statistic(x, m);
            if (!apart(t, top + tol) || !apart(std::fabs(t - top), tol)) return false;
            if (t > top + tol) return true;
            *end = x;
            if (std::fabs(t - top) <= tol) return true;
            term = step < 0 ? term / up(x - 1) : term * up(x);
        }
    };
    if (th > tl + tol) {
        if (!widen(lo, -1, chain.lowTerm)) return false;
    } else if (tl > th + tol) {
        if (!widen(hi, +1, chain.highTerm)) return false;
    }
    return first < *lo - 1 && *hi + 1 < last;
}

FisherExactPower::Region FisherExactPower::ChainedBounds(TwoSidedChain& chain, int m) {
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    if (first < last && chain.m >= 0 && std::abs(m - chain.m) == 1) {
        const bool moved =
            chain.steps < kRenew ? MoveChain(chain, m) : StartChain(chain, m, chain.lo, chain.hi);
        int lo = 0, hi = 0;
        if (moved && SettleChain(chain)) {
            if (design_.balancing != kSymmetrical) return {chain.lo, chain.hi, 0.0};
            if (WidenChained(chain, &lo, &hi)) return {lo, hi, 0.0};
        }
    }
    const Region r = BoundsOf(design_, m);
    chain.m = -1;
    if (first < last) StartChain(chain, m, r.lower, r.upper);
    return r;
}

// ------------------------------------------------------ conditional tests

double FisherExactPower::Term(int x) const {
    const long i = static_cast<long>(x) - windowLow_;
    return 0 <= i && i < windowCount_ ? Window()[i] : 0.0;
}

// From the rounded mean outward by the ratios of consecutive terms,
// h(x + 1) / h(x) = (na - x)(m - x) / ((x + 1)(nb - m + x + 1)): the mean
// and the terms below it, then those above unless `above` is false.
void FisherExactPower::FillTerms(int m, bool above) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    const int start =
        std::clamp(static_cast<int>(std::floor(m * na / (na + nb) + 0.5)), first, last);
    const double centre = HypergeometricDensity(start, na, nb, m, 0);
    const double negligible = negligible_;
    dropped_ = 0.0;
    double peak = centre;
    // The terms go into the buffer around the start's place: those below it
    // downward, those above upward.
    const size_t room = static_cast<size_t>(last - first) + 1;
    if (terms_.size() < room) terms_.resize(room);
    double* const at = terms_.data() + (start - first);
    at[0] = centre;
    long below = 0;
    double h = centre;
    // The ratios of a block are found first, apart from the running product,
    // so that their divisions go together.
    double ratio[kBlock];
    bool done = false;
    // The level below which a term ends the side, kept with the peak.
    double bar = negligible * peak;
    for (int x0 = start; x0 > first && !done; x0 -= kBlock) {
        const int count = std::min(kBlock, x0 - first);
        for (int k = 0; k < count; ++k) {
            const double x = x0 - k;
            ratio[k] = x * (nb - m + x) / ((na - x + 1.0) * (m - x + 1.0));
        }
        for (int k = 0; k < count; ++k) {
            h *= ratio[k];
            if (!(h >= bar)) {
                dropped_ += Beyond(h, ratio[k]);
                done = true;
                break;
            }
            if (h > peak) {
                peak = h;
                bar = negligible * peak;
            }
            at[-(++below)] = h;
        }
    }
    windowLow_ = start - static_cast<int>(below);
    windowBegin_ = (start - first) - below;
    windowCount_ = below + 1;
    peak_ = peak;
    if (above) FillTermsAbove(m);
}

// The terms above the mean, after FillTerms(m, false).
void FisherExactPower::FillTermsAbove(int m) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int last = std::min(m, design_.referenceSize);
    const int start = windowLow_ + static_cast<int>(windowCount_) - 1;
    const double negligible = negligible_;
    double peak = peak_;
    double* const at = terms_.data() + windowBegin_ + windowCount_ - 1;
    double h = at[0];
    double ratio[kBlock];
    double bar = negligible * peak;
    long above = 0;
    for (int x0 = start; x0 < last; x0 += kBlock) {
        const int count = std::min(kBlock, last - x0);
        for (int k = 0; k < count; ++k) {
            const double x = x0 + k;
            ratio[k] = (na - x) * (m - x) / ((x + 1.0) * (nb - m + x + 1.0));
        }
        for (int k = 0; k < count; ++k) {
            h *= ratio[k];
            if (!(h >= bar)) {
                dropped_ += Beyond(h, ratio[k]);
                windowCount_ += above;
                return;
            }
            if (h > peak) {
                peak = h;
                bar = negligible * peak;
            }
            at[++above] = h;
        }
    }
    windowCount_ += above;
}

// The statistic of the table with x successes in the reference group;
// larger is more extreme.
double FisherExactPower::Statistic(int x, int m) const {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const double n = na + nb;
    if (design_.statistic == kFisher) {
        const double h = Term(x);
        return h > 0.0 ? -std::log(h) : std::numeric_limits<double>::infinity();
    }
    struct Cell {
        double observed, row, column;
    };
    const Cell cells[] = {{static_cast<double>(x), na, static_cast<double>(m)},
                          {na - x, na, n - m},
                          {static_cast<double>(m - x), nb, static_cast<double>(m)},
                          {nb - m + x, nb, n - m}};
    double sum = 0.0;
    if (design_.statistic == kLikelihoodRatio) {
        if (m == 0 || m == n) return 0.0;
        for (const Cell& c : cells) {
            if (c.observed > 0.0) sum += c.observed * std::log(c.observed * n / (c.row * c.column));
        }
        return 2.0 * sum;
    }
    for (const Cell& c : cells) {
        const double expected = c.row * c.column / n;
        if (expected > 0.0) sum += (c.observed - expected) * (c.observed - expected) / expected;
    }
    return sum;
}

// The small counts whose lower tail is at most alpha, the conditional
// p-value of alpha itself among them.
FisherExactPower::Region FisherExactPower::OneSided(int m, int, int last) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const int mode = static_cast<int>(std::floor(m * na / (na + nb) + 0.5));
    double belowMode = 0.0;
    // The window holds every count from windowLow_ to the mean.
    const double* const window = Window();
    const double* const end = window + std::max(mode - windowLow_, 0);
    for (const double* term = window; term < end; ++term) belowMode += *term;
    const double a = design_.alpha;
    const double level = Level(a);
    const bool pastMode = AtMost(belowMode, a);
    Check(belowMode, level);
    // Only a region that reaches past the mean needs the terms above it.
    if (pastMode) FillTermsAbove(m);
    const int cap = pastMode ? last : mode - 1;
    double rejected = 0.0;
    int k = windowLow_;
    // The sums only grow: the last one kept and the first one refused are
    // the nearest to the level.
    while (k < cap) {
        const double next = rejected + Term(k);
        if (!AtMost(next, a)) {
            Check(next, level);
            break;
        }
        rejected = next;
        ++k;
    }
    Check(rejected, level);
    // Past the window's end the terms of a shorter window are missing.
    if (k >= windowLow_ + windowCount_) Check(0.0, 0.0);
    return {k, last, rejected};
}

// The acceptance interval grows from {floor(mean), ceil(mean)} by the more
// probable neighbour until it holds 1 - alpha. Since the distribution is
// unimodal with its mode in that start pair, the counts it leaves out are
// those taken off the two ends of the support, the less probable end
// first, while their sum stays within alpha: the same counts, with the
// rejected probability summed from its small terms instead of as one minus
// a sum near 1.
FisherExactPower::Region FisherExactPower::TwoSided(int m, int first, int last, bool sized) {
    const double na = design_.referenceSize, nb = design_.otherSize;
    const double mean = m * na / (na + nb);
    const int f = static_cast<int>(std::floor(mean));
    int u = static_cast<int>(std::ceil(mean));
    if (u == f) u = f + 1;
    const double a = design_.alpha;
    const double* w = Window();
    const long count = windowCount_;
    const long fi = static_cast<long>(f) - windowLow_;
    const long ui = static_cast<long>(u) - windowLow_;
    const double limit = Level(a);
    long i = 0;
    long j = count - 1;
    // The window reaches far into both tails, and taking its ends one by one
    // was most of the cost of a region. The terms below a level at which
    // even the whole window would hold a quarter of alpha all leave before
    // any other; each side rises towards the mean, so they are found by
    // bisection and taken at once, unless a near-tie across the level
    // could change the order in which the ends leave.
    const double level = 0.25 * limit / static_cast<double>(count);
    const long lowerEnd = std::clamp(fi, 0L, count);
    const long upperBegin = std::clamp(ui + 1, 0L, count);
    const long i0 = std::partition_point(w, w + lowerEnd, [&](double v) { return v < level; }) - w;
    const long j0 = upperBegin < count
                        ? std::partition_point(w + upperBegin, w + count,
                                               [&](double v) { return v >= level; }) -
                              w - 1
                        : count - 1;
    const bool lowerWaits = i0 > 0 && j0 > ui && !(w[i0 - 1] < w[j0] * (1.0 - kTie));
    const bool upperWaits = j0 < count - 1 && i0 < fi && !(w[i0] >= w[j0 + 1] * (1.0 - kTie));
    double removed = 0.0;
    if (!lowerWaits && !upperWaits) {
        for (; i < i0; ++i) removed += w[i];
        for (; j > j0; --j) removed += w[j];
    }
    bool full = false;
    while (i < fi && j > ui) {
        // On a tie the growing interval takes the lower count first, so the
        // upper one is the later and leaves first.
        const bool takeUpper = w[i] >= w[j] * (1.0 - kTie);
        const double next = removed + (takeUpper ? w[j] : w[i]);
        if (!(next <= limit)) {
            Check(next, limit);
            full = true;
            break;
        }
        removed = next;
        if (takeUpper) {
            --j;
        } else {
            ++i;
        }
    }
    for (; !full && i < fi; ++i) {
        const double next = removed + w[i];
        if (!(next <= limit)) {
            Check(next, limit);
            break;
        }
        removed = next;
    }
    for (; !full && j > ui; --j) {
        const double next = removed + w[j];
        if (!(next <= limit)) {
            Check(next, limit);
            break;
        }
        removed = next;
    }
    // The sums compared only grow: the last one kept and those refused are
    // the nearest to the limit.
    Check(removed, limit);
    int lo = windowLow_ + static_cast<int>(i);
    int hi = windowLow_ + static_cast<int>(j);
    if (lo >= f && hi <= u) {
        // One count of the start pair may hold 1 - alpha alone.
        const double pf = Term(f), pu = Term(u);
        Check(removed + pf, limit);
        Check(removed + pu, limit);
        if (pu >= pf * (1.0 - kTie) && AtMost(removed + pf, a)) {
            lo = u;
        } else if (pu < pf && AtMost(removed + pu, a)) {
            hi = f;
        }
    }
    if (design_.balancing == kSymmetrical && lo < hi) {
        const double tl = Statistic(lo, m), th = Statistic(hi, m);
        const double top = std::max(tl, th);
        const double tol = kTie * std::max(1.0, std::fabs(top));
        // Widens one side by the counts that are no more extreme than the
        // other side's end, up to the first as extreme as it.
        auto widen = [&](int& end, int step, int bound) {
            while (end != bound && Term(end + step) > 0.0) {
                const double t = Statistic(end + step, m);
                if (t > top + tol) return;
                end += step;
                if (std::fabs(t - top) <= tol) return;
            }
            // Ended by the window: a shorter one may have left out counts
            // the widening would take.
            if (end != bound) Check(0.0, 0.0);
        };
        if (th > tl + tol) {
            widen(lo, -1, first);
        } else if (tl > th + tol) {
            widen(hi, +1, last);
        }
    }
    // The start pair's count may lie past a window's end; the terms beyond
    // it are none.
    const long below = std::clamp(static_cast<long>(lo) - windowLow_, 0L, count);
    const long above = std::clamp(static_cast<long>(hi) - windowLow_ + 1, below, count);
    const double size = sized ? SumOf(w, below) + SumOf(w + above, count - above) : 0.0;
    return {lo, hi, size};
}

FisherExactPower::Region FisherExactPower::Build(int m, bool sized) {
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    // A margin with one possible table rejects nothing.
    if (first >= last) return {first, last, 0.0};
    FillTerms(m, !design_.oneTailed);
    return design_.oneTailed ? OneSided(m, first, last) : TwoSided(m, first, last, sized);
}

// ----------------------------------------------------------------- power

double FisherExactPower::ReferenceMass(int x) {
    double& v = referenceMass_[x];
    if (v < 0.0) v = dbinom(x, design_.referenceSize, pa_, 0);
    return v;
}

double FisherExactPower::OtherMass(int y) {
    double& v = otherMass_[y];
    if (v < 0.0) v = dbinom(y, design_.otherSize, pb_, 0);
    return v;
}

// The product b(x; na, pa) b(m - x; nb, pb) is log-concave in x; its
// largest term is the first x at which the ratio of consecutive terms falls
// below 1. A proportion of 0 or 1 leaves one possible count.
int FisherExactPower::LargestTermAt(int m, int first, int last) const {
    const double na = design_.referenceSize, nb = design_.otherSize;
    if (pa_ <= 0.0) return 0;
    if (pa_ >= 1.0) return design_.referenceSize;
    if (pb_ <= 0.0) return m;
    if (pb_ >= 1.0) return m - design_.otherSize;
    int lo = first, hi = last;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const double ratio = (na - mid) * (m - mid) / ((mid + 1.0) * (nb - m + mid + 1.0)) * odds_;
        if (ratio < 1.0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

double FisherExactPower::LargestTerm(int m) {
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    const int top = std::clamp(LargestTermAt(m, first, last), first, last);
    return ReferenceMass(top) * OtherMass(m - top);
}

bool FisherExactPower::Segment(int m, int* s, int* t, int* top) const {
    const int first = std::max(0, m - design_.otherSize);
    const int last = std::min(m, design_.referenceSize);
    *s = std::max(*s, first);
    *t = std::min(*t, last);
    if (*s > *t) return false;
    *top = std::clamp(LargestTermAt(m, first, last), *s, *t);
    return true;
}

double FisherExactPower::SegmentSum(int m, int s, int t) {
    int top = 0;
    if (!Segment(m, &s, &t, &top)) return 0.0;
    double sum = ReferenceMass(top) * OtherMass(m - top);
    if (sum == 0.0) return 0.0;
    for (int x = top - 1; x >= s; --x) {
        const double v = ReferenceMass(x) * OtherMass(m - x);
        sum += v;
        if (v <= kNegligibleShare * sum) break;
    }
    for (int x = top + 1; x <= t; ++x) {
        const double v = ReferenceMass(x) * OtherMass(m - x);
        sum += v;
        if (v <= kNegligibleShare * sum) break;
    }
    return sum;
}

// The terms are log-concave in x: beyond a term v whose ratio to the one
// before is r < 1 the rest of a side holds less than v r / (1 - r). A
// side ends once that is below kLeftOut, far below the margin of Reaches
// over all the sides of all margins.
double FisherExactPower::PartSum(int m, int s, int t) {
    constexpr double kLeftOut = 1e-14;
    constexpr int kChunk = 16;
    int top = 0;
    if (!Segment(m, &s, &t, &top)) return 0.0;
    const double topTerm = ReferenceMass(top) * OtherMass(m - top);
    if (topTerm == 0.0) return 0.0;
    double sum = topTerm;
    // Chunks of terms, each summed on its own (Reaches needs no one order),
    // the masses of a chunk made known first; a side ends after a chunk
    // whose last two terms bound what is left.
    auto side = [&](int x, int end, int step) {
        double previous = topTerm;
        while (step > 0 ? x <= end : x >= end) {
            const int n = std::min(kChunk, (end - x) * step + 1);
            const int a = step > 0 ? x : x - n + 1, b = step > 0 ? x + n - 1 : x;
            KnowMasses(a, b, m);
            const double* ref = referenceMass_.data();
            const double* other = otherMass_.data() + m;
            double chunk = 0.0, before = previous, v = previous;
            for (int k = 0; k < n; ++k) {
                const int at = x + step * k;
                before = v;
                v = ref[at] * other[-at];
                chunk += v;
            }
            sum += chunk;
            if (v < kLeftOut && v < before && v * v < kLeftOut * (before - v)) return;
            previous = v;
            x += step * n;
        }
    };
    if (top > s) side(top - 1, s, -1);
    if (top < t) side(top + 1, t, +1);
    return sum;
}

void FisherExactPower::KnowMasses(int lo, int hi, int m) {
    known_[0].Cover(lo, hi, [this](int x) { ReferenceMass(x); });
    known_[1].Cover(m - hi, m - lo, [this](int y) { OtherMass(y); });
}

// The walks of the margins move outward from the runs known so far; a
// range far from the run is made known on its own and the run kept.
template <class Make>
void FisherExactPower::KnownRun::Cover(int lo, int hi, Make make) {
    constexpr int kNear = 64;
    if (first <= lo && hi <= last) return;
    if (first > last || hi < first - kNear || lo > last + kNear) {
        for (int x = lo; x <= hi; ++x) make(x);
        if (first > last || hi - lo > last - first) {
            first = lo;
            last = hi;
        }
        return;
    }
    for (int x = lo; x < first; ++x) make(x);
    for (int x = last + 1; x <= hi; ++x) make(x);
    first = std::min(first, lo);
    last = std::max(last, hi);
}

void FisherExactPower::UseProportions(double pa, double pb) {
    pa_ = pa;
    pb_ = pb;
    odds_ = (pa / (1.0 - pa)) * ((1.0 - pb) / pb);
    referenceMass_.assign(static_cast<size_t>(design_.referenceSize) + 1, -1.0);
    otherMass_.assign(static_cast<size_t>(design_.otherSize) + 1, -1.0);
    known_[0] = known_[1] = KnownRun{};
}

void FisherExactPower::BinomialRun(int size, double p, std::vector<double>& mass, int* from,
                                   double* lost) {
    // Terms below this, and what lies beyond them, count as lost.
    constexpr double kTiny = 1e-22;
    const double q = 1.0 - p;
    const int mode = std::clamp(static_cast<int>(std::floor((size + 1.0) * p)), 0, size);
    const double top = dbinom(mode, size, p, 0);
    *lost = 0.0;
    // Down from the mode into a scratch run, then reversed, then up.
    mass.clear();
    double h = top;
    int y = mode;
    for (; y > 0; --y) {
        const double r = y / (size - y + 1.0) * (q / p);
        h *= r;
        if (h < kTiny) {
            *lost += r < 1.0 ? h / (1.0 - r) : 1.0;
            break;
        }
        mass.push_back(h);
    }
    std::reverse(mass.begin(), mass.end());
    *from = mode - static_cast<int>(mass.size());
    mass.push_back(top);
    h = top;
    for (y = mode; y < size; ++y) {
        const double r = (size - y) / (y + 1.0) * (p / q);
        h *= r;
        if (h < kTiny) {
            *lost += r < 1.0 ? h / (1.0 - r) : 1.0;
            break;
        }
        mass.push_back(h);
    }
}

// The region of margin m rejects the counts x of group a below lower(m)
// and above upper(m). Both mostly rise with m (one more subject adds at
// most one to x); the symmetrical balancing's widening can lower them by a
// count here and there. With L(m) the largest lower bound up to m and U(m)
// the least upper bound from m on, which never fall, a count x lies below
// L(m) for the margins from the first m with L(m) > x on, and above U(m)
// for those up to the last m with U(m) < x: those tables are a sum over x
// of b(x; na, pa) times a range of the distribution of group b, from which
// the few tables between lower(m) and L(m), or between U(m) and upper(m),
// are taken off one by one. The margins outside those whose regions are
// known, and the counts the runs of masses leave out, bound the power from
// above.
int FisherExactPower::ReachesByCounts(double target, Poll& poll) {
    constexpr double kMargin = 1e-9;
    const int na = design_.referenceSize, nb = design_.otherSize, n = na + nb;
    if (!(pa_ > 0.0 && pa_ < 1.0 && pb_ > 0.0 && pb_ < 1.0)) return 0;
    int xA = 0, yA = 0;
    double lostA = 0.0, lostB = 0.0;
    BinomialRun(na, pa_, runA_, &xA, &lostA);
    BinomialRun(nb, pb_, runB_, &yA, &lostB);
    const int xB = xA + static_cast<int>(runA_.size()) - 1;
    const int yB = yA + static_cast<int>(runB_.size()) - 1;
    cumulativeB_.resize(runB_.size());
    double c = 0.0;
    for (size_t i = 0; i < runB_.size(); ++i) cumulativeB_[i] = c += runB_[i];
    // P(s <= Y <= t) within the run of group b.
    auto range = [&](long s, long t) {
        s = std::max<long>(s, yA);
        t = std::min<long>(t, yB);
        if (s > t) return 0.0;
        return cumulativeB_[t - yA] - (s > yA ? cumulativeB_[s - 1 - yA] : 0.0);
    };
    const double mean = na * pa_ + nb * pb_;
    const double sd = std::sqrt(na * pa_ * (1.0 - pa_) + nb * pb_ * (1.0 - pb_));
    const int mA =
        std::clamp(static_cast<int>(std::floor(mean - 9.0 * sd)), std::max(xA + yA, 0), n);
    const int mB =
        std::clamp(static_cast<int>(std::ceil(mean + 9.0 * sd)), mA, std::min(xB + yB, n));
    const size_t count = static_cast<size_t>(mB - mA) + 1;
    lowerOf_.resize(count);
    upperOf_.resize(count);
    lowerEnvelope_.resize(count);
    upperEnvelope_.resize(count);
    OneSidedChain one;
    TwoSidedChain two;
    for (int m = mA; m <= mB; ++m) {
        if ((m - mA) % 256 == 0) poll();
        const Region r = design_.oneTailed ? ChainedBounds(one, m) : ChainedBounds(two, m);
        const size_t i = m - mA;
        lowerOf_[i] = r.lower;
        upperOf_[i] = design_.oneTailed ? n : r.upper;
        lowerEnvelope_[i] = i > 0 ? std::max(lowerEnvelope_[i - 1], r.lower) : r.lower;
    }
    for (size_t i = count; i-- > 0;) {
        upperEnvelope_[i] =
            i + 1 < count ? std::min(upperEnvelope_[i + 1], upperOf_[i]) : upperOf_[i];
    }
    // The tables between the envelopes and the regions, which the sum over
    // x takes as rejected and are not; a region far from its envelope is
    // left to the walk.
    double between = 0.0;
    long tables = 0;
    auto table = [&](int x, int m) {
        const long y = static_cast<long>(m) - x;
        return xA <= x && x <= xB && yA <= y && y <= yB ? runA_[x - xA] * runB_[y - yA] : 0.0;
    };
    for (int m = mA; m <= mB; ++m) {
        const size_t i = m - mA;
        for (int x = lowerOf_[i]; x < lowerEnvelope_[i]; ++x) between += table(x, m);
        for (int x = upperEnvelope_[i] + 1; x <= upperOf_[i]; ++x) between += table(x, m);
        tables += (lowerEnvelope_[i] - lowerOf_[i]) + (upperOf_[i] - upperEnvelope_[i]);
        if (tables > 4 * static_cast<long>(count)) return 0;
    }
    double known = 0.0, unknown = lostA + lostB;
    int p = mA, q = mA;
    for (int x = xA; x <= xB; ++x) {
        const double a = runA_[x - xA];
        while (p <= mB && lowerEnvelope_[p - mA] <= x) ++p;
        double rejected =
            p <= mB ? range(static_cast<long>(p) - x, static_cast<long>(mB) - x) : 0.0;
        if (!design_.oneTailed) {
            while (q <= mB && upperEnvelope_[q - mA] < x) ++q;
            if (q > mA) rejected += range(static_cast<long>(mA) - x, static_cast<long>(q) - 1 - x);
        }
        known += a * rejected;
        unknown += a * (range(yA, static_cast<long>(mA) - 1 - x) +
                        range(static_cast<long>(mB) + 1 - x, yB));
    }
    known -= between;
    if (known >= target + kMargin) return 1;
    if (known + unknown + kMargin < target) return -1;
    return 0;
}

int FisherExactPower::Reaches(const Design& design, double pa, double pb, double target,
                              Poll& poll) {
    // Far beyond the rounding of sums of some 1e5 margins, each of some 1e4
    // terms, in either order, and beyond the mass of the margins the walk of
    // Compute leaves out as negligible.
    constexpr double kMargin = 1e-9;
    UseDesign(design);
    UseProportions(pa, pb);
    if (const int verdict = ReachesByCounts(target, poll)) return verdict;
    const int n = design.referenceSize + design.otherSize;
    double rejected = 0.0, taken = 0.0;
    const int centre = std::clamp(
        static_cast<int>(std::floor(design.referenceSize * pa + design.otherSize * pb + 0.5)), 0,
        n);
    // The bounds of the margins above the centre and of those below it come
    // from two chains.
    OneSidedChain chains[2];
    TwoSidedChain twoSided[2];
    auto take = [&](int m, double top) {
        poll();
        if (!(top > 0.0)) return;
        const Region r = design.oneTailed ? ChainedBounds(chains[m >= centre], m)
                                          : ChainedBounds(twoSided[m >= centre], m);
        const double out = PartSum(m, 0, r.lower - 1) + PartSum(m, r.upper + 1, n);
        rejected += out;
        taken += out + PartSum(m, r.lower, r.upper);
    };
    int up = centre, down = centre - 1;
    double upTop = LargestTerm(up), downTop = down >= 0 ? LargestTerm(down) : 0.0;
    for (;;) {
        if (rejected >= target + kMargin) return 1;
        const double outside = std::max(1.0 - taken, 0.0);
        if (rejected + outside + kMargin < target) return -1;
        if (outside < kMargin) return 0;
        const bool canUp = up <= n, canDown = down >= 0;
        if (!canUp && !canDown) return 0;
        if (canUp && (!canDown || upTop >= downTop)) {
            take(up, upTop);
            ++up;
            upTop = up <= n ? LargestTerm(up) : 0.0;
        } else {
            take(down, downTop);
            --down;
            downTop = down >= 0 ? LargestTerm(down) : 0.0;
        }
    }
}

FisherExactPower::Result FisherExactPower::Compute(const Design& design, double pa, double pb,
                                                   double p0, Poll& poll, bool withBeta) {
    UseDesign(design);
    const int na = design.referenceSize, nb = design.otherSize, n = na + nb;
    UseProportions(pa, pb);

    Result result;
    // Both walks start at the rounded mean of the margin, within one count
    // of its mode; a margin weight that fell to nothing beyond the mode
    // stays negligible, since the weights are log-concave in m.
    auto walk = [&](int centre, auto visit, double& sum) {
        for (int m = centre; m <= n; ++m) {
            poll();
            const double w = visit(m);
            if (m - centre >= 2 && (w == 0.0 || (sum > 0.0 && w < kNegligibleShare * sum))) break;
        }
        for (int m = centre - 1; m >= 0; --m) {
            poll();
            const double w = visit(m);
            if (centre - m >= 2 && (w == 0.0 || (sum > 0.0 && w < kNegligibleShare * sum))) break;
        }
    };
    const int centre1 = std::clamp(static_cast<int>(std::floor(na * pa + nb * pb + 0.5)), 0, n);
    // The walk stops against the smaller of the two sums it keeps.
    double smaller = 0.0;
    walk(
        centre1,
        [&](int m) {
            // The margin's weight sums its terms outward from the largest,
            // so it is 0 exactly where that term is, and at least that term
            // otherwise. It only ends the walk, when it falls below a share
            // of the sum; where the largest term alone reaches that share,
            // the weight is not summed.
            const double top = LargestTerm(m);
            if (top > 0.0) {
                const Region r = RegionOf(design, m);
                result.power += SegmentSum(m, 0, r.lower - 1) + SegmentSum(m, r.upper + 1, n);
                if (withBeta) result.beta += SegmentSum(m, r.lower, r.upper);
            }
            smaller = withBeta ? std::min(result.power, result.beta) : result.power;
            if (top == 0.0 || top >= kNegligibleShare * smaller) return top;
            return SegmentSum(m, 0, n);
        },
        smaller);
    const int centre0 = std::clamp(static_cast<int>(std::floor(n * p0 + 0.5)), 0, n);
    walk(
        centre0,
        [&](int m) {
            const double w = dbinom(m, n, p0, 0);
            if (w > 0.0) result.size += w * RegionOf(design, m).size;
            return w;
        },
        result.size);
    result.power = std::clamp(result.power, 0.0, 1.0);
    result.size = std::clamp(result.size, 0.0, 1.0);
    result.beta = std::clamp(result.beta, 0.0, 1.0);
    return result;
}
