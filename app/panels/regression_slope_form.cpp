/*
 * Completes one bivariate regression from three typed members, and yields its slope as the effect
 * size. The input mode chooses which three members the edits show. `members_` keeps every member:
 * the three shown edits overlay it in `Inputs()`, and `ShowInputs()` writes a whole record back,
 * relabels the rows and hides the rows the mode makes redundant. A calculation checks with
 * `os::Check`, computes with `os::Compute` and folds the computed members back through
 * `os::KeepComputed`. It stores the result in `computed_`, which `PlanTransfer` later hands on. A
 * mode change completes the regression under the old mode first, so the new mode's edits start
 * from consistent values.
 */
#include "app/panels/regression_slope_form.h"

#include <QComboBox>
#include <algorithm>

#include "app/panels/main_window_values.h"
#include "app/widgets/ui_helpers.h"

namespace os = effectsize::one_slope;

namespace {

// Builds the layout: a mode drop-down, three label and edit rows whose captions `ShowInputs` fills
// per mode, a read-only sd y row, a read-only effect-size row and the three panel buttons.
platform::DialogTemplate RegressionSlopeForm() {
    using platform::ControlKind;
    using platform::kAlignRight;
    using platform::kNoControlId;
    using platform::kReadOnly;
    platform::DialogTemplate t;
    t.id = 229;
    t.width = 200;
    t.height = 134;
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect,
                    unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    };
    using Form = CEff_T_LinRegress;
    add(kNoControlId, ControlKind::Label, "Input mode", {5, 7, 40, 10});
    add(Form::kModeListId, ControlKind::DropDownList, "", {48, 5, 147, 70});
    // Row i sits 14 units below the one before: edits at y 24, 38 and 52, and each label 2 units
    // lower so its text lines up with its edit.
    for (int i = 0; i < 3; ++i) {
        add(Form::kLabelIds[i], ControlKind::Label, "", {5, 26 + 14 * i, 118, 10});
        add(Form::kEditIds[i], ControlKind::Edit, "", {127, 24 + 14 * i, 68, 12}, kAlignRight);
    }
    add(Form::kSdYLabelId, ControlKind::Label, "", {5, 72, 118, 10});
    add(Form::kSdYResultId, ControlKind::Edit, "", {127, 70, 68, 12}, kAlignRight | kReadOnly);
    add(Form::kEffectSizeLabelId, ControlKind::Label, "Slope H1", {5, 86, 118, 10});
    add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {127, 84, 68, 12},
        kAlignRight | kReadOnly);
    add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
        {5, 100, 60, 14});
    add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close", {135, 100, 60, 14});
    add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
        "Calculate and transfer to main window", {5, 116, 190, 14});
    return t;
}

}  // namespace

CEff_T_LinRegress::CEff_T_LinRegress(PanelHost* host)
    : CEffectSizePanel(RegressionSlopeForm(), host) {}

// Fields the mode does not show keep their values from `members_`. Only the three edits are read,
// under `members_.mode` rather than the drop-down's index, so during a mode change the edits are
// still read as the mode they were filled for.
os::Inputs CEff_T_LinRegress::Inputs() const {
    os::Inputs inputs = members_;
    const std::array<int, 3> fields = os::ModeFields(inputs.mode);
    for (int i = 0; i < 3; ++i) inputs.text[fields[i]] = GetDlgItemString(kEditIds[i]);
    return inputs;
}

// A linear search of the current mode's three fields. It returns 0 when the field is not typed in
// this mode, for example a member only computed.
int CEff_T_LinRegress::EditOf(int field) const {
    const std::array<int, 3> fields = os::ModeFields(members_.mode);
    for (int i = 0; i < 3; ++i) {
        if (fields[i] == field) return kEditIds[i];
    }
    return 0;
}

// `members_` is replaced first, so every later `Inputs()` or `EditOf()` call reads under the mode
// shown here.
void CEff_T_LinRegress::ShowInputs(const os::Inputs& inputs) {
    members_ = inputs;
    if (QComboBox* list = List(kModeListId)) list->setCurrentIndex(inputs.mode);
    const std::array<int, 3> fields = os::ModeFields(inputs.mode);
    const std::array<const char*, 3> labels = os::ModeLabels(inputs.mode);
    for (int i = 0; i < 3; ++i) {
        SetDlgItemLabel(kLabelIds[i], labels[i]);
        SetDlgItemString(kEditIds[i], inputs.text[fields[i]]);
    }
    // The sd y row appears only in modes where sd y is derived rather than typed, as
    // `os::ShowsSdY` decides.
    const bool showsSdY = os::ShowsSdY(inputs.mode);
    SetDlgItemLabel(kSdYLabelId, "Std dev $\\sigma$_y");
    for (int id : {kSdYLabelId, kSdYResultId}) {
        if (QWidget* control = Control(id)) control->setVisible(showsSdY);
    }
    // Where the slope is typed it is the effect size itself: a second row
    // "Slope H1" below would name two things with one label.
    const bool typesSlope = std::find(fields.begin(), fields.end(), os::kSlope) != fields.end();
    for (int id : {kEffectSizeLabelId, kEffectSizeId}) {
        if (QWidget* control = Control(id)) control->setVisible(!typesSlope);
    }
    // Any record written to the form leaves the shown sd y and effect size stale, so both are
    // cleared.
    MarkResultsUnknown();
}

// Clears the form's own sd y result as well as the base panel's effect-size field.
void CEff_T_LinRegress::MarkResultsUnknown() {
    SetDlgItemString(kSdYResultId, kUnknown);
    MarkResultUnknown();
}

void CEff_T_LinRegress::OnInitialUpdate() {
    // The list index is the mode number, since `ShowInputs` selects entry `inputs.mode`.
    if (QComboBox* list = List(kModeListId)) {
        list->clear();
        for (const char* text : os::kModeTexts) list->addItem(ToDisplayLabel(text));
    }
    os::Inputs inputs;
    // Default inputs take the main window's slope, sd x and sd y where it shows them, before
    // anything is displayed.
    os::TakeMainValues(
        {MainWindowNumber(Host(), "Slope H1"), MainWindowNumber(Host(), "Std dev $\\sigma$_x"),
         MainWindowNumber(Host(), "Std dev $\\sigma$_y")},
        &inputs);
    ShowInputs(inputs);
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_T_LinRegress::SaveInputs(PropertyList* store) {
    os::Save(Inputs(), store);
    return true;
}

bool CEff_T_LinRegress::RestoreInputs(PropertyList* store) {
    // Starts from the current inputs, which `os::Restore` then updates from the store.
    os::Inputs inputs = Inputs();
    os::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

void CEff_T_LinRegress::OnControlEvent(int id, platform::ControlEvent event) {
    if (id == kModeListId && event == platform::ControlEvent::SelectionChanged) {
        // A change of mode reads the edits as the mode shown until then
        // reads them: a text refused keeps that mode, and the mode chosen
        // starts from the regression they complete.
        os::Inputs inputs = Inputs();
        QComboBox* list = List(kModeListId);
        // Without the list the chosen mode falls back to the current one, so the switch only
        // recomputes in place.
        const int chosen = list ? list->currentIndex() : inputs.mode;
        if (const auto error = os::Check(inputs)) {
            // A refused text puts the drop-down back on the old mode, and the error points at that
            // mode's edit.
            if (list) list->setCurrentIndex(inputs.mode);
            ShowFieldError(EditOf(error->field), error->message);
            return;
        }
        // The computed members are kept before the mode changes. The new mode's edits then show
        // values that complete the same regression as the ones just typed.
        os::KeepComputed(os::Compute(inputs), &inputs);
        inputs.mode = chosen;
        ShowInputs(inputs);
        return;
    }
    // Typing in any edit except the effect size makes the shown sd y stale. The base panel handles
    // the event in every case.
    if (event == platform::ControlEvent::TextEdited && id != kEffectSizeId)
        SetDlgItemString(kSdYResultId, kUnknown);
    CEffectSizePanel::OnControlEvent(id, event);
}

// Only checks. Nothing is computed and `members_` is left as it was.
std::optional<effectsize::FieldError> CEff_T_LinRegress::CalculationRefusal() {
    const auto error = os::Check(Inputs());
    if (!error) return std::nullopt;
    return effectsize::FieldError{EditOf(error->field), error->message};
}

bool CEff_T_LinRegress::CalculateEffectSize(double* effect) {
    os::Inputs inputs = Inputs();
    if (const auto error = os::Check(inputs)) {
        // The refused texts are still stored in `members_`, so the record matches what the edits
        // show.
        members_ = inputs;
        ShowFieldError(EditOf(error->field), error->message);
        return false;
    }
    computed_ = os::Compute(inputs);
    os::KeepComputed(computed_, &inputs);
    members_ = inputs;
    // `%.7g` keeps seven significant digits, e.g. 0.123456789 shows as 0.1234568. The value is
    // written only when the sd y row is visible.
    if (os::ShowsSdY(inputs.mode)) SetDlgItemDouble(kSdYResultId, computed_.sdY, "%.7g");
    *effect = computed_.slope;
    return true;
}

// The argument is unused: the plan comes from `computed_`, the members of the last successful
// calculation, together with what the main window shows.
effectsize::TransferPlan CEff_T_LinRegress::PlanTransfer(double effect) {
    (void)effect;
    return os::PlanTransfer(computed_, MainWindowShows(Host()));
}
