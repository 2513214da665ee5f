#include "platform/wheel_focus.h"

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
}

// A box in a tall pane scrolled half-way down, and a line with the focus.
struct Pane {
    QScrollArea area;
    QWidget* contents = new QWidget;
    QLineEdit* line = new QLineEdit(contents);
    QWidget* box = nullptr;

    explicit Pane(QWidget* made) : box(made) {
        auto* layout = new QVBoxLayout(contents);
        layout->addSpacing(400);
        layout->addWidget(line);
        box->setParent(contents);
        layout->addWidget(box);
        layout->addSpacing(400);
        area.setWidget(contents);
        area.resize(200, 150);
        area.show();
        area.activateWindow();
        EXPECT_TRUE(widget_test::RunEventsUntil([this] { return area.isActiveWindow(); }, 5000));
        area.ensureWidgetVisible(box);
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
        EXPECT_TRUE(pane.line->hasFocus()) << c.kind << ": the wheel moved the focus";

        pane.box->setFocus();
        const int at = bar->value();
        TurnWheelUp(pane.box);
        EXPECT_NE(c.value(pane.box), before) << c.kind << ": the focused box kept its value";
        EXPECT_EQ(bar->value(), at) << c.kind;
    }
}

}  // namespace
