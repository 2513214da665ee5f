/*
 * Checks and computes Hotelling's Δ from the typed fields and the means and covariance records,
 * and maps them to the store. Check and Compute both work on a copy sized to the typed response
 * count p. In that copy, covariances (converted from standard deviations and correlations when the
 * method asks) feed a Cholesky solve against the scaled mean difference. ChangeMethod and
 * BuildCorrelationPattern edit the covariance record in place and reformat its cells. Save sizes a
 * copy to p before writing, and Restore resizes the live records before reading keys into them.
 */
#include "effectsize/hotelling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/property.h"
#include "effectsize/design_counts.h"
#include "effectsize/matrix_panels.h"
#include "glm/matrix_input.h"
#include "numerics/matrix.h"

namespace effectsize::hotelling {

namespace {

// The result of ReadPanelNumber is ignored; Check refuses unreadable fields before Compute relies
// on this.
double Number(const std::string& text) {
    double value = 0.0;
    ReadPanelNumber(text, &value);
    return value;
}

// The covariances of the record in the form of `method`.
Matrix CovariancesOf(const Inputs& inputs, int p) {
    Matrix s;
    CopyMatrix(inputs.covariance.values, s);
    // Both methods other than kCovariances hold standard deviations and correlations, so either
    // one is converted here.
    if (inputs.method != kCovariances) SdCorrToCovariance(s);
    (void)p;
    return s;
}

// Δ² by the Cholesky factor of S: d S⁻¹ dᵀ = |L⁻¹ dᵀ|². Nothing when S is
// not positive definite: a pivot at or below the rounding of the largest
// diagonal entry counts as singular.
std::optional<double> DeltaSquared(const Matrix& s, const std::vector<double>& d) {
    const int p = static_cast<int>(d.size());
    double largest = 0.0;
    for (int i = 0; i < p; ++i) largest = std::fmax(largest, std::fabs(s(i, i)));
    // The threshold scales with p and the largest diagonal: p = 3 and a largest entry of 4 give
    // tiny = 1.2e-12. A NaN pivot also fails the test below.
    const double tiny = p * 1e-13 * largest;
    std::vector<double> l(static_cast<size_t>(p) * p, 0.0);
    auto at = [&l, p](int i, int j) -> double& { return l[static_cast<size_t>(i) * p + j]; };
    // Builds the lower-triangular L with S = L Lᵀ one column at a time, reading only the lower
    // triangle and diagonal of s.
    for (int j = 0; j < p; ++j) {
        double pivot = s(j, j);
        for (int k = 0; k < j; ++k) pivot -= at(j, k) * at(j, k);
        if (!(pivot > tiny)) return std::nullopt;
        at(j, j) = std::sqrt(pivot);
        for (int i = j + 1; i < p; ++i) {
            double sum = s(i, j);
            for (int k = 0; k < j; ++k) sum -= at(i, k) * at(j, k);
            at(i, j) = sum / at(j, j);
        }
    }
    double delta2 = 0.0;
    std::vector<double> y(p, 0.0);
    // Forward substitution solves L y = d, and |y|² is d S⁻¹ dᵀ. For example, S = diag(4, 1) and d
    // = (2, 1) give L = diag(2, 1), y = (1, 1) and Δ² = 2.
    for (int i = 0; i < p; ++i) {
        double sum = d[i];
        for (int k = 0; k < i; ++k) sum -= at(i, k) * y[k];
        y[i] = sum / at(i, i);
        delta2 += y[i] * y[i];
    }
    return delta2;
}

std::vector<double> MeanDifference(const Inputs& inputs, int p, bool oneGroup) {
    // The factor scales every difference, so Δ is linear in it: a factor of 2 doubles Δ.
    const double c = Number(inputs.text[kMeanFactor]);
    std::vector<double> d(p, 0.0);
    for (int j = 0; j < p; ++j) {
        const double m1 = inputs.means.values(0, j);
        // With one group the second row is not read, and the mean vector is measured from zero.
        const double m2 = oneGroup ? 0.0 : inputs.means.values(1, j);
        d[j] = c * (m1 - m2);
    }
    return d;
}

// The inputs with their records sized to the typed count and evaluated.
Inputs Sized(const Inputs& inputs, int p) {
    // The copy keeps Check and Compute from resizing the caller's records.
    Inputs sized = inputs;
    sized.ResizeMatrices(p);
    return sized;
}

std::string Indexed(const std::string& prefix, const char* part, int i) {
    return prefix + part + std::to_string(i);
}

}  // namespace

void Inputs::ResizeMatrices(int p) {
    p = p < 0 ? 0 : (p > kMaxResponses ? kMaxResponses : p);
    // The old sizes are taken before resizing, so only columns added now get default labels and
    // cells.
    const int old = means.cells.cols();
    const int oldCovariance = std::min(covariance.cells.rows(), covariance.cells.cols());
    means.cells.ResizeKeeping(2, p, L"0");
    means.colLabels.ResizeKeeping(1, p);
    means.rowLabels.ResizeKeeping(2, 1);
    covariance.cells.ResizeKeeping(p, p, L"0");
    covariance.colLabels.ResizeKeeping(1, p);
    covariance.rowLabels.ResizeKeeping(p, 1);
    for (int k = old; k < p; ++k) {
        means.colLabels(0, k) = Numbered(L"Y %d", k + 1);
        means.cells(0, k) = means.cells(1, k) = L"0";
    }
    // The covariance may lag behind the means (a dialog accepted without its
    // covariance page): its own size tells which variables are new.
    for (int k = oldCovariance; k < p; ++k) {
        // New covariance variables take the means label and the identity: 1 on the diagonal and 0
        // against the earlier variables.
        covariance.colLabels(0, k) = covariance.rowLabels(k, 0) = means.colLabels(0, k);
        covariance.cells(k, k) = L"1";
        for (int j = 0; j < k; ++j) covariance.cells(j, k) = covariance.cells(k, j) = L"0";
    }
    // The values are re-read from the cells so that both agree after the resize.
    means.EvaluateCells();
    covariance.EvaluateCells();
}

bool BuildCorrelationPattern(Inputs* inputs, double corr) {
    Matrix& v = inputs->covariance.values;
    // Cells showing "inf" would read back as 0: no pattern rather than that.
    for (int i = 1; i < v.rows() && i < v.cols(); ++i)
        for (int j = 0; j < i; ++j)
            if (!std::isfinite(PatternEntry(corr, inputs->firstOrderAutocorr, i, j))) return false;
    // Writing starts only after every entry proved finite, so a failing corr changes nothing; both
    // triangles are written to keep the matrix symmetric.
    for (int i = 1; i < v.rows() && i < v.cols(); ++i)
        for (int j = 0; j < i; ++j)
            v(i, j) = v(j, i) = PatternEntry(corr, inputs->firstOrderAutocorr, i, j);
    inputs->covariance.FormatCells(L"%lg");
    return true;
}

void ChangeMethod(Inputs* inputs, int method) {
    const int old = inputs->method;
    inputs->method = method;
    // Conversion runs on a copy of the values as the grid shows them, so a failed conversion
    // leaves the record alone.
    inputs->covariance.EvaluateCells();
    Matrix converted;
    CopyMatrix(inputs->covariance.values, converted);
    bool ok = true;
    // Only a switch between the covariance form and an SD/correlation form converts; switching
    // between the two SD methods keeps the values.
    if (method == kCovariances && old != kCovariances) {
        ok = SdCorrToCovariance(converted);
    } else if (method != kCovariances && old == kCovariances) {
        ok = CovarianceToSdCorr(converted);
    }
    if (ok) inputs->covariance.values = converted;
    // Entering the pattern method rebuilds the correlations from the typed Corr. When the pattern
    // overflows, the converted values stay.
    if (method == kSdAndCorrelationPattern && old != method)
        BuildCorrelationPattern(inputs, Number(inputs->text[kPatternCorrelation]));
    inputs->covariance.FormatCells(L"%lg");
}

std::optional<int> ResponseCount(const Inputs& inputs) {
    // Same rule as the count fields: "2.5", "0" and "51" give nothing.
    const std::optional<long> p = ReadCount(inputs.text[kResponses], 1, kMaxResponses);
    if (!p) return std::nullopt;
    return static_cast<int>(*p);
}

std::optional<FieldError> Check(const Inputs& inputs, bool oneGroup) {
    for (int field = 0; field < kFieldCount; ++field) {
        double value = 0.0;
        if (!ReadPanelNumber(inputs.text[field], &value))
            return FieldError{field, NotANumberMessage(inputs.text[field])};
    }
    if (auto error = CountError(inputs.text[kResponses], kResponses, 1, kMaxResponses))
        return error;
    // This is never empty: CountError just accepted the same text with the same range, which makes
    // *p below valid.
    const std::optional<int> p = ResponseCount(inputs);
    const double corr = Number(inputs.text[kPatternCorrelation]);
    // Corr is bounded only in the pattern method.
    if (inputs.method == kSdAndCorrelationPattern && !(-1.0 < corr && corr < 1.0))
        return FieldError{kPatternCorrelation, kPatternMessage};
    const Inputs sized = Sized(inputs, *p);
    const std::optional<double> delta2 =
        DeltaSquared(CovariancesOf(sized, *p), MeanDifference(sized, *p, oneGroup));
    // A Σ that is not positive definite is reported on the responses field, and a Δ² that
    // overflowed is reported on the mean factor.
    if (!delta2) return FieldError{kResponses, kSingularMessage};
    if (!std::isfinite(*delta2)) return FieldError{kMeanFactor, kNotFiniteMessage};
    return std::nullopt;
}

double Compute(const Inputs& inputs, bool oneGroup) {
    // Falls back to p = 1, and to NaN for a singular Σ, when the inputs skipped Check.
    const int p = ResponseCount(inputs).value_or(1);
    const Inputs sized = Sized(inputs, p);
    return std::sqrt(
        DeltaSquared(CovariancesOf(sized, p), MeanDifference(sized, p, oneGroup)).value_or(NAN));
}

void Save(const Inputs& inputs, const std::string& prefix, PropertyList* store) {
    if (!store) return;
    // The loops below run over p: the records are sized to it first.
    Inputs sized = inputs;
    // Without a valid typed count, the current width of the means record is used.
    const int p = ResponseCount(inputs).value_or(inputs.means.cells.cols());
    sized.ResizeMatrices(p);
    SetNamedLong(store, (prefix + "_inmode").c_str(), sized.method);
    SetNamedLong(store, (prefix + "_nresvar").c_str(), p);
    SaveNumberField(store, (prefix + "_corr").c_str(), inputs.text[kPatternCorrelation]);
    SaveNumberField(store, (prefix + "_factor").c_str(), inputs.text[kMeanFactor]);
    SetNamedLong(store, (prefix + "_autocorr").c_str(), inputs.firstOrderAutocorr ? 1 : 0);
    for (int j = 0; j < p; ++j) {
        const std::string label = ToStoreText(sized.means.colLabels(0, j));
        // An empty label writes no key, so on Restore that column takes the previous column's
        // label.
        if (!label.empty()) SetNamedString(store, Indexed(prefix, "_cl", j).c_str(), label);
        SetNamedDouble(store, Indexed(prefix, "_m1_", j).c_str(), sized.means.values(0, j));
        SetNamedDouble(store, Indexed(prefix, "_m2_", j).c_str(), sized.means.values(1, j));
        // Only the upper triangle i <= j is stored; Restore mirrors it into the lower one.
        for (int i = 0; i <= j; ++i)
            SetNamedDouble(store, (Indexed(prefix, "_s_", i) + "_" + std::to_string(j)).c_str(),
                           sized.covariance.values(i, j));
    }
}

void Restore(PropertyList* store, const std::string& prefix, Inputs* inputs) {
    if (!store) return;
    long value = 0;
    // A method is accepted only within 0..2, the range of Method.
    if (GetNamedLong(store, (prefix + "_inmode").c_str(), &value) && value >= 0 && value <= 2)
        inputs->method = static_cast<int>(value);
    // The count goes back into the text field, and the records are sized from it below.
    if (GetNamedLong(store, (prefix + "_nresvar").c_str(), &value) && value >= 1 &&
        value <= kMaxResponses)
        inputs->text[kResponses] = std::to_string(value);
    RestoreNumberField(store, (prefix + "_corr").c_str(), &inputs->text[kPatternCorrelation]);
    RestoreNumberField(store, (prefix + "_factor").c_str(), &inputs->text[kMeanFactor]);
    if (GetNamedLong(store, (prefix + "_autocorr").c_str(), &value))
        inputs->firstOrderAutocorr = value != 0;
    // Resizing before the reads ensures every indexed cell exists.
    const int p = ResponseCount(*inputs).value_or(inputs->means.cells.cols());
    inputs->ResizeMatrices(p);
    std::string label;
    for (int j = 0; j < p; ++j) {
        // A missing label carries the previous column's text.
        GetNamedString(store, Indexed(prefix, "_cl", j).c_str(), &label);
        const std::wstring wide = FromStoreText(label);
        inputs->means.colLabels(0, j) = wide;
        inputs->covariance.colLabels(0, j) = wide;
        inputs->covariance.rowLabels(j, 0) = wide;
        GetNamedDouble(store, Indexed(prefix, "_m1_", j).c_str(), &inputs->means.values(0, j));
        GetNamedDouble(store, Indexed(prefix, "_m2_", j).c_str(), &inputs->means.values(1, j));
        for (int i = 0; i <= j; ++i) {
            double& s = inputs->covariance.values(i, j);
            GetNamedDouble(store, (Indexed(prefix, "_s_", i) + "_" + std::to_string(j)).c_str(),
                           &s);
            inputs->covariance.values(j, i) = s;
        }
    }
    // The cells are rewritten from the restored values so the grid shows them.
    inputs->means.FormatCells(L"%lg");
    inputs->covariance.FormatCells(L"%lg");
}

TransferPlan PlanTransfer(const Inputs& inputs, double delta) {
    TransferPlan plan;
    // Writes p, or 1 when the field holds no valid count.
    plan.writes.push_back({"Response variables", double(ResponseCount(inputs).value_or(1))});
    plan.effectSize = delta;
    return plan;
}

}  // namespace effectsize::hotelling
