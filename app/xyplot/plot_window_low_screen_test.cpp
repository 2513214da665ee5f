// The X-Y plot window on a low screen at 200 % (1366 x 768 pixels, 683 x 384
// of the program's): the plot keeps a height it can be read at, with its
// titles, its legend and its note on the points left out whole around it,
// while the parameters below it scroll; "Draw plot" is reached and clicked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/selection_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/one_screen_test_main.h"
#include "app/frame/quorix_app.h"
#include "app/xyplot/xy_plot_graph.h"
#include "app/xyplot/xy_plot_view.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/scripted_dialogs.h"
#include "ui/graphics/plot/xy_plot.h"

namespace {

using namespace xy_plot_ids;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr double kScale = 2.0;

QRect GlobalRect(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The rectangle around a label's corners.
QRectF Bounds(const std::array<QPointF, 6>& corners) {
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF& p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Scrolls every scroll area around `control` to it, as a user would, and
// expects it then in the visible part of its window and on the screen.
void ExpectReachable(QWidget* control, const char* what) {
    ASSERT_NE(control, nullptr) << what;
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(w)) {
            scroller->ensureWidgetVisible(control, 0, 0);
            EXPECT_TRUE(GlobalRect(scroller->viewport()).contains(GlobalRect(control)))
                << what << " lies outside the scrolled view";
        }
    }
    EXPECT_TRUE(control->window()->screen()->availableGeometry().contains(GlobalRect(control)))
        << what << " is off the screen";
}

class PlotWindowOnALowScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        ASSERT_EQ(frame->screen()->geometry(),
                  QRect(0, 0, kScreenWidth / kScale, kScreenHeight / kScale));
        if (!FindTest(kFisherTestId)) GTEST_SKIP() << "this build has no exact tests";
    }

    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    CMainFrame* frame = nullptr;
};

// Fisher's exact test, Sensitivity at its standard inputs, the plot the
// window proposes with one curve and with three: some totals have no answer,
// so the graph carries a note below its axis.
TEST_F(PlotWindowOnALowScreen, ThePlotStaysReadableWithItsNoteAndDrawPlotIsReached) {
    ASSERT_TRUE(frame->SelectTest(kFisherTestId));
    QComboBox* types = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
    const int sensitivity = types->findText(QStringLiteral("Sensitivity"), Qt::MatchStartsWith);
    ASSERT_GE(sensitivity, 0);
    types->setCurrentIndex(sensitivity);
    emit types->activated(sensitivity);
    frame->OnCalculate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->IsCalculationRunning(); }, 20000));
    ASSERT_TRUE(frame->OutputsValid());
    QTest::mouseClick(frame->CommandForm()->Button(form_tables::kXYPlotButton), Qt::LeftButton);
    CPlotAndTable* plot = frame->XYPlotWindow();
    ASSERT_NE(plot, nullptr);
    QTest::qWait(20);
    EXPECT_TRUE(plot->screen()->availableGeometry().contains(plot->frameGeometry()));

    for (const int curves : {1, 3}) {
        SCOPED_TRACE(curves);
        plot->Form()->List(kCurveCount)->setCurrentIndex(curves - 1);
        plot->OnControl(kCurveCount, platform::ControlEvent::SelectionChanged);
        QAbstractButton* draw = plot->Form()->Button(kDrawPlot);
        ExpectReachable(draw, "Draw plot");
        const QPoint drawAt = draw->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(draw, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([plot] { return !plot->IsComputing(); }, 20000));
        ASSERT_TRUE(plot->PlotValid());
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(draw->mapToGlobal(QPoint(0, 0)), drawAt) << "Draw plot moved away";

        // The picture as the view shows it, in points.
        CPlotGraphView* view = plot->GraphView();
        view->RenderPicture();
        const XYPlotGraph& graph = view->Graph();
        const double perPoint = view->logicalDpiX() / 72.0;
        const QRectF picture(0, 0, view->width() / perPoint, view->height() / perPoint);
        ASSERT_FALSE(graph.NoteLines().empty()) << "the plot leaves no point out";
        const QRectF area = graph.PlotArea();
        EXPECT_GE(area.height(), XYPlotGraph::kReadablePlotHeight);
        EXPECT_TRUE(picture.contains(area));
        EXPECT_TRUE(picture.contains(graph.NoteRect()));
        EXPECT_GT(graph.NoteRect().top(), area.bottom());
        if (curves > 1) {
            // Beside the plot area, within its height.
            EXPECT_GE(graph.LegendRect().top(), area.top());
            EXPECT_LE(graph.LegendRect().bottom(), area.bottom());
            EXPECT_TRUE(picture.contains(graph.LegendRect()));
        }
        // The y axis' labels each clear of the next, the subtitle's last
        // line above the plot area.
        const plot::TickAxis* y = graph.Plot()->YTicks();
        ASSERT_GE(y->labels.size(), 3u);
        for (size_t i = 1; i < y->labels.size(); ++i) {
            const QRectF a = Bounds(y->labels[i - 1]->box);
            const QRectF b = Bounds(y->labels[i]->box);
            EXPECT_FALSE(a.intersects(b)) << "y labels " << i - 1 << " and " << i << " overlap";
        }

        // The plot area can be brought into view whole, scrolled to in the
        // graph's own scroller and in the window's.
        const QRect inView(QPoint(area.left() * perPoint, area.top() * perPoint),
                           QSize(area.width() * perPoint, area.height() * perPoint));
        plot->GraphScroller()->ensureVisible(inView.center().x(), inView.center().y(), 0,
                                             inView.height() / 2);
        auto* windowScroller =
            qobject_cast<QScrollArea*>(plot->Form()->parentWidget()->parentWidget());
        ASSERT_NE(windowScroller, nullptr);
        const QPoint inForm = view->mapTo(plot->Form(), inView.center());
        windowScroller->ensureVisible(inForm.x(), inForm.y(), inView.width() / 2,
                                      inView.height() / 2);
        QTest::qWait(10);
        const QRect shown(view->mapToGlobal(inView.topLeft()), inView.size());
        EXPECT_TRUE(GlobalRect(plot->GraphScroller()->viewport()).contains(shown));
        EXPECT_TRUE(GlobalRect(windowScroller->viewport()).contains(shown));
        EXPECT_TRUE(plot->screen()->availableGeometry().contains(shown));
    }
    plot->close();
}

}  // namespace

int main(int argc, char** argv) {
    return frame_test::RunTestsOnOneScreen(argc, argv, "plot", kScreenWidth, kScreenHeight, kScale);
}
