#include "power/exact/power_exact_mcnemar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/family_support.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_search.h"
#include "power/exact/restore.h"

namespace {

constexpr double kProportionMargin = 1e-6;
constexpr double kSmallestOddsRatio = 1e-6;
constexpr double kLargestOddsRatio = 1e6;
// The binomial tails of D below this are left out of the exact power.
constexpr double kNegligibleTail = 1e-20;
// The most steps of a walk in N.
constexpr int kMaxExpansions = 100;

double Infinity() {
    return std::numeric_limits<double>::infinity();
}

void Poll(PowerAnalysis& test) {
    if (test.IsCancelled()) throw CancelledError();
}

// A term below exp(kNoTerm) is 0 as a double, whatever the rounding of its
// two factors (the least double is some exp(-744)).
constexpr double kNoTerm = -800.0;

// The Kullback-Leibler divergence of proportion a from p, 0 < p < 1.
double Divergence(double a, double p) {
    double d = 0.0;
    if (a > 0.0) d += a * std::log(a / p);
    if (a < 1.0) d += (1.0 - a) * std::log((1.0 - a) / (1.0 - p));
    return d;
}

// Logarithmic bounds, by Chernoff's inequality, on the terms that beta
// sums over the numbers of discordant pairs k left out of the power: the
// mass P(D = k) <= exp(-N D(k/N, pd)), and the conditional beta of k pairs
// at H1 proportion p2 against 1/2 under H0. A count c whose H0 tail is at
// most exp(-k D(c/k, 1/2)) <= limit lies in the rejected region, which so
// reaches at least as near to k/2 on each side tested, and beta is at most
// the H1 mass beyond that count's neighbour: exp(-k D((c - 1)/k, p2)) on
// the upper side, the mirror image on the lower. Two tails take the
// smaller of the two.
struct BetaTermBound {
    double n, pd, p2, logLimit;
    bool upper, lower;
    // The count found for the last k: the walks ask for k one after
    // another, and the count moves by about one from each to the next.
    mutable double hint = -1.0;

    // The least count above k/2 whose bound on the H0 tail is within the
    // limit (k + 1 where none is): the divergence grows with c there, so
    // the count is the same whether halved from the whole range or found
    // from the last k's.
    double FirstWithin(double k) const {
        const double floorHalf = std::floor(k / 2.0), top = k + 1.0;
        auto within = [&](double c) {
            return c >= top || -k * Divergence(c / k, 0.5) <= logLimit - 1e-9;
        };
        double lo = floorHalf, hi = top;
        if (hint > floorHalf && hint <= top) {
            double step = 1.0;
            if (within(hint)) {
                hi = hint;
                while (hi - step > floorHalf && within(hi - step)) {
                    hi -= step;
                    step *= 2.0;
                }
                lo = std::max(hi - step, floorHalf);
            } else {
                lo = hint;
                while (lo + step < top && !within(lo + step)) {
                    lo += step;
                    step *= 2.0;
                }
                hi = std::min(lo + step, top);
            }
        }
        while (hi - lo > 1.0) {
            const double mid = std::floor((lo + hi) / 2.0);
            if (within(mid)) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        hint = hi;
        return hi;
    }
    // The log of the bound on P(D = k), which falls away from N pd.
    double LogMass(double k) const {
        const double share = k / n;
        return share != pd ? -n * Divergence(share, pd) : 0.0;
    }
    // The log of a bound on P(D = k) times the conditional beta of k pairs.
    double operator()(double k) const {
        const double logMass = LogMass(k);
        if (!(k > 0.0)) return logMass;
        const double hi = FirstWithin(k);
        if (hi > k) return logMass;
        double logBeta = 0.0;
        const double above = (hi - 1.0) / k, below = (k - hi + 1.0) / k;
        if (upper && above < p2) logBeta = std::min(logBeta, -k * Divergence(above, p2));
        if (lower && below > p2) logBeta = std::min(logBeta, -k * Divergence(below, p2));
        return logMass + logBeta;
    }
};

}  // namespace

PowerExactMcNemar::PowerExactMcNemar() {
    PowerExactMcNemar::SetStandardValues();
}

void PowerExactMcNemar::SetStandardValues() {
    distribution->SetParam(0, 40.0);
    distribution->SetParam(1, 0.5);
    proportion1 = 0.5;
    alpha = 0.05;
    power = 0.95;
    discordantProportion = 0.3;
    effectSize = 1.5;
    UpdateProportionH1();
    sampleSize = 100.0;
    ratio = kStandardRatio;
}

void PowerExactMcNemar::CopyStateTo(PowerAnalysis& target) const {
    PowerExactBinomial::CopyStateTo(target);
    auto& copy = static_cast<PowerExactMcNemar&>(target);
    copy.discordantProportion = discordantProportion;
    copy.proportionP12 = proportionP12;
    copy.proportionP21 = proportionP21;
}

PowerAnalysis* PowerExactMcNemar::Clone() {
    auto* copy = CloneAs<PowerExactMcNemar>();
    CopyOptionsTo(*copy);
    copy->useApproximation = useApproximation;
    copy->effectIsDifference = effectIsDifference;
    copy->exactLimit = exactLimit;
    return copy;
}

void PowerExactMcNemar::UpdateProportionH1() {
    if (useApproximation && effectIsDifference) {
        proportion2 = proportion1 + effectSize;
        return;
    }
    proportionP21 = discordantProportion / (effectSize + 1.0);
    proportionP12 = proportionP21 * effectSize;
    proportion2 = proportionP12 / discordantProportion;
}

double PowerExactMcNemar::EffectForProportionH1(double p2) {
    return effectIsDifference ? p2 - proportion1 : p2 / (1.0 - p2);
}

// ceil(N pd), without the rounding noise of the product: 0.7 * 10 is
// 7.000000000000001 in doubles and still 7 pairs.
double PowerExactMcNemar::DiscordantPairs(double n) const {
    const double x = n * discordantProportion;
    const double nearest = std::round(x);
    if (std::fabs(x - nearest) <= 1e-9 * std::max(1.0, x)) return nearest;
    return std::ceil(x);
}

void PowerExactMcNemar::SetCentralDistribution() {
    distribution->SetParam(1, proportion1);
    if (Approximates(sampleSize)) distribution->SetParam(0, DiscordantPairs(sampleSize));
}

void PowerExactMcNemar::SetNoncentralDistribution() {
    distribution->SetParam(1, proportion2);
    if (Approximates(sampleSize)) distribution->SetParam(0, DiscordantPairs(sampleSize));
}

std::string PowerExactMcNemar::GetMethodText() {
    std::string text = PowerExactBinomial::GetMethodText();
    if (Approximates(sampleSize)) {
        if (!text.empty()) text += ", ";
        text += "approximation";
    }
    return text;
}

// ---------------------------------------------------------------- power

double PowerExactMcNemar::ComputePower(double oddsRatio, double alphaValue, double n) {
    effectSize = oddsRatio;
    alpha = alphaValue;
    sampleSize = n;
    UpdateProportionH1();
    const double result = Approximates(n) ? ApproximatePower(oddsRatio, alphaValue, n)
                                          : ExactPower(oddsRatio, alphaValue, n);
    sampleSize = n;
    return result;
}

// The conditional test on ceil(N pd) pairs.
double PowerExactMcNemar::ApproximatePower(double oddsRatio, double alphaValue, double n) {
    actualPower = BinomialPower(oddsRatio, alphaValue, DiscordantPairs(n));
    sampleSize = n;
    return actualPower;
}

// The conditional tests on k pairs, weighted by P(D = k) over the k where D
// has mass. D = 0 rejects nothing.
double PowerExactMcNemar::ExactPower(double oddsRatio, double alphaValue, double n) {
    // The regions of one number of pairs after another, here and in
    // beta's walks.
    const Restore<bool> inTurn(regionsInTurn_, true);
    const BinomialTails pairs(n, discordantProportion);
    const double first = std::max(1.0, pairs.LowerCount(kNegligibleTail));
    const double last = std::min(n, pairs.UpperCount(kNegligibleTail));
    if (LaddersApply(alphaValue)) return LadderPower(alphaValue, n, first, last);
    double powerSum = 0.0, alphaSum = 0.0, betaSum = 0.0;
    for (double k = first; k <= last; k += 1.0) {
        Poll(*this);
        const double weight = pairs.Exactly(k);
        if (weight == 0.0) continue;
        const double reach = BinomialPower(oddsRatio, alphaValue, k);
        if (seenReach_ != nullptr) (*seenReach_)[k] = reach;
        powerSum += weight * reach;
        alphaSum += weight * actualAlpha;
        if (wantBeta_) betaSum += weight * RememberedBeta(k, LowerShown(), UpperShown());
    }
    exactBeta_ = wantBeta_ ? BetaOutside(oddsRatio, alphaValue, n, first, last, betaSum) : 0.0;
    sampleSize = n;
    actualAlpha = alphaSum;
    actualPower = std::min(1.0, powerSum);
    return actualPower;
}

double PowerExactMcNemar::ConditionalBeta(double k, double lower, double upper) const {
    const BinomialTails h1(k, proportion2);
    if (oneTailed) {
        // The region X >= count on the side of p2 >= p1, else X <= count.
        return proportion2 >= proportion1 ? h1.AtMost(upper - 1.0) : h1.AtLeast(lower + 1.0);
    }
    // The counts strictly between, from the side away from the bulk of H1.
    const double beta = k * proportion2 >= 0.5 * (lower + upper)
                            ? h1.AtMost(upper - 1.0) - h1.AtMost(lower)
                            : h1.AtLeast(lower + 1.0) - h1.AtLeast(upper);
    return std::max(beta, 0.0);
}

PowerExactMcNemar::PairsMemo& PowerExactMcNemar::MemoOf(double k) {
    if (pairsMemo_.empty()) memoFirst_ = k;
    if (k < memoFirst_) {
        // Grown by at least its own length, so that a walk down costs
        // few moves.
        const double grown = std::max(
            0.0,
            std::min(k, memoFirst_ - static_cast<double>(std::max<size_t>(pairsMemo_.size(), 64))));
        pairsMemo_.insert(pairsMemo_.begin(), static_cast<size_t>(memoFirst_ - grown), PairsMemo());
        memoFirst_ = grown;
    }
    const auto index = static_cast<size_t>(k - memoFirst_);
    if (index >= pairsMemo_.size()) pairsMemo_.resize(std::max(index + 1, 2 * pairsMemo_.size()));
    return pairsMemo_[index];
}

double PowerExactMcNemar::PairsAtMost(const BinomialTails& pairs, double k) {
    if (!rememberPairs_ || k < 0.0) return pairs.AtMost(k);
    double& v = MemoOf(k).atMost;
    if (std::isnan(v)) v = pairs.AtMost(k);
    return v;
}

double PowerExactMcNemar::PairsAtLeast(const BinomialTails& pairs, double k) {
    if (!rememberPairs_ || k < 0.0) return pairs.AtLeast(k);
    double& v = MemoOf(k).atLeast;
    if (std::isnan(v)) v = pairs.AtLeast(k);
    return v;
}

double PowerExactMcNemar::PairsExactly(const BinomialTails& pairs, double k) {
    if (!rememberPairs_ || k < 0.0) return pairs.Exactly(k);
    double& v = MemoOf(k).exactly;
    if (std::isnan(v)) v = pairs.Exactly(k);
    return v;
}

TailMemo* PowerExactMcNemar::TailsOf(double k) const {
    if (rememberPairs_ && k >= pairTailsFirst_) {
        const auto index = static_cast<size_t>(k - pairTailsFirst_);
        if (index < pairTails_.size()) return &pairTails_[index];
    }
    return PowerExactBinomial::TailsOf(k);
}

double PowerExactMcNemar::RememberedBeta(double k, double lower, double upper) {
    if (!rememberPairs_) return ConditionalBeta(k, lower, upper);
    PairsMemo& memo = MemoOf(k);
    for (const SeenBeta& seen : memo.betas) {
        if (seen.lower == lower && seen.upper == upper) return seen.beta;
    }
    const double beta = ConditionalBeta(k, lower, upper);
    memo.betas.Add({lower, upper, beta});
    return beta;
}

void PowerExactMcNemar::RegionAt(double oddsRatio, double alphaValue, double k, double* lower,
                                 double* upper) {
    PairsMemo* memo = rememberPairs_ ? &MemoOf(k) : nullptr;
    if (memo) {
        const SeenRegion *below = nullptr, *above = nullptr;
        for (const SeenRegion& seen : memo->regions) {
            if (seen.alpha <= alphaValue && (!below || seen.alpha > below->alpha)) below = &seen;
            if (seen.alpha >= alphaValue && (!above || seen.alpha < above->alpha)) above = &seen;
        }
        // With one tail, or alpha/2 on each side, each count is the first
        // (or last) whose tail is within a bar that rises with alpha, so
        // the counts move one way as alpha rises: every alpha between two
        // with the same counts has those counts too.
        const bool oneWay = oneTailed || alphaBalancing == kHalfEachSide;
        if (below && above &&
            (below == above ||
             (oneWay && below->lower == above->lower && below->upper == above->upper))) {
            *lower = below->lower;
            *upper = below->upper;
            return;
        }
    }
    if (memo && (oneTailed || alphaBalancing == kHalfEachSide)) {
        NearCounts(alphaValue, k, lower, upper);
    } else {
        BinomialPower(oddsRatio, alphaValue, k);
        *lower = LowerShown();
        *upper = UpperShown();
    }
    if (memo) memo->regions.Add({alphaValue, *lower, *upper});
}

// BinomialPower's counts with one tail or alpha/2 on each side, in the same
// steps, but each count searched from that of a number of pairs found just
// before: the counts move by one at most from one number of pairs to the
// next, where the smooth guess can lie many counts away in a far tail.
void PowerExactMcNemar::NearCounts(double alphaValue, double k, double* lower, double* upper) {
    const BinomialTails h0 = NullTails(k);
    const bool near = lastCounts_.alpha == alphaValue && std::fabs(lastCounts_.k - k) <= 16.0;
    if (oneTailed) {
        if (proportion2 >= proportion1) {
            *lower = *upper =
                near ? h0.UpperCountFrom(alphaValue, lastCounts_.upper) : h0.UpperCount(alphaValue);
        } else {
            *lower = *upper =
                near ? h0.LowerCountFrom(alphaValue, lastCounts_.lower) : h0.LowerCount(alphaValue);
            if (*lower < 0.0) *lower = *upper = -1.0;
        }
    } else {
        const double half = alphaValue / 2.0;
        // As HalfEachSide: the counts of the tails nearest to alpha/2, moved
        // out where a tail exceeds it.
        double low = std::max(
            near ? h0.LowerCountFrom(half, lastCounts_.lowerFound) : h0.LowerCount(half), 0.0);
        const double lowFound = low;
        double high =
            (near ? h0.UpperCountFrom(half, lastCounts_.upperFound + 1.0) : h0.UpperCount(half)) -
            1.0;
        const double highFound = high;
        if (!BinomialTails::WithinSize(h0.AtLeast(high), half)) high += 1.0;
        if (!BinomialTails::WithinSize(h0.AtMost(low), half)) low -= 1.0;
        *lower = std::min(low, high);
        *upper = std::max(low, high);
        lastCounts_.lowerFound = lowFound;
        lastCounts_.upperFound = highFound;
    }
    lastCounts_.alpha = alphaValue;
    lastCounts_.k = k;
    lastCounts_.lower = *lower;
    lastCounts_.upper = *upper;
}

double PowerExactMcNemar::BetaOutside(double oddsRatio, double alphaValue, double n, double first,
                                      double last, double beta) {
    const BinomialTails pairs(n, discordantProportion);
    const double savedPower = actualPower, savedAlpha = actualAlpha;
    const double saved1 = criticalValue, saved2 = criticalValue2;
    const double trials = distribution->GetParam(0);
    // Bounds on the terms tell which of them are 0 as doubles, without
    // their regions: at a large effect every term is, beta stays 0, and the
    // walks below would go on to the last pairs of positive mass, each with
    // its critical counts. The bounds hold for every balancing: each
    // rejects at least the counts whose own tail is within alpha/2 (one
    // tail: alpha), the others only widen that region while the two tails
    // stay within alpha. Far below 1e-100 a tail near the limit may have
    // lost its digits, and the walks count every term.
    const bool bounded = alphaValue >= 1e-100 && alphaValue < 1.0;
    const BetaTermBound bound{n,
                              discordantProportion,
                              proportion2,
                              std::log(oneTailed ? alphaValue : alphaValue / 2.0),
                              !oneTailed || proportion2 >= proportion1,
                              !oneTailed || proportion2 < proportion1};
    auto isZero = [&](double k) { return bounded && bound(k) < kNoTerm; };
    // Whether every term of from..to is 0: the walk would add nothing more.
    auto allZero = [&](double from, double to) {
        if (!bounded) return false;
        const double room = kNoTerm - std::log(std::fabs(to - from) + 1.0);
        const double step = from <= to ? 1.0 : -1.0;
        for (double k = from; step * (to - k) >= 0.0; k += step) {
            // The mass bound alone falls on from here: every term beyond
            // is 0 too.
            const bool outward =
                step < 0.0 ? k <= n * discordantProportion : k >= n * discordantProportion;
            if (outward && bound.LogMass(k) < room) return true;
            if (!(bound(k) < room)) return false;
        }
        return true;
    };
    // Outward from the counted pairs while the mass beyond could still
    // change beta's digits.
    bool spent = beta == 0.0 && allZero(first - 1.0, 0.0);
    for (double k = first - 1.0; !spent && k >= 0.0 && PairsAtMost(pairs, k) > 1e-17 * beta;
         k -= 1.0) {
        Poll(*this);
        const double weight = PairsExactly(pairs, k);
        if (weight == 0.0 || isZero(k)) continue;
        // No pair, no rejection.
        if (k == 0.0) {
            beta += weight;
            continue;
        }
        double lower = 0.0, upper = 0.0;
        RegionAt(oddsRatio, alphaValue, k, &lower, &upper);
        beta += weight * RememberedBeta(k, lower, upper);
    }
    spent = beta == 0.0 && allZero(last + 1.0, n);
    for (double k = last + 1.0; !spent && k <= n && PairsAtLeast(pairs, k) > 1e-17 * beta;
         k += 1.0) {
        Poll(*this);
        const double weight = PairsExactly(pairs, k);
        if (weight == 0.0 || isZero(k)) continue;
        double lower = 0.0, upper = 0.0;
        RegionAt(oddsRatio, alphaValue, k, &lower, &upper);
        beta += weight * RememberedBeta(k, lower, upper);
    }
    actualPower = savedPower;
    actualAlpha = savedAlpha;
    criticalValue = saved1;
    criticalValue2 = saved2;
    distribution->SetParam(0, trials);
    sampleSize = n;
    return beta;
}

// The ladders keep about 1e-13 of each tail; far below that alpha, a tail
// near alpha could be one that has underflowed on the way.
bool PowerExactMcNemar::LaddersApply(double alphaValue) const {
    return (oneTailed || alphaBalancing == kHalfEachSide) && alphaValue >= 1e-100;
}

namespace {

// Whether a tail from a ladder is at most a limit. The ladder's rounding
// decides nothing: within 1e-9 of the limit the fresh tail does, so the
// counts are those of the conditional test itself.
template <class Fresh>
bool TailWithin(double tail, double limit, Fresh fresh) {
    if (std::fabs(tail - limit) <= 1e-9 * limit) tail = fresh();
    return BinomialTails::WithinSize(tail, limit);
}

}  // namespace

// The same regions and sums as BinomialPower on each k, with the tails
// under H0 and H1 carried from k to k + 1 by ladders: the critical counts
// move by a count at most per pair, so each k costs a few steps of the
// ladders where BinomialPower computes some ten incomplete beta ratios.
// One tail rejects on the side of p2 with at most alpha; two tails reject
// at most alpha/2 on each side.
double PowerExactMcNemar::LadderPower(double alphaValue, double n, double first, double last) {
    const BinomialTails pairs(n, discordantProportion);
    const double p1 = proportion1, p2 = proportion2;
    const bool upperOnly = oneTailed && p2 >= p1;
    const bool lowerOnly = oneTailed && p2 < p1;
    const double limit = oneTailed ? alphaValue : alphaValue / 2.0;
    BinomialLadder nullUpper(p1), nullLower(p1), altUpper(p2), altLower(p2);

    // The first count with P(X >= c) <= limit, from c on.
    auto upperCount = [&](double k, double c) {
        auto holds = [&](double x) {
            return TailWithin(nullUpper.AtLeast(x), limit,
                              [&] { return BinomialTails(k, p1).AtLeast(x); });
        };
        c = std::min(std::max(c, 0.0), k + 1.0);
        if (holds(c)) {
            while (c > 0.0 && holds(c - 1.0)) c -= 1.0;
        } else {
            while (!holds(c)) c += 1.0;
        }
        return c;
    };
    // The last count with P(X <= c) <= limit, -1 when none, from c on.
    auto lowerCount = [&](double k, double c) {
        auto holds = [&](double x) {
            return TailWithin(nullLower.AtMost(x), limit,
                              [&] { return BinomialTails(k, p1).AtMost(x); });
        };
        c = std::min(std::max(c, -1.0), k);
        if (c < 0.0 || holds(c)) {
            while (c < k && holds(c + 1.0)) c += 1.0;
        } else {
            while (c >= 0.0 && !holds(c)) c -= 1.0;
        }
        return c;
    };

    double upper = 0.0, lower = 0.0, lastCounted = first;
    double upperShown = 0.0, lowerShown = 0.0;
    double powerSum = 0.0, alphaSum = 0.0, betaSum = 0.0;
    for (double k = first; k <= last; k += 1.0) {
        Poll(*this);
        if (k == first) {
            const BinomialTails h0(k, p1);
            upper = h0.UpperCount(limit);
            lower = h0.LowerCount(limit);
            for (BinomialLadder* ladder : {&nullUpper, &altUpper}) ladder->Start(k, upper);
            for (BinomialLadder* ladder : {&nullLower, &altLower}) ladder->Start(k, lower);
        } else {
            for (BinomialLadder* ladder : {&nullUpper, &nullLower, &altUpper, &altLower})
                ladder->AddTrial();
        }
        if (!lowerOnly) upper = upperCount(k, upper);
        if (!upperOnly) lower = lowerCount(k, lower);
        const double weight = pairs.Exactly(k);
        if (weight == 0.0) continue;
        double size = 0.0, reach = 0.0;
        if (!lowerOnly) {
            size += nullUpper.AtLeast(upper);
            reach += altUpper.AtLeast(upper);
        }
        if (!upperOnly) {
            size += nullLower.AtMost(lower);
            reach += altLower.AtMost(lower);
        }
        if (seenReach_ != nullptr) (*seenReach_)[k] = reach;
        powerSum += weight * reach;
        alphaSum += weight * size;
        // beta from fresh tails: the ladders' recurrences cancel in the
        // tail of H1 away from its bulk, where the acceptance region lies.
        if (wantBeta_) betaSum += weight * RememberedBeta(k, lower, upper);
        lastCounted = k;
        // The counts BinomialPower shows: the one on the side of p2 first.
        if (upperOnly) {
            upperShown = lowerShown = upper;
        } else if (lowerOnly) {
            upperShown = lowerShown = lower;
        } else if (p1 > p2) {
            upperShown = lower;
            lowerShown = upper;
        } else {
            upperShown = upper;
            lowerShown = lower;
        }
    }
    criticalValue = upperShown;
    criticalValue2 = lowerShown;
    distribution->SetParam(0, lastCounted);
    exactBeta_ = wantBeta_ ? BetaOutside(effectSize, alphaValue, n, first, last, betaSum) : 0.0;
    sampleSize = n;
    actualAlpha = alphaSum;
    actualPower = std::min(1.0, powerSum);
    return actualPower;
}

// The approximation's steps are those of its pairs. The exact power mixes
// the steps of every number of pairs: the regions of alpha/2 on each side
// at `alphaValue`, which every rule's regions hold and which grow with
// alpha, bound it from below.
double PowerExactMcNemar::LeastPowerFrom(double alphaValue) {
    const double n = sampleSize;
    double least;
    if (Approximates(n)) {
        least = LeastPowerOver(effectSize, alphaValue, DiscordantPairs(n));
    } else {
        const Restore<int> halves(alphaBalancing, oneTailed ? alphaBalancing : kHalfEachSide);
        least = ExactPower(effectSize, alphaValue, n);
    }
    sampleSize = n;
    return least;
}

// ------------------------------------------------------------- A priori

namespace {

[[noreturn]] void Unreachable(const char* what, double value) {
    throw QuorixError(std::string("Exact-McNemar: no ") + what + " found",
                      QuorixError::kAboveUpperBound, value);
}

}  // namespace

// The first count of discordant pairs from the smooth start whose
// approximate power reaches the target, and the smallest N that gives that
// count: ceil(d/pd) pairs would often give d + 1 discordant pairs, whose
// power may be lower.
double PowerExactMcNemar::ApproximateSampleSize(double oddsRatio, double alphaValue,
                                                double target) {
    const double d = PowerExactBinomial::SolveSampleSize(oddsRatio, alphaValue, target, true);
    double n = std::max(1.0, std::floor((d - 1.0) / discordantProportion) + 1.0);
    while (n > 1.0 && DiscordantPairs(n - 1.0) >= d) n -= 1.0;
    while (DiscordantPairs(n) < d) n += 1.0;
    ApproximatePower(oddsRatio, alphaValue, n);
    return n;
}

// The power a total shows (exact up to the limit, the approximation's
// beyond it) is a saw-tooth in N. From the start: a gallop (steps 1, 2,
// 4, ...) down while the power reaches the target, then every N from the
// last that misses up; or a gallop up until the power reaches it, then
// every N it stepped over from the start up. No N the search passes over
// below the answer reaches the target. The exact power of a total stepped
// over is summed only where a bound lets it reach the target: the same
// sum over its numbers of pairs, with the conditional powers the
// evaluations so far have met and 1 for the others.
double PowerExactMcNemar::ExactSampleSize(double oddsRatio, double alphaValue, double target,
                                          double start) {
    const auto poll = exact_search::StopCheck(*this);
    std::map<double, double> reached;
    const Restore<std::map<double, double>*> record(seenReach_, &reached);
    auto reaches = [&](double n) { return ComputePower(oddsRatio, alphaValue, n) >= target; };
    auto mayReach = [&](double n) {
        if (Approximates(n)) return true;
        const BinomialTails pairs(n, discordantProportion);
        const double first = std::max(1.0, pairs.LowerCount(kNegligibleTail));
        const double last = std::min(n, pairs.UpperCount(kNegligibleTail));
        double bound = 0.0;
        for (double k = first; k <= last; k += 1.0) {
            const double weight = pairs.Exactly(k);
            if (weight == 0.0) continue;
            const auto it = reached.find(k);
            bound += weight * (it == reached.end() ? 1.0 : it->second);
        }
        return bound >= target * (1.0 - 1e-12);
    };
    double from = start, reaching = start;
    double step = 1.0;
    if (reaches(start)) {
        from = 1.0;
        while (reaching > 1.0) {
            poll();
            const double n = std::max(reaching - step, 1.0);
            if (!reaches(n)) {
                from = n;
                break;
            }
            reaching = n;
            step *= 2.0;
        }
    } else {
        for (int i = 0;; ++i) {
            poll();
            if (i == exact_search::kMaxSteps || reaching >= kMaxSampleSize)
                exact_search::NoSampleSize("Exact-McNemar", reaching);
            reaching = std::min(reaching + step, kMaxSampleSize);
            if (reaches(reaching)) break;
            step *= 2.0;
        }
    }
    for (double n = from + 1.0; n < reaching; n += 1.0) {
        poll();
        if (mayReach(n) && reaches(n)) return n;
    }
    ComputePower(oddsRatio, alphaValue, reaching);
    return reaching;
}

double PowerExactMcNemar::SolveSampleSize(double oddsRatio, double alphaValue, double target,
                                          bool) {
    effectSize = oddsRatio;
    alpha = alphaValue;
    power = target;
    analysisType = kAPriori;
    UpdateProportionH1();
    // Beyond the largest total every type takes: an N above it, or no
    // number of pairs at all (the pairs' own search ends far above it).
    double n = kMaxSampleSize + 1.0;
    try {
        const Restore<bool> approximate(useApproximation, true);
        n = ApproximateSampleSize(oddsRatio, alphaValue, target);
    } catch (const TotalBeyondLargest&) {
        // n stays beyond the largest total: decided below.
    }
    try {
        if (n <= kMaxSampleSize && !useApproximation) {
            // The approximation's N past the exact limit: the exact power
            // of the totals below the limit may reach the target first,
            // where that of the last of them does.
            double start = n;
            const double lastExact = std::floor(exactLimit);
            if (n > lastExact && lastExact >= 1.0 &&
                ComputePower(oddsRatio, alphaValue, lastExact) >= target)
                start = lastExact;
            n = ExactSampleSize(oddsRatio, alphaValue, target, start);
        }
    } catch (const QuorixError& e) {
        if (e.GetCode() != QuorixError::kAboveUpperBound || !(e.GetValue() >= kMaxSampleSize))
            throw;
        n = kMaxSampleSize + 1.0;
    }
    if (n > kMaxSampleSize) {
        // The approximation's power at N is that of its pairs, which only
        // grow with N: the largest power of the pairs up to those of the
        // largest total bounds every total. The exact power averages the
        // conditional powers and follows their rise without their teeth.
        const double largest =
            Approximates(kMaxSampleSize)
                ? LargestPowerUpTo(oddsRatio, alphaValue, DiscordantPairs(kMaxSampleSize))
                : ExactPower(oddsRatio, alphaValue, kMaxSampleSize);
        if (!(largest >= target)) throw TotalBeyondLargest(largest);
        n = kMaxSampleSize;
        if (!(ComputePower(oddsRatio, alphaValue, n) >= target)) {
            exact_search::NoSampleSize("Exact-McNemar", n);
        }
    }
    effectSize = oddsRatio;
    UpdateProportionH1();
    power = target;
    sampleSize = n;
    return n;
}

// ---------------------------------------------------------- Sensitivity

double PowerExactMcNemar::PowerAtOddsRatio(double oddsRatio) {
    effectSize = oddsRatio;
    UpdateProportionH1();
    return ComputePower(oddsRatio, alpha, sampleSize);
}

// The binomial search over p2 above 0.5 on ceil(N pd) pairs; its effect is
// p2 - p1 for the time of the search, the answer the odds ratio of p2.
double PowerExactMcNemar::ApproximateEffectSize(double alphaValue, double target, double n) {
    double difference;
    {
        const Restore<bool> approximate(useApproximation, true);
        const Restore<bool> byDifference(effectIsDifference, true);
        difference = PowerExactBinomial::SolveEffectSize(alphaValue, target, DiscordantPairs(n));
    }
    const double p2 = proportion1 + difference;
    effectSize = p2 / (1.0 - p2);
    UpdateProportionH1();
    sampleSize = n;
    return effectSize;
}

// From the approximation's odds ratio: toward the null by factors 1.2
// while the power exceeds the target, or away from it by 1.2 and then 1.6
// until it reaches the target, then halving to the root. Above the null
// away is up, below it down.
double PowerExactMcNemar::ExactEffectSize(double alphaValue, double target, double n,
                                          double start) {
    alpha = alphaValue;
    sampleSize = n;
    const bool above = start >= 1.0;
    const double farthest = above ? kLargestOddsRatio : kSmallestOddsRatio;
    auto away = [&](double x, double factor) {
        return above ? std::min(x * factor, kLargestOddsRatio)
                     : std::max(x / factor, kSmallestOddsRatio);
    };
    // Toward the null, never across it: beyond OR 1 the two-tailed power
    // rises again, and the walk would end at a second, wrong odds ratio
    // with power 1.
    auto toward = [&](double x) {
        return exact_search::OnSideOfNull(above ? x / 1.2 : x * 1.2, 1.0, start);
    };
    double missing, reaching;
    if (PowerAtOddsRatio(start) > target) {
        double x = toward(start);
        while (x != 1.0 && PowerAtOddsRatio(x) > target) x = toward(x);
        missing = x;
        reaching = start;
    } else {
        double x = away(start, 1.2);
        double p = PowerAtOddsRatio(x);
        while (x != farthest && p < target) {
            x = away(x, 1.6);
            p = PowerAtOddsRatio(x);
        }
        // The power rises away from the null: its value at the side's end
        // is the largest the side gives.
        if (p < target) throw PowerBelowTarget(p);
        missing = start;
        reaching = x;
    }
    return exact_search::EffectRoot([&](double x) { return PowerAtOddsRatio(x); }, target, missing,
                                    reaching);
}

double PowerExactMcNemar::SolveEffectSize(double alphaValue, double target, double n) {
    alpha = alphaValue;
    power = target;
    sampleSize = n;
    analysisType = kSensitivity;
    double oddsRatio;
    if (Approximates(n)) {
        oddsRatio = ApproximateEffectSize(alphaValue, target, n);
    } else {
        // The approximation only gives the exact walk its start: where it
        // finds no odds ratio (few discordant pairs, a small alpha), the
        // exact power may still reach the target, and the walk starts
        // above the null.
        try {
            oddsRatio = ApproximateEffectSize(alphaValue, target, n);
        } catch (const QuorixError&) {
            oddsRatio = 2.0;
        }
        oddsRatio = ExactEffectSize(alphaValue, target, n, oddsRatio);
    }
    alpha = alphaValue;
    power = target;
    sampleSize = n;
    return oddsRatio;
}

// ------------------------------------------------------------ Criterion

// The smallest alpha whose exact power reaches the target, from the
// approximation's alpha: a walk up by 1.2 while the power misses the target
// (the power may reach it only above the target itself where the effect is
// small or N tiny: OR 14.06 with 2 pairs reaches power 0.7434582 first at
// alpha 0.75), else the start reaches it and the answer lies below; then
// halving to the digits shown.
double PowerExactMcNemar::ExactAlpha(double oddsRatio, double target, double n, double start) {
    auto powerAt = [&](double x) {
        Poll(*this);
        return ComputePower(oddsRatio, x, n);
    };
    const double largest = exact_search::kLargestAlpha;
    start = std::min(start, largest);
    if (powerAt(start) >= target) {
        return exact_search::SmallestAlphaReaching(powerAt, target, 0.0, start, "Exact-McNemar");
    }
    double lo = start, x = start;
    while (x < largest) {
        lo = x;
        x = std::min(1.2 * x, largest);
        if (powerAt(x) >= target) {
            return exact_search::SmallestAlphaReaching(powerAt, target, lo, x, "Exact-McNemar");
        }
    }
    // No alpha reaches the target (no effect, or too small a one).
    Unreachable("alpha", largest);
}

double PowerExactMcNemar::SolveAlpha(double oddsRatio, double target, double n) {
    effectSize = oddsRatio;
    power = target;
    // The pairs, not the discordant ones the approximation searches over,
    // also where a search fails.
    const Restore<double> pairsOnExit(sampleSize, n);
    analysisType = kCriterion;
    UpdateProportionH1();
    double result;
    {
        const double pairs = DiscordantPairs(n);
        if (!Approximates(n)) {
            result = RegionAlpha(oddsRatio, target, pairs);
        } else if (oneTailed) {
            result = OneTailedAlpha(oddsRatio, target, pairs, "Exact-McNemar");
        } else {
            result = TwoTailedAlpha(oddsRatio, target, pairs, "Exact-McNemar");
        }
        sampleSize = n;
    }
    if (!Approximates(n)) {
        // The approximation's alpha is only a start, and no start lies
        // below the floor.
        result = ExactAlpha(oddsRatio, target, n, std::max(result, exact_search::kAlphaFloor));
    }
    alpha = result;
    power = target;
    sampleSize = n;
    return result;
}

// ----------------------------------------------------------- Compromise

// From the size the approximation's alpha attains, the walk and halving of
// the exact family, beta summed over the acceptance regions, never taken as
// 1 - power. The approximation's alpha stands unless the answer's ratio is
// nearer to q.
double PowerExactMcNemar::ExactCompromise(double oddsRatio, double q, double n) {
    const Restore<bool> withBeta(wantBeta_, true);
    const Restore<bool> remembering(rememberPairs_, true);
    struct Forget {
        std::vector<PairsMemo>& memo;
        std::vector<TailMemo>& tails;
        ~Forget() {
            std::vector<PairsMemo>().swap(memo);
            std::vector<TailMemo>().swap(tails);
        }
    } forget{pairsMemo_, pairTails_};
    // Room at once for every number of pairs whose mass is above 1e-300,
    // as far as beta's walks go but at the smallest alphas: grown a piece
    // at a time, the memo would be moved and its pages touched anew at
    // each step.
    const BinomialTails pairs(n, discordantProportion);
    memoFirst_ = std::max(0.0, pairs.LowerCount(1e-300));
    const double memoLast = std::max(memoFirst_, std::min(n, pairs.UpperCount(1e-300)));
    pairsMemo_.assign(static_cast<size_t>(memoLast - memoFirst_) + 1, PairsMemo());
    // The pairs the power sums over at every alpha, as ExactPower counts
    // them, where the regions are not those of the ladders.
    pairTailsFirst_ = std::max(1.0, pairs.LowerCount(kNegligibleTail));
    const double tailsLast = std::min(n, pairs.UpperCount(kNegligibleTail));
    if (!oneTailed && alphaBalancing != kHalfEachSide && tailsLast >= pairTailsFirst_) {
        pairTails_.assign(static_cast<size_t>(tailsLast - pairTailsFirst_) + 1, TailMemo());
    }
    auto evaluate = [&](double x) {
        power = ComputePower(oddsRatio, x, n);
        compromiseBeta = exactBeta_;
        return exact_search::Step{actualAlpha > 0.0 ? exactBeta_ / actualAlpha : Infinity(),
                                  actualAlpha};
    };
    exact_search::RatioSides sides(q);
    auto at = sides.Track(evaluate);
    exact_search::CompromiseRules rules;
    rules.steps = exact_search::CompromiseRules::Steps::kSquareDownEachStep;
    rules.halving = exact_search::CompromiseRules::Halving::kLogarithm;
    rules.emptyStart = 1e-10;
    rules.maxHalvings = kMaxExpansions - 1;
    rules.startUnlessNearer = true;
    rules.nearestTried = true;
    rules.bracketFromStart = true;
    const double start = std::clamp(alpha, exact_search::kAlphaFloor, exact_search::kLargestAlpha);
    const exact_search::CompromiseResult searched =
        exact_search::CompromiseAlpha(at, q, start, rules);
    const bool balanced = !oneTailed && alphaBalancing != kHalfEachSide;
    // The ratio of the regions of alpha/2 on each side at 2 x, whose tails
    // are each within x: they hold every region a rule builds at alpha x
    // or below (its two tails together stay within alpha), and grow with
    // x, so their ratio bounds from below every ratio at or below x (worked
    // out without the regions remembered for the rule).
    auto lowestAtOrBelow = [&](double x) {
        const Restore<bool> forgetting(rememberPairs_, false);
        const Restore<int> halves(alphaBalancing, kHalfEachSide);
        return evaluate(2.0 * x).ratio;
    };
    // Whether q lies above the ratio of every step the row shows.
    bool aboveEvery = false;
    if (!searched.bracketed && searched.ratio < q) {
        // The walk down ended with the ratio still below q.
        const exact_search::Step floor = at(exact_search::kAlphaFloor);
        // The largest ratio an alpha the row shows gives: the floor's, where
        // the regions only grow with alpha. A balancing rule builds regions
        // that hold those of alpha/2 on each side at the same alpha, and
        // these grow with alpha, so their ratio at the floor bounds every
        // ratio the rule shows.
        exact_search::Step top = floor;
        if (balanced) {
            const Restore<bool> forgetting(rememberPairs_, false);
            const Restore<int> halves(alphaBalancing, kHalfEachSide);
            top.ratio = evaluate(exact_search::kAlphaFloor).ratio;
            at(exact_search::kAlphaFloor);
        }
        aboveEvery = floor.size > 0.0 && top.ratio < q;
        // Where the regions only grow with alpha, the ratios below the floor
        // only rise, and the next step below decides: where it comes nearer,
        // no alpha the row shows is the answer.
        if (!balanced && aboveEvery &&
            exact_search::NearerBelowFloor(
                at, top, q, [&](const auto& s) { return exact_search::SameStep(s, floor); })) {
            exact_search::NoAlphaAboveFloor("Solver-Compromise");
        }
    }
    const exact_search::CompromiseResult found =
        exact_search::ShownCompromiseAlpha(at, q, searched);
    if (balanced && std::isfinite(found.ratio)) {
        // The ratio moves both ways with alpha: the answer is the step
        // nearest to q of all steps, the ones below the floor among them.
        if (exact_search::SampledStepBelowFloorNearer(at, lowestAtOrBelow, q, found.ratio)) {
            exact_search::NoAlphaAboveFloor("Solver-Compromise");
        }
        at(found.alpha);
    }
    ratioBeyond = (aboveEvery && found.ratio < q) ||
                  sides.Side(at, found.alpha, found.ratio) != exact_search::Beyond::kNone;
    alpha = found.alpha;
    return found.ratio;
}

// The step of the Compromise's evaluations at alpha: the conditional test
// on the discordant pairs of the approximation, or the exact test.
exact_search::Step PowerExactMcNemar::CompromiseStep(double alphaValue) {
    const double n = sampleSize;
    if (Approximates(n)) {
        const double pairs = DiscordantPairs(n);
        actualPower = BinomialPower(effectSize, alphaValue, pairs);
        compromiseBeta = AcceptedBeta(pairs);
        sampleSize = n;
    } else {
        const Restore<bool> withBeta(wantBeta_, true);
        power = ComputePower(effectSize, alphaValue, n);
        compromiseBeta = exactBeta_;
    }
    return {actualAlpha > 0.0 ? compromiseBeta / actualAlpha : Infinity(), actualAlpha};
}

double PowerExactMcNemar::SolveCompromise(double oddsRatio, double q, double n) {
    ratio = q;
    sampleSize = n;
    effectSize = oddsRatio;
    analysisType = kCompromise;
    UpdateProportionH1();
    double result;
    {
        // Where the exact search follows, the approximation's answer is only
        // its start, and the exact test decides what lies below the floor.
        const Restore<bool> atFloor(compromiseAtFloor_, Approximates(n));
        result = PowerExactBinomial::SolveCompromise(oddsRatio, q, DiscordantPairs(n));
        sampleSize = n;
    }
    if (!Approximates(n)) result = ExactCompromise(oddsRatio, q, n);
    sampleSize = n;
    return result;
}

// ------------------------------------------------------ inputs, outputs

bool PowerExactMcNemar::CheckEffectSize(int, double oddsRatio) {
    return CheckOddsRatio(oddsRatio, kSmallestOddsRatio);
}

void PowerExactMcNemar::AddEffectInput(PropertyList* inputs) {
    AddEffectSizeInput(inputs, kOddsRatioId, GetTestId(), std::string(), true);
}

void PowerExactMcNemar::AddNullProportionInput(PropertyList* inputs) {
    AddDiscordantProportionInput(inputs, discordantProportion);
}

bool PowerExactMcNemar::ReadNullProportion(PropertyList* inputs, double* pd, int* row) {
    *pd = ReadDiscordantProportion(inputs, row);
    return CheckNamedRangeInclusive("Prop discordant pairs", *pd, kProportionMargin);
}

void PowerExactMcNemar::StoreNullProportion(double pd) {
    discordantProportion = pd;
    proportion1 = 0.5;
}

bool PowerExactMcNemar::CheckEffectInput(AnalysisType type, double oddsRatio, double) {
    if (!CheckOddsRatio(oddsRatio, kSmallestOddsRatio)) return false;
    // An odds ratio of 1 is no effect: the power is alpha at every N, and
    // A priori has no sample size to find.
    if (type == kAPriori && !(std::fabs(oddsRatio - 1.0) > 1e-6)) {
        messages
            << "In an a priori analysis, the odds ratio\nmust differ from 1 by more than 1e-06.";
        return false;
    }
    return true;
}

// The approximation's lists begin with the critical counts of the
// conditional test; its Compromise shows no actual alpha and no proportions.
OutputTable PowerExactMcNemar::Outputs(AnalysisType type) {
    const bool approximate = Approximates(sampleSize);
    OutputTable table;
    if (approximate) {
        AppendRows(table, {LowerCriticalRow(kLowerCriticalNId, true),
                           UpperCriticalRow(kUpperCriticalNId, true)});
    }
    switch (type) {
        case kAPriori:
            AppendRows(table, {TotalSampleSizeRow(), ActualPowerRow(), ActualAlphaRow()});
            break;
        case kCompromise:
            table.push_back(AlphaRow());
            if (!approximate) table.push_back(ActualAlphaRow());
            AppendRows(table, {BetaRow(), PowerRow(), ActualRatioRow()});
            if (approximate) return table;
            break;
        case kCriterion:
            AppendRows(table, {AlphaRow(), ActualPowerRow()});
            break;
        case kPostHoc:
            AppendRows(table, {PowerRow(), ActualAlphaRow()});
            break;
        case kSensitivity:
            AppendRows(table, {EffectSizeRow(kOddsRatioId), ActualAlphaRow()});
            break;
    }
    AppendRows(table, {Row(kProportionP12Id, [this] { return proportionP12; }),
                       Row(kProportionP21Id, [this] { return proportionP21; })});
    return table;
}

// The list is built again: whether the approximation was used may depend on
// the N just found.
void PowerExactMcNemar::GetOutputs(AnalysisType type, PropertyList* outputs) {
    // N decides the method, so the rows follow the last result.
    BuildOutputList(type, outputs);
    PowerAnalysis::GetOutputs(type, outputs);
}
