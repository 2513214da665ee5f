#pragma once

#include <cmath>
#include <string>

#include "analysis/option_declarations.h"
#include "power/z/power_z.h"

// The z test of a tetrachoric correlation: two dichotomised variables from
// a standard bivariate normal distribution with correlation rho, cut where
// P(X = 1) and P(Y = 1) are the marginal proportions; the tetrachoric r of a
// sample of N pairs is compared with rho0 through its asymptotic normal
// distribution. The exact method uses r and its standard error; the
// approximation of Bonett and Price uses r* = cos(pi/(1 + w^c)).
//
// The option: the exact correlation (0) or its approximation (1).
inline constexpr int kTetrachoricApproximationOption = 1097;

// The cell probabilities are cached per object, keyed on (rho, px, py).
class PowerZTetrachoricCorr : public PowerZ {
  public:
    PowerZTetrachoricCorr();

    PowerAnalysis* Clone() override;

    double GetEffectSize() override { return effectSize - h0Rho; }
    void SetCentralDistribution() override;
    void SetNoncentralDistribution() override;
    double ComputePower(double effect, double alpha, double n) override;

    void BracketSampleSize() override;
    void BracketEffectSize() override;
    // Towards +-1 the standard error of r can shrink faster than the
    // difference grows, and the power falls again, or grow without bound
    // and the power tend to a limit: the answer lies below the largest
    // power of the side, which ends where the H1 correlations Post hoc
    // takes end (SideEnd).
    double SolveEffectSize(double alpha, double power, double n) override;
    double SensitivityObjective(double x) override;
    // The power grows with N: a target that the largest total misses is
    // refused, and an answer is a total the input takes.
    double SolveSampleSize(double effect, double alpha, double power, bool round) override;
    // Alpha answers up to the largest alpha an input takes.
    double SolveAlpha(double effect, double power, double n) override;
    // The power grows with alpha: a target that the largest alpha an input
    // takes misses, or that the smallest already passes, is refused,
    // naming the power there.
    double CriterionAlpha2(double effect, double power, double n1, double n2) override;
    // Those refusals (AlphaTopBelowTarget, AlphaFloorPassed) at N.
    void RefuseAtAlphaEnds(double effect, double power, double n);
    double SolveCompromise(double effect, double q, double n) override;

    std::string GetTestName() override { return "Correlation: Tetrachoric model"; }
    bool IsGenericTest() override { return false; }
    bool HasOptions() override { return true; }
    TestOptions Options() override;
    bool UsesChiSquarePlot() override { return false; }
    ParameterId GetEffectSizeId() override { return kH1CorrRhoId; }
    TestId GetTestId() override { return kTetrachoricTestId; }
    std::string GetMethodText() override { return useApproximation ? "Approximate r" : "Exact r"; }
    void SetStandardValues() override;

    void BuildInputList(AnalysisType type, PropertyList* inputs) override;
    CalculateStatus Calculate(AnalysisType type, PropertyList* inputs) override;
    OutputTable Outputs(AnalysisType type) override;

    bool CheckSampleSize(int type, double n) override;
    bool CheckEffectSize(int type, double rho1) override;

    // The model update: standard errors and centres under H0 and H1.
    double GetNoncentralSD() override;

    // p00, p10, p01, p11 of the bivariate normal at rho cut at the margins;
    // computed only when the arguments differ from those of the last two
    // tables (a power needs the tables of H0 and H1 in turn).
    void ComputeCellProbabilities(double rho, double px, double py);
    // Checks of the model with their messages: a margin whose cells can be
    // computed, and a correlation whose standard error of r can.
    bool MarginComputable(double p, const char* variable);
    bool StandardErrorComputable(double rho, double px, double py, const char* hypothesis);
    // Whether the model has a standard error of r at rho, from a table of
    // normal doubles.
    bool ModelComputable(double rho, double px, double py);
    // Whether Post hoc takes rho as the H1 correlation of the model taken.
    bool AdmitsH1(double rho);
    // The end of a Sensitivity side (+1 above rho0, -1 below): the H1
    // correlation nearest to +-0.999999 up to which Post hoc takes every
    // one, with seven decimals where that keeps it inside, so that an
    // answer types back as shown.
    double SideEnd(double side);
    double StandardErrorOfR(double rho, double px, double py, double n);
    double ExpectedR(double rho, double px, double py);
    void ComputeCriticalR();

    bool useApproximation = false;
    bool rawScale = false;

    // The model: rho under H0 and the marginal proportions P(X = 1) and
    // P(Y = 1).
    double h0Rho = 0.0;
    double marginalX = 0.0;
    double marginalY = 0.0;
    // p00, p10, p01, p11 (p10: X = 1, Y = 0) of the last (rho, px, py).
    double cells[4] = {0.0, 0.0, 0.0, 0.0};
    // The last two tables computed, keyed on (rho, px, py); the keys of a
    // new object are no correlation, so that the first call computes.
    struct CellTable {
        double rho = 10.0, px = 10.0, py = 10.0;
        double cells[4] = {0.0, 0.0, 0.0, 0.0};
    };
    CellTable cellTables[2];
    int lastCellTable = 0;
    // The standard errors of r and the centres of the statistic under H0 and
    // H1 (r* on the approximation's scale, else rho itself), and the
    // expected r under both (exact method: found for the outputs only,
    // after a calculation, since no power needs them).
    double standardError0 = 0.0;
    double standardError1 = 0.0;
    double mean0 = 0.0;
    double mean1 = 0.0;
    double expectedR0 = 0.0;
    double expectedR1 = 0.0;
    // The critical r of the rejection rule and as the outputs show them.
    double criticalRLower = 0.0;
    double criticalRUpper = 0.0;
    double reportedLower = 0.0;
    double reportedUpper = 0.0;

  protected:
    void CopyStateTo(PowerAnalysis& target) const override;

  private:
    // Reads and checks rho0 and the two margins and takes them; the row of
    // a failure, else -1.
    int ReadModel(PropertyList* inputs);
    // The end of the side the last Sensitivity search took.
    double sensitivityEnd = 1.0;
    // SideEnd without its memory of the last design.
    double FindSideEnd(double side);
    struct SideEndKey {
        double rho0 = 10.0, px = 10.0, py = 10.0, side = 0.0;
        bool approximation = false;
        bool operator==(const SideEndKey&) const = default;
    };
    struct {
        SideEndKey key;
        double end = 0.0;
        double precise = 0.0;  // before its rounding to seven decimals
    } lastSideEnd;
    // The end FindSideEnd found last, before that rounding.
    double lastPreciseEnd = 0.0;
    // SideEnd before its rounding to seven decimals.
    double SideEndUnrounded(double side);
    void ReportCriticalR();
};
