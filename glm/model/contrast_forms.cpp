#include "glm/model/contrast_forms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace glmm {

namespace {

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

}  // namespace

// Householder QR of V' (n x k, the vectors as its columns) with its n rows
// sorted largest first: on rows graded in size it is accurate row by row
// (Cox & Higham, 1998, BIT 38, 709-727), so a coordinate that is tiny in
// every vector (a cell of tiny weight, seen from the other cells) keeps its
// own digits in R, where the Gram matrix V V' would have rounded it away
// against the large ones (two vectors 1e-8 apart from being parallel have
// a Gram matrix singular to rounding). L = R' with a positive diagonal.
bool RowFactor(const Matrix& vectors, const std::vector<int>& order, std::vector<double>& L) {
    const int k = static_cast<int>(order.size()), n = vectors.cols();
    L.assign(static_cast<std::size_t>(k) * k, 0.0);
    if (k == 0) return true;
    if (n < k) return false;
    std::vector<std::pair<double, int>> rows(n);
    for (int r = 0; r < n; ++r) {
        double largest = 0.0;
        for (int j = 0; j < k; ++j) largest = std::max(largest, std::fabs(vectors(order[j], r)));
        rows[r] = {-largest, r};
    }
    std::stable_sort(rows.begin(), rows.end());
    // g: n x k, column-major, the sorted rows of V'.
    std::vector<double> g(static_cast<std::size_t>(n) * k), v(n);
    for (int j = 0; j < k; ++j)
        for (int r = 0; r < n; ++r) g[j * n + r] = vectors(order[j], rows[r].second);
    for (int j = 0; j < k; ++j) {
        double* x = g.data() + static_cast<std::ptrdiff_t>(j) * n;
        double top = 0.0;
        for (int r = j; r < n; ++r) top = std::max(top, std::fabs(x[r]));
        if (!(top > 0.0 && std::isfinite(top))) return false;
        double squares = 0.0;
        for (int r = j; r < n; ++r) squares += (x[r] / top) * (x[r] / top);
        const double norm = top * std::sqrt(squares);
        const double alpha = x[j] >= 0.0 ? -norm : norm;
        // v = x - alpha e_j, scaled by 1/top; beta = v'v.
        double beta = 0.0;
        for (int r = j; r < n; ++r) {
            v[r] = (x[r] - (r == j ? alpha : 0.0)) / top;
            beta += v[r] * v[r];
        }
        L[j * k + j] = norm;
        for (int c = j + 1; c < k; ++c) {
            double* y = g.data() + static_cast<std::ptrdiff_t>(c) * n;
            double along = 0.0;
            for (int r = j; r < n; ++r) along += v[r] * y[r];
            const double f = 2.0 * along / beta;
            for (int r = j; r < n; ++r) y[r] -= f * v[r];
            // R's row j, with the sign that makes its diagonal positive.
            L[c * k + j] = alpha < 0.0 ? -y[j] : y[j];
        }
        if (!std::isfinite(L[j * k + j])) return false;
    }
    return true;
}

bool Metric::Fits(int n) const {
    return byVectors ? vectors.rows() == n : gram.rows() == n && gram.cols() == n;
}

bool Metric::Factor(const std::vector<int>& order, std::vector<double>& L) const {
    return byVectors ? RowFactor(vectors, order, L) : CholeskyInOrder(gram, order, L);
}

namespace {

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
// With `exponents`, G is left holding the rotated rows, row i times
// 2^-exponents[i].
std::vector<double> RowJacobiSquares(std::vector<double>& G, int m, int n, int shift,
                                     std::vector<int>* exponents = nullptr) {
    constexpr double kEpsilon = 2.220446049250313e-16;
    constexpr int kLargestSweeps = 60;
    constexpr int kFarApart = 200;
    std::vector<int> exponent(m, 0);
    // g := g 2^e, exactly (but where the result falls below the normal
    // range); by one product where 2^e is a normal number.
    auto scale = [n](double* g, int e) {
        if (e == 0) return;
        if (std::abs(e) <= 1000) {
            const double f = std::ldexp(1.0, e);
            for (int k = 0; k < n; ++k) g[k] *= f;
        } else {
            for (int k = 0; k < n; ++k) g[k] = std::ldexp(g[k], e);
        }
    };
    auto normalise = [&](int i) {
        double* g = G.data() + static_cast<std::ptrdiff_t>(i) * n;
        double largest = 0.0;
        for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(g[k]));
        if (!(largest > 0.0 && std::isfinite(largest))) return;
        const int e = ExponentOf(largest) + 1;
        scale(g, -e);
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
                scale(gi, exponent[i] - common);
                scale(gj, exponent[j] - common);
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
        squares[i] = std::ldexp(squares[i], 2 * (exponent[i] + shift));
    }
    if (exponents) *exponents = exponent;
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
bool EigenvaluesFromFactors(const Matrix& d, const Metric& M, const Metric& S, int count, int shift,
                            std::vector<double>& values) {
    const int rows = d.rows(), cols = d.cols();
    if (!M.Fits(rows) || !S.Fits(cols)) return false;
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
    if (!M.Factor(rowOrder, lm) || !S.Factor(colOrder, ls)) return false;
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
        squares = RowJacobiSquares(f, rows, cols, shift);
    } else {
        std::vector<double> transposed(f.size());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) transposed[j * rows + i] = f[i * cols + j];
        squares = RowJacobiSquares(transposed, cols, rows, shift);
    }
    std::sort(squares.begin(), squares.end(), std::greater<double>());
    for (int i = 0; i < count && i < static_cast<int>(squares.size()); ++i) values[i] = squares[i];
    return true;
}

}  // namespace

// A report over many responses computes one pair of contrasts after
// another, most of them single rows and columns, so the decompositions of
// vectors and 1 x 1 matrices take their closed forms, the same numbers the
// general routines give, without the general routines' set-up.
bool IsFiniteScalar(const Matrix& M) {
    return M.rows() == 1 && M.cols() == 1 && std::isfinite(M(0, 0));
}

// The exponent e with 2^e <= |x| < 2^(e + 1); scaling by powers of two is
// exact, so the work matrices are brought near 1 without changing a digit.
int ExponentOf(double x) {
    return std::ilogb(x);
}

// Below the normal range the power of two that would bring `largest` to 1
// is itself beyond the range of numbers; the largest one there is, 2^1023,
// still brings a subnormal coefficient to 2^-52 or above, where the scalings
// that follow take it as any other.
double UnitScale(double largest) {
    constexpr int kLargestExponent = 1023;
    return largest > 0.0 && std::isfinite(largest)
               ? std::ldexp(1.0, std::min(-ExponentOf(largest), kLargestExponent))
               : 1.0;
}

// The lines (rows, or columns with `columns`) of M that are contrasts of
// their own, in order: each, scaled to length 1, leaves more than
// kContrastTolerance outside the span of the lines kept before it. A line
// of zeros adds nothing, nor does one equal to a combination of kept ones
// within that bar (-4 -6 10 after -2 -3 5, however its rounding falls).
namespace {

// The lines of one matrix, each tested against the span of those kept
// before it.
class LineSpan {
  public:
    LineSpan(const Matrix& M, bool columns)
        : m_(M), columns_(columns), length_(columns ? M.rows() : M.cols()), v_(length_) {}
    int Count() const { return columns_ ? m_.cols() : m_.rows(); }
    double At(int line, int k) const { return columns_ ? m_(k, line) : m_(line, k); }
    double Largest(int line) const {
        double largest = 0.0;
        for (int k = 0; k < length_; ++k) largest = std::max(largest, std::fabs(At(line, k)));
        return largest;
    }
    // Whether the line, scaled to length 1, leaves more than the bar
    // outside the span; `v_` then holds what it leaves, of length 1.
    bool Leaves(int line) {
        const double largest = Largest(line);
        double squares = 0.0;
        for (int k = 0; k < length_; ++k) {
            v_[k] = At(line, k) / largest;
            squares += v_[k] * v_[k];
        }
        // Twice, so that what remains is orthogonal to the kept lines to
        // rounding however close to them the line lies.
        for (int pass = 0; pass < 2; ++pass)
            for (const std::vector<double>& e : basis_) {
                double along = 0.0;
                for (int k = 0; k < length_; ++k) along += v_[k] * e[k];
                for (int k = 0; k < length_; ++k) v_[k] -= along * e[k];
            }
        double off = 0.0;
        for (int k = 0; k < length_; ++k) off += v_[k] * v_[k];
        if (!(off > kContrastTolerance * kContrastTolerance * squares)) return false;
        const double norm = std::sqrt(off);
        for (int k = 0; k < length_; ++k) v_[k] /= norm;
        return true;
    }
    // Adds the line to the span (after Leaves, whatever it answered).
    void Keep(bool left) {
        if (!left) {
            // Within the bar here, but kept for the other metric: the span
            // takes what it leaves all the same, as far as rounding allows.
            double off = 0.0;
            for (int k = 0; k < length_; ++k) off += v_[k] * v_[k];
            if (!(off > 0.0)) return;
            const double norm = std::sqrt(off);
            for (int k = 0; k < length_; ++k) v_[k] /= norm;
        }
        basis_.push_back(v_);
    }

  private:
    const Matrix& m_;
    bool columns_;
    int length_;
    std::vector<double> v_;
    std::vector<std::vector<double>> basis_;
};

}  // namespace

std::vector<int> IndependentLines(const Matrix& M, bool columns, const Matrix* metric,
                                  std::vector<int>* repeats) {
    LineSpan typed(M, columns);
    std::unique_ptr<LineSpan> other;
    if (metric && metric->rows() == typed.Count())
        other = std::make_unique<LineSpan>(*metric, false);
    std::vector<int> kept;
    for (int i = 0; i < typed.Count(); ++i) {
        const double largest = typed.Largest(i);
        if (largest == 0.0) continue;
        // Not a number: kept, for the computation to refuse.
        if (!std::isfinite(largest)) {
            kept.push_back(i);
            continue;
        }
        const bool leavesTyped = typed.Leaves(i);
        const double inMetric = other ? other->Largest(i) : 0.0;
        const bool measured = inMetric > 0.0 && std::isfinite(inMetric);
        const bool leavesOther = measured && other->Leaves(i);
        if (!leavesTyped && !leavesOther) {
            if (repeats) repeats->push_back(i);
            continue;
        }
        typed.Keep(leavesTyped);
        if (measured) other->Keep(leavesOther);
        kept.push_back(i);
    }
    return kept;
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
    // C B as it always is, with the sums of the terms' magnitudes and of the
    // inputs' bounds: most elements come out far above any rounding, and
    // their bound a priori (n u times the magnitudes) is enough.
    // A coefficient 0 adds an exact 0 (most contrasts have few others).
    std::vector<std::vector<int>> used(rows);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < inner; ++k)
            if (ce(i, k) != 0.0 || ceError) used[i].push_back(k);
    Matrix cb(rows, p), cbMagnitude(rows, p), cbInput(rows, p);
    for (int i = 0; i < rows; ++i)
        for (int l = 0; l < p; ++l) {
            double sum = 0.0, magnitude = 0.0, input = 0.0;
            for (int k : used[i]) {
                const double product = ce(i, k) * bc(k, l);
                sum += product;
                magnitude += std::fabs(product);
                if (ceError) input += (*ceError)(i, k) * std::fabs(bc(k, l));
                if (bcError) input += std::fabs(ce(i, k)) * (*bcError)(k, l);
            }
            cb(i, l) = sum;
            cbMagnitude(i, l) = magnitude;
            cbInput(i, l) = input;
        }
    const double gamma = 1.01 * (inner + p + 2) * kUnitRounding;
    constexpr double kClear = 1e10;
    d.resize(rows, cols);
    bounds.resize(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double value = 0.0, magnitude = 0.0, input = 0.0;
            for (int l = 0; l < p; ++l) {
                value += cb(i, l) * as(l, j);
                magnitude += cbMagnitude(i, l) * std::fabs(as(l, j));
                input += cbInput(i, l) * std::fabs(as(l, j));
            }
            if (t0) {
                value -= (*t0)(i, j);
                magnitude += std::fabs((*t0)(i, j));
            }
            const double apriori = gamma * magnitude + input;
            if (!std::isfinite(value) || apriori == 0.0 || std::fabs(value) > kClear * apriori) {
                d(i, j) = value;
                bounds(i, j) = apriori;
                continue;
            }
            // Near its rounding: both orders with the rounding each made.
            double first = 0.0, firstBound = 0.0, second = 0.0, secondBound = 0.0;
            for (int l = 0; l < p; ++l) {
                double sum = 0.0, bound = 0.0;
                for (int k = 0; k < inner; ++k) {
                    if (ce(i, k) == 0.0 && !ceError) continue;
                    if (ceError) bound += (*ceError)(i, k) * std::fabs(bc(k, l));
                    if (bcError) bound += std::fabs(ce(i, k)) * (*bcError)(k, l);
                    add(sum, bound, times(ce(i, k), bc(k, l), bound));
                }
                firstBound += bound * std::fabs(as(l, j));
                add(first, firstBound, times(sum, as(l, j), firstBound));
            }
            for (int k = 0; k < inner; ++k) {
                if (ce(i, k) == 0.0 && !ceError) continue;
                double sum = 0.0, bound = 0.0;
                for (int l = 0; l < p; ++l) {
                    if (bcError) bound += (*bcError)(k, l) * std::fabs(as(l, j));
                    add(sum, bound, times(bc(k, l), as(l, j), bound));
                }
                if (ceError) secondBound += (*ceError)(i, k) * std::fabs(sum);
                secondBound += std::fabs(ce(i, k)) * bound;
                add(second, secondBound, times(ce(i, k), sum, secondBound));
            }
            if (t0) {
                add(first, firstBound, -(*t0)(i, j));
                add(second, secondBound, -(*t0)(i, j));
            }
            const bool firstBetter = !(secondBound < firstBound);
            const double sum = firstBetter ? first : second;
            const double bound = firstBetter ? firstBound : secondBound;
            d(i, j) = std::fabs(sum) <= 2.0 * bound ? 0.0 : sum;
            bounds(i, j) = d(i, j) == 0.0 ? 0.0 : bound;
        }
}

void ProductWithBound(const Matrix& x, bool xTransposed, const Matrix& y, bool yTransposed,
                      Matrix& product, Matrix& bound) {
    const int rows = xTransposed ? x.cols() : x.rows(), inner = xTransposed ? x.rows() : x.cols();
    const int cols = yTransposed ? y.rows() : y.cols();
    product.resize(rows, cols);
    bound.resize(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0, magnitude = 0.0;
            bool exact = true;
            for (int l = 0; l < inner; ++l) {
                const double a = xTransposed ? x(l, i) : x(i, l);
                const double b = yTransposed ? y(j, l) : y(l, j);
                const double term = a * b;
                const double next = sum + term;
                // A product and a sum that made no rounding (a basis that
                // only permutes coordinates, whole coefficients) leave the
                // element exact: its bound is 0, and a difference of means
                // a unit in the last place apart stays the effect it is.
                exact = exact && ProductExact(a, b, term) && SumExact(sum, term, next);
                sum = next;
                magnitude += std::fabs(term);
            }
            product(i, j) = sum;
            bound(i, j) = exact ? 0.0 : 2.0 * (inner + 2) * kUnitRounding * magnitude;
        }
}

namespace {

// Whether the columns of `basis` are signed coordinate vectors (one element
// of 1 or -1 each, the others 0): C in its coordinates is C's own
// coefficients, exactly.
bool SignedPermutation(const Matrix& basis) {
    for (int j = 0; j < basis.cols(); ++j) {
        int units = 0;
        for (int i = 0; i < basis.rows(); ++i) {
            const double x = std::fabs(basis(i, j));
            if (x == 1.0)
                ++units;
            else if (x != 0.0)
                return false;
        }
        if (units != 1) return false;
    }
    return true;
}

// Double-double numbers (hi + lo, |lo| <= u |hi|): some 106 bits, enough
// to tell a part of C of 1e-16 of its row from rounding of a zero.
struct Double2 {
    double hi = 0.0, lo = 0.0;
};

Double2 Normalized(double hi, double lo) {
    const double s = hi + lo;
    return {s, lo - (s - hi)};
}

Double2 operator+(Double2 a, Double2 b) {
    const double s = a.hi + b.hi, bb = s - a.hi;
    const double e = (a.hi - (s - bb)) + (b.hi - bb);
    return Normalized(s, e + a.lo + b.lo);
}

Double2 operator-(Double2 a) {
    return {-a.hi, -a.lo};
}

Double2 operator*(Double2 a, Double2 b) {
    const double p = a.hi * b.hi;
    const double e = std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
    return Normalized(p, e);
}

Double2 operator/(Double2 a, Double2 b) {
    const double q1 = a.hi / b.hi;
    Double2 r = a + -(Double2{q1, 0.0} * b);
    const double q2 = r.hi / b.hi;
    r = r + -(Double2{q2, 0.0} * b);
    const double q3 = r.hi / b.hi;
    return Normalized(q1, q2) + Double2{q3, 0.0};
}

Double2 SquareRoot(Double2 a) {
    if (!(a.hi > 0.0)) return {};
    const double x = std::sqrt(a.hi);
    const Double2 rest = a + -(Double2{x, 0.0} * Double2{x, 0.0});
    return Double2{x, 0.0} + rest / Double2{2.0 * x, 0.0};
}

}  // namespace

ExactDirections ExactDirectionsOf(const Matrix& gradedRows, const Matrix& rowSpace) {
    const int width = gradedRows.rows(), q = gradedRows.cols();
    ExactDirections none;
    if (rowSpace.rows() != q || rowSpace.cols() != width || width == 0) return none;
    std::vector<Double2> e(static_cast<std::size_t>(width) * q);
    for (int a = 0; a < width; ++a) {
        Double2* v = &e[static_cast<std::size_t>(a) * q];
        for (int j = 0; j < q; ++j) v[j] = {gradedRows(a, j), 0.0};
        for (int pass = 0; pass < 2; ++pass)
            for (int b = 0; b < a; ++b) {
                const Double2* u = &e[static_cast<std::size_t>(b) * q];
                Double2 along;
                for (int j = 0; j < q; ++j) along = along + u[j] * v[j];
                for (int j = 0; j < q; ++j) v[j] = v[j] + -(along * u[j]);
            }
        Double2 squares;
        for (int j = 0; j < q; ++j) squares = squares + v[j] * v[j];
        const Double2 norm = SquareRoot(squares);
        if (!(norm.hi > 0.0 && std::isfinite(norm.hi))) return none;
        double cosine = 0.0;
        for (int j = 0; j < q; ++j) {
            v[j] = v[j] / norm;
            cosine += v[j].hi * rowSpace(j, a);
        }
        // The computed coordinate is this direction to rounding, or the
        // rows are not those that gave it.
        if (!(std::fabs(cosine) > 0.5)) return none;
        if (cosine < 0.0)
            for (int j = 0; j < q; ++j) v[j] = -v[j];
    }
    ExactDirections out;
    out.width = width;
    out.q = q;
    for (const Double2& x : e) {
        out.hi.push_back(x.hi);
        out.lo.push_back(x.lo);
    }
    return out;
}

namespace {

// The rank of the k x n matrix `m` (row-major, double-double), entries at
// or below `zero` taken as 0: Gaussian elimination with complete pivoting.
int RankOf(std::vector<Double2> m, int k, int n, double zero) {
    int rank = 0;
    std::vector<bool> rowUsed(k, false), colUsed(n, false);
    while (rank < std::min(k, n)) {
        int pr = -1, pc = -1;
        double best = zero;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < n; ++j)
                if (!rowUsed[i] && !colUsed[j] && std::fabs(m[i * n + j].hi) > best) {
                    best = std::fabs(m[i * n + j].hi);
                    pr = i;
                    pc = j;
                }
        if (pr < 0) break;
        rowUsed[pr] = colUsed[pc] = true;
        ++rank;
        for (int i = 0; i < k; ++i) {
            if (rowUsed[i]) continue;
            const Double2 f = m[i * n + pc] / m[pr * n + pc];
            for (int j = 0; j < n; ++j) m[i * n + j] = m[i * n + j] + -(f * m[pr * n + j]);
        }
    }
    return rank;
}

// x := a^-1 x for the n x n matrix `a` (row-major, double-double) by
// Gaussian elimination with partial pivoting; false where a pivot is 0.
bool SolveInPlace(std::vector<Double2> a, std::vector<Double2>& x, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int i = col + 1; i < n; ++i)
            if (std::fabs(a[i * n + col].hi) > std::fabs(a[pivot * n + col].hi)) pivot = i;
        if (!(std::fabs(a[pivot * n + col].hi) > 0.0)) return false;
        if (pivot != col) {
            for (int j = 0; j < n; ++j) std::swap(a[pivot * n + j], a[col * n + j]);
            std::swap(x[pivot], x[col]);
        }
        for (int i = col + 1; i < n; ++i) {
            const Double2 f = a[i * n + col] / a[col * n + col];
            for (int j = col; j < n; ++j) a[i * n + j] = a[i * n + j] + -(f * a[col * n + j]);
            x[i] = x[i] + -(f * x[col]);
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        Double2 v = x[i];
        for (int j = i + 1; j < n; ++j) v = v + -(a[i * n + j] * x[j]);
        x[i] = v / a[i * n + i];
    }
    return true;
}

// The exact sum of doubles as a nonoverlapping expansion, smallest
// component first (Shewchuk, 1997, Grow-Expansion with zero elimination).
void Grow(std::vector<double>& expansion, double term) {
    double q = term;
    std::size_t kept = 0;
    for (double e : expansion) {
        const double s = q + e, bb = s - q;
        const double error = (q - (s - bb)) + (e - bb);
        if (error != 0.0) expansion[kept++] = error;
        q = s;
    }
    expansion.resize(kept);
    if (q != 0.0) expansion.push_back(q);
}

// An expansion to double-double, its components summed smallest first.
Double2 ToDouble2(const std::vector<double>& expansion) {
    Double2 sum;
    for (double e : expansion) sum = sum + Double2{e, 0.0};
    return sum;
}

// Row r's part off the span of the rows `heavier` (the first `count` rows
// that gave the directions) to its own digits, not the row's: a part of
// 1e-32 of its row, which the double-double dot product with a direction
// cannot tell from that product's rounding. The coefficients tau on those
// rows come from their normal equations in double-double and are refined
// (Wilkinson's iterative refinement) on the residual r - sum tau_a x_a,
// each element of which is summed exactly from error-free products: the
// residual's part in their span shrinks by the equations' condition times
// 2^-104 each step, what lies off it stays. `bound` takes what is left in
// the span (by the last step) and the rounding of the residual's digits.
std::vector<Double2> PartOffHeavierRows(const ExactDirections& directions, int count,
                                        const double* r, int q, double& leftInSpan) {
    auto rows = [&directions](int a, int j) { return directions.Row(a, j); };
    std::vector<Double2> gram(static_cast<std::size_t>(count) * count);
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            for (int j = 0; j < q; ++j)
                gram[a * count + b] =
                    gram[a * count + b] + Double2{rows(a, j), 0.0} * Double2{rows(b, j), 0.0};
    double rowSum = 0.0;
    for (int j = 0; j < q; ++j) rowSum += std::fabs(r[j]);
    std::vector<std::vector<Double2>> steps;  // the pieces of tau
    std::vector<Double2> residual(q);
    leftInSpan = HUGE_VAL;
    for (int step = 0; step < 12; ++step) {
        for (int j = 0; j < q; ++j) {
            std::vector<double> sum;
            Grow(sum, r[j]);
            for (const auto& tau : steps)
                for (int a = 0; a < count; ++a)
                    for (double piece : {tau[a].hi, tau[a].lo}) {
                        const double p = -piece * rows(a, j);
                        Grow(sum, std::fma(-piece, rows(a, j), -p));
                        Grow(sum, p);
                    }
            residual[j] = ToDouble2(sum);
        }
        std::vector<Double2> along(count);
        for (int a = 0; a < count; ++a)
            for (int j = 0; j < q; ++j)
                along[a] = along[a] + Double2{rows(a, j), 0.0} * residual[j];
        if (!SolveInPlace(gram, along, count)) break;
        // What the step would take off the residual, by its size.
        double moved = 0.0, size = 0.0;
        for (int j = 0; j < q; ++j) {
            Double2 m;
            for (int a = 0; a < count; ++a) m = m + along[a] * Double2{rows(a, j), 0.0};
            moved += std::fabs(m.hi);
            size += std::fabs(residual[j].hi);
        }
        leftInSpan = moved;
        // Done where what is left in the span is nothing beside the
        // residual, or the residual nothing beside the row: 2^-600 of it,
        // beside a cell of the smallest weight (2^-1074, a root of
        // 2^-537), moves M by less than 2^-120 of itself.
        if (moved == 0.0 || !(moved > 0x1p-200 * size) || !(size > 0x1p-600 * rowSum) || step == 11)
            break;
        steps.push_back(along);
    }
    return residual;
}

// The rows `cr` (k x q) on the exact directions, in double-double: what a
// typed row leaves off the heavier cells' span is its part along the
// lighter directions, to some 1e-30 of the row; where that part lies
// within 2^-90 of the row, it is computed again from the row's residual
// off the heavier rows (PartOffHeavierRows), to its own digits. `bound`
// holds how far each may lie from the exact part. False without
// directions that fit.
bool ExactCoordinates(const Matrix& cr, const ExactDirections& directions,
                      std::vector<Double2>& out, std::vector<double>& bound) {
    const int k = cr.rows(), q = cr.cols(), width = directions.width;
    if (width == 0 || directions.q != q) return false;
    out.assign(static_cast<std::size_t>(k) * width, Double2{});
    bound.assign(static_cast<std::size_t>(k) * width, 0.0);
    const bool refinable = directions.rows.size() == static_cast<std::size_t>(width) * q;
    auto direction = [&](int a, int j) {
        const std::size_t at = static_cast<std::size_t>(a) * q + j;
        return Double2{directions.hi[at], directions.lo[at]};
    };
    std::vector<double> row(q);
    for (int i = 0; i < k; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < q; ++j) {
            row[j] = cr(i, j);
            rowSum += std::fabs(row[j]);
        }
        for (int a = 0; a < width; ++a) {
            Double2 sum;
            for (int j = 0; j < q; ++j) sum = sum + Double2{row[j], 0.0} * direction(a, j);
            const std::size_t at = static_cast<std::size_t>(i) * width + a;
            out[at] = sum;
            bound[at] = 0x1p-100 * rowSum;
            if (a == 0 || !refinable || !(std::fabs(sum.hi) <= 0x1p-90 * rowSum)) continue;
            double leftInSpan = 0.0;
            const std::vector<Double2> residual =
                PartOffHeavierRows(directions, a, row.data(), q, leftInSpan);
            // r . u_a, the direction a unit vector off the heavier rows.
            Double2 part;
            double residualSum = 0.0;
            for (int j = 0; j < q; ++j) {
                part = part + residual[j] * direction(a, j);
                residualSum += std::fabs(residual[j].hi);
            }
            out[at] = part;
            bound[at] = 0x1p-100 * residualSum + 2.0 * leftInSpan;
        }
    }
    return true;
}

// The rows of `out.ce` (C on a design whose coordinates are graded by the
// cells' weights) combined into echelon form from the lightest coordinate
// (smallest pivot of the design's factor R) on: a Householder reflection
// of the rows not yet taken brings each coordinate's coefficients into one
// row, and the others' become exactly 0. Two rows whose coefficients on
// the cells of weight 1e-100 are parallel (-1 -1 and 2 2) then give one
// row on those cells and one that avoids them exactly, which keeps the
// contrast of the heavy cells that the other rows only reach together;
// combined as they were typed, rounding of 1e-16 in that combination was
// read as a coefficient on the light cells and outweighed everything the
// heavy cells estimate. What a reflection leaves of the other rows in its
// coordinate is rounding of an exact 0 (the combination that avoids it
// exists), and is made 0. A coordinate whose coefficients all lie within
// the rounding they carry is rounding of a zero and made 0 too: the
// rounding of bringing C onto the design's coordinates (none where those
// are the cells' own, as in a cell-means design, so that no typed
// coefficient is ever dropped there, however small against its row: 5e-13
// on a cell of mean 3e12, or 1e-12 on a cell of weight 1e-30, whose
// variance outweighs the rest), that of the coordinates themselves
// (`exactCoordinates` false) and that of the reflections made before it.
// What is made 0 is added to the rounding bound, as is the reflections'
// own; the hypothesis does not change with the rows' writing, so the
// orthogonal combination changes no answer.
// Where the coordinates carry rounding, that rule alone would also make 0
// a typed part of C smaller than it (1e-15 of a row, off what the heavier
// cells estimate, on a cell of weight 1e-300 whose variance outweighs the
// rest): `exact`, the rows on the coordinates in double-double, tells the
// two apart. Before any reflection the rows are as typed, and a part that
// is not 0 there takes its double-double value; after one, the rows
// combined hold a part the coordinate does not round away where the rows'
// parts on the coordinates taken so far have a rank above the reflections
// made, and the first typed row with such a part goes to `takenAsZero`.
// A part of a row judged in double-double that is left open: by the
// numbers typed (`typed`) or by the arithmetic, it may lie anywhere within
// `delta` of its value, 0 included, on coordinate `coordinate`; `row` is
// the typed row (of those taken) it comes from most.
struct OpenPart {
    int coordinate = 0, row = 0;
    double delta = 0.0;
    bool typed = false;
};

// How far the open rows' parts on coordinate c may move while the numbers
// typed move within their rounding: each open row is sum_l t(i, l) of the
// typed rows, each of which moves by its own rounding (`crRounding`); and
// the heavier coordinates' rows of X move by theirs, which moves what a row
// leaves off them by its coefficients on those rows times their movement.
std::vector<double> TypedBounds(const Matrix& ce, const Matrix& t, const std::vector<int>& open,
                                int c, const ExactDirections& directions,
                                const Matrix* crRounding) {
    const int k = ce.rows(), q = directions.q;
    std::vector<double> bounds(k, 0.0);
    const std::size_t size = static_cast<std::size_t>(directions.width) * q;
    const bool xTyped = directions.rowsRounding.size() == size && directions.rows.size() == size;
    std::vector<double> lineRounding(k, 0.0);
    if (crRounding)
        for (int l = 0; l < k; ++l)
            for (int j = 0; j < q; ++j) lineRounding[l] += (*crRounding)(l, j);
    std::vector<double> rowRounding(c, 0.0);
    // L(a, b) = x_a . u_b for the heavier rows a, b < c (lower triangular).
    std::vector<double> lower(static_cast<std::size_t>(c) * c, 0.0);
    if (xTyped)
        for (int a = 0; a < c; ++a) {
            for (int j = 0; j < q; ++j) rowRounding[a] += directions.RowRounding(a, j);
            for (int b = 0; b <= a; ++b)
                for (int j = 0; j < q; ++j)
                    lower[a * c + b] +=
                        directions.Row(a, j) * directions.hi[static_cast<std::size_t>(b) * q + j];
        }
    for (int i : open) {
        double bound = 0.0;
        for (int l = 0; l < k; ++l) bound += std::fabs(t(i, l)) * lineRounding[l];
        if (xTyped) {
            // The row on the heavier coordinates as a combination of their
            // rows: L' tau = ce(i, 0 .. c-1).
            std::vector<double> tau(c, 0.0);
            for (int b = c - 1; b >= 0; --b) {
                double v = ce(i, b);
                for (int a = b + 1; a < c; ++a) v -= tau[a] * lower[a * c + b];
                tau[b] = lower[b * c + b] != 0.0 ? v / lower[b * c + b] : 0.0;
            }
            for (int a = 0; a < c; ++a) bound += std::fabs(tau[a]) * rowRounding[a];
        }
        bounds[i] = 2.0 * bound;
    }
    return bounds;
}

void EchelonByWeight(DesignContrast& out, const Matrix& factor, const std::vector<int>& pivots,
                     const Matrix& cr, bool exactCoordinates, const std::vector<Double2>* exact,
                     const std::vector<double>* exactBound, const ExactDirections* directions,
                     const Matrix* crRounding, std::vector<OpenPart>& openParts) {
    Matrix& ce = out.ce;
    const int k = ce.rows(), width = ce.cols();
    std::vector<double> weightOf(width, 0.0);
    for (int j = 0; j < width; ++j) weightOf[pivots[j]] = std::fabs(factor(j, j));
    std::vector<int> lightFirst(width);
    for (int j = 0; j < width; ++j) lightFirst[j] = j;
    std::stable_sort(lightFirst.begin(), lightFirst.end(),
                     [&](int x, int y) { return weightOf[x] < weightOf[y]; });
    std::vector<double> columnNorm(width, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < width; ++j) columnNorm[j] += ce(i, j) * ce(i, j);
    for (double& x : columnNorm) x = std::sqrt(x);
    // The coordinates' own rounding in each row: an orthonormal basis
    // computed by reflections is off by a few units of rounding in each
    // element, which a row carries in proportion to its coefficients.
    std::vector<double> coordinateRounding(k, 0.0);
    if (!exactCoordinates)
        for (int i = 0; i < k; ++i) {
            double sum = 0.0;
            for (int j = 0; j < cr.cols(); ++j) sum += std::fabs(cr(i, j));
            coordinateRounding[i] = kCoordinateRounding * (width + 2) * kUnitRounding * sum;
        }
    // A part of a row in double-double at or below this share of the row's
    // sum of magnitudes is rounding of that arithmetic.
    constexpr double kExactZero = 0x1p-100;
    std::vector<double> rowSum(k, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < cr.cols(); ++j) rowSum[i] += std::fabs(cr(i, j));
    const double largestSum = *std::max_element(rowSum.begin(), rowSum.end());
    auto exactAt = [&](int i, int c) { return (*exact)[static_cast<std::size_t>(i) * width + c]; };
    std::vector<int> taken, reflected;
    int reflections = 0;
    Matrix t(k, k), error0;
    t = 0.0;
    for (int i = 0; i < k; ++i) t(i, i) = 1.0;
    CopyMatrix(out.ceError, error0);
    std::vector<double> dropped(width, 0.0), v(k);
    std::vector<int> open(k);
    bool mixed = false;
    for (int i = 0; i < k; ++i) open[i] = i;
    for (int c : lightFirst) {
        if (open.empty()) break;
        double squares = 0.0;
        bool rounding = true;
        for (int i : open) {
            squares += ce(i, c) * ce(i, c);
            const double bound = out.ceError(i, c) + coordinateRounding[i] +
                                 reflections * 4.0 * (k + 2) * kUnitRounding * columnNorm[c];
            rounding = rounding && std::fabs(ce(i, c)) <= bound;
        }
        taken.push_back(c);
        if (rounding && exact) {
            // The open rows' parts on this coordinate in double-double: each
            // open row is sum_l t(i, l) of the typed rows, whose parts on the
            // coordinates reflected so far are 0 only to rounding of t; the
            // least change of its t that makes them exactly 0 gives the
            // combination the reflections stand for.
            const int r = static_cast<int>(reflected.size());
            std::vector<Double2> gram(static_cast<std::size_t>(r) * r);
            for (int a = 0; a < r; ++a)
                for (int b = 0; b < r; ++b)
                    for (int l = 0; l < k; ++l)
                        gram[a * r + b] =
                            gram[a * r + b] + exactAt(l, reflected[a]) * exactAt(l, reflected[b]);
            bool solved = true, real = false;
            std::vector<double> value(k, 0.0), arithmeticBound(k, 0.0);
            for (int i : open) {
                std::vector<Double2> y(r);
                for (int a = 0; a < r; ++a)
                    for (int l = 0; l < k; ++l)
                        y[a] = y[a] + Double2{t(i, l), 0.0} * exactAt(l, reflected[a]);
                solved = solved && SolveInPlace(gram, y, r);
                // With how far the exact parts combined may lie from the
                // sum: each part's own bound, and the combination's rounding.
                Double2 sum;
                double bound = 0.0;
                for (int l = 0; l < k; ++l) {
                    Double2 coefficient{t(i, l), 0.0};
                    for (int a = 0; a < r; ++a)
                        coefficient = coefficient + -(exactAt(l, reflected[a]) * y[a]);
                    sum = sum + coefficient * exactAt(l, c);
                    bound += std::fabs(coefficient.hi) *
                             ((*exactBound)[static_cast<std::size_t>(l) * width + c] +
                              0x1p-100 * std::fabs(exactAt(l, c).hi));
                }
                value[i] = sum.hi;
                arithmeticBound[i] = bound;
                real = real || std::fabs(value[i]) > bound;
            }
            // Parts the numbers typed, or the arithmetic, leave open.
            if (solved && directions) {
                const std::vector<double> typedBound =
                    TypedBounds(ce, t, open, c, *directions, crRounding);
                // Rows combined to avoid a light cell take the combination
                // that avoids it exactly: what is left within the
                // arithmetic's bound there is its rounding.
                for (int i : open) {
                    const double arithmetic = reflected.empty() ? arithmeticBound[i] : 0.0;
                    if (!(std::fabs(value[i]) <= std::max(typedBound[i], arithmetic))) continue;
                    int from = 0;
                    for (int l = 1; l < k; ++l)
                        if (std::fabs(t(i, l)) > std::fabs(t(i, from))) from = l;
                    openParts.push_back({c, from,
                                         std::fabs(value[i]) + std::max(typedBound[i], arithmetic),
                                         typedBound[i] > arithmetic});
                }
            }
            if (!solved) {
                // No combination found: whether the part is rounding is not
                // told, and the row says so.
                const int n = static_cast<int>(taken.size());
                std::vector<Double2> parts(static_cast<std::size_t>(k) * n);
                for (int i = 0; i < k; ++i)
                    for (int l = 0; l < n; ++l) parts[i * n + l] = exactAt(i, taken[l]);
                if (out.takenAsZero < 0 && RankOf(parts, k, n, 0x1p-96 * largestSum) > reflections)
                    for (int i = 0; i < k && out.takenAsZero < 0; ++i)
                        if (std::fabs(exactAt(i, c).hi) > kExactZero * rowSum[i])
                            out.takenAsZero = i;
            } else if (real) {
                squares = 0.0;
                for (int i : open) {
                    ce(i, c) = value[i];
                    const double bound =
                        2.0 * kUnitRounding * std::fabs(ce(i, c)) + arithmeticBound[i];
                    out.ceError(i, c) = bound;
                    if (!mixed) error0(i, c) = bound;
                    squares += ce(i, c) * ce(i, c);
                }
                rounding = false;
            }
        }
        const double norm = std::sqrt(squares);
        if (norm == 0.0) continue;
        if (rounding) {
            dropped[c] += norm;
            for (int i : open) ce(i, c) = 0.0;
            continue;
        }
        const int first = open.front();
        if (open.size() > 1) {
            const double alpha = ce(first, c) >= 0.0 ? -norm : norm;
            double beta = 0.0;
            for (int i : open) {
                v[i] = ce(i, c) - (i == first ? alpha : 0.0);
                beta += v[i] * v[i];
            }
            auto reflect = [&](Matrix& x) {
                for (int col = 0; col < x.cols(); ++col) {
                    double along = 0.0;
                    for (int i : open) along += v[i] * x(i, col);
                    if (along == 0.0) continue;
                    const double f = 2.0 * along / beta;
                    for (int i : open) x(i, col) -= f * v[i];
                }
            };
            reflect(ce);
            reflect(t);
            mixed = true;
            ++reflections;
            reflected.push_back(c);
            double residue = 0.0;
            for (int i : open)
                if (i != first) {
                    residue += ce(i, c) * ce(i, c);
                    ce(i, c) = 0.0;
                }
            dropped[c] += std::sqrt(residue);
            ce(first, c) = alpha;
        }
        open.erase(open.begin());
    }
    // The rounding: that of the rows combined, what was made 0 and the
    // reflections' own, each bounded per coordinate (the combinations are
    // orthogonal, so no entry exceeds its column's norm).
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < width; ++j) {
            double bound =
                dropped[j] + (mixed ? 4.0 * (k + 2) * kUnitRounding * columnNorm[j] : 0.0);
            for (int l = 0; l < k; ++l) bound += std::fabs(t(i, l)) * error0(l, j);
            out.ceError(i, j) = bound;
        }
    out.mix.reference(t);
}

}  // namespace

DesignContrast ContrastOnDesign(const Matrix& C, const std::vector<int>& rows,
                                const Matrix& rowSpace, bool rotated, bool graded,
                                const Matrix& factor, const std::vector<int>& pivots,
                                const ExactDirections* directions, const Matrix* cRounding) {
    const int k = static_cast<int>(rows.size()), q = C.cols(), width = factor.rows();
    DesignContrast out;
    out.exponent.assign(k, 0);
    out.typedExponent.assign(k, 0);
    // Each row scaled to its largest element in [1, 2): coefficients of
    // 1e-20, or of 1e-310, are the contrast of 1.
    Matrix cr(k, q);
    for (int i = 0; i < k; ++i) {
        double largest = 0.0;
        for (int j = 0; j < q; ++j) largest = std::max(largest, std::fabs(C(rows[i], j)));
        if (largest > 0.0 && std::isfinite(largest)) out.typedExponent[i] = -ExponentOf(largest);
        for (int j = 0; j < q; ++j) cr(i, j) = std::ldexp(C(rows[i], j), out.typedExponent[i]);
    }
    Matrix crRounding;
    const bool typedRounding = cRounding && cRounding->rows() == C.rows() && cRounding->cols() == q;
    if (typedRounding) {
        crRounding.resize(k, q);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < q; ++j)
                crRounding(i, j) = std::ldexp((*cRounding)(rows[i], j), out.typedExponent[i]);
    }
    std::vector<OpenPart> openParts;
    // Where X has not full column rank, C is taken on the row space (C V):
    // the part of an estimable C off it (within the estimability bar) is no
    // contrast of the cell means, and would make the effect change with how
    // B is written for the same means.
    out.ce.resize(k, width);
    if (rotated)
        ProductWithBound(cr, false, rowSpace, false, out.ce, out.ceError);
    else if (width > 0)
        CopyMatrix(cr, out.ce);
    if (graded && rotated && k > 0 && width > 0) {
        const bool exactCoordinates = SignedPermutation(rowSpace);
        std::vector<Double2> exact;
        std::vector<double> exactBound;
        const bool judged =
            !exactCoordinates && directions && ExactCoordinates(cr, *directions, exact, exactBound);
        EchelonByWeight(out, factor, pivots, cr, exactCoordinates, judged ? &exact : nullptr,
                        &exactBound, judged ? directions : nullptr,
                        typedRounding ? &crRounding : nullptr, openParts);
        if (out.takenAsZero >= 0) out.takenAsZero = rows[out.takenAsZero];
    }
    // The factor is of the columns in pivoted order (Y P = Q R), so K R
    // = C P: C's columns are taken in that order.
    Matrix kf(k, width), kBound(k, width);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < width; ++j) {
            double v = out.ce(i, pivots[j]), magnitude = std::fabs(v);
            for (int l = 0; l < j; ++l) {
                v -= kf(i, l) * factor(l, j);
                magnitude += std::fabs(kf(i, l) * factor(l, j));
            }
            kf(i, j) = v / factor(j, j);
            kBound(i, j) = 2.0 * (j + 2) * kUnitRounding * magnitude / std::fabs(factor(j, j));
        }
    // An open part matters where moving it within its bound moves M (a
    // diagonal element |K_i|²) by more than 1e-9 of itself, which the nine
    // digits λ shows below 1e6 would see: the change of coordinate c by
    // delta moves each row of K by delta z, z R = e_c.
    constexpr double kOpenPartMatters = 1e-9;
    // In long double: z and the rows of K reach 1/sqrt of a subnormal weight,
    // whose squares the doubles do not hold.
    for (const OpenPart& part : openParts) {
        if (!(part.delta > 0.0)) continue;
        int from = 0;
        while (from < width && pivots[from] != part.coordinate) ++from;
        long double zSquares = 0.0L;
        std::vector<long double> z(width, 0.0L);
        for (int j = from; j < width; ++j) {
            long double v = j == from ? 1.0L : 0.0L;
            for (int l = from; l < j; ++l) v -= z[l] * factor(l, j);
            z[j] = v / factor(j, j);
            zSquares += z[j] * z[j];
        }
        const long double zNorm = std::sqrt(zSquares), move = part.delta * zNorm;
        for (int i = 0; i < k; ++i) {
            long double rowSquares = 0.0L, along = 0.0L;
            for (int j = 0; j < width; ++j) {
                rowSquares += static_cast<long double>(kf(i, j)) * kf(i, j);
                along += kf(i, j) * z[j];
            }
            along = zNorm > 0.0L ? std::fabs(along) / zNorm : 0.0L;
            if (!(move * (2.0L * along + move) <= kOpenPartMatters * rowSquares)) {
                int& which = part.typed ? out.turnsOnTypedDigits : out.beyondJudgement;
                if (which < 0) which = rows[part.row];
                break;
            }
        }
    }
    // Each row of K, and with it of C, by a power of two to its largest
    // element near 1: M then lies within powers of two of its correlation
    // form, whatever the cells' weights and the contrasts' scales.
    for (int i = 0; i < k; ++i) {
        double largest = 0.0;
        for (int j = 0; j < width; ++j) largest = std::max(largest, std::fabs(kf(i, j)));
        if (!(largest > 0.0 && std::isfinite(largest))) continue;
        const int e = -ExponentOf(largest);
        out.exponent[i] = e;
        for (int j = 0; j < width; ++j) {
            kf(i, j) = std::ldexp(kf(i, j), e);
            kBound(i, j) = std::ldexp(kBound(i, j), e);
            out.ce(i, j) = std::ldexp(out.ce(i, j), e);
            if (rotated) out.ceError(i, j) = std::ldexp(out.ceError(i, j), e);
        }
    }
    ProductWithBound(kf, false, kf, true, out.metric.gram, out.metric.gramBound);
    // K's rows carry M's digits (each element with the rounding of its
    // triangular solve).
    out.metric.byVectors = true;
    out.metric.vectors.reference(kf);
    out.metric.vectorsBound.reference(kBound);
    return out;
}

double NullValueOfRow(const DesignContrast& contrast, const Matrix& theta0,
                      const std::vector<int>& rows, int i, int column, int shift) {
    const int k = static_cast<int>(rows.size());
    if (contrast.mix.size() == 0)
        return std::ldexp(theta0(rows[i], column),
                          contrast.exponent[i] + contrast.typedExponent[i] + shift);
    double sum = 0.0;
    for (int l = 0; l < k; ++l)
        sum += contrast.mix(i, l) *
               std::ldexp(theta0(rows[l], column),
                          contrast.exponent[i] + contrast.typedExponent[l] + shift);
    return sum;
}

// The responses are factored largest scale first: L' D A then adds to each
// coordinate only the rows of D A that come after it, of the same or a
// smaller scale, so that a response of small variance keeps its own digits
// beside one of variance 1e100 (in L' D A in the responses' order, the
// coordinate of the first response took the 1e50 of the second, and with it
// whatever of the first a contrast weighed).
SigmaFactor FactorOfSigma(const Matrix& Sigma) {
    SigmaFactor out;
    const int p = Sigma.rows();
    out.size = p;
    out.scale.assign(p, 1.0);
    out.order.resize(p);
    for (int l = 0; l < p; ++l) out.order[l] = l;
    for (int l = 0; l < p; ++l) {
        const double variance = Sigma(l, l);
        if (!(variance > 0.0 && std::isfinite(variance))) return out;
        out.scale[l] = std::ldexp(1.0, static_cast<int>(std::floor(ExponentOf(variance) / 2.0)));
    }
    std::stable_sort(out.order.begin(), out.order.end(),
                     [&out](int x, int y) { return out.scale[x] > out.scale[y]; });
    Matrix r(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) r(i, j) = Sigma(i, j) / (out.scale[i] * out.scale[j]);
    if (!CholeskyInOrder(r, out.order, out.lower)) return out;
    // A pivot at rounding of its diagonal is a Sigma singular to rounding:
    // its factor tells nothing the Gram matrix does not.
    for (int l = 0; l < p; ++l) {
        const double pivot = out.lower[l * p + l];
        if (!(pivot * pivot > 64.0 * p * kUnitRounding * r(out.order[l], out.order[l]))) return out;
    }
    out.ok = true;
    return out;
}

double ConditionOfSigma(const SigmaFactor& factor) {
    if (!factor.ok) return HUGE_VAL;
    const int p = factor.size;
    double largest = 0.0, smallest = HUGE_VAL;
    for (int l = 0; l < p; ++l) {
        largest = std::max(largest, factor.lower[l * p + l]);
        smallest = std::min(smallest, factor.lower[l * p + l]);
    }
    return smallest > 0.0 ? (largest / smallest) * (largest / smallest) : HUGE_VAL;
}

SigmaFactor MovedTowardsSingular(const Matrix& Sigma, const SigmaFactor& factor) {
    SigmaFactor out;
    if (!factor.ok) return out;
    const int p = factor.size;
    out.size = p;
    out.scale = factor.scale;
    out.order = factor.order;
    // The direction of least variance of R by inverse iteration on its
    // factor (in the factor's order), from a start of alternating signs.
    std::vector<double> x(p), y(p);
    for (int l = 0; l < p; ++l) x[l] = (l % 2 == 0 ? 1.0 : -1.0) * (1.0 + 0.1 * l);
    const std::vector<double>& L = factor.lower;
    for (int iteration = 0; iteration < 4; ++iteration) {
        for (int l = 0; l < p; ++l) {
            double v = x[l];
            for (int t = 0; t < l; ++t) v -= L[l * p + t] * y[t];
            y[l] = v / L[l * p + l];
        }
        for (int l = p - 1; l >= 0; --l) {
            double v = y[l];
            for (int t = l + 1; t < p; ++t) v -= L[t * p + l] * x[t];
            x[l] = v / L[l * p + l];
        }
        double largest = 0.0;
        for (double v : x) largest = std::max(largest, std::fabs(v));
        if (!(largest > 0.0 && std::isfinite(largest))) return out;
        for (double& v : x) v /= largest;
    }
    // R in the factor's order, moved by (p + 2) u sqrt(R_ii R_jj) with the
    // signs of that direction, so that its variance along it falls.
    Matrix r(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            const int a = factor.order[i], b = factor.order[j];
            const double rij = Sigma(a, b) / (factor.scale[a] * factor.scale[b]);
            const double rii = Sigma(a, a) / (factor.scale[a] * factor.scale[a]);
            const double rjj = Sigma(b, b) / (factor.scale[b] * factor.scale[b]);
            const double sign = (x[i] >= 0.0) == (x[j] >= 0.0) ? 1.0 : -1.0;
            r(i, j) = rij - sign * (p + 2) * kUnitRounding * std::sqrt(rii * rjj);
        }
    std::vector<int> natural(p);
    for (int l = 0; l < p; ++l) natural[l] = l;
    if (!CholeskyInOrder(r, natural, out.lower)) return out;
    for (int l = 0; l < p; ++l)
        if (!(out.lower[l * p + l] > 0.0)) return out;
    out.ok = true;
    return out;
}

Matrix InSigmaMetric(const Matrix& A, const SigmaFactor& factor, Matrix* bound) {
    const int p = factor.size, m = A.cols();
    Matrix out(m, p), magnitude(m, p);
    out = 0.0;
    magnitude = 0.0;
    // Element r of a column is the sum over l >= r of L(l, r) D A(l, j),
    // l counting the responses in the factor's order: taken over the
    // coefficients that are not 0 (most contrasts weigh few responses).
    for (int j = 0; j < m; ++j)
        for (int l = 0; l < p; ++l) {
            const int response = factor.order[l];
            const double x = factor.scale[response] * A(response, j);
            if (x == 0.0) continue;
            for (int r = 0; r <= l; ++r) {
                const double term = factor.lower[l * p + r] * x;
                out(j, r) += term;
                magnitude(j, r) += std::fabs(term);
            }
        }
    if (bound) {
        bound->resize(m, p);
        for (int j = 0; j < m; ++j)
            for (int r = 0; r < p; ++r)
                (*bound)(j, r) = 2.0 * (p + 2) * kUnitRounding * magnitude(j, r);
    }
    return out;
}

ResponseContrast ResponseColumns(const Matrix& A, const std::vector<int>& cols, const Matrix& Sigma,
                                 const SigmaFactor& factor) {
    const int m = static_cast<int>(cols.size()), p = A.rows();
    ResponseContrast out;
    out.toUnit.resize(m);
    out.toCorrelation.assign(m, 1.0);
    out.unit.resize(p, m);
    for (int j = 0; j < m; ++j) {
        double largest = 0.0;
        for (int l = 0; l < p; ++l) largest = std::max(largest, std::fabs(A(l, cols[j])));
        out.toUnit[j] = UnitScale(largest);
        for (int l = 0; l < p; ++l) out.unit(l, j) = A(l, cols[j]) * out.toUnit[j];
    }
    // A' Sigma A over the responses some column weighs (most contrasts
    // weigh few of many): the terms left out are exact zeros, which change
    // no sum, and a report of many pairs over many responses is spared a
    // product of p x p for each.
    std::vector<int> used;
    for (int l = 0; l < p; ++l) {
        bool weighed = false;
        for (int j = 0; j < m; ++j) weighed = weighed || out.unit(l, j) != 0.0;
        if (weighed) used.push_back(l);
    }
    const int u = static_cast<int>(used.size());
    Matrix unitUsed(u, m), sigmaUsed(u, u), sa;
    for (int i = 0; i < u; ++i) {
        for (int j = 0; j < m; ++j) unitUsed(i, j) = out.unit(used[i], j);
        for (int k = 0; k < u; ++k) sigmaUsed(i, k) = Sigma(used[i], used[k]);
    }
    if (u > 0) {
        MatMulOp('T', 'N', unitUsed, sigmaUsed, sa);
        MatMul(sa, unitUsed, out.sigmaUnit);
    } else {
        out.sigmaUnit.resize(m, m);
        out.sigmaUnit = 0.0;
    }
    // Its rounding: 2 (2p + 1) u |A|' |Sigma| |A|.
    Matrix magnitude(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double sum = 0.0;
            for (int x = 0; x < u; ++x)
                for (int y = 0; y < u; ++y)
                    sum += std::fabs(unitUsed(x, i) * sigmaUsed(x, y) * unitUsed(y, j));
            magnitude(i, j) = sum;
        }
    out.bound.resize(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            out.bound(i, j) = 2.0 * (2 * p + 1) * kUnitRounding * magnitude(i, j);
    // Each column by a power of two to a variance near 1: responses in any
    // units are judged alike.
    std::vector<bool> noVariance(m, false);
    for (int j = 0; j < m; ++j) {
        const double variance = out.sigmaUnit(j, j);
        if (!(variance > out.bound(j, j))) {
            noVariance[j] = std::isfinite(variance);
            continue;
        }
        if (std::isfinite(variance))
            out.toCorrelation[j] =
                std::ldexp(1.0, -static_cast<int>(std::floor(ExponentOf(variance) / 2.0)));
    }
    out.sigmaStar.resize(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const bool none = noVariance[i] || noVariance[j];
            // One factor at a time: for a subnormal variance their product
            // (2^1030) lies beyond the range of numbers.
            const double ti = out.toCorrelation[i], tj = out.toCorrelation[j];
            out.sigmaStar(i, j) = none ? 0.0 : out.sigmaUnit(i, j) * ti * tj;
            out.bound(i, j) = none ? 0.0 : out.bound(i, j) * ti * tj;
        }
    CopyMatrix(out.unit, out.scaled);
    for (int j = 0; j < m; ++j)
        for (int l = 0; l < p; ++l) out.scaled(l, j) *= out.toCorrelation[j];
    out.metric.gram.reference(out.sigmaStar);
    out.metric.gramBound.reference(out.bound);
    // Of several columns, each of a variance of its own, A' Sigma A is
    // taken from the columns in Sigma's factor: its forming loses what lies
    // in their small differences (responses in units 1e6 apart, whose
    // contrasts are near parallel in Sigma's metric), the factor keeps it.
    bool everyVariance = true;
    for (bool none : noVariance) everyVariance = everyVariance && !none;
    if (m > 1 && factor.ok && factor.size == p && everyVariance) {
        out.metric.byVectors = true;
        out.metric.vectors.reference(InSigmaMetric(out.scaled, factor, &out.metric.vectorsBound));
    }
    return out;
}

namespace {

// The eigenvalues by the factors where M and S are positive definite, else
// by an eigen-solver on Q = S+ d' M+ d; true for the first.
bool EigenvaluesOf(const Matrix& d, const Metric& m, const Metric& S, int count, int shift,
                   std::vector<double>& values) {
    if (EigenvaluesFromFactors(d, m, S, count, shift, values)) return true;
    Matrix mi, dm, h, pinv, q;
    RealVector unused;
    PseudoInverseOf(m.gram, mi, unused);
    MatMulOp('T', 'N', d, mi, dm);
    MatMul(dm, d, h);
    PseudoInverseOf(S.gram, pinv, unused);
    MatMul(pinv, h, q);
    values = SortedEigenvalues(q);
    for (double& v : values) v = std::ldexp(v, 2 * shift);
    return false;
}

}  // namespace

// By the factors each eigenvalue is off by about the unit rounding times
// the conditions of M and S relative to itself; on Q each is off by that
// much of the largest. Where the eigenvalues used spread far, or M and S
// are ill-conditioned, how far they move when d, M and S (or the vectors
// whose Gram matrices they are) move within their own rounding tells what
// their digits are worth: two huge, nearly opposite columns of the effect,
// for one, leave the ordinary eigenvalue in their sum, which keeps only the
// digits their rounding left. Each eigenvalue is then taken off by four
// times the larger move of two such perturbations as well.
EigenvaluesWithErrors EigenvaluesOfEffect(const Matrix& d, const Matrix& dBound, const Metric& m,
                                          const Metric& S, int count, int used, double condition,
                                          double conditionOfForms, int shift) {
    EigenvaluesWithErrors out;
    const double unitErrors = 8.0 * (d.rows() + d.cols()) * kUnitRounding;
    if (EigenvaluesOf(d, m, S, count, shift, out.values)) {
        for (double e : out.values) out.errors.push_back(unitErrors * condition * e);
    } else {
        const double largest = out.values.empty() ? 0.0 : std::fabs(out.values.front());
        out.errors.assign(out.values.size(),
                          largest > 0.0 ? unitErrors * condition * largest : 0.0);
    }
    used = std::min(used, static_cast<int>(out.values.size()));
    double smallest = HUGE_VAL;
    for (int i = 0; i < used; ++i) smallest = std::min(smallest, out.values[i]);
    // Eigenvalues below 1 count as 1 here: their errors matter to the
    // statistics in absolute terms, which rounding of a largest of
    // ordinary size leaves far below any shown digit.
    constexpr double kSpread = 1e6;
    if (!(used > 0 && out.values[0] > 0.0 &&
          (!(out.values[0] <= kSpread * std::max(smallest, 1.0)) ||
           !(conditionOfForms <= kSpread))))
        return out;
    for (int pattern = 0; pattern < 2; ++pattern) {
        // All up, then signs that follow no row or column (symmetric for M
        // and S).
        auto sign = [pattern](int i, int j) {
            if (i > j) std::swap(i, j);
            return pattern == 0 || (i * 7 + j * 5 + i * j) % 3 != 0 ? 1.0 : -1.0;
        };
        auto moved = [&sign](const Matrix& x, const Matrix& bound, bool symmetric) {
            Matrix y(x.rows(), x.cols());
            for (int i = 0; i < x.rows(); ++i)
                for (int j = 0; j < x.cols(); ++j)
                    y(i, j) = x(i, j) + (symmetric ? sign(i, j) : sign(i, j + 1)) * bound(i, j);
            return y;
        };
        auto movedMetric = [&moved](const Metric& x) {
            Metric y;
            y.byVectors = x.byVectors;
            y.gram.reference(moved(x.gram, x.gramBound, true));
            if (x.byVectors) y.vectors.reference(moved(x.vectors, x.vectorsBound, false));
            return y;
        };
        std::vector<double> values;
        EigenvaluesOf(moved(d, dBound, false), movedMetric(m), movedMetric(S), count, shift,
                      values);
        for (std::size_t i = 0; i < out.errors.size(); ++i) {
            const double change =
                i < values.size() ? std::fabs(values[i] - out.values[i]) : HUGE_VAL;
            out.errors[i] = std::max(out.errors[i], 4.0 * change);
        }
    }
    return out;
}

namespace {

// The rows of `x` (rows x cols) largest first, as (minus largest, row).
std::vector<std::pair<double, int>> RowsLargestFirst(const Matrix& x, bool transposed) {
    const int rows = transposed ? x.cols() : x.rows(), cols = transposed ? x.rows() : x.cols();
    std::vector<std::pair<double, int>> order(rows);
    for (int r = 0; r < rows; ++r) {
        double largest = 0.0;
        for (int c = 0; c < cols; ++c)
            largest = std::max(largest, std::fabs(transposed ? x(c, r) : x(r, c)));
        order[r] = {-largest, r};
    }
    std::stable_sort(order.begin(), order.end());
    return order;
}

}  // namespace

// G's columns in `order` (the caller's: the effect's shortest first, so
// that each column of Z combines its own with shorter ones only and a huge
// effect along one column does not round away an ordinary one along
// another), G P = P_r' L U by Gaussian elimination with row pivoting, each
// element carrying a bound of its rounding (its own, and what each step
// adds of the pivot row's): elimination takes each element with the pivot
// row's at the ratio of their pivot-column elements, so that what is small
// keeps its digits beside what is large in any pattern of rows and columns
// (two contrasts that weigh a response of variance 1e200 alike differ only
// by 1e-100 of themselves on the others, where a third weighs those at 1;
// a Householder step, or a Gram matrix, rounds that difference away). A
// pivot within four times its bound ends the rank. L's columns span what
// G's do (|L| <= 1); Q comes from L by Householder QR with its rows sorted
// largest first (accurate row by row, Cox & Higham, 1998), so G P = Q r
// with r = R_L U. Then Z = (L' D)^-1 Q, by
// back substitution from the last coordinate of the factor's order, which
// is of the smallest scale: each response's coefficient is found from
// those of its own and smaller scales, so that Z keeps the rows of A in
// their units as the coordinates of G kept them.
BasisInSigma OrthonormalInSigma(const Matrix& vectors, const Matrix& bound,
                                const SigmaFactor& factor, const std::vector<int>& order) {
    BasisInSigma out;
    const int m = vectors.rows(), p = vectors.cols();
    if (m == 0 || p < m || bound.rows() != m || bound.cols() != p ||
        static_cast<int>(order.size()) != m)
        return out;
    Matrix g(p, m), e(p, m);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < m; ++j) {
            g(i, j) = vectors(order[j], i);
            e(i, j) = bound(order[j], i);
        }
    std::vector<int> rowOf(p), colOf = order;
    for (int i = 0; i < p; ++i) rowOf[i] = i;
    auto swapRows = [&](int x, int y) {
        if (x == y) return;
        for (int j = 0; j < m; ++j) {
            std::swap(g(x, j), g(y, j));
            std::swap(e(x, j), e(y, j));
        }
        std::swap(rowOf[x], rowOf[y]);
    };
    for (int k = 0; k < m; ++k) {
        int pi = k;
        for (int i = k; i < p; ++i)
            if (std::fabs(g(i, k)) > std::fabs(g(pi, k))) pi = i;
        const double pivot = g(pi, k);
        if (!(std::fabs(pivot) > 4.0 * e(pi, k) && std::isfinite(pivot))) break;
        swapRows(k, pi);
        out.rank = k + 1;
        for (int i = k + 1; i < p; ++i) {
            const double l = g(i, k) / pivot;
            g(i, k) = l;
            if (l == 0.0) continue;
            for (int j = k + 1; j < m; ++j) {
                g(i, j) -= l * g(k, j);
                e(i, j) += std::fabs(l) * e(k, j) + 2.0 * kUnitRounding * std::fabs(g(i, j));
            }
        }
    }
    if (out.rank < m || !factor.ok || factor.size != p) return out;
    // L in G's coordinates, its rows sorted largest first for its QR.
    Matrix l(p, m);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < m; ++j) l(rowOf[i], j) = i == j ? 1.0 : i > j ? g(i, j) : 0.0;
    const auto rows = RowsLargestFirst(l, false);
    Matrix sorted(p, m), q;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < m; ++j) sorted(i, j) = l(rows[i].second, j);
    if (!QRDecompose(sorted, q, 0)) return out;
    out.r.resize(m, m);
    out.r = 0.0;
    for (int i = 0; i < m; ++i)
        for (int j = i; j < m; ++j) {
            double v = 0.0;
            for (int t = i; t <= j; ++t) v += sorted(i, t) * g(t, j);
            out.r(i, j) = v;
        }
    out.pivots = colOf;
    for (int j = 0; j < m; ++j)
        if (!(std::fabs(out.r(j, j)) > 0.0 && std::isfinite(out.r(j, j)))) return out;
    out.z.resize(p, m);
    std::vector<double> w(p);
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < p; ++i) w[rows[i].second] = q(i, j);
        for (int c = p - 1; c >= 0; --c) {
            double v = w[c];
            for (int t = c + 1; t < p; ++t) v -= factor.lower[t * p + c] * w[t];
            w[c] = v / factor.lower[c * p + c];
            out.z(factor.order[c], j) = w[c] / factor.scale[factor.order[c]];
        }
        for (int i = 0; i < p; ++i)
            if (!std::isfinite(out.z(i, j))) return out;
    }
    out.ok = true;
    return out;
}

// Z = U diag(zeta) V' with U orthonormal: U is an orthonormal basis of the
// space, U' Sigma U = diag(1/zeta^2) (Z' Sigma Z = I), and the effect on U
// along v_j is F v_j / zeta_j, so its share over the eigenvalue is |F v_j|^2.
// zeta and V from Z's rows sorted largest first and its pivoted QR (rows of
// Z far apart in size, responses in units far apart, keep their digits),
// then one-sided Jacobi rotations of R's rows, which keep R's small
// singular values (the directions of large variance) to their own digits.
UnivariateTerms UnivariateOnBasis(const Matrix& z, const Matrix& f) {
    UnivariateTerms out;
    const int p = z.rows(), m = z.cols(), k = f.rows();
    if (m == 0 || p < m || f.cols() != m) return out;
    const auto rows = RowsLargestFirst(z, false);
    Matrix sorted(p, m), unusedQ, pivots;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < m; ++j) sorted(i, j) = z(rows[i].second, j);
    if (!QRPivoted(sorted, unusedQ, pivots, 2)) return out;
    std::vector<double> g(static_cast<std::size_t>(m) * m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = i; j < m; ++j) g[i * m + j] = sorted(i, j);
    std::vector<int> exponents;
    RowJacobiSquares(g, m, m, 0, &exponents);
    std::vector<double> length(m);
    int smallest = -1;
    for (int i = 0; i < m; ++i) {
        double sum = 0.0;
        for (int c = 0; c < m; ++c) sum += g[i * m + c] * g[i * m + c];
        length[i] = std::sqrt(sum);
        if (!(length[i] > 0.0 && std::isfinite(length[i]))) return out;
        if (smallest < 0 || exponents[i] < exponents[smallest] ||
            (exponents[i] == exponents[smallest] && length[i] < length[smallest]))
            smallest = i;
    }
    std::vector<std::pair<double, double>> terms(m);
    std::vector<double> v(m);
    for (int i = 0; i < m; ++i) {
        const double ratio = length[smallest] / length[i];
        const double share = std::ldexp(ratio * ratio, 2 * (exponents[smallest] - exponents[i]));
        for (int c = 0; c < m; ++c)
            v[static_cast<int>(pivots(0, c)) - 1] = g[i * m + c] / length[i];
        double top = 0.0;
        std::vector<double> fv(k);
        for (int r = 0; r < k; ++r) {
            double sum = 0.0;
            for (int c = 0; c < m; ++c) sum += f(r, c) * v[c];
            fv[r] = sum;
            top = std::max(top, std::fabs(sum));
        }
        double along = 0.0;
        if (top > 0.0 && std::isfinite(top)) {
            double sum = 0.0;
            for (double x : fv) sum += (x / top) * (x / top);
            along = top * std::sqrt(sum);
        }
        terms[i] = {share, along};
    }
    std::stable_sort(terms.begin(), terms.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [share, along] : terms) {
        out.share.push_back(share);
        out.along.push_back(along);
    }
    out.ok = true;
    return out;
}

}  // namespace glmm
