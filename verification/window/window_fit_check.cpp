// Goes through the program's windows as a new user does, on an X display
// with a window manager that draws frames, and checks that each window lies
// on the screen with its frame, that the controls a user needs first are in
// view, and that the main window can be sized and maximised. Saves a picture
// of the screen at every step into the folder given and prints one line per
// check ("ok" or "FAULT"); the exit status is the number of faults.
// Usage (under xvfb-run with openbox, see check_windows.sh):
//   window_fit_check out-folder

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/calculator/calculator.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/panels/effect_size_panel.h"
#include "app/results/dist_plot_form.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"

namespace {

QString out;
int faults = 0;
int shot = 0;

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Framed by the window manager: the frame is larger than the client area.
bool Framed(const QWidget* window) {
    return window->frameGeometry().size() != window->size();
}

// Settled: framed and not moved or sized for a while.
void SettleWindow(QWidget* window) {
    WaitFor([window] { return Framed(window); }, 3000);
    QRect last = window->frameGeometry();
    for (int quiet = 0; quiet < 5;) {
        Settle(60);
        quiet = window->frameGeometry() == last ? quiet + 1 : 0;
        last = window->frameGeometry();
    }
}

QString Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void Check(bool ok, const QString& what, const QString& detail = {}) {
    if (!ok) ++faults;
    std::printf("%s %s%s%s\n", ok ? "ok   " : "FAULT", qPrintable(what),
                detail.isEmpty() ? "" : ": ", qPrintable(detail));
    std::fflush(stdout);
}

void Shoot(const QString& name) {
    const QString path = QDir(out).filePath(
        QStringLiteral("%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(name));
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("      picture %s\n", qPrintable(path));
}

QRect Area(const QWidget* window) {
    return window->screen()->availableGeometry();
}

QRect Global(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

void CheckOnScreen(const QWidget* window, const QString& what) {
    Check(Area(window).contains(window->frameGeometry()),
          what + " lies on the screen, frame included",
          QStringLiteral("frame %1 in %2").arg(Text(window->frameGeometry()), Text(Area(window))));
}

// In view without scrolling: inside every scroll area around it and on the
// screen.
bool InView(const QWidget* control) {
    if (!control || !control->isVisible()) return false;
    const QRect at = Global(control);
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scroller = qobject_cast<const QScrollArea*>(w)) {
            if (!Global(scroller->viewport()).contains(at)) return false;
        }
        if (w->isWindow()) break;
        if (!Global(w).contains(at)) return false;
    }
    return Area(control->window()).contains(at);
}

void CheckInView(const QWidget* control, const QString& what) {
    Check(InView(control), what + " is in view",
          control ? Text(Global(control)) : QStringLiteral("missing"));
}

void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The menu item of `window`'s menu bar whose text (without '&') starts with
// `text`.
QAction* MenuItem(QWidget* window, const QString& menu, const QString& text) {
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        for (QAction* top : bar->actions()) {
            if (!top->menu() || top->text().remove(QLatin1Char('&')) != menu) continue;
            for (QAction* item : top->menu()->actions()) {
                if (item->text().remove(QLatin1Char('&')).startsWith(text)) return item;
            }
        }
    }
    return nullptr;
}

QAbstractButton* ButtonLabelled(QWidget* window, const QString& text) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text) return b;
    }
    return nullptr;
}

// Runs `open`, which shows a modal window; once the window is framed,
// `inspect` looks at it, and the window is closed with Esc (as a user
// leaves it) unless `inspect` closed it.
void WhileModal(const std::function<void()>& open, const QString& what,
                const std::function<void(QWidget*)>& inspect) {
    bool seen = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A window that is never framed is looked at all the same, and
        // closed, after five seconds.
        if (!modal || seen || (!Framed(modal) && ++ticks < 100)) return;
        seen = true;
        poll.stop();
        QPointer<QWidget> guard(modal);
        SettleWindow(modal);
        inspect(modal);
        if (guard && guard->isVisible()) QTest::keyClick(guard, Qt::Key_Escape);
        if (guard && guard->isVisible()) guard->close();
    });
    poll.start();
    open();
    Check(seen, what + " opened");
}

void CheckDialog(QWidget* dialog, const QString& what, const QStringList& buttons) {
    CheckOnScreen(dialog, what);
    for (const QString& text : buttons)
        CheckInView(ButtonLabelled(dialog, text), what + ": " + text);
    Shoot(what.simplified().replace(QLatin1Char(' '), QLatin1Char('-')));
}

void CheckFileDialog(QWidget* dialog, const QString& what) {
    CheckOnScreen(dialog, what);
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    Check(fileDialog != nullptr, what + " is a file dialog");
    if (!fileDialog) return;
    // The type list and the buttons at the bottom.
    QComboBox* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    CheckInView(types, what + ": Files of type");
    QDialogButtonBox* box = fileDialog->findChild<QDialogButtonBox*>();
    CheckInView(box ? box->button(QDialogButtonBox::Cancel) : nullptr, what + ": Cancel");
    Shoot(what.simplified().replace(QLatin1Char(' '), QLatin1Char('-')));
}

// File -> Load ... and File -> Save As ... of `window`: the file dialogs.
void CheckLoadAndSave(QWidget* window, const QString& what) {
    for (const char* item : {"Load", "Save As"}) {
        WhileModal([&] { MenuItem(window, QStringLiteral("File"), item)->trigger(); },
                   QStringLiteral("%1 File -> %2").arg(what, item),
                   [&](QWidget* dialog) {
                       CheckFileDialog(dialog, QStringLiteral("%1 %2").arg(what, item));
                   });
    }
}

void CheckMainWindow(CMainFrame* frame) {
    CheckOnScreen(frame, "the main window");
    Check(frame->minimumSize() != frame->maximumSize(), "the main window can be sized",
          QStringLiteral("minimum %1x%2, maximum %3x%4")
              .arg(frame->minimumWidth())
              .arg(frame->minimumHeight())
              .arg(frame->maximumWidth())
              .arg(frame->maximumHeight()));
    Check(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint),
          "the main window has a maximise button");
    CheckInView(frame->CommandForm()->Button(form_tables::kCalculateButton), "Calculate");
    Shoot(QStringLiteral("main"));
}

void CheckCalculate(CMainFrame* frame) {
    QAbstractButton* calculate = frame->CommandForm()->Button(form_tables::kCalculateButton);
    for (int round = 1; round <= 2; ++round) {
        const QPoint before = calculate->mapToGlobal(QPoint(0, 0));
        Click(calculate);
        WaitFor([frame] { return !frame->IsCalculationRunning(); }, 30000);
        Settle(400);
        Check(frame->OutputsValid(), QStringLiteral("Calculate (click %1) calculates").arg(round));
        const QPoint after = calculate->mapToGlobal(QPoint(0, 0));
        Check(before == after,
              QStringLiteral("Calculate stays where it was clicked (click %1)").arg(round),
              QStringLiteral("%1,%2 -> %3,%4")
                  .arg(before.x())
                  .arg(before.y())
                  .arg(after.x())
                  .arg(after.y()));
    }
    CheckOnScreen(frame, "the main window after Calculate");
    Shoot(QStringLiteral("calculated"));
}

void CheckDrawer(CMainFrame* frame) {
    CQuorixMainCompForm* form = frame->EditFieldForm();
    const int row = form->EffectSizeRow();
    Click(form->Button(form_tables::DetermineButtonId(row)));
    CDrawerWnd* drawer = nullptr;
    WaitFor([&] { return (drawer = frame->EffectSizeDrawer()) && drawer->isVisible(); }, 3000);
    Check(drawer != nullptr, "Determine => opens the drawer");
    if (!drawer) return;
    SettleWindow(drawer);
    Settle(300);
    CheckOnScreen(drawer, "the drawer");
    CheckOnScreen(frame, "the main window beside the drawer");
    QWidget* field = form->Control(form_tables::InputEditId(row));
    const QRect fieldAt = Global(field);
    const QRect drawerAt = drawer->frameGeometry();
    const QRect area = Area(frame);
    // Room for both: the drawer beside the part of the window up to the
    // field, or below or above the field.
    const bool room =
        fieldAt.right() + 1 - frame->frameGeometry().left() + drawerAt.width() <= area.width() ||
        fieldAt.bottom() + 1 + drawerAt.height() <= area.bottom() + 1 ||
        fieldAt.top() - drawerAt.height() >= area.top();
    Check(!room || !drawerAt.intersects(fieldAt),
          QStringLiteral("the drawer leaves the effect-size field in view%1")
              .arg(room ? "" : " (no room on this screen)"),
          QStringLiteral("field %1, drawer %2").arg(Text(fieldAt), Text(drawerAt)));
    auto* panel = dynamic_cast<CEffectSizePanel*>(drawer->Panel(drawer->PanelCount() - 1));
    Shoot(QStringLiteral("drawer"));
    if (panel) {
        QAbstractButton* close = panel->Button(CEffectSizePanel::kCloseButtonId);
        if (auto* scroller = drawer->findChild<QScrollArea*>())
            scroller->ensureWidgetVisible(close, 0, 0);
        CheckInView(close, "the drawer's Close, scrolled to");
        Click(close);
    }
    WaitFor([frame] { return !frame->EffectSizeDrawer(); }, 3000);
    Settle(300);
    CheckOnScreen(frame, "the main window after the drawer closed");
}

void CheckMaximise(CMainFrame* frame) {
    const QSize normal = frame->frameGeometry().size();
    frame->showMaximized();
    WaitFor([frame] { return frame->isMaximized(); }, 3000);
    SettleWindow(frame);
    Settle(300);
    Check(frame->isMaximized(), "the window manager maximises the main window");
    // Qt keeps the frame's old borders for a maximised window, which the
    // window manager draws without them: its client area is what counts,
    // within the pixel that an odd title bar's height rounds to at scale 2.
    Check(Area(frame).adjusted(0, 0, 1, 1).contains(frame->geometry()),
          "the maximised main window lies on the screen",
          QStringLiteral("client %1 in %2").arg(Text(frame->geometry()), Text(Area(frame))));
    Check(frame->frameGeometry().size() != normal || normal == Area(frame).size(),
          "maximising sizes the main window to the screen",
          QStringLiteral("%1 in %2").arg(Text(frame->frameGeometry()), Text(Area(frame))));
    Shoot(QStringLiteral("maximised"));
    frame->showNormal();
    WaitFor([frame] { return !frame->isMaximized(); }, 3000);
    SettleWindow(frame);
    // On a loaded machine the window manager's restore can come after the
    // state has changed: the frame has a while to come back on the screen.
    WaitFor([frame] { return Area(frame).contains(frame->frameGeometry()); }, 3000);
    Settle(300);
    CheckOnScreen(frame, "the main window restored");
}

void CheckXYPlot(CMainFrame* frame) {
    Click(frame->CommandForm()->Button(form_tables::kXYPlotButton));
    CPlotAndTable* plot = nullptr;
    WaitFor([&] { return (plot = frame->XYPlotWindow()) && plot->isVisible(); }, 3000);
    Check(plot != nullptr, "X-Y plot for a range of values opens its window");
    if (!plot) return;
    SettleWindow(plot);
    Settle(300);
    CheckOnScreen(plot, "the X-Y plot window");
    QAbstractButton* draw = plot->Form()->Button(xy_plot_ids::kDrawPlot);
    CheckInView(draw, "Draw plot, at opening");
    Shoot(QStringLiteral("xyplot"));
    if (draw && draw->isVisible()) {
        const QPoint before = draw->mapToGlobal(QPoint(0, 0));
        Click(draw);
        WaitFor([plot] { return plot->PlotValid(); }, 30000);
        Settle(400);
        Check(plot->PlotValid(), "Draw plot draws");
        Check(draw->mapToGlobal(QPoint(0, 0)) == before, "Draw plot stays where it was clicked");
        Shoot(QStringLiteral("xyplot-drawn"));
    }
    plot->close();
    Settle(200);
}

void CheckDialogs(CMainFrame* frame) {
    WhileModal([frame] { Click(frame->CommandForm()->Button(form_tables::kOptionsButton)); },
               QStringLiteral("Options"),
               [](QWidget* dialog) {
                   CheckDialog(dialog, QStringLiteral("the options dialog"),
                               {QStringLiteral("OK"), QStringLiteral("Cancel")});
               });
    WhileModal(
        [frame] { MenuItem(frame, QStringLiteral("Help"), QStringLiteral("About"))->trigger(); },
        QStringLiteral("About"),
        [](QWidget* dialog) {
            CheckDialog(dialog, QStringLiteral("the about box"), {QStringLiteral("OK")});
        });
    // An input the test refuses: the message box.
    CQuorixMainCompForm* form = frame->EditFieldForm();
    auto* edit = qobject_cast<QLineEdit*>(form->Control(form_tables::InputEditId(1)));
    if (edit) {
        const QString kept = edit->text();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-5"));
        WhileModal([frame] { Click(frame->CommandForm()->Button(form_tables::kCalculateButton)); },
                   QStringLiteral("Input error"),
                   [](QWidget* box) {
                       CheckDialog(box, QStringLiteral("the input error message"),
                                   {QStringLiteral("OK")});
                   });
        edit->selectAll();
        QTest::keyClicks(edit, kept);
    }

    // The protocol tab, then File -> Print Protocol: the print dialog.
    if (auto* tabs =
            qobject_cast<QTabBar*>(frame->ResultTabs()->Control(CDistPlotCompForm::kTabs))) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        Settle(200);
        WhileModal(
            [frame] {
                MenuItem(frame, QStringLiteral("File"), QStringLiteral("Print Protocol"))
                    ->trigger();
            },
            QStringLiteral("the print dialog"),
            [](QWidget* dialog) {
                CheckDialog(dialog, QStringLiteral("the print dialog"),
                            {QStringLiteral("Print"), QStringLiteral("Cancel")});
            });
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        Settle(200);
    }

    MenuItem(frame, QStringLiteral("View"), QStringLiteral("Calculator"))->trigger();
    QWidget* calculator = nullptr;
    WaitFor([&] { return (calculator = frame->Calculator()) && calculator->isVisible(); }, 3000);
    if (calculator) {
        SettleWindow(calculator);
        CheckDialog(calculator, QStringLiteral("the calculator"), {});
        CheckLoadAndSave(calculator, QStringLiteral("calculator"));
        calculator->close();
    }

    WhileModal(
        [frame] {
            MenuItem(frame, QStringLiteral("View"), QStringLiteral("General linear model"))
                ->trigger();
        },
        QStringLiteral("the explorer"),
        [](QWidget* explorer) {
            CheckDialog(explorer, QStringLiteral("the explorer"),
                        {QStringLiteral("Calculate"), QStringLiteral("OK")});
            CheckLoadAndSave(explorer, QStringLiteral("explorer"));
        });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out-folder\n", argv[0]);
        return 100;
    }
    out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 100;
    CMainFrame* frame = app.MainFrame();
    frame->SetDrawerAnimation(false, false);
    SettleWindow(frame);
    Settle(500);
    std::printf("      screen %s, available %s, scale %s\n",
                qPrintable(Text(frame->screen()->geometry())), qPrintable(Text(Area(frame))),
                qgetenv("QT_SCALE_FACTOR").constData());
    CheckMainWindow(frame);
    CheckCalculate(frame);
    CheckDrawer(frame);
    CheckMaximise(frame);
    CheckXYPlot(frame);
    CheckDialogs(frame);
    std::printf("%d fault(s)\n", faults);
    return faults;
}
