// Opens the X-Y plot window on a test's Sensitivity the way a user would
// (Tests menu, Sensitivity, Calculate, "X-Y plot for a range of values"),
// chooses the number of curves, scrolls to "Draw plot" and clicks it, and
// saves two pictures of the screen: as the window stands after the click,
// and with the window and the graph scrolled to the top of the graph.
// Prints the heights of the graph's view, of its area in the window and of
// its plot area (inside the axes), in the window's pixels.
// Usage (on a display with a window manager, see run_low_screen_shot.sh):
//   xy_plot_low_screen_shot <test id> <curves> drawn.png top.png

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>

#include "analysis/catalogue.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/selection_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/xyplot/xy_plot_graph.h"
#include "app/xyplot/xy_plot_view.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "verification/shot_support.h"

namespace {

bool SaveScreen(const char* path) {
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(path));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <test id> <curves> drawn.png top.png\n", argv[0]);
        return 2;
    }
    const int testId = std::atoi(argv[1]);
    const int curves = std::atoi(argv[2]);
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "no main window\n");
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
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
    QComboBox* types = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
    const int sensitivity = types->findText(QStringLiteral("Sensitivity"), Qt::MatchStartsWith);
    if (sensitivity < 0) return 3;
    types->setCurrentIndex(sensitivity);
    emit types->activated(sensitivity);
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
    window->raise();
    window->activateWindow();
    Settle(1500);
    window->Form()->List(kCurveCount)->setCurrentIndex(curves - 1);
    window->OnControl(kCurveCount, platform::ControlEvent::SelectionChanged);
    auto* scroller = window->findChild<QScrollArea*>();
    QAbstractButton* draw = window->Form()->Button(kDrawPlot);
    if (scroller) scroller->ensureWidgetVisible(draw, 0, 0);
    Settle(300);
    draw->click();
    Settle(1000);
    if (!window->PlotValid()) {
        std::fprintf(stderr, "no plot\n");
        return 1;
    }
    bool ok = SaveScreen(argv[3]);
    if (scroller) {
        scroller->verticalScrollBar()->setValue(0);
        scroller->horizontalScrollBar()->setValue(0);
    }
    window->GraphScroller()->verticalScrollBar()->setValue(0);
    Settle(500);
    ok = SaveScreen(argv[4]) && ok;
    CPlotGraphView* view = window->GraphView();
    view->RenderPicture();
    const double perPoint = view->logicalDpiX() / 72.0;
    std::printf(
        "screen %dx%d, window %dx%d, graph area %d high, view %d high, plot area %.0f high\n",
        window->screen()->geometry().width(), window->screen()->geometry().height(),
        window->width(), window->height(), window->Form()->Control(kArea)->height(), view->height(),
        view->Graph().PlotArea().height() * perPoint);
    for (const QString& line : view->Graph().NoteLines())
        std::printf("note: %s\n", line.toUtf8().constData());
    window->close();
    Settle(100);
    if (!ok) std::fprintf(stderr, "the pictures could not be saved\n");
    return ok ? 0 : 1;
}
