/*
 * Builds the cell-means model of the general linear multivariate model from means, covariances and
 * weights, and runs one criterion's test on it without power. The identity design makes the means
 * themselves the coefficient matrix B. Helmert contrasts or a unit row are chosen for C (groups)
 * and A (measurements) by the variant. After the weights are normalised, model.Compute and then
 * the criterion are run. f is the square root of the model's effect, and any shape, weight or
 * numeric failure returns an error message instead of a value.
 */
#include "effectsize/rm_mean_cov.h"

#include <cmath>

#include "glm/helmert.h"
#include "glm/model/power_glmm.h"
#include "numerics/matrix.h"

namespace effectsize::rm_mean_cov {

namespace {

// Copies the first rows × cols entries of the table into a matrix.
Matrix ToMatrix(const Table& table, int rows, int cols) {
    Matrix m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m(i, j) = table[i][j];
    return m;
}

// The criterion's test, without power; false when it failed.
bool RunCriterion(PowerGLMM& model, int id, double* statistic) {
    const bool plain = id % 2 == 1;  // the O'Brien-Shieh variants
    bool ok = false;
    // Ids 100/101 run Wilks (U), 102/103 Hotelling-Lawley 1 (T) and 104/105 Hotelling-Lawley 2
    // (T), each giving the plain statistic for the odd id.
    switch (id) {
        case 100:
        case 101:
            ok = model.Wilks(plain, false);
            *statistic = plain ? model.U : model.UN;
            break;
        case 102:
        case 103:
            ok = model.HotellingLawley1(plain, false);
            *statistic = plain ? model.T : model.TN;
            break;
        case 104:
        case 105:
            ok = model.HotellingLawley2(plain, false);
            *statistic = plain ? model.T : model.TN;
            break;
        default:
            // Every other id runs Pillai: 107 gives the plain V, and any other id gives VN.
            ok = model.Pillai1(id == 107, false);
            *statistic = id == 107 ? model.V : model.VN;
            break;
    }
    return ok;
}

}  // namespace

// Variant 0 needs 2 groups and 1 measurement, variant 1 needs 1 group and 2 measurements, and any
// other variant needs 2 of each.
LowestCounts LowestCountsOf(int variant) {
    switch (variant) {
        case 0:
            return {2, 1};
        case 1:
            return {1, 2};
        default:
            return {2, 2};
    }
}

bool BuildCorrelationPattern(Table* sdCorr, double corr, bool autoregressive) {
    const int m = static_cast<int>(sdCorr->size());
    // All entries are tested before any is written, so a refusal leaves the table unchanged. For
    // example, corr 1e200 at distance 2 is 1e400, which is infinite.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < i; ++j)
            if (!std::isfinite(autoregressive ? std::pow(corr, i - j) : corr)) return false;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < i; ++j) {
            // With the autoregressive pattern, corr 0.6 gives 0.6 at distance 1 and 0.36 at
            // distance 2.
            const double r = autoregressive ? std::pow(corr, i - j) : corr;
            (*sdCorr)[i][j] = r;
            (*sdCorr)[j][i] = r;
        }
    }
    return true;
}

Result Compute(const Inputs& inputs) {
    Result result;
    const int g = static_cast<int>(inputs.means.size());
    const int m = g > 0 ? static_cast<int>(inputs.means[0].size()) : 0;
    // The number of groups comes from the means' rows and the number of measurements from the
    // first row's length; the covariance rows and the weights must match them.
    if (g < 1 || m < 1 || static_cast<int>(inputs.covariance.size()) != m ||
        static_cast<int>(inputs.weights.size()) != g) {
        result.error = kModelMessage;
        return result;
    }
    double sum = 0.0;
    for (double w : inputs.weights) {
        // The negated test also refuses NaN; the first weight that is not positive ends the
        // computation.
        if (!(w > 0.0)) {
            result.error = kWeightMessage;
            return result;
        }
        sum += w;
    }
    std::vector<double> weights;
    // For example, weights 1, 2, 3 become 1/6, 1/3, 1/2.
    for (double w : inputs.weights) weights.push_back(w / sum);

    PowerGLMM model;
    SetIdentity(model.X, g);
    model.B.resize(g, m);
    model.B = ToMatrix(inputs.means, g, m);
    model.Sigma.resize(m, m);
    model.Sigma = ToMatrix(inputs.covariance, m, m);
    // SD inputs, whether with correlations or with a pattern already applied, are turned into
    // covariances in place; a failed conversion is a model error.
    if (inputs.inputMethod != kCovariance && !SdCorrToCovariance(model.Sigma)) {
        result.error = kModelMessage;
        return result;
    }
    Matrix a;
    switch (inputs.variant) {
        case 0:
            MakeHelmertContrasts(model.C, g);
            MakeUnitRow(a, m);
            break;
        case 1:
            MakeUnitRow(model.C, g);
            MakeHelmertContrasts(a, m);
            break;
        default:
            MakeHelmertContrasts(model.C, g);
            MakeHelmertContrasts(a, m);
            break;
    }
    // a is built with one contrast per row and stored transposed as A.
    model.A.resize(a.extent(1), a.extent(0));
    for (int i = 0; i < a.extent(0); ++i)
        for (int j = 0; j < a.extent(1); ++j) model.A(j, i) = a(i, j);
    model.SetCellWeights(weights);
    model.N = inputs.n;
    model.responses = m;
    model.predictors = g;
    model.cells = g;
    model.Theta0.resize(0, 0);

    double statistic = 0.0;
    // A model whose s exceeds the number of eigenvalues is refused like a failed computation.
    if (!model.Compute() || model.s > static_cast<double>(model.eigen.size()) ||
        !RunCriterion(model, inputs.criterionId, &statistic)) {
        result.error = kModelMessage;
        return result;
    }
    // A negative effect has no square root: refused, not shown as NaN.
    if (!(model.effect >= 0.0) || !std::isfinite(model.effect) || !std::isfinite(statistic)) {
        result.error = kModelMessage;
        return result;
    }
    result.f = std::sqrt(model.effect);
    result.criterionValue = statistic;
    return result;
}

}  // namespace effectsize::rm_mean_cov
