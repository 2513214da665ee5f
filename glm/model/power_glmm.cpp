#include "glm/model/power_glmm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "distributions/chi.h"
#include "distributions/f.h"
#include "distributions/t.h"
#include "glm/model/chi_square_sum.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"

namespace {

constexpr double kRankTolerance = 2.220446049250313e-15;

// Rao's exponent of the Wilks approximation.
double RaoExponent(double a, double b) {
    if (a * b < 4.0) return 1.0;
    return std::sqrt((a * a * b * b - 4.0) / (a * a + b * b - 5.0));
}

// A report over many responses computes one pair of contrasts after
// another, most of them single rows and columns, so the decompositions of
// vectors and 1 x 1 matrices take their closed forms, the same numbers the
// general routines give, without the general routines' set-up.
bool IsFiniteScalar(const Matrix& M) {
    return M.rows() == 1 && M.cols() == 1 && std::isfinite(M(0, 0));
}

// The unit rounding of a double.
constexpr double kUnitRounding = 1.1102230246251565e-16;

// A row of a contrast that, scaled to length 1, leaves at most this outside
// a span (the row space of the design, or the rows of the contrast before
// it) lies in it: loose enough for coefficients typed to six digits (1/3 as
// 0.333333), and on each row's own scale, so that neither the scale of the
// design nor that of a contrast changes the judgement.
constexpr double kContrastTolerance = 1e-5;

// The exponent e with 2^e <= |x| < 2^(e + 1); scaling by powers of two is
// exact, so the work matrices are brought near 1 without changing a digit.
int ExponentOf(double x) {
    return std::ilogb(x);
}

// The lines (rows, or columns with `columns`) of M that are contrasts of
// their own, in order: each, scaled to length 1, leaves more than
// kContrastTolerance outside the span of the lines kept before it. A line
// of zeros adds nothing, nor does one equal to a combination of kept ones
// within that bar (-4 -6 10 after -2 -3 5, however its rounding falls).
std::vector<int> IndependentLines(const Matrix& M, bool columns) {
    const int count = columns ? M.cols() : M.rows();
    const int length = columns ? M.rows() : M.cols();
    auto at = [&](int line, int k) { return columns ? M(k, line) : M(line, k); };
    std::vector<int> kept;
    std::vector<std::vector<double>> basis;
    std::vector<double> v(length);
    for (int i = 0; i < count; ++i) {
        double largest = 0.0;
        for (int k = 0; k < length; ++k) largest = std::max(largest, std::fabs(at(i, k)));
        if (largest == 0.0) continue;
        // Not a number: kept, for the computation to refuse.
        if (!std::isfinite(largest)) {
            kept.push_back(i);
            continue;
        }
        double squares = 0.0;
        for (int k = 0; k < length; ++k) {
            v[k] = at(i, k) / largest;
            squares += v[k] * v[k];
        }
        // Twice, so that what remains is orthogonal to the kept lines to
        // rounding however close to them the line lies.
        for (int pass = 0; pass < 2; ++pass)
            for (const std::vector<double>& e : basis) {
                double along = 0.0;
                for (int k = 0; k < length; ++k) along += v[k] * e[k];
                for (int k = 0; k < length; ++k) v[k] -= along * e[k];
            }
        double off = 0.0;
        for (int k = 0; k < length; ++k) off += v[k] * v[k];
        if (!(off > kContrastTolerance * kContrastTolerance * squares)) continue;
        const double norm = std::sqrt(off);
        for (int k = 0; k < length; ++k) v[k] /= norm;
        basis.push_back(v);
        kept.push_back(i);
    }
    return kept;
}

// Whether a + b (computed as `sum`) and a * b (as `product`) were exact:
// the error-free transformations of Knuth (TwoSum) and of the fused
// multiply-add give the rounding each made.
bool SumExact(double a, double b, double sum) {
    const double bb = sum - a;
    return (a - (sum - bb)) + (b - bb) == 0.0;
}
bool ProductExact(double a, double b, double product) {
    return std::fma(a, b, -product) == 0.0;
}

// The Moore-Penrose inverse; of a 1 x 1 matrix 1/x, or 0 for x = 0. Of a
// larger one PseudoInverse's, with its singular values for the caller.
void PseudoInverseOf(const Matrix& M, Matrix& P, RealVector& singular) {
    if (IsFiniteScalar(M)) {
        P.resize(1, 1);
        P(0, 0) = M(0, 0) == 0.0 ? 0.0 : 1.0 / M(0, 0);
        singular.resize(1);
        singular(0) = std::fabs(M(0, 0));
        return;
    }
    PseudoInverse(M, P, singular);
}

// Real parts of the eigenvalues of a square matrix, largest first.
std::vector<double> SortedEigenvalues(const Matrix& M) {
    if (IsFiniteScalar(M)) return {M(0, 0)};
    ComplexVector w;
    Matrix unusedLeft, unusedRight;
    std::vector<double> values;
    if (!EigenValues('N', 'N', M, w, unusedLeft, unusedRight)) return values;
    for (int i = 0; i < w.extent(0); ++i) values.push_back(w(i).real());
    std::sort(values.begin(), values.end(), std::greater<double>());
    return values;
}

// The condition of the symmetric S by its singular values (largest
// first); infinite where S is singular or not square.
double ConditionOf(const Matrix& S, const RealVector& singular) {
    const int n = S.rows();
    if (!(n > 0 && S.cols() == n && singular.extent(0) == n && std::isfinite(singular(0)) &&
          singular(n - 1) > 0.0))
        return HUGE_VAL;
    return singular(0) / singular(n - 1);
}

// The lower Cholesky factor L (row-major, L L' = S) of S with its rows and
// columns taken in `order`; false where a pivot is not positive (S not
// positive definite).
bool CholeskyInOrder(const Matrix& S, const std::vector<int>& order, std::vector<double>& L) {
    const int n = static_cast<int>(order.size());
    L.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j) {
        double pivot = S(order[j], order[j]);
        for (int k = 0; k < j; ++k) pivot -= L[j * n + k] * L[j * n + k];
        if (!(pivot > 0.0 && std::isfinite(pivot))) return false;
        const double root = std::sqrt(pivot);
        L[j * n + j] = root;
        for (int i = j + 1; i < n; ++i) {
            double v = 0.5 * (S(order[i], order[j]) + S(order[j], order[i]));
            for (int k = 0; k < j; ++k) v -= L[i * n + k] * L[j * n + k];
            L[i * n + j] = v / root;
        }
    }
    return true;
}

// Indices 0..n-1 by increasing length(i).
std::vector<int> ShortestFirst(int n, const std::function<double(int)>& length) {
    std::vector<double> lengths(n);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) {
        lengths[i] = length(i);
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return lengths[x] < lengths[y]; });
    return order;
}

// One-sided Jacobi on the rows of the m x n row-major G: pairs of rows are
// rotated until every two are orthogonal; the squared singular values are
// then their squared lengths. A rotation changes each row by no more than
// rounding of its own length, so rows of very different lengths keep their
// small singular values as accurately as the large ones, which a
// bidiagonalisation, mixing the rows, does not.
//
// Each row is held as a vector of largest element below 1 and a power of
// two, so that lengths farther apart than the range of numbers (a
// noncentrality of 1e600 beside one of 1) keep the small one too: two rows
// are rotated at the larger one's power of two, the same arithmetic as on
// the rows themselves; rows more than 2^200 apart are rotated in the limit,
// the smaller one's projection off the larger, which leaves the larger
// unchanged to far below its rounding. The squares come back at their own
// scale (infinite where beyond the range of numbers).
std::vector<double> RowJacobiSquares(std::vector<double>& G, int m, int n) {
    constexpr double kEpsilon = 2.220446049250313e-16;
    constexpr int kLargestSweeps = 60;
    constexpr int kFarApart = 200;
    std::vector<int> exponent(m, 0);
    auto normalise = [&](int i) {
        double* g = G.data() + static_cast<std::ptrdiff_t>(i) * n;
        double largest = 0.0;
        for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(g[k]));
        if (!(largest > 0.0 && std::isfinite(largest))) return;
        const int e = ExponentOf(largest) + 1;
        for (int k = 0; k < n; ++k) g[k] = std::ldexp(g[k], -e);
        exponent[i] += e;
    };
    for (int i = 0; i < m; ++i) normalise(i);
    for (int sweep = 0; sweep < kLargestSweeps; ++sweep) {
        bool rotated = false;
        for (int i = 0; i < m; ++i)
            for (int j = i + 1; j < m; ++j) {
                double* gi = G.data() + static_cast<std::ptrdiff_t>(i) * n;
                double* gj = G.data() + static_cast<std::ptrdiff_t>(j) * n;
                const int apart = exponent[i] - exponent[j];
                if (std::abs(apart) > kFarApart) {
                    double* big = apart > 0 ? gi : gj;
                    double* small = apart > 0 ? gj : gi;
                    double squares = 0.0, along = 0.0, rest = 0.0;
                    for (int k = 0; k < n; ++k) {
                        squares += big[k] * big[k];
                        along += big[k] * small[k];
                        rest += small[k] * small[k];
                    }
                    if (!(std::fabs(along) > kEpsilon * std::sqrt(squares) * std::sqrt(rest)))
                        continue;
                    rotated = true;
                    const double share = along / squares;
                    for (int k = 0; k < n; ++k) small[k] -= share * big[k];
                    normalise(apart > 0 ? j : i);
                    continue;
                }
                // Both at the larger power of two (exact).
                const int common = std::max(exponent[i], exponent[j]);
                for (int k = 0; k < n; ++k) {
                    gi[k] = std::ldexp(gi[k], exponent[i] - common);
                    gj[k] = std::ldexp(gj[k], exponent[j] - common);
                }
                exponent[i] = exponent[j] = common;
                double alpha = 0.0, beta = 0.0, gamma = 0.0;
                for (int k = 0; k < n; ++k) {
                    alpha += gi[k] * gi[k];
                    beta += gj[k] * gj[k];
                    gamma += gi[k] * gj[k];
                }
                if (std::fabs(gamma) > kEpsilon * std::sqrt(alpha) * std::sqrt(beta)) {
                    rotated = true;
                    const double zeta = (beta - alpha) / (2.0 * gamma);
                    const double t =
                        (zeta >= 0.0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::hypot(1.0, zeta));
                    const double c = 1.0 / std::sqrt(1.0 + t * t), sn = c * t;
                    for (int k = 0; k < n; ++k) {
                        const double x = gi[k], y = gj[k];
                        gi[k] = c * x - sn * y;
                        gj[k] = sn * x + c * y;
                    }
                }
                normalise(i);
                normalise(j);
            }
        if (!rotated) break;
    }
    std::vector<double> squares(m, 0.0);
    for (int i = 0; i < m; ++i) {
        for (int k = 0; k < n; ++k) squares[i] += G[i * n + k] * G[i * n + k];
        squares[i] = std::ldexp(squares[i], 2 * exponent[i]);
    }
    return squares;
}

// The eigenvalues of Q = SigmaStar+ H, H = d' M+ d, `count` of them largest
// first, without forming Q: with M and SigmaStar positive definite, they
// are the squared singular values of F = L_M^-1 d L_S^-T (L L' their
// Cholesky factors). An eigen-solver on Q is off by rounding of the largest
// eigenvalue, which at a huge effect in one direction beside an ordinary one
// in another (1e22 times as large) leaves nothing of the small one. The rows
// and columns of d go shortest first, so that each row and column of F is
// its own of d combined with shorter ones only: F keeps the spread of d's
// rows or columns to within rounding of each, and the Jacobi rotations keep
// it too. With M and SigmaStar near their correlation forms (diagonals near
// 1), the factorisations perturb them by rounding relative to their
// diagonals, which moves every eigenvalue by about the unit rounding times
// their conditions relative to itself (Demmel & Veselic, 1992, SIAM J.
// Matrix Anal. Appl. 13, 1204-1245), however far apart the eigenvalues
// lie. False, nothing computed, where M or SigmaStar is not positive
// definite to rounding.
bool EigenvaluesFromFactors(const Matrix& d, const Matrix& M, const Matrix& S, int count,
                            std::vector<double>& values) {
    const int rows = d.rows(), cols = d.cols();
    if (M.rows() != rows || M.cols() != rows || S.rows() != cols || S.cols() != cols) return false;
    const std::vector<int> rowOrder = ShortestFirst(rows, [&](int i) {
        double sum = 0.0;
        for (int j = 0; j < cols; ++j) sum += std::fabs(d(i, j));
        return sum;
    });
    const std::vector<int> colOrder = ShortestFirst(cols, [&](int j) {
        double sum = 0.0;
        for (int i = 0; i < rows; ++i) sum += std::fabs(d(i, j));
        return sum;
    });
    std::vector<double> lm, ls;
    if (!CholeskyInOrder(M, rowOrder, lm) || !CholeskyInOrder(S, colOrder, ls)) return false;
    // F := L_M^-1 (d in that order), column by column; then F := F L_S^-T,
    // row by row.
    std::vector<double> f(static_cast<std::size_t>(rows) * cols);
    for (int c = 0; c < cols; ++c)
        for (int i = 0; i < rows; ++i) {
            double v = d(rowOrder[i], colOrder[c]);
            for (int k = 0; k < i; ++k) v -= lm[i * rows + k] * f[k * cols + c];
            f[i * cols + c] = v / lm[i * rows + i];
        }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double v = f[i * cols + j];
            for (int k = 0; k < j; ++k) v -= ls[j * cols + k] * f[i * cols + k];
            f[i * cols + j] = v / ls[j * cols + j];
        }
    double largest = 0.0;
    for (double x : f) largest = std::max(largest, std::fabs(x));
    if (!std::isfinite(largest)) return false;
    values.assign(count, 0.0);
    if (largest == 0.0) return true;
    // Rotated in the direction whose lengths spread more, where F is graded;
    // where neither spreads much, either is accurate and the one of fewer
    // vectors the cheaper. Lengths are taken relative to each vector's
    // largest element, so that they stay in range.
    auto spread = [&](bool byRows) {
        double longest = 0.0, shortest = 0.0;
        for (int i = 0; i < (byRows ? rows : cols); ++i) {
            double top = 0.0;
            for (int k = 0; k < (byRows ? cols : rows); ++k)
                top = std::max(top, std::fabs(byRows ? f[i * cols + k] : f[k * cols + i]));
            if (top == 0.0) continue;
            double sum = 0.0;
            for (int k = 0; k < (byRows ? cols : rows); ++k) {
                const double x = (byRows ? f[i * cols + k] : f[k * cols + i]) / top;
                sum += x * x;
            }
            const double length = top * std::sqrt(sum);
            longest = std::max(longest, length);
            shortest = shortest == 0.0 ? length : std::min(shortest, length);
        }
        return shortest > 0.0 ? longest / shortest : 1.0;
    };
    std::vector<double> squares;
    constexpr double kGraded = 1e3;  // in lengths
    const double rowSpread = spread(true), colSpread = spread(false);
    const bool byRows =
        std::max(rowSpread, colSpread) > kGraded ? rowSpread >= colSpread : rows <= cols;
    if (byRows) {
        squares = RowJacobiSquares(f, rows, cols);
    } else {
        std::vector<double> transposed(f.size());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) transposed[j * rows + i] = f[i * cols + j];
        squares = RowJacobiSquares(transposed, cols, rows);
    }
    std::sort(squares.begin(), squares.end(), std::greater<double>());
    for (int i = 0; i < count && i < static_cast<int>(squares.size()); ++i) values[i] = squares[i];
    return true;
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
    const int shift = largest > 0.0 && std::isfinite(largest) ? -ExponentOf(largest) : 0;
    double total = 0.0;
    for (double x : w) total += std::fabs(std::ldexp(x, shift));
    const int n = static_cast<int>(w.size());
    W.resize(n, n);
    W = 0.0;
    for (int i = 0; i < n; ++i) W(i, i) = total > 0.0 ? std::ldexp(w[i], shift) / total : 0.0;
}

bool PowerGLMM::SetTestSelector(unsigned int selectorValue) {
    selector = selectorValue;
    return true;
}

namespace {

// Diagonal scalings by powers of two (exact): M := diag(f) M diag(g).
void ScaleRowsAndColumns(Matrix& M, const std::vector<double>& f, const std::vector<double>& g) {
    for (int i = 0; i < M.rows(); ++i)
        for (int j = 0; j < M.cols(); ++j) M(i, j) *= f[i] * g[j];
}

// D = ce bc as - t0, each element with a bound of the rounding its own
// evaluation made: a product or a sum that was not exact adds the unit
// rounding of its result, carried through the later products, and so do
// the bounds of the inputs (`ceError`, `bcError`: the rounding of bringing
// C and B into the design's coordinates). Each element is evaluated both as
// (C B) A and as C (B A) and taken from the order that rounded less: means
// of 1e150 beside 0.5 lose the 0.5 in C B but keep it exactly in B A where
// the response contrast takes the difference of the two 1e150 first. An
// element no larger than twice its bound counts as 0: the products cannot
// tell it from 0. An evaluation that made no rounding (whole coefficients,
// means a few units in the last place apart) keeps every difference it
// found, however small.
void EffectWithRounding(const Matrix& ce, const Matrix* ceError, const Matrix& bc,
                        const Matrix* bcError, const Matrix& as, const Matrix* t0, Matrix& d,
                        Matrix& bounds) {
    const int rows = ce.rows(), inner = ce.cols(), p = bc.cols(), cols = as.cols();
    auto add = [](double& sum, double& bound, double term) {
        const double next = sum + term;
        if (!SumExact(sum, term, next)) bound += kUnitRounding * std::fabs(next);
        sum = next;
    };
    auto times = [](double x, double y, double& bound) {
        const double product = x * y;
        if (!ProductExact(x, y, product)) bound += kUnitRounding * std::fabs(product);
        return product;
    };
    // C B (rows x p) and B A (inner x cols), with their bounds.
    Matrix cb(rows, p), cbBound(rows, p), ba(inner, cols), baBound(inner, cols);
    for (int i = 0; i < rows; ++i)
        for (int l = 0; l < p; ++l) {
            double sum = 0.0, bound = 0.0;
            for (int k = 0; k < inner; ++k) {
                if (ceError) bound += (*ceError)(i, k) * std::fabs(bc(k, l));
                if (bcError) bound += std::fabs(ce(i, k)) * (*bcError)(k, l);
                add(sum, bound, times(ce(i, k), bc(k, l), bound));
            }
            cb(i, l) = sum;
            cbBound(i, l) = bound;
        }
    for (int k = 0; k < inner; ++k)
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0, bound = 0.0;
            for (int l = 0; l < p; ++l) {
                if (bcError) bound += (*bcError)(k, l) * std::fabs(as(l, j));
                add(sum, bound, times(bc(k, l), as(l, j), bound));
            }
            ba(k, j) = sum;
            baBound(k, j) = bound;
        }
    d.resize(rows, cols);
    bounds.resize(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double first = 0.0, firstBound = 0.0, second = 0.0, secondBound = 0.0;
            for (int l = 0; l < p; ++l) {
                firstBound += cbBound(i, l) * std::fabs(as(l, j));
                add(first, firstBound, times(cb(i, l), as(l, j), firstBound));
            }
            for (int k = 0; k < inner; ++k) {
                if (ceError) secondBound += (*ceError)(i, k) * std::fabs(ba(k, j));
                secondBound += std::fabs(ce(i, k)) * baBound(k, j);
                add(second, secondBound, times(ce(i, k), ba(k, j), secondBound));
            }
            if (t0) {
                add(first, firstBound, -(*t0)(i, j));
                add(second, secondBound, -(*t0)(i, j));
            }
            const bool firstBetter = !(secondBound < firstBound);
            const double sum = firstBetter ? first : second;
            const double bound = firstBetter ? firstBound : secondBound;
            // Not a number stays one, for the computation to refuse.
            d(i, j) = std::isfinite(sum) && std::fabs(sum) <= 2.0 * bound ? 0.0 : sum;
            bounds(i, j) = d(i, j) == 0.0 ? 0.0 : bound;
        }
}

}  // namespace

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
    try {
        // The design's part is the same for every pair of contrasts of a
        // report and every step of a search: decomposed once while X and W
        // stay as they are.
        if (!SameMatrix(X, designX_) || !SameMatrix(W, designW_)) {
            designX_.resize(0, 0);
            DecomposeWeightedCells();
            Matrix xw;
            MatMulOp('T', 'N', X, W, xw);
            MatMul(xw, X, XWX);
            CopyMatrix(X, designX_);
            CopyMatrix(W, designW_);
        }
        r = designRank_;
        estimable = RowsInDesignSpace(C);

        // The contrasts of their own among C's rows and A's columns; a
        // contrast of zeros keeps its first line, and rank 0.
        std::vector<int> cRows = IndependentLines(C, false), aCols = IndependentLines(A, true);
        a = static_cast<double>(cRows.size());
        b = static_cast<double>(aCols.size());
        s = std::min(a, b);
        if (cRows.empty()) cRows = {0};
        if (aCols.empty()) aCols = {0};
        const int k = static_cast<int>(cRows.size()), m = static_cast<int>(aCols.size());
        // Each line scaled by a power of two to its largest element in
        // [1, 2): coefficients of 1e-20 are the contrast of 1.
        auto unitScale = [](double largest) {
            return largest > 0.0 && std::isfinite(largest) ? std::ldexp(1.0, -ExponentOf(largest))
                                                           : 1.0;
        };
        std::vector<double> cScale(k), aScale(m);
        Matrix cr(k, q), ar(p, m);
        for (int i = 0; i < k; ++i) {
            double largest = 0.0;
            for (int j = 0; j < q; ++j) largest = std::max(largest, std::fabs(C(cRows[i], j)));
            cScale[i] = unitScale(largest);
            for (int j = 0; j < q; ++j) cr(i, j) = C(cRows[i], j) * cScale[i];
        }
        for (int j = 0; j < m; ++j) {
            double largest = 0.0;
            for (int l = 0; l < p; ++l) largest = std::max(largest, std::fabs(A(l, aCols[j])));
            aScale[j] = unitScale(largest);
            for (int l = 0; l < p; ++l) ar(l, j) = A(l, aCols[j]) * aScale[j];
        }

        // C in the coordinates of the design's factor R (R'R = X'WX): there
        // M = C (X'WX)+ C' = K K' with K R = C. Where X has not full column
        // rank, C is taken on the row space (C V, V its orthonormal basis):
        // the part of an estimable C off it (within the estimability bar) is
        // no contrast of the cell means, and would make the effect change
        // with how B is written for the same means.
        const int width = designFactor_.rows();
        Matrix ce(k, width), ceError;
        if (designRotated_) {
            ceError.resize(k, width);
            for (int i = 0; i < k; ++i)
                for (int l = 0; l < width; ++l) {
                    double sum = 0.0, magnitude = 0.0;
                    for (int j = 0; j < q; ++j) {
                        sum += cr(i, j) * rowSpace_(j, l);
                        magnitude += std::fabs(cr(i, j) * rowSpace_(j, l));
                    }
                    ce(i, l) = sum;
                    ceError(i, l) = 2.0 * (q + 2) * kUnitRounding * magnitude;
                }
        } else if (width > 0) {
            CopyMatrix(cr, ce);
        }
        // The factor is of the columns in pivoted order (Y P = Q R), so K R
        // = C P: C's columns are taken in that order.
        Matrix kf(k, width);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < width; ++j) {
                double v = ce(i, designPivots_[j]);
                for (int l = 0; l < j; ++l) v -= kf(i, l) * designFactor_(l, j);
                kf(i, j) = v / designFactor_(j, j);
            }
        // Each row of K, and with it of C, by a power of two to its largest
        // element near 1: M then lies within powers of two of its
        // correlation form, whatever the cells' weights and the contrasts'
        // scales.
        for (int i = 0; i < k; ++i) {
            double largest = 0.0;
            for (int j = 0; j < width; ++j) largest = std::max(largest, std::fabs(kf(i, j)));
            const double f = unitScale(largest);
            cScale[i] *= f;
            for (int j = 0; j < width; ++j) {
                kf(i, j) *= f;
                ce(i, j) *= f;
                if (designRotated_) ceError(i, j) *= f;
            }
        }
        Matrix mm(k, k), mBound(k, k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                double sum = 0.0, magnitude = 0.0;
                for (int l = 0; l < width; ++l) {
                    sum += kf(i, l) * kf(j, l);
                    magnitude += std::fabs(kf(i, l) * kf(j, l));
                }
                mm(i, j) = sum;
                mBound(i, j) = 2.0 * (width + 2) * kUnitRounding * magnitude;
            }

        // SigmaStar on A's scaled columns; each column then by a power of
        // two to a variance near 1, so that SigmaStar lies within powers of
        // two of its correlation form: responses in any units are judged
        // alike. A variance within the rounding of the products that formed
        // it is none.
        Matrix sa, sn;
        MatMulOp('T', 'N', ar, Sigma, sa);
        MatMul(sa, ar, sn);
        std::vector<double> toCorrelation(m, 1.0);
        std::vector<bool> noVariance(m, false);
        // The rounding bounds of SigmaStar's elements.
        Matrix sBound(m, m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                double magnitude = 0.0;
                for (int u = 0; u < p; ++u)
                    for (int v = 0; v < p; ++v)
                        magnitude += std::fabs(ar(u, i) * Sigma(u, v) * ar(v, j));
                sBound(i, j) = 2.0 * (2 * p + 1) * kUnitRounding * magnitude;
            }
        for (int j = 0; j < m; ++j) {
            const double variance = sn(j, j);
            if (!(variance > sBound(j, j))) {
                noVariance[j] = std::isfinite(variance);
                continue;
            }
            if (std::isfinite(variance))
                toCorrelation[j] =
                    std::ldexp(1.0, -static_cast<int>(std::floor(ExponentOf(variance) / 2.0)));
        }
        SigmaStar.resize(m, m);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                const bool none = noVariance[i] || noVariance[j];
                SigmaStar(i, j) = none ? 0.0 : sn(i, j) * toCorrelation[i] * toCorrelation[j];
                sBound(i, j) = none ? 0.0 : sBound(i, j) * toCorrelation[i] * toCorrelation[j];
            }
        const std::vector<double> typedToUnit = aScale;
        Matrix as;
        CopyMatrix(ar, as);
        for (int j = 0; j < m; ++j) {
            aScale[j] *= toCorrelation[j];
            for (int l = 0; l < p; ++l) as(l, j) *= toCorrelation[j];
        }

        // B in the same coordinates as C, then the effect. Products far out
        // of range (means of 1e300, or 1e-300 against variances of 1e-600)
        // are brought near 1 by a power of two, kept in effectExponent_.
        Matrix bc, bcError;
        if (designRotated_) {
            bc.resize(width, p);
            bcError.resize(width, p);
            for (int l = 0; l < width; ++l)
                for (int j = 0; j < p; ++j) {
                    double sum = 0.0, magnitude = 0.0;
                    for (int i = 0; i < q; ++i) {
                        sum += rowSpace_(i, l) * B(i, j);
                        magnitude += std::fabs(rowSpace_(i, l) * B(i, j));
                    }
                    bc(l, j) = sum;
                    bcError(l, j) = 2.0 * (q + 2) * kUnitRounding * magnitude;
                }
        } else {
            CopyMatrix(B, bc);
        }
        const bool nullValue = Theta0.rows() == C.rows() && Theta0.cols() == A.cols();
        Matrix t0(k, m);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < m; ++j)
                t0(i, j) = nullValue ? Theta0(cRows[i], aCols[j]) * cScale[i] * aScale[j] : 0.0;
        auto largestOf = [](const Matrix& x) {
            double largest = 0.0;
            for (int i = 0; i < x.rows(); ++i)
                for (int j = 0; j < x.cols(); ++j) largest = std::max(largest, std::fabs(x(i, j)));
            return largest;
        };
        effectExponent_ = 0;
        const double sizes[] = {largestOf(ce), largestOf(bc), largestOf(as)};
        if (sizes[0] > 0.0 && sizes[1] > 0.0 && sizes[2] > 0.0 && std::isfinite(sizes[0]) &&
            std::isfinite(sizes[1]) && std::isfinite(sizes[2])) {
            constexpr int kFarFromOne = 400;
            const int e = ExponentOf(sizes[0]) + ExponentOf(sizes[1]) + ExponentOf(sizes[2]);
            if (std::abs(e) > kFarFromOne) effectExponent_ = e;
        }
        if (effectExponent_ != 0) {
            for (int l = 0; l < bc.rows(); ++l)
                for (int j = 0; j < p; ++j) {
                    bc(l, j) = std::ldexp(bc(l, j), -effectExponent_);
                    if (designRotated_) bcError(l, j) = std::ldexp(bcError(l, j), -effectExponent_);
                }
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < m; ++j) t0(i, j) = std::ldexp(t0(i, j), -effectExponent_);
        }
        Matrix d, dBound;
        EffectWithRounding(ce, designRotated_ ? &ceError : nullptr, bc,
                           designRotated_ ? &bcError : nullptr, as, nullValue ? &t0 : nullptr, d,
                           dBound);
        CopyMatrix(d, Theta);

        Matrix mi, dm, pinvSigmaStar;
        RealVector mSingular, sSingular;
        PseudoInverseOf(mm, mi, mSingular);
        MatMulOp('T', 'N', d, mi, dm);
        MatMul(dm, d, H);
        PseudoInverseOf(SigmaStar, pinvSigmaStar, sSingular);
        MatMul(pinvSigmaStar, H, Q);
        conditionM = ConditionOf(mm, mSingular);
        conditionSigmaStar = ConditionOf(SigmaStar, sSingular);
        // The rank of SigmaStar on its correlation form: singular values
        // above rounding of the largest.
        sigmaStarRank = 0;
        for (int i = 0; i < sSingular.extent(0); ++i)
            if (sSingular(i) > 1e-12 * m * sSingular(0)) ++sigmaStarRank;
        contrastShift_ = std::ldexp(Q(0, 0), 2 * effectExponent_);

        // The eigenvalues of Q with what each may be off by.
        const double kUnitErrors = 8.0 * (k + m) * kUnitRounding;
        std::vector<double> errors;
        if (Q.rows() == 1 && Q.cols() == 1) {
            eigen = SortedEigenvalues(Q);
            errors = {kUnitErrors * conditionM * std::fabs(Q(0, 0))};
        } else if (SameMatrix(d, eigenEffect_) && SameMatrix(mm, eigenM_) &&
                   SameMatrix(SigmaStar, eigenSigmaStar_)) {
            eigen = eigenOfThose_;
            errors = errorOfThose_;
        } else {
            const double condition = conditionM + conditionSigmaStar;
            auto eigenvaluesOf = [&](const Matrix& dd, const Matrix& mmm, const Matrix& sss,
                                     std::vector<double>& values) {
                if (EigenvaluesFromFactors(dd, mmm, sss, Q.rows(), values)) return true;
                Matrix miOf, dmOf, hOf, pinvOf, qOf;
                RealVector unused;
                PseudoInverseOf(mmm, miOf, unused);
                MatMulOp('T', 'N', dd, miOf, dmOf);
                MatMul(dmOf, dd, hOf);
                PseudoInverseOf(sss, pinvOf, unused);
                MatMul(pinvOf, hOf, qOf);
                values = SortedEigenvalues(qOf);
                return false;
            };
            if (eigenvaluesOf(d, mm, SigmaStar, eigen)) {
                for (double e : eigen) errors.push_back(kUnitErrors * condition * e);
            } else {
                // On Q itself each is off by rounding of the largest, which
                // the conditions of M and SigmaStar enlarge.
                const double largest = eigen.empty() ? 0.0 : std::fabs(eigen.front());
                for (std::size_t i = 0; i < eigen.size(); ++i)
                    errors.push_back(largest > 0.0 ? kUnitErrors * condition * largest : 0.0);
            }
            // Where the eigenvalues used spread far or M and SigmaStar are
            // ill-conditioned, how far they move when the effect, M and
            // SigmaStar move within their own rounding tells what their
            // digits are worth: two huge, nearly opposite columns of the
            // effect, for one, leave the ordinary eigenvalue in their sum,
            // which keeps only the digits their rounding left. Each
            // eigenvalue is taken off by four times the larger move of two
            // such perturbations.
            const int used = std::min(static_cast<int>(s), static_cast<int>(eigen.size()));
            double smallest = HUGE_VAL;
            for (int i = 0; i < used; ++i) smallest = std::min(smallest, eigen[i]);
            constexpr double kSpread = 1e6;
            if (used > 0 && eigen[0] > 0.0 &&
                (!(eigen[0] <= kSpread * smallest) || !(condition <= kSpread))) {
                for (int pattern = 0; pattern < 2; ++pattern) {
                    // All up, then signs that follow no row or column.
                    auto sign = [pattern](int i, int j) {
                        return pattern == 0 || (i * 7 + j * 5 + i * j) % 3 != 0 ? 1.0 : -1.0;
                    };
                    Matrix dd(d.rows(), d.cols()), mmm(k, k), sss(m, m);
                    for (int i = 0; i < d.rows(); ++i)
                        for (int j = 0; j < d.cols(); ++j)
                            dd(i, j) = d(i, j) + sign(i, j) * dBound(i, j);
                    for (int i = 0; i < k; ++i)
                        for (int j = 0; j < k; ++j)
                            mmm(i, j) =
                                mm(i, j) + sign(std::min(i, j), std::max(i, j)) * mBound(i, j);
                    for (int i = 0; i < m; ++i)
                        for (int j = 0; j < m; ++j)
                            sss(i, j) = SigmaStar(i, j) +
                                        sign(std::min(i, j), std::max(i, j)) * sBound(i, j);
                    std::vector<double> moved;
                    eigenvaluesOf(dd, mmm, sss, moved);
                    for (std::size_t i = 0; i < errors.size(); ++i) {
                        const double shift =
                            i < moved.size() ? std::fabs(moved[i] - eigen[i]) : HUGE_VAL;
                        errors[i] = std::max(errors[i], 4.0 * shift);
                    }
                }
            }
            CopyMatrix(d, eigenEffect_);
            CopyMatrix(mm, eigenM_);
            CopyMatrix(SigmaStar, eigenSigmaStar_);
            eigenOfThose_ = eigen;
            errorOfThose_ = errors;
        }
        // H is positive semi-definite and so are the eigenvalues of Q; a
        // negative one from the eigen-solver is rounding. At their own
        // scale they may lie beyond the range of numbers: infinite.
        for (double& e : eigen) e = std::ldexp(std::max(e, 0.0), 2 * effectExponent_);
        for (double& e : errors) e = std::ldexp(e, 2 * effectExponent_);
        eigenError_ = errors;

        // The univariate rows: H and SigmaStar on A's columns scaled to
        // largest element 1 (ar), from those on the correlation scale.
        std::vector<double> back(m);
        for (int j = 0; j < m; ++j) back[j] = 1.0 / toCorrelation[j];
        Matrix hr;
        CopyMatrix(H, hr);
        ScaleRowsAndColumns(hr, back, back);
        OrthonormalContrastForms(ar, typedToUnit, hr, sn);
    } catch (const QuorixError& e) {
        failure = e.what();
        return false;
    }
    return true;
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
    designRotated_ = false;
    rowSpace_.resize(q, 0);
    designFactor_.resize(0, 0);
    if (rows == 0) return;
    Matrix xc(rows, q);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < q; ++j) xc(i, j) = X(carried[i], j);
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
    std::vector<std::pair<double, int>> order;
    Matrix y(rows, width);
    for (int i = 0; i < rows; ++i) {
        const double root = std::sqrt(W(carried[i], carried[i]));
        double length = 0.0;
        for (int j = 0; j < width; ++j) {
            y(i, j) = root * (designRotated_ ? left(i, j) * values(j) : xc(i, j));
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

// A contrast of the parameters is estimable when each of its rows is a
// combination of the weighted cells' rows of X: only then is C B a function
// of the cell means. Otherwise it changes with how B is written for the
// same means (an over-parameterised X) or reaches a cell without subjects,
// and has no test. Each row is judged on its own scale: what remains of it
// off the row space must be below kContrastTolerance of its length.
bool PowerGLMM::RowsInDesignSpace(const Matrix& contrast) const {
    const int q = rowSpace_.rows(), rank = rowSpace_.cols();
    if (contrast.cols() != q) return false;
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
        if (!(off <= kContrastTolerance * kContrastTolerance * length)) return false;
    }
    return true;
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
    orthonormalA = true;
    for (int i = 0; i < A.cols() && orthonormalA; ++i)
        for (int j = 0; j < A.cols(); ++j) {
            double dot = 0.0;
            for (int k = 0; k < A.rows(); ++k) dot += A(k, i) * A(k, j);
            if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) <= 1e-12)) {
                orthonormalA = false;
                break;
            }
        }
    const int m = scaled.cols();
    if (orthonormalA) {
        // A's own columns (all of them independent): H and SigmaStar back
        // on them, by powers of two.
        std::vector<double> toTyped(m);
        for (int j = 0; j < m; ++j) toTyped[j] = 1.0 / typedToScaled[j];
        CopyMatrix(h, HUni);
        ScaleRowsAndColumns(HUni, toTyped, toTyped);
        CopyMatrix(sigmaStar, SigmaStarUni);
        ScaleRowsAndColumns(SigmaStarUni, toTyped, toTyped);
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
    if (IsFiniteScalar(SigmaStarUni)) {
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
        uniTerms.push_back({psiJ, std::ldexp(std::max(0.0, shift / psiJ), 2 * effectExponent_)});
    }
    psiAll = SortedEigenvalues(SigmaStarUni);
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
        critical = dist->Quantile(1.0 - alpha);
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
        critical = dist->Quantile(1.0 - alpha);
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
double PowerGLMM::TraceRatioPower(double criticalValue) const {
    const double nu = ErrorDf();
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
    return ProbabilitySumAboveZero(terms);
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
    const double ratioOfTraces = std::ldexp(Trace(HUni) / Trace(SigmaStarUni), 2 * effectExponent_);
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
        critical = tdist->Quantile(oneTailed ? 1.0 - alpha : 1.0 - alpha / 2.0);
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

void PowerGLMM::SetEffectFromLambda() {
    eta2 = ShareOfNoncentrality(lambda, df2);
    effect = std::isinf(lambda) ? lambda : eta2 / std::max(1e-12, 1.0 - eta2);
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
    auto reaches = [this](double n) {
        CancelCheck::Poll();
        N = n;
        return RunTests() && power >= target;
    };
    auto computes = [this](double at) {
        CancelCheck::Poll();
        N = at;
        return Allowed() && RunTests();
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
        return N > kLargestN ? "No sample size up to 1e9 gives the test degrees of freedom it "
                               "can be computed with."
                             : nullptr;
    });
    if (n == 0.0) {
        N = 0.0;
        return 0.0;
    }
    if (!HasEffect()) {
        failure =
            "The contrast has no effect in this model (noncentrality 0): no sample size "
            "reaches a power above alpha.";
        N = 0.0;
        return 0.0;
    }
    // Up from the first N that computes.
    n = firstN(n, reaches, [&]() -> const char* {
        if (!std::isfinite(lambda))
            return "Its noncentrality is not finite: the variances in Sigma are tiny against "
                   "the contrasted means.";
        if (N > kLargestN)
            return "The power stays below the target up to N = 1e9: the effect is too small "
                   "against the variances in Sigma.";
        return nullptr;
    });
    if (n == 0.0) {
        N = 0.0;
        return 0.0;
    }
    // Every result field for the answer.
    N = n;
    RunTests();
    return N;
}
