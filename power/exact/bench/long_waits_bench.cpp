// The exact searches a user can start that take longer than a moment: each
// case one calculation on a new object, through the same path as the main
// window (input list, Calculate, output list and outputs), so that nothing a
// search keeps carries over. Run a case alone in its process to see the
// first calculation of the program:
//
//   quorix_power_exact_long_waits_bench
//   --benchmark_filter='FisherRaisedLimit/type:3/groups:500000$'
//
// Fisher's test and the exact correlation test with their exact limits
// raised, McNemar's exact test under alpha balancing 1 and 2 at 100,000 to
// 1,000,000 pairs, the binomial test under alpha balancing 1 and 2 at 1e8
// trials, and the exact test of R^2 in the random model where its A priori
// answer lies near 4 million.

#include <benchmark/benchmark.h>

#include <string>

#include "power/bench_support.h"
#include "power/exact/power_exact_correlation.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"
#include "power/exact/power_exact_proportion.h"

namespace {

using bench::Texts;

const std::string kTails = "Tail(s)";
const std::string kN = "Total sample size";
const std::string kPower = "Power (1-$\\beta$ err prob)";
const std::string kRatio = "$\\beta$/$\\alpha$ ratio";

// The given quantity of each search: a power for Criterion and Sensitivity,
// a ratio for Compromise.
void AddTarget(AnalysisType type, Texts* texts) {
    if (type == kCompromise) {
        (*texts)[kRatio] = "1";
    } else {
        (*texts)[kPower] = "0.8";
    }
}

// Two groups of 50,000 or 500,000, two tails, p1 0.5 against p2 about 2.8
// standard errors away (power near 0.8 at alpha 0.05).
void FisherRaisedLimit(benchmark::State& state) {
    const auto type = static_cast<AnalysisType>(state.range(0));
    const bool large = state.range(1) == 500000;
    const std::string n = std::to_string(state.range(1));
    Texts texts{{kTails, "Two"},
                {"Sample size group 1", n},
                {"Sample size group 2", n},
                {"Proportion p1", "0.5"},
                {"Proportion p2", large ? "0.5028" : "0.509"}};
    AddTarget(type, &texts);
    bench::RunFresh<PowerExactFisherTwoProp>(
        state, type, texts, [](PowerExactFisherTwoProp& test) { test.exactThreshold = 2e6; });
}
BENCHMARK(FisherRaisedLimit)
    ->ArgNames({"type", "groups"})
    ->ArgsProduct({{kSensitivity, kCriterion, kCompromise}, {50000, 500000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Two tails at 100,000 and 1,000,000 pairs, 10 % discordant, an odds ratio
// with power near 0.8 there (so that A priori answers near that many
// pairs); range(0) the balancing.
void McNemarBalanced(benchmark::State& state) {
    const auto type = static_cast<AnalysisType>(state.range(1));
    const bool large = state.range(2) == 1000000;
    Texts texts{{kTails, "Two"},
                {kN, std::to_string(state.range(2))},
                {"Prop discordant pairs", "0.1"},
                {"Odds ratio", large ? "1.02" : "1.06"}};
    AddTarget(type, &texts);
    bench::RunFresh<PowerExactMcNemar>(state, type, texts, [&](PowerExactMcNemar& test) {
        test.useApproximation = false;
        test.alphaBalancing = static_cast<int>(state.range(0));
    });
}
BENCHMARK(McNemarBalanced)
    ->ArgNames({"balancing", "type", "pairs"})
    ->ArgsProduct({{1, 2}, {kAPriori, kSensitivity, kCriterion, kCompromise}, {100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The exact correlation test at N 1,000,000 with the exact limit raised
// above it, rho 0.2 under H0 against 0.2027 under H1, two tails: each
// evaluation sums the distribution of r over about N/2 steps.
void CorrelationRaisedLimit(benchmark::State& state) {
    const auto type = static_cast<AnalysisType>(state.range(0));
    Texts texts{{kTails, "Two"},
                {kN, "1000000"},
                {"Correlation $\\rho$ H0", "0.2"},
                {"Correlation $\\rho$ H1", "0.2027"}};
    AddTarget(type, &texts);
    bench::RunFresh<PowerExactOneCorr>(state, type, texts,
                                       [](PowerExactOneCorr& test) { test.exactLimit = 2e6; });
}
BENCHMARK(CorrelationRaisedLimit)
    ->ArgName("type")
    ->Arg(kPostHoc)
    ->Arg(kSensitivity)
    ->Arg(kCriterion)
    ->Arg(kCompromise)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The binomial test of one proportion at 1e8 trials, two tails, g 0.0002
// against 0.3 (power near 0.8 at alpha 0.05) or 0.55 (near 0.5, where the
// regions hold the most steps): every step of the regions between the
// bounds is tried; range(0) the balancing, range(2) the proportion under H0
// in thousandths. At 0.3 the same searches as BalancedCriterion and
// BalancedCompromise of the balanced-steps benchmark, there timed again and
// again on one object.
void BinomialBalanced(benchmark::State& state) {
    const auto type = static_cast<AnalysisType>(state.range(1));
    Texts texts{{kTails, "Two"},
                {kN, "100000000"},
                {"Effect size g", "0.0002"},
                {"Constant proportion", state.range(2) == 300 ? "0.3" : "0.55"}};
    AddTarget(type, &texts);
    bench::RunFresh<PowerExactBinomialOneProp>(
        state, type, texts, [&](PowerExactBinomialOneProp& test) {
            test.alphaBalancing = static_cast<int>(state.range(0));
        });
}
BENCHMARK(BinomialBalanced)
    ->ArgNames({"balancing", "type", "p0"})
    ->ArgsProduct({{1, 2}, {kCriterion, kCompromise}, {300, 550}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The exact test of R^2 in the random model, A priori, rho^2 0.30096 against
// 0.3, one tail, power 0.8, 5 predictors: the answer lies near 4 million.
void MultipleCorrelationAPrioriHugeN(benchmark::State& state) {
    bench::RunFresh<PowerExactMRC>(state, kAPriori,
                                   {{kTails, "One"},
                                    {"H1 $\\rho$$^2$", "0.30096"},
                                    {"H0 $\\rho$$^2$", "0.3"},
                                    {"Number of predictors", "5"},
                                    {kPower, "0.8"}},
                                   [](PowerExactMRC&) {});
}
BENCHMARK(MultipleCorrelationAPrioriHugeN)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
