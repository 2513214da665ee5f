#include "platform/wheel_focus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

bool IsBox(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

// Whether the wheel may turn `watched` now: it is no combo or spin box, or
// it (or a part of it, such as an editable box's line) has the focus.
bool TakesTheWheel(const QObject* watched) {
    if (!IsBox(watched)) return true;
    const auto* box = static_cast<const QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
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
