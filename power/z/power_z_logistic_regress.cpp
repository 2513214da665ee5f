#include "power/z/power_z_logistic_regress.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <memory>
#include <sstream>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "analysis/plot_data.h"
#include "distributions/chi.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"
#include "power/z/enumeration_workspace.h"

namespace {

// p1 within this distance of p0 is moved to it: the model then still has a
// slope to test.
constexpr double kSmallestDifference = 1e-6;
// Golden-section step 2 - (1 + sqrt 5) / 2.
const double kGolden = 2.0 - (1.0 + std::sqrt(5.0)) / 2.0;
constexpr int kMaxGoldenSteps = 499;
// The admitted probabilities p1 and odds ratios.
constexpr double kSmallestP = 1e-6;
constexpr double kLargestP = 0.999999;
constexpr double kLargestOddsRatio = 100.0;
constexpr int kMaxHalvings = 400;

double Logit(double p) {
    return std::log(p / (1.0 - p));
}

}  // namespace

PowerZLogisticRegress::PowerZLogisticRegress() {
    PowerZLogisticRegress::SetStandardValues();
}

PowerAnalysis* PowerZLogisticRegress::Clone() {
    auto* copy = CloneAs<PowerZLogisticRegress>();
    CopyCovariateStateTo(copy);
    copy->p0 = p0;
    copy->p1 = p1;
    copy->oddsRatioInput = oddsRatioInput;
    return copy;
}

void PowerZLogisticRegress::SetStandardValues() {
    PowerZCovariateRegress::SetStandardValues();
    p0 = 0.2;
    oddsRatioInput = true;
    p1 = P1FromEffect(effectSize);
}

// ---------------------------------------------------------------- names

ParameterId PowerZLogisticRegress::GetEffectSizeId() {
    return EffectInputId();
}

// ---------------------------------------------------------- conversions

double PowerZLogisticRegress::P1FromEffect(double effect) {
    if (!oddsRatioInput) return effect;
    return p0 * effect / ((effect - 1.0) * p0 + 1.0);
}

double PowerZLogisticRegress::EffectFromP1(double p) {
    if (!oddsRatioInput) return p;
    return (p / (1.0 - p)) / (p0 / (1.0 - p0));
}

void PowerZLogisticRegress::SetOddsRatioInput(bool oddsRatio) {
    if (oddsRatio == oddsRatioInput) return;
    const double p = P1FromEffect(effectSize);
    oddsRatioInput = oddsRatio;
    effectSize = EffectFromP1(p);
    // A text typed into the other input earlier would describe another p1.
    int row = -1;
    if (Property* old = inputTexts.FindWithIndex(ParameterNames[EffectInputId()], &row)) {
        delete old;
        inputTexts.erase(inputTexts.begin() + row);
    }
}

void PowerZLogisticRegress::SetP1FromEffect(double effect) {
    p1 = P1FromEffect(effect);
    if (std::fabs(p1 - p0) < kSmallestDifference) {
        p1 = p1 < p0 ? p0 - kSmallestDifference : p0 + kSmallestDifference;
        // p0 at the end of its range: the other side keeps p1 a probability.
        if (!(0.0 < p1 && p1 < 1.0)) p1 = 2.0 * p0 - p1;
    }
}

double PowerZLogisticRegress::GetEffectSize() {
    return p1 - p0;
}

// ----------------------------------------------------------- variances

double PowerZLogisticRegress::GetNoncentralSD() {
    nullSD = 1.0;
    const double beta0 = Logit(p0);
    const double beta1 = Logit(p1) - Logit(p0);
    double k = 1.0;
    switch (xDistribution) {
        case kXBinomial: {
            const double pi = binomialPi;
            const double pa = LogisticProbability(beta0);
            const double pb = LogisticProbability(beta0 + beta1);
            const double pbar = (1.0 - pi) * pa + pi * pb;
            varianceH0 = 1.0 / ((1.0 - pi) * pi * pbar * (1.0 - pbar));
            varianceH1 = 1.0 / ((1.0 - pi) * pa * (1.0 - pa)) + 1.0 / (pi * pb * (1.0 - pb));
            k = 0.85;
            break;
        }
        case kXManual:
            varianceH0 = manualVarH0;
            varianceH1 = manualVarH1;
            break;
        default: {
            if (xDistribution == kXLognormal) k = 0.75;
            if (RecallVariances(beta0, beta1, 0, &varianceH0, &varianceH1)) break;
            std::unique_ptr<varB> integrand;
            switch (xDistribution) {
                case kXExponential:
                    integrand = std::make_unique<varBexp>(beta0, beta1, exponentialLambda);
                    break;
                case kXLognormal:
                    integrand =
                        std::make_unique<varBlognormal>(beta0, beta1, lognormalMu, lognormalSigma);
                    break;
                case kXPoisson:
                    integrand = std::make_unique<varBpoiss>(beta0, beta1, poissonLambda);
                    break;
                case kXUniform:
                    integrand = std::make_unique<varBuni>(beta0, beta1, uniformLeft, uniformRight);
                    break;
                default:
                    integrand = std::make_unique<varBnormal>(beta0, beta1, normalMean, normalSD);
                    break;
            }
            integrand->cancel = &cancelled;
            // The integrals poll it too.
            CancelCheck check([this] { return cancelled.load(std::memory_order_relaxed); });
            if (xDistribution == kXPoisson) {
                integrand->ComputeVariancesDiscrete(&varianceH0, &varianceH1, 0,
                                                    varianceCorrection);
            } else {
                integrand->ComputeVariances(&varianceH0, &varianceH1, 0, varianceCorrection);
            }
            KeepVariances(beta0, beta1, 0, varianceH0, varianceH1);
            break;
        }
    }
    noncentralSD = 1.0;
    if (varianceCorrection) {
        noncentralSD = std::sqrt(((1.0 - k) * varianceH1 + k * varianceH0) / varianceH1);
    }
    return noncentralSD;
}

// ----------------------------------------------------------------- power

double PowerZLogisticRegress::Enumerate(EnumerationWorkspace& workspace, int n, double level) {
    return workspace.Enumerate(p0, p1, n, level, enumerationWald);
}

bool PowerZLogisticRegress::UsesSignorini() {
    if (demidenko) return false;
    if (xDistribution == kXBinomial) return true;
    return xDistribution == kXNormal && std::fabs(normalMean) < 1e-14 &&
           std::fabs(normalSD - 1.0) < 1e-14;
}

double PowerZLogisticRegress::SignoriniPower(double alphaValue, double effectiveN) {
    SetCriticalValues(p1 - p0, alphaValue, 1.0);
    SetNormal(0.0, 1.0);
    // The critical value on the side of the effect, with its sign: one
    // tail at alpha above 0.5 puts it below 0, where a larger alpha must
    // still reject more often.
    const double z = p1 > p0 ? criticalValue : -criticalValue;
    double x;
    if (xDistribution == kXNormal) {
        const double beta1 = Logit(p1) - Logit(p0);
        x = std::fabs(beta1) * std::sqrt(effectiveN * p0 * (1.0 - p0)) - z;
    } else {
        const double pi = binomialPi;
        const double pbar = (1.0 - pi) * p0 + pi * p1;
        const double a = std::fabs(p0 - p1) * std::sqrt((1.0 - pi) * effectiveN);
        const double b = std::sqrt(pbar * (1.0 - pbar) / pi);
        const double d = std::sqrt(p1 * (1.0 - p1) * (1.0 - pi) / pi + p0 * (1.0 - p0));
        x = (a - b * z) / d;
    }
    // beta from its own tail: Compromise can put it far below 1e-16.
    shiftBeta = distribution->Cdf(-x);
    return distribution->Cdf(x);
}

double PowerZLogisticRegress::ComputePower(double effect, double alphaValue, double n) {
    sampleSize = n;
    effectSize = effect;
    alpha = alphaValue;
    SetP1FromEffect(effect);
    const double effectiveN = (1.0 - otherR2) * n;
    if (UsesEnumeration()) return EnumerationPower(alphaValue, effectiveN);
    SetNormal(0.0, 1.0);
    if (UsesSignorini()) return SignoriniPower(alphaValue, effectiveN);

    GetNoncentralSD();
    double mean = (Logit(p1) - Logit(p0)) * std::sqrt(effectiveN / varianceH1);
    double sd = noncentralSD;
    // A covariate that lies where the model's probabilities are 0 or 1
    // carries no information on the slope: the statistic does not move
    // from H0, and the power is alpha.
    if (!(std::isfinite(varianceH1) && varianceH1 > 0.0 && std::isfinite(sd) && sd > 0.0)) {
        mean = 0.0;
        sd = 1.0;
    }
    return PowerOfShift(p1 - p0, alphaValue, 1.0, mean, sd);
}

// --------------------------------------------------------------- searches

double PowerZLogisticRegress::SolveSampleSize(double effect, double alphaValue, double powerValue,
                                              bool round) {
    if (std::fabs(P1FromEffect(effect) - p0) < 1e-10) {
        throw QuorixError("No sample size found that reaches the target power.",
                          QuorixError::kAboveUpperBound, 0.0);
    }
    const double n = PowerZ::SolveSampleSize(effect, alphaValue, powerValue, round);
    // A total that Post hoc refuses as an input is no answer either.
    if (n > kLargestTotalSampleSize) {
        throw QuorixError("No sample size found that reaches the target power.",
                          QuorixError::kAboveUpperBound, n);
    }
    return n;
}

double PowerZLogisticRegress::SensitivityObjective(double x) {
    const double r = ComputePower(x, alpha, sampleSize) - power;
    const double q = P1FromEffect(x);
    if (effectDirection > 0.0) return q < p0 ? r + 1.0 : r;
    return q <= p0 ? -r : r + 1.0;
}

double PowerZLogisticRegress::PowerAtP1(double x) {
    if (IsCancelled()) throw CancelledError();
    return ComputePower(EffectFromP1(x), alpha, sampleSize);
}

bool PowerZLogisticRegress::EffectAdmitted(double effect) {
    const double q = P1FromEffect(effect);
    const double largest = oddsRatioInput ? kLargestOddsRatio : kLargestP;
    return 0.0 <= effect && effect <= largest && kSmallestP <= q && q <= kLargestP;
}

double PowerZLogisticRegress::AdmittedP1End(bool up) {
    double end = up ? kLargestP : kSmallestP;
    // An odds ratio above 100 is no input, though its p1 would be.
    if (up && oddsRatioInput) end = std::min(end, P1FromEffect(kLargestOddsRatio));
    const double effect = ShownEndInside(EffectFromP1(end), EffectFromP1(p0),
                                         [this](double e) { return EffectAdmitted(e); });
    return P1FromEffect(effect);
}

double PowerZLogisticRegress::SolveEffectSize(double alphaValue, double powerValue, double n) {
    const bool up = effectDirection > 0.0;
    const double end = AdmittedP1End(up);
    // The power next to no difference: every p1 closer to p0 than
    // kSmallestDifference is computed there.
    auto powerNextToNone = [&]() -> double {
        try {
            return PowerAtP1(up ? p0 + kSmallestDifference : p0 - kSmallestDifference);
        } catch (const QuorixError&) {
            return NAN;
        }
    };
    alpha = alphaValue;
    power = powerValue;
    sampleSize = n;
    // p0 at the end of the admitted range: no p1 on this side is an input.
    // The power of no difference, next to p0 on the side that has room (p1
    // beyond the end is no probability), is what the refusal names.
    if (!(up ? end > p0 : end < p0)) {
        double next = powerNextToNone();
        if (std::isnan(next)) {
            try {
                next = PowerAtP1(up ? p0 - kSmallestDifference : p0 + kSmallestDifference);
            } catch (const QuorixError&) {
            }
        }
        throw PowerBelowTarget(next);
    }
    auto walk = [&] {
        actualPower = powerValue;
        BracketEffectSize();
        // The largest power of a golden-section search, which takes the
        // power to have one peak: where it falls short, the side is searched
        // again.
        if (powerValue > actualPower) {
            throw QuorixError("No effect size found that reaches the target power.",
                              QuorixError::kAboveUpperBound, actualPower);
        }
        actualPower = powerValue;
        return SolveInBracket("Solver-EffectSize", 100);
    };
    // Where the walk fails, the side is searched on the scale
    // log(1 + |log odds ratio|): its even steps are fine next to no
    // difference, where the power may peak, and reach a peak near a p0
    // close to 0 or 1, which even steps of p1 would step over.
    const double base = Logit(p0), sign = up ? 1.0 : -1.0;
    SensitivitySide side;
    side.none = 0.0;
    side.far = std::log1p(std::fabs(Logit(end) - base));
    side.effectOf = [this, base, sign](double s) {
        return EffectFromP1(LogisticProbability(base + sign * std::expm1(s)));
    };
    side.scaleOf = [this, base](double e) {
        return std::log1p(std::fabs(Logit(P1FromEffect(e)) - base));
    };
    // Taken by every type: in the range, and apart from no difference, as
    // the input (an odds ratio 1e-6 from 1) and as p1 (1e-10 from p0, which
    // A priori asks of an odds ratio too).
    side.admitted = [this](double e) {
        const bool apart = oddsRatioInput ? !(std::fabs(e - 1.0) < 1e-6) : true;
        return EffectAdmitted(e) && apart && !(std::fabs(P1FromEffect(e) - p0) < 1e-10);
    };
    side.walk = walk;
    side.powerNextToNone = powerNextToNone;
    // Every p1 closer to p0 than kSmallestDifference takes the power at
    // that distance: the power jumps there from no difference's. Where it
    // already reaches the target, the jump is no root (no p1 a user can
    // type has a power between), and the answer is where the power falls
    // back through the target further out.
    const double next = powerNextToNone();
    const double effect =
        next >= powerValue
            ? SolveWherePowerFalls(alphaValue, powerValue, n, side,
                                   side.scaleOf(EffectFromP1(up ? p0 + kSmallestDifference
                                                                : p0 - kSmallestDifference)),
                                   next)
            : SolveOnAdmittedSide(alphaValue, powerValue, n, side);
    actualPower = powerValue;
    return effect;
}

double PowerZLogisticRegress::SolveWherePowerFalls(double alphaValue, double powerValue, double n,
                                                   const SensitivitySide& side, double from,
                                                   double next) {
    auto powerAt = [&](double s) -> double {
        if (IsCancelled()) throw CancelledError();
        try {
            const double p = ComputePower(side.effectOf(s), alphaValue, n);
            return std::isfinite(p) ? p : NAN;
        } catch (const QuorixError&) {
            return NAN;
        }
    };
    alpha = alphaValue;
    power = powerValue;
    sampleSize = n;
    groupSize1 = groupSize2 = n / 2.0;
    // The power next to no difference is the target itself.
    if (std::fabs(next - powerValue) <= 1e-12) return side.effectOf(from);
    // The first point of an even scan whose power misses the target, with
    // points enough for the enumeration's peak a subject.
    constexpr int kScan = 64;
    const int points = std::max(kScan, EnumeratedPeakScanPoints(n));
    double reached = from;
    double least = next;
    for (int i = 1; i <= points; ++i) {
        const double s = i == points ? side.far : from + (side.far - from) * i / points;
        const double p = powerAt(s);
        if (std::isnan(p)) continue;
        if (p >= powerValue) {
            reached = s;
            least = std::min(least, p);
            continue;
        }
        sampleSize = n;
        groupSize1 = groupSize2 = n / 2.0;
        alpha = alphaValue;
        power = powerValue;
        analysisType = kSensitivity;
        const double lo = side.effectOf(reached), hi = side.effectOf(s);
        bracketLow = std::min(lo, hi);
        bracketHigh = std::max(lo, hi);
        return SolveInBracket("Solver-EffectSize", 100);
    }
    // Above the target at every p1 of the side: the refusal names the least
    // power met, from next to no difference out.
    throw PowerAboveTarget(least);
}

void PowerZLogisticRegress::BracketEffectSize() {
    // The ends of the search in p1, inside the admitted range on p0's
    // chosen side. Where the power at the far point q reaches the target
    // there is a root between p0 and q, and where only the power at the
    // admitted end does, one between q and that end: the walk goes straight
    // to it. Else the largest power between p0 and q decides, found by a
    // golden-section search.
    const double reached = std::min(power, 0.99999);
    const bool up = effectDirection > 0.0;
    const double end = AdmittedP1End(up);
    const double q = up ? std::min(std::max(0.999, (1.0 + p0) / 2.0), end)
                        : std::max(std::min(0.001, p0 / 2.0), end);
    if (PowerAtP1(q) >= reached) {
        if (up) {
            BracketP1FromStart(p0 + 1e-10, end, p0 + (end - p0) / 2.0);
        } else {
            BracketP1FromStart(end, p0, end + (p0 - end) / 2.0);
        }
    } else if (q != end && PowerAtP1(end) >= power) {
        bracketLow = EffectFromP1(up ? q : end);
        bracketHigh = EffectFromP1(up ? end : q);
    } else if (up) {
        BracketMaxPower(p0, (p0 + q) / 2.0, q);
    } else {
        BracketMaxPower(q, (q + p0) / 2.0, p0);
    }
}

void PowerZLogisticRegress::BracketMaxPower(double a, double b, double c) {
    double powerB = PowerAtP1(b);
    double x = b;
    for (int step = 0; step < kMaxGoldenSteps; ++step) {
        x = (c - b > b - a) ? b + kGolden * (c - b) : b - kGolden * (b - a);
        if (std::fabs(c - a) < 1e-5 * (std::fabs(x) + std::fabs(b))) {
            x = (a + c) / 2.0;
            break;
        }
        const double powerX = PowerAtP1(x);
        if (powerX > powerB) {
            if (x > b) {
                a = b;
            } else {
                c = b;
            }
            b = x;
            powerB = powerX;
        } else if (x > b) {
            c = x;
        } else {
            a = x;
        }
    }
    actualPower = PowerAtP1(x);
    if (p0 > x) {
        bracketHigh = EffectFromP1(p0 - 1e-10);
        bracketLow = EffectFromP1(x);
    } else {
        bracketLow = EffectFromP1(p0 + 1e-10);
        bracketHigh = EffectFromP1(x);
    }
}

void PowerZLogisticRegress::BracketP1FromStart(double lo, double hi, double start) {
    auto objective = [this](double x) { return Probe(EffectFromP1(x)); };
    double low, high;
    if (objective(start) > 0.0) {
        high = start;
        low = (lo + start) / 2.0;
        for (int i = 0; i < kMaxHalvings && objective(low) > 0.0; ++i) {
            high = low;
            low = (low + lo) / 2.0;
        }
    } else {
        low = start;
        high = (hi + start) / 2.0;
        for (int i = 0; i < kMaxHalvings && objective(high) < 0.0; ++i) {
            low = high;
            high = (high + hi) / 2.0;
        }
    }
    low = std::max(low, lo);
    high = std::min(high, hi);
    bracketLow = EffectFromP1(low);
    bracketHigh = EffectFromP1(high);
}

// ------------------------------------------------------------- the graph

void PowerZLogisticRegress::NormalUnderH1(double* mean, double* sd) {
    const double effectiveN = sampleSize * (1.0 - otherR2);
    *mean = (Logit(p1) - Logit(p0)) * std::sqrt(effectiveN / varianceH1);
    *sd = noncentralSD;
    if (!(std::isfinite(*mean) && std::isfinite(*sd) && *sd > 0.0)) {
        *mean = 0.0;
        *sd = 1.0;
    }
}

// ----------------------------------------------------------------- checks

bool PowerZLogisticRegress::CheckEffectSize(int type, double effect) {
    ClearMessage();
    const double q = P1FromEffect(effect);
    if (!(kSmallestP <= q && q <= kLargestP)) {
        if (oddsRatioInput && !(effect > 0.0)) {
            messages << "The odds ratio must be positive";
        } else if (oddsRatioInput) {
            // An odds ratio within its own range whose response probability
            // under H1 is not: it is refused for the Pr(Y=1|X=1) H0 given,
            // which every type takes (Sensitivity searches the odds ratios
            // it leaves).
            std::ostringstream text;
            text << std::setprecision(8) << "The odds ratio " << effect << " at "
                 << ParameterNames[kPrY1X1H0Id] << " = " << p0 << " gives\n"
                 << ParameterNames[kPrY1X1H1Id] << " = " << q
                 << ", outside its admissible range [1e-6, 1-1e-6]";
            messages << text.str();
        } else {
            messages << ParameterNames[kPrY1X1H1Id]
                     << " is outside the admissible range [1e-6, 1-1e-6]";
        }
        return false;
    }
    if (type == kAPriori && std::fabs(q - p0) < 1e-10) {
        messages << "Effect size to small (p1 = " << p0 << ", |p1 - p2| < 1e-10)";
        return false;
    }
    return true;
}

int PowerZLogisticRegress::UnrepresentableParameter(double first, double second) {
    switch (xDistribution) {
        case kXExponential:
            // Its second moment 2 / lambda^2 must be a number.
            return std::isfinite(2.0 / (first * first)) ? 0 : 1;
        case kXPoisson:
            // The counts are summed; the Poisson quantiles end at 1e15.
            return first <= 1e15 ? 0 : 1;
        case kXNormal:
            return std::isfinite(second * second) ? 0 : 2;
        case kXLognormal:
            // The moments exp(mu + sigma^2 / 2) and exp(2 (mu + sigma^2)).
            if (!std::isfinite(std::exp(2.0 * second * second))) return 2;
            return std::isfinite(std::exp(2.0 * (first + second * second))) ? 0 : 1;
        case kXUniform:
            if (!std::isfinite(first * first)) return 1;
            if (!std::isfinite(second * second)) return 2;
            return std::isfinite((second - first) * (second - first)) ? 0 : 2;
        default:
            return 0;
    }
}

// --------------------------------------------------------- lists and run

void PowerZLogisticRegress::BuildInputList(AnalysisType type, PropertyList* inputs) {
    StartInputList(inputs);
    auto addEffect = [&] { AddEffectSizeInput(inputs, EffectInputId(), GetTestId(), "", true); };
    auto addP0 = [&] { AddDoubleInput(inputs, kPrY1X1H0Id, p0); };
    switch (type) {
        case kAPriori:
            addEffect();
            addP0();
            AddAlphaInput(inputs);
            AddPowerInput(inputs);
            break;
        case kSensitivity:
            AddEffectDirectionInput(inputs, "p2 <= p1", "p2 >= p1");
            AddAlphaInput(inputs);
            addP0();
            AddPowerInput(inputs);
            AddSampleSizeInput(inputs, kTotalSampleSizeId);
            break;
        case kPostHoc:
            addEffect();
            addP0();
            AddAlphaInput(inputs);
            AddSampleSizeInput(inputs, kTotalSampleSizeId);
            break;
        case kCriterion:
            addEffect();
            addP0();
            AddPowerInput(inputs);
            AddSampleSizeInput(inputs, kTotalSampleSizeId);
            break;
        case kCompromise:
            addEffect();
            addP0();
            AddRatioInput(inputs);
            AddSampleSizeInput(inputs, kTotalSampleSizeId);
            break;
    }
    AddCovariateInputs(inputs);
}

CalculateStatus PowerZLogisticRegress::Calculate(AnalysisType type, PropertyList* inputs) {
    ClearMessage();
    // p0 fixes beta0; it is read and checked before the covariate.
    int row = -1;
    const double p0Value = ReadDouble(inputs, kPrY1X1H0Id, &row);
    if (!CheckNamedRangeInclusive("Proportion 1", p0Value, 1e-6)) return row;
    p0 = p0Value;
    try {
        return PowerZCovariateRegress::Calculate(type, inputs);
    } catch (const QuorixError& e) {
        // Where the covariate takes every probability of the expected data
        // set to 0 or 1, no model fits it. Post hoc has no search whose own
        // failure this could be.
        if (!UsesEnumeration() || type != kPostHoc || e.GetCode() != QuorixError::kNoConvergence ||
            !inputs->FindWithIndex(ParameterNames[kXDistributionId], &row)) {
            throw;
        }
        ClearMessage();
        messages << "The X parameters make the outcome all but certain for the covariate's\n"
                    "values: no model can be fitted to the expected data set.\n"
                    "Please try less extreme X parameters, or the large-sample approximation.";
        return row;
    }
}

bool PowerZLogisticRegress::CheckEffectDiffers(double effect) {
    if (oddsRatioInput) {
        if (std::fabs(effect - 1.0) < 1e-6) {
            messages << "The effect size is too low!\nThe odds ratio must differ from 1 by at "
                        "least 1e-6";
            return false;
        }
    } else if (std::fabs(effect - p0) < 1e-10) {
        messages << "The effect size is too low!\nThe difference between "
                 << ParameterNames[kPrY1X1H0Id] << " and " << ParameterNames[kPrY1X1H1Id]
                 << "\nmust not be less than 1e-10";
        return false;
    }
    return true;
}

bool PowerZLogisticRegress::CheckEffectInput(AnalysisType type, double effect) {
    // The effect must also describe a probability p1 the model can take.
    const double upperEffect = oddsRatioInput ? kLargestOddsRatio : kLargestP;
    return CheckEffectSizeRange(ParameterNames[EffectInputId()], effect, 0.0, upperEffect) &&
           CheckEffectSize(type, effect);
}

void PowerZLogisticRegress::KeepDesign(double, double effect) {
    // The variances take p1.
    p1 = P1FromEffect(effect);
}

PowerZCovariateRegress::SensitivityGiven PowerZLogisticRegress::ReadSensitivityGiven(
    PropertyList* inputs) {
    SensitivityGiven given;
    given.alpha = ReadAlpha(inputs, &given.alphaRow);
    given.power = ReadPower(inputs, &given.powerRow);
    given.n = ReadCount(inputs, &given.nRow, kTotalSampleSizeId);
    int directionRow = -1;
    given.direction = ReadEffectDirection(inputs, &directionRow);
    return given;
}

double PowerZLogisticRegress::SolveSensitivity(double alphaValue, double powerValue) {
    // A search that fails leaves p1 where it was, as it leaves the effect.
    return RestoringOnFailure(p1,
                              [&] { return SolveEffectSize(alphaValue, powerValue, sampleSize); });
}
