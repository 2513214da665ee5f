/*
 * Edits the inputs for a Hotelling effect size and computes it: the number of response variables,
 * an input method chosen by radio, a pattern correlation with a first-order autocorrelation box, a
 * factor for all means, and the mean and covariance matrices edited in a separate dialog.
 * `records_` holds the whole `ho::Inputs`, including the matrices and the method. The text fields
 * hold only their own strings. `Inputs()` lays the field text over `records_`, and `ShowInputs`
 * writes both back, so every change to the matrices goes through `records_`. Store keys use
 * `prefix_`, taken from the test that is current when the form is built.
 */
#include "app/panels/hotelling_form.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cstdio>

#include "analysis/ids.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/drawer/panel_host.h"
#include "app/matrix/matrix_in_dialogs.h"
#include "effectsize/design_counts.h"

namespace ho = effectsize::hotelling;

namespace {

// Builds the dialog layout; each `add` appends one control with its id, kind, caption, rectangle
// and style. `kGroup` on the first method radio starts the group that the three radios share.
platform::DialogTemplate HotellingForm() {
    using platform::ControlKind;
    using platform::kAlignRight;
    using platform::kNoControlId;
    using Form = CEff_F_Hotelling;
    platform::DialogTemplate t;
    t.id = 172;
    t.width = 220;
    t.height = 172;
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect,
                    unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    };
    add(kNoControlId, ControlKind::Label, "Number of response variables", {5, 4, 140, 10});
    add(Form::kResponsesId, ControlKind::Edit, "", {150, 2, 65, 12}, kAlignRight);
    add(kNoControlId, ControlKind::GroupBox, "Input method: Means and ...", {5, 18, 210, 62});
    add(Form::kMethodRadioIds[0], ControlKind::RadioButton, "variance-covariance matrix",
        {12, 30, 196, 10}, platform::kGroup);
    add(Form::kMethodRadioIds[1], ControlKind::RadioButton, "SD and correlation matrix",
        {12, 42, 196, 10});
    add(Form::kMethodRadioIds[2], ControlKind::RadioButton, "SD and correlation pattern",
        {12, 54, 196, 10});
    add(Form::kCorrLabelId, ControlKind::Label, "Corr.", {24, 67, 30, 10});
    add(Form::kCorrId, ControlKind::Edit, "", {56, 65, 44, 12}, kAlignRight);
    add(Form::kAutocorrId, ControlKind::CheckBox, "1st autocorr.", {110, 66, 98, 10});
    add(Form::kEditMatricesId, ControlKind::PushButton, "Specify/Edit input values",
        {5, 86, 210, 14});
    add(kNoControlId, ControlKind::Label, "Multiply all means by ", {5, 108, 140, 10});
    add(Form::kMeanFactorId, ControlKind::Edit, "", {150, 106, 65, 12}, kAlignRight);
    // The caption is empty here; `OnInitialUpdate` gives this label its text.
    add(1081, ControlKind::Label, "", {5, 124, 140, 10});
    add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {150, 122, 65, 12},
        kAlignRight | platform::kReadOnly);
    add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
        {5, 140, 60, 14});
    add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close", {155, 140, 60, 14});
    add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
        "Calculate and transfer to main window", {5, 156, 210, 14});
    return t;
}

// Gives 0 when there is no host or no current test; the constructor reads 0 as "leave `testId_` as
// it is".
int CurrentTestId(PanelHost* host) {
    PowerAnalysis* test = host ? host->CurrentTest() : nullptr;
    return test ? test->GetTestId() : 0;
}

// The store prefix comes from the test id: the one-group test gives "fho1", the two-groups test
// gives "fho2", and any other id, 0 included, gives "fht".
std::string PrefixOf(int testId) {
    return testId == kHotellingOneGroupTestId    ? "fho1"
           : testId == kHotellingTwoGroupsTestId ? "fho2"
                                                 : "fht";
}

}  // namespace

CEff_F_Hotelling::CEff_F_Hotelling(PanelHost* host, std::string prefix)
    : CEffectSizePanel(HotellingForm(), host) {
    const int testId = CurrentTestId(host);
    if (testId != 0) testId_ = testId;
    // A prefix passed in wins; an empty one is derived from the test that is current at
    // construction, so a later change of test does not change the prefix.
    prefix_ = prefix.empty() ? PrefixOf(testId) : std::move(prefix);
}

// Starts from `records_` so the matrices and the other state that has no field carry over; only
// the three texts, the method and the checkbox are read from the controls.
ho::Inputs CEff_F_Hotelling::Inputs() const {
    ho::Inputs inputs = records_;
    inputs.text[ho::kResponses] = GetDlgItemString(kResponsesId);
    inputs.text[ho::kPatternCorrelation] = GetDlgItemString(kCorrId);
    inputs.text[ho::kMeanFactor] = GetDlgItemString(kMeanFactorId);
    const int method = RadioIndex(kMethodRadioIds[0]);
    // A radio index outside 0..2 falls back to the method already in `records_`, so the result
    // always holds one of the three methods.
    inputs.method = method >= 0 && method <= 2 ? method : records_.method;
    if (QAbstractButton* box = Button(kAutocorrId)) inputs.firstOrderAutocorr = box->isChecked();
    return inputs;
}

void CEff_F_Hotelling::ShowInputs(const ho::Inputs& inputs) {
    // `records_` is set first because `UpdatePatternControls` reads the method from it, not from
    // the radios.
    records_ = inputs;
    SetDlgItemString(kResponsesId, inputs.text[ho::kResponses]);
    SetDlgItemString(kCorrId, inputs.text[ho::kPatternCorrelation]);
    SetDlgItemString(kMeanFactorId, inputs.text[ho::kMeanFactor]);
    SetRadioIndex(kMethodRadioIds[0], inputs.method);
    if (QAbstractButton* box = Button(kAutocorrId)) {
        // Blocks the checkbox's signals while its state is set from code, so this programmatic
        // change sends none of them.
        const QSignalBlocker quiet(box);
        box->setChecked(inputs.firstOrderAutocorr);
    }
    UpdatePatternControls();
}

void CEff_F_Hotelling::UpdatePatternControls() {
    // The correlation label, its field and the autocorrelation box are enabled only for the
    // pattern method. The result is marked unknown because the inputs have changed.
    const bool pattern = records_.method == ho::kSdAndCorrelationPattern;
    for (int id : {kCorrLabelId, kCorrId, kAutocorrId})
        if (QWidget* control = Control(id)) control->setEnabled(pattern);
    MarkResultUnknown();
}

void CEff_F_Hotelling::OnInitialUpdate() {
    SetDlgItemLabel(1081, "effect size $\\Delta$");
    ShowInputs(ho::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

// `SaveInputs` always reports success; `ho::Save` gets the current inputs under this form's
// prefix.
bool CEff_F_Hotelling::SaveInputs(PropertyList* store) {
    ho::Save(Inputs(), prefix_, store);
    return true;
}

bool CEff_F_Hotelling::RestoreInputs(PropertyList* store) {
    // Starts from the current inputs, so anything `ho::Restore` leaves unchanged keeps the form's
    // present value.
    ho::Inputs inputs = Inputs();
    ho::Restore(store, prefix_, &inputs);
    ShowInputs(inputs);
    return true;
}

void CEff_F_Hotelling::CopyConfigFrom(CFormViewEx* templatePanel) {
    // Only another Hotelling form passes on its prefix and test id; a panel of any other type is
    // ignored.
    if (auto* other = dynamic_cast<CEff_F_Hotelling*>(templatePanel)) {
        prefix_ = other->prefix_;
        testId_ = other->testId_;
    }
}

void CEff_F_Hotelling::SetUpAfterOpening(int testId) {
    testId_ = testId;
    Property* responses = Host() ? Host()->FindParameter("Response variables") : nullptr;
    double value = 0.0;
    // The main window's response count is copied only when it reads as a number from 1 to
    // `kMaxResponses`. It is cut to a whole number, so 3.7 shows as "3"; otherwise the field keeps
    // its text.
    if (responses && effectsize::ReadPanelNumber(responses->text, &value) && value >= 1 &&
        value <= ho::kMaxResponses)
        SetDlgItemString(kResponsesId, std::to_string(static_cast<int>(value)));
    MarkResultUnknown();
}

void CEff_F_Hotelling::EditMatrices() {
    ho::Inputs inputs = Inputs();
    const std::optional<int> p = ho::ResponseCount(inputs);
    // A count that cannot be read stops here with the count message on the field, before any
    // matrix is resized.
    if (!p) {
        ShowFieldError(kResponsesId, effectsize::CountMessage(1, ho::kMaxResponses));
        return;
    }
    inputs.ResizeMatrices(*p);
    double corr = 0.0;
    const bool pattern = inputs.method == ho::kSdAndCorrelationPattern &&
                         effectsize::ReadPanelNumber(inputs.text[ho::kPatternCorrelation], &corr);
    if (pattern) ho::BuildCorrelationPattern(&inputs, corr);
    // `records_` takes the resized matrices, and the pattern if one was built, before the dialog
    // opens, so they stay even when the dialog is cancelled.
    records_ = inputs;
    MeansCovarianceInput dialog;
    dialog.responses = *p;
    dialog.groups = OneGroup() ? 1 : 2;
    dialog.mode = inputs.method;
    dialog.setPattern = pattern;
    dialog.patternValue = corr;
    dialog.firstOrderAutocorr = inputs.firstOrderAutocorr;
    dialog.means = inputs.means;
    // A one-group dialog shows only the first row of means, so its copy is cut to one row and one
    // label.
    if (OneGroup()) {
        dialog.means.cells.ResizeKeeping(1, *p);
        dialog.means.rowLabels.ResizeKeeping(1, 1);
        dialog.means.EvaluateCells();
    }
    dialog.covariance = inputs.covariance;
    if (!OpenMeansCovarianceDialog(Host(), this, &dialog)) return;
    // The second group's means stay for a one-group dialog.
    LabeledMatrix means = dialog.means;
    // A one-group dialog gives back fewer than two rows of means. They are padded to two rows with
    // "0", and then the old second row is copied back. For example, with 3 responses the dialog's
    // 1×3 becomes 2×3, and row 1 comes from the earlier inputs as far as both have columns.
    if (means.cells.rows() < 2) {
        means.cells.ResizeKeeping(2, means.cells.cols(), L"0");
        for (int j = 0; j < means.cells.cols() && j < inputs.means.cells.cols(); ++j)
            means.cells(1, j) = inputs.means.cells(1, j);
        means.rowLabels.ResizeKeeping(2, 1);
        means.EvaluateCells();
    }
    inputs.means = means;
    inputs.covariance = dialog.covariance;
    inputs.method = dialog.mode;
    inputs.firstOrderAutocorr = dialog.firstOrderAutocorr;
    inputs.text[ho::kResponses] = std::to_string(dialog.responses);
    if (dialog.setPattern) {
        char text[32];
        // `%g` writes the dialog's pattern value, so 0.5 becomes "0.5".
        std::snprintf(text, sizeof text, "%g", dialog.patternValue);
        inputs.text[ho::kPatternCorrelation] = text;
    }
    // The dialog may have changed the response count, so the matrices are resized again to its
    // count before they are shown.
    inputs.ResizeMatrices(dialog.responses);
    ShowInputs(inputs);
}

void CEff_F_Hotelling::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked) {
        for (int method = 0; method < 3; ++method) {
            if (id != kMethodRadioIds[method]) continue;
            // The radio already shows the new method; the records are still
            // in the old one's form, which the conversion starts from.
            ho::Inputs current = Inputs();
            // The conversion must start from the old method, which only `records_` still has.
            current.method = records_.method;
            ho::ChangeMethod(&current, method);
            records_ = current;
            UpdatePatternControls();
            return;
        }
        if (id == kAutocorrId) {
            // A toggle of the box rebuilds the pattern whenever the correlation field reads as a
            // number, whatever the method is.
            records_.firstOrderAutocorr = Button(kAutocorrId)->isChecked();
            double corr = 0.0;
            if (effectsize::ReadPanelNumber(GetDlgItemString(kCorrId), &corr))
                ho::BuildCorrelationPattern(&records_, corr);
            MarkResultUnknown();
            return;
        }
        if (id == kEditMatricesId) {
            EditMatrices();
            return;
        }
    }
    // While the method is the pattern, each edit of the correlation rebuilds the pattern at once.
    // The event still goes on to the base class.
    if (event == platform::ControlEvent::TextEdited && id == kCorrId &&
        records_.method == ho::kSdAndCorrelationPattern) {
        double corr = 0.0;
        if (effectsize::ReadPanelNumber(GetDlgItemString(kCorrId), &corr))
            ho::BuildCorrelationPattern(&records_, corr);
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

bool CEff_F_Hotelling::CalculateEffectSize(double* effect) {
    const ho::Inputs inputs = Inputs();
    if (const auto error = ho::Check(inputs, OneGroup())) {
        MarkResultUnknown();
        // `error->field` indexes this array in the order responses, correlation, mean factor,
        // which picks the control that shows the message.
        const int ids[ho::kFieldCount] = {kResponsesId, kCorrId, kMeanFactorId};
        ShowFieldError(ids[error->field], error->message);
        return false;
    }
    *effect = ho::Compute(inputs, OneGroup());
    return true;
}

effectsize::TransferPlan CEff_F_Hotelling::PlanTransfer(double effect) {
    // The plan is built from the inputs as they stand, not from those used when `effect` was
    // computed.
    return ho::PlanTransfer(Inputs(), effect);
}
