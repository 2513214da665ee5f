// Goes through the program's windows as a new user does, on an X display
// with a window manager that draws frames, and checks that each window lies
// on the screen with its frame, that the controls a user needs first are in
// view (in every file dialog the type list and Cancel), and that the main window can be sized and
// maximised and, moved by its title bar and restored, comes back to the same pixel. A window's
// frame is taken from the X server, not from the program: the client area's place (xwininfo) with
// the frame extents the window manager announced
// (_NET_FRAME_EXTENTS, xprop), in device pixels; every window shown at each
// step is checked so. Saves a picture of the screen at every step into the
// folder given and prints one line per check ("ok" or "FAULT"); the exit
// status is the number of faults.
// Usage (under xvfb-run with openbox, see check_windows.sh):
//   window_fit_check out-folder [--file-dialogs]
// With --file-dialogs only the file dialogs are opened and checked.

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
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "analysis/catalogue.h"
#include "app/calculator/calculator.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "app/panels/effect_size_panel.h"
#include "app/panels/multiple_regression_forms.h"
#include "app/results/dist_plot_form.h"
#include "app/xyplot/xy_plot_graph.h"
#include "app/xyplot/xy_plot_view.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "ui/graphics/plot/xy_plot.h"
#include "verification/shot_support.h"

namespace {

QString out;
int faults = 0;
int shot = 0;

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

void CheckEveryWindow(const QString& when);

// A picture of the screen; every window is checked on the screen first
// unless the user has just moved one beyond its edge.
void Shoot(const QString& name, bool checkWindows = true) {
    if (checkWindows) CheckEveryWindow(QStringLiteral("at ") + name);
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

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int Field(const QString& text, const QString& label) {
    const QRegularExpression re(QRegularExpression::escape(label) +
                                QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The screen in device pixels, as the X server has it.
QRect NativeScreen() {
    const QString root = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    return {0, 0, Field(root, QStringLiteral("Width")), Field(root, QStringLiteral("Height"))};
}

struct NativeFrame {
    QRect client;  // device pixels, on the root window
    QRect frame;   // the client with the announced extents around it
    bool announced = false;
};

// The window's frame as the X server and the window manager have it.
NativeFrame NativeFrameOf(const QWidget* window) {
    const QString id = QString::number(window->winId());
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    NativeFrame f;
    f.client = QRect(Field(info, QStringLiteral("Absolute upper-left X")),
                     Field(info, QStringLiteral("Absolute upper-left Y")),
                     Field(info, QStringLiteral("Width")), Field(info, QStringLiteral("Height")));
    const QString extents = Run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(extents);
    f.frame = f.client;
    if (m.hasMatch()) {
        f.announced = true;
        // left, right, top, bottom
        f.frame = f.client.marginsAdded(QMargins(m.captured(1).toInt(), m.captured(3).toInt(),
                                                 m.captured(2).toInt(), m.captured(4).toInt()));
    }
    return f;
}

void CheckOnScreen(const QWidget* window, const QString& what) {
    const NativeFrame f = NativeFrameOf(window);
    const QRect screen = NativeScreen();
    Check(f.announced && screen.contains(f.frame), what + " lies on the screen, frame included",
          QStringLiteral("frame %1 (client %2, %3) in %4 device pixels")
              .arg(Text(f.frame), Text(f.client),
                   f.announced ? QStringLiteral("extents announced")
                               : QStringLiteral("no extents announced"),
                   Text(screen)));
}

// Every window the program shows, each with its frame as the window manager
// drew it, lies on the screen.
void CheckEveryWindow(const QString& when) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || window->isMaximized())
            continue;
        CheckOnScreen(window, QStringLiteral("%1 (\"%2\") %3")
                                  .arg(QString::fromLatin1(window->metaObject()->className()),
                                       window->windowTitle(), when));
    }
}

// The program's windows from the bottom of the stacking order up, as the
// window manager keeps it.
QList<WId> Stacking() {
    const QString list =
        Run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(list.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

bool Above(const QWidget* upper, const QWidget* lower) {
    const QList<WId> ids = Stacking();
    return ids.indexOf(upper->winId()) > ids.indexOf(lower->winId());
}

// A real click of the mouse at a point of the screen in device pixels,
// through the X server, so that the window manager sees it.
void ClickAt(const QPoint& native) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(native.x()), QString::number(native.y()),
         QStringLiteral("click"), QStringLiteral("1")});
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

// How many file dialogs opened, and how many of them lay whole on the
// screen with their type list and Cancel in view.
int fileDialogsOpened = 0;
int fileDialogsWhole = 0;

void CheckFileDialog(QWidget* dialog, const QString& what) {
    const int before = faults;
    CheckOnScreen(dialog, what);
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    Check(fileDialog != nullptr, what + " is a file dialog");
    if (!fileDialog) return;
    // The type list and the buttons at the bottom.
    QComboBox* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    CheckInView(types, what + ": Files of type");
    QDialogButtonBox* box = fileDialog->findChild<QDialogButtonBox*>();
    CheckInView(box ? box->button(QDialogButtonBox::Cancel) : nullptr, what + ": Cancel");
    ++fileDialogsOpened;
    if (faults == before) ++fileDialogsWhole;
    Shoot(what.simplified().replace(QLatin1Char(' '), QLatin1Char('-')));
}

// `open` shows a file dialog, which is checked and closed.
void CheckFileDialogOf(const std::function<void()>& open, const QString& what) {
    WhileModal(open, what, [&](QWidget* dialog) { CheckFileDialog(dialog, what); });
}

// File -> Load ... and File -> Save As ... of `window`: the file dialogs.
void CheckLoadAndSave(QWidget* window, const QString& what) {
    for (const char* item : {"Load", "Save As"}) {
        CheckFileDialogOf([&] { MenuItem(window, QStringLiteral("File"), item)->trigger(); },
                          QStringLiteral("%1 File -> %2").arg(what, item));
    }
}

// Every file dialog the program shows, each opened as a user opens it: the
// main window's protocol and picture, the diagnostic table, the X-Y plot's
// picture, the calculator's and the explorer's Load and Save As.
void CheckEveryFileDialog(CMainFrame* frame) {
    // Calculated, the main window has a protocol and a plot to save.
    if (!frame->OutputsValid()) {
        Click(frame->CommandForm()->Button(form_tables::kCalculateButton));
        WaitFor([frame] { return !frame->IsCalculationRunning(); }, 20000);
        Settle(300);
    }
    // Save Protocol from the protocol's tab, as Print Protocol.
    auto* tabs = qobject_cast<QTabBar*>(frame->ResultTabs()->Control(CDistPlotCompForm::kTabs));
    for (const char* item : {"Save Protocol", "Save Distributions Plot"}) {
        const int tab = QByteArray(item).contains("Protocol") ? 1 : 0;
        if (tabs) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
            Settle(200);
        }
        CheckFileDialogOf([&] { MenuItem(frame, QStringLiteral("File"), item)->trigger(); },
                          QStringLiteral("main window File -> %1").arg(item));
    }
    CheckFileDialogOf([frame] { frame->Commands().Dispatch(command_ids::kDiagnosticDump); },
                      QStringLiteral("diagnostic table"));

    Click(frame->CommandForm()->Button(form_tables::kXYPlotButton));
    CPlotAndTable* plot = nullptr;
    WaitFor([&] { return (plot = frame->XYPlotWindow()) && plot->isVisible(); }, 3000);
    Check(plot != nullptr, "X-Y plot for a range of values opens its window");
    if (plot) {
        SettleWindow(plot);
        // Drawn, the plot can be saved.
        if (QAbstractButton* draw = plot->Form()->Button(xy_plot_ids::kDrawPlot)) {
            Click(draw);
            WaitFor([plot] { return plot->PlotValid(); }, 30000);
            Settle(300);
        }
        CheckFileDialogOf(
            [plot] {
                MenuItem(plot, QStringLiteral("File"), QStringLiteral("Save Plot"))->trigger();
            },
            QStringLiteral("X-Y plot File -> Save Plot"));
        plot->close();
        Settle(200);
    }

    MenuItem(frame, QStringLiteral("View"), QStringLiteral("Calculator"))->trigger();
    QWidget* calculator = nullptr;
    WaitFor([&] { return (calculator = frame->Calculator()) && calculator->isVisible(); }, 3000);
    Check(calculator != nullptr, "the calculator opens");
    if (calculator) {
        SettleWindow(calculator);
        CheckLoadAndSave(calculator, QStringLiteral("calculator"));
        calculator->close();
    }

    WhileModal(
        [frame] {
            MenuItem(frame, QStringLiteral("View"), QStringLiteral("General linear model"))
                ->trigger();
        },
        QStringLiteral("the explorer"),
        [](QWidget* explorer) { CheckLoadAndSave(explorer, QStringLiteral("explorer")); });
    std::printf("      file dialogs: %d of %d whole on the screen\n", fileDialogsWhole,
                fileDialogsOpened);
    std::fflush(stdout);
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

void CheckInputsReachable(CMainFrame* frame, CDrawerWnd* drawer, CEffectSizePanel* panel);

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
    CheckInputsReachable(frame, drawer, panel);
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

// Scrolled to its top-left corner: each scroll bar at its start.
bool AtTopLeft(const QScrollArea* scroller) {
    return scroller->horizontalScrollBar()->value() == scroller->horizontalScrollBar()->minimum() &&
           scroller->verticalScrollBar()->value() == scroller->verticalScrollBar()->minimum();
}

// The controls of `contents` that a user sees, each inside the view of
// `scroller`; the first one cut by the view's edge, or none.
const QWidget* FirstCut(const QScrollArea* scroller, const QWidget* contents) {
    const QRect view = Global(scroller->viewport());
    for (const QWidget* control : contents->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(contents) || control->findChild<QWidget*>() ||
            control->width() <= 1 || control->height() <= 1)
            continue;
        if (!view.contains(Global(control))) return control;
    }
    return nullptr;
}

// Every drawer, each test chosen from the Tests menu and "Determine =>"
// clicked as a user does: where the screen has room for the panels and the
// frame, the drawer shows every control whole without a scroll bar; on any
// screen it opens scrolled to its top-left corner. Its size is printed, for
// a comparison between starts.
void CheckEveryDrawer(CMainFrame* frame, int first = 0) {
    const int before = frame->CurrentTest() ? frame->CurrentTest()->GetTestId() : -1;
    int opened = 0;
    int whole = 0;
    // From the `first`-th test on, round the menu: each start of the script
    // opens another drawer first, as a new user may.
    std::vector<TestMenuEntry> menu = TestMenu();
    if (!menu.empty()) {
        // A test id where one is named, else a place in the menu.
        int at = first % static_cast<int>(menu.size());
        for (size_t i = 0; i < menu.size(); ++i)
            if (menu[i].testId == first) at = static_cast<int>(i);
        std::rotate(menu.begin(), menu.begin() + at, menu.end());
    }
    for (const TestMenuEntry& entry : menu) {
        QAction* item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
        if (!item) continue;
        item->trigger();
        Settle(100);
        CQuorixMainCompForm* form = frame->EditFieldForm();
        if (form->EffectSizeRow() < 0) continue;
        QAbstractButton* determine =
            form->Button(form_tables::DetermineButtonId(form->EffectSizeRow()));
        if (auto* panes = qobject_cast<QScrollArea*>(frame->centralWidget()))
            panes->ensureWidgetVisible(determine, 0, 0);
        Click(determine);
        CDrawerWnd* drawer = nullptr;
        WaitFor([&] { return (drawer = frame->EffectSizeDrawer()) && drawer->isVisible(); }, 3000);
        const QString what = QStringLiteral("test %1's drawer").arg(entry.testId);
        Check(drawer != nullptr, what + " opens");
        if (!drawer) continue;
        SettleWindow(drawer);
        Settle(200);
        ++opened;
        auto* scroller = drawer->findChild<QScrollArea*>();
        QWidget* contents = scroller ? scroller->widget() : nullptr;
        if (!contents) continue;
        const QSize decoration = drawer->frameGeometry().size() - drawer->size();
        const QSize needed = contents->minimumSize().expandedTo(contents->minimumSizeHint());
        const QSize room = Area(drawer).size() - decoration;
        const bool fits = needed.width() <= room.width() && needed.height() <= room.height();
        const QWidget* cut = FirstCut(scroller, contents);
        const bool bars = scroller->horizontalScrollBar()->isVisible() ||
                          scroller->verticalScrollBar()->isVisible();
        if (fits) {
            Check(!bars && !cut, what + " shows its contents whole",
                  QStringLiteral("drawer %1x%2 for contents %3x%4%5%6")
                      .arg(drawer->width())
                      .arg(drawer->height())
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(bars ? QStringLiteral(", scroll bars") : QString())
                      .arg(cut ? QStringLiteral(", cut: %1 at %2")
                                     .arg(QString::fromLatin1(cut->metaObject()->className()),
                                          Text(Global(cut)))
                               : QString()));
            whole += !bars && !cut;
        }
        Check(AtTopLeft(scroller), what + " opens scrolled to its top-left corner");
        std::printf("      %s: %dx%d\n", qPrintable(what), drawer->width(), drawer->height());
        if (entry.testId == 211) Shoot(QStringLiteral("drawer-211"));
        frame->CloseEffectSizeDrawer();
        WaitFor([frame] { return !frame->EffectSizeDrawer(); }, 3000);
        Settle(100);
    }
    // The test the user had, for what comes after.
    for (const TestMenuEntry& entry : TestMenu()) {
        if (entry.testId != before) continue;
        if (QAction* item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId))
            item->trigger();
        Settle(100);
    }
    std::printf("      drawers: %d opened, %d whole where the screen had room\n", opened, whole);
    std::fflush(stdout);
}

QRect NativeOf(const QWidget* control) {
    const double scale = control->window()->devicePixelRatio();
    const QRect at = Global(control);
    return {QPoint(qFloor(at.x() * scale), qFloor(at.y() * scale)),
            QSize(qCeil(at.width() * scale), qCeil(at.height() * scale))};
}

// Where the drawer lies over the main window, the user can still reach the
// inputs and Calculate: clicked on a part the drawer leaves free, the main
// window comes in front of it; "Determine =>" brings the drawer back, and
// after "Calculate and transfer" the main window is in front again.
void CheckInputsReachable(CMainFrame* frame, CDrawerWnd* drawer, CEffectSizePanel* panel) {
    CQuorixMainCompForm* form = frame->EditFieldForm();
    QList<QWidget*> needed;
    for (int row = 0; QWidget* edit = form->Control(form_tables::InputEditId(row)); ++row) {
        if (edit->isVisible()) needed << edit;
    }
    needed << frame->CommandForm()->Button(form_tables::kCalculateButton);
    const NativeFrame over = NativeFrameOf(drawer);
    int covered = 0;
    for (QWidget* control : needed) covered += NativeOf(control).intersects(over.frame) ? 1 : 0;
    if (covered == 0) {
        Check(true, "the drawer leaves the inputs and Calculate uncovered");
        return;
    }
    std::printf("      the drawer covers %d of %d inputs and Calculate\n", covered,
                static_cast<int>(needed.size()));
    // The main window's title bar, where the drawer leaves it free.
    const NativeFrame main = NativeFrameOf(frame);
    const int titleY = main.frame.top() + (main.client.top() - main.frame.top()) / 2;
    QPoint spot(-1, -1);
    for (int x = main.frame.left() + 60; x < main.frame.right() - 60; x += 20) {
        if (!over.frame.contains(QPoint(x, titleY))) {
            spot = QPoint(x, titleY);
            break;
        }
    }
    Check(spot.x() >= 0, "the drawer leaves part of the main window's title bar free");
    if (spot.x() < 0) return;
    ClickAt(spot);
    Settle(600);
    Check(Above(frame, drawer), "clicked, the main window comes in front of the drawer over it");
    for (QWidget* control : needed) {
        if (!control->isVisible()) continue;
        Check(!control->visibleRegion().isEmpty(), "an input or Calculate is shown, not hidden");
        break;
    }
    Shoot(QStringLiteral("main-in-front"));
    CQuorixMainCompForm* shown = frame->EditFieldForm();
    QWidget* determine = shown->Control(form_tables::DetermineButtonId(shown->EffectSizeRow()));
    if (determine && determine->isVisible()) {
        Click(determine);
        Settle(600);
        Check(Above(drawer, frame), "Determine => brings the drawer in front again");
        Shoot(QStringLiteral("drawer-in-front-again"));
    }
    if (!panel) return;
    QAbstractButton* transfer = panel->Button(CEffectSizePanel::kTransferButtonId);
    if (!transfer) return;
    if (auto* scroller = drawer->findChild<QScrollArea*>())
        scroller->ensureWidgetVisible(transfer, 0, 0);
    Click(transfer);
    Settle(600);
    Check(Above(frame, drawer), "after Calculate and transfer the main window is in front");
    Shoot(QStringLiteral("transferred"));
    // The drawer in front again, for the checks that follow.
    if (determine && determine->isVisible()) {
        Click(determine);
        Settle(400);
    }
}

// Maximised and restored by a double click on the title bar, as a user does.
void DoubleClickTitle(QWidget* window) {
    const NativeFrame f = NativeFrameOf(window);
    const QPoint at(f.frame.left() + f.frame.width() / 3,
                    f.frame.top() + (f.client.top() - f.frame.top()) / 2);
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

void CheckMaximise(CMainFrame* frame) {
    const QSize normal = frame->size();
    const QRect normalFrame = NativeFrameOf(frame).frame;
    DoubleClickTitle(frame);
    if (!WaitFor([frame] { return frame->isMaximized(); }, 3000)) {
        std::printf("      no maximise by the title bar: shown maximised by the program\n");
        frame->showMaximized();
        WaitFor([frame] { return frame->isMaximized(); }, 3000);
    }
    SettleWindow(frame);
    Settle(300);
    Check(frame->isMaximized(), "the window manager maximises the main window");
    // Qt keeps the frame's old borders for a maximised window, which the
    // window manager draws without them: its client area is what counts,
    // within the pixel that an odd title bar's height rounds to at scale 2.
    Check(Area(frame).adjusted(0, 0, 1, 1).contains(frame->geometry()),
          "the maximised main window lies on the screen",
          QStringLiteral("client %1 in %2").arg(Text(frame->geometry()), Text(Area(frame))));
    // Nothing grey beside or below the panes: they fill what the window shows.
    if (auto* scroller = qobject_cast<QScrollArea*>(frame->centralWidget())) {
        const QSize view = scroller->viewport()->size();
        const QSize panes = scroller->widget() ? scroller->widget()->size() : QSize();
        Check(panes.width() >= view.width() && panes.height() >= view.height(),
              "maximised, the main window shows its panes, not grey beyond them",
              QStringLiteral("panes %1x%2 in a view of %3x%4")
                  .arg(panes.width())
                  .arg(panes.height())
                  .arg(view.width())
                  .arg(view.height()));
    }
    Shoot(QStringLiteral("maximised"));
    DoubleClickTitle(frame);
    if (!WaitFor([frame] { return !frame->isMaximized(); }, 3000)) frame->showNormal();
    SettleWindow(frame);
    // On a loaded machine the window manager's restore can come after the
    // state has changed: the frame has a while to come back on the screen.
    WaitFor([frame] { return Area(frame).contains(frame->frameGeometry()); }, 3000);
    Settle(500);
    CheckOnScreen(frame, "the main window restored");
    Check(frame->size() == normal, "restored, the main window has its size from before",
          QStringLiteral("%1x%2, before %3x%4 (frame %5, before %6)")
              .arg(frame->width())
              .arg(frame->height())
              .arg(normal.width())
              .arg(normal.height())
              .arg(Text(NativeFrameOf(frame).frame), Text(normalFrame)));
    Check(NativeFrameOf(frame).frame.topLeft() == normalFrame.topLeft(),
          "restored, the main window is back where it was",
          QStringLiteral("frame %1, before %2")
              .arg(Text(NativeFrameOf(frame).frame), Text(normalFrame)));
    Shoot(QStringLiteral("restored"));
}

QString Point(const QPoint& p) {
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// Maximised and restored by the title bar: the frame comes back to the
// device pixel where it was.
void CheckRestoredPlace(CMainFrame* frame, const QString& what) {
    const QPoint before = NativeFrameOf(frame).frame.topLeft();
    DoubleClickTitle(frame);
    if (!WaitFor([frame] { return frame->isMaximized(); }, 3000)) {
        Check(false, "the window manager maximises the main window " + what);
        return;
    }
    SettleWindow(frame);
    Settle(300);
    DoubleClickTitle(frame);
    WaitFor([frame] { return !frame->isMaximized(); }, 3000);
    SettleWindow(frame);
    Settle(700);
    const NativeFrame after = NativeFrameOf(frame);
    Check(!frame->isMaximized() && after.frame.topLeft() == before,
          "restored, the main window is back where it was " + what,
          QStringLiteral("frame at %1, before %2 (device pixels)")
              .arg(Point(after.frame.topLeft()), Point(before)));
}

// The main window dragged by its title bar until its frame's top-left
// corner lies at `to` (device pixels), as a user moves it.
bool DragTo(CMainFrame* frame, const QPoint& to) {
    const NativeFrame f = NativeFrameOf(frame);
    const QPoint grip(f.frame.left() + f.frame.width() / 3,
                      f.frame.top() + (f.client.top() - f.frame.top()) / 2);
    const QPoint drop = grip + (to - f.frame.topLeft());
    auto number = [](int v) { return QString::number(v); };
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), number(grip.x()), number(grip.y()),
         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
         QStringLiteral("0.1"), QStringLiteral("mousemove"), number((grip.x() + drop.x()) / 2),
         number((grip.y() + drop.y()) / 2), QStringLiteral("sleep"), QStringLiteral("0.1"),
         QStringLiteral("mousemove"), number(drop.x()), number(drop.y()), QStringLiteral("sleep"),
         QStringLiteral("0.1"), QStringLiteral("mouseup"), QStringLiteral("1")});
    SettleWindow(frame);
    Settle(500);
    const QPoint at = NativeFrameOf(frame).frame.topLeft();
    Check(at == to, "the main window is dragged to " + Point(to),
          QStringLiteral("frame at %1").arg(Point(at)));
    return at == to;
}

// Restored as it opened, then moved by the user to the middle of the screen
// and to (300, 100), where a large window reaches beyond the screen's edge;
// afterwards the window goes back to where it opened.
void CheckRestorePlaces(CMainFrame* frame) {
    CheckRestoredPlace(frame, QStringLiteral("(as it opened)"));
    const NativeFrame f = NativeFrameOf(frame);
    const QRect screen = NativeScreen();
    const QPoint opened = f.frame.topLeft();
    const QPoint centred(std::max(0, (screen.width() - f.frame.width()) / 2),
                         std::max(0, (screen.height() - f.frame.height()) / 2));
    for (const QPoint& to : {centred, QPoint(300, 100)}) {
        if (to != NativeFrameOf(frame).frame.topLeft() && !DragTo(frame, to)) continue;
        CheckRestoredPlace(frame, QStringLiteral("(moved to %1)").arg(Point(to)));
        Shoot(QStringLiteral("restored-at-%1-%2").arg(to.x()).arg(to.y()), false);
    }
    if (NativeFrameOf(frame).frame.topLeft() != opened) DragTo(frame, opened);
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

// The drawn plot as a user reads it: a plot area of the readable height, the
// y axis' labels each clear of the next, the legend beside the plot area
// and the note below it whole in the picture, and the plot area brought
// whole into view by scrolling the graph and the window.
void CheckPlotReadable(CPlotAndTable* plot, const QString& what) {
    CPlotGraphView* view = plot->GraphView();
    view->RenderPicture();
    const XYPlotGraph& graph = view->Graph();
    const double perPoint = view->logicalDpiX() / 72.0;
    const QRectF picture(0, 0, view->width() / perPoint, view->height() / perPoint);
    const QRectF area = graph.PlotArea();
    Check(area.height() >= XYPlotGraph::kReadablePlotHeight && picture.contains(area),
          what + ": the plot area keeps its readable height",
          QStringLiteral("%1 of %2 points").arg(area.height()).arg(picture.height()));
    bool clear = graph.Plot() && graph.Plot()->YTicks();
    if (clear) {
        const auto& labels = graph.Plot()->YTicks()->labels;
        for (size_t i = 1; i < labels.size(); ++i)
            clear = clear && !Bounds(labels[i - 1]->box).intersects(Bounds(labels[i]->box));
    }
    Check(clear, what + ": the y axis' labels are each clear of the next");
    if (!graph.LegendRect().isEmpty()) {
        const QRectF legend = graph.LegendRect();
        Check(picture.contains(legend) && legend.top() >= area.top() &&
                  legend.bottom() <= area.bottom(),
              what + ": the legend stands whole beside the plot area");
    }
    if (!graph.NoteLines().empty())
        Check(picture.contains(graph.NoteRect()) && graph.NoteRect().top() > area.bottom(),
              what + ": the note stands whole below the plot");
    const QRect inView(QPoint(area.left() * perPoint, area.top() * perPoint),
                       QSize(area.width() * perPoint, area.height() * perPoint));
    plot->GraphScroller()->ensureVisible(inView.center().x(), inView.center().y(), 0,
                                         inView.height() / 2);
    auto* windowScroller = plot->findChild<QScrollArea*>();
    if (windowScroller) {
        const QPoint inForm = view->mapTo(plot->Form(), inView.center());
        windowScroller->ensureVisible(inForm.x(), inForm.y(), inView.width() / 2,
                                      inView.height() / 2);
    }
    Settle(100);
    const QRect shown(view->mapToGlobal(inView.topLeft()), inView.size());
    Check(Global(plot->GraphScroller()->viewport()).contains(shown) &&
              (!windowScroller || Global(windowScroller->viewport()).contains(shown)) &&
              Area(plot).contains(shown),
          what + ": the plot area is brought whole into view", Text(shown));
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
    if (auto* scroller = plot->findChild<QScrollArea*>()) {
        Check(
            scroller->horizontalScrollBar()->value() == scroller->horizontalScrollBar()->minimum(),
            "the X-Y plot window opens at its left end");
    }
    for (int label : {xy_plot_ids::kYLabel, xy_plot_ids::kXLabel, 1157})
        CheckInView(plot->Form()->Control(label),
                    QStringLiteral("\"%1\", at opening").arg(plot->Form()->ControlText(label)));
    std::printf("      the X-Y plot window: %dx%d\n", plot->width(), plot->height());
    Shoot(QStringLiteral("xyplot"));
    QAbstractButton* draw = plot->Form()->Button(xy_plot_ids::kDrawPlot);
    if (auto* scroller = plot->findChild<QScrollArea*>(); scroller && draw)
        scroller->ensureWidgetVisible(draw, 0, 0);
    if (draw && draw->isVisible()) {
        const QPoint before = draw->mapToGlobal(QPoint(0, 0));
        Click(draw);
        WaitFor([plot] { return plot->PlotValid(); }, 30000);
        Settle(400);
        Check(plot->PlotValid(), "Draw plot draws");
        Check(draw->mapToGlobal(QPoint(0, 0)) == before, "Draw plot stays where it was clicked");
        // The graph's y axis in view: the graph lies within the view sideways.
        if (auto* scroller = plot->findChild<QScrollArea*>()) {
            const QRect graph = Global(plot->GraphView());
            const QRect view = Global(scroller->viewport());
            Check(graph.left() >= view.left() && graph.right() <= view.right(),
                  "the graph, its y axis included, is in view sideways",
                  QStringLiteral("graph %1 in view %2").arg(Text(graph), Text(view)));
        }
        Shoot(QStringLiteral("xyplot-drawn"));
        CheckPlotReadable(plot, QStringLiteral("the X-Y plot of one curve"));
        Shoot(QStringLiteral("xyplot-plot-in-view"));
        // Three curves, with their legend.
        plot->Form()->List(xy_plot_ids::kCurveCount)->setCurrentIndex(2);
        plot->OnControl(xy_plot_ids::kCurveCount, platform::ControlEvent::SelectionChanged);
        WaitFor([plot] { return !plot->IsComputing() && plot->PlotValid(); }, 30000);
        Settle(400);
        Check(plot->PlotValid(), "Three curves are drawn");
        CheckPlotReadable(plot, QStringLiteral("the X-Y plot of three curves"));
        Shoot(QStringLiteral("xyplot-three-curves"));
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
        Settle(300);
        CheckDialog(calculator, QStringLiteral("the calculator"), {});
        // Its own size, whatever the window manager's timing: the size its
        // contents ask for (to the pixel that showing it on the screen can
        // round them by), within the screen with its frame. The size is
        // printed, for a comparison between starts.
        const QSize own = calculator->sizeHint().boundedTo(
            Area(calculator).size() - (calculator->frameGeometry().size() - calculator->size()));
        Check(std::abs(calculator->width() - own.width()) <= 2 &&
                  std::abs(calculator->height() - own.height()) <= 2,
              "the calculator opens at its own size",
              QStringLiteral("%1x%2 for %3x%4")
                  .arg(calculator->width())
                  .arg(calculator->height())
                  .arg(own.width())
                  .arg(own.height()));
        std::printf("      the calculator: %dx%d\n", calculator->width(), calculator->height());
        Shoot(QStringLiteral("calculator"));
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
        });
}

// Test 103's drawer, "From predictor correlations", "Specify matrices": the
// matrix dialog, once with the main window where it is and once moved so
// that the drawer lies at the screen's top right.
void CheckMatrixDialog(CMainFrame* frame, bool drawerTopRight) {
    const QString where = drawerTopRight ? QStringLiteral(", drawer at the top right") : QString();
    frame->SelectTest(103);
    Settle(300);
    if (drawerTopRight) {
        const QRect area = Area(frame);
        const int drawerWidth = 400;
        const int x =
            std::max(area.left(), area.right() + 1 - frame->frameGeometry().width() - drawerWidth);
        frame->move(x, area.top());
        SettleWindow(frame);
    }
    CQuorixMainCompForm* form = frame->EditFieldForm();
    Click(form->Button(form_tables::DetermineButtonId(form->EffectSizeRow())));
    CDrawerWnd* drawer = nullptr;
    WaitFor([&] { return (drawer = frame->EffectSizeDrawer()) && drawer->isVisible(); }, 3000);
    Check(drawer != nullptr, "test 103: Determine => opens the drawer" + where);
    if (!drawer) return;
    SettleWindow(drawer);
    Settle(300);
    CheckOnScreen(drawer, "test 103's drawer" + where);
    auto* scroller = drawer->findChild<QScrollArea*>();
    CFormViewEx* panel = drawer->Panel(0);
    auto* radio = qobject_cast<QAbstractButton*>(
        panel ? panel->Control(CEff_F_MRC_Omni::kFromCorrelationsRadioId) : nullptr);
    if (radio && scroller) scroller->ensureWidgetVisible(radio, 0, 0);
    // On the round button itself: a radio button takes clicks on its
    // indicator and text only.
    if (radio)
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
    Settle(200);
    auto* specify = qobject_cast<QAbstractButton*>(
        panel ? panel->Control(CEff_F_MRC_Omni::kSpecifyMatricesId) : nullptr);
    Shoot(QStringLiteral("drawer-103") +
          (drawerTopRight ? QStringLiteral("-top-right") : QString()));
    Check(specify && specify->isEnabled(), "\"Specify matrices\" is there" + where,
          QStringLiteral("panel %1, radio %2, button %3")
              .arg(panel ? QString::fromLatin1(typeid(*panel).name()) : QStringLiteral("none"))
              .arg(radio ? (radio->isChecked() ? QStringLiteral("checked")
                                               : QStringLiteral("not checked"))
                         : QStringLiteral("missing"))
              .arg(specify ? (specify->isEnabled() ? QStringLiteral("enabled")
                                                   : QStringLiteral("disabled"))
                           : QStringLiteral("missing")));
    if (specify && specify->isEnabled()) {
        if (scroller) scroller->ensureWidgetVisible(specify, 0, 0);
        WhileModal([specify] { Click(specify); }, "the matrix dialog" + where,
                   [&](QWidget* dialog) {
                       CheckDialog(dialog, "the matrix dialog" + where,
                                   {QStringLiteral("Accept values"), QStringLiteral("Cancel")});
                   });
    }
    frame->CloseEffectSizeDrawer();
    Settle(300);
}

}  // namespace

int main(int argc, char** argv) {
    const bool onlyFileDialogs = argc == 3 && QByteArray(argv[2]) == "--file-dialogs";
    if (argc != 2 && !onlyFileDialogs) {
        std::fprintf(stderr, "usage: %s out-folder [--file-dialogs]\n", argv[0]);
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
    if (onlyFileDialogs) {
        CheckEveryFileDialog(frame);
        std::printf("%d fault(s)\n", faults);
        std::fflush(stdout);
        return faults;
    }
    // QUORIX_FIRST_DRAWER=n: the drawers before anything else, from the
    // n-th test of the Tests menu on; else after the dialogs.
    const QByteArray first = qgetenv("QUORIX_FIRST_DRAWER");
    if (!first.isEmpty()) CheckEveryDrawer(frame, first.toInt());
    CheckMainWindow(frame);
    CheckRestorePlaces(frame);
    CheckCalculate(frame);
    CheckDrawer(frame);
    CheckMaximise(frame);
    CheckXYPlot(frame);
    CheckDialogs(frame);
    if (first.isEmpty()) CheckEveryDrawer(frame);
    CheckEveryFileDialog(frame);
    CheckMatrixDialog(frame, false);
    CheckMatrixDialog(frame, true);
    std::printf("%d fault(s)\n", faults);
    return faults;
}
