/*
 * Runs the current test's calculation and its distribution plot on the worker for the main frame,
 * and handles a close that arrives while either runs. OnCalculate reads the form's inputs into
 * inputs_, runs CalculateAsShown through worker_ and then blanks the outputs and reports, marks an
 * invalid input, or shows the outputs, adds a protocol entry and hands on to RunDistributionPlot.
 * OnResultTabChanged runs a plot that was owed because the distribution tab was not in front.
 * busy_, the NumericsClaim and closeAfterCalculation_ tie the three together: work starts only
 * with the claim held and busy_ clear, and a close during work only cancels and waits for that
 * work to end.
 */
#include <QCloseEvent>
#include <QTimer>
#include <cfenv>
#include <optional>

#include "analysis/parameter_names.h"
#include "analysis/plot_data.h"
#include "analysis/power_analysis.h"
#include "analysis/protocol.h"
#include "app/compute/calculation_worker.h"
#include "app/compute/numerics_claim.h"
#include "app/explorer/glmm_explorer.h"
#include "app/forms/command_forms.h"
#include "app/frame/main_frame.h"
#include "app/widgets/ui_helpers.h"
#include "app/xyplot/xy_plot_window.h"
#include "numerics/quorix_error.h"
#include "platform/dialogs.h"
#include "platform/environment.h"

// -------------------------------------------------------- the calculation

namespace {

// The caller's floating-point environment comes back, with no exception
// flag pending, however the calculation ends.
class FloatingPointGuard {
  public:
    // Saves the whole environment, rounding mode and exception flags alike, as it is when the
    // guard is built.
    FloatingPointGuard() { std::fegetenv(&saved_); }
    ~FloatingPointGuard() {
        // Restoring also brings back any flags the caller had raised before, so they are cleared
        // afterwards: the caller keeps its rounding mode but finds no flag set.
        std::fesetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // A copy would restore the same environment a second time, possibly after a newer guard has
    // already restored its own.
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

  private:
    std::fenv_t saved_;
};

// Holds a flag true for the lifetime of the scope and clears it on every exit, a thrown exception
// included.
class BusyScope {
  public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    // Refers to the caller's flag, which must outlive the scope; here that is the frame's busy_
    // member.
    bool& flag_;
};

}  // namespace

void CMainFrame::OnCalculate() {
    // The worker's wait pumps events, so a second click or Enter can arrive during a run; busy_
    // makes that call return without starting another.
    if (busy_ || !currentTest_ || !MainForm()) return;
    // The calculator's evaluation uses the same numerical routines.
    NumericsClaim numerics;
    // The claim fails when another holder, such as the calculator or the X-Y plot, is using the
    // shared numerical routines.
    if (!numerics.Held()) {
        platform::ShowMessage(this,
                              QStringLiteral("The calculator or the X-Y plot is computing.\n"
                                             "Please calculate again when it has finished."),
                              QString::fromLatin1(calc_messages::kPleaseNote),
                              platform::MessageIcon::Information);
        return;
    }
    // Declared in this order so that the wait cursor goes first, then the
    // floating-point state is restored, then the frame is free again.
    BusyScope busy(busy_);
    FloatingPointGuard floatingPoint;
    // Until this run ends well, the outputs and plot on screen count as stale and the X-Y plot
    // cannot be opened; the button is enabled again from outputsValid_ at the end.
    outputsValid_ = false;
    SetPlotValid(false);
    if (commandForm_) commandForm_->EnableXYPlotButton(false);
    // Held in an optional so that report can drop the cursor before a message box and the success
    // path can bring it back for the plot.
    std::optional<platform::WaitCursor> waitCursor(std::in_place);
    std::feclearexcept(FE_ALL_EXCEPT);

    // A message box is modal: the wait cursor must not stand over it.
    auto report = [&](const std::string& text, const char* caption, platform::MessageIcon icon) {
        waitCursor.reset();
        if (closeAfterCalculation_) return;  // the user is leaving: no message
        platform::ShowMessage(this, ToDisplayLabel(text), QString::fromLatin1(caption), icon);
    };
    // Rebuilds an empty output list for the analysis type and shows it, so outputs of an earlier
    // run vanish from the form.
    auto blankOutputs = [this] {
        outputsValid_ = false;
        SetPlotValid(false);
        currentTest_->BuildOutputList(analysisType_, &outputs_);
        SetOutputsOnForm(&outputs_);
    };
    // Called repeatedly while the worker runs: pumping keeps Esc, the close button and repaints
    // working, and the short sleep keeps the wait from spinning.
    const auto idle = [this] {
        PumpMessages();
        platform::SleepMilliseconds(5);
    };

    // The worker lambda captures these copies, so a change of test or type on the frame during the
    // run cannot reach it.
    PowerAnalysis* test = currentTest_;
    const AnalysisType type = analysisType_;
    using platform::MessageIcon;
    using namespace calc_messages;
    try {
        // Read on this thread before the worker starts, so the worker sees only inputs_.
        GetInputsFromForm(&inputs_);
        // A cancel left over from an earlier Esc or close must not stop this run at once.
        test->cancelled.store(false);
        const CalculationWorker::Outcome outcome =
            worker_.Run([test, type, this] { return CalculateAsShown(test, type, &inputs_); },
                        test->cancelled, idle);
        // Cancellation is checked before the status, so an interrupted run is reported as an
        // interruption whatever status it ended with.
        if (outcome.cancelled) {
            blankOutputs();
            report(kInterrupted, kInterruption, MessageIcon::Error);
        } else if (outcome.status == WorkerStatus::kNumericalError) {
            blankOutputs();
            report(kMathError, kMathErrorCaption, MessageIcon::Error);
        } else if (outcome.status == WorkerStatus::kOtherError) {
            // Outputs of an earlier run must not stand beside these inputs.
            blankOutputs();
            report(kUnknownError, kUnknownErrorCaption, MessageIcon::Error);
        } else {
            SetInputsOnForm(&inputs_);
            // A result of zero or more is the index of the invalid input; an index past the list
            // still gets its message, with an empty parameter name.
            if (outcome.result >= 0) {
                MarkInvalidInputOnForm(outcome.result);
                const bool listed = outcome.result < static_cast<int>(inputs_.size());
                report(InputErrorText(test->GetMessage(),
                                      listed ? inputs_[outcome.result]->name : std::string()),
                       kInputError, MessageIcon::Error);
            } else {
                // GetOutputs runs here on the user-interface thread, so an exception it throws
                // reaches the catch clauses below rather than the worker's status.
                test->GetOutputs(type, &outputs_);
                SetOutputsOnForm(&outputs_);
                if (outcome.result == kCalculateDoneWithNote ||
                    outcome.result == kCalculateDoneWithNoteNoPlot) {
                    report(test->GetMessage(), kPleaseNote, MessageIcon::Information);
                }
                test->MakeProtocolRecord(&protocolRecord_, &inputs_, &outputs_, &analysisTypes_,
                                         chosenTypeIndex_);
                AddProtocolEntry(protocolRecord_);
                outputsValid_ = true;
                // A note's message box dropped the cursor; it comes back for the plot.
                if (!waitCursor) waitCursor.emplace();
                RunDistributionPlot(outcome.result == kCalculateDoneWithNoteNoPlot, idle, report);
            }
        }
    } catch (const QuorixError&) {
        // Exceptions thrown on this thread, by reading the form or by GetOutputs, end here; the
        // worker's own exceptions arrive as a status instead.
        blankOutputs();
        report(kMathError, kMathErrorCaption, MessageIcon::Error);
    } catch (...) {
        blankOutputs();
        report(kUnknownError, kUnknownErrorCaption, MessageIcon::Error);
    }
    if (commandForm_) commandForm_->EnableXYPlotButton(outputsValid_);
    // Posted rather than called: the close runs only after this method has returned and BusyScope
    // has cleared busy_, so closeEvent does not ignore it again.
    if (closeAfterCalculation_) QTimer::singleShot(0, this, &QWidget::close);
}

void CMainFrame::RunDistributionPlot(
    bool noPlot, const std::function<void()>& idle,
    const std::function<void(const std::string&, const char*, platform::MessageIcon)>& report) {
    // With no pane or target the graph keeps whatever points it holds and plotOwed_ is left as it
    // was.
    if (!plotPaneShown_ || !plotTarget_) return;
    PlotData* graph = plotTarget_->GraphData();
    if (!graph) return;
    plotTarget_->SetPlotFailed(false);
    // A plot is owed when one is wanted but the distribution tab is not in front;
    // OnResultTabChanged computes it later. Either way the graph is emptied so no outdated curve
    // shows.
    plotOwed_ = !noPlot && !plotTarget_->DistributionTabShown();
    if (noPlot || plotOwed_) {
        *graph = PlotData();
        return;
    }
    // The worker fills a record of its own; the graph, which the window may
    // paint at any time, takes it only once the worker is done.
    PlotData fresh;
    PowerAnalysis* test = currentTest_;
    // An Esc given during the calculation must not also cancel this plot.
    test->cancelled.store(false);
    const CalculationWorker::Outcome outcome = worker_.Run(
        [test, &fresh] {
            MakeBoundedDistributionPlot(test, &fresh);
            return 0;
        },
        test->cancelled, idle);
    using namespace calc_messages;
    if (outcome.cancelled) {
        SetPlotValid(false);
        report(kPlotInterrupted, kInterruption, platform::MessageIcon::Error);
    } else if (outcome.status != WorkerStatus::kFinished) {
        SetPlotValid(false);
        plotTarget_->SetPlotFailed(true);
        report(kPlotFailed, kPleaseNote, platform::MessageIcon::Information);
    } else {
        *graph = std::move(fresh);
        SetPlotValid(true);
        plotTarget_->RedrawPlot();
    }
}

void CMainFrame::OnResultTabChanged() {
    // Actions are refreshed on every tab change; the plot is computed only in the narrow case
    // below.
    commands_.RefreshActions();
    if (!plotOwed_ || !outputsValid_ || busy_ || !currentTest_ || !plotTarget_ ||
        !plotTarget_->DistributionTabShown())
        return;
    NumericsClaim numerics;
    // Without the claim the plot is not computed and plotOwed_ stays set, so a later tab change
    // tries again.
    if (!numerics.Held()) return;
    BusyScope busy(busy_);
    FloatingPointGuard floatingPoint;
    std::optional<platform::WaitCursor> waitCursor(std::in_place);
    const auto idle = [this] {
        PumpMessages();
        platform::SleepMilliseconds(5);
    };
    auto report = [&](const std::string& text, const char* caption, platform::MessageIcon icon) {
        waitCursor.reset();
        if (closeAfterCalculation_) return;
        platform::ShowMessage(this, ToDisplayLabel(text), QString::fromLatin1(caption), icon);
    };
    RunDistributionPlot(false, idle, report);
    if (closeAfterCalculation_) QTimer::singleShot(0, this, &QWidget::close);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // During a run the close is ignored and the run is cancelled; OnCalculate or
    // OnResultTabChanged posts the close once the work has ended.
    if (worker_.Running() || busy_) {
        closeAfterCalculation_ = true;
        if (currentTest_) currentTest_->cancelled.store(true);
        event->ignore();
        return;
    }
    // The X-Y plot window stops its computation and closes first.
    if (CPlotAndTable* xyPlot = XYPlotWindow()) {
        xyPlot->close();
        // A window still computing after its close is asked again every 20 ms until it has
        // finished.
        if (xyPlot->IsComputing()) {
            QTimer::singleShot(20, this, &QWidget::close);
            event->ignore();
            return;
        }
    }
    // The explorer's model ends with the program: changes never saved are
    // offered for saving first.
    if (explorer_ && !explorer_->MayDiscardChanges()) {
        event->ignore();
        return;
    }
    CloseEffectSizeDrawer();
    QMainWindow::closeEvent(event);
}
