#include "power/exact/power_exact_uncond.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/alpha_range.h"
#include "analysis/family_support.h"
#include "analysis/parameter_names.h"
#include "analysis/read_check_solve.h"
#include "analysis/shown_root.h"
#include "distributions/normal.h"
#include "distributions/t.h"
#include "numerics/cancel.h"
#include "numerics/freed_memory.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"
#include "power/exact/exact_search.h"
#include "power/exact/restore.h"

namespace {

// Candidates of the exact A priori search above the large-sample N, and
// its step back down.
constexpr int kAPrioriCandidates = 300;
constexpr int kAPrioriStepBack = 30;
// A split that needs more subjects than this to reach the target is a
// failed search.
constexpr int kMaxExtraSubjects = 1000;

double Infinity() {
    return std::numeric_limits<double>::infinity();
}

// Phi(x) and 1 - Phi(x), each from its own tail.
double NormalCdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}
double NormalSurvival(double x) {
    return 0.5 * std::erfc(x / std::sqrt(2.0));
}

// The lower quantile of the standard normal; +-infinity at the ends.
double NormalQuantile(double p) {
    if (!(p > 0.0)) return -Infinity();
    if (!(p < 1.0)) return Infinity();
    NormalDistribution normal;
    return normal.Quantile(p);
}

// A size as an int count, NaN and values beyond the int range held at its
// ends.
int AsCount(double n) {
    if (std::isnan(n)) return INT_MIN;
    if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (n <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(n);
}

[[noreturn]] void Unreachable(const char* where, double value) {
    throw QuorixError(std::string(where) + ": target power not reachable",
                      QuorixError::kAboveUpperBound, value);
}

// How many turns of the critical value a Compromise tries for the next
// step below the smallest alpha input.
constexpr int kNextStepTries = 8;

// A Compromise whose ratio no alpha meets.
[[noreturn]] void NoCompromise() {
    throw QuorixError("Solver-Compromise: no solution", QuorixError::kNoConvergence, 0.0);
}

// How far inside (0, 1) a proportion must lie.
constexpr double kMargin = 1e-6;
// The p1 a difference or a ratio implies lies in [kMargin, 1 - kMargin], as
// p1 typed itself does, to within the rounding of p2 + d or p2 r: at the
// end of the range a difference typed with the digits an output shows
// (0.873599 with p2 0.1264) sums to a p1 an ulp beyond 1 - kMargin.
constexpr double kImpliedSlack = 1e-15;

bool ImpliedProportionAdmitted(double p1) {
    return kMargin - kImpliedSlack <= p1 && p1 <= 1.0 - kMargin + kImpliedSlack;
}

// The statistics by code: the name the method text gives, and whether the
// test of p1 = p2 and the test with an H0 value compute it. Mantel-Haenszel
// and the likelihood ratio test equality only; the score statistics with
// the restricted estimates need an H0 value of their measure.
struct StatisticEntry {
    const char* name;
    bool equality;
    bool withH0;
};
constexpr StatisticEntry kStatistics[] = {
    {"z-test pooled", true, true},
    {"z-test pooled with c.c.", true, true},
    {"z-test unpooled", true, true},
    {"z-test unpooled with c.c.", true, true},
    {"Mantel-Haenzsel test", true, false},
    {"Likelihood ratio test", true, false},
    {"t-test", true, true},
    {"L score: Farrington & Manning", false, true},
    {"L score: Miettinen & Nurminen", false, true},
    {"L score: Gart & Nam", false, true},
    {"L score: Farrington & Manning", false, true},
    {"L score: Miettinen & Nurminen", false, true},
    {"L score: Gart & Nam", false, true},
    {"L score: Farrington & Manning", false, true},
    {"L score: Miettinen & Nurminen", false, true},
};

// The entry of the statistic `code` that the test computes; null for none.
const StatisticEntry* StatisticOf(int code, bool withH0) {
    if (!(0 <= code && code < static_cast<int>(std::size(kStatistics)))) return nullptr;
    const StatisticEntry& entry = kStatistics[code];
    return (withH0 ? entry.withH0 : entry.equality) ? &entry : nullptr;
}

}  // namespace

void PowerExactUncondTwoProp::CopyStateTo(PowerAnalysis& target) const {
    PowerExact::CopyStateTo(target);
    auto& copy = static_cast<PowerExactUncondTwoProp&>(target);
    copy.nullDifference = nullDifference;
}

PowerExactUncondTwoProp::PowerExactUncondTwoProp() {
    // The rows of a search hold the statistics and masses of every outcome
    // they visit, some tens of MB at large groups.
    KeepFreedMemory();
    distribution = new NormalDistribution(0.0, 1.0);
    maxSampleSize = 1000000.0;
    exactFlag = true;
    sampleSize = 100.0;
    allocationRatio = 1.0;
}

void PowerExactUncondTwoProp::SetStandardValues() {
    proportion1 = 0.65;
    proportion2 = 0.5;
    nullDifference = 0.05;
    effectSize = 0.65;
    alpha = 0.05;
    power = 0.95;
    sampleSize = 100.0;
    groupSize1 = RoundTo(sampleSize / 2.0, 0);
    groupSize2 = sampleSize - groupSize1;
    allocationRatio = groupSize2 / groupSize1;
    ratio = kStandardRatio;
}

void PowerExactUncondTwoProp::CopyOptionsTo(PowerExactUncondTwoProp& target) const {
    target.largeSample = largeSample;
    target.exactLimit = exactLimit;
    target.statistic = statistic;
    target.referenceDistribution = referenceDistribution;
    target.effectIndex = effectIndex;
}

void PowerExactUncondTwoProp::SetStatistic(int code) {
    statistic = code;
    referenceDistribution = code == 6 ? 1 : code == 5 ? 2 : 0;
}

void PowerExactUncondTwoProp::SetEffectIndex(int index) {
    // Only the four measures have labels and conversions.
    if (!(0 <= index && index <= 3)) return;
    effectIndex = index;
    effectSize = Convert24(proportion1);
    for (ParameterId id : {kProportionP1Id, kDifferenceId, kRiskRatioId, kOddsRatio2Id,
                           kProportionP1H1Id, kProportionP1H0Id, kDifferenceH1Id, kDifferenceH0Id,
                           kRiskRatioH1Id, kRiskRatioH0Id, kOddsRatioH1Id, kOddsRatioH0Id}) {
        int row = -1;
        if (Property* old = inputTexts.FindWithIndex(ParameterNames[id], &row)) {
            delete old;
            inputTexts.erase(inputTexts.begin() + row);
        }
    }
}

bool PowerExactUncondTwoProp::UsesLargeSample(double n1, double n2) const {
    const double n = std::trunc(n1 + n2);
    return largeSample || n > exactLimit;
}

bool PowerExactUncondTwoProp::IsContinuous() {
    return UsesLargeSample(groupSize1, groupSize2);
}

// --------------------------------------------------------- conversions

double PowerExactUncondTwoProp::Convert23(double x) const {
    const double p2 = proportion2;
    switch (effectIndex) {
        case 0:
            return x;
        case 1:
            return p2 + x;
        case 2:
            return p2 * x;
        case 3:
            return p2 * x / ((x - 1.0) * p2 + 1.0);
        default:
            return 0.0;
    }
}

double PowerExactUncondTwoProp::Convert24(double p1) const {
    const double p2 = proportion2;
    switch (effectIndex) {
        case 0:
            return p1;
        case 1:
            return p1 - p2;
        case 2:
            return p1 / p2;
        case 3:
            return (p1 / (1.0 - p1)) / (p2 / (1.0 - p2));
        default:
            return 0.0;
    }
}

ParameterId PowerExactUncondTwoProp::GetH0EffectId() const {
    static const ParameterId kIds[] = {kProportionP1H0Id, kDifferenceH0Id, kRiskRatioH0Id,
                                       kOddsRatioH0Id};
    return 0 <= effectIndex && effectIndex < 4 ? kIds[effectIndex] : 0;
}

double PowerExactUncondTwoProp::SetOffsetFromH0Effect(double x) {
    nullDifference = Convert23(x) - proportion2;
    return nullDifference;
}

double PowerExactUncondTwoProp::H0EffectFromOffset(double d) const {
    return Convert24(d + proportion2);
}

// ------------------------------------------------- the shared statistics

bool PowerExactUncondTwoProp::OffersStatistic() const {
    return StatisticOf(statistic, TakesH0Value()) != nullptr;
}

std::string PowerExactUncondTwoProp::GetMethodText() {
    static const char* const kMeasures[] = {"proportion", "difference", "risk ratio", "odds ratio"};
    std::string text;
    auto append = [&](const std::string& part) {
        if (!text.empty()) text += ", ";
        text += part;
    };
    // With an H0 value the measure says what H0 states.
    if (TakesH0Value() && 0 <= effectIndex && effectIndex < 4) append(kMeasures[effectIndex]);
    if (UsesLargeSample(groupSize1, groupSize2)) append("large sample approx");
    if (const StatisticEntry* entry = StatisticOf(statistic, TakesH0Value())) append(entry->name);
    return text;
}

bool PowerExactUncondTwoProp::HasDistributionPlot() {
    return UsesLargeSample(groupSize1, groupSize2) && statistic != 6;
}

// The moments at the expected counts p1 n1 and p2 n2.
StatisticMoments PowerExactUncondTwoProp::SharedMoments(int code, double p1, double n1,
                                                        double n2) const {
    StatisticMoments m;
    const double p2 = proportion2, delta = nullDifference;
    const double n = n1 + n2;
    m.side = !oneTailed ? 2 : (p1 < p2 + delta ? 0 : 1);
    const double d = p1 - p2 - delta;
    const double pooled = (p1 * n1 + p2 * n2) / n;
    const double pooledSd = std::sqrt((1.0 / n1 + 1.0 / n2) * pooled * (1.0 - pooled));
    const double unpooled = std::sqrt(p2 * (1.0 - p2) / n2 + p1 * (1.0 - p1) / n1);
    const double h = (1.0 / n1 + 1.0 / n2) / 2.0;
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const bool corrected = code == 1 || code == 3;
            m.lowerMean = corrected ? d + h : d;
            m.upperMean = corrected ? d - h : d;
            m.nullSd = code <= 1 ? pooledSd : unpooled;
            m.alternativeSd = unpooled;
            break;
        }
        case 6:
            m.lowerMean = TValue(p1 * n1, n1, p2 * n2, n2, delta);
            m.upperMean = n;
            break;
        default:
            break;
    }
    return m;
}

StatisticMoments PowerExactUncondTwoProp::GetStatisticMoments(double p1, double, double n1,
                                                              double n2) {
    return SharedMoments(statistic, p1, n1, n2);
}

double PowerExactUncondTwoProp::LargeSamplePower(double p1, double alphaValue, double n1,
                                                 double n2) {
    const StatisticMoments m = GetStatisticMoments(p1, alphaValue, n1, n2);
    if (statistic == 6) return TApproximationPower(m.lowerMean, m.upperMean, alphaValue, m.side);
    if (m.nullSkew != 0.0 || m.alternativeSkew != 0.0) {
        double beta = 0.0;
        return SkewedApproximationPower(m, alphaValue, &beta);
    }
    return NormalApproximationPower(m.lowerMean, m.upperMean, m.nullSd, m.alternativeSd, alphaValue,
                                    m.side);
}

double PowerExactUncondTwoProp::LargeSampleBeta(double p1, double alphaValue, double n1,
                                                double n2) {
    const StatisticMoments m = GetStatisticMoments(p1, alphaValue, n1, n2);
    if (statistic == 6) return TApproximationBeta(m.lowerMean, m.upperMean, alphaValue, m.side);
    if (m.nullSkew != 0.0 || m.alternativeSkew != 0.0) {
        double beta = 0.0;
        SkewedApproximationPower(m, alphaValue, &beta);
        return beta;
    }
    return NormalApproximationBeta(m.lowerMean, m.upperMean, m.nullSd, m.alternativeSd, alphaValue,
                                   m.side);
}

double PowerExactUncondTwoProp::StatisticValue(int code, double x2, double x1, double n2, double n1,
                                               double, int) {
    return SharedValue(code, x1, n1, x2, n2, x1 / n1, x2 / n2);
}

bool PowerExactUncondTwoProp::AcceptsAnInterval(int, int, int, int, double) {
    return false;
}

bool PowerExactUncondTwoProp::SkewOverRow(int, int, int, int, int, double* gLo, double* gHi) {
    *gLo = *gHi = 0.0;
    return true;
}

double PowerExactUncondTwoProp::RowCentre(int x2, int m2) const {
    return static_cast<double>(x2) / m2 + nullDifference;
}

double PowerExactUncondTwoProp::RowDifference(int x2, int x1, int m1, int m2) const {
    return static_cast<double>(x1) / m1 - static_cast<double>(x2) / m2 - nullDifference;
}

bool PowerExactUncondTwoProp::BoundsOverRow(int, int, int, int, int, double*, double*) {
    return false;
}

bool PowerExactUncondTwoProp::BoundsOverBlock(int x2, int lo, int hi, int m1, int m2, double* near,
                                              double* far, double* gLo, double* gHi) {
    return BoundsOverRow(x2, lo, hi, m1, m2, near, far) &&
           SkewOverRow(x2, lo, hi, m1, m2, gLo, gHi);
}

double PowerExactUncondTwoProp::NormalApproximationPower(double meanLower, double meanUpper,
                                                         double sd0, double sd1, double alphaValue,
                                                         int side) {
    // A statistic without spread has no effect either (its record is all
    // zero): the power is alpha.
    if (!(sd0 > 0.0) || !(sd1 > 0.0)) {
        criticalValue = criticalValue2 = 0.0;
        return alphaValue;
    }
    if (side == 0) {
        const double c = sd0 * NormalQuantile(alphaValue);
        criticalValue = criticalValue2 = c;
        return NormalCdf((c - meanLower) / sd1);
    }
    if (side == 1) {
        const double c = -sd0 * NormalQuantile(alphaValue);
        criticalValue = criticalValue2 = c;
        return NormalSurvival((c - meanUpper) / sd1);
    }
    const double c1 = sd0 * NormalQuantile(alphaValue / 2.0);
    const double c2 = -c1;
    criticalValue = c1;
    criticalValue2 = c2;
    return std::min(1.0,
                    NormalCdf((c1 - meanLower) / sd1) + NormalSurvival((c2 - meanUpper) / sd1));
}

double PowerExactUncondTwoProp::NormalApproximationBeta(double meanLower, double meanUpper,
                                                        double sd0, double sd1, double alphaValue,
                                                        int side) {
    const double p = NormalApproximationPower(meanLower, meanUpper, sd0, sd1, alphaValue, side);
    if (!(sd0 > 0.0) || !(sd1 > 0.0)) return 1.0 - p;
    if (side == 0) return NormalSurvival((criticalValue - meanLower) / sd1);
    if (side == 1) return NormalCdf((criticalValue - meanUpper) / sd1);
    // Between the critical values, from the tails on the side away from
    // the bulk of the statistic.
    const double zLower = (criticalValue - meanLower) / sd1;
    const double zUpper = (criticalValue2 - meanUpper) / sd1;
    const double beta = zLower + zUpper > 0.0 ? NormalSurvival(zLower) - NormalSurvival(zUpper)
                                              : NormalCdf(zUpper) - NormalCdf(zLower);
    return std::max(beta, 0.0);
}

double PowerExactUncondTwoProp::SkewUncorrected(double w, double g) {
    if (!std::isfinite(g) || g == 0.0) return w;
    // SkewCorrected takes z + g(z^2 - 1) = w on its branch through w = z,
    // and continues past the branch's end at w = -1/(2g) by w = 2(z + g).
    return g * w >= -0.5 ? w + g * (w * w - 1.0) : w / 2.0 - g;
}

double PowerExactUncondTwoProp::SkewedApproximationPower(const StatisticMoments& m,
                                                         double alphaValue, double* beta) {
    // The statistic rejects where its corrected z passes +-c, that is where
    // the numerator passes nullSd times the uncorrected critical values;
    // under H1 the numerator less its mean, over alternativeSd, has the
    // quantile function of the correction undone with H1's skewness term,
    // so P(numerator <= x) = Phi(SkewCorrected((x - mean)/sd1, g1)). At p1
    // = p0 both terms and spreads agree and the power is alpha. (A spread
    // taken as the numerator over the corrected z of the expected counts
    // vanishes there instead, since that z tends to the skewness term, not
    // to 0, and the power tends to 1.)
    if (!(m.nullSd > 0.0) || !(m.alternativeSd > 0.0)) {
        criticalValue = criticalValue2 = 0.0;
        *beta = 1.0 - alphaValue;
        return alphaValue;
    }
    const double c = -NormalQuantile(m.side == 2 ? alphaValue / 2.0 : alphaValue);
    const double lower = m.nullSd * SkewUncorrected(-c, m.nullSkew);
    const double upper = m.nullSd * SkewUncorrected(c, m.nullSkew);
    criticalValue = m.side == 1 ? upper : lower;
    criticalValue2 = m.side == 0 ? lower : upper;
    const double wLower = SkewCorrected((lower - m.lowerMean) / m.alternativeSd, m.alternativeSkew);
    const double wUpper = SkewCorrected((upper - m.upperMean) / m.alternativeSd, m.alternativeSkew);
    if (m.side == 0) {
        *beta = NormalSurvival(wLower);
        return NormalCdf(wLower);
    }
    if (m.side == 1) {
        *beta = NormalCdf(wUpper);
        return NormalSurvival(wUpper);
    }
    // Between the critical values, from the tails on the side away from
    // the bulk of the statistic.
    *beta = std::max(wLower + wUpper > 0.0 ? NormalSurvival(wLower) - NormalSurvival(wUpper)
                                           : NormalCdf(wUpper) - NormalCdf(wLower),
                     0.0);
    return std::min(1.0, NormalCdf(wLower) + NormalSurvival(wUpper));
}

double PowerExactUncondTwoProp::TApproximationBeta(double mean, double n, double alphaValue,
                                                   int side) {
    // The power sets the critical values; the upper one is c, the lower -c.
    TApproximationPower(mean, n, alphaValue, side);
    const double c = side == 1 ? criticalValue : -criticalValue;
    const double dof = n - 2.0;
    auto below = [&](double x) {
        if (mean >= 1e29) return 0.0;
        if (mean <= -1e29) return 1.0;
        if (!std::isfinite(x)) return x > 0.0 ? 1.0 : 0.0;
        TDistribution shifted(dof, mean);
        return shifted.Cdf(x);
    };
    // P(T > x) as P(-T < -x), the shifted t mirrored, so that a small upper
    // tail keeps its digits.
    auto above = [&](double x) {
        if (mean >= 1e29) return 1.0;
        if (mean <= -1e29) return 0.0;
        if (!std::isfinite(x)) return x > 0.0 ? 0.0 : 1.0;
        TDistribution mirrored(dof, -mean);
        return mirrored.Cdf(-x);
    };
    if (side == 0) return above(-c);
    if (side == 1) return below(c);
    const double beta = mean >= 0.0 ? below(c) - below(-c) : above(-c) - above(c);
    return std::max(beta, 0.0);
}

double PowerExactUncondTwoProp::TApproximationPower(double mean, double n, double alphaValue,
                                                    int side) {
    const double dof = n - 2.0;
    TDistribution central(dof, 0.0);
    const double lowQ = alphaValue / (side == 2 ? 2.0 : 1.0);
    // The upper critical value; the lower one is its mirror image.
    double c = -Infinity();
    if (!(lowQ > 0.0)) {
        c = Infinity();
    } else if (lowQ < 1.0) {
        c = -central.Quantile(lowQ);
    }
    criticalValue = side == 1 ? c : -c;
    criticalValue2 = side == 0 ? -c : c;
    // The t mean is +-1e30 where the variance term vanishes: the statistic
    // then lies beyond every critical value.
    auto below = [&](double x) {
        if (mean >= 1e29) return 0.0;
        if (mean <= -1e29) return 1.0;
        if (!std::isfinite(x)) return x > 0.0 ? 1.0 : 0.0;
        TDistribution shifted(dof, mean);
        return shifted.Cdf(x);
    };
    if (side == 0) return below(-c);
    if (side == 1) return 1.0 - below(c);
    return std::min(1.0, below(-c) + 1.0 - below(c));
}

// ------------------------------------------------------------ plot

double PowerExactUncondTwoProp::GetEffectSize() {
    return proportion1 - NullProportion();
}

double PowerExactUncondTwoProp::GetCriticalValue() {
    const StatisticMoments m = GetStatisticMoments(proportion1, alpha, groupSize1, groupSize2);
    const double d = m.nullSd != 0.0 ? m.nullSd : 1.0;
    return (GetEffectSize() >= 0.0 ? criticalValue2 : criticalValue) / d;
}

double PowerExactUncondTwoProp::GetLowerCriticalValue() {
    const StatisticMoments m = GetStatisticMoments(proportion1, alpha, groupSize1, groupSize2);
    const double d = m.nullSd != 0.0 ? m.nullSd : 1.0;
    return (GetEffectSize() >= 0.0 ? criticalValue : criticalValue2) / d;
}

void PowerExactUncondTwoProp::SetCentralDistribution() {
    distribution->SetParam(0, 0.0);
    distribution->SetParam(1, 1.0);
}

void PowerExactUncondTwoProp::SetNoncentralDistribution() {
    const StatisticMoments m = GetStatisticMoments(proportion1, alpha, groupSize1, groupSize2);
    distribution->SetParam(0, 0.0);
    distribution->SetParam(1, 1.0);
    const double d = m.nullSd != 0.0 ? m.nullSd : 1.0;
    if (m.side >= 0 && m.side <= 2) {
        distribution->SetParam(0, (m.side == 1 ? m.upperMean : m.lowerMean) / d);
        distribution->SetParam(1, m.alternativeSd / d);
    }
}

// --------------------------------------------------------------- power

double PowerExactUncondTwoProp::ComputePower2(double p1, double alphaValue, double n1, double n2) {
    alpha = alphaValue;
    actualAlpha = alphaValue;
    proportion1 = p1;
    double result;
    if (!UsesLargeSample(n1, n2)) {
        result = ExactPower(p1, alphaValue, n1, n2);
    } else {
        result = LargeSamplePower(p1, alphaValue, n1, n2);
        actualAlpha = alphaValue;
    }
    actualPower = result;
    power = result;
    return result;
}

double PowerExactUncondTwoProp::PowerAt(double p1, double alphaValue, double n1, double n2) {
    const double p = ComputePower2(p1, alphaValue, n1, n2);
    if (std::isnan(p)) {
        throw QuorixError("Exact-Unconditional: power is not a number", QuorixError::kUnknown, p1);
    }
    return p;
}

void PowerExactUncondTwoProp::SplitTotal(double k, double* n1, double* n2) const {
    *n1 = RoundTo(k / (allocationRatio + 1.0), 0);
    *n2 = RoundTo(*n1 * allocationRatio, 0);
}

double PowerExactUncondTwoProp::ComputePower(double effect, double alphaValue, double n) {
    const double n1 = n / (allocationRatio + 1.0);
    return ComputePower2(Convert23(effect), alphaValue, n1, n - n1);
}

double PowerExactUncondTwoProp::SolveEffectSize(double alphaValue, double target, double n) {
    const double n1 = n / (allocationRatio + 1.0);
    return SolveEffectSize2(alphaValue, target, n1, n - n1);
}

double PowerExactUncondTwoProp::SolveAlpha(double effect, double target, double n) {
    const double n1 = n / (allocationRatio + 1.0);
    return SolveAlpha2(Convert23(effect), target, n1, n - n1);
}

double PowerExactUncondTwoProp::SolveCompromise(double effect, double q, double n) {
    const double n1 = n / (allocationRatio + 1.0);
    return SolveCompromise2(Convert23(effect), q, n1, n - n1);
}

// ---------------------------------------------------------- objectives

double PowerExactUncondTwoProp::APrioriObjective(double x) {
    const double n1 = x / (allocationRatio + 1.0);
    return LargeSamplePower(proportion1, alpha, n1, x - n1) - power;
}

double PowerExactUncondTwoProp::CriterionObjective(double x) {
    return LargeSamplePower(proportion1, x, groupSize1, groupSize2) - power;
}

double PowerExactUncondTwoProp::CompromiseObjective(double x) {
    const double beta = LargeSampleBeta(proportion1, x, groupSize1, groupSize2);
    return 1.0 - beta / (x * ratio);
}

double PowerExactUncondTwoProp::SensitivityObjective(double x) {
    const double v = LargeSamplePower(x, alpha, groupSize1, groupSize2) - power;
    const double h = NullProportion();
    if (effectDirection > 0.0) return x >= h ? v : v + 1.0;
    return x <= h ? -v : v + 1.0;
}

void PowerExactUncondTwoProp::BracketSampleSize() {
    // Three subjects at least: the t statistic has N - 2 df.
    BracketSampleSizeFrom(3.0, 100.0);
}

void PowerExactUncondTwoProp::BracketEffectSize() {
    const double h = NullProportion();
    if (effectDirection > 0.0) {
        BracketFromStart(h, 1.0, (h + 1.0) / 2.0);
    } else {
        BracketFromStart(0.0, h, h / 2.0);
    }
}

// ------------------------------------------------------------ A priori

double PowerExactUncondTwoProp::SolveSampleSize(double p1, double alphaValue, double target, bool) {
    const Restore<bool> blocks(proveBlocks_, ScanProvesBlocks());
    proportion1 = p1;
    alpha = alphaValue;
    power = target;
    analysisType = kAPriori;
    BracketSampleSize();
    const double n = SolveInBracket("Solver-SampleSize", 300, true);

    // Neither path answers with a group of one.
    auto valid = [](double a, double b) { return a > 1.0 && b > 1.0; };
    double n1, n2;
    SplitTotal(n, &n1, &n2);
    while (n1 + n2 < n || !valid(n1, n2)) {
        n1 += 1.0;
        n2 = RoundTo(n1 * allocationRatio, 0);
    }
    auto finish = [&](double a, double b) {
        groupSize1 = a;
        groupSize2 = b;
        sampleSize = a + b;
        power = target;
        proportion1 = p1;
        alpha = alphaValue;
        return sampleSize;
    };

    if (UsesLargeSample(n1, n2)) {
        if (n1 + n2 > kLargestTotalSampleSize) {
            FirstTotalOrLargestPower(p1, alphaValue, target);
            return finish(groupSize1, groupSize2);
        }
        // Rounding a group down can cost a little power: the next splits
        // until one reaches the target.
        for (int extra = 0;; ++extra) {
            actualPower = LargeSamplePower(p1, alphaValue, n1, n2);
            actualAlpha = alphaValue;
            if (actualPower >= target) break;
            if (extra == kMaxExtraSubjects) Unreachable("Solver-SampleSize", n1 + n2);
            n1 += 1.0;
            n2 = RoundTo(n1 * allocationRatio, 0);
            if (IsCancelled()) throw CancelledError();
        }
        return finish(n1, n2);
    }

    // The exact power is not monotone in N: the first N from below, within
    // the window scanned, that reaches the target. Totals that split into
    // the same groups (with equal groups, each odd total and the next) are
    // evaluated once: the scan asks each of them.
    std::map<std::pair<double, double>, bool> known;
    auto reaches = [&](double k) {
        double a, b;
        SplitTotal(k, &a, &b);
        if (!valid(a, b)) return false;
        const auto [it, fresh] = known.try_emplace({a, b}, false);
        if (fresh) it->second = PowerAt(p1, alphaValue, a, b) >= target;
        return it->second;
    };
    double answer;
    {
        const Restore<bool> plainSizes(sizeOnItsSide_, false);
        const Restore<double> decideOnly(decideTarget_, target);
        answer = exact_search::FirstTotalReaching(reaches, std::ceil(n), kAPrioriCandidates,
                                                  kAPrioriStepBack, 2.0, maxSampleSize,
                                                  "Solver-SampleSize");
    }
    SplitTotal(answer, &n1, &n2);
    ComputePower2(p1, alphaValue, n1, n2);
    return finish(n1, n2);
}

double PowerExactUncondTwoProp::FirstTotalOrLargestPower(double p1, double alphaValue,
                                                         double target) {
    const double largest = kLargestTotalSampleSize;
    // The largest total: groups that sum to at most it. Where its power
    // reaches the target after all, it answers, as it always has.
    double top = largest, c = 0.0, d = 0.0;
    for (SplitTotal(top, &c, &d); c + d > largest; SplitTotal(top, &c, &d)) top -= 1.0;
    double largestPower = UsesLargeSample(c, d) ? LargeSamplePower(p1, alphaValue, c, d) : -1.0;
    if (largestPower >= target) {
        groupSize1 = c;
        groupSize2 = d;
        actualPower = largestPower;
        return c + d;
    }
    // The exact totals from the smallest up, each split once (with equal
    // groups each odd total splits as the next even one). Past the first,
    // a total is asked only whether its power reaches the largest so far
    // (which lies below the target), and summed whole where it does.
    const Restore<bool> plainSizes(sizeOnItsSide_, false);
    double lastN1 = -1.0, lastN2 = -1.0;
    for (double k = 4.0; k <= std::min(exactLimit, largest); k += 1.0) {
        double a, b;
        SplitTotal(k, &a, &b);
        if (!(a > 1.0 && b > 1.0) || (a == lastN1 && b == lastN2)) continue;
        lastN1 = a;
        lastN2 = b;
        if (UsesLargeSample(a, b)) break;
        if (IsCancelled()) throw CancelledError();
        if (largestPower > 0.0) {
            const Restore<double> decideOnly(decideTarget_, largestPower);
            if (PowerAt(p1, alphaValue, a, b) < largestPower) continue;
        }
        const double exact = PowerAt(p1, alphaValue, a, b);
        if (exact >= target) {
            groupSize1 = a;
            groupSize2 = b;
            return a + b;
        }
        largestPower = std::max(largestPower, exact);
    }
    // The large-sample power at the first total past the exact limit; with
    // that at the largest, the ends of its range.
    double first = std::max(std::floor(exactLimit) + 1.0, 4.0), a = 0.0, b = 0.0;
    for (SplitTotal(first, &a, &b); !(a > 1.0 && b > 1.0) || !UsesLargeSample(a, b);
         SplitTotal(first, &a, &b)) {
        first += 1.0;
    }
    if (a + b <= largest) {
        const double atFirst = LargeSamplePower(p1, alphaValue, a, b);
        if (atFirst >= target) {
            groupSize1 = a;
            groupSize2 = b;
            actualPower = atFirst;
            return a + b;
        }
        largestPower = std::max(largestPower, atFirst);
    }
    throw TotalBeyondLargest(largestPower);
}

// ------------------------------------------------------------ Criterion

template <class Approximation>
double PowerExactUncondTwoProp::ApproximateStart(AnalysisType type, double p1, double n1, double n2,
                                                 double fallback, Approximation solve) {
    proportion1 = p1;
    groupSize1 = n1;
    groupSize2 = n2;
    sampleSize = n1 + n2;
    analysisType = type;
    try {
        return solve();
    } catch (const QuorixError&) {
        // The exact search needs the approximation's alpha only as a start.
        if (UsesLargeSample(n1, n2)) throw;
        return fallback;
    }
}

double PowerExactUncondTwoProp::SolveAlpha2(double p1, double target, double n1, double n2) {
    power = target;
    actualPower = target;
    const double start = ApproximateStart(kCriterion, p1, n1, n2, 0.5, [this] {
        BracketAlpha();
        return SolveInBracket("Solver-Alpha", 300);
    });
    alpha = actualAlpha = start;
    if (UsesLargeSample(n1, n2)) return start;

    const Restore<bool> sorted(sortRows_, true);
    struct Released {
        PowerExactUncondTwoProp& test;
        ~Released() { test.ReleaseSortedRows(); }
    } released{*this};
    Restore<bool> plainSizes(sizeOnItsSide_, false);
    // The exact power grows with alpha in steps: the smallest alpha (to
    // 1e-7, and below 1e-7 to 1e-7 of itself) whose power reaches the
    // target, none where alpha 1e-99 already reaches it. The search asks of
    // each alpha only whether its power reaches the target.
    Restore<double> decideOnly(decideTarget_, target);
    auto powerAt = [&](double x) { return PowerAt(p1, x, n1, n2); };
    double lo = 0.0, hi = 1.0;
    if (target > powerAt(start)) {
        lo = start;
    } else {
        hi = start;
    }
    hi = exact_search::SmallestAlphaReaching(powerAt, target, lo, hi, "Solver-Alpha");
    // The search's last evaluation is at the answer; once more for its
    // power and size.
    decideTarget_ = 0.0;
    sizeOnItsSide_ = true;
    powerAt(hi);
    power = target;
    if (actualPower < target) Unreachable("Solver-Alpha", hi);
    alpha = hi;
    return hi;
}

// ----------------------------------------------------------- Compromise

exact_search::CompromiseRules PowerExactUncondTwoProp::CompromiseSearchRules() {
    exact_search::CompromiseRules rules;
    rules.steps = exact_search::CompromiseRules::Steps::kSquareWhileSmall;
    rules.halving = exact_search::CompromiseRules::Halving::kLogarithmBelowSmall;
    rules.fromSize = false;
    rules.ceiling = 0.9999999999;
    rules.lastTwoTrials = true;
    // A walk that has not crossed q in a few steps often never does (a beta
    // that underflows at every alpha it tries): its last trial tells so at
    // once, where each step would sum the whole table again.
    rules.probeEndAfter = 8;
    return rules;
}

double PowerExactUncondTwoProp::SolveCompromise2(double p1, double q, double n1, double n2) {
    ratio = q;
    ratioBeyond = false;
    bool approximated = false;
    const double start = ApproximateStart(kCompromise, p1, n1, n2, 0.05, [this, &approximated] {
        BracketCompromiseAlpha();
        const double found = SolveInBracket("Solver-Compromise", 100);
        approximated = true;
        return found;
    });
    alpha = actualAlpha = start;
    if (UsesLargeSample(n1, n2)) {
        power = actualPower = LargeSamplePower(p1, start, n1, n2);
        compromiseBeta = LargeSampleBeta(p1, start, n1, n2);
        const double r = compromiseBeta / actualAlpha;
        if (!std::isfinite(r)) NoCompromise();
        return r;
    }
    // Where beta and the size meet far below the floor (a large effect at
    // large groups), bounds at the floor tell so at once: the walk down
    // would evaluate the exact power at every step to the floor, each
    // summing a beta of next to nothing over every accepted outcome.
    if (CompromiseBelowFloor(p1, q, n1, n2)) exact_search::NoAlphaAboveFloor("Solver-Compromise");

    // The realised ratio falls with alpha in steps; beta and the size are
    // each summed on their own side. The walk starts from the
    // approximation's alpha itself and brackets q between its last two
    // trials.
    const Restore<bool> withTails(wantTails_, true);
    const Restore<bool> sorted(sortRows_, true);
    struct Released {
        PowerExactUncondTwoProp& test;
        ~Released() { test.ReleaseSortedRows(); }
    } released{*this};
    // The search halves alpha to 1e-7 of itself, long after its bracket
    // holds one jump of the regions: an alpha whose critical value every
    // comparison of an earlier evaluation decides as before, with the same
    // spans, takes that evaluation's outcome and members.
    struct Known {
        double from, below;
        std::vector<SpanRecord> spans;
        exact_search::Step step;
        double size, power, beta;
    };
    std::vector<Known> known;
    // With a bar (the walk's probe of its last trial), only whether the
    // ratio lies below it is asked: an evaluation that stops once it knows
    // gives a bound, and is not kept.
    auto evaluate = [&](double a, double bar = 0.0) {
        const double c = known.empty() ? 0.0 : ExactCriticalValue(a, side_);
        for (const Known& k : known) {
            if (k.from <= c && c < k.below && SpansStay(k.spans, c)) {
                alpha = a;
                critical_ = c;
                actualAlpha = k.size;
                actualPower = power = k.power;
                exactBeta_ = k.beta;
                return k.step;
            }
        }
        {
            const Restore<bool> traced(traceCritical_, true);
            const Restore<double> probe(probeBar_, bar);
            sameFrom_ = -Infinity();
            sameBelow_ = Infinity();
            spanRecords_.clear();
            // Every row's interval is found again, so that its comparisons
            // are noted.
            regionKey_ = RegionKey{};
            PowerAt(p1, a, n1, n2);
        }
        if (probeBounded_) {
            probeBounded_ = false;
            return exact_search::Step{exactBeta_ / actualAlpha, actualAlpha, true};
        }
        const exact_search::Step step{actualAlpha > 0.0 ? exactBeta_ / actualAlpha : Infinity(),
                                      actualAlpha};
        if (sameFrom_ <= critical_ && critical_ < sameBelow_) {
            known.push_back(
                {sameFrom_, sameBelow_, spanRecords_, step, actualAlpha, actualPower, exactBeta_});
        }
        return step;
    };
    exact_search::RatioSides sides(q);
    auto at = sides.Track(evaluate);
    // Where the approximation of an analysis meets q below 1e-7, the
    // smallest alpha every type takes, or finds no alpha and the walk goes
    // down, the steps at 1e-7 decide before any walk below it: the ratio
    // only rises as alpha falls, so where it lies below q at 1e-7 the
    // answer is the step of 1e-7 if that comes nearer to q than the next
    // step below, else an alpha no type takes. (The walk takes the
    // evaluations made here from `known`.)
    if (compromiseWithinInputs_ &&
        (approximated ? start < kSmallestAlphaInput : at(start).ratio < q)) {
        const size_t knownBefore = known.size();
        const exact_search::Step top = at(kSmallestAlphaInput);
        // The turns below are those of this evaluation, where it kept them.
        if (!top.bounded && top.ratio < q && known.size() > knownBefore) {
            // The next step below: the region of the first critical value
            // at which a comparison of the last evaluation turns. Turns
            // that move no mass leave the step as it was.
            exact_search::Step next = top;
            for (int i = 0; i < kNextStepTries && next.size == top.size && next.ratio == top.ratio;
                 ++i) {
                const double turn = known.back().below;
                if (!std::isfinite(turn)) break;
                const double tails = side_ == 2 ? 2.0 : 1.0;
                double a = tails * (referenceDistribution == 1
                                        ? TDistribution(m1_ + m2_ - 2.0, 0.0).Cdf(-turn)
                                        : NormalCdf(-turn));
                for (int k = 0; k < 64 && a > 0.0 && ExactCriticalValue(a, side_) < turn; ++k) {
                    a = std::nextafter(a, 0.0);
                }
                if (!(a > 0.0) || ExactCriticalValue(a, side_) < turn) break;
                const size_t before = known.size();
                next = at(a);
                if (known.size() == before) break;
            }
            if (!(next.size == top.size && next.ratio == top.ratio)) {
                // A tie goes to the lower alpha, as the search's own.
                if (!(std::fabs(top.ratio - q) < std::fabs(next.ratio - q)))
                    exact_search::NoAlphaAboveFloor("Solver-Compromise");
                at(kSmallestAlphaInput);
                alpha = kSmallestAlphaInput;
                power = actualPower;
                compromiseBeta = exactBeta_;
                return top.ratio;
            }
        }
    }
    const exact_search::CompromiseResult searched =
        exact_search::CompromiseAlpha(at, q, start, CompromiseSearchRules());
    // A walk up that ends at the top with the ratio still above q has met
    // q below every ratio of the design: the top step is the nearest. A
    // walk down that ends with the ratio still below q, at the floor or
    // where its last trial told so, leaves the floor to decide.
    exact_search::CompromiseResult bracket = searched;
    if (!searched.bracketed) {
        if (!(searched.ratio < q)) {
            if (searched.alpha < CompromiseSearchRules().ceiling) NoCompromise();
        } else {
            const exact_search::Step floor = at(exact_search::kAlphaFloor);
            if (!(floor.ratio < q)) {
                // q lies between the floor and the walk's end.
                bracket.lo = exact_search::kAlphaFloor;
                bracket.hi = searched.alpha;
            } else {
                // q lies above every ratio an alpha the row shows gives;
                // the floor's step has the largest of them. A smaller
                // region that only alphas below the floor build has a
                // larger ratio still: where the next of them comes nearer
                // to q, so does the answer, and no alpha can show it.
                alpha = exact_search::FloorStepShownOrNone(at, floor, q, {searched.alpha, start},
                                                           "Solver-Compromise");
                power = actualPower;
                compromiseBeta = exactBeta_;
                ratioBeyond = true;
                return floor.ratio;
            }
        }
    }
    // The regions grow with alpha, so the ratio never rises with it: the
    // alpha shown is one Post hoc takes, on the step nearest to q.
    const exact_search::CompromiseResult found = exact_search::NearestShownStep(at, q, bracket);
    ratioBeyond = sides.Side(at, found.alpha, found.ratio) != exact_search::Beyond::kNone;
    alpha = found.alpha;
    power = actualPower;
    if (!(actualAlpha > 0.0)) NoCompromise();
    compromiseBeta = exactBeta_;
    return found.ratio;
}

// The step of SolveCompromise2's evaluations at alpha.
exact_search::Step PowerExactUncondTwoProp::CompromiseStep(double alphaValue) {
    const double p1 = proportion1, n1 = groupSize1, n2 = groupSize2;
    if (UsesLargeSample(n1, n2)) {
        power = actualPower = LargeSamplePower(p1, alphaValue, n1, n2);
        compromiseBeta = LargeSampleBeta(p1, alphaValue, n1, n2);
    } else {
        const Restore<bool> withTails(wantTails_, true);
        PowerAt(p1, alphaValue, n1, n2);
        compromiseBeta = exactBeta_;
    }
    return {actualAlpha > 0.0 ? compromiseBeta / actualAlpha : Infinity(), actualAlpha};
}

// ---------------------------------------------------------- Sensitivity

double PowerExactUncondTwoProp::SolveEffectSize2(double alphaValue, double target, double n1,
                                                 double n2) {
    const double h = NullProportion();
    alpha = alphaValue;
    power = target;
    groupSize1 = n1;
    groupSize2 = n2;
    sampleSize = n1 + n2;
    const bool upward = effectDirection >= 0.0;
    const bool exact = !UsesLargeSample(n1, n2);
    shownEffect_ = std::numeric_limits<double>::quiet_NaN();

    const double extreme = SideEnd(upward);
    double p1 = extreme;
    sensitivityPeak_ = std::numeric_limits<double>::quiet_NaN();
    if (!exact) {
        p1 = LargeSampleEffect(alphaValue, target, n1, n2);
        alpha = alphaValue;
        power = target;
        actualPower = LargeSamplePower(p1, alphaValue, n1, n2);
        actualAlpha = alphaValue;
        proportion1 = p1;
        return p1;
    }
    // The approximation's p1, where it finds one, starts the exact search.
    if (LargeSamplePower(extreme, alphaValue, n1, n2) >= target) {
        try {
            analysisType = kSensitivity;
            BracketEffectSize();
            p1 = SolveInBracket("Solver-EffectSize", 100);
        } catch (const QuorixError&) {
            p1 = extreme;
        }
    }
    alpha = alphaValue;
    power = target;

    // With alpha and the groups fixed the region stays the same throughout
    // the search, and the power grows with the distance of p1 from p0. The
    // search asks of each p1 only whether its power reaches the target.
    Restore<bool> plainSizes(sizeOnItsSide_, false);
    Restore<double> decideOnly(decideTarget_, target);
    const double far = extreme;
    double nearEnd = h, farEnd = far;  // nearEnd misses the target, farEnd reaches it
    // One tail tests at p0 itself the side below it: the side above takes
    // the power of its own region there, the limit from above.
    const double atNull = oneTailed && upward ? std::nextafter(h, 2.0) : h;
    bool fromNull = false;
    if (PowerAt(atNull, alphaValue, n1, n2) >= target) {
        // The power at p0 reaches the target already (a region whose size
        // there exceeds it): the answer nearest p0 is where the power first
        // falls below the target. The side is sampled outwards from p0, at
        // distances growing tenfold from 1e-12 of the side, then evenly.
        constexpr int kDecades = 12;
        constexpr int kEven = 24;
        double reaching = atNull;
        for (int i = -kDecades; i <= kEven && !fromNull; ++i) {
            if (IsCancelled()) throw CancelledError();
            const double x =
                i < 0 ? h + (far - h) * std::pow(10.0, i) : h + (far - h) * (i + 1) / (kEven + 1);
            if (PowerAt(x, alphaValue, n1, n2) < target) {
                nearEnd = x;
                farEnd = reaching;
                fromNull = true;
            }
            reaching = x;
        }
    }
    if (!fromNull && PowerAt(far, alphaValue, n1, n2) < target) {
        // The exact power is continuous in p1 but may rise and fall: the
        // largest power on the side decides, found on whole powers.
        const Restore<double> wholePowers(decideTarget_, 0.0);
        // A refusal names the largest power, which may lie far below 1e-16:
        // summed over the rejected outcomes, not as 1 less the accepted.
        const Restore<bool> smallPowers(sizeOnItsSide_, true);
        auto wholePowerAt = [&](double x) {
            if (IsCancelled()) throw CancelledError();
            return PowerAt(x, alphaValue, n1, n2);
        };
        exact_search::Peak peak = exact_search::LargestPower(wholePowerAt, h, far);
        if (peak.power < target) {
            // The grid's first point lies a 24th of the side from p0; where
            // the power is largest next to p0 (a region whose size at p0
            // exceeds alpha), the effects a user types there decide.
            const exact_search::Peak near = exact_search::NearNullPeak(wholePowerAt, h, far);
            if (near.power > peak.power) peak = near;
        }
        // p1 = p0 is on the side too, and a user types it; the power there
        // bounds that of every p1 next to it.
        if (peak.power < target) {
            double largest = std::max(peak.power, wholePowerAt(atNull));
            // Past the last end a row shows, the one a user types.
            const double typed = TypedSideEndPower(upward, wholePowerAt);
            if (typed < target) largest = std::max(largest, typed);
            PeakBelowTarget(largest, peak.at);
        }
        farEnd = peak.at;
    }
    if (!fromNull && (upward ? (p1 > h && p1 < farEnd) : (p1 < h && p1 > farEnd))) {
        if (PowerAt(p1, alphaValue, n1, n2) >= target) {
            farEnd = p1;
        } else {
            nearEnd = p1;
        }
    }
    auto powerAt = [&](double x) { return PowerAt(x, alphaValue, n1, n2); };
    double missing = nearEnd;
    farEnd = exact_search::EffectReaching(powerAt, target, nearEnd, farEnd, -1.0, &missing);
    shownEffect_ =
        ShownEffectOfRoot(missing, farEnd, [&](double x) { return powerAt(x) >= target; });
    shownEffectP1_ = farEnd;
    // The search's last evaluation is at the answer; once more for its
    // power and size.
    decideTarget_ = 0.0;
    sizeOnItsSide_ = true;
    PowerAt(farEnd, alphaValue, n1, n2);
    power = target;
    proportion1 = farEnd;
    return farEnd;
}

double PowerExactUncondTwoProp::LargeSampleEffect(double alphaValue, double target, double n1,
                                                  double n2) {
    const double h = NullProportion();
    const double extreme = SideEnd(effectDirection >= 0.0);
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        return LargeSamplePower(x, alphaValue, n1, n2);
    };
    auto solve = [&](double lo, double hi) {
        analysisType = kSensitivity;
        alpha = alphaValue;
        power = target;
        bracketLow = lo;
        bracketHigh = hi;
        return SolveInBracket("Solver-EffectSize", 100);
    };
    exact_search::Peak peak;
    try {
        // The bracket ends at the end of the side: beyond it lies no
        // answer the input takes back.
        if (powerAt(extreme) >= target) return solve(std::min(h, extreme), std::max(h, extreme));
        // The large-sample power need not be largest at the end of the
        // side (small groups, two tails, a measure whose spread shrinks
        // there): the largest power on the side decides, the root lying
        // between p0 and the p1 that gives it.
        peak = exact_search::LargestPower(powerAt, h, extreme);
        if (peak.power >= target) return solve(std::min(h, peak.at), std::max(h, peak.at));
    } catch (const QuorixError&) {
        // No sign change where the power does not rise from p0.
    }
    return LargeSampleEffectNearNull(alphaValue, target, n1, n2, peak.power, peak.at);
}

double PowerExactUncondTwoProp::LargeSampleEffectNearNull(double alphaValue, double target,
                                                          double n1, double n2, double peak,
                                                          double peakAt) {
    // The spread of the statistic under H0 is not its spread under H1 at
    // p0 (an offset, a score statistic's restricted variance, a continuity
    // correction), so the approximate power at p0 need not be alpha: it
    // may start above the target there, fall, and rise again, within a
    // sliver of the side next to p0 as well as across it. The side is
    // sampled outwards from p0, at distances growing tenfold from 1e-12 of
    // the side and then evenly; the root nearest p0 lies between the first
    // two neighbouring points of which one reaches the target and the other
    // misses it. Where all reach it, a dip between the neighbours of the
    // lowest point may still fall below the target; where all miss it, a
    // peak between the neighbours of the highest may still reach it.
    const double h = NullProportion();
    const double extreme = SideEnd(effectDirection >= 0.0);
    auto powerAt = [&](double x) {
        if (IsCancelled()) throw CancelledError();
        return LargeSamplePower(x, alphaValue, n1, n2);
    };
    constexpr int kDecades = 12;
    constexpr int kEven = 24;
    // A point without a power (a spread that vanishes to rounding next to
    // p0) is passed over.
    std::vector<double> points, powers;
    auto sample = [&](double x) {
        const double p = powerAt(x);
        if (!std::isfinite(p)) return;
        points.push_back(x);
        powers.push_back(p);
    };
    for (int k = kDecades; k >= 1; --k) sample(h + (extreme - h) * std::pow(10.0, -k));
    for (int i = 1; i <= kEven; ++i) sample(h + (extreme - h) * i / kEven);
    if (points.empty()) Unreachable("Solver-EffectSize", extreme);
    auto root = [&](double missing, double reaching) {
        analysisType = kSensitivity;
        alpha = alphaValue;
        power = target;
        return exact_search::EffectRoot(powerAt, target, missing, reaching);
    };
    const bool firstReaches = powers[0] >= target;
    for (size_t i = 1; i < points.size(); ++i) {
        if ((powers[i] >= target) != firstReaches) {
            return firstReaches ? root(points[i], points[i - 1]) : root(points[i - 1], points[i]);
        }
    }
    // The extreme point of the samples, refined between its neighbours.
    const auto [lowest, highest] = std::minmax_element(powers.begin(), powers.end());
    const size_t j = static_cast<size_t>((firstReaches ? lowest : highest) - powers.begin());
    const double nearEnd = j == 0 ? h : points[j - 1];
    const double farEnd = j + 1 < points.size() ? points[j + 1] : extreme;
    if (firstReaches) {
        const exact_search::Peak dip =
            exact_search::LargestPower([&](double x) { return -powerAt(x); }, nearEnd, farEnd);
        if (-dip.power < target) {
            // The nearer neighbour reaches the target.
            return root(dip.at, j == 0 ? points[0] : nearEnd);
        }
        throw QuorixError("Solver-EffectSize: the power stays above the target",
                          QuorixError::kBelowLowerBound, h);
    }
    const exact_search::Peak top = exact_search::LargestPower(powerAt, nearEnd, farEnd);
    if (top.power >= target) return root(j == 0 ? h : nearEnd, top.at);
    // Past the last end a row shows, the one a user types.
    const double typed = TypedSideEndPower(effectDirection >= 0.0, powerAt);
    const double atTyped = typed < target ? typed : -1.0;
    if (peak >= top.power && peak >= *highest) PeakBelowTarget(std::max(peak, atTyped), peakAt);
    if (*highest >= top.power) PeakBelowTarget(std::max(*highest, atTyped), points[j]);
    PeakBelowTarget(std::max(top.power, atTyped), top.at);
}

double PowerExactUncondTwoProp::ShownEffectOfRoot(
    double missing, double reaching, const std::function<bool(double)>& reaches) const {
    // One unit of the last digit shown at m.
    auto unit = [](double m) {
        const double shown = ShownOutputValue(m);
        return ShownOutputAtLeast(std::nextafter(shown, Infinity())) - shown;
    };
    // p1 halved to 1e-8 leaves an odds ratio near p1 = 1 some 5e4 times as
    // wide, a ratio far from 1 too wide for its seven digits.
    constexpr int kMaxHalvings = 60;
    for (int i = 0; i < kMaxHalvings; ++i) {
        const double a = Convert24(missing), b = Convert24(reaching);
        if (std::fabs(b - a) <= 4.0 * unit(std::max(std::fabs(a), std::fabs(b)))) break;
        const double mid = missing + (reaching - missing) / 2.0;
        if (mid == missing || mid == reaching) break;
        if (reaches(mid)) {
            reaching = mid;
        } else {
            missing = mid;
        }
    }
    // Every measure grows with p1: the power rises towards the reaching end.
    const double a = Convert24(missing), b = Convert24(reaching);
    const double toward = b > a ? 1.0 : -1.0;
    return ShownRootInBracket(std::min(a, b), std::max(a, b),
                              [&](double m) { return reaches(Convert23(m)) ? toward : -toward; });
}

// ------------------------------------------------------- checks, outputs

bool PowerExactUncondTwoProp::IsTargetPowerUnreachable(const double* effect, double alphaValue,
                                                       double target) {
    // At the largest total the test admits: the A priori search answers
    // totals far beyond the range it searches exactly. The effect as the
    // solvers take it: p1, already converted.
    const double largest = static_cast<double>(kLargestTotalSampleSize);
    const double n1 = RoundTo(largest / (allocationRatio + 1.0), 0);
    const double n2 = largest - n1;
    return LargeSamplePower(*effect, alphaValue, n1, n2) < target;
}

// Three subjects at least: the t statistic has N - 2 df.
bool PowerExactUncondTwoProp::CheckSampleSize(int, double n) {
    ClearMessage();
    return CheckSampleSizeMinimum(AsCount(n), 3);
}

namespace {

// Whether the effect input admits x of the measure `index` with p2 as
// given: the conditions of CheckEffectFor, without its message.
bool EffectAdmitted(int index, double x, double p2) {
    switch (index) {
        case 0:
            return kMargin <= x && x <= 1.0 - kMargin;
        case 1:
            return ImpliedProportionAdmitted(p2 + x);
        case 2:
            return x > kMargin && ImpliedProportionAdmitted(p2 * x);
        case 3:
            return kMargin <= x && x <= 1.0 / kMargin;
        default:
            return false;
    }
}

// The next value an output row shows above x, and below it.
double ShownAbove(double x) {
    return ShownOutputAtLeast(std::nextafter(x, Infinity()));
}
double ShownBelowValue(double x) {
    return -ShownAbove(-x);
}

}  // namespace

double PowerExactUncondTwoProp::SideEnd(bool upward) const {
    // The measure grows with p1: the end of the side is the effect of the
    // end of [kMargin, 1 - kMargin], rounded to the digits shown and stepped
    // inward until the input admits it. The odds ratio's own range ends
    // elsewhere: at 1e6 (or 1e-6), whatever p1 that gives.
    double x = Convert24(upward ? 1.0 - kMargin : kMargin);
    if (effectIndex == 3) x = upward ? 1.0 / kMargin : kMargin;
    x = ShownOutputValue(x);
    for (int i = 0; i < 8 && !EffectAdmitted(effectIndex, x, proportion2); ++i) {
        x = upward ? ShownBelowValue(x) : ShownAbove(x);
    }
    return Convert23(x);
}

double PowerExactUncondTwoProp::TypedSideEndPower(
    bool upward, const std::function<double(double)>& powerAt) const {
    double x = Convert24(upward ? 1.0 - kMargin : kMargin);
    if (effectIndex == 3) x = upward ? 1.0 / kMargin : kMargin;
    if (!EffectAdmitted(effectIndex, x, proportion2)) return -1.0;
    try {
        return powerAt(Convert23(x));
    } catch (const QuorixError&) {
        return -1.0;
    }
}

bool PowerExactUncondTwoProp::CheckEffectFor(double x, double p2) {
    switch (effectIndex) {
        case 0:
            return CheckNamedRangeInclusive("Proportion p1", x, kMargin);
        case 1:
            // Outside [kMargin, 1 - kMargin] p1 lies outside the open range
            // the message names too.
            if (ImpliedProportionAdmitted(p2 + x)) return true;
            return CheckEffectGivesProportion(x, p2, kMargin);
        case 2: {
            if (!CheckEffectRatio(x, kMargin)) return false;
            // A ratio whose p1 is no proportion: the statistics and the
            // binomial masses of group 1 have no meaning there.
            const double p1 = p2 * x;
            if (ImpliedProportionAdmitted(p1)) return true;
            messages << "Effect size specification (" << x << ") leads to a proportion "
                     << "p1\u00a0=\u00a0" << p1 << '\n'
                     << "that falls outside the admissible range (" << kMargin << ", 1-" << kMargin
                     << ").";
            return false;
        }
        case 3:
            return CheckOddsRatio(x, kMargin);
        default:
            return false;
    }
}

bool PowerExactUncondTwoProp::CheckEffectSize(int, double x) {
    ClearMessage();
    return CheckEffectFor(x, proportion2);
}

// --------------------------------------------------------- lists and run

void PowerExactUncondTwoProp::BuildInputList(AnalysisType type, PropertyList* inputs) {
    inputs->Clear();
    AddTailsInput(inputs);
    SetEffectFromP1();
    const bool withH0 = TakesH0Value();
    const GivenInputs given = GivenInputsOf(type);
    if (type == kSensitivity) {
        if (withH0) {
            AddEffectDirectionInput(inputs, "p|H1$\\le$p|H0", "p|H1$\\ge$p|H0");
        } else {
            AddEffectDirectionInput(inputs, "p1$\\le$p2", "p1$\\ge$p2");
        }
    }
    if (given.effect) AddEffectSizeInput(inputs, GetNoncentralityId(), GetTestId(), "", true);
    if (withH0) AddDoubleInput(inputs, GetH0EffectId(), H0EffectFromOffset(nullDifference));
    AddDoubleInput(inputs, kProportionP2Id, proportion2);
    AddGivenInputs(*this, type, inputs, [] {});
    if (given.sampleSize) {
        AddSampleSize1Input(inputs);
        AddSampleSize2Input(inputs);
    } else {
        AddAllocationRatioInput(inputs, kAllocationRatioId);
    }
}

CalculateStatus PowerExactUncondTwoProp::Calculate(AnalysisType type, PropertyList* inputs) {
    const bool withH0 = TakesH0Value();
    double p2 = 0.0, h0 = 0.0;
    int tails = 0, direction = 1;
    ReadCheckSolve path;
    path.effectId = GetNoncentralityId();
    path.sample = SampleInputs::kGroups;
    path.readDesign = [&] {
        int p2Row = -1, h0Row = -1, tailsRow = -1;
        p2 = ReadDouble(inputs, kProportionP2Id, &p2Row);
        if (!CheckNamedRangeInclusive("Proportion p2", p2, kMargin)) return p2Row;
        // The H0 value is checked before anything of the analysis type.
        if (withH0) {
            h0 = ReadDouble(inputs, GetH0EffectId(), &h0Row);
            if (!CheckEffectFor(h0, p2)) return h0Row;
        }
        tails = ReadTails(inputs, &tailsRow);
        if (!withH0) nullDifference = 0.0;
        // A code without a statistic would reject nothing and show a power
        // of 0; with an H0 value, a code the options of the measure do not
        // offer would test something else.
        if (!OffersStatistic()) {
            throw QuorixError(withH0 ? "Exact-Unconditional: statistic not offered for this "
                                       "effect measure"
                                     : "Exact-Unconditional: no such statistic",
                              QuorixError::kOutOfRange, statistic);
        }
        return -1;
    };
    const InputTable effect{
        {Given::kEffect, [&](const GivenValues& v) { return CheckEffectFor(v.effect, p2); }}};
    // Of the effect and the sizes both refused, the test with an H0 value
    // names the effect, the test of equality the sizes.
    auto effectAnd = [&](InputTable sizes) {
        return withH0 ? JoinChecks({effect, std::move(sizes)})
                      : JoinChecks({std::move(sizes), effect});
    };
    InputTable groups = GroupSizeChecks(*this, 3, 1);
    switch (type) {
        case kAPriori:
            path.checks = JoinChecks(
                {effectAnd({AllocationRatioAbove(*this, 0.01)}), AlphaPowerChecks(*this)});
            break;
        case kSensitivity: {
            // The direction of the search is read once the sizes are.
            InputCheck readDirection{Given::kSampleSize2, [&](const GivenValues&) {
                                         int directionRow = -1;
                                         direction = ReadEffectDirection(inputs, &directionRow);
                                         return true;
                                     }};
            readDirection.whenRead = true;
            // As in A priori, a power below alpha is no target: the exact
            // power at p0 may exceed it, and the power may dip below alpha
            // near p0, so such a target gives no one answer.
            path.checks = JoinChecks({{readDirection}, AlphaPowerChecks(*this), std::move(groups)});
            break;
        }
        case kPostHoc:
            path.checks = JoinChecks({effect, {AlphaInRange(*this)}, std::move(groups)});
            break;
        case kCriterion:
            path.checks = JoinChecks({effectAnd(std::move(groups)), {PowerInRange(*this)}});
            break;
        case kCompromise:
            path.checks =
                JoinChecks({effectAnd(std::move(groups)), {RatioInRange(*this, 0.01, 100.0)}});
            break;
    }
    double shownEffect = 0.0, shownP1 = 0.0, shownP2 = 0.0;
    path.takeDesign = [&](GivenValues& v) {
        if (!(kAPriori <= type && type <= kCompromise)) return;
        shownEffect = effectSize;
        shownP1 = proportion1;
        shownP2 = proportion2;
        oneTailed = tails == 0;
        proportion2 = p2;
        if (withH0) SetOffsetFromH0Effect(h0);
        if (type != kSensitivity) {
            effectSize = v.effect;
            UpdateProportionFromEffect();
        }
        if (type == kAPriori) return;
        groupSize1 = static_cast<double>(v.sampleSize1);
        groupSize2 = static_cast<double>(v.sampleSize2);
        allocationRatio = groupSize2 / groupSize1;
        sampleSize = groupSize1 + groupSize2;
        if (type == kSensitivity) effectDirection = direction == 0 ? -1.0 : 1.0;
    };
    // p1 = p2 is no effect: the power is alpha at every N, and there is no
    // sample size to find. (With an H0 value the search says that the
    // target is out of reach.)
    path.checkTaken = [&](const GivenValues& v) {
        if (type == kCompromise && UsesLargeSample(groupSize1, groupSize2) &&
            !(LargeSamplePower(proportion1, kLargestAlphaInput, groupSize1, groupSize2) > 0.0)) {
            // A continuity correction wider than the difference: the power
            // is 0 at every alpha, so beta/alpha is 1/alpha, and there is
            // no error to balance against another.
            messages << "The power is 0 at every $\\alpha$ up to 0.9999999:\nno $\\alpha$ meets "
                        "the $\\beta$/$\\alpha$ ratio asked for.";
            return v.Row(Given::kRatio);
        }
        if (type != kAPriori || withH0 || std::fabs(proportion1 - p2) > 1e-6) return -1;
        effectSize = shownEffect;
        proportion1 = shownP1;
        proportion2 = shownP2;
        messages << "In an a priori analysis, the proportions p1 and p2\n"
                 << "must differ by more than 1e-06.";
        return v.Row(Given::kEffect);
    };
    // The searches work on p1, which the effect and p2 give.
    path.solve = [&](const GivenValues& v) {
        switch (type) {
            case kAPriori:
                allocationRatio = v.allocationRatio;
                SolveSampleSize(proportion1, v.alpha, v.power, true);
                WithinLargestTotal(
                    v.power, [this](double k, double* n1, double* n2) { SplitTotal(k, n1, n2); },
                    [&](double n1, double n2) {
                        const double p = ComputePower2(proportion1, v.alpha, n1, n2);
                        power = v.power;
                        alpha = v.alpha;
                        return p;
                    });
                break;
            case kSensitivity:
                // A failed search leaves p1, and so the effect shown, as it
                // was.
                RestoringOnFailure(proportion1, [&] {
                    return SolveEffectSize2(v.alpha, v.power, groupSize1, groupSize2);
                });
                effectSize = std::isnan(shownEffect_) ? Convert24(proportion1) : shownEffect_;
                break;
            case kPostHoc:
                power = ComputePower2(proportion1, v.alpha, groupSize1, groupSize2);
                break;
            case kCriterion:
                alpha = SolveAlpha2(proportion1, v.power, groupSize1, groupSize2);
                break;
            case kCompromise: {
                const Restore<bool> within(compromiseWithinInputs_, true);
                actualRatio = SolveCompromise2(proportion1, v.ratio, groupSize1, groupSize2);
                break;
            }
        }
    };
    sensitivityPeak_ = std::numeric_limits<double>::quiet_NaN();
    try {
        return WithinAlphaRange(type, inputs, [&] {
            return WithRatioNote(type, RunReadCheckSolve(*this, type, inputs, path));
        });
    } catch (const QuorixError&) {
        if (type == kSensitivity && !std::isnan(sensitivityPeak_))
            return RefuseSensitivityPeak(inputs);
        throw;
    }
}

bool PowerExactUncondTwoProp::CheckGroupSizes(int, double n1, double n2) {
    ClearMessage();
    return CheckSampleSizeMinimum(AsCount(n1 + n2), 3) && CheckSampleSizeMinimum(AsCount(n1), 1) &&
           CheckSampleSizeMinimum(AsCount(n2), 1);
}

OutputTable PowerExactUncondTwoProp::Outputs(AnalysisType type) {
    switch (type) {
        case kAPriori:
            return {SampleSize1Row(), SampleSize2Row(), TotalSampleSizeRow(), ActualAlphaRow(),
                    ActualPowerRow()};
        case kSensitivity:
            return {EffectSizeRow(GetEffectSizeId()), ActualAlphaRow(), ActualPowerRow()};
        case kPostHoc:
            return {PowerRow(), ActualAlphaRow()};
        case kCriterion:
            return {AlphaRow(), ActualPowerRow(), ActualAlphaRow()};
        case kCompromise:
            return {AlphaRow(), ActualAlphaRow(), BetaRow(), PowerRow(), ActualRatioRow()};
    }
    return {};
}
