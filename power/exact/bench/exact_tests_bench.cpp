// Time of one calculation of McNemar's test with the exact power, through the
// same path as the main window: input list, Calculate, output list and
// outputs. The exact power sums the conditional tests over every number of
// discordant pairs where that number has mass, so it grows with the root of
// N; their tails are carried from one number to the next.
//
//   quorix_power_exact_bench [--benchmark_filter=PostHoc]

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "analysis/parameter_names.h"
#include "power/bench_support.h"
#include "power/exact/power_exact_correlation.h"
#include "power/exact/power_exact_fisher.h"
#include "power/exact/power_exact_mcnemar.h"

namespace {

using bench::Texts;

void Run(benchmark::State& state, AnalysisType type, const Texts& texts) {
    PowerExactMcNemar test;
    test.useApproximation = false;
    PropertyList outputs;
    bench::Run(state, test, type, texts, &outputs);
}

const std::string kTails = "Tail(s)";
const std::string kN = "Total sample size";
const std::string kPower = "Power (1-$\\beta$ err prob)";

void McNemarExactPostHoc(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0));
    Run(state, kPostHoc, {{kTails, "One"}, {kN, n}});
}
BENCHMARK(McNemarExactPostHoc)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void McNemarExactPostHocTwoTails(benchmark::State& state) {
    Run(state, kPostHoc, {{kTails, "Two"}, {kN, "10000"}});
}
BENCHMARK(McNemarExactPostHocTwoTails)->Unit(benchmark::kMillisecond);

void McNemarExactAPriori(benchmark::State& state) {
    Run(state, kAPriori, {{kTails, "One"}, {kPower, "0.95"}});
}
BENCHMARK(McNemarExactAPriori)->Unit(benchmark::kMillisecond);

// Criterion and Compromise at a million pairs: every trial alpha sums the
// conditional tests over the numbers of discordant pairs.
void McNemarExactCriterion(benchmark::State& state) {
    Run(state, kCriterion,
        {{kTails, state.range(0) == 1 ? "One" : "Two"},
         {kN, "1000000"},
         {kPower, "0.8"},
         {"Odds ratio", "1.02"}});
}
BENCHMARK(McNemarExactCriterion)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void McNemarExactCompromise(benchmark::State& state) {
    Run(state, kCompromise,
        {{kTails, state.range(0) == 1 ? "One" : "Two"},
         {kN, "1000000"},
         {"$\\beta$/$\\alpha$ ratio", "1"},
         {"Odds ratio", "1.02"}});
}
BENCHMARK(McNemarExactCompromise)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A Compromise at a large effect where beta underflows to 0 at every alpha
// (OR 19.56, discordant 0.7856, N 13,207, q 0.104), on a new object each
// run: beta is summed beyond the numbers of pairs the power counts as long
// as a term there could be other than 0, and the regions below the floor
// decide that the answer lies below it ("no alpha >= 1e-99").
void McNemarExactCompromiseBetaUnderflow(benchmark::State& state) {
    bench::RunFresh<PowerExactMcNemar>(
        state, kCompromise,
        {{kTails, state.range(0) == 1 ? "One" : "Two"},
         {kN, "13207"},
         {"Prop discordant pairs", "0.7856"},
         {"$\\beta$/$\\alpha$ ratio", "0.104"},
         {"Odds ratio", "19.56"}},
        [](PowerExactMcNemar& test) { test.useApproximation = false; });
}
BENCHMARK(McNemarExactCompromiseBetaUnderflow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The Compromise at a million pairs, two tails, OR 1.3, discordant pairs
// 0.1, q 1 (alpha 4.87e-95), on a new object each run: beta sums the
// conditional tests over the numbers of pairs far beyond those the power
// counts, at every alpha tried.
void McNemarExactCompromiseFarTail(benchmark::State& state) {
    bench::RunFresh<PowerExactMcNemar>(
        state, kCompromise,
        {{kTails, "Two"},
         {kN, "1000000"},
         {"Prop discordant pairs", "0.1"},
         {"$\\beta$/$\\alpha$ ratio", "1"},
         {"Odds ratio", "1.3"}},
        [](PowerExactMcNemar& test) { test.useApproximation = false; });
}
BENCHMARK(McNemarExactCompromiseFarTail)->Unit(benchmark::kMillisecond);

// The same far below 1e-16 under alpha balancing 1 and 2 (alpha 4.65e-95
// under both), whose regions move both ways with alpha: each number of
// pairs searches its counts at every alpha tried, with no ladder.
void McNemarExactCompromiseBalancedFarTail(benchmark::State& state) {
    bench::RunFresh<PowerExactMcNemar>(state, kCompromise,
                                       {{kTails, "Two"},
                                        {kN, "1000000"},
                                        {"Prop discordant pairs", "0.1"},
                                        {"$\\beta$/$\\alpha$ ratio", "1"},
                                        {"Odds ratio", "1.3"}},
                                       [&](PowerExactMcNemar& test) {
                                           test.useApproximation = false;
                                           test.alphaBalancing = static_cast<int>(state.range(0));
                                       });
}

// Balancing 1 and 2 where beta underflows at every alpha the row shows
// (N 896,294, discordant 0.4345, OR 1.54, q 0.02736; N 559,189, 0.7491,
// 0.3526, q 0.1312): the answer lies below the floor, and the ratio of the
// regions of alpha/2 on each side at the floor bounds every ratio shown.
void McNemarExactCompromiseBalancedBelowFloor(benchmark::State& state) {
    const bool rest = state.range(0) == 1;
    bench::RunFresh<PowerExactMcNemar>(state, kCompromise,
                                       {{kTails, "Two"},
                                        {kN, rest ? "896294" : "559189"},
                                        {"Prop discordant pairs", rest ? "0.4345" : "0.7491"},
                                        {"$\\beta$/$\\alpha$ ratio", rest ? "0.02736" : "0.1312"},
                                        {"Odds ratio", rest ? "1.54" : "0.3526"}},
                                       [&](PowerExactMcNemar& test) {
                                           test.useApproximation = false;
                                           test.alphaBalancing = static_cast<int>(state.range(0));
                                       });
}
BENCHMARK(McNemarExactCompromiseBalancedBelowFloor)
    ->ArgName("balancing")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(McNemarExactCompromiseBalancedFarTail)
    ->ArgName("balancing")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// The correlation tests: the distribution function of r takes about N/2
// steps and its quantile three to five of them (under rho = 0 Student's t
// stands in for both); that of R^2 sums the mixture
// around its largest weight, a span that grows like the root of
// N rho^2 / (1 - rho^2).
template <class Test>
void RunTest(benchmark::State& state, AnalysisType type, const Texts& texts) {
    Test test;
    PropertyList outputs;
    bench::Run(state, test, type, texts, &outputs);
}

const std::string kRho1 = "Correlation $\\rho$ H1";
const std::string kRho2H1 = "H1 $\\rho$$^2$";

void CorrelationExactPostHoc(benchmark::State& state) {
    RunTest<PowerExactOneCorr>(state, kPostHoc, {{kTails, "Two"}, {kN, "10000"}, {kRho1, "0.03"}});
}
BENCHMARK(CorrelationExactPostHoc)->Unit(benchmark::kMillisecond);

// About 9,600 pairs, all below the exact limit.
void CorrelationExactAPriori(benchmark::State& state) {
    RunTest<PowerExactOneCorr>(state, kAPriori, {{kTails, "One"}, {kRho1, "0.0335"}});
}
BENCHMARK(CorrelationExactAPriori)->Unit(benchmark::kMillisecond);

void MultipleCorrelationExactPostHoc(benchmark::State& state) {
    RunTest<PowerExactMRC>(state, kPostHoc, {{kTails, "Two"}, {kN, "10000"}, {kRho2H1, "0.9"}});
}
BENCHMARK(MultipleCorrelationExactPostHoc)->Unit(benchmark::kMillisecond);

void MultipleCorrelationExactAPriori(benchmark::State& state) {
    RunTest<PowerExactMRC>(state, kAPriori, {{kTails, "One"}, {kRho2H1, "0.0015"}});
}
BENCHMARK(MultipleCorrelationExactAPriori)->Unit(benchmark::kMillisecond);

// Criterion and Compromise against rho^2 0.3 with N 100,000 and 5
// predictors (answers near the bulk of R^2), and a Compromise at alpha
// 2.1e-61 against rho^2 0.1092 (both critical values far in the tails), on
// a new object each run.
void MultipleCorrelationExactSearch(benchmark::State& state, AnalysisType type,
                                    const Texts& texts) {
    bench::RunFresh<PowerExactMRC>(state, type, texts, [](PowerExactMRC&) {});
}
const std::string kRho2H0 = "H0 $\\rho$$^2$";
const std::string kPredictors = "Number of predictors";
const std::string kRatio = "$\\beta$/$\\alpha$ ratio";
// The texts below are assigned as strings: GCC 12 warns, wrongly, of an
// overlapping copy where a literal is assigned inside these lambdas.
const Texts kLargeN = {
    {kTails, "One"}, {kRho2H1, "0.3002"}, {kRho2H0, "0.3"}, {kN, "100000"}, {kPredictors, "5"}};
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, CriterionLargeN, kCriterion,
                  [] {
                      Texts t = kLargeN;
                      t[kPower] = std::string("0.8");
                      return t;
                  }())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, CompromiseLargeN, kCompromise,
                  [] {
                      Texts t = kLargeN;
                      t[kRatio] = std::string("1");
                      return t;
                  }())
    ->Unit(benchmark::kMillisecond);
// Criterion at N 100,000, 20 predictors, power 0.99 against rho^2 0.6
// (alpha 1.98e-7, where the upper tail of R^2 is summed on its own side),
// and against 0.8 (where the weights spread).
const Texts kTinyAlpha = {{kTails, "One"}, {kRho2H1, "0.61432"}, {kRho2H0, "0.6"},
                          {kN, "100000"},  {kPredictors, "20"},  {kPower, "0.99"}};
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, CriterionTinyAlpha, kCriterion, kTinyAlpha)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, CriterionSpreadWeights, kCriterion,
                  [] {
                      Texts t = kTinyAlpha;
                      t[kRho2H1] = std::string("0.8073");
                      t[kRho2H0] = std::string("0.8");
                      return t;
                  }())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, CompromiseSmallAlpha, kCompromise,
                  Texts{{kTails, "Two"},
                        {kRho2H1, "0.7091"},
                        {kRho2H0, "0.1092"},
                        {kRatio, "2.54"},
                        {kN, "1434"},
                        {kPredictors, "1"}})
    ->Unit(benchmark::kMillisecond);
// Sensitivity at N 5, two tails above H0 0.3693 (alpha 0.0107, power
// 0.3428493, 3 predictors): the answer lies near rho^2 0.9998, where the
// weights spread over some 10^4 terms and the lower critical value lies far
// below the bulk of R^2.
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, SensitivitySmallN, kSensitivity,
                  Texts{{kTails, "Two"},
                        {"Effect direction", "$\\rho$$^2$ H1$\\ge$H0"},
                        {kRho2H0, "0.3693"},
                        {"$\\alpha$ err prob", "0.0107"},
                        {kPower, "0.3428493"},
                        {kN, "5"},
                        {kPredictors, "3"}})
    ->Unit(benchmark::kMillisecond);
// Sensitivity below H0 0.9999988, the other inputs at their standard
// values: the answer lies some 1e-6 below H0, where the weights of R^2
// spread over thousands of terms at every step of the search; the same
// with two tails, where each step finds both critical values.
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, SensitivityNullNearOne, kSensitivity,
                  Texts{{"Effect direction", "$\\rho$$^2$ H1$\\le$H0"}, {kRho2H0, "0.9999988"}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MultipleCorrelationExactSearch, SensitivityNullNearOneTwoTails, kSensitivity,
                  Texts{{kTails, "Two"},
                        {"Effect direction", "$\\rho$$^2$ H1$\\le$H0"},
                        {kRho2H0, "0.9999988"}})
    ->Unit(benchmark::kMillisecond);

// Fisher's exact test: an evaluation walks the margins where the tables have
// mass and, within each, the rejected counts, about N terms in all; the
// rejected counts of a margin are found once per design. The A priori
// search scans the totals between the approximation's answers with and
// without continuity correction, about 4/|p1 - p2| of them.
const std::string kP1 = "Proportion p1";
const std::string kP2 = "Proportion p2";
const std::string kN1 = "Sample size group 1";
const std::string kN2 = "Sample size group 2";

void FisherExactPostHoc(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0) / 2);
    RunTest<PowerExactFisherTwoProp>(state, kPostHoc,
                                     {{kTails, "One"}, {kN1, n}, {kN2, n}, {kP1, "0.5"}});
}
BENCHMARK(FisherExactPostHoc)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void FisherExactPostHocTwoTails(benchmark::State& state) {
    RunTest<PowerExactFisherTwoProp>(state, kPostHoc,
                                     {{kTails, "Two"}, {kN1, "5000"}, {kN2, "5000"}, {kP1, "0.5"}});
}
BENCHMARK(FisherExactPostHocTwoTails)->Unit(benchmark::kMillisecond);

// Criterion and Compromise of two tails at 5,000 + 5,000, the largest exact
// design by default.
void FisherExactCriterion(benchmark::State& state) {
    RunTest<PowerExactFisherTwoProp>(state, kCriterion,
                                     {{kTails, "Two"},
                                      {kN1, "5000"},
                                      {kN2, "5000"},
                                      {kP1, "0.5"},
                                      {kP2, "0.52"},
                                      {kPower, "0.8"}});
}
BENCHMARK(FisherExactCriterion)->Unit(benchmark::kMillisecond);

void FisherExactCompromise(benchmark::State& state) {
    RunTest<PowerExactFisherTwoProp>(state, kCompromise,
                                     {{kTails, "Two"},
                                      {kN1, "5000"},
                                      {kN2, "5000"},
                                      {kP1, "0.5"},
                                      {kP2, "0.52"},
                                      {"$\\beta$/$\\alpha$ ratio", "1"}});
}
BENCHMARK(FisherExactCompromise)->Unit(benchmark::kMillisecond);

// Totals of about 800, 6,800 and 9,500, one tail and two.
void FisherExactAPriori(benchmark::State& state) {
    const char* p2 = state.range(0) == 0 ? "0.6" : state.range(0) == 1 ? "0.54" : "0.534";
    const char* tails = state.range(1) == 1 ? "One" : "Two";
    RunTest<PowerExactFisherTwoProp>(state, kAPriori,
                                     {{kTails, tails}, {kP1, "0.5"}, {kP2, p2}, {kPower, "0.95"}});
}
BENCHMARK(FisherExactAPriori)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// A priori with the exact limit raised to 100,000 (p1 0.5, p2 0.51, power
// 0.8, two tails: 39,355 + 39,355): each total the scan tries walks margins
// of some 80,000 tables.
void FisherExactAPrioriRaisedLimit(benchmark::State& state) {
    bench::RunFresh<PowerExactFisherTwoProp>(
        state, kAPriori, {{kTails, "Two"}, {kP1, "0.5"}, {kP2, "0.51"}, {kPower, "0.8"}},
        [](PowerExactFisherTwoProp& test) { test.exactThreshold = 100000.0; });
}
BENCHMARK(FisherExactAPrioriRaisedLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// The slowest A priori with the limit raised found over random designs up to
// 100,000 subjects: p1 0.59856, p2 0.58729, power 0.95, two tails, alpha
// balanced by maximizing it (49,592 + 49,592); and p1 0.5, p2 0.5088544,
// power 0.8, one tail (39,639 + 39,639).
void FisherExactAPrioriNear1e5(benchmark::State& state) {
    const bool slowest = state.range(0) == 0;
    bench::RunFresh<PowerExactFisherTwoProp>(state, kAPriori,
                                             {{kTails, slowest ? "Two" : "One"},
                                              {kP1, slowest ? "0.59856" : "0.5"},
                                              {kP2, slowest ? "0.58729" : "0.5088544"},
                                              {kPower, slowest ? "0.95" : "0.8"}},
                                             [slowest](PowerExactFisherTwoProp& test) {
                                                 test.exactThreshold = 100000.0;
                                                 if (slowest) test.alphaBalancing = 1;
                                             });
}
BENCHMARK(FisherExactAPrioriNear1e5)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void FisherExactSensitivity(benchmark::State& state) {
    RunTest<PowerExactFisherTwoProp>(state, kSensitivity,
                                     {{kTails, "Two"}, {kN1, "2000"}, {kN2, "2000"}});
}
BENCHMARK(FisherExactSensitivity)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
