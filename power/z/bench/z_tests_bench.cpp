// Time of one calculation of the logistic regression test at its standard
// inputs (normal covariate, p0 0.2, odds ratio 1.3, alpha 0.05, power 0.95,
// two tails) with each method, through the same path as the main window:
// input list, Calculate, output list and outputs. The large-sample methods
// integrate the covariate's information at every power they compute; the
// enumeration method fits a model to 2N weighted rows (twice for the
// likelihood ratio).
//
// SensitivityPastThePeak times the Sensitivity searches of several z tests
// that must find the largest power of their side; RegressionEnds the
// regressions at the ends of the ranges their inputs admit; LogisticEnumerationN5000
// and LogisticEnumerationRareOutcome the enumeration method's Sensitivity at
// N 5,000.
//
//   quorix_power_z_bench [--benchmark_filter=Enumeration]

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "analysis/parameter_names.h"
#include "power/bench_support.h"
#include "power/z/power_z_logistic_regress.h"
#include "power/z/power_z_poisson_regress.h"
#include "power/z/power_z_tetrachoric_corr.h"
#include "power/z/power_z_two_prop.h"

namespace {

using bench::Texts;

enum class Method { kDemidenko, kDemidenkoUncorrected, kSignorini, kWald, kLikelihoodRatio };

void Run(benchmark::State& state, Method method, AnalysisType type, const Texts& texts) {
    PowerZLogisticRegress test;
    test.varianceCorrection = method != Method::kDemidenkoUncorrected;
    test.demidenko = method != Method::kSignorini;
    test.useEnumeration = method == Method::kWald || method == Method::kLikelihoodRatio;
    test.enumerationWald = method != Method::kLikelihoodRatio;
    PropertyList inputs, outputs;
    test.BuildInputList(type, &inputs);
    inputs.Find("Tail(s)")->SetText("Two");
    bench::TypeTexts(&inputs, texts);
    bench::TimeCalculation(state, test, type, &inputs, &outputs);
}

const std::string kN = "Total sample size";

void LogisticAPriori(benchmark::State& state) {
    Run(state, static_cast<Method>(state.range(0)), kAPriori, {});
}
// 0 Demidenko, 1 without the variance correction, 2 Signorini, 3 Wald and
// 4 likelihood ratio of the enumeration method (N about 1200).
BENCHMARK(LogisticAPriori)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void LogisticPostHoc(benchmark::State& state) {
    Run(state, static_cast<Method>(state.range(0)), kPostHoc, {{kN, "1188"}});
}
BENCHMARK(LogisticPostHoc)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void LogisticSensitivity(benchmark::State& state) {
    Run(state, static_cast<Method>(state.range(0)), kSensitivity, {{kN, "1188"}});
}
BENCHMARK(LogisticSensitivity)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The enumeration method's likelihood ratio with a log-normal covariate
// (mu -0.49, sigma 0.62; odds ratio 1.165 at Pr(Y=1|X=1) H0 0.322, alpha
// 0.01, two tails): A priori (its answer lies near 9,000), and Sensitivity
// at N 9,000. A new test each run, as on a first calculation.
void LogisticEnumerationLognormal(benchmark::State& state) {
    const AnalysisType type = static_cast<AnalysisType>(state.range(0));
    Texts texts = {{"Tail(s)", "Two"},
                   {"Exp($\\beta$1)", "1.165"},
                   {"Pr(Y=1|X=1) H0", "0.322"},
                   {"$\\alpha$ err prob", "0.01"},
                   {"Power (1-$\\beta$ err prob)", "0.8"},
                   {"X parm $\\mu$", "-0.49"},
                   {"X parm $\\sigma$", "0.62"},
                   {"Effect direction", "p2 >= p1"}};
    if (type == kSensitivity) texts[kN] = "9000";
    bench::RunFresh<PowerZLogisticRegress>(state, type, texts, [](PowerZLogisticRegress& test) {
        test.xDistribution = kXLognormal;
        test.useEnumeration = true;
        test.enumerationWald = false;
    });
}
BENCHMARK(LogisticEnumerationLognormal)
    ->Arg(kAPriori)
    ->Arg(kSensitivity)
    ->Unit(benchmark::kMillisecond);

// Sensitivity of the enumeration method at N 5,000, each search enumerating
// a data set of 10,000 rows at every effect it tries: each covariate
// distribution (the codes of the X distribution selection, at their
// standard parameters) with each statistic (0 Wald, 1 likelihood ratio).
// Standard inputs otherwise; a new test each run.
void LogisticEnumerationN5000(benchmark::State& state) {
    const int covariate = static_cast<int>(state.range(0));
    const bool wald = state.range(1) == 0;
    bench::RunFresh<PowerZLogisticRegress>(
        state, kSensitivity, {{"Tail(s)", "Two"}, {kN, "5000"}, {"Effect direction", "p2 >= p1"}},
        [covariate, wald](PowerZLogisticRegress& test) {
            test.xDistribution = covariate;
            test.useEnumeration = true;
            test.enumerationWald = wald;
        });
}
BENCHMARK(LogisticEnumerationN5000)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same below a rare outcome, p2 <= p1 at Pr(Y=1|X=1) H0 0.001 (normal X,
// power 0.5; 0 Wald, 1 likelihood ratio): the walk's far point at half of
// p0 misses the target, which the admitted end 1e-6 reaches.
void LogisticEnumerationRareOutcome(benchmark::State& state) {
    const bool wald = state.range(0) == 0;
    bench::RunFresh<PowerZLogisticRegress>(state, kSensitivity,
                                           {{"Tail(s)", "Two"},
                                            {kN, "5000"},
                                            {"Pr(Y=1|X=1) H0", "0.001"},
                                            {"Power (1-$\\beta$ err prob)", "0.5"},
                                            {"Effect direction", "p2 <= p1"}},
                                           [wald](PowerZLogisticRegress& test) {
                                               test.useEnumeration = true;
                                               test.enumerationWald = wald;
                                           });
}
BENCHMARK(LogisticEnumerationRareOutcome)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A refusal of the enumeration method's Sensitivity over few subjects,
// whose power rises and falls once a subject (Wald, log-normal X mu 0
// sigma 2.526, Pr(Y=1|X=1) H0 0.999999, p2 <= p1, alpha 0.0006351, two
// tails, power 0.4540656): the side is scanned with sixteen points a
// subject, at N 28, 64, 128 and 512.
void LogisticEnumerationFewSubjects(benchmark::State& state) {
    bench::RunFresh<PowerZLogisticRegress>(state, kSensitivity,
                                           {{"Tail(s)", "Two"},
                                            {"Effect direction", "p2 <= p1"},
                                            {"$\\alpha$ err prob", "0.0006351"},
                                            {"Power (1-$\\beta$ err prob)", "0.4540656"},
                                            {"Pr(Y=1|X=1) H0", "0.999999"},
                                            {kN, std::to_string(state.range(0))},
                                            {"X parm $\\mu$", "0"},
                                            {"X parm $\\sigma$", "2.526"}},
                                           [](PowerZLogisticRegress& test) {
                                               test.xDistribution = kXLognormal;
                                               test.useEnumeration = true;
                                               test.enumerationWald = true;
                                               test.oddsRatioInput = false;
                                           });
}
BENCHMARK(LogisticEnumerationFewSubjects)
    ->Arg(28)
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);

// Sensitivity whose walk steps over the target on both sides of a peak of
// the power, so that the largest power of the side is searched for: 0
// Poisson regression (Demidenko, corrected; answers 0.8544), 1 the same at
// power 0.8 (refused, largest power 0.760), 2 logistic regression by
// enumeration and likelihood ratio (answers p1 0.4032), 3 two proportions
// with the continuity correction (answers h 0.1947), 4 the tetrachoric
// correlation near -1 (answers -0.9506).
void SensitivityPastThePeak(benchmark::State& state) {
    const Texts poisson = {{"Tail(s)", "Two"},
                           {"Effect direction", "$\\beta$1 <= 0"},
                           {"$\\alpha$ err prob", "0.00328"},
                           {"Power (1-$\\beta$ err prob)", "0.1657917"},
                           {kN, "40"},
                           {"Base rate exp($\\beta$0)", "1.04"},
                           {"Mean exposure", "1.88"},
                           {"X parm $\\lambda$", "6.46"}};
    switch (state.range(0)) {
        case 0:
        case 1: {
            Texts texts = poisson;
            if (state.range(0) == 1) {
                texts["$\\alpha$ err prob"] = "0.05";
                texts["Power (1-$\\beta$ err prob)"] = "0.8";
            }
            bench::RunFresh<PowerZPoissonRegress>(
                state, kSensitivity, texts,
                [](PowerZPoissonRegress& test) { test.xDistribution = kXPoisson; });
            break;
        }
        case 2:
            bench::RunFresh<PowerZLogisticRegress>(state, kSensitivity,
                                                   {{"Tail(s)", "Two"},
                                                    {"Effect direction", "p2 >= p1"},
                                                    {"$\\alpha$ err prob", "0.263"},
                                                    {"Power (1-$\\beta$ err prob)", "0.3283026"},
                                                    {"Pr(Y=1|X=1) H0", "0.393"},
                                                    {kN, "87"},
                                                    {"X parm $\\lambda$", "7.45"}},
                                                   [](PowerZLogisticRegress& test) {
                                                       test.xDistribution = kXPoisson;
                                                       test.useEnumeration = true;
                                                       test.enumerationWald = false;
                                                       test.oddsRatioInput = false;
                                                   });
            break;
        case 3:
            bench::RunFresh<PowerZTwoProp>(state, kSensitivity,
                                           {{"Tail(s)", "Two"},
                                            {"Proportion p1", "0.8049"},
                                            {"$\\alpha$ err prob", "0.265"},
                                            {"Power (1-$\\beta$ err prob)", "0.2672534"},
                                            {"Sample size group 1", "1471"},
                                            {"Sample size group 2", "5"}},
                                           [](PowerZTwoProp& test) {
                                               test.continuityCorrection = true;
                                               test.SetInputProportions(false);
                                           });
            break;
        default:
            bench::RunFresh<PowerZTetrachoricCorr>(
                state, kSensitivity,
                {{"Tail(s)", "Two"},
                 {"Effect direction", "$\\rho$ H1 $\\le$ $\\rho$ H0"},
                 {"$\\alpha$ err prob", "2.6e-05"},
                 {"Power (1-$\\beta$ err prob)", "0.9969273"},
                 {kN, "43"},
                 {"H0 corr $\\rho$", "-0.523"},
                 {"Marginal prop x", "0.762"},
                 {"Marginal prop y", "0.91"}},
                [](PowerZTetrachoricCorr&) {});
            break;
    }
}
BENCHMARK(SensitivityPastThePeak)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The regressions at the ends of what their inputs admit, each on a new
// object: 0 and 1 logistic regression by enumeration (Wald), the
// probabilities as the effect, X Poisson with lambda 7.45, Pr(Y=1|X=1) H0
// 0.393, two tails, alpha 0.05, Sensitivity at power 0.9999999 and N 500
// (refused) and 87; 2 Poisson regression's Sensitivity with a normal X of
// sigma 218.672 and 3 of sigma 1e8 (refused: the variance of the slope
// cannot be computed, even at the rate ratio next to 1 a row shows), the
// standard design otherwise; 4 to 7 A priori with a normal X of sigma
// 7.46e-155 and 1.34e154, Poisson then logistic regression; 8 to 12 Poisson
// regression's Sensitivity with wider covariates whose variances the
// integrals settle only next to no difference: a normal X of sigma 1e3,
// 1e5 and 1e7, an exponential X of lambda 1e-7 and a uniform X over 0 to
// 1e8; 13 a normal X of sigma 5.01187e8, where the quadrature settles the
// variances at some ratios next to 1 and not at others between them.
void RegressionEnds(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    if (which >= 8) {
        const int covariate = which <= 10 || which == 13 ? kXNormal
                              : which == 11              ? kXExponential
                                                         : kXUniform;
        const char* sigma[] = {"1e3", "1e5", "1e7", "", "", "5.01187e8"};
        Texts texts = {{"Tail(s)", "Two"}};
        if (covariate == kXNormal) texts["X parm $\\sigma$"] = sigma[which - 8];
        if (which == 11) texts["X parm $\\lambda$"] = "1e-7";
        if (which == 12) texts["X right border"] = "1e8";
        bench::RunFresh<PowerZPoissonRegress>(
            state, kSensitivity, texts,
            [covariate](PowerZPoissonRegress& test) { test.xDistribution = covariate; });
        return;
    }
    if (which <= 1) {
        bench::RunFresh<PowerZLogisticRegress>(state, kSensitivity,
                                               {{"Tail(s)", "Two"},
                                                {"$\\alpha$ err prob", "0.05"},
                                                {"Power (1-$\\beta$ err prob)", "0.9999999"},
                                                {"Pr(Y=1|X=1) H0", "0.393"},
                                                {kN, which == 0 ? "500" : "87"},
                                                {"X parm $\\lambda$", "7.45"}},
                                               [](PowerZLogisticRegress& test) {
                                                   test.xDistribution = kXPoisson;
                                                   test.useEnumeration = true;
                                                   test.enumerationWald = true;
                                                   test.SetOddsRatioInput(false);
                                               });
        return;
    }
    const bool sensitivity = which <= 3;
    const char* sigma[] = {"218.672", "1e8", "7.46e-155", "1.34e154", "7.46e-155", "1.34e154"};
    const Texts texts = {{"Tail(s)", "Two"}, {"X parm $\\sigma$", sigma[which - 2]}};
    const AnalysisType type = sensitivity ? kSensitivity : kAPriori;
    if (which <= 5) {
        bench::RunFresh<PowerZPoissonRegress>(state, type, texts, [](PowerZPoissonRegress&) {});
    } else {
        bench::RunFresh<PowerZLogisticRegress>(state, type, texts, [](PowerZLogisticRegress&) {});
    }
}
BENCHMARK(RegressionEnds)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
