/*
 * Computes power and beta for chi-square tests, and handles df so small that the critical value
 * falls below the smallest double. ComputePower writes the df into the shared distribution. It
 * then either defers to PowerAnalysis or returns the limiting power in closed form. ComputeBeta
 * relies on the flag and the critical value that this call leaves behind.
 */
#include "power/chi/power_chi.h"

#include <cmath>
#include <limits>

#include "analysis/family_support.h"
#include "analysis/parameter_names.h"
#include "distributions/chi.h"

PowerChi::PowerChi() {
    distribution = new ChiDistribution(1.0, 0.0, 1.0);
    distribution->SetNoncentrality(0.0);
}

void PowerChi::SetDf(double value) {
    df = value;
    distribution->SetParam(1, value);
}

double PowerChi::ComputePower(double effect, double alphaValue, double n) {
    // The distribution may have been drawn with other df since.
    distribution->SetParam(1, df);
    // From df 0.1 on, P(chi-square <= 2.2e-308) is below 1e-15: no alpha
    // puts the critical value below the doubles.
    criticalBelowDoubles_ = false;
    if (df < 0.1) {
        distribution->SetNoncentrality(0.0);
        // If the upper tail beyond the smallest positive double is already no more than alpha, the
        // upper alpha quantile lies below it.
        criticalBelowDoubles_ =
            distribution->Survival(std::numeric_limits<double>::min()) <= alphaValue;
    }
    if (!criticalBelowDoubles_) return PowerAnalysis::ComputePower(effect, alphaValue, n);
    effectSize = effect;
    alpha = alphaValue;
    sampleSize = n;
    criticalValue = 0.0;
    const double lambda = NoncentralityFromEffect(effect);
    distribution->SetNoncentrality(lambda);
    // This equals 1 - e^(-λ/2)(1 - α), and expm1 keeps its precision at small λ. For example, λ =
    // 2 and α = 0.05 give 1 - 0.3679 × 0.95 ≈ 0.6505.
    return -std::expm1(-lambda / 2.0) + alphaValue * std::exp(-lambda / 2.0);
}

double PowerChi::ComputeBeta(double effect, double alphaValue, double n) {
    const double result = ComputePower(effect, alphaValue, n);
    if (std::isnan(result)) return result;
    if (criticalBelowDoubles_) {
        return std::exp(-NoncentralityFromEffect(effect) / 2.0) * (1.0 - alphaValue);
    }
    // criticalValue here is the one set by the base ComputePower call just above.
    return distribution->Cdf(criticalValue);
}

bool PowerChi::CheckDfRange(double dfValue, double lowest) {
    return CheckValueRange(ParameterNames[kDfId], dfValue, lowest, kLargestDf);
}
