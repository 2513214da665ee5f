#pragma once

// Test support for sweeps over the whole exact family: one form whose keys
// name the inputs and options of every exact test (a case sets only the
// keys of its own test), and the draws of random designs from a fixed seed.
// Header only; for tests.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "analysis/power_analysis.h"
#include "power/exact/exact_reference_fixture.h"
#include "power/exact/power_exact_binomial.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_uncond.h"

namespace exact_test {

inline const Form<PowerAnalysis>& CatalogueForm() {
    static const Form<PowerAnalysis> form(
        {
            {"p0", "Constant proportion"},
            {"g", "Effect size g"},
            {"pd", "Prop discordant pairs"},
            {"rho1", "Correlation $\\rho$ H1"},
            {"rho0", "Correlation $\\rho$ H0"},
            {"rho1sq", "H1 $\\rho$$^2$"},
            {"rho0sq", "H0 $\\rho$$^2$"},
            {"p1h1", "Prop. p1|H1"},
            {"p1h0", "Prop. p1|H0"},
            {"diffh1", "(p1-p2)|H1"},
            {"diffh0", "(p1-p2)|H0"},
        },
        {
            {"bal", &PowerExactBinomial::alphaBalancing},
            {"approx", &PowerExactMcNemar::useApproximation},
            {"fbal", &PowerExactFisherTwoProp::alphaBalancing},
            {"stat", &PowerExactFisherTwoProp::statistic},
            {"measure", &PowerExactUncondTwoProp::SetEffectIndex},
            {"ustat", &PowerExactUncondTwoProp::SetStatistic},
        });
    return form;
}

// Draws of one case; the fixed seed makes every run the same.
class Draw {
  public:
    explicit Draw(uint32_t seed) : rng_(seed) {}
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (rng_() / 4294967296.0); }
    double LogUniform(double lo, double hi) {
        return std::exp(Uniform(std::log(lo), std::log(hi)));
    }
    int Whole(int lo, int hi) { return static_cast<int>(std::floor(Uniform(lo, hi + 1.0))); }
    std::string Tails() { return Whole(0, 1) == 0 ? "One" : "Two"; }
    // Four significant digits, as a user would type them, unless asked.
    static std::string Text(double x, int digits = 4) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, x);
        return buffer;
    }

  private:
    std::mt19937 rng_;
};

}  // namespace exact_test
