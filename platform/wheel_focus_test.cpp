/*
 * Checks that combo and spin boxes leave the mouse wheel to the pane around them unless the user
 * gave them the focus. The wheel turns and clicks are built as the window system would send them
 * and go through QApplication::notify, so the application's event filters see them and an ignored
 * wheel event goes on to the parents. Each Pane puts one box half-way down a tall scrolled page,
 * with a line edit holding the focus. A box's value is read back as text and compared before and
 * after each turn.
 */
#include "platform/wheel_focus.h"

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

#include "platform/widget_test_main.h"

namespace {

// One notch up of the wheel over `target`, as the window system delivers it.
void TurnWheelUp(QWidget* target) {
    // The point is the target's centre in its own coordinates; mapToGlobal gives the same point on
    // the screen.
    const QPointF at = QRectF(target->rect()).center();
    // An angle delta of (0, 120) is one notch up, with no pixel delta.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked spontaneous, the event is handled like input from the window system rather than like
    // one the program sent.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

// A click in the middle of `target`, as the window system delivers it: the
// press gives the focus.
void Click(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    // The press is what marks the box as chosen; the release completes the click. On a combo box
    // the press also opens its list.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press holds the left button; by the release no button is held.
        QMouseEvent click(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&click);
        QApplication::instance()->notify(target, &click);
    }
}

// A box in a tall pane scrolled half-way down, and a line with the focus.
struct Pane {
    QScrollArea area;
    // Owned by the scroll area once setWidget has run.
    QWidget* contents = new QWidget;
    QLineEdit* line = new QLineEdit(contents);
    QWidget* box = nullptr;

    // The Pane takes the box that `made` points to and makes it a child of the contents.
    explicit Pane(QWidget* made) : box(made) {
        auto* layout = new QVBoxLayout(contents);
        // 400 pixels above and below the box make the page far taller than the 150-pixel view, so
        // the view has to scroll to reach the box.
        layout->addSpacing(400);
        layout->addWidget(line);
        box->setParent(contents);
        layout->addWidget(box);
        layout->addSpacing(400);
        area.setWidget(contents);
        area.resize(200, 150);
        area.show();
        // The window must be active before any of its widgets can report hasFocus.
        area.activateWindow();
        EXPECT_TRUE(widget_test::RunEventsUntil([this] { return area.isActiveWindow(); }, 5000));
        // This scrolls down to the box, so the bar is above zero and a notch up has room to scroll
        // back.
        area.ensureWidgetVisible(box);
        // The line takes the focus, so each box starts without it.
        line->setFocus();
    }
};

TEST(WheelFocus, ABoxTakesTheWheelOnlyWithTheFocusElseThePaneScrolls) {
    const struct {
        const char* kind;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> value;
    } boxes[] = {
        {"combo box",
         [] {
             auto* list = new QComboBox;
             list->addItems({"A priori", "Compromise", "Criterion", "Post hoc"});
             // Index 2 is not at either end of the list, so a notch up can change it. The spin
             // box's 4 has the same room.
             list->setCurrentIndex(2);
             return list;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"spin box",
         [] {
             auto* spin = new QSpinBox;
             spin->setValue(4);
             return spin;
         },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->text(); }},
    };
    for (const auto& c : boxes) {
        Pane pane(c.make());
        QScrollBar* bar = pane.area.verticalScrollBar();
        const int from = bar->value();
        ASSERT_GT(from, 0) << c.kind;
        const QString before = c.value(pane.box);
        TurnWheelUp(pane.box);
        EXPECT_EQ(c.value(pane.box), before) << c.kind;
        EXPECT_LT(bar->value(), from) << c.kind << ": the pane did not scroll";
        // The wheel must not pull the focus onto the box either.
        EXPECT_TRUE(pane.line->hasFocus()) << c.kind << ": the wheel moved the focus";

        // Given the focus by the program, as a window gives its first
        // control as it opens, the box still leaves the wheel to the pane.
        pane.box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(pane.box->hasFocus()) << c.kind;
        TurnWheelUp(pane.box);
        EXPECT_EQ(c.value(pane.box), before) << c.kind << ": turned with the program's focus";
        EXPECT_LT(bar->value(), from) << c.kind;

        // A click on it, although it has the focus already, chooses it.
        Click(pane.box);
        // Closing the list hands the focus back to the box with PopupFocusReason, which leaves the
        // box chosen.
        if (auto* list = qobject_cast<QComboBox*>(pane.box)) list->hidePopup();
        ASSERT_TRUE(pane.box->hasFocus()) << c.kind;
        // Once the box takes the turn, the pane must stay where it is.
        const int at = bar->value();
        TurnWheelUp(pane.box);
        EXPECT_NE(c.value(pane.box), before) << c.kind << ": the clicked box kept its value";
        EXPECT_EQ(bar->value(), at) << c.kind;
    }
}

TEST(WheelFocus, OnlyTheFocusTheUserGaveLetsABoxTakeTheWheel) {
    const struct {
        const char* how;
        Qt::FocusReason reason;
        bool turns;
    } cases[] = {
        {"Tab", Qt::TabFocusReason, true},
        {"Shift+Tab", Qt::BacktabFocusReason, true},
        {"a shortcut", Qt::ShortcutFocusReason, true},
        {"a click", Qt::MouseFocusReason, true},
        {"the program", Qt::OtherFocusReason, false},
        {"a window opening", Qt::ActiveWindowFocusReason, false},
    };
    for (const auto& c : cases) {
        auto* list = new QComboBox;
        // The list starts at index 0, so a notch down that the box takes moves it to 1.
        list->addItems({"From means", "From variance"});
        Pane pane(list);
        pane.box->setFocus(c.reason);
        ASSERT_TRUE(pane.box->hasFocus()) << c.how;
        // An angle delta of (0, -120) is one notch down, at a point inside the box.
        QWheelEvent down(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&down);
        QApplication::instance()->notify(list, &down);
        EXPECT_EQ(list->currentIndex(), c.turns ? 1 : 0) << "focus by " << c.how;

        // Chosen once, the box stays chosen while its window goes behind
        // another and comes back, and its own list opens and closes.
        if (!c.turns) continue;
        // Reset to index 0 so the next notch shows again whether the box takes the wheel.
        list->setCurrentIndex(0);
        list->showPopup();
        list->hidePopup();
        // A second window takes the activation; when it closes and the pane is activated again,
        // the focus comes back with ActiveWindowFocusReason, which keeps the mark.
        QWidget other;
        other.show();
        other.activateWindow();
        widget_test::RunEventsUntil([&] { return other.isActiveWindow(); }, 5000);
        other.close();
        pane.area.activateWindow();
        ASSERT_TRUE(widget_test::RunEventsUntil([&] { return list->hasFocus(); }, 5000)) << c.how;
        QApplication::instance()->notify(list, &down);
        EXPECT_EQ(list->currentIndex(), 1) << c.how << ": no longer chosen after coming back";
    }
}

}  // namespace
