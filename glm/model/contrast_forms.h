#pragma once

// The numerical forms of one pair of contrasts in the general linear
// multivariate model, each on its own scale: the independent lines of a
// contrast, C on the design's factor with M = C (X'WX)+ C', A's columns with
// A' Sigma A near its correlation form, the effect C B A with the rounding
// its products made, and the eigenvalues of the hypothesis against A' Sigma A
// with what each is worth. Scalings are by powers of two, exact.

#include <vector>

#include "numerics/matrix.h"

namespace glmm {

// The unit rounding of a double.
inline constexpr double kUnitRounding = 1.1102230246251565e-16;

// A row of a contrast that, scaled to length 1, leaves at most this outside
// a span (the row space of the design, or the rows of the contrast before
// it) lies in it: loose enough for coefficients typed to six digits (1/3 as
// 0.333333), and on each row's own scale, so that neither the scale of the
// design nor that of a contrast changes the judgement.
inline constexpr double kContrastTolerance = 1e-5;

// Where the cells' weights lie orders of magnitude apart, a design row this
// small against its row off the heavier rows' span is rounding of a zero: a
// direction that only a light cell estimates takes no rounding of the heavy
// cells' rows.
inline constexpr double kGradedTolerance = 0x1p-40;

// What the coordinates of a graded design (an orthonormal basis computed
// by reflections) may be off by in each element, in units of (columns + 2)
// times the unit rounding: a coefficient of C brought onto them within this
// of its row's sum of magnitudes may be their rounding of a zero. No typed
// coefficient larger than that is taken as 0.
inline constexpr double kCoordinateRounding = 16.0;

// Whether M is 1 x 1 and finite: its decompositions take their closed forms.
bool IsFiniteScalar(const Matrix& M);
// The exponent e with 2^e <= |x| < 2^(e + 1).
int ExponentOf(double x);
// The power of two that brings `largest` into [1, 2) (a subnormal one as
// near as a double allows, to 2^-52 or above); 1 for 0 or not a number.
double UnitScale(double largest);

// The lines (rows, or columns with `columns`) of M that are contrasts of
// their own, in order: each, scaled to length 1, leaves more than
// kContrastTolerance outside the span of the lines kept before it, as
// typed or, where `metric` holds the same lines as its rows in the metric
// that tells them apart (A's columns in Sigma's factor), there. The lines
// that are neither zero nor kept go to `repeats`.
std::vector<int> IndependentLines(const Matrix& M, bool columns, const Matrix* metric = nullptr,
                                  std::vector<int>* repeats = nullptr);

// The Moore-Penrose inverse with its singular values (of a 1 x 1 matrix
// 1/x, or 0); the real parts of the eigenvalues, largest first; the
// condition by the singular values (infinite where singular).
void PseudoInverseOf(const Matrix& M, Matrix& P, RealVector& singular);
std::vector<double> SortedEigenvalues(const Matrix& M);
double ConditionOf(const Matrix& S, const RealVector& singular);

// op(x) op(y), op the transpose where asked, with a bound of each element's
// rounding: 2 (n + 2) u times the sum of its terms' magnitudes, n the inner
// dimension; 0 for an element whose products and sums made no rounding.
void ProductWithBound(const Matrix& x, bool xTransposed, const Matrix& y, bool yTransposed,
                      Matrix& product, Matrix& bound);

// M := diag(f) M diag(g).
void ScaleRowsAndColumns(Matrix& M, const std::vector<double>& f, const std::vector<double>& g);

// A lower triangular L, L L' = V V' for V the rows `order` of `vectors`
// in that order, by Householder QR of V' with its rows sorted largest first
// (accurate row by row, so that a coordinate tiny in every vector keeps its
// digits); false where a vector lies in the span of those before it.
bool RowFactor(const Matrix& vectors, const std::vector<int>& order, std::vector<double>& L);

// One side's metric of the hypothesis (M = C (X'WX)+ C' on the design,
// A' Sigma A on the responses): the Gram matrix with a bound of its
// rounding, and, `byVectors`, the vectors it is the Gram matrix of (rows of
// `vectors`, their rounding bounded by `vectorsBound`), from which its
// factors are taken rather than from the Gram matrix, whose forming loses
// what lies in the vectors' small differences.
struct Metric {
    Matrix gram, gramBound;
    bool byVectors = false;
    Matrix vectors, vectorsBound;
    bool Fits(int n) const;
    // L L' = the Gram matrix in `order`; false where it is not positive
    // definite to rounding.
    bool Factor(const std::vector<int>& order, std::vector<double>& L) const;
};

// The rows `rows` of C, each times `scale` (powers of two), on the design:
// `ce` is C in the coordinates of the factor R (R'R = X'WX, columns in
// `pivots` order; in those of the row space V where `rotated`, with the
// rounding of that product in `ceError`), and M = K K' with K R = C P,
// each row brought to largest element near 1, so that M lies within powers
// of two of its correlation form: `metric` holds M, its rounding and the
// rows of K. On a design graded by weight (`graded`, its coordinates
// ordered heaviest first), the rows are first combined by an orthogonal
// matrix into echelon form from the lightest coordinate on, a coefficient
// at rounding of zero made 0: rows that together avoid a light cell then
// have a row that avoids it exactly. The rows taken: row i is
// 2^(exponent[i] + typedExponent[i]) C(rows[i]), or, where they were
// combined (`mix`, k x k, not empty), sum_l mix(i, l)
// 2^(exponent[i] + typedExponent[l]) C(rows[l]). The scales are kept as
// exponents: a row of subnormal coefficients is scaled by more than the
// largest double, and rows far apart in scale by factors whose product lies
// beyond the range of numbers.
// The exact directions of a graded design's coordinates in double-double
// arithmetic (element l of direction a is hi + lo at a q + l): the rows of
// X that gave them (`gradedRows`, one per coordinate, in their order)
// orthonormalized by Gram-Schmidt, twice, each signed as the computed
// coordinate (column of `rowSpace`) it stands for; empty (width 0) where
// those rows do not give the coordinates.
struct ExactDirections {
    int width = 0, q = 0;
    std::vector<double> hi, lo;
    // The rows that gave them (row-major, width x q), with how far the
    // numbers typed for each element may lie from it (TypedRounding; empty:
    // all exact).
    std::vector<double> rows, rowsRounding;
    double Row(int a, int j) const { return rows[static_cast<std::size_t>(a) * q + j]; }
    double RowRounding(int a, int j) const {
        return rowsRounding[static_cast<std::size_t>(a) * q + j];
    }
};
ExactDirections ExactDirectionsOf(const Matrix& gradedRows, const Matrix& rowSpace);

// On a graded design whose coordinates are not the cells' own, their exact
// `directions` let a coefficient within the coordinates' rounding be
// judged in double-double arithmetic: a part of C that is 0 there is made
// 0, one that is not is taken at its value (for rows combined to avoid a
// light cell, that of the combination that avoids it exactly); where no
// such combination is found, `takenAsZero` names the first typed row (of
// C, from 0) whose part was made 0 all the same (-1: none).
// A part so judged is settled only where neither the numbers typed nor the
// double-double arithmetic leave it open: what the typed numbers of C
// (`cRounding`, as C; empty: exact) and of the design's rows may lie from
// their doubles moves it by a bound, and so does the arithmetic (2^-100 of
// the row). Where the part lies within that bound and M would change
// beyond 1e-12 of itself as it moves, `turnsOnTypedDigits` names the
// first typed row (the part lies within the typed numbers' rounding) or
// `beyondJudgement` does (within the arithmetic's only); -1: none.
struct DesignContrast {
    std::vector<int> exponent, typedExponent;
    Matrix mix;
    Matrix ce, ceError;
    Metric metric;
    int takenAsZero = -1;
    int turnsOnTypedDigits = -1, beyondJudgement = -1;
};
DesignContrast ContrastOnDesign(const Matrix& C, const std::vector<int>& rows,
                                const Matrix& rowSpace, bool rotated, bool graded,
                                const Matrix& factor, const std::vector<int>& pivots,
                                const ExactDirections* directions = nullptr,
                                const Matrix* cRounding = nullptr);
// The null value of row i of the rows taken, times 2^shift: column `column`
// of theta0 (one value per typed row of C) combined as C's rows were, each
// term scaled once, so that neither a scale nor their product leaves the
// range of numbers on the way.
double NullValueOfRow(const DesignContrast& contrast, const Matrix& theta0,
                      const std::vector<int>& rows, int i, int column, int shift);

// Sigma = D R D, D diagonal powers of two that bring R's diagonal into
// [1, 4), and R = L L' (`lower`, row-major) with R's rows and columns taken
// in `order` (the responses by D, largest first); `ok` only where R's
// pivots stand above rounding (Sigma positive definite to rounding).
struct SigmaFactor {
    bool ok = false;
    int size = 0;
    std::vector<double> scale, lower;
    std::vector<int> order;
};
SigmaFactor FactorOfSigma(const Matrix& Sigma);
// The condition of R as its factor's pivots tell it (infinite without a
// factor).
double ConditionOfSigma(const SigmaFactor& factor);
// The factor of Sigma moved within its rounding (the rounding of its
// entries and of their factorisation, (p + 2) u of each sqrt(R_ii R_jj))
// towards singular along the direction of R of least variance: where that
// direction carries an eigenvalue, this moves it most. Not `ok` where the
// move leaves R no longer positive definite.
SigmaFactor MovedTowardsSingular(const Matrix& Sigma, const SigmaFactor& factor);
// The columns of A in Sigma's metric, (L' D A)' (a row each), whose Gram
// matrix is A' Sigma A; `bound` (if given) bounds their rounding.
Matrix InSigmaMetric(const Matrix& A, const SigmaFactor& factor, Matrix* bound);

// The columns `cols` of A: `unit` each times `toUnit` (largest element in
// [1, 2)) with `sigmaUnit` = unit' Sigma unit; `scaled` = unit times
// `toCorrelation`, on which `sigmaStar` has variances near 1 and `bound`
// bounds its rounding. A variance within the rounding of the products that
// formed it is none: its row and column of `sigmaStar` are 0.
// `metric` holds sigmaStar with its bound and, for several columns of a
// variance each where Sigma has its factor, the scaled columns in Sigma's
// metric.
struct ResponseContrast {
    std::vector<double> toUnit, toCorrelation;
    Matrix unit, scaled, sigmaUnit, sigmaStar, bound;
    Metric metric;
};
ResponseContrast ResponseColumns(const Matrix& A, const std::vector<int>& cols, const Matrix& Sigma,
                                 const SigmaFactor& factor);

// D = ce bc as - t0 (t0 may be null), each element evaluated as (C B) A and
// as C (B A) and taken from the order whose rounding was the smaller; an
// element within twice the rounding its products made is 0. `bounds` holds
// that rounding of each element kept (0 for those set to 0).
void EffectWithRounding(const Matrix& ce, const Matrix* ceError, const Matrix& bc,
                        const Matrix* bcError, const Matrix& as, const Matrix* t0, Matrix& d,
                        Matrix& bounds);

// The eigenvalues of Q = S+ H, H = d' M+ d, `count` of them largest first,
// with a bound of the error of each; the first `used` are the ones the tests
// take. `condition` is what the unit rounding is multiplied by in each
// eigenvalue's bound (the sum of the conditions of M and S, 1 for a side
// factored from its vectors); where `conditionOfForms`, the sum of their
// conditions, or the eigenvalues' spread exceeds 1e6, the bound also takes
// how far they move with their inputs' rounding. d is the effect times
// 2^-shift; the eigenvalues come at their own scale (d's squared lengths
// each brought back from its own power of two, so that small ones beside
// a huge one do not fall below the range of numbers on the way).
struct EigenvaluesWithErrors {
    std::vector<double> values, errors;
};
EigenvaluesWithErrors EigenvaluesOfEffect(const Matrix& d, const Matrix& dBound, const Metric& m,
                                          const Metric& S, int count, int used, double condition,
                                          double conditionOfForms, int shift);

// A basis Z of the space A's columns span, orthonormal in Sigma's metric
// (Z' Sigma Z = I), from those columns in Sigma's metric (`vectors`, rows
// as InSigmaMetric gives them, with the bound of their rounding), taken in
// `order`: G P = Q r,
// Z = (L' D)^-1 Q, so that Z = A P r^-1 with column j of A P column
// pivots[j] of A. Its coefficients keep the responses' units however far
// apart they lie, where A's columns, combined in Z's product with B or with
// each other, would lose to rounding what a response of small variance
// adds. `rank` counts the columns that stand out of the span of the others
// above their rounding, judged element by element; `ok` where that is all
// of them and Sigma has a factor.
struct BasisInSigma {
    bool ok = false;
    int rank = 0;
    Matrix z, r;
    std::vector<int> pivots;
};
BasisInSigma OrthonormalInSigma(const Matrix& vectors, const Matrix& bound,
                                const SigmaFactor& factor, const std::vector<int>& order);

// The univariate rows' terms from Z above and the effect F on it whitened
// by M (F = L_M^-1 C B Z, k x m): the eigenvalues psi_j of A' Sigma A on a
// basis orthonormal in the plain metric, each over the largest (`share`,
// largest first), and for each the length of the effect along its
// eigenvector over the square root of psi_j (`along`, at F's scale).
struct UnivariateTerms {
    bool ok = false;
    std::vector<double> share, along;
};
UnivariateTerms UnivariateOnBasis(const Matrix& z, const Matrix& f);

}  // namespace glmm
