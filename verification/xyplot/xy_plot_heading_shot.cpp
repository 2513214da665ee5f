// Opens the X-Y plot window on the unconditional test of p1 - p2 against a
// margin the way a user would (Tests menu, Options: odds ratio, Post hoc,
// the inputs typed, Calculate, "X-Y plot for a range of values", "Draw
// plot"), turns to the Table tab and saves a picture of the window, whose
// table heading takes three lines.
// Usage (on a display, e.g. run_heading_shot.sh): xy_plot_heading_shot table.png

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

#include "analysis/catalogue.h"
#include "analysis/ids.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/forms/selection_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/options/option_forms.h"
#include "app/options/options_dialogs.h"
#include "app/xyplot/table_title.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "ui/grid/grid_ctrl.h"
#include "verification/shot_support.h"

namespace {

// Picks the entry of `box` that starts with `prefix`, as the user would.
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

// Types `text` into the main window's input whose label starts with `label`.
bool Type(CMainFrame* frame, const QString& label, const QString& text) {
    CQuorixMainCompForm* form = frame->EditFieldForm();
    for (int row = 0; row < form_tables::kRowCount; ++row) {
        if (!form->ControlText(form_tables::InputLabelId(row)).startsWith(label)) continue;
        QLineEdit* edit = form->Edit(form_tables::InputEditId(row));
        if (!edit) break;
        edit->setText(text);
        return true;
    }
    std::fprintf(stderr, "no input %s among:", label.toLocal8Bit().constData());
    for (int row = 0; row < form_tables::kRowCount; ++row)
        std::fprintf(stderr, " \"%s\"",
                     form->ControlText(form_tables::InputLabelId(row)).toLocal8Bit().constData());
    std::fprintf(stderr, "\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s table.png\n", argv[0]);
        return 2;
    }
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
        if (entry.testId == kUnconditionalOffsetTestId)
            item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
    if (!item) {
        std::fprintf(stderr, "no menu item of the unconditional test\n");
        return 1;
    }
    item->trigger();
    Settle(300);
    // "Options": the odds ratio, then OK, in the dialog the button opens.
    QTimer::singleShot(500, [] {
        auto* dialog = dynamic_cast<COptionsDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "no options dialog\n");
            return;
        }
        Pick(dialog->Form()->List(kEffectIndexList), "Odds ratio");
        dialog->Form()->Button(kOptionsOk)->click();
    });
    frame->CommandForm()->Button(form_tables::kOptionsButton)->click();
    Settle(300);
    CTestSelectCompForm* selection = frame->TestSelectionForm();
    if (!Pick(selection->List(CTestSelectCompForm::kTypeList), "Post hoc")) return 3;
    Settle(200);
    bool typed = Type(frame, "Odds ratio|H1", "1.857143");
    typed = Type(frame, "Odds ratio|H0", "1.222222") && typed;
    typed = Type(frame, "Proportion p2", "0.5") && typed;
    typed = Type(frame, "Sample size group 1", "150") && typed;
    typed = Type(frame, "Sample size group 2", "150") && typed;
    if (!typed) return 3;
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
    window->Form()->Button(kDrawPlot)->click();
    Settle(500);
    if (!window->PlotValid()) {
        std::fprintf(stderr, "no plot\n");
        return 1;
    }
    static_cast<QTabBar*>(window->Form()->Control(kTabs))->setCurrentIndex(1);
    window->raise();
    window->activateWindow();
    Settle(800);
    const CTableTitle* title = window->TableTitle();
    std::printf("title: %s\nline 2: %s\nline 3: %s\nheading height %d, table top %d\n",
                title->Title().c_str(), title->Subtitle1().c_str(), title->Subtitle2().c_str(),
                title->height(), window->Table()->y());
    // The screen's pixels over the window's frame: the title bar the window
    // manager draws included.
    const QRect frameBox = window->frameGeometry();
    const bool ok =
        window->screen()
            ->grabWindow(0, frameBox.x(), frameBox.y(), frameBox.width(), frameBox.height())
            .save(QString::fromLocal8Bit(argv[1]));
    window->close();
    Settle(100);
    if (!ok) std::fprintf(stderr, "the picture could not be saved\n");
    return ok ? 0 : 1;
}
