// Opens the X-Y plot window on a test's Sensitivity (or the analysis type
// named) the way a user would (Tests menu, the type, Calculate, "X-Y plot
// for a range of values"), types the value of the first curve, the step to
// a second curve, the end of the x range and the constant's value where
// given,
// presses "Draw plot" and saves a picture of the window: a graph that
// leaves points without an answer out and says which, or the window's
// word that there is nothing to draw. Prints what the graph or the window
// says.
// Usage (on a display, e.g. run_left_out_shot.sh):
//   xy_plot_left_out_shot <test id> <power or -> <step or -> <x to or -> out.png
//                         [analysis type [constant]]

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "analysis/catalogue.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/selection_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/xyplot/xy_plot_view.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "verification/shot_support.h"

namespace {

bool Pick(QComboBox* box, const QString& prefix) {
    for (int i = 0; i < box->count(); ++i) {
        if (!box->itemText(i).startsWith(prefix)) continue;
        box->setCurrentIndex(i);
        emit box->activated(i);
        return true;
    }
    std::fprintf(stderr, "no entry %s\n", prefix.toLocal8Bit().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <test id> <power or -> <step or -> <x to or -> out.png\n",
                     argv[0]);
        return 2;
    }
    const int testId = std::atoi(argv[1]);
    const QString power = QString::fromLocal8Bit(argv[2]);
    const QString step = QString::fromLocal8Bit(argv[3]);
    const QString xTo = QString::fromLocal8Bit(argv[4]);
    const QString type = argc > 6 ? QString::fromLocal8Bit(argv[6]) : QStringLiteral("Sensitivity");
    const QString constant = argc > 7 ? QString::fromLocal8Bit(argv[7]) : QStringLiteral("-");
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
    frame->move(0, 0);
    QAction* item = nullptr;
    for (const TestMenuEntry& entry : TestMenu())
        if (entry.testId == testId)
            item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
    if (!item) {
        std::fprintf(stderr, "no menu item of test %d\n", testId);
        return 1;
    }
    item->trigger();
    Settle(300);
    if (!Pick(frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList), type)) return 3;
    Settle(200);
    frame->CommandForm()->Button(form_tables::kCalculateButton)->click();
    Settle(500);
    frame->CommandForm()->Button(form_tables::kXYPlotButton)->click();
    CPlotAndTable* window = frame->XYPlotWindow();
    if (!window) {
        std::fprintf(stderr, "no X-Y plot window: the calculation failed\n");
        return 1;
    }
    using namespace xy_plot_ids;
    window->move(40, 40);
    Settle(300);
    if (step != QLatin1String("-")) {
        window->Form()->List(kCurveCount)->setCurrentIndex(1);
        window->OnControl(kCurveCount, platform::ControlEvent::SelectionChanged);
        window->Form()->SetControlText(kLayerStep, step);
    }
    if (power != QLatin1String("-")) window->Form()->SetControlText(kLayerFrom, power);
    if (xTo != QLatin1String("-")) window->Form()->SetControlText(kXTo, xTo);
    if (constant != QLatin1String("-")) window->Form()->SetControlText(kConstantValue, constant);
    window->Form()->Button(kDrawPlot)->click();
    window->raise();
    window->activateWindow();
    Settle(800);
    for (const QString& line : window->GraphView()->Graph().NoteLines())
        std::printf("note: %s\n", line.toUtf8().constData());
    if (window->Notice()->isVisible())
        std::printf("notice: %s\n", window->Notice()->text().toUtf8().constData());
    // The screen's pixels over the window's frame: the title bar the window
    // manager draws included.
    const QRect frameBox = window->frameGeometry();
    const bool ok =
        window->screen()
            ->grabWindow(0, frameBox.x(), frameBox.y(), frameBox.width(), frameBox.height())
            .save(QString::fromLocal8Bit(argv[5]));
    window->close();
    Settle(100);
    if (!ok) std::fprintf(stderr, "the picture could not be saved\n");
    return ok ? 0 : 1;
}
