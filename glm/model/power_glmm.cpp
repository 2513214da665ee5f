#include "glm/model/power_glmm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "distributions/chi.h"
#include "distributions/f.h"
#include "distributions/t.h"
#include "glm/model/chi_square_sum.h"
#include "glm/model/contrast_forms.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"

namespace {

constexpr double kRankTolerance = 2.220446049250313e-15;

// Rao's exponent of the Wilks approximation.
double RaoExponent(double a, double b) {
    if (a * b < 4.0) return 1.0;
    return std::sqrt((a * a * b * b - 4.0) / (a * a + b * b - 5.0));
}

// The condition of L L' as its factor's diagonal tells it (the square of
// the ratio of the largest to the smallest pivot).
double ConditionOfFactor(const std::vector<double>& L, int n) {
    double largest = 0.0, smallest = HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        largest = std::max(largest, L[i * n + i]);
        smallest = std::min(smallest, L[i * n + i]);
    }
    return smallest > 0.0 ? (largest / smallest) * (largest / smallest) : HUGE_VAL;
}

bool SameMatrix(const Matrix& m, const Matrix& copy) {
    if (m.rows() != copy.rows() || m.cols() != copy.cols() || m.size() == 0) return false;
    // Every pair of a report asks this of the design: compared bit for bit
    // as the arrays they are stored in where both are contiguous and in the
    // same order (the same bits give the same decomposition), element by
    // element otherwise.
    if (m.isStorageContiguous() && copy.isStorageContiguous() && m.stride(0) == copy.stride(0) &&
        m.stride(1) == copy.stride(1) && m.stride(1) == 1)
        return std::memcmp(m.data(), copy.data(), sizeof(double) * m.size()) == 0;
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            if (!(m(i, j) == copy(i, j))) return false;
    return true;
}

// Copies the top-left part of `from` that fits into a new rows x cols
// matrix of zeros.
void ResizeKeeping(Matrix& m, int rows, int cols) {
    Matrix resized(std::max(rows, 0), std::max(cols, 0));
    resized = 0.0;
    const int keepRows = std::min(rows, static_cast<int>(m.rows()));
    const int keepCols = std::min(cols, static_cast<int>(m.cols()));
    for (int i = 0; i < keepRows; ++i) {
        for (int j = 0; j < keepCols; ++j) resized(i, j) = m(i, j);
    }
    m.reference(resized);
}

double PowerSum(const std::vector<double>& values, int k) {
    double sum = 0.0;
    for (double v : values) sum += std::pow(v, k);
    return sum;
}

// Moments of the sample epsilon e(x, y) = x²/(b y), with x = tr S and
// y = tr S², S = W/nu and W a Wishart matrix with nu df and covariance
// SigmaStar of eigenvalues psi (Tk = sum psi^k). Exactly, E x = T1 and
// E y = T2 (1 + 1/nu) + T1²/nu; to first order in 1/nu, Var x = 2 T2/nu,
// Cov(x, y) = 4 T3/nu and Var y = 8 T4/nu. The mean is e at the exact means
// plus the second-order terms of the other moments; taking e at (T1, T2)
// and the shift of E y to first order instead is far off near sphericity
// (0.775 for 0.825 at b = 4, nu = 20). Against Monte Carlo means of Wishart
// draws (verification/glm/reference.py) the mean is good to about 0.02 at
// nu = 20 and 0.002 at nu = 60.
struct EpsilonMoments {
    double epsilon;   // the population value T1²/(b T2)
    double mean;      // E of the estimate
    double variance;  // Var of the estimate, to order 1/nu
};

EpsilonMoments MomentsOfEstimate(const std::vector<double>& psi, double nu) {
    const double b = static_cast<double>(psi.size());
    const double t1 = PowerSum(psi, 1), t2 = PowerSum(psi, 2);
    const double t3 = PowerSum(psi, 3), t4 = PowerSum(psi, 4);
    const double epsilon = t1 * t1 / (b * t2);
    const double meanY = t2 * (1.0 + 1.0 / nu) + t1 * t1 / nu;
    const double fx = 2.0 * t1 / (b * t2);
    const double fy = -t1 * t1 / (b * t2 * t2);
    const double fxx = 2.0 / (b * t2);
    const double fxy = -2.0 * t1 / (b * t2 * t2);
    const double fyy = 2.0 * t1 * t1 / (b * t2 * t2 * t2);
    const double varX = 2.0 * t2 / nu, covXY = 4.0 * t3 / nu, varY = 8.0 * t4 / nu;
    const double mean = t1 * t1 / (b * meanY) + 0.5 * fxx * varX + fxy * covXY + 0.5 * fyy * varY;
    const double variance = fx * fx * varX + 2.0 * fx * fy * covXY + fy * fy * varY;
    return {epsilon, mean, variance};
}

// The means on the design and a response contrast, brought near 1 for
// their product C B A by powers of two (exact): `bc` and `as` as given,
// and the product still holds them times 2^-exponent. Where the sizes of
// C, B and A together lie far from 1, each response is scaled on its own,
// its column of B to largest element in [1, 2) and its row of A by the
// inverse, then A as a whole by one more power of two: responses whose
// units lie 1e300 apart (means of 1e-150 beside 1e150) then keep each its
// own digits, where one power of two for all of B would push the means of
// the small response below the range of numbers. B is also taken times
// 2^designExponent (the design's own scale, which X's rows were divided
// by). Near 1 (the common case) nothing is scaled. `bcColumnLargest`
// holds the largest magnitude of each column of `bc`: every pair of a report
// asks with the same means, and a scan of them for each would cost a pair
// as much as all its other steps where the model has hundreds of cells and
// responses.
struct ScaledFactors {
    Matrix bc, bcError, as;
    bool scaled = false;
    int exponent = 0;
};

ScaledFactors ScaledForProduct(const Matrix& ce, const Matrix& bc,
                               const std::vector<double>& bcColumnLargest, const Matrix* bcError,
                               const Matrix& as, int designExponent) {
    constexpr int kFarFromOne = 400;
    ScaledFactors out;
    const int rows = bc.rows(), p = bc.cols(), m = as.cols();
    double ceLargest = 0.0;
    for (int i = 0; i < ce.rows(); ++i)
        for (int j = 0; j < ce.cols(); ++j) ceLargest = std::max(ceLargest, std::fabs(ce(i, j)));
    if (!(ceLargest > 0.0 && std::isfinite(ceLargest))) return out;
    const int ec = glmm::ExponentOf(ceLargest) + designExponent;
    // Each response's share of the product: the exponents of its column of
    // B and its row of A (none where either is 0).
    std::vector<int> meansExponent(p, 0);
    std::vector<bool> weighs(p, false);
    bool far = designExponent != 0;
    int largest = std::numeric_limits<int>::min();
    for (int l = 0; l < p; ++l) {
        const double column = bcColumnLargest[l];
        double row = 0.0;
        for (int j = 0; j < m; ++j) row = std::max(row, std::fabs(as(l, j)));
        if (!(column > 0.0 && row > 0.0)) continue;
        if (!std::isfinite(column) || !std::isfinite(row)) return out;
        weighs[l] = true;
        meansExponent[l] = glmm::ExponentOf(column);
        const int share = ec + meansExponent[l] + glmm::ExponentOf(row);
        far = far || std::abs(share) > kFarFromOne;
        largest = std::max(largest, share);
    }
    if (!far || largest == std::numeric_limits<int>::min()) return out;
    out.scaled = true;
    out.exponent = largest;
    out.bc.resize(rows, p);
    out.bcError.resize(rows, p);
    out.as.resize(p, m);
    for (int l = 0; l < p; ++l) {
        const int down = weighs[l] ? -meansExponent[l] : 0;
        for (int i = 0; i < rows; ++i) {
            out.bc(i, l) = std::ldexp(bc(i, l), down);
            out.bcError(i, l) = bcError ? std::ldexp((*bcError)(i, l), down) : 0.0;
        }
        // A's row takes back what B's column gave, with the design's
        // scale, less the product's exponent: its largest share comes
        // near 1.
        const int up = weighs[l] ? meansExponent[l] + designExponent - largest : 0;
        for (int j = 0; j < m; ++j) out.as(l, j) = weighs[l] ? std::ldexp(as(l, j), up) : 0.0;
    }
    return out;
}

// x, and its bound with it, brought near 1 by a power of two where its
// largest element lies beyond 2^256 either way, before H squares it, which
// would leave it below or beyond the range of numbers; the exponent
// returned (0 where nothing was scaled).
int NearOne(Matrix& x, Matrix& bound) {
    constexpr int kFarFromOneEffect = 256;
    double largest = 0.0;
    for (int i = 0; i < x.rows(); ++i)
        for (int j = 0; j < x.cols(); ++j) largest = std::max(largest, std::fabs(x(i, j)));
    if (!(largest > 0.0 && std::isfinite(largest))) return 0;
    const int e = glmm::ExponentOf(largest);
    if (std::abs(e) <= kFarFromOneEffect) return 0;
    for (int i = 0; i < x.rows(); ++i)
        for (int j = 0; j < x.cols(); ++j) {
            x(i, j) = std::ldexp(x(i, j), -e);
            bound(i, j) = std::ldexp(bound(i, j), -e);
        }
    return e;
}

// Column j of Z lies in the span of A's columns pivots[0..j]: a response
// none of them weighs has coefficient 0 there exactly, and what Z's
// construction (through Sigma's factor) left on it is rounding. Kept, it
// takes that response's means into the column: a mean of 9e199 σ on the
// first response times a residue of 1e-17 on a column of the second gave
// that column an effect of 1e183, and Pillai's V 2 where the second root
// is 0.017.
void ZeroOffTheColumnsSpan(glmm::BasisInSigma& basis, const Matrix& columns) {
    if (!basis.ok) return;
    const int p = basis.z.rows(), m = basis.z.cols();
    for (int l = 0; l < p; ++l) {
        bool weighed = false;
        for (int j = 0; j < m; ++j) {
            weighed = weighed || columns(l, basis.pivots[j]) != 0.0;
            if (!weighed) basis.z(l, j) = 0.0;
        }
    }
}

}  // namespace

PowerGLMM::PowerGLMM()
    : dist(new FDistribution(1.0, 2.0, 0.0, 1.0)), tdist(new TDistribution(1.0, 0.0, false)) {}

PowerGLMM::~PowerGLMM() {
    delete dist;
    delete tdist;
}

void PowerGLMM::SetDimensions(int cellCount, int predictorCount, int responseCount) {
    cells = cellCount;
    predictors = predictorCount;
    responses = responseCount;
    ResizeKeeping(X, cellCount, predictorCount);
    ResizeKeeping(B, predictorCount, responseCount);
    ResizeKeeping(Sigma, responseCount, responseCount);
    ResizeKeeping(A, responseCount, responseCount - 1);
    ResizeKeeping(C, predictorCount - 1, predictorCount);
    ResizeKeeping(Theta0, predictorCount - 1, responseCount - 1);
}

void PowerGLMM::SetCellWeights(const std::vector<double>& w) {
    // Summed relative to the largest by a power of two (exact, the same
    // quotients), so that weights near the largest double (two of 9e307)
    // do not overflow the sum and leave every cell without weight.
    double largest = 0.0;
    for (double x : w) largest = std::max(largest, std::fabs(x));
    const int shift = largest > 0.0 && std::isfinite(largest) ? -glmm::ExponentOf(largest) : 0;
    double total = 0.0;
    for (double x : w) total += std::fabs(std::ldexp(x, shift));
    const int n = static_cast<int>(w.size());
    W.resize(n, n);
    W = 0.0;
    for (int i = 0; i < n; ++i) {
        W(i, i) = total > 0.0 ? std::ldexp(w[i], shift) / total : 0.0;
        // A positive weight whose quotient falls below the range of numbers
        // (5e-324 beside 3) stays the smallest positive one: the cell keeps
        // its subjects, and with them the rank of X, the error df and what
        // it estimates; its share lies below any digit shown either way.
        if (W(i, i) == 0.0 && w[i] > 0.0 && total > 0.0)
            W(i, i) = std::numeric_limits<double>::denorm_min();
    }
}

bool PowerGLMM::SetTestSelector(unsigned int selectorValue) {
    selector = selectorValue;
    return true;
}

// What one pair of contrasts carries from one step of Compute to the next:
// the lines kept, C on the design and A on the responses, the effect with
// its rounding and its null value, M's factor, the basis Z orthonormal in
// Sigma's metric with the effect on it, and which of the two the
// eigenvalues are taken on.
struct PowerGLMM::PairForms {
    std::vector<int> cRows, aCols;
    int k = 0, m = 0;
    // Built once each (their matrices take another's by reference only on
    // construction).
    std::optional<glmm::DesignContrast> onDesign;
    std::optional<glmm::ResponseContrast> onResponses;
    const Matrix* meansError = nullptr;
    bool nullValue = false;
    Matrix t0;
    int t0Exponent = 0;
    Matrix d, dBound;
    std::vector<double> lm;
    bool mFactored = false;
    std::vector<int> shortestFirst;
    std::optional<glmm::BasisInSigma> basis;
    bool sFactored = false, viaBasis = false;
    Matrix dz, dzBound, fz;
    int zExponent = 0;
    glmm::Metric identity;
};

bool PowerGLMM::Compute() {
    failure.clear();
    const int g = X.rows(), q = X.cols(), p = B.cols();
    // Each contrast pair must fit the design: a mismatch is refused here,
    // never computed with matrices of an earlier pair.
    if (g == 0 || q == 0 || p == 0 || W.rows() != g || W.cols() != g || B.rows() != q ||
        Sigma.rows() != p || Sigma.cols() != p || C.rows() == 0 || C.cols() != q || A.rows() != p ||
        A.cols() == 0) {
        failure = "The matrices of the model do not fit together.";
        return false;
    }
    // Equal to the copy, bit for bit, empty matrices of the same shape too.
    auto same = [](const Matrix& m, const Matrix& copy) {
        return m.size() == 0 ? copy.rows() == m.rows() && copy.cols() == m.cols()
                             : SameMatrix(m, copy);
    };
    const bool sameDesign =
        SameMatrix(X, designX_) && SameMatrix(W, designW_) && same(XRounding, designXRounding_);
    const bool sameMeans = sameDesign && SameMatrix(B, designB_);
    const bool sameSigma = SameMatrix(Sigma, computedSigma_);
    if (computed_ && sameMeans && sameSigma && same(C, computedC_) && same(A, computedA_) &&
        same(Theta0, computedTheta0_) && same(CRounding, computedCRounding_))
        return true;
    computed_ = false;
    try {
        DesignStep(sameDesign, sameMeans);
        PairForms pair;
        ContrastsStep(sameSigma, pair);
        EffectStep(pair);
        HypothesisStep(pair);
        BasisStep(pair);
        EigenvaluesStep(pair);
        UnivariateStep(pair);
        for (auto [from, to] :
             {std::pair{&C, &computedC_}, std::pair{&A, &computedA_},
              std::pair{&Theta0, &computedTheta0_}, std::pair{&CRounding, &computedCRounding_}}) {
            if (from->size() == 0)
                to->resize(from->rows(), from->cols());
            else
                CopyMatrix(*from, *to);
        }
        if (!sameSigma) CopyMatrix(Sigma, computedSigma_);
        computed_ = true;
    } catch (const QuorixError& e) {
        failure = e.what();
        return false;
    }
    return true;
}

// The design's part is the same for every pair of contrasts of a report
// and every step of a search: decomposed once while X and W stay as they
// are; so is B on it.
void PowerGLMM::DesignStep(bool sameDesign, bool sameMeans) {
    if (!sameDesign) {
        designX_.resize(0, 0);
        DecomposeWeightedCells();
        Matrix xw;
        MatMulOp('T', 'N', X, W, xw);
        MatMul(xw, X, XWX);
        CopyMatrix(X, designX_);
        CopyMatrix(W, designW_);
        if (XRounding.size() == 0)
            designXRounding_.resize(XRounding.rows(), XRounding.cols());
        else
            CopyMatrix(XRounding, designXRounding_);
    }
    if (!sameMeans) MeansOnDesign();
    r = designRank_;
    estimable = RowsInDesignSpace(C);
}

// The contrasts of their own among C's rows and A's columns; a contrast of
// zeros keeps its first line, and rank 0. A's columns are told apart as
// typed or in Sigma's metric: two rows of A a few 1e-6 apart on a response
// of large variance are different contrasts there. Then C on the design
// and A on the responses, each near its correlation form.
void PowerGLMM::ContrastsStep(bool sameSigma, PairForms& pair) {
    const int p = B.cols();
    if (!sameSigma) sigmaFactor_ = glmm::FactorOfSigma(Sigma);
    repeatedC.clear();
    repeatedA.clear();
    pair.cRows = glmm::IndependentLines(C, false, nullptr, &repeatedC);
    Matrix aInMetric;
    if (sigmaFactor_.ok && sigmaFactor_.size == p && A.cols() > 1)
        aInMetric.reference(glmm::InSigmaMetric(A, sigmaFactor_, nullptr));
    pair.aCols =
        glmm::IndependentLines(A, true, aInMetric.size() > 0 ? &aInMetric : nullptr, &repeatedA);
    a = static_cast<double>(pair.cRows.size());
    b = static_cast<double>(pair.aCols.size());
    s = std::min(a, b);
    if (pair.cRows.empty()) pair.cRows = {0};
    if (pair.aCols.empty()) pair.aCols = {0};
    pair.k = static_cast<int>(pair.cRows.size());
    pair.m = static_cast<int>(pair.aCols.size());
    pair.onDesign.emplace(glmm::ContrastOnDesign(
        C, pair.cRows, rowSpace_, designRotated_, designGraded_, designFactor_, designPivots_,
        designGraded_ ? &designDirections_ : nullptr, &CRounding));
    cRowTakenAsZero = pair.onDesign->takenAsZero;
    cRowTurnsOnTypedDigits = pair.onDesign->turnsOnTypedDigits;
    cRowBeyondJudgement = pair.onDesign->beyondJudgement;
    pair.onResponses.emplace(glmm::ResponseColumns(A, pair.aCols, Sigma, sigmaFactor_));
    CopyMatrix(pair.onResponses->sigmaStar, SigmaStar);
}

// The effect d = C B A - t0 with the rounding its products made; products
// far out of range (means of 1e300, or 1e-300 against variances of
// 1e-600, or responses in units 1e300 apart) are brought near 1 by powers
// of two, their product's kept in effectExponent_.
void PowerGLMM::EffectStep(PairForms& pair) {
    const int k = pair.k, m = pair.m;
    const glmm::DesignContrast& onDesign = *pair.onDesign;
    const glmm::ResponseContrast& onResponses = *pair.onResponses;
    pair.meansError = designRotated_ ? &meansError_ : nullptr;
    const ScaledFactors scaled =
        ScaledForProduct(onDesign.ce, meansOnDesign_, meansColumnLargest_, pair.meansError,
                         onResponses.scaled, designExponent_);
    effectExponent_ = scaled.exponent;
    const Matrix* bc = scaled.scaled ? &scaled.bc : &meansOnDesign_;
    const Matrix* bcError = scaled.scaled && pair.meansError ? &scaled.bcError : pair.meansError;
    const Matrix& as = scaled.scaled ? scaled.as : onResponses.scaled;
    // The null value on the same lines, at the same scales. One of zeros is
    // none: the rows' scales, powers of two, may together lie beyond the
    // range of numbers (a row of C of 1e-300 on a design of 1e100), and 0
    // times them would be no number.
    pair.nullValue = Theta0.rows() == C.rows() && Theta0.cols() == A.cols();
    if (pair.nullValue) pair.nullValue = blitz::any(Theta0 != 0.0);
    pair.t0.resize(k, m);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < m; ++j)
            // The rows as ContrastOnDesign took them, and A's scales, as
            // exponents: together they may lie beyond the range of numbers
            // (subnormal coefficients of C or A).
            pair.t0(i, j) =
                pair.nullValue
                    ? glmm::NullValueOfRow(onDesign, Theta0, pair.cRows, i, pair.aCols[j],
                                           glmm::ExponentOf(onResponses.toUnit[j]) +
                                               glmm::ExponentOf(onResponses.toCorrelation[j]) +
                                               designExponent_ - effectExponent_)
                    : 0.0;
    pair.t0Exponent = effectExponent_;
    glmm::EffectWithRounding(onDesign.ce, designRotated_ ? &onDesign.ceError : nullptr, *bc,
                             bcError, as, pair.nullValue ? &pair.t0 : nullptr, pair.d, pair.dBound);
    // The sizes above bound the effect from above; where it came out far
    // from 1 all the same (means of 1e100 against a response contrast of
    // 1e-100 on them), it is brought near 1 before H squares it, which
    // would leave it below or beyond the range of numbers.
    effectExponent_ += NearOne(pair.d, pair.dBound);
    CopyMatrix(pair.d, Theta);
}

// H = d' M^-1 d from M's factor, taken from the rows of K (M = K K'),
// which keep what a cell of tiny weight adds where M itself, formed, would
// round it away; the pseudo-inverse of M where it has none. Q = SigmaStar+
// H, with the conditions of M and SigmaStar and SigmaStar's rank.
void PowerGLMM::HypothesisStep(PairForms& pair) {
    const int k = pair.k, m = pair.m;
    const Matrix& d = pair.d;
    std::vector<int> natural(k);
    for (int i = 0; i < k; ++i) natural[i] = i;
    std::vector<double>& lm = pair.lm;
    pair.mFactored = pair.onDesign->metric.Factor(natural, lm);
    Matrix pinvSigmaStar;
    RealVector sSingular;
    if (pair.mFactored) {
        Matrix y(k, m);
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < k; ++i) {
                double v = d(i, j);
                for (int l = 0; l < i; ++l) v -= lm[i * k + l] * y(l, j);
                y(i, j) = v / lm[i * k + i];
            }
        MatMulOp('T', 'N', y, y, H);
        conditionM = ConditionOfFactor(lm, k);
    } else {
        Matrix mi, dm;
        RealVector mSingular;
        glmm::PseudoInverseOf(pair.onDesign->metric.gram, mi, mSingular);
        MatMulOp('T', 'N', d, mi, dm);
        MatMul(dm, d, H);
        conditionM = glmm::ConditionOf(pair.onDesign->metric.gram, mSingular);
    }
    glmm::PseudoInverseOf(SigmaStar, pinvSigmaStar, sSingular);
    MatMul(pinvSigmaStar, H, Q);
    conditionSigmaStar = glmm::ConditionOf(SigmaStar, sSingular);
    // The rank of SigmaStar on its correlation form: singular values above
    // rounding of the largest; where its columns are held in Sigma's
    // metric, those whose part off the columns before them stands above
    // their rounding, judged on the factor (accurate where A'ΣA, formed,
    // has lost its small eigenvalues; BasisStep).
    sigmaStarRank = 0;
    for (int i = 0; i < sSingular.extent(0); ++i)
        if (sSingular(i) > 1e-12 * m * sSingular(0)) ++sigmaStarRank;
}

// Where A'ΣA comes from Sigma's factor, its rank is that of the columns in
// Sigma's metric judged element by element against their rounding (a
// coordinate of 1e-100 beside one of 1, from contrasts of whole
// coefficients over responses 1e100 apart in units, is told apart by its
// own rounding, not by that of the large one); and both tables take the
// effect on a basis Z of A's span orthonormal in Sigma's metric: C B A with
// A's columns as typed adds the contributions of responses far apart in
// units, and those of the responses of small variance fall below the
// rounding of the others; C B Z takes each response at its own scale. The
// effect is then whitened by M alone (Z' Sigma Z = I).
void PowerGLMM::BasisStep(PairForms& pair) {
    const int k = pair.k, m = pair.m;
    const glmm::ResponseContrast& onResponses = *pair.onResponses;
    std::vector<double> columnSizes(m, 0.0);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < k; ++i) columnSizes[j] += std::fabs(pair.d(i, j));
    pair.shortestFirst.resize(m);
    for (int j = 0; j < m; ++j) pair.shortestFirst[j] = j;
    std::stable_sort(pair.shortestFirst.begin(), pair.shortestFirst.end(),
                     [&](int x, int y) { return columnSizes[x] < columnSizes[y]; });
    pair.basis.emplace(onResponses.metric.byVectors
                           ? glmm::OrthonormalInSigma(onResponses.metric.vectors,
                                                      onResponses.metric.vectorsBound, sigmaFactor_,
                                                      pair.shortestFirst)
                           : glmm::BasisInSigma());
    glmm::BasisInSigma& basis = *pair.basis;
    ZeroOffTheColumnsSpan(basis, onResponses.scaled);
    pair.sFactored = false;
    if (onResponses.metric.byVectors) {
        sigmaStarRank = basis.rank;
        std::vector<int> columns(m);
        for (int j = 0; j < m; ++j) columns[j] = j;
        std::vector<double> ls;
        if (basis.rank == m && onResponses.metric.Factor(columns, ls)) {
            pair.sFactored = true;
            conditionSigmaStar = ConditionOfFactor(ls, m);
        }
    }
    contrastShift_ = std::ldexp(Q(0, 0), 2 * effectExponent_);
    pair.viaBasis = basis.ok && pair.sFactored && pair.mFactored;
    if (!pair.viaBasis) return;
    pair.zExponent = EffectOnBasis(pair, basis, pair.dz, pair.dzBound);
    pair.fz.resize(k, m);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < k; ++i) {
            double v = pair.dz(i, j);
            for (int l = 0; l < i; ++l) v -= pair.lm[i * k + l] * pair.fz(l, j);
            pair.fz(i, j) = v / pair.lm[i * k + i];
        }
    pair.identity.gram.resize(m, m);
    pair.identity.gram = 0.0;
    for (int j = 0; j < m; ++j) pair.identity.gram(j, j) = 1.0;
    pair.identity.gramBound.resize(m, m);
    pair.identity.gramBound = 0.0;
}

// C B Z - t0 on the basis `onBasis`, its elements brought near 1 by a power
// of two (the exponent returned): from the sizes of its factors first,
// then, where it came out far from 1 all the same, from its own.
int PowerGLMM::EffectOnBasis(const PairForms& pair, const glmm::BasisInSigma& onBasis, Matrix& out,
                             Matrix& bound) const {
    const int k = pair.k, m = pair.m;
    const glmm::DesignContrast& onDesign = *pair.onDesign;
    const ScaledFactors zScaled = ScaledForProduct(onDesign.ce, meansOnDesign_, meansColumnLargest_,
                                                   pair.meansError, onBasis.z, designExponent_);
    int exponent = zScaled.exponent;
    const Matrix* zbc = zScaled.scaled ? &zScaled.bc : &meansOnDesign_;
    const Matrix* zbcError = zScaled.scaled && pair.meansError ? &zScaled.bcError : pair.meansError;
    const Matrix& zs = zScaled.scaled ? zScaled.as : onBasis.z;
    // The null value on Z: t0 P r^-1, row by row, at Z's scale.
    Matrix tz(k, m);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < m; ++j) {
            double v = pair.nullValue
                           ? std::ldexp(pair.t0(i, onBasis.pivots[j]), pair.t0Exponent - exponent)
                           : 0.0;
            for (int l = 0; l < j; ++l) v -= tz(i, l) * onBasis.r(l, j);
            tz(i, j) = v / onBasis.r(j, j);
        }
    glmm::EffectWithRounding(onDesign.ce, designRotated_ ? &onDesign.ceError : nullptr, *zbc,
                             zbcError, zs, pair.nullValue ? &tz : nullptr, out, bound);
    return exponent + NearOne(out, bound);
}

// The eigenvalues of Q with what each may be off by, on Z where there is
// one, else on A's columns; a search computes them once (the effect, M and
// SigmaStar do not depend on N).
void PowerGLMM::EigenvaluesStep(const PairForms& pair) {
    const int k = pair.k, m = pair.m;
    const Matrix& dUsed = pair.viaBasis ? pair.dz : pair.d;
    const Matrix& dUsedBound = pair.viaBasis ? pair.dzBound : pair.dBound;
    const glmm::Metric& sUsed = pair.viaBasis ? pair.identity : pair.onResponses->metric;
    const int shiftUsed = pair.viaBasis ? pair.zExponent : effectExponent_;
    std::vector<double> errors;
    if (Q.rows() == 1 && Q.cols() == 1) {
        eigen = {std::ldexp(Q(0, 0), 2 * effectExponent_)};
        errors = {8.0 * (k + m) * glmm::kUnitRounding * conditionM * std::fabs(eigen[0])};
    } else if (SameMatrix(dUsed, eigenEffect_) && shiftUsed == eigenShift_ &&
               SameMatrix(pair.onDesign->metric.gram, eigenM_) &&
               SameMatrix(SigmaStar, eigenSigmaStar_)) {
        eigen = eigenOfThose_;
        errors = errorOfThose_;
    } else {
        // Factors from the vectors are accurate row by row, whatever the
        // conditions: their digits are judged by how far the eigenvalues
        // move with the vectors' own rounding. Off Z (M without its
        // factor), Sigma's own rounding is taken by the condition of its
        // correlation form.
        const double conditionR = glmm::ConditionOfSigma(sigmaFactor_);
        const double condition =
            (pair.mFactored ? 1.0 : conditionM) +
            (pair.sFactored ? (pair.viaBasis ? 1.0 : 1.0 + conditionR) : conditionSigmaStar);
        glmm::EigenvaluesWithErrors found = glmm::EigenvaluesOfEffect(
            dUsed, dUsedBound, pair.onDesign->metric, sUsed, Q.rows(), static_cast<int>(s),
            condition, conditionM + conditionSigmaStar, shiftUsed);
        eigen = found.values;
        errors = found.errors;
        ErrorsFromSigmasRounding(pair, conditionR, errors);
        CopyMatrix(dUsed, eigenEffect_);
        CopyMatrix(pair.onDesign->metric.gram, eigenM_);
        CopyMatrix(SigmaStar, eigenSigmaStar_);
        eigenShift_ = shiftUsed;
        eigenOfThose_ = eigen;
        errorOfThose_ = errors;
    }
    // H is positive semi-definite and so are the eigenvalues of Q; a
    // negative one from the eigen-solver is rounding. At their own scale
    // they may lie beyond the range of numbers: infinite.
    for (double& e : eigen) e = std::max(e, 0.0);
    eigenError_ = errors;
}

// On Z the rounding of Sigma itself is not in the vectors' bounds: Sigma is
// the Gram matrix the user typed, and where its correlation form is
// ill-conditioned, its own rounding (and that of its factor) moves an
// eigenvalue along a direction of small variance by as much as the
// condition times the unit rounding. Where the eigenvalues spread or the
// forms are ill-conditioned, they are computed again from Sigma moved
// within its rounding towards singular along its direction of least
// variance, and from the vectors moved within theirs; four times the
// larger move counts as well.
void PowerGLMM::ErrorsFromSigmasRounding(const PairForms& pair, double conditionR,
                                         std::vector<double>& errors) const {
    const int m = pair.m, p = B.cols();
    const glmm::ResponseContrast& onResponses = *pair.onResponses;
    double smallest = HUGE_VAL;
    for (int i = 0; i < s && i < static_cast<int>(eigen.size()); ++i)
        smallest = std::min(smallest, eigen[i]);
    constexpr double kSpread = 1e6;
    if (!(pair.viaBasis && s > 0 && !eigen.empty() && eigen[0] > 0.0 &&
          (!(eigen[0] <= kSpread * std::max(smallest, 1.0)) ||
           !(conditionM + conditionSigmaStar + conditionR <= kSpread))))
        return;
    const glmm::SigmaFactor moved = glmm::MovedTowardsSingular(Sigma, sigmaFactor_);
    Matrix movedVectors(m, p);
    for (int j = 0; j < m; ++j)
        for (int c = 0; c < p; ++c)
            movedVectors(j, c) =
                onResponses.metric.vectors(j, c) + ((j * 7 + c * 5 + j * c) % 3 != 0 ? 1.0 : -1.0) *
                                                       onResponses.metric.vectorsBound(j, c);
    // Where A's columns span every response, any basis of them states the
    // one hypothesis, which their rounding cannot change: only Sigma's own
    // is taken (the vectors moved within their bounds, normwise, can fall
    // to a lower rank beside a response of variance 1e200, and would say
    // every digit lost where A = I on the same model keeps them).
    const int variants = m == p ? 1 : 2;
    for (int variant = 0; variant < variants; ++variant) {
        const glmm::SigmaFactor& f = variant == 0 ? moved : sigmaFactor_;
        Matrix vectors;
        if (variant == 0) {
            if (f.ok) vectors.reference(glmm::InSigmaMetric(onResponses.scaled, f, nullptr));
        } else {
            vectors.reference(movedVectors);
        }
        glmm::BasisInSigma other =
            f.ok ? glmm::OrthonormalInSigma(vectors, onResponses.metric.vectorsBound, f,
                                            pair.shortestFirst)
                 : glmm::BasisInSigma();
        ZeroOffTheColumnsSpan(other, onResponses.scaled);
        std::vector<double> values;
        if (other.ok) {
            Matrix otherD, otherBound;
            const int exponent = EffectOnBasis(pair, other, otherD, otherBound);
            otherBound = 0.0;
            values = glmm::EigenvaluesOfEffect(otherD, otherBound, pair.onDesign->metric,
                                               pair.identity, Q.rows(), 0, 1.0, 0.0, exponent)
                         .values;
        }
        for (std::size_t i = 0; i < errors.size(); ++i) {
            const double move = i < values.size() ? std::fabs(values[i] - eigen[i]) : HUGE_VAL;
            errors[i] = std::max(errors[i], 4.0 * move);
        }
    }
}

// The univariate rows: on Z where there is one; else H on A's columns
// scaled to largest element in [1, 2), from H on the correlation scale.
void PowerGLMM::UnivariateStep(const PairForms& pair) {
    const glmm::UnivariateTerms onBasis =
        pair.viaBasis ? glmm::UnivariateOnBasis(pair.basis->z, pair.fz) : glmm::UnivariateTerms();
    if (onBasis.ok) {
        orthonormalA = ColumnsOrthonormal(A);
        TermsOnBasis(onBasis, pair.zExponent);
        return;
    }
    const int m = pair.m;
    std::vector<double> back(m);
    const glmm::ResponseContrast& onResponses = *pair.onResponses;
    for (int j = 0; j < m; ++j) back[j] = 1.0 / onResponses.toCorrelation[j];
    Matrix hUnit;
    CopyMatrix(H, hUnit);
    glmm::ScaleRowsAndColumns(hUnit, back, back);
    univariateExponent_ = effectExponent_;
    OrthonormalContrastForms(onResponses.unit, onResponses.toUnit, hUnit, onResponses.sigmaUnit);
}

// B in the coordinates of C on the design: V' B where X has not full column
// rank (with the rounding of that product), B itself where it has; and its
// largest element.
void PowerGLMM::MeansOnDesign() {
    const int p = B.cols();
    if (designRotated_)
        glmm::ProductWithBound(rowSpace_, true, B, false, meansOnDesign_, meansError_);
    else
        CopyMatrix(B, meansOnDesign_);
    meansColumnLargest_.assign(p, 0.0);
    for (int l = 0; l < meansOnDesign_.rows(); ++l)
        for (int j = 0; j < p; ++j)
            meansColumnLargest_[j] =
                std::max(meansColumnLargest_[j], std::fabs(meansOnDesign_(l, j)));
    CopyMatrix(B, designB_);
}

// Only the cells that carry weight have subjects: their rows of X are the
// design the data have. Its rank (the error df are N minus it) and an
// orthonormal basis V of its row space come from their singular values,
// those above rounding of the largest counted, so that neither depends on
// the scale of X. X'WX = R'R then comes from the rows of W^1/2 X (in V's
// coordinates where X has not full column rank), largest first, by
// Householder QR with column pivoting: on rows that graded it is accurate
// row by row (Cox & Higham, 1998, BIT 38, 709-727), so a cell of tiny
// weight keeps its own share of (X'WX)^-1 instead of being rounded away,
// and the power goes to alpha as its weight goes to 0.
void PowerGLMM::DecomposeWeightedCells() {
    std::vector<int> carried;
    for (int i = 0; i < X.rows(); ++i)
        if (W(i, i) > 0.0) carried.push_back(i);
    const int q = X.cols(), rows = static_cast<int>(carried.size());
    designRank_ = 0.0;
    designExponent_ = 0;
    designRotated_ = false;
    designGraded_ = false;
    rowSpace_.resize(q, 0);
    designFactor_.resize(0, 0);
    if (rows == 0) return;
    // X far from 1 (1e-300 in every cell) is divided by a power of two,
    // exactly, and B taken times it: the same cell means. The rows times
    // the roots of the weights and the factor's inverse would otherwise
    // leave the range of numbers (1e-300 times the root of a weight 1e-20
    // is subnormal, its inverse beyond the largest double).
    double largest = 0.0;
    for (int i : carried)
        for (int j = 0; j < q; ++j) largest = std::max(largest, std::fabs(X(i, j)));
    constexpr int kDesignFarFromOne = 128;
    designExponent_ = 0;
    if (largest > 0.0 && std::isfinite(largest) &&
        std::abs(glmm::ExponentOf(largest)) > kDesignFarFromOne)
        designExponent_ = glmm::ExponentOf(largest);
    Matrix xc(rows, q);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < q; ++j) xc(i, j) = std::ldexp(X(carried[i], j), -designExponent_);
    RealVector values;
    Matrix left, right;
    if (!SvdFull(xc, values, left, right)) throw QuorixError("Math overflow", 0, 0.0);
    const int count = static_cast<int>(values.extent(0));
    const double cutoff = std::max(rows, q) * kRankTolerance * (count > 0 ? values(0) : 0.0);
    int rank = 0;
    while (rank < count && values(rank) > cutoff && std::isfinite(values(rank))) ++rank;
    designRank_ = rank;
    rowSpace_.resize(q, rank);
    for (int j = 0; j < q; ++j)
        for (int k = 0; k < rank; ++k) rowSpace_(j, k) = right(j, k);
    if (rank == 0) return;
    designRotated_ = rank < q;
    const int width = designRotated_ ? rank : q;
    // The cells' rows in the coordinates of the row space (X itself where
    // it has full column rank).
    Matrix z(rows, width);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < width; ++j)
            z(i, j) = designRotated_ ? left(i, j) * values(j) : xc(i, j);
    std::vector<double> weight(rows);
    for (int i = 0; i < rows; ++i) weight[i] = W(carried[i], carried[i]);
    designGraded_ = GradeDesign(z, weight);
    designDirections_ = glmm::ExactDirections();
    if (designGraded_) {
        Matrix gradedRows(width, q);
        for (int l = 0; l < width; ++l)
            for (int j = 0; j < q; ++j) gradedRows(l, j) = xc(designAdding_[l], j);
        designDirections_ = glmm::ExactDirectionsOf(gradedRows, rowSpace_);
        if (designDirections_.width == width) {
            for (int l = 0; l < width; ++l)
                for (int j = 0; j < q; ++j) {
                    designDirections_.rows.push_back(gradedRows(l, j));
                    if (XRounding.rows() == X.rows() && XRounding.cols() == q)
                        designDirections_.rowsRounding.push_back(
                            std::ldexp(XRounding(carried[designAdding_[l]], j), -designExponent_));
                }
        }
    }
    std::vector<std::pair<double, int>> order;
    Matrix y(rows, width);
    for (int i = 0; i < rows; ++i) {
        const double root = std::sqrt(weight[i]);
        double length = 0.0;
        for (int j = 0; j < width; ++j) {
            y(i, j) = root * z(i, j);
            length = std::max(length, std::fabs(y(i, j)));
        }
        order.push_back({-length, i});
    }
    std::stable_sort(order.begin(), order.end());
    Matrix sorted(rows, width), unusedQ, pivots;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < width; ++j) sorted(i, j) = y(order[i].second, j);
    if (!QRPivoted(sorted, unusedQ, pivots, 2)) throw QuorixError("Math overflow", 0, 0.0);
    // R for the columns in their own order: R P' is no longer triangular,
    // so the columns' order is undone on the rows of K instead; here R
    // keeps the pivoted order and `designPivots_` the order.
    designFactor_.resize(width, width);
    designFactor_ = 0.0;
    for (int i = 0; i < width; ++i)
        for (int j = i; j < width; ++j) designFactor_(i, j) = sorted(i, j);
    designPivots_.assign(width, 0);
    for (int j = 0; j < width; ++j) designPivots_[j] = static_cast<int>(pivots(0, j)) - 1;
}

// Cells whose weights lie orders of magnitude apart: the rows of the design
// in the coordinates of an orthonormal basis U built from the rows in order
// of weight, heaviest first, each adding the direction of what it leaves
// off the rows before it (LQ by Householder reflections). A row within
// kGradedTolerance of the span of heavier rows adds none, and what it
// leaves is set to exactly 0, as are the coordinates of every row in the
// directions that lighter rows add. So no rounding of the heavy cells'
// rows lands in a direction only a light cell estimates, where it would
// outweigh that cell's share of X'WX (a cell of weight 1e-40 beside cells
// of weight 1 gives its direction a share of 1e-40, rounding of the others
// 1e-32). The rows are changed in place (z U), the coordinates of the
// row space become U's (V U where X has not full column rank); false,
// nothing changed, for weights near each other or where the rows do not
// reach the row space's dimension by this rule.
bool PowerGLMM::GradeDesign(Matrix& z, const std::vector<double>& weight) {
    const int rows = z.rows(), width = z.cols();
    double largest = 0.0, smallest = HUGE_VAL;
    for (double w : weight) {
        largest = std::max(largest, w);
        smallest = std::min(smallest, w);
    }
    constexpr double kWeightsApart = 0x1p-20;
    if (!(smallest < kWeightsApart * largest) || width == 0) return false;
    std::vector<int> byWeight(rows);
    for (int i = 0; i < rows; ++i) byWeight[i] = i;
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [&](int x, int y) { return weight[x] > weight[y]; });
    Matrix g, u(width, width);
    CopyMatrix(z, g);
    u = 0.0;
    for (int j = 0; j < width; ++j) u(j, j) = 1.0;
    std::vector<double> v(width);
    int added = 0;
    designAdding_.clear();
    // x := x H on the columns from `added` on, H = I - 2 v v' / beta.
    auto reflect = [&](Matrix& x, int row, double beta) {
        double along = 0.0;
        for (int c = added; c < width; ++c) along += v[c] * x(row, c);
        if (along == 0.0) return;
        const double f = 2.0 * along / beta;
        for (int c = added; c < width; ++c) x(row, c) -= f * v[c];
    };
    for (int i : byWeight) {
        if (added == width) break;
        double top = 0.0;
        for (int c = 0; c < width; ++c) top = std::max(top, std::fabs(g(i, c)));
        if (!(top > 0.0 && std::isfinite(top))) continue;
        double all = 0.0, rest = 0.0;
        for (int c = 0; c < width; ++c) {
            const double x = g(i, c) / top;
            all += x * x;
            if (c >= added) rest += x * x;
        }
        if (!(rest > glmm::kGradedTolerance * glmm::kGradedTolerance * all)) {
            for (int c = added; c < width; ++c) g(i, c) = 0.0;
            continue;
        }
        const double norm = top * std::sqrt(rest);
        const double diagonal = g(i, added) >= 0.0 ? -norm : norm;
        double beta = 0.0;
        for (int c = added; c < width; ++c) {
            v[c] = (g(i, c) - (c == added ? diagonal : 0.0)) / top;
            beta += v[c] * v[c];
        }
        for (int other = 0; other < rows; ++other)
            if (other != i) reflect(g, other, beta);
        for (int row = 0; row < width; ++row) reflect(u, row, beta);
        g(i, added) = diagonal;
        for (int c = added + 1; c < width; ++c) g(i, c) = 0.0;
        designAdding_.push_back(i);
        ++added;
    }
    if (added < width) return false;
    z.reference(g);
    if (designRotated_) {
        Matrix basis;
        MatMul(rowSpace_, u, basis);
        rowSpace_.reference(basis);
    } else {
        rowSpace_.reference(u);
    }
    designRotated_ = true;
    return true;
}

// A contrast of the parameters is estimable when each of its rows is a
// combination of the weighted cells' rows of X: only then is C B a function
// of the cell means. Otherwise it changes with how B is written for the
// same means (an over-parameterised X) or reaches a cell without subjects,
// and has no test. Each row is judged on its own scale: what remains of it
// off the row space must be below kContrastTolerance of its length.
bool PowerGLMM::RowsInDesignSpace(const Matrix& contrast) const {
    const int q = rowSpace_.rows(), rank = rowSpace_.cols();
    if (contrast.cols() != q) return false;
    // Of full column rank, the row space holds every row.
    if (rank == q) {
        for (int i = 0; i < contrast.rows(); ++i)
            for (int j = 0; j < q; ++j)
                if (!std::isfinite(contrast(i, j))) return false;
        return true;
    }
    std::vector<double> row(q);
    for (int i = 0; i < contrast.rows(); ++i) {
        double largest = 0.0;
        for (int j = 0; j < q; ++j) largest = std::max(largest, std::fabs(contrast(i, j)));
        if (largest == 0.0) continue;
        if (!std::isfinite(largest)) return false;
        for (int j = 0; j < q; ++j) row[j] = contrast(i, j) / largest;
        double length = 0.0;
        for (int j = 0; j < q; ++j) length += row[j] * row[j];
        for (int k = 0; k < rank; ++k) {
            double along = 0.0;
            for (int j = 0; j < q; ++j) along += row[j] * rowSpace_(j, k);
            for (int j = 0; j < q; ++j) row[j] -= along * rowSpace_(j, k);
        }
        double off = 0.0;
        for (int j = 0; j < q; ++j) off += row[j] * row[j];
        if (!(off <= glmm::kContrastTolerance * glmm::kContrastTolerance * length)) return false;
    }
    return true;
}

bool PowerGLMM::ColumnsOrthonormal(const Matrix& contrast) {
    for (int i = 0; i < contrast.cols(); ++i)
        for (int j = 0; j < contrast.cols(); ++j) {
            double dot = 0.0;
            for (int k = 0; k < contrast.rows(); ++k) dot += contrast(k, i) * contrast(k, j);
            if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) <= 1e-12)) return false;
        }
    return true;
}

// The univariate forms on the eigenvectors of A'ΣA on an orthonormal basis:
// SigmaStarUni holds the eigenvalues relative to the largest, HUni the
// effect along each (at the scale 2^-2 `exponent`); only their traces and
// the terms are read.
void PowerGLMM::TermsOnBasis(const glmm::UnivariateTerms& terms, int exponent) {
    const int m = static_cast<int>(terms.share.size());
    univariateExponent_ = exponent;
    SigmaStarUni.resize(m, m);
    SigmaStarUni = 0.0;
    HUni.resize(m, m);
    HUni = 0.0;
    uniTerms.clear();
    psiAll = terms.share;
    for (int j = 0; j < m; ++j) {
        SigmaStarUni(j, j) = terms.share[j];
        HUni(j, j) = terms.share[j] * terms.along[j] * terms.along[j];
        if (!(terms.share[j] > 1e-12)) continue;
        const double along = std::ldexp(terms.along[j], exponent);
        uniTerms.push_back({terms.share[j], along * along});
    }
}

// The univariate approach is defined on orthonormal response contrasts:
// on others its statistic, epsilon and df change with the scaling of the
// contrasts, although the hypothesis does not. With A = U S V' (U's first
// b columns an orthonormal basis of the space A spans), A T with
// T = V_b S_b^-1 is that basis, and H and SigmaStar on it are T' H T and
// T' SigmaStar T. Here A is `scaled`, the independent columns of the
// typed A each times `typedToScaled`, with H and SigmaStar on them.
void PowerGLMM::OrthonormalContrastForms(const Matrix& scaled,
                                         const std::vector<double>& typedToScaled, const Matrix& h,
                                         const Matrix& sigmaStar) {
    RealVector values;
    Matrix left, right;
    orthonormalA = ColumnsOrthonormal(A);
    const int m = scaled.cols();
    if (orthonormalA) {
        // A's own columns (all of them independent): H and SigmaStar back
        // on them, by powers of two.
        std::vector<double> toTyped(m);
        for (int j = 0; j < m; ++j) toTyped[j] = 1.0 / typedToScaled[j];
        CopyMatrix(h, HUni);
        glmm::ScaleRowsAndColumns(HUni, toTyped, toTyped);
        CopyMatrix(sigmaStar, SigmaStarUni);
        glmm::ScaleRowsAndColumns(SigmaStarUni, toTyped, toTyped);
    } else {
        // One column is its own basis once scaled to length 1: its singular
        // value is its length, and the full decomposition (a p x p left
        // factor, the bulk of a pair's cost over many responses) is not
        // needed. The columns are independent, each of largest element in
        // [1, 2): all m singular values count.
        if (m == 1) {
            double length = 0.0;
            for (int k = 0; k < scaled.rows(); ++k) length += scaled(k, 0) * scaled(k, 0);
            values.resize(1);
            values(0) = std::sqrt(length);
            right.resize(1, 1);
            right(0, 0) = 1.0;
        } else if (!SvdFull(scaled, values, left, right)) {
            throw QuorixError("Math overflow", 0, 0.0);
        }
        int rank = 0;
        while (rank < m && rank < values.extent(0) && values(rank) > 0.0) ++rank;
        Matrix basis(m, rank), th, tst;
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < rank; ++k) basis(j, k) = right(j, k) / values(k);
        MatMulOp('T', 'N', basis, h, th);
        MatMul(th, basis, HUni);
        MatMulOp('T', 'N', basis, sigmaStar, tst);
        MatMul(tst, basis, SigmaStarUni);
    }
    // What the univariate rows need of SigmaStar does not depend on N: its
    // eigenvalues and, along each eigenvector, the share of H. A search for
    // N takes them from here instead of decomposing again at every step.
    uniTerms.clear();
    psiAll.clear();
    if (glmm::IsFiniteScalar(SigmaStarUni)) {
        values.resize(1);
        values(0) = std::fabs(SigmaStarUni(0, 0));
        left.resize(1, 1);
        left(0, 0) = 1.0;
    } else if (SigmaStarUni.size() == 0 || !SvdFull(SigmaStarUni, values, left, right)) {
        return;
    }
    const int dim = static_cast<int>(values.extent(0));
    const double largest = dim > 0 ? values(0) : 0.0;
    for (int j = 0; j < dim; ++j) {
        const double psiJ = values(j);
        if (!(psiJ > 1e-12 * largest)) continue;
        double shift = 0.0;
        for (int k = 0; k < dim; ++k)
            for (int l = 0; l < dim; ++l) shift += left(k, j) * HUni(k, l) * left(l, j);
        uniTerms.push_back(
            {psiJ, std::ldexp(std::max(0.0, shift / psiJ), 2 * univariateExponent_)});
    }
    psiAll = glmm::SortedEigenvalues(SigmaStarUni);
}

// ------------------------------------------------------------ statistics

void PowerGLMM::HotellingLawleyStatistic() {
    const double nu = ErrorDf();
    T = 0.0;
    for (int i = 0; i < s && i < static_cast<int>(eigen.size()); ++i) T += eigen[i];
    TN = T * N / nu;
    value = TN;
}

// s - V and s - VN are summed as such: at a large effect V comes within
// rounding of s, and s - V would lose every digit of the effect V/(s - V).
void PowerGLMM::PillaiStatistic() {
    const double nu = ErrorDf();
    V = 0.0;
    VN = 0.0;
    pillaiRest_ = 0.0;
    pillaiRestN_ = 0.0;
    int i = 0;
    // An eigenvalue beyond the range of numbers adds 1 to V and nothing to
    // the rest.
    auto share = [](double x, double y) { return std::isinf(x) ? 1.0 : x / (x + y); };
    for (; i < s && i < static_cast<int>(eigen.size()); ++i) {
        V += share(eigen[i], 1.0);
        VN += share(eigen[i] * N, nu);
        pillaiRest_ += 1.0 / (eigen[i] + 1.0);
        pillaiRestN_ += nu / (eigen[i] * N + nu);
    }
    pillaiRest_ += s - i;
    pillaiRestN_ += s - i;
    if (V < 0.0) {
        V = 0.0;
        pillaiRest_ = s;
    }
    if (VN < 0.0) {
        VN = 0.0;
        pillaiRestN_ = s;
    }
    value = VN;
}

void PowerGLMM::WilksStatistic() {
    const double nu = ErrorDf();
    U = 1.0;
    UN = 1.0;
    // The logarithms keep the effect where the product underflows (large
    // eigenvalues and several of them).
    wilksLog_ = 0.0;
    wilksLogN_ = 0.0;
    for (int i = 0; i < s && i < static_cast<int>(eigen.size()); ++i) {
        U *= 1.0 / (eigen[i] + 1.0);
        UN *= 1.0 / (eigen[i] * N / nu + 1.0);
        wilksLog_ -= std::log1p(eigen[i]);
        wilksLogN_ -= std::log1p(eigen[i] * N / nu);
    }
    value = UN;
}

// ------------------------------------------------------------------ power

namespace {

// Above it the noncentral F and t distributions refuse to compute; a
// power there comes from the limit forms below.
constexpr double kLargestNoncentrality = 1e10;

// Beyond the noncentralities the noncentral F computes, its numerator
// chi2(df1, lambda) is lambda + df1 to within a few times 2 sqrt(lambda), a
// relative 2e-5 at most: the power P(F > c) is then P(chi2(df2) <
// (lambda + df1) df2 / (c df1)), the share of denominators small enough,
// which is 1 to double precision unless c is astronomically large (a df2
// far below 1). A noncentrality beyond the range of numbers has power 1.
double LargeNoncentralityFPower(double critical, double df1, double df2, double lambda) {
    const double bar = (lambda + df1) * df2 / (critical * df1);
    if (std::isinf(bar)) return 1.0;
    ChiDistribution denominator(df2);
    return denominator.Cdf(bar);
}

// The one-sided t test at a noncentrality delta beyond the noncentral t:
// T = (Z + delta)/sqrt(chi2(nu)/nu) > c with Z negligible against delta
// (1e-5 of it at most), so P(T > c) = P(chi2(nu) < nu delta² / c²) for a
// positive c and 1 for any other.
double LargeNoncentralityTPower(double critical, double nu, double lambda) {
    const double bar = nu * lambda / (critical * critical);
    if (!(critical > 0.0) || std::isinf(bar)) return 1.0;
    ChiDistribution denominator(nu);
    return denominator.Cdf(bar);
}

}  // namespace

namespace {

// eta² of an effect f²: f²/(f² + 1), 1 for an effect beyond the range of
// numbers.
double ShareOfEffect(double effect) {
    return std::isinf(effect) ? 1.0 : effect / (effect + 1.0);
}

// eta² of a noncentrality at denominator df df2.
double ShareOfNoncentrality(double lambda, double df2) {
    return std::isinf(lambda) ? 1.0 : lambda / (lambda + df2);
}

}  // namespace

bool PowerGLMM::FPower() {
    try {
        if (!(df1 > 0.0 && df2 > 0.0 && lambda >= 0.0)) throw QuorixError("", 4, 0.0);
        dist->SetParam(1, df1);
        dist->SetParam(2, df2);
        dist->SetNoncentrality(0.0);
        critical = UpperFQuantile(alpha);
        if (lambda > kLargestNoncentrality) {
            power = LargeNoncentralityFPower(critical, df1, df2, lambda);
            return true;
        }
        dist->SetNoncentrality(lambda);
        power = 1.0 - dist->Cdf(critical);
        return true;
    } catch (...) {
        power = 0.0;
        return false;
    }
}

bool PowerGLMM::HotellingLawley1(bool plain, bool computePower) {
    HotellingLawleyStatistic();
    const double nu = ErrorDf();
    effect = (plain ? T : TN) / s;
    eta2 = ShareOfEffect(effect);
    df1 = a * b;
    df2 = s * (nu - b - 1.0) + 2.0;
    lambda = plain ? N * T : df2 * effect;
    return !computePower || FPower();
}

// The second approximation needs an error df above b + 1: below it the
// effect divides by nu - b - 1 <= 0 (and the denominator df can fall to 0
// or below); both variants then report power -1, no effect, and fail.
bool PowerGLMM::HotellingLawley2(bool plain, bool computePower) {
    HotellingLawleyStatistic();
    const double nu = ErrorDf();
    if (!(nu - b - 1.0 > 0.0)) {
        df1 = a * b;
        df2 = effect = eta2 = lambda = std::nan("");
        power = -1.0;
        return false;
    }
    const double g2 = (nu * nu - (2.0 * b + 3.0) * nu + b * (b + 3.0)) /
                      ((a + b + 1.0) * nu - (a + 2.0 * b + b * b - 1.0));
    df1 = a * b;
    df2 = 4.0 + (a * b + 2.0) * g2;
    effect = (plain ? T : TN) / ((df2 - 2.0) / (nu - b - 1.0));
    eta2 = ShareOfEffect(effect);
    lambda = plain ? N * T : df2 * effect;
    if (!computePower) return true;
    if (!(df2 > 0.0)) {
        power = -1.0;
        return false;
    }
    return FPower();
}

bool PowerGLMM::Allowed() const {
    const double nu = ErrorDf();
    if (!(nu > 0.0)) return false;
    switch (selector) {
        case kGlmmHotelling2OS:
        case kGlmmHotelling2MP:
            return nu - b - 1.0 > 0.0;
        default:
            return true;
    }
}

bool PowerGLMM::Pillai1(bool plain, bool computePower) {
    PillaiStatistic();
    const double nu = ErrorDf();
    const double stat = plain ? V : VN;
    effect = stat / (plain ? pillaiRest_ : pillaiRestN_);
    eta2 = ShareOfEffect(effect);
    df1 = a * b;
    df2 = s * (nu + s - b);
    lambda = plain ? N * s * V / pillaiRest_ : df2 * effect;
    return !computePower || FPower();
}

bool PowerGLMM::Pillai2(bool plain, bool computePower) {
    PillaiStatistic();
    const double nu = ErrorDf();
    const double stat = plain ? V : VN;
    effect = stat / (plain ? pillaiRest_ : pillaiRestN_);
    eta2 = ShareOfEffect(effect);
    // df by matching the first two moments of V/s to a beta distribution.
    const double m = nu + a;
    const double mu = (a * b / m) / s;
    const double v2 = (((m - b) / (m - 1.0)) * 2.0 * a * b * (nu / (m + 2.0)) / m / m +
                       (a * b / m) * (a * b / m)) /
                      s / s;
    df1 = 2.0 * mu * (mu - v2) / (v2 - mu * mu);
    df2 = 2.0 * (mu - v2) * (1.0 - mu) / (v2 - mu * mu);
    lambda = plain ? N * s * V / pillaiRest_ : df2 * effect;
    return !computePower || FPower();
}

bool PowerGLMM::Wilks(bool plain, bool computePower) {
    WilksStatistic();
    const double nu = ErrorDf();
    const double g = RaoExponent(a, b);
    effect = std::expm1(-(plain ? wilksLog_ : wilksLogN_) / g);
    eta2 = ShareOfEffect(effect);
    df1 = a * b;
    df2 = g * (nu - (b - a + 1.0) / 2.0) - (a * b - 2.0) / 2.0;
    lambda = plain ? N * g * effect : df2 * effect;
    if (!computePower) return true;
    if (!(lambda >= 0.0 && a * b > 0.0 && df2 > 0.0)) {
        power = 0.0;
        return false;
    }
    return FPower();
}

// ---------------------------------------------------- univariate approach

double PowerGLMM::ExpectedGreenhouseGeisser(const std::vector<double>& psiValues, double nu) {
    return MomentsOfEstimate(psiValues, nu).mean;
}

// The Huynh-Feldt estimate is h(e) = (N b e - 2)/(b (nu - b e)) of the
// Greenhouse-Geisser estimate e; its expectation is taken as
// h(E e) + h''(E e) Var e / 2 (good to about 0.03 at nu = 20 and 0.005 at
// nu = 60 against the Monte Carlo means).
double PowerGLMM::ExpectedHuynhFeldt(const std::vector<double>& psiValues, double n, double nu) {
    const EpsilonMoments m = MomentsOfEstimate(psiValues, nu);
    const double b = static_cast<double>(psiValues.size());
    const double top = n * b * m.mean - 2.0;
    const double bottom = b * nu - b * b * m.mean;
    const double slope = (n * b * bottom + b * b * top) / (bottom * bottom);
    const double curvature = 2.0 * b * b * slope / bottom;
    return top / bottom + 0.5 * curvature * m.variance;
}

bool PowerGLMM::UnivariateCommon() {
    psi = psiAll;
    if (psi.empty()) return false;
    // Epsilon and its estimates do not depend on the scale of SigmaStar;
    // relative to the largest eigenvalue their sums of powers stay in range
    // for variances anywhere in the range of numbers. An eigenvalue at
    // rounding of the largest is a direction without variance, 0 at every
    // scale (as it carries no term of the power): a residue of 1e-16 would
    // put eps just below 1/b, and its df just below 1, at some scales only.
    const double largest = std::max(std::fabs(psi.front()), std::fabs(psi.back()));
    if (largest > 0.0 && std::isfinite(largest))
        for (double& share : psi) {
            share /= largest;
            if (std::fabs(share) <= 1e-12) share = 0.0;
        }
    const double t1 = PowerSum(psi, 1), t2 = PowerSum(psi, 2);
    const double bb = static_cast<double>(psi.size());
    eps = t1 * t1 / (bb * t2);
    const double nu = ErrorDf();
    const double lowest = 1.0 / bb;
    epsGG = std::clamp(ExpectedGreenhouseGeisser(psi, nu), lowest, 1.0);
    epsHF = std::clamp(ExpectedHuynhFeldt(psi, N, nu), lowest, 1.0);
    return std::isfinite(eps);
}

bool PowerGLMM::UnivariatePower(double critDf1, double critDf2, double powDf1, double powDf2,
                                double powLambda) {
    df1Crit = critDf1;
    df2Crit = critDf2;
    df1Power = powDf1;
    df2Power = powDf2;
    lambdaPower = powLambda;
    eta2 = ShareOfNoncentrality(lambda, df2);
    for (double df : {critDf1, critDf2, powDf1, powDf2}) {
        if (!(df >= 1.0)) {
            power = 0.0;
            return false;
        }
    }
    try {
        dist->SetParam(1, critDf1);
        dist->SetParam(2, critDf2);
        dist->SetNoncentrality(0.0);
        critical = UpperFQuantile(alpha);
        power = TraceRatioPower(critical);
        return true;
    } catch (...) {
        power = 0.0;
        return false;
    }
}

// tr H^ and tr E^ are independent: in the eigenvectors v_j of SigmaStar
// (eigenvalues psi_j) tr H^ is a sum of psi_j chi2(a, N v_j' H v_j / psi_j)
// and tr E^ one of psi_j chi2(nu), so the power at the critical value c,
// P(tr H^ - c a/nu tr E^ > 0), is the probability that a sum of weighted
// chi-squares is positive. Directions without variance carry no term.
//
// A sum whose mean lies 1e4 standard deviations or more above 0 is
// positive but for a probability below any double: by the bound of Laurent
// and Massart (2000, Annals of Statistics 28, 1302-1338) a weighted sum of
// chi-squares falls below its mean by t >> its standard deviation with a
// probability under exp(-t / (4 w)), w its largest weight (at most its
// standard deviation), so exp(-2500) at most. Its power is 1 without the
// inversion, which cannot follow the characteristic function of a
// noncentrality that large; the weights relative to the largest keep the
// moments in range for variances anywhere in the range of numbers.
//
// Where SigmaStar's eigenvalues are equal (a spherical A'ΣA: Sigma of
// compound symmetry, or the identity, with orthonormal contrasts) the
// weights factor out, and the statistic is F(a b, nu b) with noncentrality
// N times the sum of the shifts exactly: its power is the noncentral F's,
// which is computed in a fraction of the inversion's time.
double PowerGLMM::TraceRatioPower(double criticalValue) const {
    const double nu = ErrorDf();
    if (!uniTerms.empty()) {
        bool spherical = true;
        double shift = 0.0;
        const double first = uniTerms.front().psi;
        for (const UnivariateTerm& term : uniTerms) {
            spherical = spherical && std::fabs(term.psi - first) <= 1e-13 * first;
            shift += term.shift;
        }
        const double count = static_cast<double>(uniTerms.size());
        const double lambdaSum = N * shift;
        if (spherical && std::isfinite(lambdaSum) && lambdaSum <= kLargestNoncentrality) {
            dist->SetParam(1, a * count);
            dist->SetParam(2, nu * count);
            dist->SetNoncentrality(lambdaSum);
            return std::clamp(1.0 - dist->Cdf(criticalValue), 0.0, 1.0);
        }
    }
    std::vector<ChiSquareTerm> terms;
    double largest = 0.0;
    for (const UnivariateTerm& term : uniTerms) {
        terms.push_back({term.psi, a, N * term.shift});
        terms.push_back({-criticalValue * a / nu * term.psi, nu, 0.0});
        largest = std::max(
            {largest, std::fabs(terms.end()[-1].weight), std::fabs(terms.end()[-2].weight)});
    }
    if (largest > 0.0 && std::isfinite(largest)) {
        double mean = 0.0, variance = 0.0;
        for (const ChiSquareTerm& t : terms) {
            const double w = t.weight / largest;
            mean += w * (t.df + t.noncentrality);
            variance += w * w * (2.0 * t.df + 4.0 * t.noncentrality);
        }
        // A noncentrality beyond the range of numbers makes it infinite.
        if (mean == HUGE_VAL) return 1.0;
        if (std::isfinite(mean) && mean > 0.0 && mean * mean >= 1e8 * variance) return 1.0;
    }
    const auto same = [](const ChiSquareTerm& x, const ChiSquareTerm& y) {
        return x.weight == y.weight && x.df == y.df && x.noncentrality == y.noncentrality;
    };
    if (terms.size() == lastSumTerms_.size() &&
        std::equal(terms.begin(), terms.end(), lastSumTerms_.begin(), same))
        return lastSumProbability_;
    lastSumTerms_.clear();
    try {
        lastSumProbability_ = ProbabilitySumAboveZero(terms);
    } catch (const QuorixError&) {
        failedPowerBound_ = SumAboveZeroUpperBound(terms);
        throw;
    }
    lastSumTerms_ = terms;
    return lastSumProbability_;
}

// The four rows test one statistic, F = (tr H^ / (a b)) / (tr E^ / (nu b)),
// and so take their power from its one distribution, computed exactly
// (TraceRatioPower); they differ only in the df of their critical value:
// none corrected, the expected Greenhouse-Geisser and Huynh-Feldt estimates,
// and the lower bound 1/b. The df1Power, df2Power and lambdaPower fields
// keep the usual approximation of that distribution, F(eps a b, eps nu b,
// eps lambda) with lambda = N b tr(H)/tr(SigmaStar) (Muller & Barton, 1989,
// Journal of the American Statistical Association 84, 549-555): exact under
// sphericity, but off by up to 0.037 in power against simulated data when
// the effect lies in directions of little variance
// (verification/explorer_univariate).
bool PowerGLMM::Univariate(unsigned int which) {
    const double nu = ErrorDf();
    const double ratioOfTraces =
        std::ldexp(Trace(HUni) / Trace(SigmaStarUni), 2 * univariateExponent_);
    const double ab = a * b;
    df1 = ab;
    df2 = nu * b;
    lambda = N * b * ratioOfTraces;
    const double powerLambda = eps * lambda;
    double critScale = 1.0;
    epsShown = eps;
    switch (which) {
        case kGlmmUnivariate:
            break;
        case kGlmmGreenhouseGeisser:
            critScale = epsGG;
            break;
        case kGlmmHuynhFeldt:
            critScale = std::min(epsHF, 1.0);
            break;
        case kGlmmBox:
            // The row shows the test at its own df, a and nu, and the
            // noncentrality on that scale (the same eta² as the others).
            critScale = 1.0 / b;
            df1 = a;
            df2 = nu;
            lambda = N * ratioOfTraces;
            break;
        default:
            return false;
    }
    epsExpShown = critScale;
    return UnivariatePower(critScale * ab, critScale * nu * b, eps * ab, eps * nu * b, powerLambda);
}

// ------------------------------------------------------------ contrasts

bool PowerGLMM::ContrastF() {
    df1 = a;
    df2 = ErrorDf();
    lambda = N * contrastShift_;
    return FPower();
}

bool PowerGLMM::ContrastT(bool oneTailedTest) {
    oneTailed = oneTailedTest;
    df1 = 1.0;
    df2 = ErrorDf();
    lambda = N * contrastShift_;
    try {
        if (!(df2 > 0.0 && lambda >= 0.0)) throw QuorixError("", 4, 0.0);
        tdist->SetParam(1, df2);
        tdist->SetNoncentrality(0.0);
        critical = UpperTQuantile(oneTailed ? alpha : alpha / 2.0, df2);
        // The lower tail of the two-tailed test is then below any double.
        if (lambda > kLargestNoncentrality) {
            power = LargeNoncentralityTPower(critical, df2, lambda);
            return true;
        }
        tdist->SetNoncentrality(std::sqrt(lambda));
        power = 1.0 - tdist->Cdf(critical);
        if (!oneTailed) power += tdist->Cdf(-critical);
        return true;
    } catch (...) {
        power = 0.0;
        return false;
    }
}

// f² is the odds of eta², lambda / df2 itself: taken as eta2 / (1 - eta2)
// it lost the digits 1 - eta2 cancels once lambda / df2 passed 1e6.
// The central t's quantile of upper tail q, for q below 1/4 from the F(1,
// df) of upper tail 2q (t² is F(1, df)): 1 - q in the doubles has lost the
// digits of a small q (an alpha of 1e-14 was taken as 9.99e-15), and with
// them those of the critical value.
// Where 1 - q is 1 in the doubles (q below 1.1e-16) the quantile of 1 - q
// is taken all the same and fails, as it always did: no power is computed
// at such an alpha.
double PowerGLMM::UpperTQuantile(double q, double df) {
    if (!(q < 0.25) || 1.0 - q == 1.0) return tdist->Quantile(1.0 - q);
    dist->SetParam(1, 1.0);
    dist->SetParam(2, df);
    dist->SetNoncentrality(0.0);
    return std::sqrt(dist->UpperQuantile(2.0 * q));
}

// The F distribution's (as set) critical value of upper tail q.
double PowerGLMM::UpperFQuantile(double q) {
    return 1.0 - q == 1.0 ? dist->Quantile(1.0 - q) : dist->UpperQuantile(q);
}

void PowerGLMM::SetEffectFromLambda() {
    eta2 = ShareOfNoncentrality(lambda, df2);
    effect = lambda / df2;
}

// ------------------------------------------------------------ the search

bool PowerGLMM::RunTests() {
    switch (selector) {
        case kGlmmUnivariate:
        case kGlmmGreenhouseGeisser:
        case kGlmmHuynhFeldt:
        case kGlmmBox:
            return UnivariateCommon() && Univariate(selector);
        case kGlmmWilksOS:
            return Wilks(true, true);
        case kGlmmWilksMP:
            return Wilks(false, true);
        case kGlmmHotelling1OS:
            return HotellingLawley1(true, true);
        case kGlmmHotelling1MP:
            return HotellingLawley1(false, true);
        case kGlmmHotelling2OS:
            return HotellingLawley2(true, true);
        case kGlmmHotelling2MP:
            return HotellingLawley2(false, true);
        case kGlmmPillai1OS:
            return Pillai1(true, true);
        case kGlmmPillai1MP:
            return Pillai1(false, true);
        case kGlmmPillai2OS:
            return Pillai2(true, true);
        case kGlmmPillai2MP:
            return Pillai2(false, true);
        case kGlmmContrastTOneTailed:
            return ContrastT(true);
        case kGlmmContrastTTwoTailed:
            return ContrastT(false);
        case kGlmmContrastF:
            return ContrastF();
    }
    return false;
}

// Whether the hypothesis departs from its null value along what the
// selected test measures: tr H for the univariate approach, the first
// element of Q for a single contrast, the eigenvalues of Q for the
// multivariate criteria. It does not depend on N, so it is judged on the
// model and not on a noncentrality computed at some N, which is 0 wherever
// an approximation's denominator df is. A value that is not finite counts
// as an effect; the search then says why it cannot use it.
bool PowerGLMM::HasEffect() const {
    double size = 0.0;
    switch (selector) {
        case kGlmmUnivariate:
        case kGlmmGreenhouseGeisser:
        case kGlmmHuynhFeldt:
        case kGlmmBox:
            size = HUni.size() > 0 ? Trace(HUni) : 0.0;
            break;
        case kGlmmContrastTOneTailed:
        case kGlmmContrastTTwoTailed:
        case kGlmmContrastF:
            size = contrastShift_;
            break;
        default:
            for (int i = 0; i < s && i < static_cast<int>(eigen.size()); ++i) size += eigen[i];
    }
    // An effect whose noncentrality lies below the range of numbers (a
    // mean difference of 1e-200 against σ 1) is one all the same: Q holds
    // it at its own scale. Its power stays below any target the search
    // can reach, which the search then says.
    if (size == 0.0 && selector > kGlmmBox && Q.rows() > 0 && Q.rows() == Q.cols())
        size = selector >= kGlmmContrastTOneTailed ? Q(0, 0) : Trace(Q);
    return size > 0.0 || !std::isfinite(size);
}

// The statistics' errors from those of the eigenvalues: Hotelling-Lawley's
// T sums them (relative error); Wilks' U multiplies 1 / (1 + lambda), whose
// logarithm an error e moves by e / (1 + lambda); Pillai's V sums
// lambda / (1 + lambda), which e moves by e / (1 + lambda)², as it moves
// s - V, which Pillai's effect divides by. An infinite eigenvalue adds 1 to
// V and nothing to s - V whatever its digits. A statistic off by more than
// 1e-6 (relative for T and s - V) would show wrong digits.
bool PowerGLMM::DigitsLost(unsigned int selectorValue) const {
    constexpr double kLargestError = 1e-6;
    double total = 0.0, error = 0.0, logError = 0.0, pillaiError = 0.0, rest = s;
    for (int i = 0;
         i < s && i < static_cast<int>(eigen.size()) && i < static_cast<int>(eigenError_.size());
         ++i) {
        rest -= 1.0;
        if (std::isinf(eigen[i])) continue;
        const double share = 1.0 / (1.0 + eigen[i]);
        total += eigen[i];
        error += eigenError_[i];
        logError += eigenError_[i] * share;
        pillaiError += eigenError_[i] * share * share;
        rest += share;
    }
    switch (selectorValue) {
        case kGlmmHotelling1OS:
        case kGlmmHotelling1MP:
        case kGlmmHotelling2OS:
        case kGlmmHotelling2MP:
            return !(error <= kLargestError * std::max(total, 1.0));
        case kGlmmWilksOS:
        case kGlmmWilksMP:
            return !(logError <= kLargestError);
        case kGlmmPillai1OS:
        case kGlmmPillai1MP:
        case kGlmmPillai2OS:
        case kGlmmPillai2MP:
            return !(pillaiError <= kLargestError * std::min(rest, 1.0));
        default:
            return false;
    }
}

double PowerGLMM::PowerMinusTarget() {
    RunTests();
    return power - target;
}

double PowerGLMM::Evaluate(double x) {
    N = x;
    if (!Compute()) return std::nan("");
    return PowerMinusTarget();
}

// The sample-size search runs over whole N (the answer is one): from the
// smallest N at which the test is defined and computes, the step doubles
// until the power reaches the target, then halves back to the smallest N
// that reaches it. The matrices do not depend on N and are computed once;
// each step runs only the test. Growth is bounded: a zero effect never
// reaches the target, and the search ends with its reason instead.
double PowerGLMM::SolveN() {
    constexpr double kLargestN = 1e9;
    failure.clear();
    N = 100.0;
    if (!Compute()) return 0.0;
    if (!estimable) {
        failure =
            "The contrast C is not estimable: its rows do not lie in the row space of the "
            "design's cells that carry weight.";
        N = 0.0;
        return 0.0;
    }
    // A test whose degrees of freedom allow it at N but whose power could
    // not be computed there: whether N reaches the target is not known, so
    // the search stops and says so rather than pass N by for a larger one.
    // Where a bound shows the power below the target, N falls short as
    // surely as if it had been computed.
    std::string uncomputed;
    auto runs = [&]() {
        failedPowerBound_ = 1.0;
        if (RunTests()) return true;
        const bool univariate = selector <= kGlmmBox;
        const bool defined =
            Allowed() && df1 > 0.0 && df2 > 0.0 && lambda >= 0.0 && std::isfinite(lambda) &&
            (!univariate || (std::isfinite(eps) && df1Crit >= 1.0 && df2Crit >= 1.0 &&
                             df1Power >= 1.0 && df2Power >= 1.0));
        if (defined && failedPowerBound_ < target) return true;
        if (defined && uncomputed.empty()) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "The power cannot be computed at N = %.0f (df1 = %g, df2 = %g, "
                          "lambda = %g), so the smallest N that reaches the target is not known.",
                          N, df1, df2, lambda);
            uncomputed = text;
        }
        return false;
    };
    auto reaches = [&](double n) {
        CancelCheck::Poll();
        N = n;
        return runs() && power >= target;
    };
    auto computes = [&](double at) {
        CancelCheck::Poll();
        N = at;
        return Allowed() && runs();
    };
    auto givesUp = [&](double found) {
        if (!uncomputed.empty()) failure = uncomputed;
        if (found == 0.0 || !uncomputed.empty()) {
            N = 0.0;
            return true;
        }
        return false;
    };
    // The first whole N from `from` at which `holds`, for a predicate that
    // stays true once true: the step doubles until it holds, then halves
    // back. Past kLargestN (or where `stop` says why) the search gives up
    // with that reason, and the result is 0.
    auto firstN = [&](double from, const std::function<bool(double)>& holds,
                      const std::function<const char*()>& stop) {
        double below = from - 1.0, n = from, step = 1.0;
        while (!holds(n)) {
            below = n;
            const char* reason = stop();
            if (reason) {
                failure = reason;
                return 0.0;
            }
            n += step;
            step *= 2.0;
        }
        while (n - below > 1.0) {
            const double mid = std::floor((below + n) / 2.0);
            if (holds(mid))
                n = mid;
            else
                below = mid;
        }
        return n;
    };
    // The smallest N whose error df and approximation allow the test.
    double n = firstN(r + 1.0, computes, [&]() -> const char* {
        if (!uncomputed.empty()) return uncomputed.c_str();
        return N > kLargestN ? "No sample size up to 1e9 gives the test degrees of freedom it "
                               "can be computed with."
                             : nullptr;
    });
    if (givesUp(n)) return 0.0;
    if (!HasEffect()) {
        failure =
            "The contrast has no effect in this model (noncentrality 0): no sample size "
            "reaches a power above alpha.";
        N = 0.0;
        return 0.0;
    }
    // Up from the first N that computes. An effect that is real but tiny
    // (means equal in exact arithmetic, apart in their doubles) would walk
    // some thirty steps to the end of the range. Where a step has failed
    // and the noncentrality, grown in proportion to N, would still be small
    // at the last N the walk would try, that N is tried at once: the
    // power grows with N, so where it falls short there every step would,
    // and the walk ends as it would have ended, at that N. (An effect that
    // reaches the target on the way has a large noncentrality there, whose
    // distribution is slow to compute, and is not tried.)
    double last = n, step = 1.0;
    while (!(last > kLargestN)) {
        last += step;
        step *= 2.0;
    }
    bool endTried = false;
    const char* const tooSmall =
        "The power stays below the target up to N = 1e9: the effect is too small against the "
        "variances in Sigma.";
    n = firstN(n, reaches, [&]() -> const char* {
        if (!uncomputed.empty()) return uncomputed.c_str();
        if (!std::isfinite(lambda))
            return "Its noncentrality is not finite: the variances in Sigma are tiny against "
                   "the contrasted means.";
        if (N > kLargestN) return tooSmall;
        constexpr double kSmallAtTheEnd = 100.0;
        if (!endTried && lambda / N * last <= kSmallAtTheEnd) {
            endTried = true;
            const double at = N;
            if (!reaches(last)) {
                if (!uncomputed.empty()) return uncomputed.c_str();
                if (std::isfinite(lambda)) return tooSmall;
            }
            N = at;
        }
        return nullptr;
    });
    if (givesUp(n)) return 0.0;
    // Every result field for the answer.
    N = n;
    RunTests();
    return N;
}
