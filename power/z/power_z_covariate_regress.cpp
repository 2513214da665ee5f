#include "power/z/power_z_covariate_regress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "analysis/alpha_range.h"
#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "analysis/plot_data.h"
#include "analysis/property.h"
#include "distributions/chi.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "numerics/rounding.h"
#include "power/z/enumeration_workspace.h"

namespace {

// Enough for the steps a search for N takes near its answer.
constexpr size_t kKeptEnumerations = 16;

}  // namespace

void PowerZCovariateRegress::SetStandardValues() {
    alpha = 0.05;
    power = 0.95;
    sampleSize = 100.0;
    groupSize1 = groupSize2 = 50.0;
    allocationRatio = 1.0;
    effectSize = 1.3;
    ratio = kStandardRatio;
    nullSD = 1.0;
    noncentralSD = 1.0;
    effectDirection = 1.0;
    SetNormal(0.0, 1.0);
    xDistribution = kXNormal;
    normalMean = 0.0;
    normalSD = 1.0;
    exponentialLambda = 1.0;
    binomialPi = 0.5;
    uniformLeft = 0.0;
    uniformRight = 1.0;
    lognormalMu = 0.0;
    lognormalSigma = 1.0;
    poissonLambda = 1.0;
    manualVarH0 = 1.0;
    manualVarH1 = 1.5;
    otherR2 = 0.0;
    useEnumeration = false;
    enumerationWald = true;
    demidenko = true;
    varianceCorrection = true;
    enumerationMaxN = 10000.0;
}

std::string PowerZCovariateRegress::GetMethodText() {
    if (UsesEnumeration()) {
        return std::string("Enumeration method, ") + (enumerationWald ? "Wald" : "LR") + "-test";
    }
    std::string text = "Large sample z-Test, ";
    text += demidenko ? "Demidenko (2007)" : "Signorini (1991)";
    if (demidenko && varianceCorrection) text += " with var corr ";
    return text;
}

void PowerZCovariateRegress::CopyCovariateStateTo(PowerZCovariateRegress* copy) const {
    copy->xDistribution = xDistribution;
    copy->normalMean = normalMean;
    copy->normalSD = normalSD;
    copy->exponentialLambda = exponentialLambda;
    copy->binomialPi = binomialPi;
    copy->uniformLeft = uniformLeft;
    copy->uniformRight = uniformRight;
    copy->lognormalMu = lognormalMu;
    copy->lognormalSigma = lognormalSigma;
    copy->poissonLambda = poissonLambda;
    copy->manualVarH0 = manualVarH0;
    copy->manualVarH1 = manualVarH1;
    copy->varianceH0 = varianceH0;
    copy->varianceH1 = varianceH1;
    copy->otherR2 = otherR2;
    copy->enumerationNoncentrality = enumerationNoncentrality;
    copy->useEnumeration = useEnumeration;
    copy->enumerationWald = enumerationWald;
    copy->demidenko = demidenko;
    copy->varianceCorrection = varianceCorrection;
    copy->enumerationMaxN = enumerationMaxN;
}

int PowerZCovariateRegress::CheckSlopeVariances(double effect, PropertyList* inputs) {
    const double saved = effectSize;
    effectSize = effect;
    // An infinite or vanishing variance is an answer the power functions
    // take (no information on the slope, or all of it); an integral or sum
    // that cannot be done is not.
    bool computable = true;
    try {
        GetNoncentralSD();
    } catch (const QuorixError&) {
        computable = false;
    }
    effectSize = saved;
    if (computable) return -1;
    return RefuseCovariate(inputs);
}

bool PowerZCovariateRegress::CovariateVarianceVanishes() const {
    double variance = 1.0;
    switch (xDistribution) {
        case kXExponential:
            variance = 1.0 / (exponentialLambda * exponentialLambda);
            break;
        case kXLognormal: {
            const double s2 = lognormalSigma * lognormalSigma;
            variance = std::expm1(s2) * std::exp(2.0 * lognormalMu + s2);
            break;
        }
        case kXNormal:
            variance = normalSD * normalSD;
            break;
        case kXUniform: {
            const double width = uniformRight - uniformLeft;
            variance = width * width / 12.0;
            break;
        }
        default:
            return false;
    }
    return !std::isfinite(1.0 / variance);
}

int PowerZCovariateRegress::RefuseCovariate(PropertyList* inputs) {
    // The parameter that sets the covariate's scale or tail.
    ParameterId id = kXParmSigmaId;
    switch (xDistribution) {
        case kXBinomial:
            id = kXParmPiId;
            break;
        case kXExponential:
        case kXPoisson:
            id = kXParmLambdaId;
            break;
        case kXUniform:
            id = kXRightBorderId;
            break;
        case kXManual:
            id = kXVarBetaH1Id;
            break;
        default:
            break;
    }
    int row = -1;
    inputs->FindWithIndex(ParameterNames[id], &row);
    messages << "The variance of the slope cannot be computed for this X distribution:\n"
                "its moments overflow or vanish over the range of X.\n"
                "Please try less extreme X parameters or a smaller effect.";
    return row;
}

void PowerZCovariateRegress::CheckCompromiseRatio(double q, double beta) const {
    const double met = beta / (q * alpha);
    if (!(std::fabs(met - 1.0) <= 1e-4)) {
        // The search ended where beta / alpha jumps past q: no alpha meets it.
        throw QuorixError("Solver-Compromise: beta / alpha does not meet the ratio",
                          QuorixError::kNoConvergence, alpha);
    }
}

PowerZCovariateRegress::CovariateParameters PowerZCovariateRegress::GetCovariateParameters() const {
    switch (xDistribution) {
        case kXBinomial:
            return {xDistribution, binomialPi, 0.0};
        case kXExponential:
            return {xDistribution, exponentialLambda, 0.0};
        case kXLognormal:
            return {xDistribution, lognormalMu, lognormalSigma};
        case kXPoisson:
            return {xDistribution, poissonLambda, 0.0};
        case kXUniform:
            return {xDistribution, uniformLeft, uniformRight};
        case kXManual:
            return {xDistribution, manualVarH0, manualVarH1};
        default:
            return {xDistribution, normalMean, normalSD};
    }
}

PowerZCovariateRegress::VarianceInputs PowerZCovariateRegress::VarianceInputsOf(double beta0,
                                                                                double beta1,
                                                                                int rule) const {
    const CovariateParameters x = GetCovariateParameters();
    const double code = x.code;
    return {
        code, x.a, x.b, beta0, beta1, static_cast<double>(rule), varianceCorrection ? 1.0 : 0.0};
}

bool PowerZCovariateRegress::RecallVariances(double beta0, double beta1, int rule, double* var0,
                                             double* var1) const {
    if (!lastIntegrated_.has_value()) return false;
    // Bit for bit: a signed zero or a NaN is then never taken for another
    // number.
    const VarianceInputs inputs = VarianceInputsOf(beta0, beta1, rule);
    if (std::memcmp(inputs.data(), lastIntegrated_->inputs.data(), sizeof inputs) != 0) {
        return false;
    }
    *var0 = lastIntegrated_->var0;
    *var1 = lastIntegrated_->var1;
    return true;
}

void PowerZCovariateRegress::KeepVariances(double beta0, double beta1, int rule, double var0,
                                           double var1) {
    lastIntegrated_ = IntegratedVariances{VarianceInputsOf(beta0, beta1, rule), var0, var1};
}

double PowerZCovariateRegress::EnumerationPower(double alphaValue, double effectiveN) {
    // Every type refuses an effect whose slope variances cannot be
    // computed, though the enumeration does not take them: a search or a
    // plot has no power there either, so that it never shows an effect the
    // test refuses as an input.
    GetNoncentralSD();
    const CovariateParameters x = GetCovariateParameters();
    const double a = x.a, b = x.b;
    // The chi-square statistic is two-sided: a one-tailed level is doubled,
    // but never to a level of 1 or more.
    const double level = oneTailed ? std::min(2.0 * alphaValue, kLargestAlphaInput) : alphaValue;
    const double n = std::min(RoundTo(effectiveN, 0), enumerationMaxN);
    const EnumeratedDesign design{
        EnumeratedModel(), EnumerationCovariateOf(xDistribution), a, b, static_cast<int>(n),
        enumerationWald};
    // The data set and its fit do not depend on alpha: a search over alpha
    // enumerates once and then only moves the critical value.
    auto known = std::find_if(enumerated_.begin(), enumerated_.end(),
                              [&](const EnumerationResult& r) { return r.design == design; });
    double noncentrality;
    if (known != enumerated_.end()) {
        noncentrality = known->noncentrality;
    } else {
        if (!workspace_) workspace_ = std::make_unique<EnumerationWorkspace>();
        EnumerationWorkspace& workspace = *workspace_;
        workspace.cancel = &cancelled;
        workspace.SetCovariate(design.covariate, a, b);
        Enumerate(workspace, design.n, level);
        noncentrality = workspace.noncentrality;
        if (enumerated_.size() == kKeptEnumerations) enumerated_.erase(enumerated_.begin());
        enumerated_.push_back(EnumerationResult{design, noncentrality});
    }
    const OneDfChiSquareTest test = ChiSquareTestAt(noncentrality, level);
    criticalValue = criticalValue2 = test.criticalValue;
    enumerationNoncentrality = noncentrality;
    shiftBeta = test.acceptance;
    df = 1.0;
    return test.power;
}

bool PowerZCovariateRegress::EnumerationApplies() {
    return useEnumeration && enumerationMaxN > std::trunc(sampleSize);
}

bool PowerZCovariateRegress::UsesEnumeration() {
    return EnumerationApplies() && xDistribution != kXManual;
}

std::string PowerZCovariateRegress::GetStatisticName() {
    return UsesEnumeration() ? "$\\chi$$^2$" : "z";
}

ParameterId PowerZCovariateRegress::GetCriticalValueId() {
    return UsesEnumeration() ? kCriticalChiSquareId : kCriticalZId;
}

ParameterId PowerZCovariateRegress::GetNoncentralityId() {
    return UsesEnumeration() ? kNoncentralityLambdaId : kNoncentralityMuId;
}

double PowerZCovariateRegress::GetLowerCriticalValue() {
    return UsesEnumeration() ? criticalValue2 : -criticalValue;
}

void PowerZCovariateRegress::SetCentralDistribution() {
    if (auto* chi = dynamic_cast<ChiDistribution*>(distribution)) {
        chi->SetNoncentrality(0.0);
        chi->SetParam(1, 1.0);
        return;
    }
    SetNormal(0.0, 1.0);
}

void PowerZCovariateRegress::SetNoncentralDistribution() {
    if (auto* chi = dynamic_cast<ChiDistribution*>(distribution)) {
        chi->SetNoncentrality(enumerationNoncentrality);
        chi->SetParam(1, 1.0);
        return;
    }
    GetNoncentralSD();
    double mean = 0.0, sd = 1.0;
    NormalUnderH1(&mean, &sd);
    SetNormal(mean, sd);
}

void PowerZCovariateRegress::MakeDistributionPlot(PlotData* plot) {
    if (!UsesEnumeration()) return PowerAnalysis::MakeDistributionPlot(plot);
    // The chi-square statistic in place of the normal one for the plot. Its
    // rejection region is the upper tail whatever the effect's sign.
    Distribution* normal = distribution;
    const bool tails = oneTailed;
    ChiDistribution chi(1.0, 0.0);
    distribution = &chi;
    oneTailed = true;
    try {
        plot->continuous = IsContinuous();
        plot->centralCurve.clear();
        plot->side = 1;
        MakeUpperTailPlot(plot);
    } catch (...) {
        distribution = normal;
        oneTailed = tails;
        throw;
    }
    distribution = normal;
    oneTailed = tails;
}

bool PowerZCovariateRegress::CheckSampleSize(int, double n) {
    ClearMessage();
    return CheckTotalSampleSize(AsCount(n), 5, kLargestTotalSampleSize);
}

void PowerZCovariateRegress::BracketSampleSize() {
    BracketSampleSizeFrom(2.0, 100.0);
}

bool PowerZCovariateRegress::InputsChangeLayout(AnalysisType, PropertyList* inputs) {
    int row = -1;
    int code = xDistribution;
    try {
        code = ReadXDistribution(inputs, &row);
    } catch (const InputFormulaError&) {
        return false;
    }
    if (code == xDistribution || !(kXBinomial <= code && code <= kXManual)) return false;
    xDistribution = code;
    return true;
}

// ------------------------------------------------------------ the covariate

void PowerZCovariateRegress::StartInputList(PropertyList* inputs) {
    inputs->Clear();
    // The manual mode has no covariate to enumerate; the enumeration method
    // offers the others only.
    if (EnumerationApplies() && xDistribution == kXManual) xDistribution = kXNormal;
    AddTailsInput(inputs);
}

void PowerZCovariateRegress::AddCovariateInputs(PropertyList* inputs) {
    AddDoubleInput(inputs, kR2OtherXId, otherR2);
    AddXDistributionInput(inputs, xDistribution, UsesEnumeration());
    switch (xDistribution) {
        case kXBinomial:
            AddDoubleInput(inputs, kXParmPiId, binomialPi);
            break;
        case kXExponential:
            AddDoubleInput(inputs, kXParmLambdaId, exponentialLambda);
            break;
        case kXLognormal:
            AddDoubleInput(inputs, kXParmMuId, lognormalMu);
            AddDoubleInput(inputs, kXParmSigmaId, lognormalSigma);
            break;
        case kXNormal:
            AddDoubleInput(inputs, kXParmMuId, normalMean);
            AddDoubleInput(inputs, kXParmSigmaId, normalSD);
            break;
        case kXPoisson:
            AddDoubleInput(inputs, kXParmLambdaId, poissonLambda);
            break;
        case kXUniform:
            AddDoubleInput(inputs, kXLeftBorderId, uniformLeft);
            AddDoubleInput(inputs, kXRightBorderId, uniformRight);
            break;
        case kXManual:
            AddDoubleInput(inputs, kXVarBetaH0Id, manualVarH0);
            AddDoubleInput(inputs, kXVarBetaH1Id, manualVarH1);
            break;
        default:
            break;
    }
}

int PowerZCovariateRegress::ReadCovariate(PropertyList* inputs) {
    int row = -1, row2 = -1;
    // The row of the parameter whose moments the test cannot carry, with
    // the message; -1 where both can be.
    auto unrepresentable = [&](double first, double second) {
        const int which = UnrepresentableParameter(first, second);
        if (which == 0) return -1;
        messages << "Input error (number out of range)";
        return which == 1 ? row : row2;
    };
    switch (xDistribution) {
        case kXBinomial: {
            const double pi = ReadDouble(inputs, kXParmPiId, &row);
            if (!(0.0 < pi && pi < 1.0)) {
                messages << "The parameter pi must lie in the interval ]0,1[.";
                return row;
            }
            binomialPi = pi;
            return -1;
        }
        case kXExponential:
        case kXPoisson: {
            const double lambda = ReadDouble(inputs, kXParmLambdaId, &row);
            if (!(lambda > 0.0)) {
                messages << "The parameter lambda must be > 0.";
                return row;
            }
            if (const int bad = unrepresentable(lambda, 0.0); bad >= 0) return bad;
            if (xDistribution == kXExponential) {
                exponentialLambda = lambda;
            } else {
                poissonLambda = lambda;
            }
            return -1;
        }
        case kXNormal:
        case kXLognormal: {
            const double mu = ReadDouble(inputs, kXParmMuId, &row);
            const double sigma = ReadDouble(inputs, kXParmSigmaId, &row2);
            if (!(sigma > 0.0)) {
                messages << "The standard deviation must be > 0.";
                return row2;
            }
            if (!CheckFinite(mu)) return row;
            if (const int bad = unrepresentable(mu, sigma); bad >= 0) return bad;
            if (xDistribution == kXNormal) {
                normalMean = mu;
                normalSD = sigma;
            } else {
                lognormalMu = mu;
                lognormalSigma = sigma;
            }
            return -1;
        }
        case kXUniform: {
            const double left = ReadDouble(inputs, kXLeftBorderId, &row);
            const double right = ReadDouble(inputs, kXRightBorderId, &row2);
            if (!(left < right)) {
                messages << "The left interval border must be lower than the right border.";
                return row;
            }
            if (const int bad = unrepresentable(left, right); bad >= 0) return bad;
            uniformLeft = left;
            uniformRight = right;
            return -1;
        }
        case kXManual: {
            const double v0 = ReadDouble(inputs, kXVarBetaH0Id, &row);
            const double v1 = ReadDouble(inputs, kXVarBetaH1Id, &row2);
            if (!(v0 > 0.0)) {
                messages << "The variance under H0 must be greater than zero.";
                return row;
            }
            if (!(v1 > 0.0)) {
                messages << "The variance under H1 must be greater than zero.";
                return row2;
            }
            if (!CheckFinite(v0)) return row;
            if (!CheckFinite(v1)) return row2;
            manualVarH0 = v0;
            manualVarH1 = v1;
            return -1;
        }
        default:
            return -1;
    }
}

// ------------------------------------------------- no alpha above the floor

bool PowerZCovariateRegress::PassesAtAlpha(AnalysisType type, double effect, double target,
                                           double n, double level) {
    if (type == kCriterion) return ComputePower2(effect, level, n / 2.0, n / 2.0) > target;
    // Compromise: beta / alpha below the ratio asked for.
    return ComputeBeta2(effect, level, n / 2.0, n / 2.0) < target * level;
}

std::vector<PowerZCovariateRegress::Setting> PowerZCovariateRegress::CovariateSettings() {
    switch (xDistribution) {
        case kXBinomial:
            return {{kXParmPiId, &binomialPi}};
        case kXExponential:
            return {{kXParmLambdaId, &exponentialLambda}};
        case kXLognormal:
            return {{kXParmMuId, &lognormalMu}, {kXParmSigmaId, &lognormalSigma}};
        case kXNormal:
            return {{kXParmMuId, &normalMean}, {kXParmSigmaId, &normalSD}};
        case kXPoisson:
            return {{kXParmLambdaId, &poissonLambda}};
        case kXUniform:
            return {{kXLeftBorderId, &uniformLeft}, {kXRightBorderId, &uniformRight}};
        case kXManual:
            return {{kXVarBetaH0Id, &manualVarH0}, {kXVarBetaH1Id, &manualVarH1}};
        default:
            return {};
    }
}

int PowerZCovariateRegress::RowOutOfReach(double n, GivenRows rows, PropertyList* inputs,
                                          const std::function<bool(double)>& outOfReach) {
    // The row of the input that puts the answer out of reach: the first one
    // (N, the model's inputs, the covariate's parameters) whose standard
    // value would bring it back. Where none does alone (the standard inputs
    // themselves), the effect's. With the enumeration method every trial
    // would enumerate anew; its refusals name the effect.
    int row = rows.effect;
    auto rowOf = [&](ParameterId id) {
        int found = -1;
        inputs->FindWithIndex(ParameterNames[id], &found);
        return found;
    };
    auto stillOut = [&](double trialN) {
        try {
            return outOfReach(trialN);
        } catch (const QuorixError&) {
            return true;  // no answer there either
        }
    };
    if (UsesEnumeration()) return row;
    // The same test and covariate at the standard inputs.
    std::unique_ptr<PowerAnalysis> copy(Clone());
    auto* standard = static_cast<PowerZCovariateRegress*>(copy.get());
    standard->SetStandardValues();
    standard->xDistribution = xDistribution;
    auto settingsOf = [](PowerZCovariateRegress* test) {
        std::vector<Setting> settings = test->ModelSettings();
        for (const Setting& setting : test->CovariateSettings()) settings.push_back(setting);
        return settings;
    };
    const std::vector<Setting> settings = settingsOf(this);
    const std::vector<Setting> standards = settingsOf(standard);
    if (n != standard->sampleSize && !stillOut(standard->sampleSize)) return rows.n;
    for (size_t i = 0; i < settings.size(); ++i) {
        double& value = *settings[i].value;
        const double kept = value;
        if (kept == *standards[i].value) continue;
        value = *standards[i].value;
        const bool stillOutOfReach = stillOut(n);
        value = kept;
        if (!stillOutOfReach) return rowOf(settings[i].id);
    }
    return row;
}

int PowerZCovariateRegress::RefuseBelowAlphaFloor(AnalysisType type, double effect, double target,
                                                  double n, double floor, GivenRows rows,
                                                  PropertyList* inputs) {
    const int row = RowOutOfReach(n, rows, inputs, [&](double trialN) {
        return PassesAtAlpha(type, effect, target, trialN, floor);
    });
    // The power at the floor: at least that at every alpha above it.
    const double floorPower = ComputePower2(effect, floor, n / 2.0, n / 2.0);
    WriteReachedAtAlphaFloor(type, floorPower, floor);
    messages << "\nPlease try a smaller effect or sample size, or less extreme X parameters.";
    return row;
}

int PowerZCovariateRegress::RefuseAboveAlphaTop(double effect, double target, double n,
                                                GivenRows rows, PropertyList* inputs) {
    const int row = RowOutOfReach(n, rows, inputs, [&](double trialN) {
        return ComputePower2(effect, kLargestAlphaInput, trialN / 2.0, trialN / 2.0) < target;
    });
    ClearMessage();
    WritePowerBelowAlphaTop(ComputePower2(effect, kLargestAlphaInput, n / 2.0, n / 2.0));
    messages << "\nPlease try a larger effect or sample size, or less extreme X parameters.";
    return row;
}

// ------------------------------------------------------------- A priori

double PowerZCovariateRegress::SmallestFittedTotalReaching(double effect, double alphaValue,
                                                           double target, double* bestSeen) {
    // A total whose data set cannot be fitted reaches nothing: Post hoc
    // refuses it.
    auto reaches = [&](double n) {
        if (IsCancelled()) throw CancelledError();
        try {
            const double p = ComputePower2(effect, alphaValue, n / 2.0, n / 2.0);
            if (bestSeen && !(*bestSeen >= p)) *bestSeen = p;
            return p >= target;
        } catch (const QuorixError& error) {
            if (error.GetCode() != QuorixError::kNoConvergence) throw;
            return false;
        }
    };
    // Such totals are small ones, too few subjects for the model, though not
    // all of them in a row (a covariate so wide that a few subjects decide
    // the fit): the small totals one by one, cheap to enumerate.
    constexpr double kOneByOne = 64.0;
    for (double n = 2.0; n <= kOneByOne; n += 1.0) {
        if (reaches(n)) return n;
    }
    // Beyond them, doubling to a total that reaches the target, then the
    // smallest whole one between it and the last that did not.
    double below = kOneByOne, n = 2.0 * kOneByOne;
    while (!reaches(n)) {
        below = n;
        n *= 2.0;
        if (n > kLargestTotalSampleSize) {
            // The enumerated power may rise and fall again within the first
            // doublings (a log-normal X so wide that a few subjects decide
            // the fit): the totals they passed over, one by one.
            constexpr double kPassedOver = 1024.0;
            for (double m = kOneByOne + 1.0; m <= kPassedOver; m += 1.0) {
                if (reaches(m)) return m;
            }
            throw QuorixError("No sample size found that reaches the target power.",
                              QuorixError::kAboveUpperBound, n);
        }
    }
    while (n - below > 1.0) {
        const double mid = std::floor((below + n) / 2.0);
        (reaches(mid) ? n : below) = mid;
    }
    return n;
}

int PowerZCovariateRegress::RefuseTotalBeyondLargest(double effect, double alphaValue,
                                                     double target, double bestSeen, int powerRow) {
    // The large-sample power at the largest total is the most any total
    // beyond the enumeration gives; below it, the most the totals tried
    // gave.
    double largest = bestSeen;
    const double given = sampleSize;
    try {
        const double n = kLargestTotalSampleSize;
        const double atLargest = ComputePower2(effect, alphaValue, n / 2.0, n / 2.0);
        if (!(largest >= atLargest)) largest = atLargest;
    } catch (const QuorixError&) {
    }
    // The design the test was given stays, as after any failed search.
    sampleSize = given;
    groupSize1 = groupSize2 = given / 2.0;
    // A search that failed for another reason than the largest total keeps
    // its own failure.
    if (!(largest < target)) return -1;
    ClearMessage();
    WriteTotalBeyondLargest(messages, largest);
    return powerRow;
}

double PowerZCovariateRegress::FirstTotalReachingFrom(double n, double effect, double alphaValue,
                                                      double target) {
    auto misses = [&](double m) {
        if (IsCancelled()) throw CancelledError();
        return ComputePower2(effect, alphaValue, m / 2.0, m / 2.0) < target;
    };
    constexpr double kLargest = kLargestTotalSampleSize;
    for (int k = 0; k < 100 && n < kLargest && misses(n); ++k) n += 1.0;
    if (n >= kLargest || !misses(n)) return n;
    // Beyond the step, the large sample's power grows with N again:
    // doubling to a total that reaches the target, then the smallest whole
    // one between it and the last that did not.
    double below = n;
    for (;;) {
        const double next = std::min(2.0 * n, kLargest);
        below = n;
        n = next;
        if (!misses(n)) break;
        if (n >= kLargest)
            throw TotalBeyondLargest(ComputePower2(effect, alphaValue, n / 2.0, n / 2.0));
    }
    while (n - below > 1.0) {
        const double mid = std::floor((below + n) / 2.0);
        (misses(mid) ? below : n) = mid;
    }
    return n;
}

// ------------------------------------------------- the side of Sensitivity

double PowerZCovariateRegress::ShownEndInside(double end, double none,
                                              const std::function<bool(double)>& admitted) {
    // A few digits inwards reach a value taken: the end computed is within
    // rounding of the end of the admitted range.
    constexpr int kSteps = 8;
    const double inward = none > end ? 1.0 : -1.0;
    double shown = ShownOutputValue(end);
    for (int k = 0; k < kSteps && !admitted(shown); ++k) {
        const double a = std::fabs(shown);
        if (!(a > 0.0)) break;
        // A unit of the last digit shown: a fixed decimal, or the last of
        // the significant digits.
        const double unit = a > 0.01 && a < 100.0
                                ? std::pow(10.0, -kOutputDigits)
                                : std::pow(10.0, std::floor(std::log10(a)) - (kOutputDigits - 1));
        shown = ShownOutputValue(shown + inward * unit);
    }
    return shown;
}

double PowerZCovariateRegress::SolveOnAdmittedSide(double alphaValue, double powerValue, double n,
                                                   const SensitivitySide& side) {
    // The power at a point of the scale; NaN where the test has none.
    auto powerAt = [&](double s) -> double {
        if (IsCancelled()) throw CancelledError();
        try {
            const double p = ComputePower(side.effectOf(s), alphaValue, n);
            return std::isfinite(p) ? p : NAN;
        } catch (const QuorixError&) {
            return NAN;
        }
    };
    auto solve = [&](double from, double to, const std::function<double()>& walk) {
        return SolveEffectUpToLargestPower(alphaValue, powerValue, n, from, to, side.effectOf,
                                           walk);
    };
    // A refusal of the side from `from` to `to` names the largest power,
    // which may lie between no difference and the grid's first point
    // (refined only where that point is the grid's best), or next to no
    // difference itself. A peak there that reaches the target holds the
    // answer instead.
    auto refuseOrAnswerNearNone = [&](const PowerBelowTarget& refusal, double from, double to,
                                      double nextToNone) -> double {
        const double width = to - from;
        constexpr int kNearest = 20;  // down to 2^-20 of the side
        double best = NAN, bestPower = -1.0;
        int bestK = 0;
        for (int k = 5; k <= kNearest; ++k) {
            const double x = from + std::ldexp(width, -k);
            const double p = powerAt(x);
            if (!std::isnan(p) && p > bestPower) {
                best = x;
                bestPower = p;
                bestK = k;
            }
        }
        if (!std::isnan(best)) {
            // Golden-section steps between the scanned neighbours.
            double a = from + std::ldexp(width, -(bestK + 1));
            double c = from + std::ldexp(width, -(bestK - 1));
            const double golden = (3.0 - std::sqrt(5.0)) / 2.0;
            for (int k = 0; k < 30; ++k) {
                const bool right = std::fabs(c - best) > std::fabs(best - a);
                const double x = right ? best + golden * (c - best) : best - golden * (best - a);
                const double p = powerAt(x);
                if (!std::isnan(p) && p > bestPower) {
                    (right ? a : c) = best;
                    best = x;
                    bestPower = p;
                } else {
                    (right ? c : a) = x;
                }
            }
        }
        // The root between `below` (whose power misses the target) and a
        // point that reaches it.
        auto solveBetween = [&](double below, double reached) {
            analysisType = kSensitivity;
            sampleSize = n;
            groupSize1 = groupSize2 = n / 2.0;
            alpha = alphaValue;
            power = powerValue;
            const double lo = side.effectOf(below), hi = side.effectOf(reached);
            bracketLow = std::min(lo, hi);
            bracketHigh = std::max(lo, hi);
            return SolveInBracket("Solver-EffectSize", 100);
        };
        // No difference's neighbours miss the target.
        if (bestPower >= powerValue) return solveBetween(from, best);
        const ScannedPeak scanned = ScanEnumeratedPeaks(powerAt, from, to, n, powerValue);
        if (scanned.power >= powerValue) return solveBetween(scanned.below, scanned.at);
        bestPower = std::max(bestPower, scanned.power);
        RefuseNamingPowerNextToNone(bestPower > refusal.GetValue()
                                        ? PowerBelowTarget(bestPower, refusal.partlyWithoutModel)
                                        : refusal,
                                    nextToNone);
    };
    // An answer at the edge of a band without a power (no model fits there)
    // that its row shows inside the band: the next value shown outwards
    // that has one.
    auto shownWithPower = [&](double effect) {
        double shown = ShownOutputValue(effect);
        if (!std::isnan(powerAt(side.scaleOf(shown)))) return effect;
        for (int k = 0; k < 8 && std::isnan(powerAt(side.scaleOf(shown))); ++k) {
            const double a = std::fabs(shown);
            const double unit =
                a > 0.01 && a < 100.0
                    ? std::pow(10.0, -kOutputDigits)
                    : std::pow(10.0, std::floor(std::log10(a)) - (kOutputDigits - 1));
            const double outward = side.effectOf(side.scaleOf(effect) + 1e-9) > effect ? 1.0 : -1.0;
            shown = ShownOutputValue(shown + outward * unit);
        }
        return std::isnan(powerAt(side.scaleOf(shown))) ? effect : shown;
    };
    std::exception_ptr failure;
    bool farWithoutPower = false;
    try {
        const double effect = shownWithPower(solve(side.none, side.far, side.walk));
        // An answer next to no difference that its row shows as an effect no
        // type takes (a power that jumps where p1 is moved away from p0):
        // the side searched starts at the first effect taken.
        if (side.admitted(ShownOutputValue(effect))) return effect;
        failure = std::make_exception_ptr(QuorixError("Solver-EffectSize: the answer is no input",
                                                      QuorixError::kNoConvergence, effect));
    } catch (const PowerBelowTarget& refusal) {
        if (!refusal.partlyWithoutModel)
            return refuseOrAnswerNearNone(refusal, side.none, side.far, side.powerNextToNone());
        failure = std::current_exception();
    } catch (const QuorixError&) {
        // A covariate whose moments overflow, or an expected data set no
        // model fits, wherever the scan below looks: the search's own
        // failure stands, and the covariate is refused. Where only part of
        // the side has no power (the far end too), the part that has one is
        // searched for a root; without one there, the covariate's refusal
        // stands, as every other type refuses it at those effects.
        failure = std::current_exception();
        farWithoutPower = std::isnan(powerAt(side.far));
    }
    // The part taken, with a power: an even scan from no difference, its
    // ends moved by bisection to the points next to them that are not.
    auto takenAt = [&](double s) {
        return side.admitted(side.effectOf(s)) && !std::isnan(powerAt(s));
    };
    constexpr int kScan = 32;
    auto at = [&](int i) { return side.none + (side.far - side.none) * i / kScan; };
    int first = -1, last = -1;
    for (int i = 0; i <= kScan; ++i) {
        if (takenAt(at(i))) {
            if (first < 0) first = i;
            last = i;
        } else if (first >= 0) {
            break;
        }
    }
    if (first < 0 || (first == 0 && last == kScan)) std::rethrow_exception(failure);
    // Each point near the edge may cost a slow integral that barely fails:
    // the edge is found to 1e-12 of its effect, five digits beyond those a
    // row shows, which the ends are rounded to below.
    auto boundary = [&](double taken, double refused) {
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (taken + refused);
            if (mid == taken || mid == refused) break;
            const double near = side.effectOf(taken), far = side.effectOf(refused);
            if (std::fabs(far - near) <= 1e-12 * std::fabs(near)) break;
            (takenAt(mid) ? taken : refused) = mid;
        }
        return taken;
    };
    double nearEnd = first == 0 ? side.none : boundary(at(first), at(first - 1));
    double farEnd = last == kScan ? side.far : boundary(at(last), at(last + 1));
    // As the rows show them, each moved inwards to an effect taken.
    auto takes = [&](double e) {
        return side.admitted(e) && !std::isnan(powerAt(side.scaleOf(e)));
    };
    const double nearEffect = side.effectOf(nearEnd), farEffect = side.effectOf(farEnd);
    if (first > 0) nearEnd = side.scaleOf(ShownEndInside(nearEffect, farEffect, takes));
    if (last < kScan) farEnd = side.scaleOf(ShownEndInside(farEffect, nearEffect, takes));
    double nextToNone = NAN;
    if (first > 0) {
        // No effect next to no difference is taken (no power there, or
        // effects too close to it): the side starts at the first that is.
        // Where its power already reaches the target, no effect taken is
        // nearer to the root.
        nextToNone = powerAt(nearEnd);
        if (nextToNone >= powerValue - 1e-12) return side.effectOf(nearEnd);
    } else {
        nextToNone = side.powerNextToNone();
    }
    // The test's walk knows nothing of the part not taken: the grid.
    auto noWalk = []() -> double {
        throw QuorixError("Solver-EffectSize: part of the side has no power",
                          QuorixError::kNoConvergence, 0.0);
    };
    try {
        return shownWithPower(solve(nearEnd, farEnd, noWalk));
    } catch (const PowerBelowTarget& refusal) {
        try {
            return refuseOrAnswerNearNone(refusal, nearEnd, farEnd, nextToNone);
        } catch (const PowerBelowTarget&) {
            if (!farWithoutPower) throw;
            // Refused where its moments fail: at the far end.
            effectSize = side.effectOf(side.far);
            std::rethrow_exception(failure);
        }
    }
}

int PowerZCovariateRegress::EnumeratedPeakScanPoints(double n) {
    if (!UsesEnumeration()) return 0;
    // Four points a subject and 64 at least (a few subjects' peaks are as
    // narrow as the grid's steps), but no more subjects' fits in all than
    // at 16,384 subjects, where the peaks have long merged.
    const double subjects =
        std::max(std::min(RoundTo((1.0 - otherR2) * n, 0), enumerationMaxN), 1.0);
    return static_cast<int>(std::min(std::max(4.0 * subjects, 64.0), 16384.0 / subjects));
}

PowerZCovariateRegress::ScannedPeak PowerZCovariateRegress::ScanEnumeratedPeaks(
    const std::function<double(double)>& powerAt, double from, double to, double n, double target) {
    ScannedPeak found;
    const int points = EnumeratedPeakScanPoints(n);
    constexpr int kGridPoints = 32;  // what the search's own grid has seen
    if (points <= kGridPoints) return found;
    std::vector<double> at(points + 1), powers(points + 1, NAN);
    for (int i = 0; i <= points; ++i) {
        at[i] = i == points ? to : from + (to - from) * i / points;
        if (i == 0) continue;
        powers[i] = powerAt(at[i]);
        if (std::isnan(powers[i])) continue;
        if (powers[i] >= target) {
            // The first point that reaches the target: the root lies after
            // the last point before it with a power, or no difference.
            int below = i - 1;
            while (below > 0 && std::isnan(powers[below])) --below;
            return {at[i], powers[i], at[below]};
        }
        if (powers[i] > found.power) found = {at[i], powers[i], at[i - 1]};
    }
    // The highest peaks of the scan, each refined between its neighbours.
    std::vector<int> peaks;
    for (int i = 1; i <= points; ++i) {
        const double p = powers[i];
        if (std::isnan(p)) continue;
        const bool aboveLeft = i == 1 || std::isnan(powers[i - 1]) || p >= powers[i - 1];
        const bool aboveRight = i == points || std::isnan(powers[i + 1]) || p >= powers[i + 1];
        if (aboveLeft && aboveRight) peaks.push_back(i);
    }
    constexpr size_t kRefined = 4;
    const size_t refined = std::min(kRefined, peaks.size());
    std::partial_sort(peaks.begin(), peaks.begin() + refined, peaks.end(),
                      [&](int a, int b) { return powers[a] > powers[b]; });
    const double golden = (3.0 - std::sqrt(5.0)) / 2.0;
    for (size_t j = 0; j < refined; ++j) {
        const int i = peaks[j];
        double a = at[i - 1], c = at[std::min(i + 1, points)];
        double best = at[i], bestPower = powers[i];
        for (int k = 0; k < 20; ++k) {
            const bool right = c - best > best - a;
            const double x = right ? best + golden * (c - best) : best - golden * (best - a);
            const double p = powerAt(x);
            if (!std::isnan(p) && p > bestPower) {
                (right ? a : c) = best;
                best = x;
                bestPower = p;
            } else {
                (right ? c : a) = x;
            }
        }
        // A peak between two points that miss the target: the root lies
        // between the one nearer no difference and its top.
        if (bestPower > found.power) found = {best, bestPower, at[i - 1]};
        if (bestPower >= target) return found;
    }
    return found;
}

void PowerZCovariateRegress::RefuseNamingPowerNextToNone(const PowerBelowTarget& refusal,
                                                         double nextToNone) {
    if (nextToNone > refusal.GetValue()) {
        throw PowerBelowTarget(nextToNone, refusal.partlyWithoutModel);
    }
    throw refusal;
}

// ---------------------------------------------------------------- the run

bool PowerZCovariateRegress::CheckTotalTaken(long n) {
    // The largest total A priori answers bounds every type's N.
    return CheckSampleSizeMinimum(static_cast<int>(std::min<long>(n, INT_MAX)), 2) &&
           CheckTotalSampleSize(static_cast<int>(std::min<long>(n, INT_MAX)), 2,
                                kLargestTotalSampleSize);
}

double PowerZCovariateRegress::SolveSensitivity(double alphaValue, double powerValue) {
    return SolveEffectSize2(alphaValue, powerValue, sampleSize / 2.0, sampleSize / 2.0);
}

CalculateStatus PowerZCovariateRegress::Calculate(AnalysisType type, PropertyList* inputs) {
    ClearMessage();
    int row = -1;
    const int code = ReadXDistribution(inputs, &row);
    if (code == kXManual && type == kSensitivity) {
        messages << "Sensitivity analyses are not possible when using\n'manual mode' in "
                    "specifying the X distribution";
        return row;
    }

    int tailsRow = -1;
    const int tails = ReadTails(inputs, &tailsRow);
    const double r2 = ReadDouble(inputs, kR2OtherXId, &row);
    if (!CheckProportion("R$^2$ other X", r2)) return row;
    if (const int bad = ReadModelInputs(inputs); bad >= 0) return bad;
    otherR2 = r2;

    if (const int bad = ReadCovariate(inputs); bad >= 0) return bad;
    // Before any type's own inputs, so that every type refuses it alike
    // (a search would end in a failure of its own instead).
    if (CovariateVarianceVanishes()) return RefuseCovariate(inputs);

    if (type == kSensitivity) {
        const SensitivityGiven given = ReadSensitivityGiven(inputs);
        if (!CheckAlphaRange(given.alpha)) return given.alphaRow;
        if (!CheckPowerRange(given.power)) return given.powerRow;
        if (!CheckPowerAboveAlpha(given.alpha, given.power)) return given.powerRow;
        if (!CheckTotalTaken(given.n)) return given.nRow;
        effectDirection = given.direction == 1 ? 1.0 : -1.0;
        oneTailed = tails == 0;
        sampleSize = static_cast<double>(given.n);
        groupSize1 = groupSize2 = sampleSize / 2.0;
        // The enumeration's chi-square test takes a one-tailed alpha doubled:
        // its power is at least that level at every effect, and a power
        // between alpha and it is given by none.
        if (UsesEnumeration() && oneTailed) {
            const double level = std::min(2.0 * given.alpha, kLargestAlphaInput);
            if (given.power < level - 1e-12) {
                messages << "The power is at least " << PowerAtLeastText(level)
                         << " at every effect size on the side searched:\nno effect size gives "
                            "the power asked for.";
                return given.powerRow;
            }
        }
        // Where the slope variances cannot be computed even at the effect
        // next to no difference that a row shows, no effect a row can show
        // apart from none has a power: refused before a search walks the
        // side, where each effect it tries may cost an integral that fails
        // only after its whole budget.
        if (const double next = EffectNextToNone(given.direction); !std::isnan(next)) {
            if (const int bad = CheckSlopeVariances(next, inputs); bad >= 0) return bad;
        }
        double tried = effectSize;
        try {
            effectSize = RestoringOnFailure(effectSize, [&] {
                try {
                    return SolveSensitivity(given.alpha, given.power);
                } catch (const QuorixError&) {
                    tried = effectSize;
                    throw;
                }
            });
        } catch (const PowerBelowTarget& e) {
            ClearMessage();
            WritePowerBelowTarget(messages, e.GetValue());
            return given.powerRow;
        } catch (const PowerAboveTarget& e) {
            ClearMessage();
            WritePowerAboveTarget(messages, e.GetValue());
            return given.powerRow;
        } catch (const QuorixError&) {
            // A search that needed the slope variances at an effect where
            // they cannot be computed is refused as the other types refuse
            // the effect they are given. A copy takes that effect, so that
            // the failed search leaves this test as it was.
            std::unique_ptr<PowerAnalysis> copy(Clone());
            auto* probe = static_cast<PowerZCovariateRegress*>(copy.get());
            probe->ClearMessage();
            probe->KeepDesign(sampleSize, tried);
            const int bad = probe->CheckSlopeVariances(tried, inputs);
            if (bad < 0) throw;
            messages << probe->GetMessage();
            return bad;
        }
        // The critical values of the effect found.
        ComputePower(effectSize, given.alpha, sampleSize);
        power = given.power;
        return kCalculateDone;
    }

    int effectRow = -1;
    const double e = ReadEffectSize(inputs, &effectRow, GetEffectSizeId());
    if (!CheckEffectDiffers(e)) return effectRow;
    // Once the given inputs have passed their checks: the design, and the
    // slope variances at the effect, which every search then takes.
    auto takeDesign = [&](double n) {
        oneTailed = tails == 0;
        groupSize1 = groupSize2 = n / 2.0;
        KeepDesign(n, e);
        return CheckSlopeVariances(e, inputs);
    };

    int alphaRow = -1, powerRow = -1, nRow = -1;
    switch (type) {
        case kAPriori: {
            const double a = ReadAlpha(inputs, &alphaRow);
            const double p = ReadPower(inputs, &powerRow);
            if (!CheckEffectInput(type, e)) return effectRow;
            if (!CheckAlphaRange(a)) return alphaRow;
            if (!CheckPowerRange(p)) return powerRow;
            if (!CheckPowerAboveAlpha(a, p)) return powerRow;
            if (const int bad = takeDesign(sampleSize); bad >= 0) return bad;
            effectSize = e;
            const double given = sampleSize;
            double bestSeen = NAN;
            double n;
            try {
                n = SolveSampleSize(e, a, p, true);
            } catch (const QuorixError& error) {
                // The search takes the power to grow with N; the
                // enumeration's need not, nor need it meet the large-sample
                // method's at enumerationMaxN (a covariate so wide that the
                // large sample keeps the power at alpha, while a few
                // subjects enumerated reach the target).
                const int failed = error.GetCode();
                if (!useEnumeration) {
                    if (failed != QuorixError::kAboveUpperBound) throw;
                    sampleSize = given;
                    groupSize1 = groupSize2 = given / 2.0;
                    const int refused = RefuseTotalBeyondLargest(e, a, p, NAN, powerRow);
                    if (refused < 0) throw;
                    return refused;
                }
                if (failed != QuorixError::kNoConvergence &&
                    failed != QuorixError::kAboveUpperBound)
                    throw;
                // Where no total reaches it either, the test keeps the
                // design it was given, as after any failed search.
                try {
                    n = SmallestFittedTotalReaching(e, a, p, &bestSeen);
                } catch (const QuorixError& failure) {
                    sampleSize = given;
                    groupSize1 = groupSize2 = given / 2.0;
                    if (failure.GetCode() != QuorixError::kAboveUpperBound) throw;
                    const int refused = RefuseTotalBeyondLargest(e, a, p, bestSeen, powerRow);
                    if (refused < 0) throw;
                    return refused;
                }
            }
            // The enumeration's power is a step function of N: its data set
            // holds N (1 - R^2) subjects rounded. The solved N lies at a
            // step, and where that step lies a hair above a whole N (at
            // R^2 0.781 the 109.5 subjects of N 500 are 109.49999999999999
            // in doubles), rounding the solved N to ten decimals lands on
            // that N, whose power is the step below: the answer is the next
            // N that reaches the target.
            // Where the large-sample test takes over from the enumeration
            // (at enumerationMaxN) the power may fall: a root found just
            // below it rounds up to a total the large sample gives less
            // power. The answer is checked, and the walk goes on past such
            // a fall.
            if (useEnumeration) {
                try {
                    n = FirstTotalReachingFrom(n, e, a, p);
                } catch (const TotalBeyondLargest&) {
                    sampleSize = given;
                    groupSize1 = groupSize2 = given / 2.0;
                    const int refused = RefuseTotalBeyondLargest(e, a, p, bestSeen, powerRow);
                    if (refused < 0) throw;
                    return refused;
                }
            }
            groupSize1 = groupSize2 = n / 2.0;
            KeepDesign(n, e);
            actualPower = ComputePower2(e, a, n / 2.0, n / 2.0);
            break;
        }
        case kPostHoc: {
            const double a = ReadAlpha(inputs, &alphaRow);
            const long n = ReadCount(inputs, &nRow, kTotalSampleSizeId);
            if (!CheckEffectInput(type, e)) return effectRow;
            if (!CheckAlphaRange(a)) return alphaRow;
            if (!CheckTotalTaken(n)) return nRow;
            if (const int bad = takeDesign(static_cast<double>(n)); bad >= 0) return bad;
            power = ComputePower2(e, a, n / 2.0, n / 2.0);
            break;
        }
        case kCriterion: {
            const double p = ReadPower(inputs, &powerRow);
            const long n = ReadCount(inputs, &nRow, kTotalSampleSizeId);
            if (!CheckEffectInput(type, e)) return effectRow;
            if (!CheckPowerRange(p)) return powerRow;
            if (!CheckTotalTaken(n)) return nRow;
            if (const int bad = takeDesign(static_cast<double>(n)); bad >= 0) return bad;
            // The critical value of alpha = 1 leaves the normal
            // distribution: a power not reached below it is refused here.
            if (ComputePower2(e, kLargestAlphaInput, n / 2.0, n / 2.0) < p)
                return RefuseAboveAlphaTop(e, p, static_cast<double>(n), {effectRow, nRow}, inputs);
            if (PassesAtAlpha(type, e, p, static_cast<double>(n), kSmallestAlphaInput))
                return RefuseBelowAlphaFloor(type, e, p, static_cast<double>(n),
                                             kSmallestAlphaInput, {effectRow, nRow}, inputs);
            try {
                alpha = SolveAlpha2(e, p, n / 2.0, n / 2.0);
            } catch (const QuorixError& error) {
                if (error.GetCode() != QuorixError::kBelowLowerBound) throw;
                return RefuseBelowAlphaFloor(type, e, p, static_cast<double>(n), error.GetValue(),
                                             {effectRow, nRow}, inputs);
            }
            // The critical values of the alpha found.
            ComputePower2(e, alpha, n / 2.0, n / 2.0);
            power = p;
            break;
        }
        case kCompromise: {
            const double q = ReadRatio(inputs, &row);
            const long n = ReadCount(inputs, &nRow, kTotalSampleSizeId);
            if (!CheckEffectInput(type, e)) return effectRow;
            if (!CheckTotalTaken(n)) return nRow;
            if (!CheckRatio(q, 0.01, 100.0)) return row;
            if (const int bad = takeDesign(static_cast<double>(n)); bad >= 0) return bad;
            if (PassesAtAlpha(type, e, q, static_cast<double>(n), kSmallestAlphaInput))
                return RefuseBelowAlphaFloor(type, e, q, static_cast<double>(n),
                                             kSmallestAlphaInput, {effectRow, nRow}, inputs);
            // beta / alpha falls as alpha grows: where it stays above q at
            // the largest alpha an input takes, no alpha meets it.
            if (const double top = ComputeBeta2(e, kLargestAlphaInput, n / 2.0, n / 2.0);
                !(top <= q * kLargestAlphaInput)) {
                ClearMessage();
                WriteRatioAboveAtAlphaTop(top / kLargestAlphaInput);
                return row;
            }
            try {
                alpha = SolveCompromise2(e, q, n / 2.0, n / 2.0);
            } catch (const QuorixError& error) {
                if (error.GetCode() != QuorixError::kBelowLowerBound) throw;
                return RefuseBelowAlphaFloor(type, e, q, static_cast<double>(n), error.GetValue(),
                                             {effectRow, nRow}, inputs);
            }
            power = ComputePower2(e, alpha, n / 2.0, n / 2.0);
            CheckCompromiseRatio(q, ComputeBeta2(e, alpha, n / 2.0, n / 2.0));
            break;
        }
        case kSensitivity:
            break;
    }
    return kCalculateDone;
}

// --------------------------------------------------------------- outputs

OutputTable PowerZCovariateRegress::Outputs(AnalysisType type) {
    const bool enumeration = UsesEnumeration();
    OutputTable table;
    if (enumeration) {
        table.push_back(Row(kNoncentralityLambdaId, [this] { return enumerationNoncentrality; }));
    }
    table.push_back(CriticalValueRow(GetCriticalValueId()));
    if (enumeration) table.push_back(DfRow());
    AppendRows(table, TypeOutputs(type));
    return table;
}

void PowerZCovariateRegress::GetOutputs(AnalysisType type, PropertyList* outputs) {
    // N decides the method, so the rows follow the last result; the
    // enumeration's statistic has one df.
    BuildOutputList(type, outputs);
    if (UsesEnumeration()) df = 1.0;
    PowerAnalysis::GetOutputs(type, outputs);
}
