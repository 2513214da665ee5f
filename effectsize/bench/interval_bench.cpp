// The confidence interval of rho^2 in the multiple regression effect-size
// panel (the random model), one computation a case, over a grid of the
// inputs a user can type: predictors 1, 5, 30; N k + 3, 40, 100, 1,000,
// 100,000; observed R^2 0.01, 0.3, 0.9, 0.999; confidence 0.9, 0.95,
// 1 - 1e-6. The slow corners are R^2 near 1 with few cases (the tail summed
// term by term) and tens of thousands of cases at 1 - 1e-6. Run from a
// Release build:
//   build/release/effectsize/bench/quorix_effectsize_interval_bench
#include <benchmark/benchmark.h>

#include <string>

#include "effectsize/multiple_regression.h"

namespace {

namespace model = effectsize::regression_random;

// The fraction of `millionths` over a million, as typed.
std::string Fraction(long millionths) {
    std::string digits = std::to_string(millionths + 1000000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    return "0." + digits;
}

// range(0) the predictors, range(1) N (0 for the predictors + 3), range(2)
// the observed R^2 and range(3) the confidence, both in millionths.
void RandomModelInterval(benchmark::State& state) {
    const long k = state.range(0);
    model::Inputs inputs;
    inputs.text[model::kPredictors] = std::to_string(k);
    inputs.text[model::kSampleSize] = std::to_string(state.range(1) == 0 ? k + 3 : state.range(1));
    inputs.text[model::kObservedR2] = Fraction(state.range(2));
    inputs.text[model::kConfidence] = Fraction(state.range(3));
    if (model::Check(inputs)) {
        state.SkipWithError("inputs refused");
        return;
    }
    for (auto _ : state) {
        const model::Result result = model::Compute(inputs);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(RandomModelInterval)
    ->ArgNames({"k", "n", "r2", "c"})
    ->ArgsProduct({{1, 5, 30},
                   {0, 40, 100, 1000, 100000},
                   {10000, 300000, 900000, 999000},
                   {900000, 950000, 999999}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
