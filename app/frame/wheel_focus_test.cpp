// The mouse wheel over the program's combo boxes, turned as a user turns it
// to scroll a pane, on a small screen at 200 % where the panes scroll: a box
// without the focus keeps its choice and the pane beneath it scrolls; the
// box that the user gave the focus takes the turn. Each window is reached as a user
// reaches it: the Tests menu, "Determine =>", "Options", "X-Y plot for a
// range of values" and the View menu. A drawer opens in its first number
// field, beside its procedure or input mode list: the wheel leaves the
// list, until the user clicks it.

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <string>

#include "analysis/catalogue.h"
#include "app/drawer/drawer_wnd.h"
#include "app/forms/command_forms.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/forms/selection_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/one_screen_test_main.h"
#include "app/frame/quorix_app.h"
#include "app/options/options_dialogs.h"
#include "app/xyplot/xy_plot_window.h"
#include "platform/environment.h"
#include "platform/scripted_dialogs.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr double kScale = 2.0;

// One notch of the wheel over the middle of `target` (up for a positive
// count), delivered as the window system delivers it: a turn that a widget
// leaves unaccepted goes on to its parents.
void TurnWheel(QWidget* target, int notches) {
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

// The window gets the keyboard: a window that belongs to another one counts
// as active with it, without the focus.
bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// The vertical scroll bar of the scroll area that shows `widget`, or null.
QScrollBar* PaneBar(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->verticalScrollBar();
        if (w->isWindow()) break;
    }
    return nullptr;
}

void ScrollTo(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(widget, 0, 0);
    }
}

// A combo box or spin box that the wheel could turn.
struct Box {
    QPointer<QWidget> widget;
    QString Value() const {
        if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText();
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) return spin->text();
        return {};
    }
    // The way (+1 up, -1 down) in which a turn would change the box, +1 where
    // either would; 0 where none would.
    int Ways() const {
        int position = 0;
        int last = 0;
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // Up chooses the item before.
            position = list->count() - 1 - list->currentIndex();
            last = list->count() - 1;
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            position = spin->value() - spin->minimum();
            last = spin->maximum() - spin->minimum();
        }
        return (position < last ? 1 : 0) | (position > 0 ? 2 : 0);
    }
};

std::vector<Box> ShownBoxes(QWidget* window) {
    std::vector<Box> boxes;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QSpinBox*>(w)) continue;
        if (!w->isVisible() || !w->isEnabled()) continue;
        Box box{w};
        if (box.Ways() != 0) boxes.push_back(box);
    }
    return boxes;
}

// The first shown line of text in `window` outside the boxes: the focus
// stays there while the wheel turns over the boxes.
QWidget* FocusHolder(QWidget* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->isVisible() && edit->isEnabled() && !qobject_cast<QComboBox*>(edit->parent()) &&
            !qobject_cast<QSpinBox*>(edit->parent()))
            return edit;
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
            return button;
    }
    return nullptr;
}

// Turns the wheel over every shown box of `window` while another widget has
// the focus: each keeps its value, the focus stays, and a pane beneath that
// could scroll that way scrolls. Returns how many boxes were turned and how
// many panes scrolled.
struct Turned {
    int boxes = 0;
    int scrolled = 0;
};

Turned ExpectUnfocusedBoxesKeepTheirValues(QWidget* window, const std::string& where) {
    Turned turned;
    QWidget* holder = FocusHolder(window);
    EXPECT_NE(holder, nullptr) << where;
    if (!holder) return turned;
    for (const Box& box : ShownBoxes(window)) {
        if (!box.widget) continue;
        ScrollTo(box.widget);
        holder->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(holder->hasFocus()) << where;
        QScrollBar* bar = PaneBar(box.widget);
        const int ways = box.Ways();
        int notches = (ways & 1) ? 1 : -1;
        const bool canScrollUp = bar && bar->value() > bar->minimum();
        const bool canScrollDown = bar && bar->value() < bar->maximum();
        if (ways == 3 && !canScrollUp && canScrollDown) notches = -1;
        const QString before = box.Value();
        const int scrolledFrom = bar ? bar->value() : 0;
        TurnWheel(box.widget, notches);
        if (box.widget.isNull()) {
            ADD_FAILURE() << where << ": the box " << before.toStdString() << " went away";
            continue;
        }
        EXPECT_EQ(box.Value(), before) << where << ": the wheel turned a box without the focus";
        EXPECT_EQ(QApplication::focusWidget(), holder)
            << where << ": the wheel gave the box " << before.toStdString() << " the focus";
        if (notches > 0 ? canScrollUp : canScrollDown) {
            EXPECT_NE(bar->value(), scrolledFrom)
                << where << ": the pane beneath " << before.toStdString() << " did not scroll";
            ++turned.scrolled;
        }
        ++turned.boxes;
    }
    return turned;
}

// A click on a combo box chooses it (its list is closed again at once, and
// its window has the keyboard again); one on a spin box's line the same.
void Click(QWidget* box) {
    QTest::mouseClick(box, Qt::LeftButton);
    if (auto* list = qobject_cast<QComboBox*>(box)) list->hidePopup();
    Activate(box->window());
}

// The box the user clicked takes the turn; returns the way it turned.
int ExpectClickedBoxTurns(const Box& box, const std::string& where) {
    EXPECT_FALSE(box.widget.isNull()) << where;
    if (box.widget.isNull()) return 0;
    ScrollTo(box.widget);
    Click(box.widget);
    EXPECT_TRUE(box.widget->hasFocus()) << where;
    const QString before = box.Value();
    const int notches = (box.Ways() & 1) ? 1 : -1;
    TurnWheel(box.widget, notches);
    EXPECT_FALSE(box.widget.isNull()) << where;
    if (box.widget.isNull()) return 0;
    EXPECT_NE(box.Value(), before)
        << where << ": the clicked box " << before.toStdString() << " did not take the wheel";
    return notches;
}

// A window just opened has put the focus where it puts it; the wheel over
// each of its boxes, the focused one too, changes none and leaves the focus.
int ExpectBoxesOfAFreshWindowKeepTheirValues(QWidget* window, const std::string& where) {
    QWidget* focus = QApplication::focusWidget();
    int turned = 0;
    for (const Box& box : ShownBoxes(window)) {
        const int ways = box.Ways();
        for (const int notches : {1, -1}) {
            if (!(ways & (notches > 0 ? 1 : 2))) continue;
            const QString before = box.Value();
            TurnWheel(box.widget, notches);
            EXPECT_FALSE(box.widget.isNull()) << where;
            if (box.widget.isNull()) return turned;
            EXPECT_EQ(box.Value(), before)
                << where << ": the wheel turned " << before.toStdString() << " without a click";
            EXPECT_EQ(QApplication::focusWidget(), focus) << where;
        }
        ++turned;
    }
    return turned;
}

class WheelOverBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance());
        frame = app.MainFrame();
        frame->SetDrawerAnimation(false, false);
        QTest::qWait(50);
        ASSERT_TRUE(Activate(frame));
    }

    // Chooses test `testId` from the Tests menu; false where it has no item.
    bool ChooseFromMenu(int testId) {
        for (const TestMenuEntry& entry : TestMenu()) {
            if (entry.testId != testId) continue;
            QAction* item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
            if (!item) return false;
            item->trigger();
            return frame->CurrentTest() && frame->CurrentTest()->GetTestId() == testId;
        }
        return false;
    }

    std::vector<int> MenuTests() const {
        std::vector<int> ids;
        for (const TestMenuEntry& entry : TestMenu()) ids.push_back(entry.testId);
        return ids;
    }

    platform::ScriptedDialogs dialogs;
    CQuorixNTApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(WheelOverBoxes, TheMainWindowsBoxesKeepTheirChoiceAndThePaneScrolls) {
    // The panes are taller than the screen: the window scrolls them.
    auto* scroller = qobject_cast<QScrollArea*>(frame->centralWidget());
    ASSERT_NE(scroller, nullptr);
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0);
    const AnalysisType analysis = frame->CurrentAnalysis();
    const Turned turned = ExpectUnfocusedBoxesKeepTheirValues(frame, "main window");
    // Test family, statistical test, type of power analysis and tails.
    EXPECT_GE(turned.boxes, 4);
    EXPECT_GE(turned.scrolled, 1);
    EXPECT_EQ(frame->CurrentAnalysis(), analysis);

    // As the program opens, scrolled down to the inputs, the user turns the
    // wheel up to see the selectors; the type of power analysis comes under
    // the pointer, and the wheel goes on scrolling.
    QComboBox* type = frame->TestSelectionForm()->List(1002);
    ASSERT_NE(type, nullptr);
    QWidget* input = FocusHolder(frame->EditFieldForm());
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QScrollBar* bar = scroller->verticalScrollBar();
    bar->setValue(bar->maximum());
    ScrollTo(type);
    const QString chosen = type->currentText();
    const int from = bar->value();
    ASSERT_GT(from, 0);
    for (int turn = 0; turn < 3; ++turn) TurnWheel(type, 1);
    EXPECT_EQ(type->currentText(), chosen);
    EXPECT_EQ(frame->CurrentAnalysis(), analysis);
    EXPECT_LT(bar->value(), from);
    EXPECT_TRUE(input->hasFocus());

    // Chosen by the user, it has the focus and the wheel turns it.
    ExpectClickedBoxTurns(Box{type}, "main window, type of power analysis");
    EXPECT_NE(frame->CurrentAnalysis(), analysis);
}

TEST_F(WheelOverBoxes, EveryDrawersBoxesKeepTheirChoice) {
    int boxes = 0;
    int opensBesideABox = 0;
    int lists = 0;
    int clicked = 0;
    for (const int id : MenuTests()) {
        ASSERT_TRUE(ChooseFromMenu(id)) << id;
        CQuorixMainCompForm* form = frame->EditFieldForm();
        if (form->EffectSizeRow() < 0) continue;
        QAbstractButton* determine =
            form->Button(form_tables::DetermineButtonId(form->EffectSizeRow()));
        ScrollTo(determine);
        QTest::mouseClick(determine, Qt::LeftButton);
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        ASSERT_NE(drawer, nullptr) << id;
        ASSERT_TRUE(Activate(drawer)) << id;
        const std::string where = "drawer of test " + std::to_string(id);

        // Just opened, with the focus in its first number field, not on a
        // procedure or an input mode list before it: a user scrolling over
        // the drawer changes nothing.
        if (ShownBoxes(drawer).size() > 0) {
            ++opensBesideABox;
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(qobject_cast<QLineEdit*>(focus) && drawer->isAncestorOf(focus)) << where;
        }
        for (const Box& box : ShownBoxes(drawer))
            lists += qobject_cast<QComboBox*>(box.widget) ? 1 : 0;
        ExpectBoxesOfAFreshWindowKeepTheirValues(drawer, where + ", just opened");
        if (HasFailure()) return;

        boxes += ExpectUnfocusedBoxesKeepTheirValues(drawer, where).boxes;

        // Clicked, each list turns; turned back, the drawer is as it was
        // for the next one.
        for (const Box& box : ShownBoxes(drawer)) {
            if (!qobject_cast<QComboBox*>(box.widget) || !box.widget->isVisible()) continue;
            const QString before = box.Value();
            const int notches = ExpectClickedBoxTurns(box, where);
            if (box.widget.isNull()) continue;
            TurnWheel(box.widget, -notches);
            EXPECT_EQ(box.Value(), before) << where;
            ++clicked;
        }
        frame->CloseEffectSizeDrawer();
        ASSERT_TRUE(Activate(frame));
    }
    // The ANOVA, regression and repeated-measures panels' selectors; the
    // drawers that show a procedure or input mode list first (101, 108,
    // 111, 208, 209, 211), and open in the number field below it.
    EXPECT_GE(boxes, 5);
    EXPECT_GE(opensBesideABox, 6);
    EXPECT_EQ(clicked, lists);
}

// The options dialogs, shown and turned over instead of waiting for a user.
class TurnedOptionsDialogs : public FormOptionsDialogs {
  public:
    int boxes = 0;
    bool focusedTurned = false;
    std::string where;

  protected:
    void Run(COptionsDialog* dialog) override {
        dialog->show();
        if (Activate(dialog)) {
            boxes += ExpectUnfocusedBoxesKeepTheirValues(dialog, where).boxes;
            const std::vector<Box> shown = ShownBoxes(dialog);
            if (!focusedTurned && !shown.empty()) {
                ExpectClickedBoxTurns(shown.front(), where);
                focusedTurned = true;
            }
        } else {
            ADD_FAILURE() << where << ": not activated";
        }
        dialog->reject();
    }
};

TEST_F(WheelOverBoxes, EveryOptionsDialogsBoxesKeepTheirChoice) {
    auto* turned = new TurnedOptionsDialogs;
    auto old = SetOptionsDialogService(std::unique_ptr<OptionsDialogService>(turned));
    int dialogsShown = 0;
    for (const int id : MenuTests()) {
        ASSERT_TRUE(ChooseFromMenu(id)) << id;
        QAbstractButton* options = frame->CommandForm()->Button(form_tables::kOptionsButton);
        if (!options || !options->isEnabled()) continue;
        turned->where = "options of test " + std::to_string(id);
        ScrollTo(options);
        QTest::mouseClick(options, Qt::LeftButton);
        ++dialogsShown;
        ASSERT_TRUE(Activate(frame));
    }
    EXPECT_GT(dialogsShown, 0);
    EXPECT_GE(turned->boxes, 3);
    EXPECT_TRUE(turned->focusedTurned);
    SetOptionsDialogService(std::move(old));
}

TEST_F(WheelOverBoxes, TheXYPlotWindowsBoxesKeepTheirChoice) {
    // Offered once the analysis is calculated.
    QAbstractButton* calculate = frame->CommandForm()->Button(form_tables::kCalculateButton);
    ScrollTo(calculate);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->IsCalculationRunning(); }, 20000));
    ASSERT_TRUE(frame->OutputsValid());
    QAbstractButton* xyPlot = frame->CommandForm()->Button(form_tables::kXYPlotButton);
    ScrollTo(xyPlot);
    QTest::mouseClick(xyPlot, Qt::LeftButton);
    CPlotAndTable* plot = frame->XYPlotWindow();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(Activate(plot));
    const Turned turned = ExpectUnfocusedBoxesKeepTheirValues(plot, "X-Y plot window");
    // The curves' and the axes' lists, and the table's digits.
    EXPECT_GE(turned.boxes, 3);
    const std::vector<Box> shown = ShownBoxes(plot);
    ASSERT_FALSE(shown.empty());
    ExpectClickedBoxTurns(shown.front(), "X-Y plot window");
    plot->close();
}

TEST_F(WheelOverBoxes, TheExplorersBoxesKeepTheirChoiceOnEveryTab) {
    QAction* item = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (!top->menu()) continue;
        for (QAction* action : top->menu()->actions()) {
            if (platform::CommandRouter::CommandId(action) == command_ids::kExplorerCommand)
                item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    int boxes = 0;
    bool focusedTurned = false;
    bool seen = false;
    QTimer::singleShot(0, frame, [&] {
        QWidget* explorer = QApplication::activeModalWidget();
        if (!explorer) return;
        seen = true;
        if (Activate(explorer)) {
            auto* tabs = explorer->findChild<QTabBar*>();
            for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                QTest::qWait(10);
                if (!FocusHolder(explorer) || ShownBoxes(explorer).empty()) continue;
                const std::string where = "explorer, tab " + tabs->tabText(tab).toStdString();
                boxes += ExpectUnfocusedBoxesKeepTheirValues(explorer, where).boxes;
                const std::vector<Box> shown = ShownBoxes(explorer);
                if (!focusedTurned && !shown.empty()) {
                    ExpectClickedBoxTurns(shown.front(), where);
                    focusedTurned = true;
                }
            }
        }
        explorer->close();
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_GE(boxes, 2);
    EXPECT_TRUE(focusedTurned);
}

}  // namespace

int main(int argc, char** argv) {
    return frame_test::RunTestsOnOneScreen(argc, argv, "wheel", kScreenWidth, kScreenHeight,
                                           kScale);
}
