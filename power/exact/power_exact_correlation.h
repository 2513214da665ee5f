#pragma once

#include <limits>
#include <string>

#include "analysis/ids.h"
#include "power/exact/power_exact.h"

// Test of one Pearson correlation of a bivariate normal population, H0
// rho = rho0 against H1 rho = rho1, with the exact distribution of the sample
// correlation r, or for large samples Fisher's z of r against a normal
// distribution with standard deviation 1/sqrt(N - 3).
//
// rho1 is the effect size and rho0 is kept in rhoH0.
class PowerExactOneCorr : public PowerExact {
  public:
    PowerExactOneCorr();

    PowerAnalysis* Clone() override;
    TestOptions Options() override;
    double GetEffectSize() override { return effectSize - NullValue(); }
    // The density of r is taller than the base cap of 3 from N of about 60
    // on (its peak grows like the square root of N); with that cap the plot
    // cut both peaks and stopped the x axis at the H1 peak.
    double GetDensityCap() override { return 1e12; }
    void SetCentralDistribution() override;
    void SetNoncentralDistribution() override;
    double ComputePower(double effect, double alpha, double n) override;
    // beta of ComputePower, summed over the acceptance region, for
    // Compromise and the beta output.
    double ComputeBeta(double effect, double alpha, double n) override;
    double GetBeta() override { return ComputeBeta(effectSize, alpha, sampleSize); }
    // Criterion and Compromise search log(alpha) down to 1e-7, the smallest
    // alpha every analysis type takes. Criterion reports a power that the
    // floor already exceeds as "no alpha >= 1e-99" (refused, naming the
    // power at 1e-7), one no alpha gives as "Underflow"; Compromise fails
    // where no alpha meets the ratio.
    double SolveAlpha(double effect, double target, double n) override;
    double SolveCompromise(double effect, double q, double n) override;
    double SampleSizeFromNoncentrality(double n) override { return n; }
    void BracketSampleSize() override;
    void BracketEffectSize() override;
    double SolveEffectSize(double alpha, double target, double n) override;
    double SolveSampleSize(double effect, double alpha, double power, bool round) override;

    std::string GetTestName() override { return "Correlation: Bivariate normal model"; }
    std::string GetStatisticName() override { return Approximates(sampleSize) ? "z" : "r"; }
    bool IsGenericTest() override { return false; }
    ParameterId GetEffectSizeId() override { return kCorrelationRhoH1Id; }
    TestId GetTestId() override { return kCorrelationExactTestId; }
    std::string GetMethodText() override;
    void SetStandardValues() override;
    void BuildInputList(AnalysisType type, PropertyList* inputs) override;
    CalculateStatus Calculate(AnalysisType type, PropertyList* inputs) override;
    OutputTable Outputs(AnalysisType type) override;
    void GetOutputs(AnalysisType type, PropertyList* outputs) override;
    void MakeDistributionPlot(PlotData* plot) override;
    bool IsTargetPowerUnreachable(const double* effect, double alpha, double target) override;
    bool CheckSampleSize(int, double n) override;
    bool CheckEffectSize(int type, double rho1) override;
    double SensitivityObjective(double x) override;

    // Whether a sample of N pairs is analysed by Fisher's z: N <= 3 never,
    // beyond exactLimit always, else as the option says.
    bool Approximates(double n) const;

    double NullValue() const { return rhoH0; }

    bool useApproximation = false;
    double exactLimit = 10000.0;
    double unreachableCheckN = 100000.0;

    // rho under H0.
    double rhoH0 = 0.0;

  private:
    // The critical values of the exact distribution for one N, alpha, H0
    // value and choice of tails: a search over the effect asks for the same
    // ones at every step. Per object, so no state is shared between threads.
    struct CriticalValues {
        double n = -1.0;
        double alpha = -1.0;
        double rho0 = 0.0;
        bool oneTailed = false;
        bool lowerTail = false;
        double upper = 0.0;
        double lower = 0.0;
    };
    CriticalValues critical_;

    // The smallest whole N whose power reaches the target, by steps from
    // `start` over whole N from `lowest` up to `highest`, where the power
    // grows with N; 0 when the answer lies above `highest`.
    double WholeSampleSizeFrom(double start, double effect, double alpha, double target,
                               double lowest, double highest);
    // beta of the last ComputePower; its upper tail on its own side only
    // when ComputeBeta asks, so that the searches pay nothing for it.
    double beta_ = 0.0;
    bool wantBeta_ = false;
    // NaN unless the last Sensitivity search found the power above the
    // target at every admitted rho1 of its side, which begins beyond H0
    // (H0 beyond the largest admitted |rho1|): the least power there.
    double sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();
};

// Test of the squared multiple correlation rho^2 of a criterion with p
// predictors when predictors and criterion are jointly normal (the random
// regression model), H0 rho^2 = rho0^2 against H1 rho^2 = rho1^2, with the
// distribution of the sample R^2 exactly or by a three-moment F
// approximation.
//
// rho1^2 is the effect size, rho0^2 is kept in rho2H0 and p in
// predictorCount.
class PowerExactMRC : public PowerExact {
  public:
    PowerExactMRC();

    PowerAnalysis* Clone() override;
    TestOptions Options() override;
    double GetEffectSize() override { return effectSize - NullValue(); }
    double GetDensityCap() override { return 1e12; }
    void SetCentralDistribution() override;
    void SetNoncentralDistribution() override;
    double ComputePower(double effect, double alpha, double n) override;
    // beta of ComputePower, summed over the acceptance region, for
    // Compromise and the beta output.
    double ComputeBeta(double effect, double alpha, double n) override;
    double GetBeta() override { return ComputeBeta(effectSize, alpha, sampleSize); }
    // Criterion and Compromise search log(alpha) down to 1e-7, the smallest
    // alpha every analysis type takes. Criterion whose power at 1e-7
    // already reaches the target is refused on the row of the input that
    // puts it there (Calculate), as is Compromise whose beta / alpha stays
    // below the ratio down to 1e-7.
    double SolveAlpha(double effect, double target, double n) override;
    double SolveCompromise(double effect, double q, double n) override;
    // The side searched holds the admitted H1 rho^2 (1e-06 to 0.999999)
    // only. Where the search from its middle finds no answer, the largest
    // power on the side decides: the root between H0 and the effect that
    // gives it, else a refusal that names it. Where H0 lies below the
    // admitted range and the power at its smallest value already exceeds
    // the target, the smallest power on the side decides likewise.
    double SolveEffectSize(double alpha, double target, double n) override;
    double SampleSizeFromNoncentrality(double n) override { return n; }
    void BracketSampleSize() override;
    void BracketEffectSize() override;

    std::string GetTestName() override { return "Linear multiple regression: Random model"; }
    std::string GetStatisticName() override { return "R$^2$"; }
    bool IsGenericTest() override { return false; }
    ParameterId GetEffectSizeId() override { return kH1Rho2Id; }
    TestId GetTestId() override { return kRegressionRandomTestId; }
    std::string GetMethodText() override;
    void SetStandardValues() override;
    void BuildInputList(AnalysisType type, PropertyList* inputs) override;
    CalculateStatus Calculate(AnalysisType type, PropertyList* inputs) override;
    OutputTable Outputs(AnalysisType type) override;
    bool IsTargetPowerUnreachable(const double* effect, double alpha, double target) override;
    bool CheckSampleSize(int, double n) override;
    bool CheckEffectSize(int type, double rho2) override;
    double SensitivityObjective(double x) override;

    // 0 the exact distribution of R^2, 1 the three-moment F approximation;
    // the distribution computes by the same method.
    void SetMethod(int value);
    int GetMethod() const { return method; }

    double NullValue() const { return rho2H0; }

    // rho^2 under H0.
    double rho2H0 = 0.0;

  private:
    // The Criterion or Compromise search found its answer below alpha
    // 1e-7 (the power there above the target, beta / alpha below q): the
    // reason, on the row of N where N at its standard value would bring the
    // answer back above the floor, else on the row of H1 rho^2.
    int RefuseBelowAlphaFloor(AnalysisType type, PropertyList* inputs);
    // A Sensitivity whose power exceeds the target at every admitted
    // effect on its side, which begins beyond H0 (H0 below the smallest
    // H1 rho^2): refused on the power row, naming the smallest power there.
    [[noreturn]] void LeastPowerAboveTarget(double least);
    // The H1 rho^2 an output row shows for the root of the Sensitivity
    // objective found in [bracketLow, bracketHigh], right to its last digit.
    double ShownEffect(double root, double rising);
    CalculateStatus RefuseLeastPower(PropertyList* inputs);

    int method = 0;
    double beta_ = 0.0;
    // NaN unless the last Sensitivity search ended in LeastPowerAboveTarget.
    double sensitivityLeast_ = std::numeric_limits<double>::quiet_NaN();

    // The critical values under H0 for one design, alpha and side: a
    // search over the effect asks for the same ones at every step, and
    // each costs some ten sums of the distribution function. Per object,
    // so no state is shared between threads.
    struct CriticalValues {
        double n = -1.0;
        double alpha = -1.0;
        double rho0 = 0.0;
        double variates = 0.0;
        int method = -1;
        bool oneTailed = false;
        bool lowerTail = false;
        double upper = 0.0;
        double lower = 0.0;
    };
    CriticalValues critical_;
};
