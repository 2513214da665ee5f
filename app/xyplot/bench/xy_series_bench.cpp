// Time of the X-Y plot's series for 100 points of the two-sample t test
// (two tails, alpha 0.05), as the window's worker computes them: power
// against N (one power per point), and the A priori sample size against
// the effect size (one root search per point), each with the table and the
// lines of interpolated points. LogisticEnumerationSensitivity: the plots
// of logistic regression's Sensitivity by enumeration whose points the
// analysis partly refuses, each point a search.
//
//   quorix_app_xy_series_bench [--benchmark_filter=Power]

#include <benchmark/benchmark.h>

#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/xyplot/xy_plot_settings.h"
#include "power/t/power_t_means.h"
#include "power/z/power_z_logistic_regress.h"

namespace {

void Series(benchmark::State& state, int y, int x, int layer, int constant, double from,
            double step, double constantValue) {
    PowerTMeans test;
    test.oneTailed = false;
    PlotSettings settings;
    settings.InitFromAnalysis(&test, y, x, layer, constant);
    settings.SetXRange(from, from + 99 * step, step);
    settings.SetLayerValue(0.05);
    settings.SetConstantValue(constantValue);
    if (settings.Validate() != -1 || settings.TablePointCount() != 100) {
        state.SkipWithError(settings.message.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(settings.BuildSeries());
    state.counters["points"] = static_cast<double>(settings.tableCurves.at(0).size());
}

void PowerAgainstN(benchmark::State& state) {
    Series(state, 1, 3, 0, 2, 10, 5, 0.5);  // N 10 .. 505, d 0.5
}
BENCHMARK(PowerAgainstN)->Unit(benchmark::kMillisecond);

void SampleSizeAgainstEffect(benchmark::State& state) {
    Series(state, 3, 2, 0, 1, 0.2, 0.01, 0.8);  // d 0.2 .. 1.19, power 0.8
}
BENCHMARK(SampleSizeAgainstEffect)->Unit(benchmark::kMillisecond);

// Logistic regression by enumeration (Wald), two probabilities, X Poisson
// with lambda 7.45, two tails, alpha 0.05, Pr(Y=1|X=1) H0 0.393, N 500,
// calculated in Sensitivity at power 0.95 as the main window does; then the
// plot of the effect against x (0 N 10 .. 100 by 5, the range the window
// proposes; 1 N 10 .. 500 by 10; 2 power 0.6 .. 0.95 by 0.01, proposed;
// 3 power 0.9 .. 0.9999999 in 100 steps), with the table and the lines.
// Each run plots on a new copy of the analysis, so that no enumeration a
// search keeps carries over. "left_out" counts the table's points the
// analysis refuses.
void LogisticEnumerationSensitivity(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    PowerZLogisticRegress test;
    test.xDistribution = kXPoisson;
    test.useEnumeration = true;
    test.enumerationWald = true;
    test.SetOddsRatioInput(false);
    PropertyList inputs;
    test.BuildInputList(kSensitivity, &inputs);
    const std::pair<const char*, const char*> texts[] = {{"Tail(s)", "Two"},
                                                         {"$\\alpha$ err prob", "0.05"},
                                                         {"Pr(Y=1|X=1) H0", "0.393"},
                                                         {"Total sample size", "500"},
                                                         {"X parm $\\lambda$", "7.45"}};
    for (const auto& [label, text] : texts) {
        if (Property* input = inputs.Find(label)) input->SetText(text);
    }
    if (CalculateWithInputErrors(&test, kSensitivity, &inputs) != kCalculateDone) {
        state.SkipWithError(test.GetMessage().c_str());
        return;
    }
    struct Plot {
        int x, layer;
        double from, to, step;
    };
    // Roles: 0 alpha, 1 power, 2 the effect, 3 N.
    const Plot plots[] = {{3, 1, 10, 100, 5},
                          {3, 1, 10, 500, 10},
                          {1, 3, 0.6, 0.95, 0.01},
                          {1, 3, 0.9, 0.9999999, 0.000999999}};
    const Plot& plot = plots[which];
    int leftOut = 0, points = 0;
    for (auto _ : state) {
        PlotSettings settings;
        settings.InitFromAnalysis(&test, 2, plot.x, plot.layer, 0);
        settings.SetXRange(plot.from, plot.to, plot.step);
        if (settings.Validate() != -1) {
            state.SkipWithError(settings.message.c_str());
            return;
        }
        benchmark::DoNotOptimize(settings.BuildSeries());
        leftOut = points = 0;
        for (const PlotPoint& point : settings.tableCurves.at(0)) {
            ++points;
            if (!point.valid) ++leftOut;
        }
    }
    state.counters["points"] = points;
    state.counters["left_out"] = leftOut;
}
BENCHMARK(LogisticEnumerationSensitivity)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
