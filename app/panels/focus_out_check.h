#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

// What the panel that owns a check says of a control taking the focus from
// one of its edits: whether that control reads none of the panel's fields
// (its "Close", a control of another panel of the drawer), so that the
// focus goes there without a check.
class FocusOutScope {
  public:
    virtual bool ReadsNoField(const QWidget* next) const = 0;

  protected:
    ~FocusOutScope() = default;
};

// Runs a check when an edit loses the focus to another control of the
// panel that owns the check, but for a control that reads no field (the
// owner, as a FocusOutScope, names them). A
// check that fails shows its message and puts the focus back; the
// focus moves it makes (and the message box taking the focus from the
// window) start no further check, so a message shows once and two bad edits
// cannot hand the focus back and forth.
class FocusOutCheck : public QObject {
  public:
    // `check` returns false after it has reported the error and refocused.
    FocusOutCheck(QObject* parent, std::function<bool(QLineEdit*)> check);
    void Watch(QLineEdit* edit);
    // Runs the check on `edit` as its leaving would (Enter in it leaves it
    // for the calculation); false when it failed.
    bool Run(QLineEdit* edit);
    // No further check: the edits are being taken down with their panel.
    void Stop() { stopped_ = true; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool(QLineEdit*)> check_;
    bool checking_ = false;
    bool stopped_ = false;
};

// Stops every check `owner` holds. A panel that a selector takes out of the
// drawer hands the focus on as its edits go; that is no leaving by the user,
// who has already been told about a field left refused.
void StopFocusOutChecks(QObject* owner);
