// Random models of an ill-conditioned Σ for the accuracy notes of Wilks' U
// and Hotelling's T: 5 cells (weights 2 2 1 1 3), the successive
// differences of the cells, A = I over 3 responses, N 52; Σ = D R D with R
// of eigenvalues near 1 and one of 10^-k (k from 2 to 14) in a random
// rotation; one mean up to 1e10. Each line holds Σ and B (as hexadecimal
// doubles, exactly the program's inputs), then T, U and whether the
// Hotelling, Wilks and Pillai rows say their digits are lost.
// condition_sweep.py computes T and U from the same doubles in mpmath and
// counts the rows wrong beyond 1e-6 without a note.
//
// Usage (from the worktree root):
//   build/test/glm/explorer_condition_sweep 300 > /tmp/sweep.txt
//   /usr/bin/python3 verification/explorer_units/condition_sweep.py /tmp/sweep.txt

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "glm/model/power_glmm.h"

namespace {

Matrix MatrixOf(int rows, int cols, const std::vector<double>& values) {
    Matrix m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m(i, j) = values[i * cols + j];
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    std::mt19937 rng(20261217);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    constexpr int g = 5, p = 3;
    for (int c = 0; c < count; ++c) {
        // A random rotation by Gram-Schmidt.
        double q[p][p];
        for (auto& row : q)
            for (double& v : row) v = uniform(-1.0, 1.0);
        for (int i = 0; i < p; ++i) {
            for (int t = 0; t < i; ++t) {
                double along = 0.0;
                for (int j = 0; j < p; ++j) along += q[i][j] * q[t][j];
                for (int j = 0; j < p; ++j) q[i][j] -= along * q[t][j];
            }
            double norm = 0.0;
            for (int j = 0; j < p; ++j) norm += q[i][j] * q[i][j];
            for (int j = 0; j < p; ++j) q[i][j] /= std::sqrt(norm);
        }
        const double eigenvalues[p] = {uniform(0.5, 2.0), uniform(0.5, 2.0),
                                       std::pow(10.0, -uniform(2.0, 14.0))};
        const double sd[p] = {uniform(0.5, 2.0), uniform(0.5, 2.0), uniform(0.5, 2.0)};
        std::vector<double> sigma(p * p);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j <= i; ++j) {
                double sum = 0.0;
                for (int t = 0; t < p; ++t) sum += q[t][i] * eigenvalues[t] * q[t][j];
                sigma[i * p + j] = sigma[j * p + i] = sum * sd[i] * sd[j];
            }
        std::vector<double> means(g * p);
        for (double& m : means) m = uniform(-1.0, 1.0);
        means[0] = uniform(-1.0, 1.0) * std::pow(10.0, uniform(0.0, 10.0));
        PowerGLMM model;
        model.SetDimensions(g, g, p);
        std::vector<double> identity(g * g, 0.0);
        for (int i = 0; i < g; ++i) identity[i * g + i] = 1.0;
        model.X.reference(MatrixOf(g, g, identity));
        model.SetCellWeights({2, 2, 1, 1, 3});
        model.B.reference(MatrixOf(g, p, means));
        model.Sigma.reference(MatrixOf(p, p, sigma));
        model.C.reference(
            MatrixOf(4, 5, {1, -1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, -1}));
        model.A.reference(MatrixOf(p, p, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
        model.N = 52;
        if (!model.Compute()) {
            std::printf("failed %s\n", model.failure.c_str());
            continue;
        }
        model.HotellingLawley1(true, false);
        model.Wilks(true, false);
        std::printf("%d", c);
        for (double v : sigma) std::printf(" %a", v);
        for (double v : means) std::printf(" %a", v);
        std::printf(" | %.17g %.17g %d %d %d\n", model.T, model.U,
                    model.DigitsLost(kGlmmHotelling1OS) ? 1 : 0,
                    model.DigitsLost(kGlmmWilksOS) ? 1 : 0,
                    model.DigitsLost(kGlmmPillai1OS) ? 1 : 0);
    }
    return 0;
}
