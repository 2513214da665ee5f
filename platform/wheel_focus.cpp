#include "platform/wheel_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Set on a box while the focus it holds was given by the user.
constexpr char kChosenByUser[] = "quorixFocusChosenByUser";

bool IsBox(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

// The box that `object` is or belongs to (an editable box's line, a spin
// box's arrows), within its window; null where there is none.
QWidget* BoxOf(QObject* object) {
    for (QWidget* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
        if (IsBox(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void MarkChosen(QWidget* box, bool chosen) {
    if (box && box->property(kChosenByUser).toBool() != chosen)
        box->setProperty(kChosenByUser, chosen);
}

// Whether the wheel may turn `watched` now: it is no combo or spin box, or
// it (or a part of it, such as an editable box's line) has the focus that
// the user gave it.
bool TakesTheWheel(const QObject* watched) {
    if (!IsBox(watched)) return true;
    const auto* box = static_cast<const QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus)) &&
           box->property(kChosenByUser).toBool();
}

// How the focus came. A window that comes to the front again, or a popup
// (the box's own list) that closes, hands back the focus as it was: whoever
// gave it, it stays so. A click, Tab, Shift+Tab and shortcuts are the
// user's; anything else (a window opening with the focus on its first
// control, the program moving it) is not.
enum class FocusCause { Keeps, User, Program };

FocusCause CauseOf(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return FocusCause::User;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return FocusCause::Keeps;
        default:
            return FocusCause::Program;
    }
}

class FocusedWheel : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Polish:
                // A box that the wheel gives the focus would have it by the
                // time it sees the turn that was meant for the pane.
                if (IsBox(watched)) {
                    auto* box = static_cast<QWidget*>(watched);
                    if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
                }
                return false;
            case QEvent::FocusIn: {
                // Losing the focus changes nothing: the box's own list takes
                // it while open, for one, and gives it back. Whoever gives it
                // next decides.
                const FocusCause cause = CauseOf(static_cast<QFocusEvent*>(event)->reason());
                if (cause != FocusCause::Keeps)
                    MarkChosen(BoxOf(watched), cause == FocusCause::User);
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // A click on a box that has the focus already (given as its
                // window opened) brings no focus event, yet chooses it.
                MarkChosen(BoxOf(watched), true);
                return false;
            case QEvent::Hide:
                // Shown again, as a window opens anew, the box is not chosen.
                if (IsBox(watched)) MarkChosen(static_cast<QWidget*>(watched), false);
                return false;
            case QEvent::Wheel:
                if (TakesTheWheel(watched)) return false;
                // Left unaccepted, the turn goes on to the box's parent and
                // so to the scroll area around it.
                event->ignore();
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

void WheelTurnsOnlyFocusedBoxes() {
    static QPointer<FocusedWheel> filter;
    if (filter || !qApp) return;
    filter = new FocusedWheel;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace platform
