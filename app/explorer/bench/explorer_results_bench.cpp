// How long the explorer's window is held while a report is shown: a shown
// explorer with the Results tab in front takes a model of one contrast a
// row (every cell against the first, every response against the first: a
// t table a pair) or of two-row response contrasts (the univariate and the
// multivariate table a pair), Post hoc at N 1000, and Calculate is pressed
// again and again. Each run lasts until the report is in the view whole and
// the one before it is freed.
//
// The measure is the CPU time of the window's thread from one turn of its
// event loop to the next (each turn looks for input and waits when there is
// nothing to do): a key, a click or a paint waits no longer than the
// longest of these stretches, "longest_ms". Time is the window thread's CPU
// for the whole run (the calculation itself runs on a worker and is not
// counted); "pairs" counts the report's pairs.
//
// ShowAPriori times the same for A priori, over a Sigma of compound
// symmetry or one whose two-row response contrasts are not spherical. The
// wait from the click to the whole report ("wall_ms", "first_wall_ms") is
// longest for the first Calculate of the process: run a case alone in its
// process for that figure.
//
// Stop times how long Esc takes to stop a Calculate, LoadRefused how long a
// damaged model file of 63 MiB takes to be refused.
//
// Resize, PaintAll and CopyAll time what the finished report costs the
// window afterwards: the document laid out again for a new width, every page
// of it painted, and select all and copy as text.
//
// Run from a Release build:
//   build/release/app/explorer/bench/quorix_app_explorer_results_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/explorer/bench/event_loop_stretches.h"
#include "app/explorer/glmm_explorer.h"
#include "app/explorer/glmm_in_general.h"
#include "app/explorer/glmm_results.h"
#include "app/widgets/html_edit.h"
#include "glm/bench/explorer_bench_design.h"
#include "glm/explorer_model.h"
#include "glm/model/power_glmm.h"

namespace {

using explorer_bench::Stretches;
using explorer_bench::ThreadCpuSeconds;

// Runs the event loop until the view holds the whole report and then
// `quiet` checks in a row (20 ms apart) find that the window did nearly
// nothing in between: the report before it is freed too.
// Returns the wall time from `from` (the call, or the click) until the
// report was first seen whole (to the check's 20 ms).
double RunUntilShownAndQuiet(
    CHTMLEdit* html, int quiet = 5,
    std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now()) {
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    int calm = 0;
    double before = ThreadCpuSeconds();
    double shown = -1;
    QObject::connect(&check, &QTimer::timeout, [&] {
        const double now = ThreadCpuSeconds();
        if (shown < 0 && html->Complete())
            shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        calm = html->Complete() && now - before < 1e-3 ? calm + 1 : 0;
        before = now;
        if (calm >= quiet) loop.quit();
    });
    check.start();
    loop.exec();
    return shown;
}

// g cells with their own predictor, p responses; (g - 1) predictor
// contrasts of one row, written `copies` times over; (p - 1) response
// contrasts of one row, or of two rows (about (p - 1) / 2 of them).
// Sigma of compound symmetry makes A'SigmaA spherical on orthonormal
// contrasts; correlations 0.5^|i - j| (`spherical` false) do not.
ExplorerModel Design(int cells, int responses, bool twoRowResponses, int copies,
                     bool spherical = true) {
    ExplorerModel model = BenchmarkDesign(cells, responses);
    if (!spherical)
        for (int i = 1; i <= responses; ++i)
            for (int j = 1; j <= responses; ++j)
                model.sigma.texts(i, j) = FormatNumber(std::pow(0.5, std::abs(i - j)));
    ContrastsAgainstFirst(model, cells, responses,
                          twoRowResponses ? ContrastRows::kResponsePairs : ContrastRows::kEachRow);
    ContrastGrid& c = model.predContrasts;
    const int rows = cells - 1;
    c.ResizeRows(std::max(c.Rows(), rows * copies + 1));
    for (int copy = 1; copy < copies; ++copy) {
        for (int r = 1; r <= rows; ++r) {
            const int to = copy * rows + r;
            for (int k = ContrastGrid::kFirstCoefficient; k < c.Cols(); ++k)
                c.texts(to, k) = c.texts(r, k);
            c.texts(to, ContrastGrid::kLabelColumn) = FormatNumber(to, L"c%g");
        }
    }
    c.RefreshDerivedColumns();
    model.settings.totalN = L"1000";
    return model;
}

// A shown explorer, the Results tab in front, over the design of the
// benchmark's arguments (cells, responses, two-row response contrasts,
// copies of the predictor contrasts), loaded from a model file; Post hoc,
// or A priori chosen in the analysis list as a user does.
struct ShownExplorer {
    explicit ShownExplorer(const benchmark::State& state, bool aPriori = false,
                           bool spherical = true) {
        const ExplorerModel document =
            Design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                   state.range(2) != 0, static_cast<int>(state.range(3)), spherical);
        std::string bytes;
        if (document.Save(&bytes)) return;
        const QString path = dir.filePath(QStringLiteral("report.gmm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()))
            return;
        file.close();
        model.SetDimensions(5, 3, 4);
        window.SetModel(&model);
        if (!window.OnInitDialog()) return;
        QString problem;
        if (!window.LoadModel(path, &problem)) return;
        window.GeneralForm()->SetControlText(CGLMM_In_General::kTotalEdit, QStringLiteral("1000"));
        window.resize(900, 700);
        window.show();
        window.Tabs()->setCurrentIndex(CGLMMExplorer::kResults);
        if (aPriori) ChooseAnalysis(CGLMM_In_General::kAPriori);
        QCoreApplication::processEvents();
        ready = true;
    }
    void ChooseAnalysis(int index) {
        QComboBox* analysis = window.GeneralForm()->List(CGLMM_In_General::kAnalysisList);
        analysis->setCurrentIndex(index);
        emit analysis->activated(index);
    }
    CHTMLEdit* Html() const { return window.ResultsForm()->Html(); }
    // Calculate as the button does it, until the report is shown whole;
    // returns the wall time from the click to the whole report. The click
    // returns only once the worker has calculated (the window turns its
    // events meanwhile), so the clock starts before it.
    double Calculate() {
        const auto clicked = std::chrono::steady_clock::now();
        window.CalculateButton()->click();
        return RunUntilShownAndQuiet(Html(), 5, clicked);
    }

    QTemporaryDir dir;
    PowerGLMM model;
    CGLMMExplorer window;
    bool ready = false;
};

// Times `act` on a shown explorer that shows a report already (one to drop,
// as a user's second Calculate finds one): the window thread's CPU for it,
// and the longest turn of its event loop meanwhile.
void TimeTurns(benchmark::State& state, const std::function<double(ShownExplorer&)>& act,
               bool aPriori = false, bool spherical = true) {
    ShownExplorer shown(state, aPriori, spherical);
    if (!shown.ready) {
        state.SkipWithError("no window or no model");
        return;
    }
    const double firstWall = shown.Calculate();
    Stretches stretches;
    double longest = 0, slowestWall = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        stretches.Start();
        slowestWall = std::max(slowestWall, act(shown));
        state.SetIterationTime(ThreadCpuSeconds() - start);
        longest = std::max(longest, stretches.Longest());
    }
    state.counters["pairs"] = static_cast<double>(shown.Html()->PlainText().count("Test of:"));
    state.counters["longest_ms"] = 1e3 * longest;
    // What a user waits, from the click (or the resize) to the whole
    // report: the slowest run, and the first Calculate on a fresh window.
    state.counters["wall_ms"] = 1e3 * slowestWall;
    state.counters["first_wall_ms"] = 1e3 * firstWall;
}

void Show(benchmark::State& state) {
    TimeTurns(state, [](ShownExplorer& shown) { return shown.Calculate(); });
}

// The fifth argument 0 for Sigma of correlations 0.5^|i - j|.
void ShowAPriori(benchmark::State& state) {
    TimeTurns(
        state, [](ShownExplorer& shown) { return shown.Calculate(); }, true, state.range(4) != 0);
}

void Resize(benchmark::State& state) {
    bool wide = false;
    TimeTurns(state, [&wide](ShownExplorer& shown) {
        wide = !wide;
        shown.window.resize(wide ? 1100 : 900, 700);
        return RunUntilShownAndQuiet(shown.Html(), 10);
    });
}

// Painting the whole report: the finished report scrolled through a page
// at a time, each page painted at once; the window thread's CPU.
void PaintAll(benchmark::State& state) {
    ShownExplorer shown(state);
    if (!shown.ready) {
        state.SkipWithError("no window or no model");
        return;
    }
    shown.Calculate();
    QScrollBar* bar = shown.Html()->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        pages = 0;
        for (int at = 0; at <= bar->maximum(); at += bar->pageStep(), ++pages) {
            bar->setValue(at);
            shown.Html()->viewport()->repaint();
        }
        bar->setValue(0);
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["pages"] = pages;
}

void CopyAll(benchmark::State& state) {
    ShownExplorer shown(state);
    if (!shown.ready) {
        state.SkipWithError("no window or no model");
        return;
    }
    shown.Calculate();
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        shown.Html()->selectAll();
        shown.Html()->copy();
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["chars"] = static_cast<double>(QApplication::clipboard()->text().size());
}

// How long Esc takes to stop a Calculate: Esc is pressed `at` ms after the
// click (the sixth argument; A priori when the fifth is 1), and "stop_ms" is
// the wall time from the press until the window is free again; "shown"
// counts the runs whose report came all the same, "run_ms" is the wall time
// of a whole Calculate without Esc. Wall times: run it on a quiet machine.
void Stop(benchmark::State& state) {
    ShownExplorer shown(state);
    if (!shown.ready) {
        state.SkipWithError("no window or no model");
        return;
    }
    shown.ChooseAnalysis(state.range(4) != 0 ? CGLMM_In_General::kAPriori
                                             : CGLMM_In_General::kPostHoc);
    QElapsedTimer clock;
    clock.start();
    shown.window.CalculateButton()->click();
    const double runMs = 1e-6 * static_cast<double>(clock.nsecsElapsed());
    const auto at = static_cast<int>(state.range(5));
    double longest = 0, shownRuns = 0;
    for (auto _ : state) {
        qint64 pressed = -1;
        QTimer::singleShot(at, &shown.window, [&] {
            pressed = clock.nsecsElapsed();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&shown.window, &press);
        });
        clock.restart();
        shown.window.CalculateButton()->click();
        const qint64 done = clock.nsecsElapsed();
        // A press that came after the end stopped nothing: the report shows.
        const double wait = pressed < 0 ? 0 : 1e-9 * static_cast<double>(done - pressed);
        state.SetIterationTime(wait);
        longest = std::max(longest, wait);
        if (!shown.Html()->PlainText().isEmpty()) ++shownRuns;
        QCoreApplication::processEvents();
    }
    state.counters["stop_ms"] = 1e3 * longest;
    state.counters["shown"] = shownRuns;
    state.counters["run_ms"] = runMs;
}

void Stops(benchmark::internal::Benchmark* b) {
    // 2,000 pairs over 50 responses (two-row response contrasts), Post hoc
    // and A priori, and 10,000 pairs A priori, at moments through the run.
    for (int at : {300, 700, 1200}) b->Args({81, 50, 1, 1, 0, at});
    for (int at : {500, 1000, 1500, 2000}) b->Args({81, 50, 1, 1, 1, at});
    for (int at : {3000, 6000, 9000}) b->Args({81, 50, 1, 5, 1, at});
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

// How long a damaged model file of 63 MiB holds the window before Load
// refuses it: the first row of "Design X" a line of commas (argument 0), or
// five cells of some 13 MB each (1). Run it alone under /usr/bin/time -v for
// the peak memory.
void LoadRefused(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.gmm"));
    constexpr qint64 kSize = 63LL << 20;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no file");
            return;
        }
        const QByteArray head(", \r\n6, 5, \r\n");
        file.write(head);
        const bool commas = state.range(0) == 0;
        const QByteArray chunk(1 << 20, commas ? ',' : '7');
        const qint64 cell = (kSize - head.size()) / 5;
        qint64 written = head.size();
        for (int c = 0; c < (commas ? 1 : 5); ++c) {
            const qint64 end = commas ? kSize - 2 : written + cell - 1;
            while (written < end) {
                written +=
                    file.write(chunk.constData(), std::min<qint64>(end - written, chunk.size()));
            }
            if (!commas) written += file.write(",");
        }
        file.write("\r\n");
    }
    PowerGLMM model;
    model.SetDimensions(5, 3, 4);
    CGLMMExplorer window;
    window.SetModel(&model);
    if (!window.OnInitDialog()) {
        state.SkipWithError("no window");
        return;
    }
    QString problem;
    for (auto _ : state) {
        if (window.LoadModel(path, &problem)) state.SkipWithError("the file was taken");
    }
    state.SetLabel(problem.left(60).toStdString());
}

void Reports(benchmark::internal::Benchmark* b) {
    // cells, responses, two-row response contrasts, copies of the predictor
    // contrasts: 171 and 1,000 pairs with a t table each; 1,000, 2,000,
    // 6,000, 10,000 and 20,000 pairs over 50 responses, most with the
    // univariate and the multivariate table; 4,851 pairs with a t table
    // each.
    for (auto args : {std::vector<int64_t>{20, 10, 0, 1}, std::vector<int64_t>{41, 26, 0, 1},
                      std::vector<int64_t>{41, 50, 1, 1}, std::vector<int64_t>{81, 50, 1, 1},
                      std::vector<int64_t>{100, 50, 0, 1}, std::vector<int64_t>{81, 50, 1, 3},
                      std::vector<int64_t>{81, 50, 1, 5}, std::vector<int64_t>{81, 50, 1, 10}})
        b->Args(args);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

void APrioriReports(benchmark::internal::Benchmark* b) {
    // 1,000 pairs, most of two-row response contrasts, A'SigmaA not
    // spherical; 4,851 and 9,702 pairs with a t table each.
    for (auto args : {std::vector<int64_t>{41, 50, 1, 1, 0}, std::vector<int64_t>{100, 50, 0, 1, 1},
                      std::vector<int64_t>{100, 50, 0, 2, 1}})
        b->Args(args);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

void LargeReports(benchmark::internal::Benchmark* b) {
    for (auto args : {std::vector<int64_t>{81, 50, 1, 1}, std::vector<int64_t>{81, 50, 1, 5}})
        b->Args(args);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

}  // namespace

BENCHMARK(Show)->Apply(Reports);
BENCHMARK(ShowAPriori)->Apply(APrioriReports);
BENCHMARK(Resize)->Apply(LargeReports);
BENCHMARK(CopyAll)->Apply(LargeReports);
BENCHMARK(PaintAll)->Apply(LargeReports);
BENCHMARK(Stop)->Apply(Stops);
BENCHMARK(LoadRefused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
