#include "power/f/power_f.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "analysis/family_support.h"
#include "analysis/largest_power.h"
#include "analysis/parameter_names.h"
#include "distributions/f.h"
#include "numerics/quorix_error.h"

PowerF::PowerF() {
    distribution = new FDistribution(10.0, 20.0, 0.0, 1.0);
    SetDf(10.0, 20.0);
}

void PowerF::SetDf(double numerator, double denominator) {
    numeratorDf = numerator;
    denominatorDf = denominator;
    distribution->SetParam(1, numerator);
    distribution->SetParam(2, denominator);
}

void PowerF::CopyStateTo(PowerAnalysis& target) const {
    PowerAnalysis::CopyStateTo(target);
    auto& copy = static_cast<PowerF&>(target);
    copy.extraCount = extraCount;
}

double PowerF::ComputePower(double effect, double alphaValue, double n) {
    // The distribution may have been drawn with other df since; a design
    // derives its df from the N being tried.
    distribution->SetParam(1, numeratorDf);
    distribution->SetParam(2, denominatorDf);
    effectSize = effect;
    alpha = alphaValue;
    sampleSize = n;
    UpdateDf();
    return PowerAnalysis::ComputePower(effect, alphaValue, n);
}

double PowerF::ComputePower2(double effect, double alphaValue, double n1, double n2) {
    return ComputePower(effect, alphaValue, n1 + n2);
}

double PowerF::Evaluate(double x) {
    // Beyond the top the power exceeds that at the top, which reaches the
    // target: the objective is positive there, as 1 - target.
    if (boundsSearches && (analysisType == kAPriori || analysisType == kSensitivity) &&
        x > searchTop_)
        return 1.0 - power;
    return PowerAnalysis::Evaluate(x);
}

void PowerF::BoundSearch(const std::function<double(double)>& lambdaOf, double lowest) {
    searchTop_ = std::numeric_limits<double>::infinity();
    powerAtLargest_ = std::numeric_limits<double>::quiet_NaN();
    if (!boundsSearches) return;
    constexpr int kMaxDoublings = 1100, kHalvings = 200;
    double lo = lowest, hi = std::max(1.0, 2.0 * lowest);
    if (!(lambdaOf(lo) <= kLargestLambda)) {
        hi = lo;
    } else {
        for (int i = 0; lambdaOf(hi) <= kLargestLambda; ++i) {
            if (i == kMaxDoublings || !std::isfinite(2.0 * hi)) return;
            lo = hi;
            hi *= 2.0;
        }
        for (int i = 0; i < kHalvings; ++i) {
            const double mid = lo + (hi - lo) / 2.0;
            if (!(lo < mid && mid < hi)) break;
            (lambdaOf(mid) <= kLargestLambda ? lo : hi) = mid;
        }
    }
    searchTop_ = lo;
    // Where the top reaches the target the search stays below it; where it
    // misses, no computable noncentrality gives the power asked for.
    const double missing = PowerAnalysis::Evaluate(lo);
    if (missing < 0.0) {
        powerAtLargest_ = missing + power;
        distribution->SetNoncentrality(lambdaOf(hi));
        throw QuorixError("Solver: the target lies beyond the largest noncentrality",
                          QuorixError::kOutOfRange, lambdaOf(hi));
    }
}

double PowerF::SolveEffectSize(double alphaValue, double powerValue, double n) {
    alpha = alphaValue;
    power = powerValue;
    sampleSize = n;
    analysisType = kSensitivity;
    // The power grows with the effect: where it misses the target at the
    // largest effect the input takes, no effect that could be typed back
    // gives it, whatever larger ones would. Where it reaches the target,
    // the root lies below that effect, up to the solver's tolerance. An
    // effect whose noncentrality the distribution does not compute is left
    // to the bound of the search.
    const double largest = LargestEffect();
    if (NoncentralityFromEffect(largest) <= kLargestLambda) {
        const double missing = PowerAnalysis::Evaluate(largest);
        if (missing < 0.0) throw PowerBelowTarget(missing + power);
    }
    BoundSearch([this](double f) { return NoncentralityFromEffect(f); }, 1e-6);
    return std::min(PowerAnalysis::SolveEffectSize(alphaValue, powerValue, n), largest);
}

double PowerF::SolveSampleSize(double effect, double alphaValue, double powerValue, bool round) {
    effectSize = effect;
    alpha = alphaValue;
    power = powerValue;
    analysisType = kAPriori;
    const double shownN = sampleSize;
    auto lambdaAt = [this](double n) {
        sampleSize = n;
        UpdateDf();
        return NoncentralityFromEffect(effectSize);
    };
    try {
        const double smallest = SmallestSearchedTotal();
        if (boundsSearches && !(lambdaAt(smallest) <= kLargestLambda)) {
            // Even the smallest total the design takes asks for more than
            // the F distribution computes: no total is one Post hoc takes.
            distribution->SetNoncentrality(lambdaAt(smallest));
            throw QuorixError("Solver: the smallest total lies beyond the largest noncentrality",
                              QuorixError::kOutOfRange, distribution->GetNoncentrality());
        }
        BoundSearch(lambdaAt, smallest);
    } catch (...) {
        sampleSize = shownN;
        UpdateDf();
        throw;
    }
    sampleSize = shownN;
    UpdateDf();
    return PowerAnalysis::SolveSampleSize(effect, alphaValue, powerValue, round);
}

namespace {

// The objective on the critical value c, rising with c: target - P1(F > c)
// for Criterion, P1(F <= c) - q P0(F > c) for Compromise, P0 central and
// P1 with the noncentrality of the effect.
class CriticalValueObjective : public Root {
  public:
    CriticalValueObjective(PowerAnalysis& test, double lambda, double given, bool compromise)
        : test_(test), lambda_(lambda), given_(given), compromise_(compromise) {}

    bool IsCancelled() override { return test_.IsCancelled(); }
    double Evaluate(double c) override {
        Distribution& d = *test_.distribution;
        d.SetNoncentrality(lambda_);
        if (!compromise_) return given_ - d.Survival(c);
        const double beta = d.Cdf(c);
        d.SetNoncentrality(0.0);
        return beta - given_ * d.Survival(c);
    }

  private:
    PowerAnalysis& test_;
    double lambda_, given_;
    bool compromise_;
};

}  // namespace

bool PowerF::SolveOnCriticalValue(double effect, double given, double n, bool compromise,
                                  double* result) {
    constexpr int kMaxWalk = 200;
    distribution->SetParam(1, numeratorDf);
    distribution->SetParam(2, denominatorDf);
    effectSize = effect;
    sampleSize = n;
    UpdateDf();
    const double lambda = NoncentralityFromEffect(effect);
    if (!(0.0 <= lambda && lambda <= kLargestLambda)) return false;
    CriticalValueObjective objective(*this, lambda, given, compromise);
    // The objective is negative at c = 0 and positive far out: walk from the
    // mean of the noncentral numerator over its df, doubling or halving.
    double lo = (numeratorDf + lambda) / numeratorDf, hi = lo;
    if (!(lo > 0.0 && std::isfinite(lo))) return false;
    double value = objective.Evaluate(lo);
    for (int i = 0; value < 0.0; ++i) {
        if (i == kMaxWalk) return false;
        lo = hi;
        hi *= 2.0;
        value = objective.Evaluate(hi);
    }
    for (int i = 0; value > 0.0; ++i) {
        if (i == kMaxWalk) return false;
        hi = lo;
        lo /= 2.0;
        value = objective.Evaluate(lo);
    }
    if (std::isnan(value)) return false;
    const double c = lo == hi ? lo : objective.Solve(lo, hi, 1e-10, 100);
    if (objective.status != Root::kConverged) return false;
    distribution->SetNoncentrality(0.0);
    const double a = distribution->Survival(c);
    if (!(1e-7 <= a && a <= 1.0)) return false;
    *result = a;
    return true;
}

bool PowerF::CheckEffectSize(int, double lambda) {
    return CheckLambda(lambda);
}

bool PowerF::CheckLambda(double lambda) {
    return CheckNoncentralityNonNegative("$\\lambda$", lambda) &&
           CheckValueRange(ParameterNames[kNoncentralityLambdaId], lambda, 0.0, kLargestLambda);
}

bool PowerF::CheckNoncentralityComputable(double lambda) {
    if (lambda <= kLargestLambda) return true;
    // As many digits as tell the noncentrality from the bound: six would
    // print 1.0000004e10 as the bound itself.
    char text[32];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, lambda);
        if (std::strtod(text, nullptr) > kLargestLambda) break;
    }
    messages << "The noncentrality parameter of this design (" << text << ") is beyond "
             << kLargestLambda << ",\nthe largest the F distribution computes.";
    return false;
}

bool PowerF::WriteNoncentralityBeyond() {
    if (SearchNeedsMoreThanComputable()) {
        messages << "The power asked for needs a noncentrality parameter beyond " << kLargestLambda
                 << ",\nthe largest the F distribution computes, where the power is "
                 << powerAtLargest_ << ".";
        return true;
    }
    return !CheckNoncentralityComputable(distribution->GetNoncentrality());
}

bool PowerF::CheckCompoundCorrelation(double rho, int m) {
    const double lowest = -1.0 / (m - 1.0);
    if (rho > lowest) return true;
    messages << "Correlation between repeated measures\nmust be greater than " << lowest << " with "
             << m << " measurements.";
    return false;
}

CalculateStatus PowerF::RunSearchingDesign(AnalysisType type, PropertyList* inputs,
                                           const ReadCheckSolve& path, const int& designRow,
                                           const std::function<bool()>& explain) {
    powerAtLargest_ = std::numeric_limits<double>::quiet_NaN();
    try {
        return RunReadCheckSolve(*this, type, inputs, path);
    } catch (const QuorixError& e) {
        if (e.GetCode() != QuorixError::kOutOfRange) throw;
        ClearMessage();
        if (!explain() || designRow < 0) throw;
        return designRow;
    }
}

CalculateStatus PowerF::RunNoncentralDesign(AnalysisType type, PropertyList* inputs,
                                            const ReadCheckSolve& path, ParameterId sampleId,
                                            ParameterId designId) {
    int row = -1;
    if (!inputs->FindWithIndex(ParameterNames[sampleId], &row))
        inputs->FindWithIndex(ParameterNames[designId], &row);
    return RunSearchingDesign(type, inputs, path, row, [this] {
        return !CheckNoncentralityComputable(distribution->GetNoncentrality());
    });
}

// ------------------------------------------------------ read, check, solve

ReadCheckSolve PowerF::DesignPath(AnalysisType type, Hook<int()> readDesign,
                                  SmallFunction<void(const GivenValues&), 64> takeDesign) {
    ReadCheckSolve path;
    path.effectId = GetEffectSizeId();
    path.readDesign = std::move(readDesign);
    path.takeDesign = [this, type, takeDesign = std::move(takeDesign)](GivenValues& v) {
        takeDesign(v);
        if (type == kSensitivity) sampleSize = static_cast<double>(v.sampleSize);
    };
    // The last evaluation of the search need not be at the answer.
    path.afterCriterion = [this](const GivenValues&) { SetCentralCriticalValue(alpha); };
    return path;
}

InputTable PowerF::EffectAlphaPowerChecks(SmallFunction<bool(double), 32> effectPasses) {
    InputTable checks;
    checks.reserve(4);
    checks.push_back(EffectPasses(std::move(effectPasses)));
    checks.push_back(AlphaInRange(*this));
    checks.push_back(PowerInRange(*this));
    checks.push_back(PowerAboveAlpha(*this));
    return checks;
}

InputTable PowerF::GroupChecks(int smallest, SmallFunction<bool(int total), 32> totalPasses) {
    // The inputs hold 32-bit values, so each size fits an int; their sum
    // need not.
    return {
        {Given::kSampleSize1,
         [this, smallest](const GivenValues& v) {
             return CheckSampleSizeMinimum(static_cast<int>(v.sampleSize1), smallest);
         }},
        {Given::kSampleSize2,
         [this, smallest](const GivenValues& v) {
             return CheckSampleSizeMinimum(static_cast<int>(v.sampleSize2), smallest);
         }},
        // A total beyond the largest is refused after the table, on the
        // row of the group that carries it past.
        {Given::kSampleSize1,
         [totalPasses = std::move(totalPasses)](const GivenValues& v) {
             return totalPasses(
                 std::min(GroupSizeSum(v.sampleSize1, v.sampleSize2), kLargestTotalSampleSize));
         },
         Given::kSampleSize2},
    };
}
