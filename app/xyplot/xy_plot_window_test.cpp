// The X-Y plot window: opened by the main window's command on the current
// test, drawing with the real two-means t test, and its computation on a
// worker thread that Esc and closing the window stop.

#include "app/xyplot/xy_plot_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "app/compute/numerics_claim.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/forms/selection_form.h"
#include "app/frame/diagnostic_dump.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/options/option_forms.h"
#include "app/options/options_command.h"
#include "app/options/options_dialogs.h"
#include "app/xyplot/table_title.h"
#include "app/xyplot/xy_plot_settings.h"
#include "app/xyplot/xy_plot_view.h"
#include "numerics/cancel.h"
#include "numerics/quorix_error.h"
#include "platform/scripted_dialogs.h"
#include "platform/widget_test_main.h"
#include "power/t/power_t_means.h"
#include "ui/graphics/mathtext/label_fonts.h"
#include "ui/graphics/mathtext/symbol_table.h"
#include "ui/grid/grid_ctrl.h"

namespace {

using namespace xy_plot_ids;

// ------------------------------------------------------------ through the frame

class XYPlotCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        if (!FindTest(201)) GTEST_SKIP() << "this build has no t tests";
        ASSERT_TRUE(frame->SelectTest(201));
    }
    void TearDown() override { platform::PumpMessages(); }

    // The user picks the analysis type that starts with `prefix` and two tails.
    void ChooseType(const QString& prefix) {
        QComboBox* box = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
        int index = -1;
        for (int i = 0; i < box->count() && index < 0; ++i)
            if (box->itemText(i).startsWith(prefix)) index = i;
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
        for (int row = 0; row < form_tables::kRowCount; ++row) {
            if (frame->EditFieldForm()->ControlText(form_tables::InputLabelId(row)) != "Tail(s)")
                continue;
            QComboBox* tails = frame->EditFieldForm()->List(form_tables::InputListId(row));
            tails->setCurrentIndex(tails->findText("Two"));
            emit tails->activated(tails->currentIndex());
        }
    }
    void CalculateAndOpen() {
        frame->CommandForm()->Button(form_tables::kCalculateButton)->click();
        platform::PumpMessages();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        QAbstractButton* xy = frame->CommandForm()->Button(form_tables::kXYPlotButton);
        ASSERT_TRUE(xy->isEnabled());
        xy->click();
        window = frame->XYPlotWindow();
        ASSERT_NE(window, nullptr);
    }
    int Role(int combo) { return window->Form()->List(combo)->currentIndex(); }
    QString Text(int id) { return window->Form()->ControlText(id); }
    void Choose(int id, int index) {
        window->Form()->List(id)->setCurrentIndex(index);
        window->OnControl(id, platform::ControlEvent::SelectionChanged);
    }

    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    CMainFrame* frame = nullptr;
    CPlotAndTable* window = nullptr;
};

TEST_F(XYPlotCommand, OpensOnTheAnalysisRolesAndAgainResetsTheOneWindow) {
    ChooseType("Post hoc");
    CalculateAndOpen();
    EXPECT_EQ(window->windowTitle(), "Quorix - Plot");
    EXPECT_EQ(window->parentWidget(), nullptr);
    // Power against N, one curve of alpha, the effect size constant.
    EXPECT_EQ(Role(kYCombo), 1);
    EXPECT_EQ(Role(kXCombo), 3);
    EXPECT_EQ(Role(kLayerCombo), 0);
    EXPECT_EQ(Role(kConstantCombo), 2);
    EXPECT_EQ(window->Form()->List(kYCombo)->itemText(1), "Power (1-β err prob)");
    EXPECT_EQ(window->Form()->List(kYCombo)->itemText(2), "Effect size d");
    EXPECT_EQ(Text(kXFrom), "10");
    EXPECT_EQ(Text(kXStep), "5");
    EXPECT_EQ(Text(kXTo), "100");
    EXPECT_EQ(Text(kLayerFromLabel), "at");
    EXPECT_EQ(Text(kLayerFrom), "0.05");
    EXPECT_EQ(Text(kConstantValue), "0.5");
    // The frame's own test is not the one the plot computes on.
    EXPECT_NE(window->Settings()->test.get(), frame->CurrentTest());

    window->Form()->SetControlText(kXFrom, "20");
    Choose(kShow, 1);
    Choose(kXCombo, 0);  // alpha, which was the layer: the layer takes N
    EXPECT_EQ(Role(kLayerCombo), 3);
    EXPECT_EQ(Text(kLayerFrom), "100");
    frame->CommandForm()->Button(form_tables::kXYPlotButton)->click();
    EXPECT_EQ(frame->XYPlotWindow(), window);
    EXPECT_EQ(Role(kXCombo), 3);
    EXPECT_EQ(Text(kXFrom), "10");
    EXPECT_EQ(window->Form()->List(kShow)->currentIndex(), 0);
    EXPECT_TRUE(window->Settings()->interpolateOnly);

    // Closing deletes the window; the command makes a new one.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->XYPlotWindow(), nullptr);
}

TEST_F(XYPlotCommand, PowerAgainstNForThreeEffectSizesFillsGraphAndTable) {
    ChooseType("Post hoc");
    CalculateAndOpen();
    Choose(kLayerCombo, 2);  // one curve per effect size; alpha becomes the constant
    EXPECT_EQ(Role(kConstantCombo), 0);
    Choose(kCurveCount, 2);
    EXPECT_EQ(Text(kLayerFromLabel), "from");
    EXPECT_FALSE(window->Form()->Control(kLayerStep)->isHidden());
    window->Form()->SetControlText(kLayerFrom, "0.2");
    window->Form()->SetControlText(kLayerStep, "=0.6/2");  // formulas as in the main window
    EXPECT_EQ(Text(kConstantValue), "0.05");
    EXPECT_FALSE(window->Action(kCopyPlot)->isEnabled());
    window->Form()->Button(kDrawPlot)->click();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    ASSERT_TRUE(window->PlotValid());
    EXPECT_TRUE(window->Action(kCopyPlot)->isEnabled());
    EXPECT_TRUE(window->Progress()->parentWidget()->isHidden());
    EXPECT_EQ(window->TableTitle()->Settings(), window->Settings());

    CGridCtrl* table = window->Table();
    ASSERT_EQ(table->GetColumnCount(), 5);
    ASSERT_EQ(table->GetRowCount(), 20);
    EXPECT_EQ(table->GetItemText(0, 0), "#");
    EXPECT_EQ(table->GetItemText(0, 1), "Total sample size");
    EXPECT_EQ(table->GetItemText(0, 2), "Power (1-β err prob)\nEffect size d = 0.2");
    EXPECT_EQ(table->GetItemText(0, 4), "Power (1-β err prob)\nEffect size d = 0.8");
    EXPECT_EQ(table->GetItemText(1, 0), "1");
    EXPECT_EQ(table->GetItemText(1, 1), "10.0000");
    EXPECT_EQ(table->GetItemText(19, 1), "100.000");
    // From the reference table (SciPy): d 0.2 at N 10, d 0.8 at N 100.
    EXPECT_EQ(table->GetItemText(1, 2), "0.0590426");
    EXPECT_EQ(table->GetItemText(19, 4), "0.977279");

    // Changing the number of curves draws again at once.
    Choose(kCurveCount, 1);
    EXPECT_TRUE(window->PlotValid());
    EXPECT_EQ(table->GetColumnCount(), 4);  // two curves
    // One curve: the layer's value is "at" the first one, without a step.
    Choose(kCurveCount, 0);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(Text(kLayerFromLabel), "at");
    EXPECT_TRUE(window->Form()->Control(kLayerStep)->isHidden());
}

TEST_F(XYPlotCommand, AnInvalidEndSelectsItsFieldAndSaysWhy) {
    ChooseType("Post hoc");
    CalculateAndOpen();
    window->Form()->SetControlText(kXTo, "5");
    window->Form()->Button(kDrawPlot)->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Input error");
    EXPECT_EQ(dialogs.messages[0].text,
              "The end value of the independent variable range\nmust be greater than the start "
              "value");
    EXPECT_EQ(window->Form()->Edit(kXTo)->selectedText(), "5");
    EXPECT_FALSE(window->PlotValid());
    EXPECT_EQ(window->Table()->GetRowCount(), 0);

    // A sentence of the test's own checks, with its Greek letter shown.
    window->Form()->SetControlText(kXTo, "100");
    window->Form()->SetControlText(kConstantValue, "25");
    window->Form()->Button(kDrawPlot)->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.indexOf("d"), -1);
    EXPECT_EQ(window->Form()->Edit(kConstantValue)->selectedText(), "25");
}

TEST_F(XYPlotCommand, ACommandGoesToTheShownPanesFirst) {
    using namespace command_ids;
    // The result pane handles the distribution plot's picture commands; the
    // frame has no handler of its own for them.
    EXPECT_TRUE(frame->Commands().Dispatch(kCopyDistributionsPlot));
    EXPECT_FALSE(frame->HandleCommand(kCopyDistributionsPlot));
    ASSERT_TRUE(frame->Commands().Dispatch(kTogglePlot));  // hides the pane
    EXPECT_FALSE(frame->Commands().Dispatch(kCopyDistributionsPlot));
    frame->Commands().Dispatch(kTogglePlot);

    // Hiding the status bar or the tool bar lays the window out at once.
    for (int command : {kStatusBarCommand, kToolBarCommand}) {
        const int height = frame->height();
        ASSERT_TRUE(frame->Commands().Dispatch(command));
        platform::PumpMessages();
        EXPECT_LT(frame->height(), height) << command;
        frame->Commands().Dispatch(command);
        platform::PumpMessages();
        EXPECT_EQ(frame->height(), height) << command;
    }
}

TEST_F(XYPlotCommand, DiagnosticDumpWritesWhereTheUserSaysAndReportsFailures) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("dump.dat");
    dialogs.QueueFileAnswer(path);
    ASSERT_TRUE(frame->Commands().Dispatch(command_ids::kDiagnosticDump));
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_TRUE(dialogs.fileQuestions[0].save);
    EXPECT_EQ(dialogs.fileQuestions[0].request.fileName, "test.dat");
    EXPECT_EQ(dialogs.fileQuestions[0].request.folder, DiagnosticDumpFolder());
    EXPECT_TRUE(dialogs.messages.empty());

    std::ifstream in(path.toStdString());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double x = 0, g[3] = {0, 0, 0};
        ASSERT_TRUE(fields >> x >> g[0] >> g[1] >> g[2]) << line;
        ASSERT_TRUE(0 < x && x <= 13413) << x;
        for (double v : g)
            EXPECT_NEAR(v, std::lgamma(x), 1e-12 * std::fabs(std::lgamma(x)) + 1e-13);
        ++lines;
    }
    EXPECT_EQ(lines, 1000);

    // Cancelled: nothing is written. A folder that does not exist: said so.
    ASSERT_TRUE(QFile::remove(path));
    frame->Commands().Dispatch(command_ids::kDiagnosticDump);
    EXPECT_FALSE(QFile::exists(path));
    dialogs.QueueFileAnswer(folder.filePath("missing/dump.dat"));
    frame->Commands().Dispatch(command_ids::kDiagnosticDump);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("The diagnostic table could not be written"));
}

// ------------------------------------------------------------ the computation

// The two-means test, made to wait so that a computation can be watched and
// stopped: each point records where it ran, and the point `holdAt` waits
// until the test has acted there (`released`) or the window has stopped the
// computation. The test meets the worker at that point whatever the
// machine's speed or load.
class SlowTwoMeans : public PowerTMeans {
  public:
    struct Record {
        std::atomic<int> points{0};
        std::atomic<bool> offMainThread{true};
        std::atomic<bool> claimHeld{true};
        std::atomic<int> holdAt{-1};
        std::atomic<bool> released{false};
    };
    explicit SlowTwoMeans(Record* record = nullptr) : record_(record) {}
    PowerAnalysis* Clone() override {
        auto* copy = CloneAs<SlowTwoMeans>();
        copy->record_ = record_;
        return copy;
    }
    double ComputePower2(double effect, double a, double n1, double n2) override {
        if (record_) {
            if (QThread::currentThread() == qApp->thread()) record_->offMainThread = false;
            if (!NumericsClaim::InUse()) record_->claimHeld = false;
            if (++record_->points == record_->holdAt.load()) {
                while (!record_->released.load() && !cancelled.load()) {
                    CancelCheck::Poll();
                    platform::SleepMilliseconds(1);
                }
            }
        }
        return PowerTMeans::ComputePower2(effect, a, n1, n2);
    }

  private:
    Record* record_;
};

class FailingTwoMeans : public PowerTMeans {
  public:
    PowerAnalysis* Clone() override { return CloneAs<FailingTwoMeans>(); }
    double ComputePower2(double, double, double, double) override {
        throw QuorixError("TDist-Cdf: no convergence", 0, 0);
    }
};

class XYPlotComputation : public ::testing::Test {
  protected:
    void SetUp() override {
        mathtext::InitSymbolFonts();
        fonts = std::make_unique<mathtext::LabelFontSets>();
    }
    void TearDown() override {
        delete window.data();
        fonts.reset();
        mathtext::FreeSymbolFonts();
        mathtext::ClearSymbolMap();
    }
    // Power against N for three effect sizes of `test`.
    void Open(PowerAnalysis* test) {
        test->oneTailed = false;
        settings.InitFromAnalysis(test, 1, 3, 2, 0);
        window = new CPlotAndTable(&settings, fonts.get());
        window->show();
        // Shown, the window fits itself to the screen once the events at
        // hand are handled, before a user can reach it.
        QCoreApplication::processEvents();
        window->Form()->List(kCurveCount)->setCurrentIndex(2);
        window->OnControl(kCurveCount, platform::ControlEvent::SelectionChanged);
        window->Form()->SetControlText(kLayerFrom, "0.2");
        window->Form()->SetControlText(kLayerStep, "0.3");
    }
    // Calls `action` once, from the event loop that runs while the window
    // computes, when the worker waits at point `point` of `record`, and lets
    // the worker go on afterwards.
    void AtPoint(SlowTwoMeans::Record* record, int point, std::function<void()> action) {
        record->holdAt = point;
        During([record, point] { return record->points >= point; },
               [record, action] {
                   action();
                   record->released = true;
               });
    }
    // Calls `action` once, from the event loop that runs while the window
    // computes, as soon as `when` holds.
    void During(std::function<bool()> when, std::function<void()> action) {
        auto* timer = new QTimer(window);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, when, action] {
            if (!when()) return;
            timer->stop();
            action();
        });
        timer->start(1);
    }
    void PressEsc() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Form()->Edit(kXFrom), &press);
    }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<mathtext::LabelFontSets> fonts;
    PlotSettings settings;
    QPointer<CPlotAndTable> window;
};

TEST_F(XYPlotComputation, RunsOnAWorkerHoldingTheNumericsAndReportsProgressThroughTheQueue) {
    SlowTwoMeans::Record record;
    SlowTwoMeans test(&record);
    Open(&test);
    int progressSeen = -1;
    AtPoint(&record, 31, [&] {
        // What the worker posted before it stopped at the point, delivered:
        // the timer that runs this may come first in the same pass.
        QCoreApplication::sendPostedEvents(window->Progress());
        progressSeen = window->Progress()->value();
    });
    window->OnDrawPlot();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(window->PlotValid());
    EXPECT_EQ(record.points, 3 * 19);  // the lines interpolate the table
    EXPECT_TRUE(record.offMainThread);
    EXPECT_TRUE(record.claimHeld);
    EXPECT_GT(progressSeen, 0);
    EXPECT_LT(progressSeen, 100);
    EXPECT_FALSE(NumericsClaim::InUse());

    // While another computation holds the numerics, nothing starts.
    record.points = 0;
    {
        NumericsClaim mainWindow;
        window->OnDrawPlot();
    }
    EXPECT_EQ(record.points, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), xy_plot_messages::kBusy);
    EXPECT_FALSE(window->PlotValid());
}

TEST_F(XYPlotComputation, EscKeepsTheFinishedCurvesAndSaysTheGenerationWasInterrupted) {
    SlowTwoMeans::Record record;
    SlowTwoMeans test(&record);
    Open(&test);
    AtPoint(&record, 25, [&] { PressEsc(); });  // in the second curve
    window->OnDrawPlot();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Generation of plot interrupted!");
    EXPECT_EQ(dialogs.messages[0].caption, "User interruption");
    EXPECT_EQ(dialogs.messages[0].icon, platform::MessageIcon::Information);
    // The curves finished before Esc are kept whole; the one in progress
    // was dropped.
    ASSERT_GE(settings.tableCurves.size(), 1u);
    ASSERT_LT(settings.tableCurves.size(), 3u);
    for (const XYCurve& curve : settings.tableCurves) EXPECT_EQ(curve.size(), 19u);
    EXPECT_LT(record.points, 3 * 19);
    EXPECT_FALSE(window->PlotValid());
    EXPECT_FALSE(window->IsComputing());
    EXPECT_TRUE(window->isVisible());  // Esc stops the computation, not the window
    EXPECT_FALSE(NumericsClaim::InUse());
}

TEST_F(XYPlotComputation, ClosingDuringAComputationStopsTheWorkerAndWaitsForIt) {
    SlowTwoMeans::Record record;
    SlowTwoMeans test(&record);
    Open(&test);
    window->setAttribute(Qt::WA_DeleteOnClose);
    AtPoint(&record, 5, [&] { window->close(); });
    window->OnDrawPlot();
    // Back from the computation: the worker has ended and computes no more.
    const int points = record.points;
    EXPECT_LT(points, 3 * 19);
    widget_test::RunEventsFor(30);
    EXPECT_EQ(record.points, points);
    EXPECT_TRUE(dialogs.messages.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(NumericsClaim::InUse());
}

TEST_F(XYPlotComputation, EnterDrawsOnceAndEscNeverClosesTheWindow) {
    SlowTwoMeans::Record record;
    SlowTwoMeans test(&record);
    Open(&test);
    QLineEdit* from = window->Form()->Edit(kXFrom);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A second Enter while the first one computes is swallowed.
    AtPoint(&record, 3, [&] {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &again);
    });
    QCoreApplication::sendEvent(from, &enter);
    EXPECT_TRUE(window->PlotValid());
    EXPECT_EQ(record.points, 3 * 19);
    PressEsc();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(XYPlotComputation, ASizableWindowGivesTheGraphWhatItGains) {
    PowerTMeans test;
    Open(&test);
    const QSize fixed = window->size();
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    window->Action(kResizable)->trigger();
    ASSERT_TRUE(window->Resizable());
    EXPECT_GE(window->minimumWidth(), CPlotAndTable::kMinimumWidth);
    EXPECT_GE(window->minimumHeight(), CPlotAndTable::kMinimumHeight);
    QWidget* area = window->Form()->Control(kArea);
    QWidget* draw = window->Form()->Control(kDrawPlot);
    // From a size that shows the whole form: the offscreen screen is
    // smaller than the form, and a window fitted to it scrolls the form.
    const QSize designed = window->sizeHint().expandedTo(window->minimumSize());
    window->resize(designed);
    QCoreApplication::processEvents();
    const QSize areaBefore = area->size();
    const QRect drawBefore = draw->geometry();
    window->resize(designed + QSize(200, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(area->size(), areaBefore + QSize(200, 100));
    EXPECT_EQ(window->GraphView()->size(), area->size());
    EXPECT_EQ(draw->geometry(), drawBefore.translated(0, 100));
    window->resize(designed);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->size(), areaBefore);
    EXPECT_EQ(draw->geometry(), drawBefore);
    window->Action(kResizable)->trigger();
    EXPECT_EQ(window->size(), fixed);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_F(XYPlotComputation, ThePictureCommandsWaitForAPlot) {
    PowerTMeans test;
    Open(&test);
    EXPECT_EQ(window->GraphView()->MakeContextMenu(), nullptr);
    EXPECT_FALSE(window->Action(kSavePlot)->isEnabled());
    window->OnDrawPlot();
    ASSERT_TRUE(window->PlotValid());
    std::unique_ptr<QMenu> menu = window->GraphView()->MakeContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), "Copy plot to clipboard");
    EXPECT_EQ(menu->actions()[1]->text(), "Save plot to file...");
    EXPECT_EQ(menu->actions()[2]->text(), "Print plot...");

    // "Save Plot ..." writes an enhanced metafile where the user says.
    QTemporaryDir folder;
    const QString path = folder.filePath("plot.emf");
    dialogs.QueueFileAnswer(path);
    ASSERT_TRUE(window->Action(kSavePlot)->isEnabled());
    window->Action(kSavePlot)->trigger();
    ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(dialogs.fileQuestions[0].request.title, "Name of the enhanced meta file");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 1000);
    EXPECT_EQ(bytes.mid(40, 4), QByteArray(" EMF"));
}

TEST_F(XYPlotComputation, ANumericalFailureIsReportedAndNothingIsShown) {
    FailingTwoMeans test;
    Open(&test);
    window->OnDrawPlot();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Internal math error");
    EXPECT_FALSE(window->Notice()->isVisible());
    EXPECT_FALSE(window->PlotValid());
    EXPECT_EQ(window->Table()->GetRowCount(), 0);
    EXPECT_FALSE(window->Action(kSavePlot)->isEnabled());
}

// ------------------------------------------------------------ the exact tests through the frame

// The options dialog answered by choosing the odds ratio as the measure.
class OddsRatioChosen : public FormOptionsDialogs {
  protected:
    void Run(COptionsDialog* dialog) override {
        QComboBox* list = dialog->Form()->List(kEffectIndexList);
        const int index = list->findText("Odds ratio");
        list->setCurrentIndex(index);
        emit list->activated(index);
        dialog->Form()->Button(kOptionsOk)->click();
    }
};

class XYPlotOfExactTests : public XYPlotCommand {
  protected:
    void SetUp() override {
        previous = SetOptionsDialogService(std::make_unique<OddsRatioChosen>());
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        if (!FindTest(kFisherTestId)) GTEST_SKIP() << "this build has no exact tests";
    }
    void TearDown() override {
        XYPlotCommand::TearDown();
        SetOptionsDialogService(std::move(previous));
    }
    // The user chooses the test from the Tests menu and the analysis type.
    void ChooseTestAndType(int testId, const QString& type) {
        QAction* item = nullptr;
        for (const TestMenuEntry& entry : TestMenu())
            if (entry.testId == testId)
                item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
        ASSERT_NE(item, nullptr) << testId;
        item->trigger();
        QComboBox* box = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
        const int index = box->findText(type, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << type.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Types `text` into the input labelled `label`.
    void Type(const QString& label, const QString& text) {
        CQuorixMainCompForm* form = frame->EditFieldForm();
        for (int row = 0; row < form_tables::kRowCount; ++row) {
            if (form->ControlText(form_tables::InputLabelId(row)) != label) continue;
            form->Edit(form_tables::InputEditId(row))->setText(text);
            return;
        }
        ADD_FAILURE() << "no input " << label.toStdString();
    }
    QString Cell(int row, int column) { return window->Table()->GetItemText(row, column); }

    std::unique_ptr<OptionsDialogService> previous;
};

// Sensitivity at a test's standard inputs on the plot the window proposes
// (totals 10 to 100 in steps of 5): no effect size reaches the power asked
// for at the smallest totals. Those points are left out, the others drawn,
// and the graph says below its axis which totals have no answer, as the
// Table's blank rows show, with a line for each curve where there are
// several.
TEST_F(XYPlotOfExactTests, TheGraphSaysWhichPointsItLeavesOut) {
    struct Case {
        TestId id;
        const char* power;                  // typed as the first curve's, or null: as proposed
        const char* powerStep;              // with a second curve, or null: one curve
        std::vector<double> firstAnswered;  // the first total with an answer, per curve
        const char* note;                   // as the graph says it, its lines joined
    };
    const Case cases[] = {
        {kFisherTestId,
         nullptr,
         nullptr,
         {25},
         "No effect size gives the power asked for at Total sample size = 10 to 20."},
        {kLogisticRegressionTestId,
         nullptr,
         nullptr,
         {20},
         "No effect size gives the power asked for at Total sample size = 10 to 15."},
        {kTwoProportionsTestId,
         "0.8",
         "0.15",
         {20, 30},
         "No effect size gives the power asked for at Total sample size: "
         "Power (1-β err prob) = 0.8: 10 to 15 Power (1-β err prob) = 0.95: 10 to 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (!FindTest(c.id)) continue;
        ChooseTestAndType(c.id, "Sensitivity");
        CalculateAndOpen();
        ASSERT_EQ(Text(kXFrom), "10");
        ASSERT_EQ(Text(kXTo), "100");
        if (c.powerStep) {
            Choose(kCurveCount, 1);
            window->Form()->SetControlText(kLayerStep, c.powerStep);
        }
        if (c.power) window->Form()->SetControlText(kLayerFrom, c.power);
        window->Form()->Button(kDrawPlot)->click();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        ASSERT_TRUE(window->PlotValid());
        EXPECT_FALSE(window->Notice()->isVisible());

        ASSERT_EQ(window->Table()->GetRowCount(), 20);
        for (size_t k = 0; k < c.firstAnswered.size(); ++k) {
            for (int row = 1; row < 20; ++row) {
                const double total = 5.0 + 5 * row;
                EXPECT_EQ(Cell(row, 2 + static_cast<int>(k)).isEmpty(), total < c.firstAnswered[k])
                    << "curve " << k << " at " << total;
            }
        }

        // The picture as the view paints, copies and prints it.
        const QImage picture = window->GraphView()->RenderPicture();
        const XYPlotGraph& graph = window->GraphView()->Graph();
        const QStringList lines(graph.NoteLines().begin(), graph.NoteLines().end());
        EXPECT_EQ(lines.join(' ').toStdString(), c.note);
        const double scale = window->GraphView()->logicalDpiX() / 72.0;
        const QRectF note = graph.NoteRect();
        const QRectF pixels(note.topLeft() * scale, note.bottomRight() * scale);
        // Below the plot area and its axis, whole inside the picture.
        EXPECT_GT(note.top(), graph.PlotArea().bottom());
        EXPECT_TRUE(QRectF(picture.rect()).contains(pixels))
            << pixels.right() << " " << pixels.bottom() << " in " << picture.width() << "x"
            << picture.height();
        int ink = 0;
        for (int y = static_cast<int>(pixels.top()); y < pixels.bottom(); ++y)
            for (int x = static_cast<int>(pixels.left()); x < pixels.right(); ++x)
                ink += qGray(picture.pixel(x, y)) < 100;
        EXPECT_GT(ink, 200);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Where no point has an answer (Fisher's test at a power that no total of
// 10 to 20 reaches with any effect size), the window says so in place of
// the graph and the table, on either tab, and no box opens over the main
// window; a plot with answers takes its place again.
TEST_F(XYPlotOfExactTests, WithNoPointAnsweredThePlotWindowSaysSoInPlaceOfThePlot) {
    ChooseTestAndType(kFisherTestId, "Sensitivity");
    CalculateAndOpen();
    window->Form()->SetControlText(kXTo, "20");
    window->Form()->SetControlText(kLayerFrom, "0.999999");
    window->Form()->Button(kDrawPlot)->click();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(window->PlotValid());
    EXPECT_EQ(window->Table()->GetRowCount(), 0);
    EXPECT_FALSE(window->Action(kSavePlot)->isEnabled());
    const QLabel* notice = window->Notice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(),
              "No effect size gives the power asked for at any point of the plot:\n"
              "there is nothing to draw.");
    QWidget* area = window->Form()->Control(kArea);
    EXPECT_EQ(notice->parentWidget(), area);
    EXPECT_TRUE(area->rect().contains(notice->geometry()));
    auto* tabs = static_cast<QTabBar*>(window->Form()->Control(kTabs));
    tabs->setCurrentIndex(1);
    window->OnControl(kTabs, platform::ControlEvent::SelectionChanged);
    ASSERT_TRUE(window->TableShown());
    EXPECT_TRUE(notice->isVisible());

    window->Form()->SetControlText(kXTo, "100");
    window->Form()->SetControlText(kLayerFrom, "0.95");
    window->Form()->Button(kDrawPlot)->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(window->PlotValid());
    EXPECT_FALSE(notice->isVisible());
}

// The unconditional test of an odds ratio against a margin, Post hoc at
// 150 / 150: on the Table tab its heading takes three lines, as typed and
// with their commas, each whole inside the heading, and the heading whole
// above the table's header row, inside the window's graph area.
TEST_F(XYPlotOfExactTests, TheTableHeadingOfThreeLinesStandsWholeAboveTheTable) {
    ChooseTestAndType(kUnconditionalOffsetTestId, "Post hoc");
    frame->CommandForm()->Button(form_tables::kOptionsButton)->click();
    Type("Odds ratio|H1", "1.857143");
    Type("Odds ratio|H0", "1.222222");
    Type("Proportion p2", "0.5");
    Type("Sample size group 1", "150");
    Type("Sample size group 2", "150");
    CalculateAndOpen();
    window->Form()->Button(kDrawPlot)->click();
    ASSERT_TRUE(window->PlotValid());
    auto* tabs = static_cast<QTabBar*>(window->Form()->Control(kTabs));
    tabs->setCurrentIndex(1);
    window->OnControl(kTabs, platform::ControlEvent::SelectionChanged);
    ASSERT_TRUE(window->TableShown());

    const CTableTitle* title = window->TableTitle();
    EXPECT_EQ(title->Subtitle1(), "Tail(s) = One, Odds ratio|H0 = 1.222222, Proportion p2 = 0.5,");
    EXPECT_EQ(title->Subtitle2(),
              "Odds ratio|H1 = 1.85714, Allocation ratio N2/N1 = 1, $\\alpha$ err prob = 0.05");
    ASSERT_EQ(title->LineBoxes().size(), 3u);
    const QRect heading = title->geometry();
    EXPECT_EQ(heading.height(), title->HeadingHeight());
    EXPECT_LE(heading.bottom(), window->Table()->geometry().top() - 1);
    EXPECT_TRUE(title->parentWidget()->rect().contains(heading));
    EXPECT_TRUE(title->isVisible());
    for (const QRectF& line : title->LineBoxes()) {
        EXPECT_TRUE(QRectF(title->rect()).contains(line))
            << line.top() << " " << line.bottom() << " in " << title->height();
    }
}

}  // namespace
