#include "power/exact/power_exact_correlation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "analysis/alpha_range.h"
#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "analysis/plot_data.h"
#include "analysis/property.h"
#include "analysis/read_check_solve.h"
#include "analysis/shown_root.h"
#include "distributions/correlation.h"
#include "distributions/mrc.h"
#include "distributions/normal.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "power/exact/exact_search.h"

namespace {

// The searches for alpha stay within [kSmallestAlphaInput, kLargestAlpha]; a
// Criterion alpha whose power misses the target by more than
// kPowerMismatch means that no alpha gives the power asked for. The floor
// is the smallest alpha every analysis type takes (kSmallestAlphaInput):
// below it lies no answer a user can type back.
constexpr double kLargestAlpha = 0.9999999999;
constexpr double kPowerMismatch = 0.5;
// The admitted range of H1 rho^2, one in every analysis type.
constexpr double kSmallestRho2 = 1e-6;
constexpr double kLargestRho2 = 0.999999;

[[noreturn]] void Underflow() {
    throw QuorixError("Underflow", 0, 0.0);
}

[[noreturn]] void NoCompromise() {
    throw QuorixError("Solver-Compromise: no solution", QuorixError::kNoConvergence, 0.0);
}

// The root in t = log(alpha) of an objective g that grows with t, between
// lo with g < 0 and hi with g > 0: regula falsi with the Illinois halving,
// and a halving of the interval wherever a value is infinite or a step
// gains too little. On the log scale an alpha of 1e-40 is found to the
// same relative precision as one of 0.05, where an absolute tolerance in
// alpha would stop at once. Ends at 1e-12 in t (alpha to 1e-12 of
// itself), or where g is 0; leaves the last bracket in [*lastLo, *lastHi].
double RootInLogAlpha(PowerAnalysis& test, const char* where,
                      const std::function<double(double)>& g, double lo, double gLo, double hi,
                      double gHi, double* lastLo, double* lastHi) {
    *lastLo = lo;
    *lastHi = hi;
    constexpr int kMaxSteps = 300;
    constexpr double kTolerance = 1e-12;
    int side = 0;
    for (int i = 0; i < kMaxSteps && hi - lo > kTolerance * std::max(1.0, std::fabs(lo)); ++i) {
        if (test.IsCancelled()) throw CancelledError();
        const double width = hi - lo;
        double t = (lo + hi) / 2.0;
        if (std::isfinite(gLo) && std::isfinite(gHi) && i % 4 != 3)
            t = lo + width * (gLo / (gLo - gHi));
        if (!(lo < t && t < hi)) t = (lo + hi) / 2.0;
        const double v = g(t);
        if (std::isnan(v)) {
            throw QuorixError(std::string(where) + ": function value is not a number",
                              QuorixError::kUnknown, std::exp(t));
        }
        if (v == 0.0) {
            *lastLo = *lastHi = t;
            return t;
        }
        if (v < 0.0) {
            lo = t;
            gLo = v;
            if (side == -1 && std::isfinite(gHi)) gHi /= 2.0;
            side = -1;
        } else {
            hi = t;
            gHi = v;
            if (side == 1 && std::isfinite(gLo)) gLo /= 2.0;
            side = 1;
        }
        *lastLo = lo;
        *lastHi = hi;
    }
    return std::fabs(gLo) <= std::fabs(gHi) ? lo : hi;
}

// The alpha an answer shows for the root of g (rising in t = log(alpha))
// that RootInLogAlpha finds (into *root): the root rounded to the digits
// the row shows, settled by g at a boundary between two shown values where
// the search's last bracket straddles one, within the range Post hoc
// accepts.
double ShownAlphaOfRoot(PowerAnalysis& test, const char* where,
                        const std::function<double(double)>& g, double lo, double gLo, double hi,
                        double gHi, double* root) {
    double lastLo = 0.0, lastHi = 0.0;
    *root = std::exp(RootInLogAlpha(test, where, g, lo, gLo, hi, gHi, &lastLo, &lastHi));
    const double a = ShownRootInBracket(std::exp(lastLo), std::exp(lastHi),
                                        [&](double x) { return g(std::log(x)); });
    return std::clamp(a, kSmallestAlphaInput, kLargestAlphaInput);
}

// The end of a walk for an objective g that rises with t = log(alpha): from
// alpha 0.05 in steps of logit(alpha) that double, down to the floor of
// 1e-7 while g > 0 and up to the top of 0.9999999999 while g < 0, so that
// an answer near 0.05 is bracketed by a few evaluations next to it and one
// near the floor by some five, where evaluations at both ends of the range
// would cost tail sums at 1e-7 and at 1e-10 wherever the answer lies.
// Leaves [lo, hi] with g(lo) < 0 <= g(hi); false where g keeps its sign
// (or is not a number) up to the end it walks to.
bool BracketLogAlpha(PowerAnalysis& test, const std::function<double(double)>& g, double* lo,
                     double* gLo, double* hi, double* gHi) {
    const double floor = std::log(kSmallestAlphaInput), top = std::log(kLargestAlpha);
    auto logit = [](double t) { return t - std::log1p(-std::exp(t)); };
    auto logAlpha = [](double s) { return -std::log1p(std::exp(-s)); };
    const double sFloor = logit(floor), sTop = logit(top);
    double s = logit(std::log(0.05));
    double t = logAlpha(s), v = g(t);
    for (double step = 1.0;; step *= 2.0) {
        if (test.IsCancelled()) throw CancelledError();
        if (std::isnan(v)) return false;
        if (v >= 0.0) {
            *hi = t, *gHi = v;
            if (s <= sFloor) return false;
            s = std::max(s - step, sFloor);
            t = s == sFloor ? floor : logAlpha(s);
            v = g(t);
            if (v < 0.0) {
                *lo = t, *gLo = v;
                return true;
            }
        } else {
            *lo = t, *gLo = v;
            if (s >= sTop) return false;
            s = std::min(s + step, sTop);
            t = s == sTop ? top : logAlpha(s);
            v = g(t);
            if (v >= 0.0) {
                *hi = t, *gHi = v;
                return true;
            }
        }
    }
}

// Criterion: the alpha whose power is the target, searched on the log
// scale down to the floor of 1e-7, shown rounded to its digits: the power
// is continuous in alpha, so the target lies between the powers half a
// unit of the last digit below and above the alpha shown. The root itself
// goes to *root: the critical values shown are its own, each right to its
// digits (those of the alpha shown may differ in their last digits). A
// target that no alpha in the range reaches is reported as an underflow,
// never as a bracket end; where the power at the floor already reaches it
// and `belowFloor` names the search, the answer lies below every alpha the
// row shows, and the failure says so as the other exact tests do.
template <class Test>
double CriterionAlpha(Test& test, double effect, double target, double n, double* root,
                      const char* belowFloor = nullptr) {
    test.effectSize = effect;
    test.power = target;
    test.sampleSize = n;
    test.analysisType = kCriterion;
    auto g = [&](double t) { return test.ComputePower(effect, std::exp(t), n) - target; };
    double lo = 0.0, gLo = 0.0, hi = 0.0, gHi = 0.0;
    double a = 0.0;
    *root = 0.0;
    bool floorReaches = false;
    try {
        if (!BracketLogAlpha(test, g, &lo, &gLo, &hi, &gHi)) {
            floorReaches = belowFloor != nullptr && g(std::log(kSmallestAlphaInput)) >= 0.0;
            Underflow();
        }
        a = ShownAlphaOfRoot(test, "Solver-Alpha", g, lo, gLo, hi, gHi, root);
    } catch (const QuorixError&) {
        if (floorReaches) exact_search::NoAlphaAboveFloor(belowFloor);
        Underflow();
    }
    test.distribution->SetNoncentrality(0.0);
    if (std::fabs(target - test.ComputePower(effect, a, n)) > kPowerMismatch) Underflow();
    test.alpha = a;
    return a;
}

// Compromise: the alpha at which beta, summed over the acceptance region,
// is q alpha, searched on the log scale as log(q alpha) - log(beta), which
// grows with alpha. Where even the floor of 1e-7 leaves beta below
// q alpha the answer lies below every alpha the row shows; where the top
// leaves it above, no alpha solves it.
template <class Test>
double CompromiseAlpha(Test& test, double effect, double q, double n) {
    test.effectSize = effect;
    test.ratio = q;
    test.sampleSize = n;
    test.analysisType = kCompromise;
    auto g = [&](double t) {
        const double beta = test.ComputeBeta(effect, std::exp(t), n);
        if (std::isnan(beta)) return beta;
        return std::log(q) + t - std::log(beta);
    };
    double lo = 0.0, gLo = 0.0, hi = 0.0, gHi = 0.0;
    if (!BracketLogAlpha(test, g, &lo, &gLo, &hi, &gHi)) {
        // Where beta at the floor still lies below q alpha, the root lies
        // below every alpha the row shows.
        if (hi == std::log(kSmallestAlphaInput) && gHi > 0.0) {
            exact_search::NoAlphaAboveFloor("Solver-Compromise");
        }
        NoCompromise();
    }
    double root = 0.0;
    const double a = ShownAlphaOfRoot(test, "Solver-Compromise", g, lo, gLo, hi, gHi, &root);
    test.alpha = a;
    return a;
}

// The solve of each analysis type, shared by both tests: the searches put
// back the shown value when they fail, Criterion reports an unreachable
// target as an underflow.
template <class Test>
void SolveAnalysis(Test& test, AnalysisType type, double rho1, double a, double pw, double q,
                   double n, int direction) {
    switch (type) {
        case kAPriori: {
            const double total = RestoringOnFailure(
                test.sampleSize, [&] { return test.SolveSampleSize(rho1, a, pw, true); });
            if (total > kLargestTotalSampleSize) {
                // Only totals every type takes: the largest answers where
                // it reaches the target.
                double atLargest = NAN;
                try {
                    atLargest = test.ComputePower(rho1, a, kLargestTotalSampleSize);
                } catch (const QuorixError&) {
                    // A design of more predictors than that total takes:
                    // no total reaches the target.
                    throw QuorixError("No sample size reaches the target power.",
                                      QuorixError::kAboveUpperBound, total);
                }
                if (!(atLargest >= pw)) throw TotalBeyondLargest(atLargest);
                test.sampleSize = kLargestTotalSampleSize;
                test.actualPower = atLargest;
            } else {
                test.sampleSize = total;
            }
            break;
        }
        case kSensitivity:
            test.effectDirection = direction == 0 ? -1.0 : 1.0;
            test.effectSize =
                RestoringOnFailure(test.effectSize, [&] { return test.SolveEffectSize(a, pw, n); });
            break;
        case kPostHoc:
            test.power = test.ComputePower(rho1, a, n);
            break;
        case kCriterion:
            test.alpha = test.SolveAlpha(rho1, pw, n);
            test.power = pw;
            break;
        case kCompromise:
            test.alpha = test.SolveCompromise(rho1, q, n);
            test.power = test.ComputePower(rho1, test.alpha, n);
            break;
    }
}

// What both tests start from: an effect of 0.3 against 0 with N = 100.
void SetCorrelationStandardValues(PowerAnalysis& test) {
    test.df = 1.0;
    test.distribution->SetNoncentrality(0.0);
    test.alpha = 0.05;
    test.power = 0.95;
    test.effectSize = 0.3;
    test.sampleSize = 100.0;
    test.effectDirection = 1.0;
    test.ratio = kStandardRatio;
}

// The path of both tests: the tails, the test's H0 design (readNull) and,
// in Sensitivity, the direction of the search ahead of the given inputs;
// the effect rows, alpha and power, N and the ratio in this order; once
// they pass, the tails and the design (takeNull) are taken and the type
// solved by SolveAnalysis.
template <class Test>
CalculateStatus RunCorrelationPath(Test& test, AnalysisType type, PropertyList* inputs,
                                   ParameterId effectId, const std::function<int()>& readNull,
                                   InputTable effect, InputCheck n,
                                   const std::function<void()>& takeNull) {
    int tails = 0, direction = 1;
    ReadCheckSolve path;
    path.effectId = effectId;
    path.readDesign = [&] {
        int tailsRow = -1;
        tails = test.ReadTails(inputs, &tailsRow);
        if (const int row = readNull(); row >= 0) return row;
        if (type == kSensitivity) {
            int directionRow = -1;
            direction = test.ReadEffectDirection(inputs, &directionRow);
        }
        return -1;
    };
    path.checks = JoinChecks({std::move(effect),
                              AlphaPowerChecks(test),
                              {std::move(n), RatioInRange(test, 0.01, 100.0)}});
    path.takeDesign = [&](GivenValues&) {
        // Any other type reads the design and takes nothing.
        if (!(kAPriori <= type && type <= kCompromise)) return;
        test.oneTailed = tails == 0;
        takeNull();
    };
    path.solve = [&](const GivenValues& v) {
        SolveAnalysis(test, type, v.effect, v.alpha, v.power, v.ratio,
                      static_cast<double>(v.sampleSize), direction);
    };
    return RunReadCheckSolve(test, type, inputs, path);
}

// The Sensitivity objective of a search on one side of the H0 value: it
// grows with x on the searched side and stays positive beyond the H0 value,
// so that a bracket never settles on the wrong side.
double SignedObjective(double v, double x, double nullValue, double direction) {
    if (direction > 0.0) return x >= nullValue ? v : v + 1.0;
    return x <= nullValue ? -v : v + 1.0;
}

// Fisher's z of a correlation.
double FisherZ(double r) {
    return 0.5 * (std::log1p(r) - std::log1p(-r));
}

}  // namespace

// ============================================== one correlation (605)

PowerExactOneCorr::PowerExactOneCorr() {
    distribution = new CorrDistribution(0.0, 20.0);
    PowerExactOneCorr::SetStandardValues();
}

void PowerExactOneCorr::SetStandardValues() {
    SetCorrelationStandardValues(*this);
    rhoH0 = 0.0;
}

PowerAnalysis* PowerExactOneCorr::Clone() {
    auto* copy = CloneAs<PowerExactOneCorr>();
    copy->rhoH0 = rhoH0;
    copy->useApproximation = useApproximation;
    copy->exactLimit = exactLimit;
    copy->unreachableCheckN = unreachableCheckN;
    return copy;
}

bool PowerExactOneCorr::Approximates(double n) const {
    const double whole = std::trunc(n);
    return (useApproximation && whole > 3.0) || whole > exactLimit;
}

std::string PowerExactOneCorr::GetMethodText() {
    return Approximates(sampleSize) ? "large sample approximation (Fisher Z)"
                                    : "exact distribution";
}

void PowerExactOneCorr::SetCentralDistribution() {
    if (distribution->GetName() == "Normal") {
        distribution->SetParam(0, 0.0);
        distribution->SetParam(1, 1.0);
    } else {
        distribution->SetNoncentrality(NullValue());
    }
}

void PowerExactOneCorr::SetNoncentralDistribution() {
    if (distribution->GetName() == "Normal") {
        const double s = std::sqrt(1.0 / (sampleSize - 3.0));
        distribution->SetParam(0, (FisherZ(effectSize) - FisherZ(NullValue())) / s);
        distribution->SetParam(1, 1.0);
    } else {
        distribution->SetNoncentrality(effectSize);
    }
}

double PowerExactOneCorr::ComputePower(double effect, double alphaValue, double n) {
    effectSize = effect;
    alpha = alphaValue;
    sampleSize = n;
    const double rho0 = NullValue();
    const bool lowerTail = effect < rho0;

    NormalDistribution normal(0.0, 1.0);
    Distribution* d = distribution;
    if (Approximates(n)) {
        d = &normal;
    } else {
        distribution->SetParam(1, n);
        distribution->SetNoncentrality(rho0);
    }
    // Critical values under H0; an upper one as the mirror image of the
    // lower one (r under -rho0, z about 0), since 1 - alpha rounds to 1
    // below 1.1e-16.
    auto upperQuantile = [&](double a) {
        if (d == &normal) return -normal.Quantile(a);
        distribution->SetNoncentrality(-rho0);
        const double x = -distribution->Quantile(a);
        distribution->SetNoncentrality(rho0);
        return x;
    };
    const CriticalValues& c = critical_;
    const bool known = d == distribution && c.n == n && c.alpha == alpha && c.rho0 == rho0 &&
                       c.oneTailed == oneTailed && c.lowerTail == lowerTail;
    if (known) {
        criticalValue = c.upper;
        criticalValue2 = c.lower;
    } else if (d == distribution && rho0 == 0.0) {
        // r is symmetric about 0 under rho = 0: one quantile serves both
        // tails, from the lower one, where alpha keeps all its digits.
        const double lower = d->Quantile(oneTailed ? alpha : alpha / 2.0);
        criticalValue = oneTailed && lowerTail ? lower : -lower;
        criticalValue2 = oneTailed ? criticalValue : lower;
    } else if (oneTailed) {
        criticalValue = lowerTail ? d->Quantile(alpha) : upperQuantile(alpha);
        criticalValue2 = criticalValue;
    } else if (auto* r = dynamic_cast<CorrDistribution*>(d)) {
        // Both tails' searches in one walk of the series at each step.
        double mirrored = 0.0;
        r->QuantilesOfBothSigns(alpha / 2.0, &criticalValue2, &mirrored);
        criticalValue = -mirrored;
    } else {
        criticalValue = upperQuantile(alpha / 2.0);
        criticalValue2 = d->Quantile(alpha / 2.0);
    }
    if (d == distribution && !known)
        critical_ = {n, alpha, rho0, oneTailed, lowerTail, criticalValue, criticalValue2};
    // Their probabilities under H1.
    if (d == &normal) {
        normal.SetParam(0, (FisherZ(effect) - FisherZ(rho0)) / std::sqrt(1.0 / (n - 3.0)));
    } else {
        distribution->SetNoncentrality(effect);
    }
    // P(X > x) under H1 from the lower tail of the mirror image (r under
    // -rho, z under -mean), so that a small upper tail keeps its digits.
    auto above = [&](double x) {
        if (d == &normal) {
            NormalDistribution mirror(-normal.GetParam(0), 1.0);
            return mirror.Cdf(-x);
        }
        distribution->SetNoncentrality(-effect);
        const double p = distribution->Cdf(-x);
        distribution->SetNoncentrality(effect);
        return p;
    };
    double result;
    if (oneTailed) {
        const double below = d->Cdf(criticalValue);
        result = lowerTail ? below : 1.0 - below;
        beta_ = std::max(lowerTail ? (wantBeta_ ? above(criticalValue) : 1.0 - below) : below, 0.0);
    } else {
        double upper = 0.0, lower = 0.0;
        if (auto* r = dynamic_cast<CorrDistribution*>(d)) {
            r->CdfPair(criticalValue, criticalValue2, &upper, &lower);
        } else {
            upper = d->Cdf(criticalValue);
            lower = d->Cdf(criticalValue2);
        }
        result = 1.0 - (upper - lower);
        // criticalValue is the upper count here, criticalValue2 the lower;
        // the acceptance region from the side away from the bulk of H1.
        beta_ =
            lowerTail && wantBeta_ ? above(criticalValue2) - above(criticalValue) : upper - lower;
        beta_ = std::max(beta_, 0.0);
        if (GetEffectSize() < 0.0) std::swap(criticalValue, criticalValue2);
    }
    return result;
}

// The alpha shown is the root rounded to its digits (CriterionAlpha), and
// the critical values are those of the root.
double PowerExactOneCorr::SolveAlpha(double effect, double target, double n) {
    double root = 0.0;
    const double shown = CriterionAlpha(*this, effect, target, n, &root, "Exact-Correlation");
    ComputePower(effect, root, n);
    distribution->SetNoncentrality(0.0);
    alpha = shown;
    return shown;
}

// The root rounded to the digits shown, where the power, beta and critical
// values are evaluated after it, so that Post hoc at the alpha shown gives
// them again.
double PowerExactOneCorr::SolveCompromise(double effect, double q, double n) {
    const double root = CompromiseAlpha(*this, effect, q, n);
    alpha = std::min(ShownOutputValue(root), exact_search::kLargestAlpha);
    return alpha;
}

double PowerExactOneCorr::ComputeBeta(double effect, double alphaValue, double n) {
    wantBeta_ = true;
    try {
        ComputePower(effect, alphaValue, n);
    } catch (...) {
        wantBeta_ = false;
        throw;
    }
    wantBeta_ = false;
    return beta_;
}

void PowerExactOneCorr::BracketSampleSize() {
    BracketSampleSizeFrom(3.0, 100.0);
}

// The exact power depends on N only through the nearest whole number, so
// the general search, which narrows a step of that function to 1e-10,
// evaluates it some 50 times; with Fisher's z the general search would cross
// N = 3, whose exact power has nothing to do with z's. The smallest N the
// test takes, 3, keeps the exact distribution of r under either method (z
// has no variance there), and its power may lie above that of the next few
// N: it is tried first. From 4 on the power grows with N, and Fisher's z
// gives N to within a pair or two; from there a few whole N decide. The
// general search answers wherever this one would leave the range of the
// chosen method.
double PowerExactOneCorr::SolveSampleSize(double effect, double alphaValue, double target,
                                          bool round) {
    constexpr double kSmallest = 3.0;
    const double highest =
        useApproximation ? static_cast<double>(kLargestTotalSampleSize) : std::trunc(exactLimit);
    if (round && highest >= kSmallest) {
        effectSize = effect;
        alpha = alphaValue;
        power = target;
        analysisType = kAPriori;
        auto answer = [&](double n) {
            sampleSize = n;
            actualPower = ComputePower(effect, alphaValue, n);
            return n;
        };
        if (ComputePower(effect, alphaValue, kSmallest) >= target) return answer(kSmallest);
        const double rho0 = NullValue();
        const double shift = std::fabs(FisherZ(effect) - FisherZ(rho0));
        double start = 0.0;
        try {
            NormalDistribution normal(0.0, 1.0);
            const double za = normal.Quantile(1.0 - (oneTailed ? alphaValue : alphaValue / 2.0));
            const double zb = normal.Quantile(target);
            start = std::pow((za + zb) / shift, 2.0) + 3.0;
        } catch (const QuorixError&) {
            start = 0.0;
        }
        // A start beyond the exact limit starts the exact part at the limit,
        // whose power may reach the target where the approximation's does
        // not.
        if (std::isfinite(start)) {
            const double n = WholeSampleSizeFrom(std::min(start, highest), effect, alphaValue,
                                                 target, 4.0, highest);
            if (n > 0.0) return answer(n);
        }
        // Above the exact limit the approximation's power, on whole N: the
        // general search over real N would take the exact distribution's
        // power at N between the limit and the next whole N, and show that
        // next N, whose approximate power may miss the target (N 21 with
        // the limit at 20).
        const double largest = static_cast<double>(kLargestTotalSampleSize);
        if (highest < largest) {
            const double lowest = std::max(highest + 1.0, 4.0);
            const double from = std::isfinite(start) ? std::max(start, lowest) : lowest;
            const double n = WholeSampleSizeFrom(from, effect, alphaValue, target, lowest, largest);
            if (n > 0.0) return answer(n);
        }
    }
    return PowerExact::SolveSampleSize(effect, alphaValue, target, round);
}

double PowerExactOneCorr::WholeSampleSizeFrom(double start, double effect, double alphaValue,
                                              double target, double lowest, double highest) {
    auto reaches = [&](double n) {
        if (IsCancelled()) throw CancelledError();
        return ComputePower(effect, alphaValue, n) >= target;
    };
    double fails = 0.0, holds = 0.0;  // power(fails) < target <= power(holds)
    double n = std::max(lowest, std::ceil(start));
    double step = 1.0;
    if (reaches(n)) {
        holds = n;
        for (;;) {
            n = std::max(holds - step, lowest - 1.0);
            if (n < lowest || !reaches(n)) break;
            holds = n;
            step *= 2.0;
        }
        fails = n;
    } else {
        fails = n;
        for (;;) {
            n = std::min(fails + step, highest);
            if (!(n > fails)) return 0.0;
            if (reaches(n)) break;
            fails = n;
            step *= 2.0;
        }
        holds = n;
    }
    while (holds - fails > 1.0) {
        const double mid = std::floor((fails + holds) / 2.0);
        if (reaches(mid)) {
            holds = mid;
        } else {
            fails = mid;
        }
    }
    return holds;
}

// The side searched holds only the correlations every type takes for
// rho1: from H0, or from the nearest admitted rho1 where H0 lies beyond it,
// to the end of the admitted range.
constexpr double kLargestRhoInput = 0.999999;

namespace {

double NearEndOfSide(double rho0, double direction) {
    return direction > 0.0 ? std::max(rho0, -kLargestRhoInput) : std::min(rho0, kLargestRhoInput);
}

}  // namespace

void PowerExactOneCorr::BracketEffectSize() {
    const double nearEnd = NearEndOfSide(NullValue(), effectDirection);
    if (effectDirection > 0.0) {
        BracketFromStart(nearEnd, kLargestRhoInput, (nearEnd + kLargestRhoInput) / 2.0);
    } else {
        BracketFromStart(-kLargestRhoInput, nearEnd, (nearEnd - kLargestRhoInput) / 2.0);
    }
}

// The power grows as rho1 moves away from rho0: where it misses the target
// at the end of the side, no correlation a user can type reaches it. Where
// the side begins beyond H0, its first rho1 may give more than the target
// already: the answer then lies where the power dips back to it, if it
// does, else the least power of the side is refused.
double PowerExactOneCorr::SolveEffectSize(double alphaValue, double target, double n) {
    sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();
    const double nearEnd = NearEndOfSide(NullValue(), effectDirection);
    const double end = effectDirection > 0.0 ? kLargestRhoInput : -kLargestRhoInput;
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        return ComputePower(x, alphaValue, n);
    };
    if (nearEnd != NullValue()) {
        const double first = powerAt(nearEnd);
        if (first > target) {
            exact_search::Peak dip =
                exact_search::LargestPower([&](double x) { return -powerAt(x); }, nearEnd, end);
            if (-dip.power > first) dip = {nearEnd, -first};
            if (-dip.power > target) {
                sensitivityLeast_ = -dip.power;
                throw QuorixError("Solver-EffectSize: the power stays above the target",
                                  QuorixError::kBelowLowerBound, nearEnd);
            }
            alpha = alphaValue;
            power = target;
            sampleSize = n;
            analysisType = kSensitivity;
            bracketLow = std::min(nearEnd, dip.at);
            bracketHigh = std::max(nearEnd, dip.at);
            return SolveInBracket("Solver-EffectSize", 100);
        }
    }
    const double atEnd = powerAt(end);
    if (atEnd < target) throw PowerBelowTarget(atEnd);
    return PowerExact::SolveEffectSize(alphaValue, target, n);
}

double PowerExactOneCorr::SensitivityObjective(double x) {
    const double v = ComputePower(x, alpha, sampleSize) - power;
    return SignedObjective(v, x, NullValue(), effectDirection);
}

bool PowerExactOneCorr::IsTargetPowerUnreachable(const double* effect, double alphaValue,
                                                 double target) {
    const bool chosen = useApproximation;
    useApproximation = true;
    double reached = 0.0;
    try {
        reached = ComputePower(*effect, alphaValue, unreachableCheckN);
    } catch (...) {
        useApproximation = chosen;
        throw;
    }
    useApproximation = chosen;
    return target > reached;
}

bool PowerExactOneCorr::CheckSampleSize(int, double n) {
    return CheckTotalSampleSize(static_cast<int>(std::trunc(n)), 3, kLargestTotalSampleSize);
}

// In A priori the two correlations must differ; the answer of that check
// counts, not only its message.
bool PowerExactOneCorr::CheckEffectSize(int type, double rho1) {
    if (!CheckEffectSizeRange("r", rho1, -0.999999, 0.999999)) return false;
    if (type == kAPriori &&
        !CheckAprioriEffectNonZero("different values for the population and test correlation", rho1,
                                   NullValue()))
        return false;
    return true;
}

void PowerExactOneCorr::BuildInputList(AnalysisType type, PropertyList* inputs) {
    AddTailsInput(inputs);
    if (type == kSensitivity)
        AddEffectDirectionInput(inputs, "r $\\le$ $\\rho$", "r $\\ge$ $\\rho$");
    AddGivenInputs(*this, type, inputs, [&] {
        AddEffectSizeInput(inputs, kCorrelationRhoH1Id, GetTestId(), std::string(), true);
    });
    if (GivenInputsOf(type).sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddDoubleInput(inputs, kCorrelationRhoH0Id, rhoH0);
}

CalculateStatus PowerExactOneCorr::Calculate(AnalysisType type, PropertyList* inputs) {
    double rho0 = 0.0;
    auto readNull = [&] {
        int rho0Row = -1;
        rho0 = ReadDouble(inputs, kCorrelationRhoH0Id, &rho0Row);
        if (!CheckNamedRange("Correlation $\\rho$ H0", rho0, 0.0)) return rho0Row;
        // At rho0 = +-1 the sample correlation has no distribution under H0
        // to take a critical value from: the open interval the message names.
        if (!(std::fabs(rho0) < 1.0)) {
            messages << "Correlation $\\rho$ H0 is outside the admissible range (-1, 1).";
            return rho0Row;
        }
        // H0 beyond the largest admitted |rho1| on the side searched: the
        // side holds no rho1 a user can type.
        if (type == kSensitivity) {
            int directionRow = -1;
            const bool upward = ReadEffectDirection(inputs, &directionRow) != 0;
            if (upward ? rho0 > kLargestRhoInput : rho0 < -kLargestRhoInput) {
                std::ostringstream null;
                null << std::setprecision(12) << rho0;
                messages << "No Correlation $\\rho$ H1 of the admissible range ("
                         << -kLargestRhoInput << ", " << kLargestRhoInput << ")\nlies "
                         << (upward ? "above" : "below")
                         << " Correlation $\\rho$ H0 = " << null.str() << ".";
                return directionRow;
            }
        }
        return -1;
    };
    // The H0 value enters the check of rho1; the shown one stays until the
    // checks have passed.
    InputCheck rho1{Given::kEffect, [&](const GivenValues& v) {
                        const double shownNull = rhoH0;
                        rhoH0 = rho0;
                        const bool admissible = CheckEffectSize(type, v.effect);
                        rhoH0 = shownNull;
                        return admissible;
                    }};
    InputCheck n{Given::kSampleSize, [this](const GivenValues& v) {
                     return CheckSampleSize(v.Row(Given::kSampleSize),
                                            static_cast<double>(v.sampleSize));
                 }};
    sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();
    return WithinAlphaRange(type, inputs, [&] {
        try {
            return RunCorrelationPath(*this, type, inputs, kCorrelationRhoH1Id, readNull, {rho1}, n,
                                      [&] { rhoH0 = rho0; });
        } catch (const QuorixError&) {
            if (type != kSensitivity || std::isnan(sensitivityLeast_)) throw;
            int row = -1;
            inputs->FindWithIndex(ParameterNames[kPowerId], &row);
            ClearMessage();
            messages << "The power is at least " << PowerAtLeastText(sensitivityLeast_)
                     << " at every effect size on the side searched:\nno effect size gives the "
                        "power asked for.";
            return row;
        }
    });
}

OutputTable PowerExactOneCorr::Outputs(AnalysisType type) {
    // Large samples take the normal approximation: its critical z in place
    // of the critical r.
    const bool approximate = Approximates(sampleSize);
    OutputTable table = {LowerCriticalRow(approximate ? kLowerCriticalZId : kLowerCriticalRId),
                         UpperCriticalRow(approximate ? kUpperCriticalZId : kUpperCriticalRId)};
    AppendRows(table, TypeOutputs(type));
    return table;
}

// The list was built with the method of the N held before the calculation;
// the critical values are labelled with the method of the final N.
void PowerExactOneCorr::GetOutputs(AnalysisType type, PropertyList* outputs) {
    // N decides the method, so the rows follow the last result.
    BuildOutputList(type, outputs);
    PowerAnalysis::GetOutputs(type, outputs);
}

// With Fisher's z the curves are drawn on the z scale: a standard normal
// distribution stands in for the distribution of r while they are sampled.
void PowerExactOneCorr::MakeDistributionPlot(PlotData* plot) {
    if (!Approximates(sampleSize)) {
        PowerAnalysis::MakeDistributionPlot(plot);
        return;
    }
    std::unique_ptr<Distribution> exact(distribution);
    NormalDistribution normal(0.0, 1.0);
    distribution = &normal;
    try {
        PowerAnalysis::MakeDistributionPlot(plot);
    } catch (...) {
        distribution = exact.release();
        throw;
    }
    distribution = exact.release();
}

// ==================================== multiple correlation, random model (611)

PowerExactMRC::PowerExactMRC() {
    auto* mrc = new MRCDistribution(0.0, 3.0);
    mrc->SetMethod(0);
    distribution = mrc;
    PowerExactMRC::SetStandardValues();
}

void PowerExactMRC::SetStandardValues() {
    SetCorrelationStandardValues(*this);
    rho2H0 = 0.0;
    predictorCount = 3.0;
}

PowerAnalysis* PowerExactMRC::Clone() {
    auto* copy = CloneAs<PowerExactMRC>();
    copy->rho2H0 = rho2H0;
    copy->SetMethod(method);
    return copy;
}

void PowerExactMRC::SetMethod(int value) {
    method = value;
    static_cast<MRCDistribution*>(distribution)->SetMethod(value);
}

std::string PowerExactMRC::GetMethodText() {
    return method == 0 ? "Exact distribution" : "3-moment F approximation";
}

void PowerExactMRC::SetCentralDistribution() {
    distribution->SetNoncentrality(NullValue());
}

void PowerExactMRC::SetNoncentralDistribution() {
    distribution->SetNoncentrality(effectSize);
}

double PowerExactMRC::ComputePower(double effect, double alphaValue, double n) {
    effectSize = effect;
    alpha = alphaValue;
    sampleSize = n;
    Distribution* d = distribution;
    const double rho0 = NullValue(), variates = predictorCount + 1.0;
    d->SetNoncentrality(rho0);
    d->SetParam(1, variates);
    d->SetParam(2, n);
    const bool lowerTail = oneTailed && effect < rho0;
    CriticalValues& c = critical_;
    if (!(c.n == n && c.alpha == alpha && c.rho0 == rho0 && c.variates == variates &&
          c.method == method && c.oneTailed == oneTailed && c.lowerTail == lowerTail)) {
        double lower = 0.0, upper = 0.0;
        if (!oneTailed) {
            lower = d->Quantile(alpha / 2.0);
            upper = d->UpperQuantile(alpha / 2.0);
        } else {
            lower = upper = lowerTail ? d->Quantile(alpha) : d->UpperQuantile(alpha);
        }
        c = {n, alpha, rho0, variates, method, oneTailed, lowerTail, upper, lower};
    }
    // beta is the acceptance region under H1, from the side away from the
    // bulk of H1: the lower tails at the critical values where H1 lies
    // above, the upper tails (Survival) where it lies below.
    if (!oneTailed) {
        criticalValue2 = c.lower;
        criticalValue = c.upper;
        d->SetNoncentrality(effect);
        if (effect < NullValue()) {
            beta_ = d->Survival(criticalValue2) - d->Survival(criticalValue);
        } else {
            beta_ = d->Cdf(criticalValue) - d->Cdf(criticalValue2);
        }
        beta_ = std::max(beta_, 0.0);
        const double result = 1.0 - beta_;
        if (GetEffectSize() < 0.0) std::swap(criticalValue, criticalValue2);
        return result;
    }
    criticalValue = criticalValue2 = c.lower;
    d->SetNoncentrality(effect);
    if (lowerTail) {
        const double result = d->Cdf(criticalValue);
        // Where the power is near 1 its complement has no digits left.
        beta_ = 1.0 - result;
        if (beta_ < 1e-3) beta_ = std::max(d->Survival(criticalValue), 0.0);
        return result;
    }
    beta_ = d->Cdf(criticalValue);
    return 1.0 - beta_;
}

// As for one correlation: the root rounded to the digits shown, with the
// critical values of the root; where the power at the floor already
// reaches it (a large N or rho^2 near 1), the answer lies below every
// alpha the row shows, and the failure says so.
double PowerExactMRC::SolveAlpha(double effect, double target, double n) {
    double root = 0.0;
    const double shown = CriterionAlpha(*this, effect, target, n, &root, "Solver-Alpha");
    ComputePower(effect, root, n);
    distribution->SetNoncentrality(0.0);
    alpha = shown;
    return shown;
}

double PowerExactMRC::SolveCompromise(double effect, double q, double n) {
    return CompromiseAlpha(*this, effect, q, n);
}

double PowerExactMRC::ComputeBeta(double effect, double alphaValue, double n) {
    ComputePower(effect, alphaValue, n);
    return beta_;
}

void PowerExactMRC::BracketSampleSize() {
    BracketSampleSizeFrom(predictorCount + 2.0, 3.0 * predictorCount + 10.0);
}

// The side searched ends where the admitted range of H1 rho^2 ends, and
// begins at H0 or, where H0 lies below that range, at its smallest value.
void PowerExactMRC::BracketEffectSize() {
    const double rho0 = NullValue();
    if (effectDirection > 0.0) {
        const double nearEnd = std::max(rho0, kSmallestRho2);
        BracketFromStart(nearEnd, kLargestRho2, (nearEnd + kLargestRho2) / 2.0);
    } else {
        BracketFromStart(kSmallestRho2, rho0, (kSmallestRho2 + rho0) / 2.0);
    }
}

// Only the admitted H1 rho^2 count: an answer is one Post hoc takes back,
// and a refusal names a power a user can reach there. The exact power of a
// test with one tail grows with the distance from H0; with two it may dip
// first (the family of R^2 is totally positive in rho^2, so it dips once at
// most), and its largest value on a side lies at one of the side's ends:
// H0 itself, where the power is alpha, or the end of the admitted range.
// Both are evaluated; the grid of the largest power looks between them
// too, for the F approximation, whose family is not known to be so.
double PowerExactMRC::SolveEffectSize(double alphaValue, double target, double n) {
    sensitivityPeak_ = std::numeric_limits<double>::quiet_NaN();
    sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();
    const double rho0 = NullValue();
    const bool upward = effectDirection > 0.0;
    const double nearEnd = upward ? std::max(rho0, kSmallestRho2) : rho0;
    const double farEnd = upward ? kLargestRho2 : kSmallestRho2;
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        return ComputePower(x, alphaValue, n);
    };
    auto solveBetween = [&](double from, double to, double rising) {
        alpha = alphaValue;
        power = target;
        sampleSize = n;
        analysisType = kSensitivity;
        bracketLow = std::min(from, to);
        bracketHigh = std::max(from, to);
        return ShownEffect(SolveInBracket("Solver-EffectSize", 100), rising);
    };
    // H0 below the admitted range: its smallest H1 rho^2 may already give
    // more than the target, and the answer then lies where the power dips
    // back to it, if it does.
    if (const double first = nearEnd > rho0 ? powerAt(nearEnd) : 0.0; first > target) {
        exact_search::Peak dip =
            exact_search::LargestPower([&](double x) { return -powerAt(x); }, nearEnd, farEnd);
        if (-dip.power > first) dip = {nearEnd, -first};
        if (-dip.power > target) LeastPowerAboveTarget(-dip.power);
        return solveBetween(nearEnd, dip.at, -1.0);
    }
    try {
        alpha = alphaValue;
        power = target;
        sampleSize = n;
        analysisType = kSensitivity;
        BracketEffectSize();
        return ShownEffect(SolveInBracket("Solver-EffectSize", 100), 1.0);
    } catch (const QuorixError& e) {
        if (e.GetCode() != QuorixError::kAboveUpperBound &&
            e.GetCode() != QuorixError::kBelowLowerBound)
            throw;
    }
    // The walk stepped over a root or met none: the side's largest power,
    // the near end's among it, which the grid leaves out.
    exact_search::Peak peak = exact_search::LargestPower(powerAt, nearEnd, farEnd);
    if (const double near = powerAt(nearEnd); near > peak.power) peak = {nearEnd, near};
    if (peak.power < target) PeakBelowTarget(peak.power, peak.at);
    return solveBetween(nearEnd, peak.at, 1.0);
}

// The search stops at an absolute 1e-10, a hundred units of the last digit
// an H1 rho^2 near 1e-6 shows: halving from there until the ends lie within
// half a unit, and the boundary between two shown values decides. `rising`
// is the sign with which the objective grows across the root.
double PowerExactMRC::ShownEffect(double root, double rising) {
    auto rises = [&](double x) { return rising * SensitivityObjective(x); };
    constexpr double kSearchTolerance = 1e-9;
    double lo = std::max(bracketLow, root - kSearchTolerance);
    double hi = std::min(bracketHigh, root + kSearchTolerance);
    if (!(rises(lo) < 0.0)) lo = bracketLow;
    if (rises(hi) < 0.0) hi = bracketHigh;
    for (int i = 0; i < 200 && hi - lo > 0.5 * exact_search::ShownUnit(lo); ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        if (mid <= lo || mid >= hi) break;
        (rises(mid) < 0.0 ? lo : hi) = mid;
    }
    return std::clamp(ShownRootInBracket(lo, hi, rises), kSmallestRho2, kLargestRho2);
}

void PowerExactMRC::LeastPowerAboveTarget(double least) {
    sensitivityLeast_ = least;
    throw QuorixError("Solver-EffectSize: the power stays above the target",
                      QuorixError::kBelowLowerBound, kSmallestRho2);
}

CalculateStatus PowerExactMRC::RefuseLeastPower(PropertyList* inputs) {
    int row = -1;
    inputs->FindWithIndex(ParameterNames[kPowerId], &row);
    ClearMessage();
    messages << "The power is at least " << PowerAtLeastText(sensitivityLeast_)
             << " at every effect size on the side searched:\nno effect size gives the power "
                "asked for.";
    return row;
}

double PowerExactMRC::SensitivityObjective(double x) {
    const double v = ComputePower(x, alpha, sampleSize) - power;
    return SignedObjective(v, x, NullValue(), effectDirection);
}

bool PowerExactMRC::IsTargetPowerUnreachable(const double* effect, double alphaValue,
                                             double target) {
    return target > ComputePower(*effect, alphaValue, 100000.0);
}

// The smallest N is that of the calculation: with N = p + 1 the fit is
// perfect and R^2 has no distribution to test with.
bool PowerExactMRC::CheckSampleSize(int, double n) {
    return CheckTotalSampleSize(static_cast<int>(std::trunc(n)),
                                static_cast<int>(std::trunc(predictorCount)) + 2,
                                kLargestTotalSampleSize);
}

// The message names the row it marks, "H1 rho^2": there is no "Effect size
// r" among this test's inputs.
bool PowerExactMRC::CheckEffectSize(int, double rho2) {
    return CheckValueRange(ParameterNames[kH1Rho2Id], rho2, kSmallestRho2, kLargestRho2);
}

void PowerExactMRC::BuildInputList(AnalysisType type, PropertyList* inputs) {
    AddTailsInput(inputs);
    const GivenInputs given = GivenInputsOf(type);
    if (type == kSensitivity)
        AddEffectDirectionInput(inputs, "$\\rho$$^2$ H1$\\le$H0", "$\\rho$$^2$ H1$\\ge$H0");
    if (given.effect) AddEffectSizeInput(inputs, kH1Rho2Id, GetTestId(), std::string(), true);
    AddDoubleInput(inputs, kH0Rho2Id, rho2H0);
    if (given.alpha) AddAlphaInput(inputs);
    if (given.power) AddPowerInput(inputs);
    if (given.ratio) AddRatioInput(inputs);
    if (given.sampleSize) AddSampleSizeInput(inputs, kTotalSampleSizeId);
    AddLongInput(inputs, 0, kNumberOfPredictorsId);
}

CalculateStatus PowerExactMRC::Calculate(AnalysisType type, PropertyList* inputs) {
    sensitivityPeak_ = std::numeric_limits<double>::quiet_NaN();
    sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();
    double rho0 = 0.0;
    long p = 0;
    auto readNull = [&] {
        int rho0Row = -1, predictorsRow = -1;
        rho0 = ReadDouble(inputs, kH0Rho2Id, &rho0Row);
        if (!CheckProportion("H0 $\\rho$$^2$", rho0)) return rho0Row;
        p = ReadCountById(inputs, kNumberOfPredictorsId, &predictorsRow);
        if (!CheckAtLeastOnePredictor(static_cast<int>(p)) || !CheckPredictorsFitLargestTotal(p))
            return predictorsRow;
        // Below an H0 under the smallest H1 rho^2 no effect is admitted:
        // the side holds nothing to search.
        if (type == kSensitivity && rho0 < kSmallestRho2) {
            int directionRow = -1;
            if (ReadEffectDirection(inputs, &directionRow) == 0) {
                ClearMessage();
                messages << "No H1 $\\rho$$^2$ of the admissible range (" << kSmallestRho2 << ", "
                         << kLargestRho2 << ")\nlies below H0 $\\rho$$^2$ = " << rho0 << ".";
                return directionRow;
            }
        }
        return -1;
    };
    InputTable rho1{{Given::kEffect, [this, type](const GivenValues& v) {
                         return CheckEffectSize(type, v.effect);
                     }}};
    if (type == kAPriori) {
        rho1.push_back({Given::kEffect, [&](const GivenValues& v) {
                            return CheckAprioriEffectNonZero(
                                "different values for the population and test correlation",
                                v.effect, rho0);
                        }});
    }
    // N in [p + 2, largest]; p + 2 computed wide, p may be near the long's
    // end.
    InputCheck n{Given::kSampleSize, [&](const GivenValues& v) {
                     if (static_cast<double>(p) + 2.0 <= static_cast<double>(v.sampleSize) &&
                         v.sampleSize <= kLargestTotalSampleSize)
                         return true;
                     messages << "Total sample size is outside the admissible range (" << p + 2
                              << ", " << kLargestTotalSampleSize << ")";
                     return false;
                 }};
    // The test's own refusal below the floor, with its advice, comes first.
    return WithinAlphaRange(type, inputs, [&] {
        try {
            return RunCorrelationPath(*this, type, inputs, kH1Rho2Id, readNull, std::move(rho1), n,
                                      [&] {
                                          rho2H0 = rho0;
                                          predictorCount = static_cast<double>(p);
                                      });
        } catch (const QuorixError& e) {
            if (type == kSensitivity && !std::isnan(sensitivityPeak_))
                return RefuseSensitivityPeak(inputs);
            if (type == kSensitivity && !std::isnan(sensitivityLeast_))
                return RefuseLeastPower(inputs);
            if ((type != kCriterion && type != kCompromise) ||
                e.GetCode() != QuorixError::kBelowLowerBound) {
                throw;
            }
            return RefuseBelowAlphaFloor(type, inputs);
        }
    });
}

int PowerExactMRC::RefuseBelowAlphaFloor(AnalysisType type, PropertyList* inputs) {
    // The search left the effect, the target (power or ratio) and N of its
    // last evaluation.
    const double effect = effectSize, target = type == kCriterion ? power : ratio;
    const double n = sampleSize;
    std::unique_ptr<PowerAnalysis> standard(Clone());
    standard->SetStandardValues();
    const double standardN = standard->sampleSize;
    // Whether the answer at N lies below the floor: Criterion's power
    // reaches the target there, Compromise's beta / alpha stays below q.
    auto reachesAtFloor = [&](double trialN) {
        try {
            if (type == kCriterion)
                return ComputePower(effect, kSmallestAlphaInput, trialN) >= target;
            return ComputeBeta(effect, kSmallestAlphaInput, trialN) < target * kSmallestAlphaInput;
        } catch (const QuorixError&) {
            return true;
        }
    };
    const bool nearerN = n > standardN && !reachesAtFloor(standardN);
    int row = -1;
    inputs->FindWithIndex(ParameterNames[nearerN ? kTotalSampleSizeId : kH1Rho2Id], &row);
    const double floorPower = ComputePower(effect, kSmallestAlphaInput, n);
    WriteReachedAtAlphaFloor(type, floorPower, kSmallestAlphaInput);
    messages << "\nPlease try a smaller " << (nearerN ? "sample size." : "effect.");
    return row;
}

OutputTable PowerExactMRC::Outputs(AnalysisType type) {
    OutputTable table = {LowerCriticalRow(kLowerCriticalR2Id),
                         UpperCriticalRow(kUpperCriticalR2Id)};
    AppendRows(table, TypeOutputs(type));
    return table;
}
