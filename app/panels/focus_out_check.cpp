#include "app/panels/focus_out_check.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

FocusOutCheck::FocusOutCheck(QObject* parent, std::function<bool(QLineEdit*)> check)
    : QObject(parent), check_(std::move(check)) {}

void FocusOutCheck::Watch(QLineEdit* edit) {
    if (edit) edit->installEventFilter(this);
}

bool FocusOutCheck::Run(QLineEdit* edit) {
    if (checking_) return true;
    checking_ = true;
    const bool passed = check_(edit);
    checking_ = false;
    return passed;
}

void StopFocusOutChecks(QObject* owner) {
    if (!owner) return;
    // The class has no meta-object of its own, so the children are told by
    // their C++ type.
    for (QObject* child : owner->findChildren<QObject*>()) {
        if (auto* check = dynamic_cast<FocusOutCheck*>(child)) check->Stop();
    }
}

bool FocusOutCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut || checking_ || stopped_) return false;
    // The window losing the focus (a message box, another program, a menu)
    // is no leaving of the edit: the focus comes back to it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    // A control that reads no field of the panel takes the focus without a
    // check: its "Close" (the drawer goes with the text as typed and reports
    // it when it opens again) and the controls of the drawer's other panels
    // (a procedure list, which brings the field back to be reported when
    // its panel comes back). Refused there, the click would not go through.
    const QWidget* next = QApplication::focusWidget();
    const auto* scope = dynamic_cast<const FocusOutScope*>(parent());
    if (scope && next && scope->ReadsNoField(next)) return false;
    const bool passed = Run(edit);
    // A failed check has given the focus back; the edit must not go on to
    // handle its loss, which would drop the selection of the bad text.
    return !passed;
}
