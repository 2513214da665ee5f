#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/focus_out_check.h"
#include "app/widgets/form_view_ex.h"
#include "effectsize/panel_common.h"

class PanelHost;

// Base of the panels of the effect-size drawer. It holds the controls every
// panel shares ("Calculate", the effect-size field, "Calculate and transfer
// to main window", "Close") and runs them: a panel supplies only its check
// and formula (CalculateEffectSize) and, when it writes more than the effect
// size, its transfer plan. The main window is reached through the host.
class CEffectSizePanel : public CFormViewEx, public FocusOutScope {
  public:
    static constexpr int kCalculateButtonId = 1010;
    static constexpr int kEffectSizeId = 1014;
    static constexpr int kTransferButtonId = 1044;
    static constexpr int kCloseButtonId = 1065;
    // What the effect-size field shows while no effect size is computed for
    // the inputs as they are.
    static constexpr const char* kUnknown = "?";

    CEffectSizePanel(const platform::DialogTemplate& dialog, PanelHost* host);

    PanelHost* Host() const { return host_; }

    // "Close" and the controls of the drawer's other panels read none of
    // this panel's fields.
    bool ReadsNoField(const QWidget* next) const override;

    // Stores the text of the main window's input labelled by parameter
    // `parameterId` under `key` in the current test's input store (an empty
    // text stores nothing); false when there is no such input or no store.
    bool CopyMainParameterToStore(int parameterId, const char* key);

    // What the panel does once the drawer is open and its inputs are
    // restored or defaulted, for the test id the drawer opened with
    // (copying a main-window value into the panel, choosing a variant).
    // Nothing by default.
    virtual void SetUpAfterOpening(int testId) { (void)testId; }
    // After the drawer put the fields' texts back as the user left them
    // (app/drawer/field_texts.h): what follows a field's text (a table a
    // count sizes) is brought in line with it, without a message; a text
    // its rule refuses is reported after this. Nothing by default.
    virtual void FollowFieldTexts() {}

    // "Calculate": checks and computes; on success shows the effect size
    // with "%.7g" and returns true. A failed check has shown its message and
    // focused its field; the effect-size field keeps what it showed.
    bool Calculate();
    // "Calculate and transfer to main window": writes only after a
    // successful calculation, by the panel's plan.
    bool CalculateAndTransfer();
    // The effect size of the last successful calculation.
    double EffectSize() const { return effectSize_; }

    // The check's message in a box, then the panel's window active again
    // with `edit` focused and its text selected. Every input stays as typed.
    void ReportField(QLineEdit* edit, const std::string& message);
    // How many fields the panel has reported since it was made.
    int Reports() const { return reports_; }

    // The first input field the panel shows, in its order, whose rule
    // refuses the text it holds in the panel's present mode, with the
    // message of the control that reads it (its own button, or "Calculate"
    // after the field's leaving check); null where none is refused. Asked
    // without a message shown, a field changed or the focus moved, so that
    // opening the drawer and bringing a procedure back tell the user what a
    // reading would, not what a key pressed for the user would do.
    std::pair<QLineEdit*, std::string> FirstRefusedField();
    // Whether "Calculate" reads the field `controlId`; a field only a button
    // of its own reads ("Equal n") is not.
    virtual bool ReadByCalculate(int controlId) const {
        (void)controlId;
        return true;
    }
    // The name a message gives the field `controlId` where no label stands
    // beside it; empty where its label names it.
    virtual std::string FieldName(int controlId) const {
        (void)controlId;
        return {};
    }

  protected:
    // The panel's check and formula: false after reporting the first error
    // with ShowFieldError; true with the effect size in *effect. A panel
    // without inputs computes nothing.
    virtual bool CalculateEffectSize(double* effect) {
        (void)effect;
        return false;
    }
    // The writes of a transfer of `effect`; by default the effect size alone.
    virtual effectsize::TransferPlan PlanTransfer(double effect);
    // A field read by a rule of its own besides the calculation's check (a
    // value only its button reads, a count that sizes a table, a proportion
    // the value field follows): true, with what that rule says of its text
    // in *refusal. False for a field only the calculation reads.
    virtual bool OwnFieldRule(int controlId, std::optional<std::string>* refusal) {
        (void)controlId;
        (void)refusal;
        return false;
    }
    // The calculation's check on the inputs as shown: the control id of
    // the field it refuses first and the message, or nothing. By default
    // the calculation itself, with its messages held back and every field's
    // text put back after; a panel whose calculation changes more than its
    // fields (a table it resizes) gives its check here instead.
    virtual std::optional<effectsize::FieldError> CalculationRefusal();

    void OnInitialUpdate() override;
    void OnControlEvent(int id, platform::ControlEvent event) override;
    // The main window's label fonts, so that a panel's labels are typeset
    // as the main window's are; none from a host without them.
    mathtext::LabelFontSets* LabelFontsForControls() const override;

    // The check's message in a box; the field gets the focus, its text
    // selected. Every input stays as typed.
    void ShowFieldError(int controlId, const std::string& message);
    // After a message box: the panel's window is active again and `control`
    // has the focus.
    void FocusAfterMessage(QWidget* control);
    void MarkResultUnknown();
    // Runs `check` when `edit` is left for another control of the panel and
    // when Enter is pressed in it, before Enter calculates: the fields that
    // follow it (a value derived from it, a table sized by it) are brought
    // in line on either path, so that Enter computes from what a click on
    // "Calculate" would. `check` returns false after reporting the field.
    void CheckOnLeaving(QLineEdit* edit, std::function<bool(QLineEdit*)> check);
    // Closes the gaps of rows whose controls are all hidden: every control
    // below such a row moves up by the row's pitch from its place in the
    // form table, and the panel (and a drawer that holds it) gets as much
    // shorter. Called again after rows were shown or hidden anew.
    void CloseUpHiddenRows();

  private:
    bool RunTransfer(const effectsize::TransferPlan& plan);
    // Whether a field the user types into shows `value`, to the last bit.
    bool ShownInAField(double value) const;
    // Enter in an input: its leaving check, then "Calculate".
    void OnEnter(QLineEdit* edit);

    // One watcher for all fields, so that the focus moves of one check start
    // none of another field's.
    FocusOutCheck* leaving_ = nullptr;
    std::map<QLineEdit*, std::function<bool(QLineEdit*)>> leavingChecks_;

    // Where each control stood in the form table, and the panel's height
    // there, kept from the first CloseUpHiddenRows.
    std::vector<std::pair<QWidget*, QRect>> tablePlaces_;
    int tableHeight_ = 0;

    PanelHost* host_;
    double effectSize_ = 0.0;

    int reports_ = 0;
    // While CalculationRefusal runs the calculation: the first refusal,
    // recorded instead of shown.
    std::optional<effectsize::FieldError>* probe_ = nullptr;
};

// The panel of the tests that have no effect-size calculation of their own:
// a narrow form with "Close" alone.
class CEff_Dummy : public CEffectSizePanel {
  public:
    explicit CEff_Dummy(PanelHost* host);
};
