#pragma once

#include <string>
#include <vector>

#include "glm/model/chi_square_sum.h"
#include "glm/model/contrast_forms.h"
#include "numerics/matrix.h"
#include "numerics/root.h"

class FDistribution;
class TDistribution;

// The test selectors of the sample-size search: each value names one test.
enum GlmmTestFlags : unsigned int {
    kGlmmUnivariate = 1,
    kGlmmGreenhouseGeisser = 2,
    kGlmmHuynhFeldt = 4,
    kGlmmBox = 8,
    kGlmmWilksOS = 256,
    kGlmmWilksMP = 512,
    kGlmmHotelling1OS = 1024,
    kGlmmHotelling1MP = 2048,
    kGlmmHotelling2OS = 4096,
    kGlmmHotelling2MP = 8192,
    kGlmmPillai1OS = 16384,
    kGlmmPillai1MP = 32768,
    kGlmmPillai2OS = 65536,
    kGlmmPillai2MP = 131072,
    kGlmmContrastTOneTailed = 16777216,
    kGlmmContrastTTwoTailed = 33554432,
    kGlmmContrastF = 67108864,
};

// Power of tests in the general linear multivariate model Y = X B + E, from
// the design X of the g cells, their relative frequencies W, the parameters
// B (q x p), the covariance Sigma of the p responses, and the hypothesis
// C B A = Theta0 with the between-cells contrast C and the within-responses
// contrast A. Compute forms the hypothesis matrix H of one observation and
// the eigenvalues of SigmaStar+ H (SigmaStar = A' Sigma A); the tests turn
// them into a statistic, F degrees of freedom, a noncentrality and power at
// the total size N.
//
// Failures are results, never exceptions: Compute answers false (with the
// reason in `failure`) for matrices whose shapes do not fit together or a
// computation that fails; a test leaves power 0 (or -1 where the
// denominator df is not positive) and answers false; SolveN answers 0 with
// the reason in `failure` when no N in its range reaches the target.
class PowerGLMM : public Root {
  public:
    PowerGLMM();
    ~PowerGLMM();
    PowerGLMM(const PowerGLMM&) = delete;
    PowerGLMM& operator=(const PowerGLMM&) = delete;

    // The objective of the sample-size search: N := x, Compute, then the
    // power of the selected test minus the target.
    double Evaluate(double x) override;

    // Resizes X (cells x predictors), B (predictors x responses), Sigma,
    // A (responses x responses - 1), C (predictors - 1 x predictors) and
    // Theta0, keeping what still fits and filling new elements with 0.
    void SetDimensions(int cellCount, int predictorCount, int responseCount);
    // W := diag(w) / sum |w_i|.
    void SetCellWeights(const std::vector<double>& w);
    bool SetTestSelector(unsigned int value);

    // The matrix computation for the current N; false, with the reason in
    // `failure`, when the matrices do not fit together or a step fails.
    bool Compute();
    // The smallest whole total sample size at which the selected test is
    // defined and reaches `target`, every result field computed there; 0
    // with the reason in `failure` when none is found. Polls the thread's
    // CancelCheck at every step.
    double SolveN();
    // Whether the error df at N allow the selected test's approximation.
    bool Allowed() const;
    double PowerMinusTarget();
    // Whether the selected test sees an effect in the model at all (at
    // every N alike).
    bool HasEffect() const;
    // Runs the test named by `selector` with power; false for a failed test
    // or an unknown selector.
    bool RunTests();

    // ---- the tests (Compute first); with computePower false only the
    // statistic and the effect are computed.
    bool HotellingLawley1(bool plain, bool computePower);
    bool HotellingLawley2(bool plain, bool computePower);
    bool Pillai1(bool plain, bool computePower);
    bool Pillai2(bool plain, bool computePower);
    bool Wilks(bool plain, bool computePower);
    // The eigenvalues of SigmaStar and the population epsilon; the four
    // univariate tests need it first.
    bool UnivariateCommon();
    bool Univariate(unsigned int which);
    bool ContrastF();
    bool ContrastT(bool oneTailedTest);
    void SetEffectFromLambda();

    // ---- statistics of the eigenvalues (plain and N-scaled)
    void HotellingLawleyStatistic();
    void PillaiStatistic();
    void WilksStatistic();

    // Expected values of the Greenhouse-Geisser and Huynh-Feldt estimates
    // of epsilon at error df nu, from the eigenvalues of SigmaStar.
    static double ExpectedGreenhouseGeisser(const std::vector<double>& psi, double nu);
    static double ExpectedHuynhFeldt(const std::vector<double>& psi, double n, double nu);

    // Whether the selected multivariate test's statistic rests on
    // eigenvalues whose digits are lost in rounding (an ill-conditioned
    // A'Sigma A or M beside a much larger eigenvalue): its numbers would be
    // wrong, and it is not to be shown.
    bool DigitsLost(unsigned int selectorValue) const;

    FDistribution* dist = nullptr;
    TDistribution* tdist = nullptr;
    int responses = 0, predictors = 0, cells = 0;
    Matrix X, C, A, Sigma, W, B, Theta0;
    double N = 0.0;
    // The work matrices of the contrasts as Compute reduced them: C's
    // independent rows and A's independent columns, each scaled by a power
    // of two (M = C (X'WX)+ C' and SigmaStar = A' Sigma A then have
    // diagonals near 1), and the effect scaled by 2^-effectExponent, so that
    // H and Q stay in range; `eigen` holds the eigenvalues of Q at their
    // own scale.
    Matrix Theta, XWX, H, SigmaStar, Q;
    std::vector<double> eigen;
    // r is the rank of the rows of X whose cells carry weight (the others
    // have no subjects and give no error df). a and b count the rows of C
    // and the columns of A that are contrasts of their own: a row that,
    // scaled to length 1, lies within a small distance of the span of the
    // rows before it states one of their contrasts again (1e-5, the bar of
    // `estimable` too).
    double s = 0.0, r = 0.0, a = 0.0, b = 0.0;
    // The rows of C and the columns of A (0-based) left out as repeats of
    // the ones before them (not those of zeros).
    std::vector<int> repeatedC, repeatedA;
    // Where C's rows, combined to avoid a light cell, have a part off what
    // the heavier cells estimate that lies within the rounding of the
    // design's coordinates and was taken as 0 although exact arithmetic
    // finds it is not, the first row of C (0-based) with it: the tests
    // cannot be computed as typed (-1: none).
    int cRowTakenAsZero = -1;
    // How far the numbers typed for X and for C may lie from the doubles
    // read (TypedRounding of each cell; empty: every cell exact). Where a
    // part of a row of C off what the heavier cells estimate lies within
    // what they move it by, and the answer changes as it moves, the first
    // row of C (0-based) with it (-1: none): the answer turns on digits
    // below those typed. `cRowBeyondJudgement` likewise, where the part lies
    // below what double-double arithmetic tells from 0 (2^-100 of the row).
    Matrix XRounding, CRounding;
    int cRowTurnsOnTypedDigits = -1, cRowBeyondJudgement = -1;
    // The rank of SigmaStar judged on its correlation form (a contrast
    // whose variance lies within the rounding of A' Sigma A has none), and
    // the conditions of the correlation forms of M and SigmaStar.
    int sigmaStarRank = 0;
    double conditionM = 1.0, conditionSigmaStar = 1.0;
    // Whether C's rows lie in the row space of the weighted cells' rows of
    // X, so that C B depends on the cell means only; without it no test of
    // C has a meaning.
    bool estimable = true;
    double df1 = 0.0, df2 = 0.0, lambda = 0.0, alpha = 0.05, power = 0.0, critical = 0.0;
    double eta2 = 0.0, effect = 0.0;
    double U = 0.0, UN = 0.0, V = 0.0, VN = 0.0, T = 0.0, TN = 0.0, value = 0.0;
    // Univariate approach: H and SigmaStar on an orthonormal basis of the
    // space A's columns span (A's own when they are orthonormal); where
    // A'ΣA comes from Sigma's factor, on SigmaStar's eigenvectors, with
    // SigmaStarUni relative to its largest eigenvalue (only their traces and
    // uniTerms are read).
    Matrix HUni, SigmaStarUni;
    bool orthonormalA = true;
    // The eigenvalues of SigmaStarUni (descending) and, for those above
    // rounding, the share of HUni along each eigenvector over its eigenvalue.
    struct UnivariateTerm {
        double psi;
        double shift;
    };
    std::vector<UnivariateTerm> uniTerms;
    std::vector<double> psiAll;
    // The eigenvalues relative to the largest, for epsilon.
    std::vector<double> psi;
    double eps = 0.0, epsGG = 0.0, epsHF = 0.0, epsShown = 0.0, epsExpShown = 0.0;
    double df1Power = 0.0, df2Power = 0.0, lambdaPower = 0.0, df1Crit = 0.0, df2Crit = 0.0;
    bool oneTailed = false;
    double target = 0.8;
    double low = 0.0, high = 0.0;
    unsigned int selector = 0;
    std::string failure;

  private:
    // Critical values of upper tail q, from that tail: 1 - q in the doubles
    // loses the digits of a small q, and the critical value with them.
    double UpperTQuantile(double q, double df);
    double UpperFQuantile(double q);
    // The steps of Compute, each on its own: the design's decomposition
    // (kept while X, W and B stay), the contrasts' lines and forms, the
    // effect with its rounding, H and Q, the basis Z orthonormal in
    // Sigma's metric, the eigenvalues with their accuracy, the univariate
    // terms. PairForms carries one pair's forms from step to step.
    struct PairForms;
    void DesignStep(bool sameDesign, bool sameMeans);
    void ContrastsStep(bool sameSigma, PairForms& pair);
    void EffectStep(PairForms& pair);
    void HypothesisStep(PairForms& pair);
    void BasisStep(PairForms& pair);
    int EffectOnBasis(const PairForms& pair, const glmm::BasisInSigma& onBasis, Matrix& out,
                      Matrix& bound) const;
    void EigenvaluesStep(const PairForms& pair);
    void ErrorsFromSigmasRounding(const PairForms& pair, double conditionR,
                                  std::vector<double>& errors) const;
    void UnivariateStep(const PairForms& pair);
    // The eigenvalues of Q for the effect, M and SigmaStar they were
    // computed from, with their error bounds: a search computes the model
    // at every N, and they do not depend on it.
    Matrix eigenEffect_, eigenM_, eigenSigmaStar_;
    std::vector<double> eigenOfThose_, errorOfThose_;
    int eigenShift_ = 0;
    // What each eigenvalue may be off by (absolute).
    std::vector<double> eigenError_;
    // HUni and SigmaStarUni from H and SigmaStar on A's independent columns,
    // each scaled to largest element in [1, 2) (`scaledA`, typed times
    // `typedToScaled`).
    void OrthonormalContrastForms(const Matrix& scaledA, const std::vector<double>& typedToScaled,
                                  const Matrix& h, const Matrix& sigmaStar);
    // HUni, SigmaStarUni and the terms from the eigenvalues and effects on
    // a basis orthonormal in Sigma's metric.
    void TermsOnBasis(const glmm::UnivariateTerms& terms, int exponent);
    static bool ColumnsOrthonormal(const Matrix& contrast);
    // The scale of HUni: it holds the effect times 2^(-2 univariateExponent_).
    int univariateExponent_ = 0;
    void DecomposeWeightedCells();
    bool GradeDesign(Matrix& z, const std::vector<double>& weight);
    bool RowsInDesignSpace(const Matrix& contrast) const;
    // The single-contrast tests' noncentrality of one observation.
    double contrastShift_ = 0.0;
    // The effect's scale: H and Q hold it times 2^(-2 effectExponent_).
    int effectExponent_ = 0;
    // X and W as last decomposed, with the rank of the weighted cells' rows
    // of X, an orthonormal basis V of their row space (q x rank), and R
    // with R'R = X'WX, in V's coordinates where the rank is below q
    // (`designRotated_`).
    Matrix designX_, designW_, designXRounding_, rowSpace_, designFactor_;
    std::vector<int> designPivots_;
    // Where the coordinates are graded (GradeDesign), the cells that gave
    // them (one per coordinate, in its order) and, from their rows of X,
    // the coordinates' exact directions.
    std::vector<int> designAdding_;
    glmm::ExactDirections designDirections_;
    // B as last brought on the design, with it there (and the rounding of
    // bringing it) and the largest magnitude in each of its columns.
    void MeansOnDesign();
    Matrix designB_, meansOnDesign_, meansError_;
    std::vector<double> meansColumnLargest_;
    // C, A, Sigma and Theta0 of the last Compute that succeeded (with X, W
    // and B as above): nothing Compute finds depends on N, so the steps of
    // a search and the rows of one pair take it from there.
    Matrix computedC_, computedA_, computedSigma_, computedTheta0_, computedCRounding_;
    // Sigma's factor, for A's columns in its metric (with computedSigma_).
    glmm::SigmaFactor sigmaFactor_;
    bool computed_ = false;
    bool designRotated_ = false;
    // Whether the design's coordinates are graded by the cells' weights
    // (GradeDesign), so that C is brought onto them by weight too.
    bool designGraded_ = false;
    double designRank_ = 0.0;
    // The power of two X's rows were divided by for the decomposition (0
    // for a design near 1): the means are taken times it.
    int designExponent_ = 0;
    // s - V, s - VN and the logarithms of U and UN, for the effects.
    double pillaiRest_ = 0.0, pillaiRestN_ = 0.0, wilksLog_ = 0.0, wilksLogN_ = 0.0;
    // F power at the current df1, df2 and lambda; power 0 and false on any
    // numerical failure.
    bool FPower();
    bool UnivariatePower(double critDf1, double critDf2, double powDf1, double powDf2,
                         double powLambda);
    // P(F > criticalValue) for the univariate statistic, exactly.
    double TraceRatioPower(double criticalValue) const;
    // The last sum of chi-squares inverted and its probability: the rows of
    // one pair whose critical values agree (a Huynh-Feldt estimate of 1 is
    // the uncorrected row) take it again without a second inversion.
    mutable std::vector<ChiSquareTerm> lastSumTerms_;
    mutable double lastSumProbability_ = 0.0;
    // Where the last univariate power could not be computed, a bound above
    // it (1 where none is known): the sample-size search can still tell
    // that such an N falls short of the target.
    mutable double failedPowerBound_ = 1.0;
    double ErrorDf() const { return N - r; }
};
