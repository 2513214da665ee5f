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

// Whether M is 1 x 1 and finite: its decompositions take their closed forms.
bool IsFiniteScalar(const Matrix& M);
// The exponent e with 2^e <= |x| < 2^(e + 1).
int ExponentOf(double x);
// The power of two that brings `largest` into [1, 2); 1 for 0 or not a
// number.
double UnitScale(double largest);

// The lines (rows, or columns with `columns`) of M that are contrasts of
// their own, in order: each, scaled to length 1, leaves more than
// kContrastTolerance outside the span of the lines kept before it.
std::vector<int> IndependentLines(const Matrix& M, bool columns);

// The Moore-Penrose inverse with its singular values (of a 1 x 1 matrix
// 1/x, or 0); the real parts of the eigenvalues, largest first; the
// condition by the singular values (infinite where singular).
void PseudoInverseOf(const Matrix& M, Matrix& P, RealVector& singular);
std::vector<double> SortedEigenvalues(const Matrix& M);
double ConditionOf(const Matrix& S, const RealVector& singular);

// op(x) op(y), op the transpose where asked, with a bound of each element's
// rounding: 2 (n + 2) u times the sum of its terms' magnitudes, n the inner
// dimension.
void ProductWithBound(const Matrix& x, bool xTransposed, const Matrix& y, bool yTransposed,
                      Matrix& product, Matrix& bound);

// M := diag(f) M diag(g).
void ScaleRowsAndColumns(Matrix& M, const std::vector<double>& f, const std::vector<double>& g);

// The rows `rows` of C, each times `scale` (powers of two), on the design:
// `ce` is C in the coordinates of the factor R (R'R = X'WX, columns in
// `pivots` order; in those of the row space V where `rotated`, with the
// rounding of that product in `ceError`), and M = K K' with K R = C P,
// each row brought to largest element near 1, so that M lies within powers
// of two of its correlation form; `mBound` bounds M's rounding.
struct DesignContrast {
    std::vector<double> scale;
    Matrix ce, ceError, m, mBound;
};
DesignContrast ContrastOnDesign(const Matrix& C, const std::vector<int>& rows,
                                const Matrix& rowSpace, bool rotated, const Matrix& factor,
                                const std::vector<int>& pivots);

// The columns `cols` of A: `unit` each times `toUnit` (largest element in
// [1, 2)) with `sigmaUnit` = unit' Sigma unit; `scaled` = unit times
// `toCorrelation`, on which `sigmaStar` has variances near 1 and `bound`
// bounds its rounding. A variance within the rounding of the products that
// formed it is none: its row and column of `sigmaStar` are 0.
struct ResponseContrast {
    std::vector<double> toUnit, toCorrelation;
    Matrix unit, scaled, sigmaUnit, sigmaStar, bound;
};
ResponseContrast ResponseColumns(const Matrix& A, const std::vector<int>& cols,
                                 const Matrix& Sigma);

// D = ce bc as - t0 (t0 may be null), each element evaluated as (C B) A and
// as C (B A) and taken from the order whose rounding was the smaller; an
// element within twice the rounding its products made is 0. `bounds` holds
// that rounding of each element kept (0 for those set to 0).
void EffectWithRounding(const Matrix& ce, const Matrix* ceError, const Matrix& bc,
                        const Matrix* bcError, const Matrix& as, const Matrix* t0, Matrix& d,
                        Matrix& bounds);

// The eigenvalues of Q = S+ H, H = d' M+ d, `count` of them largest first,
// with a bound of the error of each; the first `used` are the ones the tests
// take. `condition` is the sum of the conditions of M and S.
struct EigenvaluesWithErrors {
    std::vector<double> values, errors;
};
EigenvaluesWithErrors EigenvaluesOfEffect(const Matrix& d, const Matrix& dBound, const Matrix& m,
                                          const Matrix& mBound, const Matrix& S,
                                          const Matrix& sBound, int count, int used,
                                          double condition);

}  // namespace glmm
