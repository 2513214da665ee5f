// How long a Load or Save of the largest contrast grid holds the
// explorer's window: predictor contrasts of 10,000 lines (the grid's limit)
// over 100 predictors (the count field's limit), contrasts of 100 lines
// one blank line apart, a number in every coefficient cell of their lines:
// a million cells in all.
// The window is shown with the "Pred. Contrast C" tab in front, and each
// action is taken from the File menu inside the window's event loop, as a
// user's click is.
//
//   Load       the largest grid loaded over a small model
//   Save       the largest grid saved (Save As, to a new file)
//   LoadSmall  a small model loaded over the largest grid
//   LoadAgain  the largest grid loaded over itself
//
// The time is the CPU of the window's thread for the action, until the
// window is idle again ("thread_ms" the slowest); "longest_ms" is the
// longest stretch of that CPU from one turn of the event loop to the next
// (a key, a click or a paint waits no longer than that), "wall_ms" the
// slowest wall time of the action.
//
// Run from a Release build:
//   build/release/app/explorer/bench/quorix_app_explorer_grid_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/explorer/bench/event_loop_stretches.h"
#include "app/explorer/glmm_explorer.h"
#include "glm/explorer_model.h"
#include "glm/model/power_glmm.h"
#include "platform/scripted_dialogs.h"

namespace {

using explorer_bench::Stretches;
using explorer_bench::ThreadCpuSeconds;

bool Write(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// 2 cells, 100 predictors, 1 response; the predictor contrasts on every
// line of the grid but one blank line before each label, 100 lines each.
std::string LargestModel() {
    ExplorerModel model(2, 100, 1);
    ContrastGrid& c = model.predContrasts;
    c.ResizeRows(kMaxContrastLines + 1);
    const wchar_t* numbers[] = {L"1", L"-1", L"0", L"0.5", L"-0.25"};
    for (int r = 1; r < c.Rows(); ++r) {
        const int at = (r - 1) % 101;
        c.texts(r, ContrastGrid::kLabelColumn) = at == 0 ? L"c" + std::to_wstring(r) : L"";
        for (int k = ContrastGrid::kFirstCoefficient; k < c.Cols(); ++k)
            c.texts(r, k) = at == 100 ? L"" : numbers[(r + k) % 5];
    }
    c.RefreshDerivedColumns();
    std::string bytes;
    model.Save(&bytes);
    return bytes;
}

std::string SmallModel() {
    std::string bytes;
    ExplorerModel(2, 3, 1).Save(&bytes);
    return bytes;
}

// A shown explorer over the standard model, its predictor contrasts in
// front, with the two model files at hand.
struct ShownExplorer {
    ShownExplorer() {
        big = dir.filePath(QStringLiteral("largest.gmm"));
        small = dir.filePath(QStringLiteral("small.gmm"));
        saved = dir.filePath(QStringLiteral("saved.gmm"));
        if (!Write(big, LargestModel()) || !Write(small, SmallModel())) return;
        model.SetDimensions(5, 3, 4);
        window.SetModel(&model);
        if (!window.OnInitDialog()) return;
        window.resize(900, 700);
        window.show();
        window.Tabs()->setCurrentIndex(CGLMMExplorer::kPredContrast);
        QCoreApplication::processEvents();
        ready = true;
    }

    // Takes the menu command inside the event loop and runs the loop until
    // the command has returned and the window is idle; the wall time.
    double Run(int command) {
        QEventLoop loop;
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        double wall = 0;
        QTimer::singleShot(0, &window, [&] {
            window.MenuAction(command)->trigger();
            done = true;
        });
        QTimer idle;
        idle.setInterval(0);
        QObject::connect(&idle, &QTimer::timeout, [&] {
            if (!done) return;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            loop.quit();
        });
        idle.start();
        loop.exec();
        return wall;
    }
    double Load(const QString& path) {
        dialogs.QueueFileAnswer(path);
        return Run(CGLMMExplorer::kLoad);
    }
    double SaveAs() {
        QFile::remove(saved);
        dialogs.QueueFileAnswer(saved);
        return Run(CGLMMExplorer::kSaveAs);
    }

    QTemporaryDir dir;
    QString big, small, saved;
    platform::ScriptedDialogs dialogs;
    PowerGLMM model;
    CGLMMExplorer window;
    bool ready = false;
};

// Times `act` after `before` (not timed) on each iteration.
void Time(benchmark::State& state, const std::function<void(ShownExplorer&)>& before,
          const std::function<double(ShownExplorer&)>& act) {
    ShownExplorer shown;
    if (!shown.ready) {
        state.SkipWithError("no window or no model");
        return;
    }
    Stretches stretches;
    double longest = 0, wall = 0, slowest = 0;
    for (auto _ : state) {
        before(shown);
        const double start = ThreadCpuSeconds();
        stretches.Start();
        wall = std::max(wall, act(shown));
        const double cpu = ThreadCpuSeconds() - start;
        state.SetIterationTime(cpu);
        slowest = std::max(slowest, cpu);
        longest = std::max(longest, stretches.Longest());
    }
    if (!shown.dialogs.messages.empty()) {
        state.SkipWithError(shown.dialogs.messages.front().text.toStdString().c_str());
        return;
    }
    state.counters["thread_ms"] = 1e3 * slowest;
    state.counters["longest_ms"] = 1e3 * longest;
    state.counters["wall_ms"] = 1e3 * wall;
}

void Load(benchmark::State& state) {
    Time(
        state, [](ShownExplorer& s) { s.Load(s.small); },
        [](ShownExplorer& s) { return s.Load(s.big); });
}

void Save(benchmark::State& state) {
    Time(
        state, [](ShownExplorer& s) { s.Load(s.big); },
        [](ShownExplorer& s) { return s.SaveAs(); });
}

void LoadSmall(benchmark::State& state) {
    Time(
        state, [](ShownExplorer& s) { s.Load(s.big); },
        [](ShownExplorer& s) { return s.Load(s.small); });
}

void LoadAgain(benchmark::State& state) {
    Time(
        state, [](ShownExplorer& s) { s.Load(s.big); },
        [](ShownExplorer& s) { return s.Load(s.big); });
}

}  // namespace

BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(LoadSmall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(LoadAgain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
