#include "power/exact/power_exact_binomial.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <vector>

#include "analysis/alpha_range.h"
#include "analysis/family_support.h"
#include "analysis/read_check_solve.h"
#include "distributions/binomial.h"
#include "distributions/normal.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "power/exact/balanced_steps.h"
#include "power/exact/exact_search.h"
#include "power/exact/exact_solve.h"
#include "power/exact/restore.h"

namespace {

// Proportions closer than this to 0 or 1 are refused.
constexpr double kProportionMargin = 1e-6;
// The A priori search steps at most this many N beyond its smooth start.
// The exact power only wanders about the smooth one, so a target that takes
// more is as good as unreachable.
constexpr double kMaxSteps = 1e5;

double Infinity() {
    return std::numeric_limits<double>::infinity();
}

// The most counts whose tails the list of steps of two balanced tails
// holds, and the most steps it lists. Beyond them (N of some hundred
// thousand and more, where a count moves the power by little) the searches
// over alpha take the power as rising with alpha.
constexpr std::size_t kMostSteps = 20000;

// Below the floor: the smallest alpha whose regions the tails still give
// with their digits.
constexpr double kLowestAlpha = 1e-300;

// The alphas a search over the steps of the power tries: of each step in
// `starts` (ascending), the first alpha the row can show at or above its
// start (where rounding takes the start down, the one below as well), each
// once and in ascending order, within the alphas Post hoc takes.
// `visit(x)` returns true to end the walk.
template <class Visit>
void VisitShownAlphas(const std::vector<double>& starts, Visit visit) {
    auto shown = [](double x) {
        return std::clamp(x, exact_search::kAlphaFloor, exact_search::kLargestAlpha);
    };
    double last = 0.0;
    for (const double t : starts) {
        const double rounded = shown(ShownOutputValue(t));
        const double next = shown(ShownOutputAtLeast(std::nextafter(rounded, Infinity())));
        for (const double x : {rounded, next}) {
            if (!(x > last)) continue;
            last = x;
            if (visit(x)) return;
            // A rounded value clearly above the start lies on its step.
            if (x > t * (1.0 + 1e-9)) break;
        }
    }
}

}  // namespace

PowerExactBinomial::PowerExactBinomial() {
    distribution = new BinomialDistribution(10.0, 0.5);
    PowerExactBinomial::SetStandardValues();
}

void PowerExactBinomial::SetStandardValues() {
    distribution->SetParam(0, 40.0);
    distribution->SetParam(1, 0.5);
    proportion1 = 0.5;
    alpha = 0.05;
    power = 0.95;
    proportion2 = 0.8;
    effectSize = 0.8;
    sampleSize = 100.0;
    ratio = kStandardRatio;
    alphaBalancing = kHalfEachSide;
}

void PowerExactBinomial::CopyOptionsTo(PowerExactBinomial& target) const {
    target.alphaBalancing = alphaBalancing;
}

PowerAnalysis* PowerExactBinomial::Clone() {
    auto* copy = CloneAs<PowerExactBinomial>();
    CopyOptionsTo(*copy);
    return copy;
}

void PowerExactBinomial::SetCentralDistribution() {
    distribution->SetParam(1, proportion1);
}

void PowerExactBinomial::SetNoncentralDistribution() {
    distribution->SetParam(1, proportion2);
}

std::string PowerExactBinomial::GetMethodText() {
    if (oneTailed) return std::string();
    switch (alphaBalancing) {
        case kHalfEachSide:
            return "$\\alpha$ balancing: $\\alpha$/2 on each side";
        case kRestToMajorTail:
            return "$\\alpha$ balancing: ($\\alpha$2 = $\\alpha$/2, $\\alpha$1 = "
                   "$\\alpha$-$\\alpha$2)";
        case kIncreaseToMinimum:
            return "$\\alpha$ balancing: increase from $\\alpha$/2 until $\\alpha$ - ($\\alpha$1 + "
                   "$\\alpha$2) = min";
        default:
            return std::string();
    }
}

// ------------------------------------------------------ critical counts

PowerExactBinomial::TwoSidedCounts PowerExactBinomial::TwoSidedCriticalCounts(
    double alphaValue, double n, bool majorUpper) const {
    const BinomialTails h0 = NullTails(n);
    switch (alphaBalancing) {
        case kRestToMajorTail:
            return RestToMajorTail(h0, alphaValue, majorUpper);
        case kIncreaseToMinimum:
            return IncreaseToMinimum(h0, alphaValue);
        default:
            return HalfEachSide(h0, alphaValue);
    }
}

double PowerExactBinomial::NearCount(const BinomialTails& h0, double a, CountSlot slot) const {
    const bool upper = slot == CountSlot::kUpperHalf || slot == CountSlot::kUpperWhole;
    if (!regionsInTurn_) return upper ? h0.UpperCount(a) : h0.LowerCount(a);
    FoundCount& found = foundCounts_[static_cast<int>(slot)];
    const bool near = found.a == a && std::fabs(found.n - h0.Trials()) <= 16.0;
    double count;
    if (upper) {
        count = near ? h0.UpperCountFrom(a, found.count) : h0.UpperCount(a);
    } else {
        count = near ? h0.LowerCountFrom(a, found.count) : h0.LowerCount(a);
    }
    found = {a, h0.Trials(), count};
    return count;
}

// The counts of the regions in which each tail of H0 is nearest to alpha/2:
// the last count whose lower tail does not exceed alpha/2 (0 when none
// does) and the count below the first whose upper tail does not exceed it.
void PowerExactBinomial::HalfCounts(const BinomialTails& h0, double alphaValue, double* lower,
                                    double* upper) const {
    const double half = alphaValue / 2.0;
    *lower = std::max(NearCount(h0, half, CountSlot::kLowerHalf), 0.0);
    *upper = NearCount(h0, half, CountSlot::kUpperHalf) - 1.0;
}

PowerExactBinomial::TwoSidedCounts PowerExactBinomial::HalfEachSide(const BinomialTails& h0,
                                                                    double alphaValue) const {
    const double half = alphaValue / 2.0;
    double lower, upper;
    HalfCounts(h0, alphaValue, &lower, &upper);
    const bool raiseUpper = !BinomialTails::WithinSize(h0.AtLeast(upper), half);
    const bool lowerLower = !BinomialTails::WithinSize(h0.AtMost(lower), half);
    if (raiseUpper) upper += 1.0;
    if (lowerLower) lower -= 1.0;
    return {lower, upper, h0.AtLeast(upper) + h0.AtMost(lower)};
}

PowerExactBinomial::TwoSidedCounts PowerExactBinomial::RestToMajorTail(const BinomialTails& h0,
                                                                       double alphaValue,
                                                                       bool majorUpper) const {
    const double half = alphaValue / 2.0;
    double lower, upper;
    HalfCounts(h0, alphaValue, &lower, &upper);
    if (!BinomialTails::WithinSize(h0.AtLeast(upper), half)) upper += 1.0;
    if (!BinomialTails::WithinSize(h0.AtMost(lower), half)) lower -= 1.0;
    double upperTail = h0.AtLeast(upper);
    double lowerTail = h0.AtMost(lower);
    // What alpha/2 leaves unused goes to the tails, one count each at most,
    // the major tail first.
    auto widenUpper = [&] {
        if (BinomialTails::WithinSize(h0.AtLeast(upper - 1.0) + lowerTail, alphaValue)) {
            upper -= 1.0;
            upperTail = h0.AtLeast(upper);
        }
    };
    auto widenLower = [&] {
        if (BinomialTails::WithinSize(h0.AtMost(lower + 1.0) + upperTail, alphaValue)) {
            lower += 1.0;
            lowerTail = h0.AtMost(lower);
        }
    };
    if (majorUpper) {
        widenUpper();
        widenLower();
    } else {
        widenLower();
        widenUpper();
    }
    return {lower, upper, h0.AtLeast(upper) + h0.AtMost(lower)};
}

// Starts from the regions of alpha/2 on each side and adds the count next
// to a region, both at once while both fit within alpha, else the one of
// smaller probability. With no lower alpha/2 region there is nothing to
// balance, and the counts of alpha/2 on each side stand.
PowerExactBinomial::TwoSidedCounts PowerExactBinomial::IncreaseToMinimum(const BinomialTails& h0,
                                                                         double alphaValue) const {
    const double half = alphaValue / 2.0;
    double lower, upper;
    HalfCounts(h0, alphaValue, &lower, &upper);
    if (lower <= 0.0) return HalfEachSide(h0, alphaValue);
    // The largest count outside the upper alpha/2 region.
    if (!BinomialTails::WithinSize(h0.AtLeast(upper), half)) upper += 1.0;
    double u = upper - 1.0;
    // How far each region may grow before its own tail alone exceeds alpha.
    const double lowerRoom =
        std::max(NearCount(h0, alphaValue, CountSlot::kLowerWhole), 0.0) - lower;
    const double upperRoom = u - (NearCount(h0, alphaValue, CountSlot::kUpperWhole) - 1.0);
    double lowerTail = h0.AtMost(lower);
    double upperTail = h0.AtLeast(u + 1.0);
    for (double k = 1.0; k <= std::max(lowerRoom, upperRoom); k += 1.0) {
        const double lowerMass = k <= lowerRoom ? h0.Exactly(lower + 1.0) : 1.0;
        const double upperMass = k <= upperRoom ? h0.Exactly(u) : 1.0;
        const double used = lowerTail + upperTail;
        if (BinomialTails::WithinSize(used + lowerMass + upperMass, alphaValue)) {
            lower += 1.0;
            lowerTail += lowerMass;
            u -= 1.0;
            upperTail += upperMass;
        } else if (BinomialTails::WithinSize(used + std::min(lowerMass, upperMass), alphaValue)) {
            // A tie goes to the upper region. Under p 1/2 next counts that
            // lie symmetric about n/2 have the same mass exactly; the two
            // computed masses differ by rounding, which grows as the masses
            // shrink, so the tie is read from the counts, not the masses.
            const bool tie = k <= lowerRoom && k <= upperRoom && h0.Probability() == 0.5 &&
                             lower + 1.0 + u == h0.Trials();
            if (tie || upperMass <= lowerMass) {
                u -= 1.0;
                upperTail += upperMass;
            } else {
                lower += 1.0;
                lowerTail += lowerMass;
            }
        } else {
            break;
        }
    }
    upper = u + 1.0;
    // The tails of the counts reported, not the sums of the steps.
    return {lower, upper, h0.AtLeast(upper) + h0.AtMost(lower)};
}

// ---------------------------------------------------------------- power

double PowerExactBinomial::ComputePower(double effect, double alphaValue, double n) {
    return BinomialPower(effect, alphaValue, n);
}

double PowerExactBinomial::BinomialPower(double effect, double alphaValue, double n) {
    effectSize = effect;
    alpha = alphaValue;
    sampleSize = n;
    UpdateProportionH1();
    SetTrials(n);
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    if (oneTailed) {
        // A count past the end of the range (N + 1, or -1) leaves the
        // region empty: its tails are 0 under both hypotheses.
        if (proportion2 >= proportion1) {
            const double k = h0.UpperCount(alpha);
            criticalValue = criticalValue2 = k;
            actualAlpha = h0.AtLeast(k);
            return h1.AtLeast(k);
        }
        const double s = h0.LowerCount(alpha);
        criticalValue = criticalValue2 = s;
        actualAlpha = h0.AtMost(s);
        return h1.AtMost(s);
    }
    const TwoSidedCounts counts = TwoSidedCriticalCounts(alpha, n, proportion2 > proportion1);
    actualAlpha = counts.actualAlpha;
    // criticalValue is the count on the side of the alternative.
    if (proportion1 > proportion2) {
        criticalValue = counts.lower;
        criticalValue2 = counts.upper;
    } else {
        criticalValue = counts.upper;
        criticalValue2 = counts.lower;
    }
    return h1.AtMost(counts.lower) + h1.AtLeast(counts.upper);
}

double PowerExactBinomial::LeastPowerFrom(double alphaValue) {
    return LeastPowerOver(effectSize, alphaValue, sampleSize);
}

// Two balanced tails: the power is flat between the alphas at which the
// regions may change, so the least is that of one of those steps, each
// tried at its start and inside it. Where N has too many steps to list,
// the regions of alpha/2 on each side at `from` bound the power: every
// rule builds regions that hold them at the same alpha, and these grow
// with alpha.
double PowerExactBinomial::LeastPowerOver(double effect, double from, double n) {
    const double atFrom = BinomialPower(effect, from, n);
    if (!Balanced()) return atFrom;
    const double top = exact_search::kLargestAlpha;
    std::vector<double> starts;
    if (!balanced_steps::StepStarts(NullTails(n), BalancingRule(), from, top, kMostSteps,
                                    &starts)) {
        const Restore<int> halves(alphaBalancing, kHalfEachSide);
        return BinomialPower(effect, from, n);
    }
    double least = atFrom;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (IsCancelled()) throw CancelledError();
        const double next = i + 1 < starts.size() ? starts[i + 1] : top;
        for (const double x : {starts[i], std::sqrt(starts[i]) * std::sqrt(next)}) {
            if (from <= x && x <= top) least = std::min(least, BinomialPower(effect, x, n));
        }
    }
    return least;
}

bool PowerExactBinomial::IsTargetPowerUnreachable(const double* effect, double alphaValue,
                                                  double target) {
    return ComputePower(*effect, alphaValue, 1e12) < target;
}

// ------------------------------------------------------------- A priori

double PowerExactBinomial::SmoothPower(double alphaValue, double n) {
    BinomialDistribution d(n, proportion1);
    if (oneTailed) {
        if (proportion2 > proportion1) {
            const double s = d.Quantile(1.0 - alphaValue);
            d.SetParam(1, proportion2);
            return 1.0 - d.Cdf(s);
        }
        const double s = d.Quantile(alphaValue);
        d.SetParam(1, proportion2);
        return d.Cdf(s);
    }
    const double upper = d.Quantile(1.0 - alphaValue / 2.0);
    const double lower = d.Quantile(alphaValue / 2.0);
    d.SetParam(1, proportion2);
    return 1.0 + d.Cdf(lower) - d.Cdf(upper);
}

bool PowerExactBinomial::SmoothCrossing(double alphaValue, double target, double hi, double* below,
                                        double* above) {
    const double p1 = proportion1, p2 = proportion2;
    if (!(std::fabs(p2 - p1) > 1e-3) || !(p1 > 0.0 && p1 < 1.0 && p2 > 0.0 && p2 < 1.0))
        return false;
    NormalDistribution normal;
    const double za = normal.Quantile(1.0 - alphaValue / (oneTailed ? 1.0 : 2.0));
    const double zb = normal.Quantile(target);
    const double root =
        (za * std::sqrt(p1 * (1.0 - p1)) + zb * std::sqrt(p2 * (1.0 - p2))) / std::fabs(p2 - p1);
    auto f = [&](double n) {
        if (IsCancelled()) throw CancelledError();
        return SmoothPower(alphaValue, n) - target;
    };
    auto inside = [hi](double n) { return std::clamp(n, 1.0, hi); };
    double x0 = inside(root * root);
    double f0 = f(x0);
    double x1 = inside(x0 * (f0 < 0.0 ? 1.05 : 0.95));
    double f1 = f(x1);
    for (int i = 0; i < 8 && f1 != f0 && std::fabs(x1 - x0) > 1e-9 * x1; ++i) {
        const double x2 = inside(x1 - f1 * (x1 - x0) / (f1 - f0));
        if (!std::isfinite(x2)) return false;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = f(x1);
    }
    const double width = std::max(1e-7 * x1, 1e-4);
    *below = x1 - width;
    *above = x1 + width;
    // The decisions the bracket stands for are sure only with a margin
    // beyond the halving's own stop at a power within 1e-10 of the target.
    return *below > 1.0 && *above < hi && f(*below) < -1e-10 && f(*above) >= 1e-10;
}

double PowerExactBinomial::StartSampleSize(double alphaValue, double target) {
    double hi = 10001.0;
    while (SmoothPower(alphaValue, hi) < target) {
        if (IsCancelled()) throw CancelledError();
        // No effect, or one too small for any N every type takes.
        if (hi >= kMaxSampleSize) exact_search::NoSampleSize("Exact-SampleSize", hi);
        hi = std::min(1.6 * hi, kMaxSampleSize);
    }
    // The smooth power grows with N where neither tail of H0 is clamped at
    // its end (below that, where a lone count at the end of the range
    // holds more than a tail's alpha, it jumps as the quantile leaves the
    // end): once a narrow bracket of its crossing with the target is known
    // there, the halving below decides every midpoint beyond the clamped
    // range and outside the bracket without the two quantiles of an
    // evaluation, and takes the same steps to the same start.
    const double tail = oneTailed ? alphaValue : alphaValue / 2.0;
    const double clamped =
        2.0 * std::log(tail) / std::log(std::max(proportion1, 1.0 - proportion1)) + 10.0;
    double below = 0.0, above = std::numeric_limits<double>::infinity();
    if (!(std::isfinite(clamped) && clamped > 0.0) ||
        !SmoothCrossing(alphaValue, target, hi, &below, &above) || !(below > clamped)) {
        below = 0.0;
        above = std::numeric_limits<double>::infinity();
    }
    double lo = 1.0;
    while (hi - lo > 0.001) {
        if (IsCancelled()) throw CancelledError();
        const double mid = (lo + hi) / 2.0;
        if (mid <= below && mid > clamped) {
            lo = mid;
            continue;
        }
        if (mid >= above) {
            hi = mid;
            continue;
        }
        const double p = SmoothPower(alphaValue, mid);
        if (std::fabs(p - target) < 1e-10) break;
        if (p < target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return std::ceil(lo);
}

// The power of a discrete test is a sawtooth in N: the answer is the first
// N from the smooth start on that reaches the target power. A region of
// size exactly alpha fits, as in Post hoc: the upper half of 11 trials at
// 1/2 holds 1/2, which its tail misses by an ulp. Where no N up to the
// largest total every type takes reaches the target, the refusal names
// the largest power there.
double PowerExactBinomial::SolveSampleSize(double effect, double alphaValue, double target, bool) {
    effectSize = effect;
    alpha = alphaValue;
    power = target;
    analysisType = kAPriori;
    UpdateProportionH1();
    exact_search::SampleSizeRules scan;
    scan.largest = kMaxSampleSize;
    scan.maxSteps = kMaxSteps;
    auto powerAt = [&](double n) {
        actualPower = BinomialPower(effect, alphaValue, n);
        return actualPower;
    };
    double n = 0.0;
    try {
        n = exact_search::SampleSizeReaching(powerAt, target, StartSampleSize(alphaValue, target),
                                             scan, exact_search::StopCheck(*this),
                                             "Exact-SampleSize");
    } catch (const QuorixError& e) {
        if (e.GetCode() != QuorixError::kAboveUpperBound || !(e.GetValue() >= kMaxSampleSize))
            throw;
        const double largest = LargestPowerUpTo(effect, alphaValue, kMaxSampleSize);
        if (largest < target) throw TotalBeyondLargest(largest);
        throw;
    }
    power = target;
    sampleSize = n;
    return n;
}

// The power rises with N while the critical counts stay, and falls where
// one of them moves: the largest power up to N is the largest of N itself
// and of the last N before each move. The teeth grow with N, so the tops
// of the last few teeth bound every N below them.
double PowerExactBinomial::LargestPowerUpTo(double effect, double alphaValue, double n) {
    constexpr int kTeeth = 3;
    double largest = BinomialPower(effect, alphaValue, n);
    double end = n;
    for (int tooth = 0; tooth < kTeeth && end > 1.0; ++tooth) {
        if (IsCancelled()) throw CancelledError();
        const double lower = criticalValue, upper = criticalValue2;
        auto same = [&](double x) {
            BinomialPower(effect, alphaValue, x);
            return criticalValue == lower && criticalValue2 == upper;
        };
        // The last N below `end` whose counts differ: a gallop down, then
        // halving; the counts move one way with N.
        double kept = end, moved = 0.0, step = 1.0;
        for (;;) {
            const double x = std::max(kept - step, 1.0);
            if (!same(x)) {
                moved = x;
                break;
            }
            kept = x;
            if (x <= 1.0) break;
            step *= 2.0;
        }
        if (!(moved >= 1.0)) break;
        while (kept - moved > 1.0) {
            const double mid = std::floor((kept + moved) / 2.0);
            (same(mid) ? kept : moved) = mid;
        }
        largest = std::max(largest, BinomialPower(effect, alphaValue, moved));
        end = moved;
    }
    return largest;
}

// ---------------------------------------------------------- Sensitivity

double PowerExactBinomial::SolveEffectSize(double alphaValue, double target, double n) {
    alpha = alphaValue;
    power = target;
    sampleSize = n;
    analysisType = kSensitivity;
    SetTrials(n);
    // The search runs over p2 above p1, so the upper tail is the major one;
    // the counts stay fixed while p2 moves.
    double lower, upper;
    if (oneTailed) {
        lower = -1.0;
        upper = NullTails(n).UpperCount(alphaValue);
        actualAlpha = NullTails(n).AtLeast(upper);
        criticalValue = criticalValue2 = upper;
    } else {
        const TwoSidedCounts counts = TwoSidedCriticalCounts(alphaValue, n, true);
        lower = counts.lower;
        upper = counts.upper;
        actualAlpha = counts.actualAlpha;
        criticalValue = upper;
        criticalValue2 = lower;
    }
    auto powerAt = [&](double p2) {
        const BinomialTails h1(n, p2);
        return h1.AtMost(lower) + h1.AtLeast(upper);
    };
    const double atEnd = powerAt(kHighestProportionH1);
    if (atEnd < target) {
        // With the counts fixed, the power falls from p1 while the lower
        // region loses more than the upper one gains, then rises: its
        // largest value on the side lies at one of the side's ends.
        throw PowerBelowTarget(std::max(atEnd, powerAt(proportion1)));
    }
    // The power is continuous in p2 while the counts stay fixed: the root,
    // to 1e-13 of p2, so that the effect shown is the root rounded. Where
    // the size of the regions alone reaches the target, no effect is needed.
    const double p2 = powerAt(proportion1) >= target
                          ? proportion1
                          : exact_search::EffectRoot(
                                [&](double x) {
                                    if (IsCancelled()) throw CancelledError();
                                    return powerAt(x);
                                },
                                target, proportion1, kHighestProportionH1);
    effectSize = EffectForProportionH1(p2);
    UpdateProportionH1();
    return effectSize;
}

// ------------------------------------------------------------ Criterion

void PowerExactBinomial::CriterionTwoSided(double x, double n) {
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    const bool upperMajor = proportion2 > proportion1;
    double lower, upper;
    if (upperMajor) {
        // The upper region whose power under H1 first reaches x, and the
        // lower region of H0 size at most the upper one's.
        upper = h1.UpperCount(x) - 1.0;
        lower = h0.LowerCount(h0.AtLeast(upper));
    } else {
        lower = h1.LowerCountReaching(x);
        upper = h0.UpperCount(h0.AtMost(lower));
    }
    if (lower >= upper) {
        // The regions meet: every count rejects.
        alpha = 1.0;
        actualPower = 1.0;
        criticalValue = criticalValue2 = upperMajor ? 0.0 : std::floor(n * proportion1);
        return;
    }
    alpha = h0.AtMost(lower) + h0.AtLeast(upper);
    actualPower = h1.AtMost(lower) + h1.AtLeast(upper);
    criticalValue = upperMajor ? upper : lower;
    criticalValue2 = upperMajor ? lower : upper;
}

// One tail: the size of the smallest region whose power reaches the
// target, which is the region Post hoc takes at that size; where it lies
// below the floor of the searches there is no alpha to show (it showed
// 9.9e-197, or 0 where the size underflows). Two tails: the regions of
// the balancing rule, as Post hoc builds them, searched over alpha.
double PowerExactBinomial::SolveAlpha(double effect, double target, double n) {
    if (!oneTailed) return TwoTailedAlpha(effect, target, n, "Exact-Binomial");
    return OneTailedAlpha(effect, target, n, "Exact-Binomial");
}

double PowerExactBinomial::OneTailedAlpha(double effect, double target, double n,
                                          const std::string& where) {
    return ShownRegionAlpha(RegionAlpha(effect, target, n), where);
}

// The regions of two tails depend on alpha through the balancing rule, not
// through the equal tails of one size: the smallest alpha whose power by
// that rule reaches the target, from the equal tails' size as a start.
// The last evaluation is at the alpha returned.
double PowerExactBinomial::TwoTailedAlpha(double effect, double target, double n,
                                          const std::string& where) {
    if (Balanced()) {
        effectSize = effect;
        UpdateProportionH1();
        double shown = 0.0;
        if (BalancedAlpha(effect, target, n, where, &shown)) {
            alpha = shown;
            power = target;
            sampleSize = n;
            analysisType = kCriterion;
            return alpha;
        }
    }
    const double start = RegionAlpha(effect, target, n);
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        actualPower = BinomialPower(effect, x, n);
        return actualPower;
    };
    double lo = 0.0, hi = exact_search::kLargestAlpha;
    if (start > exact_search::kAlphaFloor && start < hi) {
        if (powerAt(start) >= target) {
            hi = start;
        } else {
            lo = start;
        }
    }
    if (lo > 0.0 || hi == exact_search::kLargestAlpha) {
        if (powerAt(exact_search::kLargestAlpha) < target) {
            throw QuorixError(where + ": no alpha found", QuorixError::kAboveUpperBound,
                              exact_search::kLargestAlpha);
        }
    }
    alpha = exact_search::SmallestAlphaReaching(powerAt, target, lo, hi, where);
    power = target;
    analysisType = kCriterion;
    return alpha;
}

bool PowerExactBinomial::Balanced() const {
    return !oneTailed &&
           (alphaBalancing == kRestToMajorTail || alphaBalancing == kIncreaseToMinimum);
}

// The power under the rule lies between the powers of the smallest and the
// largest regions the rule may build at alpha, and both of those rise with
// alpha: below the first alpha at which the largest reach the target no
// alpha does, and from the first at which the smallest do every alpha
// does. Between them the steps of the rule are tried in ascending order.
bool PowerExactBinomial::BalancedAlpha(double effect, double target, double n,
                                       const std::string& where, double* shown) {
    SetTrials(n);
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        actualPower = BinomialPower(effect, x, n);
        return actualPower;
    };
    if (powerAt(exact_search::kAlphaFloor) >= target) exact_search::NoAlphaAboveFloor(where);
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    auto reaches = [&](const balanced_steps::Envelope& e) {
        const double p = e.lower >= e.upper ? 1.0 : h1.AtMost(e.lower) + h1.AtLeast(e.upper);
        return p >= target;
    };
    // The last alpha below the first at which `envelope` reaches the target
    // (the floor where it reaches it there), +infinity where no alpha does.
    auto lastMissing = [&](auto envelope) {
        double lo = exact_search::kAlphaFloor, hi = exact_search::kLargestAlpha;
        if (!reaches(envelope(h0, hi))) return Infinity();
        if (reaches(envelope(h0, lo))) return lo;
        while (hi > lo * (1.0 + 1e-13)) {
            if (IsCancelled()) throw CancelledError();
            const double mid = hi > 4.0 * lo ? std::sqrt(lo * hi) : (lo + hi) / 2.0;
            if (reaches(envelope(h0, mid))) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        return lo;
    };
    const double lo = lastMissing(balanced_steps::Largest);
    if (!(lo < Infinity())) {
        throw QuorixError(where + ": no alpha found", QuorixError::kAboveUpperBound,
                          exact_search::kLargestAlpha);
    }
    double hi = std::nextafter(lastMissing(balanced_steps::Smallest), Infinity());
    hi = std::min(std::max(hi, lo), exact_search::kLargestAlpha);
    std::vector<double> starts;
    if (!balanced_steps::StepStarts(h0, BalancingRule(), lo, hi, kMostSteps, &starts)) return false;
    if (starts.back() < hi) starts.push_back(hi);
    double found = -1.0;
    VisitShownAlphas(starts, [&](double x) {
        if (powerAt(x) < target) return false;
        found = x;
        return true;
    });
    if (found < 0.0) {
        throw QuorixError(where + ": no alpha found", QuorixError::kAboveUpperBound,
                          exact_search::kLargestAlpha);
    }
    *shown = found;
    return true;
}

// The size is a jump of the power in alpha: an alpha shown rounded below
// it would not allow the region, so the alpha shown is the first value the
// output can show at or above the size, and the region's power is the
// power there.
double PowerExactBinomial::ShownRegionAlpha(double size, const std::string& where) {
    if (!(size >= exact_search::kAlphaFloor)) exact_search::NoAlphaAboveFloor(where);
    // A size that the alpha shown holds to a few ulps is a region of that
    // alpha, as the tails count it.
    const double shown = ShownOutputValue(size);
    alpha = BinomialTails::WithinSize(size, shown) ? shown : ShownOutputAtLeast(size);
    return alpha;
}

double PowerExactBinomial::RegionAlpha(double effect, double target, double n) {
    effectSize = effect;
    power = target;
    sampleSize = n;
    analysisType = kCriterion;
    UpdateProportionH1();
    SetTrials(n);
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    if (oneTailed) {
        // The smallest region on the side of p2 whose power reaches the
        // target; all counts when no smaller one does.
        if (proportion2 >= proportion1) {
            const double k = h1.UpperCountReaching(target);
            criticalValue = criticalValue2 = k;
            actualPower = h1.AtLeast(k);
            alpha = h0.AtLeast(k);
        } else {
            const double s = h1.LowerCountReaching(target);
            criticalValue = criticalValue2 = s;
            actualPower = h1.AtMost(s);
            alpha = h0.AtMost(s);
        }
        return alpha;
    }
    // Equal tails under H0; the major tail's power level moves down from the
    // target while the power still reaches it, keeping the smallest power.
    CriterionTwoSided(target, n);
    if (std::fabs(actualPower - target) < 1e-10) return alpha;
    double best = target, bestPower = actualPower;
    double lo = std::max(target / 2.0, 1e-8), hi = target;
    while (hi - lo > 1e-8) {
        if (IsCancelled()) throw CancelledError();
        const double mid = (lo + hi) / 2.0;
        CriterionTwoSided(mid, n);
        if (std::fabs(actualPower - target) < 1e-10) {
            best = mid;
            break;
        }
        if (actualPower < target) {
            lo = mid;
        } else {
            if (actualPower < bestPower) {
                best = mid;
                bestPower = actualPower;
            }
            hi = mid;
        }
    }
    CriterionTwoSided(best, n);
    return alpha;
}

// ----------------------------------------------------------- Compromise

// The critical count whose beta/alpha ratio comes nearest to q, by
// bisection over the count: the upper one-tailed region X > s, the lower one
// X <= s, and for two tails the lower count L with the upper region of at
// most the same size under H0. The ratio rises with s for the upper region
// and falls with the count in the other two.
double PowerExactBinomial::CompromiseStart(double /*effect*/, double q, double n) {
    SetTrials(n);
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    const bool upperSide = proportion2 > proportion1;
    // beta is summed over the acceptance region itself: where alpha lies
    // far below 1e-16 so does beta, and 1 - power would be 0.
    struct Region {
        double lower, upper, alpha, power, beta;
    };
    auto region = [&](double c) -> Region {
        if (oneTailed) {
            if (upperSide) {
                return {c + 1.0, c + 1.0, h0.AtLeast(c + 1.0), h1.AtLeast(c + 1.0), h1.AtMost(c)};
            }
            return {c, c, h0.AtMost(c), h1.AtMost(c), h1.AtLeast(c + 1.0)};
        }
        const double lowerTail = h0.AtMost(c);
        const double upper = h0.UpperCount(lowerTail);
        if (upper <= c) return {c, upper, 1.0, 1.0, 0.0};
        // The counts strictly between, from the side away from the bulk of H1.
        const double beta = n * proportion2 >= 0.5 * (c + upper)
                                ? h1.AtMost(upper - 1.0) - h1.AtMost(c)
                                : h1.AtLeast(c + 1.0) - h1.AtLeast(upper);
        return {c, upper, lowerTail + h0.AtLeast(upper), h1.AtMost(c) + h1.AtLeast(upper),
                std::max(beta, 0.0)};
    };
    const bool rising = oneTailed && upperSide;
    double lo = 0.0, hi = oneTailed ? n : std::ceil(n * proportion1);
    double best = 0.0, bestDeviation = Infinity();
    bool found = false;
    do {
        if (IsCancelled()) throw CancelledError();
        const double c = std::floor((lo + hi) / 2.0);
        const Region r = region(c);
        if (!found) best = c;
        if (r.alpha > 0.0) {
            const double deviation = std::fabs(r.beta / r.alpha - q);
            if (deviation < 1e-10) {
                best = c;
                break;
            }
            if (!found || deviation < bestDeviation) {
                best = c;
                bestDeviation = deviation;
                found = true;
            }
        }
        const bool tooHigh = r.alpha == 0.0 || r.beta / r.alpha > q;
        if (tooHigh == rising) {
            hi = c;
        } else {
            lo = c;
        }
    } while (hi - lo > 1.0);

    return region(best).alpha;
}

// beta of the regions BinomialPower has just left in the critical values,
// summed over the accepted counts: where alpha lies far below 1e-16 so does
// beta, and 1 - power would be 0.
double PowerExactBinomial::AcceptedBeta(double n) const {
    const BinomialTails h1 = AlternativeTails(n);
    double lower = std::min(criticalValue, criticalValue2);
    double upper = std::max(criticalValue, criticalValue2);
    if (oneTailed) {
        // One region, on the side of p2: X >= count, else X <= count.
        if (proportion2 >= proportion1) {
            lower = -1.0;
        } else {
            upper = n + 1.0;
        }
    }
    if (upper <= lower + 1.0) return 0.0;
    // The counts strictly between, from the side away from the bulk of H1.
    const double beta = n * proportion2 >= 0.5 * (lower + upper)
                            ? h1.AtMost(upper - 1.0) - h1.AtMost(lower)
                            : h1.AtLeast(lower + 1.0) - h1.AtLeast(upper);
    return std::max(beta, 0.0);
}

// The alpha whose ratio beta/actual alpha comes nearest to q among the
// steps of the power that Post hoc gives: the walk and halving of the exact
// family over alpha, from the size of the region the count search finds,
// and the alpha shown one a user can type back.
double PowerExactBinomial::SolveCompromise(double effect, double q, double n) {
    ratio = q;
    sampleSize = n;
    effectSize = effect;
    analysisType = kCompromise;
    UpdateProportionH1();
    ratioBeyond = false;
    const double start = CompromiseStart(effect, q, n);
    auto evaluate = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        actualPower = BinomialPower(effect, x, n);
        compromiseBeta = AcceptedBeta(n);
        return exact_search::Step{actualAlpha > 0.0 ? compromiseBeta / actualAlpha : Infinity(),
                                  actualAlpha};
    };
    exact_search::RatioSides sides(q);
    auto at = sides.Track(evaluate);
    exact_search::CompromiseRules rules;
    rules.nearestTried = true;
    rules.bracketFromStart = true;
    const double from = std::clamp(start, exact_search::kAlphaFloor, exact_search::kLargestAlpha);
    const exact_search::CompromiseResult searched =
        exact_search::CompromiseAlpha(at, q, from, rules);
    // The largest alpha the row shows on the floor's step, told by its
    // counts: a count of next to no mass leaves the ratio's bits alike. The
    // first of `candidates` above the floor that lies on another step bounds
    // it; where none does, every alpha the row shows lies on it.
    auto lastOnFloorStep = [&](std::initializer_list<double> candidates) {
        at(exact_search::kAlphaFloor);
        const double floorLower = criticalValue, floorUpper = criticalValue2;
        auto onFloorStep = [&](double x) {
            at(x);
            return criticalValue == floorLower && criticalValue2 == floorUpper;
        };
        double off = exact_search::kLargestAlpha;
        for (const double x : candidates) {
            if (x > exact_search::kAlphaFloor && !onFloorStep(x)) {
                off = x;
                break;
            }
        }
        if (off == exact_search::kLargestAlpha && onFloorStep(off)) return off;
        return exact_search::LastShownOnStep(onFloorStep, exact_search::kAlphaFloor, off);
    };
    exact_search::CompromiseResult found{};
    bool floorStep = false;
    if (compromiseAtFloor_ && !searched.bracketed && searched.ratio < q) {
        // The walk down ended with the ratio still below q, at the floor or
        // after its steps, far above an answer that only alphas near the
        // floor reach (the outermost counts of a large effect): the floor
        // decides.
        const exact_search::Step floor = at(exact_search::kAlphaFloor);
        const double floorLower = criticalValue, floorUpper = criticalValue2;
        if (!(floor.ratio < q)) {
            // q lies between the floor and the walk's end.
            exact_search::CompromiseResult bracket = searched;
            bracket.lo = exact_search::kAlphaFloor;
            bracket.hi = searched.alpha;
            found = exact_search::NearestShownStep(at, q, bracket);
        } else {
            // The largest ratio an alpha the row shows gives: the floor's,
            // where the regions only grow with alpha. A balancing rule may
            // take a count back as alpha rises: its steps decide below.
            if (Balanced()) {
                found = exact_search::ShownCompromiseAlpha(at, q, searched);
            } else {
                // Where q lies above it, a smaller region that only alphas
                // below the floor build has a larger ratio still: where the
                // next of them comes nearer to q, so does the answer, and no
                // alpha can show it. The step is told by its counts: where the
                // outermost count holds most of the size, the next region's
                // size and ratio may have the floor's bits.
                if (exact_search::NearerBelowFloor(at, floor, q, [&](const auto&) {
                        return criticalValue == floorLower && criticalValue2 == floorUpper;
                    })) {
                    exact_search::NoAlphaAboveFloor("Solver-Compromise");
                }
                // The floor's step is the nearest: q lies above every ratio.
                found.alpha = lastOnFloorStep({searched.alpha, from});
                found.ratio = floor.ratio;
                floorStep = true;
            }
        }
    } else {
        found = exact_search::ShownCompromiseAlpha(at, q, searched);
    }
    if (Balanced() && !floorStep) {
        // The ratio moves both ways with alpha, and the search may stop at
        // a step whose neighbour comes nearer to q: of every step of the
        // regions between the alphas whose bounds on the ratio allow a
        // nearer one, the nearest, the first from below on a tie.
        double lo = 0.0, hi = 0.0;
        std::vector<double> starts;
        if (NearerRatioRange(q, std::fabs(found.ratio - q), n, &lo, &hi) &&
            balanced_steps::StepStarts(NullTails(n), BalancingRule(), lo, hi, kMostSteps,
                                       &starts)) {
            double last = found.alpha;
            VisitShownAlphas(starts, [&](double x) {
                const double r = at(x).ratio;
                last = x;
                const double nearer = std::fabs(found.ratio - q) - std::fabs(r - q);
                if (nearer > 0.0 || (nearer == 0.0 && x < found.alpha)) {
                    found.alpha = x;
                    found.ratio = r;
                }
                return false;
            });
            if (last != found.alpha) at(found.alpha);
        }
    }
    if (Balanced() && !floorStep && compromiseAtFloor_ && found.ratio < q) {
        // q may lie above the ratio of every step the rule shows, the floor's
        // among them. The ratios at alpha are at most that of the smallest
        // regions the rule may build there, which falls as alpha rises: only
        // the steps below the alpha where it falls to the floor's ratio may
        // exceed that. Where none of them reaches q, the nearest step is the
        // one of the largest ratio (the first from below on a tie), and the
        // calculation says that q lies beyond the ratios.
        const exact_search::Step floor = at(exact_search::kAlphaFloor);
        const double floorLower = criticalValue, floorUpper = criticalValue2;
        bool above = floor.size > 0.0 && floor.ratio < q;
        double lo = 0.0, hi = 0.0;
        std::vector<double> starts;
        if (above && RatioRange(Infinity(), floor.ratio, n, &lo, &hi)) {
            above = balanced_steps::StepStarts(NullTails(n), BalancingRule(), lo, hi, kMostSteps,
                                               &starts);
        }
        exact_search::CompromiseResult top{exact_search::kAlphaFloor, floor.ratio, false};
        double offFloor = exact_search::kLargestAlpha;
        if (above) {
            VisitShownAlphas(starts, [&](double x) {
                const exact_search::Step s = at(x);
                if (!(s.ratio < q)) {
                    above = false;
                    return true;
                }
                const bool onFloor = criticalValue == floorLower && criticalValue2 == floorUpper;
                if (!onFloor && offFloor == exact_search::kLargestAlpha) offFloor = x;
                if (s.ratio > top.ratio) top = {x, s.ratio, false};
                return false;
            });
        }
        if (above) {
            found.ratio = top.ratio;
            // The floor's step is shown at its last alpha, as without a rule.
            found.alpha =
                top.alpha == exact_search::kAlphaFloor ? lastOnFloorStep({offFloor}) : top.alpha;
            floorStep = true;
        }
        at(found.alpha);
    }
    if (Balanced() && compromiseAtFloor_ && std::isfinite(found.ratio)) {
        // The answer is the step nearest to q of all steps, the ones below
        // the floor among them: where one of those comes nearer than every
        // step an alpha the row shows builds, no alpha can show it.
        if (BalancedStepBelowFloorNearer([&](double x) { return at(x); }, q, found.ratio, n)) {
            exact_search::NoAlphaAboveFloor("Solver-Compromise");
        }
        at(found.alpha);
    }
    ratioBeyond =
        floorStep || sides.Side(at, found.alpha, found.ratio) != exact_search::Beyond::kNone;
    alpha = found.alpha;
    power = actualPower;
    analysisType = kCompromise;
    ratio = q;
    return found.ratio;
}

// The step of SolveCompromise's evaluations at alpha.
exact_search::Step PowerExactBinomial::CompromiseStep(double alphaValue) {
    const double n = sampleSize;
    actualPower = BinomialPower(effectSize, alphaValue, n);
    compromiseBeta = AcceptedBeta(n);
    return {actualAlpha > 0.0 ? compromiseBeta / actualAlpha : Infinity(), actualAlpha};
}

// The ratio of a step at alpha lies between those of the largest and the
// smallest regions the rule may build there, and both rise as alpha falls:
// the steps that may come nearer to q than `best` lie between the alpha
// below which the first stays too large and the one above which the second
// stays too small (RatioRange). Each step there is tried, at its cut and
// inside it, from the floor down, a few decades of cuts at a time. Below
// the smallest tail of a count (min(P(X = 0), P(X = N)) under H0) the
// regions no longer change. Where the bounds leave steps below 1e-300,
// whose tails underflow, and none above was nearer, the ratios of the steps
// there still rise through every ratio above: each lies many decades above
// the answer's (a region built below 1e-300 is at least as small as the
// answer's, of a size some 200 decades smaller), one count moves the ratio
// by a factor of the order of N at most, and the smallest regions reject
// next to nothing, so one of them comes nearer.
bool PowerExactBinomial::BalancedStepBelowFloorNearer(
    const std::function<exact_search::Step(double)>& at, double q, double best, double n) {
    const BinomialTails h0 = NullTails(n);
    // A ratio at least `farAbove`, or at most `farBelow`, is no nearer.
    const double farAbove = best <= q ? q + (q - best) : best;
    const double farBelow = best <= q ? best : q - (best - q);
    double lo = 0.0, hi = 0.0;
    RatioRange(farAbove, farBelow, n, &lo, &hi, kLowestAlpha, exact_search::kAlphaFloor);
    const double smallestTail = std::min(h0.AtMost(0.0), h0.AtLeast(n));
    const bool ends = smallestTail >= kLowestAlpha;
    const double bottom = ends ? std::max(lo, 0.5 * smallestTail) : lo;
    const double top = std::min(hi, exact_search::kAlphaFloor);
    double end = top, factor = 1e-4;
    while (end > bottom) {
        if (IsCancelled()) throw CancelledError();
        const double next = std::max(end * factor, bottom);
        std::vector<double> starts;
        if (!balanced_steps::StepStarts(h0, BalancingRule(), next, end, kMostSteps, &starts)) {
            // Too many steps at once: a narrower piece.
            if (factor > 0.999) return false;
            factor = std::sqrt(factor);
            continue;
        }
        for (std::size_t i = starts.size(); i-- > 0;) {
            const double t = starts[i];
            const double above = i + 1 < starts.size() ? starts[i + 1] : end;
            for (const double x : {std::sqrt(t) * std::sqrt(above), t}) {
                if (!(x < exact_search::kAlphaFloor)) continue;
                const exact_search::Step s = at(x);
                if (s.size > 0.0 && exact_search::NearerRatio(s.ratio, best, q)) return true;
            }
        }
        end = next;
    }
    return !ends && lo <= kLowestAlpha;
}

balanced_steps::Rule PowerExactBinomial::BalancingRule() const {
    return alphaBalancing == kRestToMajorTail ? balanced_steps::Rule::kRestToTails
                                              : balanced_steps::Rule::kGrowToAlpha;
}

// The ratio of the regions the rule builds at alpha lies between that of
// the largest regions it may build (beta smallest, size largest) and that
// of the smallest; both fall as alpha rises. Where the first is at least q
// + deviation, or the second at most q - deviation, no step comes nearer to
// q than `deviation`: [lo, hi] holds every alpha where one may.
bool PowerExactBinomial::NearerRatioRange(double q, double deviation, double n, double* lo,
                                          double* hi) {
    return RatioRange(q + deviation, q - deviation, n, lo, hi);
}

bool PowerExactBinomial::RatioRange(double atLeast, double above, double n, double* lo, double* hi,
                                    double from, double to) {
    const BinomialTails h0 = NullTails(n);
    const BinomialTails h1 = AlternativeTails(n);
    auto ratioOf = [&](const balanced_steps::Envelope& e) {
        if (e.lower >= e.upper - 1.0) return 0.0;
        const double size = h0.AtMost(e.lower) + h0.AtLeast(e.upper);
        // The accepted counts from the side away from the bulk of H1.
        const double beta = n * proportion2 >= 0.5 * (e.lower + e.upper)
                                ? h1.AtMost(e.upper - 1.0) - h1.AtMost(e.lower)
                                : h1.AtLeast(e.lower + 1.0) - h1.AtLeast(e.upper);
        return size > 0.0 ? std::max(beta, 0.0) / size : Infinity();
    };
    // The ends of a bracket [a, b] of the alpha at which `holds`, true up to
    // it, turns false: a where it holds at `from`, else `from`; b where it
    // fails at `to`, else `to`.
    auto turn = [&](auto holds, double* a, double* b) {
        *a = from;
        *b = to;
        if (!holds(*a)) {
            *b = *a;
            return;
        }
        if (holds(*b)) {
            *a = *b;
            return;
        }
        while (*b > *a * (1.0 + 1e-12)) {
            if (IsCancelled()) throw CancelledError();
            // Each end apart: their product may underflow.
            const double mid = *b > 4.0 * *a ? std::sqrt(*a) * std::sqrt(*b) : (*a + *b) / 2.0;
            if (holds(mid)) {
                *a = mid;
            } else {
                *b = mid;
            }
        }
    };
    double a = 0.0, b = 0.0;
    turn([&](double x) { return ratioOf(balanced_steps::Largest(h0, x)) >= atLeast; }, &a, &b);
    *lo = a;
    turn([&](double x) { return ratioOf(balanced_steps::Smallest(h0, x)) > above; }, &a, &b);
    *hi = b;
    return *lo < *hi;
}

// ------------------------------------------------------ inputs, outputs

// Every type takes the totals A priori may answer, up to the largest.
bool PowerExactBinomial::CheckSampleSize(int, double n) {
    const int count = static_cast<int>(std::min(n, 2147483647.0));
    return CheckSampleSizeMinimum(count, 1) &&
           CheckTotalSampleSize(count, 1, kLargestTotalSampleSize);
}

bool PowerExactBinomial::CheckEffectSize(int, double p2) {
    return CheckNamedRangeInclusive("Proportion p2", p2, kProportionMargin);
}

void PowerExactBinomial::AddEffectInput(PropertyList* inputs) {
    AddNoncentralityInput(inputs, kProportionP2Id);
}

void PowerExactBinomial::AddNullProportionInput(PropertyList* inputs) {
    AddDoubleInput(inputs, kProportionP1Id, proportion1);
}

bool PowerExactBinomial::ReadNullProportion(PropertyList* inputs, double* p1, int* row) {
    *p1 = ReadDouble(inputs, kProportionP1Id, row);
    return CheckNamedRangeInclusive("Proportion p1", *p1, kProportionMargin);
}

bool PowerExactBinomial::CheckEffectInput(AnalysisType type, double p2, double p1) {
    if (!CheckEffectSize(0, p2)) return false;
    // p2 = p1 is no effect: the power is alpha at every N, and A priori has
    // no sample size to find.
    if (type == kAPriori && !(std::fabs(p2 - p1) > 1e-6)) {
        messages << "In an a priori analysis, the proportions p1 and p2\nmust differ by more than "
                    "1e-06.";
        return false;
    }
    return true;
}

void PowerExactBinomial::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    AddGivenInputs(*this, type, inputs, [&] { AddEffectInput(inputs); });
    if (type != kAPriori) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddNullProportionInput(inputs);
}

CalculateStatus PowerExactBinomial::Calculate(AnalysisType type, PropertyList* inputs) {
    double p1 = 0.5;
    int tails = 0;
    ReadCheckSolve path;
    path.effectId = EffectInputId();
    path.readDesign = [&] {
        int p1Row = -1;
        if (!ReadNullProportion(inputs, &p1, &p1Row)) return p1Row;
        if (!NullProportionServes(type, p1)) return p1Row;
        int tailsRow = -1;
        tails = ReadTails(inputs, &tailsRow);
        return -1;
    };
    InputCheck effect{Given::kEffect,
                      [&](const GivenValues& v) { return CheckEffectInput(type, v.effect, p1); }};
    InputCheck n{Given::kSampleSize, [this](const GivenValues& v) {
                     return CheckSampleSize(v.Row(Given::kSampleSize),
                                            static_cast<double>(v.sampleSize));
                 }};
    // Where N is given with the effect it is checked beside it, ahead of
    // alpha and power; Sensitivity checks it last.
    if (type == kSensitivity) {
        path.checks = JoinChecks({AlphaPowerChecks(*this), {n}});
    } else {
        path.checks = JoinChecks(
            {ChecksEffectBeforeSampleSize() ? InputTable{effect, n} : InputTable{n, effect},
             AlphaPowerChecks(*this),
             {RatioInRange(*this, 0.01, 100.0)}});
    }
    path.takeDesign = [&](GivenValues& v) {
        // Any other type reads the design and takes nothing.
        if (!(kAPriori <= type && type <= kCompromise)) return;
        StoreNullProportion(p1);
        oneTailed = tails == 0;
        if (type != kSensitivity) {
            effectSize = v.effect;
            UpdateProportionH1();
        }
        // The design whose power at an end of alpha's range a refusal names.
        if (type != kAPriori) sampleSize = static_cast<double>(v.sampleSize);
    };
    path.solve = [&](const GivenValues& v) { SolveExactType(*this, type, path, v); };
    return WithinAlphaRange(type, inputs, [&] {
        try {
            return WithRatioNote(type, RunReadCheckSolve(*this, type, inputs, path));
        } catch (const QuorixError& e) {
            // A Compromise with no ratio to meet: where no tail fits at the
            // largest alpha, nothing is rejected at any alpha.
            if (type != kCompromise || e.GetCode() != QuorixError::kNoConvergence) throw;
            if (!(PowerOfDesignAt(kLargestAlphaInput) == 0.0 && actualAlpha == 0.0)) throw;
            ClearMessage();
            messages << "The power is 0 at every $\\alpha$ up to 0.9999999:\n"
                        "no $\\alpha$ meets the $\\beta$/$\\alpha$ ratio asked for.";
            int row = -1;
            inputs->FindWithIndex(ParameterNames[kRatioId], &row);
            return row;
        }
    });
}

OutputTable PowerExactBinomial::Outputs(AnalysisType type) {
    OutputTable table = {LowerCriticalRow(kLowerCriticalNId, true),
                         UpperCriticalRow(kUpperCriticalNId, true)};
    switch (type) {
        case kAPriori:
            AppendRows(table, {TotalSampleSizeRow(), ActualPowerRow(), ActualAlphaRow()});
            break;
        case kCompromise:
            AppendRows(table, {AlphaRow(), BetaRow(), PowerRow(), ActualRatioRow()});
            break;
        case kCriterion:
            AppendRows(table, {AlphaRow(), ActualPowerRow()});
            break;
        case kPostHoc:
            AppendRows(table, {PowerRow(), ActualAlphaRow()});
            break;
        case kSensitivity:
            AppendRows(table, {ActualAlphaRow(), EffectSizeRow(EffectInputId())});
            break;
    }
    return table;
}
