/*
 * Checks a response covariance matrix (Sigma) and converts it between two forms: covariances, or
 * standard deviations on the diagonal with correlations below and above it. The conversions work
 * on a copy and write back only on success, so a failure leaves the caller's matrix as it was.
 * CheckCovarianceMatrix returns the first problem it finds, with its cell, in this order:
 * non-finite cells, asymmetry, negative variances, pairs outside their bound, groups of three or
 * more that do not fit, and variances too large. SigmaGrid holds the grid's texts; ReadBody trims
 * and evaluates them, and SetMode and GetSigma build on it. removed_ keeps the cells of dropped
 * variables until Init, Load or a mode change.
 */
#include "glm/covariance.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace {

// A missing or blank label falls back to a 1-based number, so index 2 with no labels reads
// "variable 3".
std::wstring LabelOf(const std::vector<std::wstring>& labels, int i) {
    if (i >= 0 && i < static_cast<int>(labels.size()) && !Trimmed(labels[i]).empty())
        return Trimmed(labels[i]);
    return Numbered(L"variable %d", i + 1);
}

// A correlation within rounding of ±1 is ±1; anything further out is not
// a correlation (NaN included).
bool ClampCorrelation(double& r) {
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(std::fabs(r) <= 1.0 + kCorrelationSlack)) return false;
    r = std::clamp(r, -1.0, 1.0);
    return true;
}

// A correlation outside [-1, 1] with as many digits as show it outside:
// 1.0000001 at the usual six would read "1".
std::wstring CorrelationText(double r) {
    std::wstring text = FormatNumber(r);
    // Each pass re-reads the current text and stops once it parses above 1 in magnitude. For
    // 1.0000001, both the six-digit text and the seven-digit text read "1", and eight digits give
    // "1.0000001", which ends the loop. A non-finite r keeps its first text.
    for (int digits = 7; digits <= 17 && std::isfinite(r); ++digits) {
        if (std::fabs(std::wcstod(text.c_str(), nullptr)) > 1.0) break;
        text = FormatNumber(r, (L"%." + std::to_wstring(digits) + L"lg").c_str());
    }
    return text;
}

// A formula such as "=sqrt(-1)" gives a NaN, which the C library writes
// "-nan" or "nan": a message says what it is instead.
constexpr const wchar_t* kNotANumber = L"not a number";

std::wstring OutsideRange(const std::vector<std::wstring>& labels, int i, int j, double r,
                          const wchar_t* target) {
    // The pair is named lower index first, since j < i.
    return L"The correlation of " + LabelOf(labels, j) + L" and " + LabelOf(labels, i) + L" is " +
           (std::isnan(r) ? std::wstring(kNotANumber) : CorrelationText(r) + L", outside [-1, 1]") +
           L":\nthe matrix cannot be shown as " + target + L".";
}

// The correlation matrix of a covariance matrix whose pairs fit: a variable
// without variance has no correlations (its row and column are 0). Judging
// definiteness on it does not depend on the scale of the variances, which
// may lie anywhere in the range of numbers (1e-300 as well as 1e300).
Matrix Correlations(const Matrix& S, int n) {
    // A zero or NaN variance gives an sd that fails the test below, so its row and column become 0
    // instead of dividing by it.
    std::vector<double> sd(n);
    for (int i = 0; i < n; ++i) sd[i] = std::sqrt(S(i, i));
    Matrix R(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!(sd[i] > 0.0 && sd[j] > 0.0))
                R(i, j) = 0.0;
            else if (i == j)
                R(i, j) = 1.0;
            else
                R(i, j) = std::clamp(S(std::max(i, j), std::min(i, j)) / sd[i] / sd[j], -1.0, 1.0);
        }
    return R;
}

}  // namespace

std::optional<std::wstring> ConvertSdCorrToCovariance(Matrix& M,
                                                      const std::vector<std::wstring>& labels) {
    const int n = M.rows();
    if (M.cols() != n) return L"The matrix is not square.";
    Matrix C;
    CopyMatrix(M, C);
    // The diagonal holds standard deviations here. A value of 0 is accepted, while a negative
    // value or NaN is refused.
    for (int i = 0; i < n; ++i)
        if (!(C(i, i) >= 0.0))
            return L"The standard deviation of " + LabelOf(labels, i) + L" is " +
                   (std::isnan(C(i, i)) ? kNotANumber : FormatNumber(C(i, i))) +
                   L":\nthe matrix cannot be shown as covariances.";
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            double r = C(i, j);
            if (!ClampCorrelation(r)) return OutsideRange(labels, i, j, C(i, j), L"covariances");
            // The diagonal must still hold standard deviations at this point, which is why
            // squaring waits until after the loop. For example, sds 2 and 3 with r 0.5 give a
            // covariance of 3. The lower cell is also copied into the upper one.
            C(i, j) = C(j, i) = r * C(i, i) * C(j, j);
        }
    }
    for (int i = 0; i < n; ++i) C(i, i) *= C(i, i);
    M.resize(n, n);
    M = C;
    return std::nullopt;
}

std::optional<std::wstring> ConvertCovarianceToSdCorr(Matrix& M,
                                                      const std::vector<std::wstring>& labels) {
    const int n = M.rows();
    if (M.cols() != n) return L"The matrix is not square.";
    Matrix C;
    CopyMatrix(M, C);
    for (int i = 0; i < n; ++i) {
        // A variance must be above 0 because it becomes a divisor below. It is replaced by its
        // root in place, so the next loop divides by standard deviations. For example, variances 4
        // and 9 with covariance 3 give r = 3/2/3 = 0.5.
        if (!(C(i, i) > 0.0))
            return L"The variance of " + LabelOf(labels, i) + L" is " +
                   (std::isnan(C(i, i)) ? kNotANumber : FormatNumber(C(i, i)) + L", not above 0") +
                   L":\nthe matrix cannot be shown as standard deviations and correlations.";
        C(i, i) = std::sqrt(C(i, i));
    }
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            double r = C(i, j) / C(i, i) / C(j, j);
            // The computed r is passed, not the cell, so the message shows the correlation that
            // failed, NaN included.
            if (!ClampCorrelation(r))
                return OutsideRange(labels, i, j, r, L"standard deviations and correlations");
            C(i, j) = C(j, i) = r;
        }
    }
    M.resize(n, n);
    M = C;
    return std::nullopt;
}

bool IsPositiveSemiDefinite(const Matrix& M) {
    const int n = M.rows();
    if (M.cols() != n) return false;
    if (n == 0) return true;
    ComplexVector w;
    Matrix unusedLeft, unusedRight;
    // If the eigenvalue routine fails, the matrix counts as not positive semi-definite.
    if (!EigenValues('N', 'N', M, w, unusedLeft, unusedRight)) return false;
    double largest = 0.0, smallest = 0.0;
    for (int i = 0; i < n; ++i) {
        // The tolerance scales with n and the largest eigenvalue magnitude. For n = 3 and a
        // largest value of 2, eigenvalues down to -6e-12 pass. An all-zero matrix passes.
        largest = std::max(largest, std::abs(w(i)));
        smallest = std::min(smallest, w(i).real());
    }
    return smallest >= -n * 1e-12 * largest;
}

std::optional<CovarianceProblem> CheckCovarianceMatrix(const Matrix& S,
                                                       const std::vector<std::wstring>& labels) {
    // A non-square matrix is judged on its leading square.
    const int n = std::min(S.rows(), S.cols());
    const std::wstring notPsd =
        L":\nSigma is not positive semi-definite, so no power can be computed.";
    // Only the diagonal and the cells below it are tested here; a non-finite upper cell fails the
    // mirror check that follows.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            if (!std::isfinite(S(i, j)))
                return CovarianceProblem{(i == j ? L"The variance of " + LabelOf(labels, i)
                                                 : L"The covariance of " + LabelOf(labels, i) +
                                                       L" and " + LabelOf(labels, j)) +
                                             L" is " + FormatNumber(S(i, j)) +
                                             L":\nSigma must hold finite numbers.",
                                         i, j};
    // Once symmetry holds, the later steps read the lower triangle alone.
    if (auto problem = CheckMirrorCells(S, labels)) return problem;
    for (int i = 0; i < n; ++i)
        if (S(i, i) < 0.0)
            return CovarianceProblem{L"The variance of " + LabelOf(labels, i) + L" is " +
                                         FormatNumber(S(i, i)) + L", below 0" + notPsd,
                                     i, i};
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            // Each root on its own: the product of two variances of 1e-200
            // would fall to 0.
            const double bound = std::sqrt(S(i, i)) * std::sqrt(S(j, j));
            if (std::fabs(S(i, j)) <= bound * (1.0 + kCorrelationSlack)) continue;
            const std::wstring pair = LabelOf(labels, j) + L" and " + LabelOf(labels, i);
            // A bound of 0 means a variance of 0; the message names row i when its variance is the
            // zero one, else j.
            if (bound == 0.0)
                return CovarianceProblem{
                    L"The covariance of " + pair + L" is " + FormatNumber(S(i, j)) + L", but " +
                        LabelOf(labels, S(i, i) == 0.0 ? i : j) + L" has variance 0" + notPsd,
                    i, j};
            return CovarianceProblem{
                L"The correlation of " + pair + L" is " +
                    CorrelationText(S(i, j) / std::sqrt(S(i, i)) / std::sqrt(S(j, j))) +
                    L", outside [-1, 1]" + notPsd,
                i, j};
        }
    // Every pair fits, yet three or more variables may not: the first
    // variable whose correlations cannot go with those before it.
    const Matrix R = Correlations(S, n);
    // Every 2x2 block passed the pair check, so blocks start at 3. For example, correlations 0.9,
    // 0.9 and -0.9 among three variables fit pairwise, but the 3x3 block has a negative
    // determinant, so the third variable is named with the first and second.
    for (int k = 3; k <= n; ++k) {
        Matrix leading(k, k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) leading(i, j) = R(i, j);
        if (!IsPositiveSemiDefinite(leading))
            return CovarianceProblem{L"The covariances of " + LabelOf(labels, k - 1) + L" with " +
                                         LabelOf(labels, 0) + (k == 3 ? L" and " : L" to ") +
                                         LabelOf(labels, k - 2) + L" do not fit together" + notPsd,
                                     k - 1, 0};
    }
    // A response contrast's line is held with its largest coefficient in
    // [1, 2), so A' Sigma A sums up to p^2 products of four times a
    // variance; above 1e303 that could leave the range of numbers even at
    // p = 50 (a variance of 8.4e307 beside a line of 1.1e-154 on it had
    // ended in "Matrix has an entry that is not a finite number", naming
    // nothing).
    constexpr double kLargestVariance = 1e303;
    // This runs after the structural checks, so it reports size only on a matrix that is otherwise
    // valid.
    for (int i = 0; i < n; ++i)
        if (S(i, i) > kLargestVariance)
            return CovarianceProblem{L"The variance of " + LabelOf(labels, i) + L" is " +
                                         FormatNumber(S(i, i)) +
                                         L":\nvariances above 1e303 leave the range of numbers "
                                         L"in the products of the response contrasts; measure " +
                                         LabelOf(labels, i) + L" in other units.",
                                     i, i};
    return std::nullopt;
}

std::optional<CovarianceProblem> CheckMirrorCells(const Matrix& S,
                                                  const std::vector<std::wstring>& labels) {
    const int n = std::min(S.rows(), S.cols());
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            // A NaN below the diagonal makes the comparison false, so it is reported too. Two
            // zeros pass, since 0 <= 0.
            const double below = S(i, j), above = S(j, i);
            // Rounding of a formula may part the two; nothing more may.
            if (std::isfinite(above) &&
                std::fabs(above - below) <= 1e-12 * std::max(std::fabs(above), std::fabs(below)))
                continue;
            const std::wstring row = LabelOf(labels, i), col = LabelOf(labels, j);
            return CovarianceProblem{
                L"Sigma is not symmetric: the cell (" + col + L", " + row +
                    L") above the diagonal holds " + FormatNumber(above) + L", its mirror (" + row +
                    L", " + col + L") below it " + FormatNumber(below) +
                    L".\nRetype the cell below the diagonal; it is copied above.",
                i, j};
        }
    return std::nullopt;
}

// Unlike the covariance checks, this allows no slack beyond [-1, 1], and NaN fails the range test.
std::optional<std::string> CheckCorrelationMatrix(const Matrix& R) {
    const int n = R.rows();
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i && j < R.cols(); ++j)
            if (!(-1.0 <= R(i, j) && R(i, j) <= 1.0))
                return "At least one correlation between predictors\nis outside the admissible "
                       "range [-1,1]!";
    if (!IsPositiveSemiDefinite(R))
        return "The correlation matrix is not valid,\nthat is not positive semi-definite.";
    return std::nullopt;
}

void SigmaGrid::Init(int responses) {
    // The grid always keeps at least one response, with an identity body.
    const int p = std::max(responses, 1);
    texts.Resize(p + 1, p + 1);
    mode_ = kCovariances;
    removed_.Forget();
    texts(0, 0) = L"Covariance";
    for (int i = 1; i <= p; ++i) texts(i, 0) = texts(0, i) = Numbered(L"Y %d", i);
    for (int i = 1; i <= p; ++i)
        for (int j = 1; j <= p; ++j) texts(i, j) = FormatNumber(i == j ? 1.0 : 0.0);
}

void SigmaGrid::MirrorEdit(int row, int col) {
    // Only body cells off the diagonal are mirrored; header cells, the diagonal and indices
    // outside the grid are ignored.
    if (row == col || row < 1 || col < 1 || row >= Rows() || col >= Rows()) return;
    texts(col, row) = texts(row, col);
}

void SigmaGrid::SyncWithMeans(const std::vector<std::wstring>& responseLabels) {
    // The target is one header plus one row per label, and at least 2 rows.
    const int target = std::max(static_cast<int>(responseLabels.size()), 1) + 1;
    while (Rows() > target) {
        const int last = Rows() - 1;
        // Both the row and the column of the dropped variable are remembered, so they can come
        // back when it does.
        for (int j = 1; j <= last; ++j) {
            removed_.Remember(last, j, texts(last, j));
            removed_.Remember(j, last, texts(j, last));
        }
        texts.ResizeKeeping(last, last);
    }
    while (Rows() < target) {
        const int k = Rows();
        texts.ResizeKeeping(k + 1, k + 1);
        for (int j = 1; j < k; ++j) {
            // Cells with nothing remembered start at covariance 0 and variance 1. Shrinking from 3
            // variables to 2 and growing back restores the typed cells.
            texts(k, j) = removed_.Recall(k, j, L"0");
            texts(j, k) = removed_.Recall(j, k, L"0");
        }
        texts(k, k) = removed_.Recall(k, k, L"1");
    }
    for (int i = 1; i < Rows() && i - 1 < static_cast<int>(responseLabels.size()); ++i)
        texts(i, 0) = texts(0, i) = responseLabels[i - 1];
}

std::vector<std::wstring> SigmaGrid::Labels() const {
    std::vector<std::wstring> labels;
    for (int i = 1; i < Rows(); ++i) labels.push_back(texts(i, 0));
    return labels;
}

void SigmaGrid::ReadBody(LabeledMatrix& m) const {
    // Headers and cells are trimmed; EvaluateCells turns the texts into values, and a formula can
    // yield NaN.
    const int p = Rows() - 1;
    m.colLabels.Resize(1, p);
    m.rowLabels.Resize(p, 1);
    m.cells.Resize(p, p);
    for (int i = 0; i < p; ++i) {
        m.colLabels(0, i) = Trimmed(texts(0, i + 1));
        m.rowLabels(i, 0) = Trimmed(texts(i + 1, 0));
        for (int j = 0; j < p; ++j) m.cells(i, j) = Trimmed(texts(i + 1, j + 1));
    }
    m.EvaluateCells();
}

void SigmaGrid::Load(const TextArray& loaded) {
    texts = loaded;
    // The mode is read from the corner text; the size test keeps an empty array from being
    // indexed.
    mode_ = texts.rows() > 0 && texts.cols() > 0 && Trimmed(texts(0, 0)) == L"SD and corr"
                ? kSdAndCorrelation
                : kCovariances;
    removed_.Forget();
}

std::optional<std::wstring> SigmaGrid::SetMode(Mode mode) {
    if (mode == mode_) return std::nullopt;
    LabeledMatrix m;
    ReadBody(m);
    const std::optional<std::wstring> failure = mode == kCovariances
                                                    ? ConvertSdCorrToCovariance(m.values, Labels())
                                                    : ConvertCovarianceToSdCorr(m.values, Labels());
    // On failure, the texts and the mode stay as they were.
    if (failure) return failure;
    // "%lg" writes six significant digits, so converted values are rounded in the grid's texts.
    m.FormatCells(L"%lg");
    for (int i = 0; i < m.cells.rows(); ++i)
        for (int j = 0; j < m.cells.cols(); ++j) texts(i + 1, j + 1) = m.cells(i, j);
    texts(0, 0) = mode == kCovariances ? L"Covariance" : L"SD and corr";
    mode_ = mode;
    // Remembered texts were typed in the other mode and mean something else now.
    removed_.Forget();
    return std::nullopt;
}

std::optional<CovarianceProblem> SigmaGrid::CheckMirror() const {
    LabeledMatrix m;
    ReadBody(m);
    return CheckMirrorCells(m.values, Labels());
}

std::optional<std::wstring> SigmaGrid::GetSigma(LabeledMatrix& m) const {
    ReadBody(m);
    // Only m.values is converted; m.cells keep the standard deviation and correlation texts as
    // typed.
    if (mode_ == kSdAndCorrelation) return ConvertSdCorrToCovariance(m.values, Labels());
    return std::nullopt;
}
