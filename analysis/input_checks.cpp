// The input checks of PowerAnalysis. Each returns true when the value is
// admissible and otherwise appends its sentence to `messages`. Numbers go
// through the stream's default format (six significant digits, general
// notation), which is what the user reads. Conditions are written so that a
// NaN fails them.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/power_analysis.h"

namespace {

// The alpha and power checks admit the closed range from this value to kProbabilityHigh, which
// matches kSmallestAlphaInput and kLargestAlphaInput. In six significant digits the message reads
// "(1e-07, 1)", since 0.9999999 rounds to 1.
constexpr double kProbabilityLow = 1e-7;
constexpr double kProbabilityHigh = 0.9999999;
// Correlations must lie strictly inside ±0.999999, so the limit itself is refused. It is also the
// exclusive upper end of a proportion.
constexpr double kCorrelationLimit = 0.999999;

// A name followed by its sentence: the callers' names end in a blank, a line
// break or nothing at all, and a name must not run into "is".
std::string Subject(const std::string& name) {
    // "Corr $\\rho$_ab" becomes "Corr $\\rho$_ab " before "is outside…". A name already ending in
    // a blank or newline is kept as is, and an empty name leaves the sentence starting at "is".
    if (name.empty() || name.back() == ' ' || name.back() == '\n') return name;
    return name + ' ';
}

// A value as the user entered it: the fewest significant digits that read
// back as it. A g of -0.69999997 (a P2 of 3e-8 from the drawer against 0.7)
// would read -0.7 with six digits, and 0.7 - 0.7 is no proportion of 3e-8.
std::string AsEntered(double value) {
    char text[32];
    // At most 17 significant digits are needed for a double to read back exactly, so the loop
    // always ends with a text that round-trips. For example, 0.25 stops at two digits with "0.25".
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

}  // namespace

bool PowerAnalysis::CheckAllocationRatio(double ratioValue, double min) {
    // The range is symmetric on a log scale: min 0.01 admits ratios from 0.01 to 100, both ends
    // included.
    if (min <= ratioValue && ratioValue <= 1.0 / min) return true;
    messages << "The allocation ratio falls outside" << '\n'
             << "the admissible range (" << min << ", " << 1.0 / min << ").";
    return false;
}

bool PowerAnalysis::CheckRatio(double q, double lo, double hi) {
    if (lo <= q && q <= hi) return true;
    messages << "$\\beta$/$\\alpha$ ratio is outside the admissible range (" << lo << ", " << hi
             << ")";
    return false;
}

bool PowerAnalysis::CheckAlphaRange(double alphaValue) {
    // Both ends are included. A NaN alpha fails both comparisons and is refused.
    if (kProbabilityLow <= alphaValue && alphaValue <= kProbabilityHigh) return true;
    messages << "Alpha is outside the admissible range (" << kProbabilityLow << ", "
             << kProbabilityHigh << ").";
    return false;
}

bool PowerAnalysis::CheckPowerRange(double powerValue) {
    if (kProbabilityLow <= powerValue && powerValue <= kProbabilityHigh) return true;
    messages << "Power is outside the admissible range (" << kProbabilityLow << ", "
             << kProbabilityHigh << ").";
    return false;
}

bool PowerAnalysis::CheckCorrelation(std::string name, double r) {
    // Both bounds are strict, unlike the other range checks here.
    if (-kCorrelationLimit < r && r < kCorrelationLimit) return true;
    messages << Subject(name) << "is outside the admissible range (" << -kCorrelationLimit << ", "
             << kCorrelationLimit << ").";
    return false;
}

bool PowerAnalysis::CheckNamedRange(std::string name, double value, double margin) {
    // The range is centred on zero: margin 0.001 admits -0.999 through 0.999.
    if (margin - 1.0 <= value && value <= 1.0 - margin) return true;
    messages << Subject(name) << "is outside the admissible range (" << margin - 1.0 << ", "
             << 1.0 - margin << ").";
    return false;
}

bool PowerAnalysis::CheckNamedRangeInclusive(std::string name, double value, double margin) {
    // The value must lie in [margin, 1-margin]. With margin 0.01 the message prints the upper end
    // as "1-0.01" rather than the computed 0.99.
    if (margin <= value && value <= 1.0 - margin) return true;
    messages << name << " is outside the admissible range (" << margin << ", ";
    // Without a margin the range ends at 1 itself.
    if (margin > 0.0) {
        messages << "1-" << margin;
    } else {
        messages << 1;
    }
    messages << ").";
    return false;
}

bool PowerAnalysis::CheckValueRange(std::string name, double value, double lo, double hi) {
    if (lo <= value && value <= hi) return true;
    messages << name << " is outside the admissible range (" << lo << ", " << hi << ").";
    return false;
}

bool PowerAnalysis::CheckProportion(std::string name, double p) {
    // Zero is admitted, but 0.999999 and above are refused.
    if (0.0 <= p && p < kCorrelationLimit) return true;
    messages << Subject(name) << "is outside the admissible range (" << 0 << ", "
             << kCorrelationLimit << ").";
    return false;
}

bool PowerAnalysis::CheckDfAtLeastOne(double dfValue) {
    // The bound is inclusive, so df = 1 passes.
    if (dfValue >= 1.0) return true;
    messages << "Degrees of Freedom must be greater or equal one.";
    return false;
}

bool PowerAnalysis::CheckDfMinimum(double dfValue, double min) {
    if (dfValue >= min) return true;
    messages << "Degrees of Freedom must be greater " << min << ".";
    return false;
}

bool PowerAnalysis::CheckEffectSizeAbove(std::string name, double value, double min) {
    if (value >= min) return true;
    messages << "Effect size " << name << " must be greater " << min << ".";
    return false;
}

bool PowerAnalysis::CheckEffectSizeNonNegative(std::string name, double value) {
    if (value >= 0.0) return true;
    messages << "Effect size " << name << " must be non-negative.";
    return false;
}

bool PowerAnalysis::CheckEffectSizeOutside(std::string name, double value, double lo, double hi) {
    // The check passes on or beyond either end. Only values strictly between lo and hi are
    // refused, e.g. lo -0.1, hi 0.1 refuses 0.05.
    if (value <= lo || value >= hi) return true;
    messages << "Effect size " << name << " is inside the prohibited range (" << lo << ", " << hi
             << ").";
    return false;
}

bool PowerAnalysis::CheckEffectSizeRange(std::string name, double value, double lo, double hi) {
    if (lo <= value && value <= hi) return true;
    messages << "Effect size " << name << " is outside the admissible range (" << lo << ", " << hi
             << ").";
    return false;
}

bool PowerAnalysis::CheckAtLeastTwoGroups(int k) {
    if (k >= 2) return true;
    messages << "There must be at least 2 groups.";
    return false;
}

bool PowerAnalysis::CheckMinimumGroups(int k, int min) {
    if (k >= min) return true;
    messages << "There must be at least " << min << " groups.";
    return false;
}

bool PowerAnalysis::CheckAprioriEffectNonZero(std::string name, double value, double reference) {
    // Values within 1e-6 of the reference are refused. With reference 0.5, an entry of 0.5000005
    // fails. The sentence ends with the caller's name text, so the name must complete "Please
    // choose".
    if (std::fabs(value - reference) > 1e-6) return true;
    messages << "In a priori calculations the effect size must not be zero." << '\n'
             << "Please choose " << name;
    return false;
}

bool PowerAnalysis::CheckNoncentralityNonNegative(std::string name, double value) {
    if (value >= 0.0) return true;
    messages << "Noncentrality parameter " << name << " must be non-negative.";
    return false;
}

bool PowerAnalysis::CheckNumberOfCovariates(int covariates, int groups, int n) {
    // Wide arithmetic: the differences of two ints may not fit an int.
    const long long q = covariates, k = groups, total = n;
    // The admitted covariate counts run from 0 to total-k-1. For n = 20 and k = 3 that is 0
    // through 16, the same bound the message prints.
    if (q >= 0 && total - q - k > 0) return true;
    messages << "The number of covariate must lie between 0 and " << total - k - 1 << ".";
    return false;
}

bool PowerAnalysis::CheckOddsRatio(double oddsRatio, double min) {
    // This is symmetric like the allocation ratio: min 0.001 admits odds ratios from 0.001 to
    // 1000.
    if (min <= oddsRatio && oddsRatio <= 1.0 / min) return true;
    messages << "Effect size (odds ratio) falls outside" << '\n'
             << "the admissible range (" << min << ", " << 1.0 / min << ").";
    return false;
}

bool PowerAnalysis::CheckPowerAboveAlpha(double alphaValue, double powerValue) {
    // Power equal to alpha is accepted.
    if (powerValue >= alphaValue) return true;
    messages << "Power must be greater than or equal to alpha.";
    return false;
}

bool PowerAnalysis::CheckAtLeastOnePredictor(int p) {
    if (p >= 1) return true;
    messages << "There must be at least 1 predictor.";
    return false;
}

bool PowerAnalysis::CheckPredictorsFitLargestTotal(long p) {
    // The largest admitted count leaves room for a total of p + 2, the minimum that
    // CheckSampleSizeAbovePredictors demands.
    const long largest = kLargestTotalSampleSize - 2L;
    if (p <= largest) return true;
    messages << "Number of predictors is outside the admissible range (1, " << largest << "):\n"
             << "the total sample size must exceed it by 2 and not exceed "
             << kLargestTotalSampleSize << ".";
    return false;
}

bool PowerAnalysis::CheckNonsphericity(double epsilon, int m) {
    // With one measurement the lower bound is infinite and every epsilon fails.
    const double lower = 1.0 / (static_cast<double>(m) - 1.0);
    if (lower <= epsilon && epsilon <= 1.0) return true;
    messages << "Correction for nonsphericity is outside\n"
             << "the admissible range (" << lower << ", 1),\n"
             << "where the lower bound corresponds to 1/(number of measurements-1)";
    return false;
}

bool PowerAnalysis::CheckEffectRatio(double ratioValue, double min) {
    if (ratioValue > min) return true;
    messages << "Effect size (ratio) must be > " << min;
    return false;
}

bool PowerAnalysis::CheckEffectGivesProportion(double effect, double p, double margin,
                                               const char* effectName, const char* proportion) {
    // The effect is added to the base proportion, and the sum must lie strictly inside (margin,
    // 1-margin). For p 0.7 and margin 0.001, an effect of 0.2 gives 0.9 and passes. An effect of
    // 0.35 gives 1.05 and is refused.
    const double result = p + effect;
    if (margin < result && result < 1.0 - margin) return true;
    // No-break spaces keep "p1 = 1.1" on one line where a message box wraps
    // this long line.
    messages << (effectName ? effectName : "Effect size specification") << " (" << AsEntered(effect)
             << ") leads to a proportion " << proportion << "\u00a0=\u00a0" << result << '\n'
             << "that falls outside the admissible range (" << margin << ", 1-" << margin << ").";
    return false;
}

bool PowerAnalysis::CheckAtLeastTwoMeasurements(int m) {
    if (m >= 2) return true;
    messages << "There must be at least 2 measurements.";
    return false;
}

bool PowerAnalysis::CheckAtLeastOneResponse(int p) {
    if (p >= 1) return true;
    messages << "There must be at least one response variable.";
    return false;
}

bool PowerAnalysis::CheckSampleSizeMinimum(int n, int min) {
    if (n >= min) return true;
    messages << "Sample size must be greater than or equal to " << min << ".";
    return false;
}

bool PowerAnalysis::CheckSampleSizeRange(int n, int lo, int hi) {
    if (lo <= n && n <= hi) return true;
    messages << "Sample size is outside the admissible range (" << lo << ", " << hi << ")";
    return false;
}

bool PowerAnalysis::CheckTotalSampleSize(int n, int lo, int hi) {
    if (lo <= n && n <= hi) return true;
    messages << "Total sample size is outside the admissible range (" << lo << ", " << hi << ")";
    return false;
}

bool PowerAnalysis::CheckStandardError(double sigma, double min) {
    if (sigma >= min) return true;
    messages << "Standard error $\\sigma$ must be greater or equal " << min << ".";
    return false;
}

bool PowerAnalysis::CheckSampleSizeAboveGroups(int n, int k) {
    // The check is strict: n equal to the group count is refused.
    if (n > k) return true;
    messages << "Sample size must be greater than\nthe number of groups (" << k << ").";
    return false;
}

bool PowerAnalysis::CheckSampleSizeAbovePredictors(int n, int p) {
    // The widening keeps p + 2 from overflowing when p is near INT_MAX. The comparison then simply
    // fails instead of wrapping.
    if (static_cast<long long>(n) >= static_cast<long long>(p) + 2) return true;
    messages << "Sample size must be greater than\n the number of predictors (" << p << ") + 2.";
    return false;
}

bool PowerAnalysis::CheckSampleSizeAboveMeasurements(int n, int m) {
    if (n > m) return true;
    messages << "Sample size must be greater than\n the number of measurements (" << m << ").";
    return false;
}

bool PowerAnalysis::CheckSampleSizeAboveResponses(int n, int p) {
    // This requires n of at least p + 1; for example, 3 response variables need a sample of 4.
    if (static_cast<long long>(n) >= static_cast<long long>(p) + 1) return true;
    messages << "Sample size must be greater than\n the number of response variables (" << p
             << ") + 1.";
    return false;
}

bool PowerAnalysis::CheckTotalSampleSizeAboveResponses(int n, int p) {
    // The same widening is used here with a margin of 2: 3 response variables need a total of 5.
    if (static_cast<long long>(n) >= static_cast<long long>(p) + 2) return true;
    messages << "Total sample size must be greater than\n the number of response variables (" << p
             << ") + 2.";
    return false;
}

bool PowerAnalysis::CheckSampleSizeMultipleOfGroups(int n, int k) {
    // No group count, nothing to divide by: there is no note to give.
    if (k < 1 || n % k == 0) return true;
    // The message is worded as a note that the analysis went on with the average group size,
    // rather than as a refusal.
    messages << "The total sample size (" << n << ") is not a multiple of" << '\n'
             << "the number of groups (" << k << "). The analysis was " << '\n'
             << "based on the average group size.";
    return false;
}
