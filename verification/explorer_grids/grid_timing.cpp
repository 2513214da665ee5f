// Times what the model explorer's contrast grids cost as they grow, through
// the window as a user drives it (offscreen): "Add contrast" clicked from
// the opening model to 500, 1,000 and 2,000 lines; a file of some 9,600
// lines over 100 predictors loaded, one click on it, Save, a small model
// loaded after it and the big one loaded again. Each figure is the wall
// time of the action and the cells of the grid it reached.
// Usage (Release build): QT_QPA_PLATFORM=offscreen grid_timing <folder>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <cstdio>
#include <functional>
#include <string>

#include "app/explorer/glmm_explorer.h"
#include "app/explorer/glmm_in_contrast.h"
#include "glm/explorer_model.h"
#include "glm/model/power_glmm.h"
#include "platform/environment.h"
#include "platform/scripted_dialogs.h"

namespace {

bool Write(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

// A model of `predictors` predictors whose predictor contrasts are grown in
// the record to `lines` lines at least.
std::string ModelBytes(int predictors, int lines) {
    ExplorerModel model(2, predictors, 1);
    for (int added = 0; model.predContrasts.Rows() - 1 < lines && added < lines; ++added)
        model.predContrasts.AddContrast();
    std::string bytes;
    model.Save(&bytes);
    return bytes;
}

void Report(const char* what, CGridCtrl* grid, const std::function<void()>& act) {
    const long long before = grid->CellsTouched();
    QElapsedTimer clock;
    clock.start();
    act();
    std::printf("%-44s %9.3f s  %12lld cells reached  %6d lines\n", what,
                static_cast<double>(clock.nsecsElapsed()) * 1e-9, grid->CellsTouched() - before,
                grid->GetRowCount() - 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    auto application = platform::CreateApplication(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    platform::ScriptedDialogs dialogs;
    PowerGLMM model;
    model.SetDimensions(5, 3, 4);
    CGLMMExplorer window;
    window.SetModel(&model);
    if (!window.OnInitDialog()) return 1;
    window.show();
    QCoreApplication::processEvents();
    window.Tabs()->setCurrentIndex(CGLMMExplorer::kPredContrast);
    CGLMM_In_CMat* form = window.PredContrastForm();
    CGridCtrl* grid = form->ContrastView()->Grid();
    auto* add = static_cast<QPushButton*>(form->Button(CGLMM_In_ContrastForm::kAddContrastButton));

    for (int target : {500, 1000, 2000}) {
        const std::string what = "clicks to " + std::to_string(target) + " lines";
        Report(what.c_str(), grid, [&] {
            while (grid->GetRowCount() - 1 < target && dialogs.messages.empty()) add->click();
        });
    }

    const QString big = folder.filePath(QStringLiteral("big.gmm"));
    const QString small = folder.filePath(QStringLiteral("small.gmm"));
    if (!Write(big, ModelBytes(100, 9600)) || !Write(small, ModelBytes(3, 1))) return 1;
    const auto load = [&](const QString& path) {
        dialogs.QueueMessageAnswer(platform::MessageAnswer::No);
        dialogs.QueueFileAnswer(path);
        window.MenuAction(CGLMMExplorer::kLoad)->trigger();
    };
    Report("Load 9,600 lines x 104 columns", grid, [&] { load(big); });
    window.Tabs()->setCurrentIndex(CGLMMExplorer::kGeneral);
    Report("enter the tab again", grid,
           [&] { window.Tabs()->setCurrentIndex(CGLMMExplorer::kPredContrast); });
    Report("one click", grid, [&] { add->click(); });
    Report("another click", grid, [&] { add->click(); });
    Report("Save", grid, [&] { window.MenuAction(CGLMMExplorer::kSave)->trigger(); });
    Report("Load a 3-predictor model after it", grid, [&] { load(small); });
    Report("Load the big one again", grid, [&] { load(big); });
    for (const auto& message : dialogs.messages)
        std::printf("message: %s\n", message.text.toLocal8Bit().constData());
    return 0;
}
