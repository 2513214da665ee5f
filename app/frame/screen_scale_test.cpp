// The program on a small screen at 200 % (1280 x 800 pixels, 640 x 400 of the
// program's): every window fits the screen's free area, and the controls
// that lie beyond it are scrolled to and used.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "analysis/ids.h"
#include "app/drawer/drawer_wnd.h"
#include "app/explorer/glmm_explorer.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/one_screen_test_main.h"
#include "app/frame/quorix_app.h"
#include "app/options/options_dialogs.h"
#include "app/panels/effect_size_panel.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "platform/scripted_dialogs.h"

namespace {

// The screen is 1280 x 800 pixels at scale 2, which is 640 x 400 in the program's pixels; SetUp
// asserts exactly that rectangle.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr double kScale = 2.0;

// QTest::qWait keeps processing events while it waits, so pending shows, layouts and scrolls take
// effect before anything is measured.
void RunEventsFor(int ms) {
    QTest::qWait(ms);
}

// The screen's available geometry, not its full geometry, in the program's pixels: the part a
// window may occupy.
QRect Area(const QWidget* window) {
    return window->screen()->availableGeometry();
}

// The widget's own rectangle in global coordinates, so that controls, viewports and screen areas
// from different windows can be compared directly.
QRect GlobalRect(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Scrolls every scroll area around `control` to it, as a user would, and
// expects it then to lie in the visible part of its window and on the screen.
void ExpectReachable(QWidget* control, const char* what) {
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_NE(control, nullptr) << what;
    // Every enclosing scroll area is scrolled in turn, innermost first, so a control inside nested
    // scroll areas is brought into each viewport; the containment check follows each scroll.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(w)) {
            scroller->ensureWidgetVisible(control, 0, 0);
            const QRect shown = GlobalRect(scroller->viewport());
            EXPECT_TRUE(shown.contains(GlobalRect(control)))
                << what << " lies outside the scrolled view";
        }
    }
    EXPECT_TRUE(control->isVisible()) << what;
    EXPECT_TRUE(Area(control->window()).contains(GlobalRect(control)))
        << what << " is off the screen";
}

// In view as the window opened, without scrolling.
void ExpectInView(QWidget* control, const char* what) {
    ASSERT_NE(control, nullptr) << what;
    // Unlike ExpectReachable, nothing is scrolled: the check is of the positions the window opened
    // with.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(w)) {
            EXPECT_TRUE(GlobalRect(scroller->viewport()).contains(GlobalRect(control)))
                << what << " is scrolled out of view";
        }
    }
    EXPECT_TRUE(Area(control->window()).contains(GlobalRect(control))) << what;
}

void ExpectOnTheScreen(QWidget* window, const char* what) {
    ASSERT_NE(window, nullptr) << what;
    EXPECT_TRUE(Area(window).contains(window->frameGeometry()))
        << what << " at " << window->frameGeometry().x() << "," << window->frameGeometry().y()
        << " size " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
}

// Each test gets a fresh CQuorixNTApp whose InitInstance builds and shows the main frame.
// `dialogs` is declared before `app`, so it is built before the application and destroyed after
// it.
class SmallScaledScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        frame->SetDrawerAnimation(false, false);
        // The wait lets the frame show and lay out before its screen geometry is compared with 640
        // x 400.
        RunEventsFor(50);
        // The configured screen in the program's pixels.
        ASSERT_EQ(frame->screen()->geometry(),
                  QRect(0, 0, kScreenWidth / kScale, kScreenHeight / kScale));
    }

    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(SmallScaledScreen, TheMainWindowFitsAndCalculateIsClickedOnTheScreen) {
    ExpectOnTheScreen(frame, "the main window");
    // The panes are taller than the screen: the window scrolls them.
    ASSERT_GT(frame->MainForm()->parentWidget()->height(), Area(frame).height());
    QAbstractButton* calculate = frame->CommandForm()->Button(form_tables::kCalculateButton);
    // In view from the start, and still after the plot was scrolled to.
    auto* scroller = qobject_cast<QScrollArea*>(frame->centralWidget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(GlobalRect(scroller->viewport()).contains(GlobalRect(calculate)));
    // Outputs are invalid before the first click, so the later check that they are valid shows the
    // click did calculate.
    ASSERT_FALSE(frame->OutputsValid());
    // The button stays under the pointer, by the mouse and by Enter: the
    // panes do not scroll away while it is disabled during the calculation.
    frame->activateWindow();
    // Enter reaches the button only through keyboard focus, which needs the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The first pass clicks with the mouse, the second presses Enter. Each starts by scrolling to
    // the plot pane, so Calculate has to be scrolled back into reach first.
    for (const bool byEnter : {false, true}) {
        scroller->ensureWidgetVisible(frame->PlotPane(), 0, 0);
        ExpectReachable(calculate, "Calculate");
        // The position is taken before the click and compared once the calculation is over and
        // events have run, so any scroll during the calculation shows up.
        const QPoint clickedAt = calculate->mapToGlobal(QPoint(0, 0));
        if (byEnter) {
            calculate->setFocus(Qt::TabFocusReason);
            QTest::keyClick(calculate, Qt::Key_Return);
        } else {
            QTest::mouseClick(calculate, Qt::LeftButton);
        }
        // Waits at most 20 s; the test stops if the calculation has not finished by then.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->IsCalculationRunning(); }, 20000));
        RunEventsFor(20);
        EXPECT_TRUE(frame->OutputsValid()) << "the click did not calculate";
        EXPECT_EQ(calculate->mapToGlobal(QPoint(0, 0)), clickedAt)
            << (byEnter ? "Enter" : "the click") << " scrolled Calculate away";
    }
    EXPECT_TRUE(dialogs.messages.empty());
    ExpectOnTheScreen(frame, "the main window after calculating");
}

TEST_F(SmallScaledScreen, TheDrawerAndTheXYPlotWindowFitTheScreen) {
    CQuorixMainCompForm* form = frame->EditFieldForm();
    ASSERT_NE(form, nullptr);
    QAbstractButton* determine =
        form->Button(form_tables::DetermineButtonId(form->EffectSizeRow()));
    ExpectReachable(determine, "Determine =>");
    QTest::mouseClick(determine, Qt::LeftButton);
    CDrawerWnd* drawer = frame->EffectSizeDrawer();
    ASSERT_NE(drawer, nullptr);
    RunEventsFor(20);
    ExpectOnTheScreen(drawer, "the drawer");
    ExpectOnTheScreen(frame, "the main window beside the drawer");
    ExpectReachable(
        drawer->Panel(drawer->PanelCount() - 1)->Button(CEffectSizePanel::kCloseButtonId),
        "the drawer's Close");
    frame->CloseEffectSizeDrawer();

    // Valid outputs are asserted before the X-Y plot button is used.
    frame->OnCalculate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->IsCalculationRunning(); }, 20000));
    ASSERT_TRUE(frame->OutputsValid());
    QAbstractButton* xyPlot = frame->CommandForm()->Button(form_tables::kXYPlotButton);
    ExpectReachable(xyPlot, "X-Y plot for a range of values");
    QTest::mouseClick(xyPlot, Qt::LeftButton);
    CPlotAndTable* plot = frame->XYPlotWindow();
    ASSERT_NE(plot, nullptr);
    RunEventsFor(20);
    ExpectOnTheScreen(plot, "the X-Y plot window");
    // Opened, the window lies at its left end: the parameters' names and the
    // part of the graph that the screen leaves, not only the empty graph.
    auto* graphScroller = plot->findChild<QScrollArea*>();
    ASSERT_NE(graphScroller, nullptr);
    // The horizontal scroll bar at its minimum means the window opened at its left end.
    EXPECT_EQ(graphScroller->horizontalScrollBar()->value(),
              graphScroller->horizontalScrollBar()->minimum());
    for (int label : {xy_plot_ids::kYLabel, xy_plot_ids::kXLabel, 1157})
        ExpectInView(plot->Form()->Control(label), "a parameter's name at opening");
    // The graph area may be wider than the viewport, so only an overlap with it is required.
    EXPECT_TRUE(GlobalRect(graphScroller->viewport())
                    .intersects(GlobalRect(plot->Form()->Control(xy_plot_ids::kArea))));
    QAbstractButton* draw = plot->Form()->Button(xy_plot_ids::kDrawPlot);
    ExpectReachable(draw, "Draw plot");
    const QPoint drawAt = draw->mapToGlobal(QPoint(0, 0));
    QTest::mouseClick(draw, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([plot] { return !plot->IsComputing(); }, 20000));
    EXPECT_TRUE(plot->PlotValid());
    EXPECT_EQ(draw->mapToGlobal(QPoint(0, 0)), drawAt) << "Draw plot moved away";
    // The window is checked again once it can be resized.
    plot->SetResizable(true);
    ExpectOnTheScreen(plot, "the sizable X-Y plot window");
    plot->close();
}

// The options dialog, shown and looked at instead of waiting for a user.
class LookingOptionsDialogs : public FormOptionsDialogs {
  public:
    QRect shownAt;
    QRect area;
    bool okReachable = false;

  protected:
    void Run(COptionsDialog* dialog) override {
        dialog->show();
        RunEventsFor(20);
        shownAt = dialog->frameGeometry();
        area = Area(dialog);
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() != QStringLiteral("OK")) continue;
            ExpectReachable(button, "the options' OK");
            okReachable = true;
        }
        dialog->reject();
    }
};

TEST_F(SmallScaledScreen, TheDialogsFitTheScreen) {
    ASSERT_TRUE(frame->SelectTest(kWilcoxonOneSampleTestId));
    // The service owns the object once it is installed, so every read of `looking` comes before
    // the old service is put back.
    auto* looking = new LookingOptionsDialogs;
    auto old = SetOptionsDialogService(std::unique_ptr<OptionsDialogService>(looking));
    EXPECT_TRUE(frame->OnOptions());
    EXPECT_TRUE(looking->area.contains(looking->shownAt));
    EXPECT_TRUE(looking->okReachable);
    SetOptionsDialogService(std::move(old));

    QRect explorerAt;
    // The zero timer fires inside the explorer's modal loop started by OnExplorer, measures the
    // modal widget and closes it so OnExplorer returns. If no modal widget is found, explorerAt
    // stays a null QRect, which QRect::contains never holds, so the check below fails.
    QTimer::singleShot(0, frame, [&explorerAt] {
        QWidget* explorer = QApplication::activeModalWidget();
        if (!explorer) return;
        RunEventsFor(20);
        explorerAt = explorer->frameGeometry();
        explorer->close();
    });
    frame->OnExplorer();
    EXPECT_TRUE(Area(frame).contains(explorerAt))
        << explorerAt.width() << "x" << explorerAt.height();
}

}  // namespace

// Writes a one-screen offscreen configuration named "small" with these sizes and scale, runs every
// test in it, and returns the test result.
int main(int argc, char** argv) {
    return frame_test::RunTestsOnOneScreen(argc, argv, "small", kScreenWidth, kScreenHeight,
                                           kScale);
}
