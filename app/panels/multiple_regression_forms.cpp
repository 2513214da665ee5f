/*
 * Builds and runs two effect-size panels for multiple regression: an omnibus panel that gives f²
 * from a typed ρ² or from predictor correlation matrices, and a random-model panel that gives H1
 * ρ² from a confidence interval or from predictor correlations. FormBuilder lays out each form as
 * a DialogTemplate, which is handed to the CEffectSizePanel base that owns the Calculate, Close
 * and transfer buttons. Each panel reads its form into an Inputs value, checks and computes it
 * with the om or rr functions, and writes it back with ShowInputs. The matrices exist only in
 * correlations_, so every save, restore and matrix dialog goes through Inputs and ShowInputs to
 * carry them. Mode switches and edits clear the derived outputs, so a shown result always belongs
 * to the current inputs.
 */
#include "app/panels/multiple_regression_forms.h"

#include <QLineEdit>

#include "analysis/property.h"
#include "app/drawer/panel_host.h"
#include "app/matrix/matrix_in_dialogs.h"
#include "effectsize/design_counts.h"

namespace om = effectsize::regression_omnibus;
namespace rr = effectsize::regression_random;

namespace {

using platform::ControlKind;
using platform::kAlignRight;
using platform::kNoControlId;
using platform::kReadOnly;

// Controls are appended to t.controls in call order. Buttons adds the shared row: Calculate at the
// left, Close right-aligned to the form width, and the transfer button spanning the width one row
// lower. For example, width 220 puts Close at x = 155 and makes the transfer button 210 wide.
struct FormBuilder {
    platform::DialogTemplate t;
    void Add(int id, ControlKind kind, const char* caption, platform::DialogRect rect,
             unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    }
    void Buttons(int y, int width) {
        Add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
            {5, y, 60, 14});
        Add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close",
            {width - 65, y, 60, 14});
        Add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
            "Calculate and transfer to main window", {5, y + 16, width - 10, 14});
    }
};

// The first radio carries kGroup, so it and the correlations radio that follows form one group
// whose index RadioIndex reads. Label captions are left empty here and filled in OnInitialUpdate.
// The computed R² and the effect size are read-only outputs.
platform::DialogTemplate OmnibusForm() {
    using Form = CEff_F_MRC_Omni;
    FormBuilder b;
    b.t.id = 161;
    b.t.width = 220;
    b.t.height = 148;
    b.Add(Form::kFromR2RadioId, ControlKind::RadioButton, "From correlation coefficient",
          {5, 2, 200, 10}, platform::kGroup);
    b.Add(1185, ControlKind::Label, "", {15, 16, 130, 10});
    b.Add(Form::kR2Id, ControlKind::Edit, "", {150, 14, 65, 12}, kAlignRight);
    b.Add(Form::kFromCorrelationsRadioId, ControlKind::RadioButton, "From predictor correlations",
          {5, 32, 200, 10});
    b.Add(1186, ControlKind::Label, "", {15, 46, 130, 10});
    b.Add(Form::kPredictorsId, ControlKind::Edit, "", {150, 44, 65, 12}, kAlignRight);
    b.Add(Form::kSpecifyMatricesId, ControlKind::PushButton, "Specify matrices", {15, 60, 100, 14});
    b.Add(1187, ControlKind::Label, "", {15, 80, 130, 10});
    b.Add(Form::kComputedR2Id, ControlKind::Edit, "", {150, 78, 65, 12}, kAlignRight | kReadOnly);
    b.Add(1201, ControlKind::Label, "", {15, 98, 130, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {150, 96, 65, 12},
          kAlignRight | kReadOnly);
    b.Buttons(116, 220);
    return b.t;
}

platform::DialogTemplate RandomForm() {
    using Form = CEff_Exact_MRC_Random;
    FormBuilder b;
    b.t.id = 237;
    b.t.width = 240;
    b.t.height = 244;
    // Each frame's radio button sits in the blanks that open its caption.
    b.Add(kNoControlId, ControlKind::GroupBox, "           From confidence interval",
          {5, 2, 230, 132});
    b.Add(Form::kIntervalRadioId, ControlKind::RadioButton, "", {12, 1, 12, 10}, platform::kGroup);
    // The first two output labels get their captions in OnInitialUpdate; the bound labels keep the
    // captions given here.
    const char* outputLabels[4] = {"", "", "Statistical lower bound", "Statistical upper bound"};
    const int outputLabelIds[4] = {1089, 1091, 1095, 1097};
    int y = 14;
    // Rows are 13 units apart from y = 14, so field k sits at y = 14 + 13k. The four output rows
    // continue below the last field before kCorrelationPredictors.
    for (int field = 0; field < rr::kCorrelationPredictors; ++field, y += 13) {
        b.Add(Form::kFieldLabelIds[field], ControlKind::Label, "", {11, y + 2, 150, 10});
        b.Add(Form::kFieldIds[field], ControlKind::Edit, "", {165, y, 64, 12}, kAlignRight);
    }
    for (int k = 0; k < 4; ++k, y += 13) {
        b.Add(outputLabelIds[k], ControlKind::Label, outputLabels[k], {11, y + 2, 150, 10});
        b.Add(Form::kOutputIds[k], ControlKind::Edit, "", {165, y, 64, 12},
              kAlignRight | kReadOnly);
    }
    b.Add(kNoControlId, ControlKind::GroupBox, "           From predictor correlations",
          {5, 138, 230, 48});
    b.Add(Form::kCorrelationsRadioId, ControlKind::RadioButton, "", {12, 137, 12, 10});
    // The field at index kCorrelationPredictors is the only input in the correlations frame and
    // sits outside the loop above.
    b.Add(Form::kFieldLabelIds[rr::kCorrelationPredictors], ControlKind::Label, "",
          {11, 152, 150, 10});
    b.Add(Form::kFieldIds[rr::kCorrelationPredictors], ControlKind::Edit, "", {165, 150, 64, 12},
          kAlignRight);
    b.Add(Form::kSpecifyMatricesId, ControlKind::PushButton, "Specify matrices",
          {11, 166, 100, 14});
    b.Add(1201, ControlKind::Label, "", {11, 194, 150, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {165, 192, 64, 12},
          kAlignRight | kReadOnly);
    b.Buttons(212, 240);
    return b.t;
}

}  // namespace

// ------------------------------------------------------------------ omnibus

CEff_F_MRC_Omni::CEff_F_MRC_Omni(PanelHost* host) : CEffectSizePanel(OmnibusForm(), host) {
    // Starts from the default Inputs' matrices, so a panel that never restores still has matrices
    // to size and show.
    correlations_ = om::Inputs{}.correlations;
}

om::Inputs CEff_F_MRC_Omni::Inputs() const {
    om::Inputs inputs;
    inputs.text = {GetDlgItemString(kR2Id), GetDlgItemString(kPredictorsId)};
    // Any radio index other than kFromCorrelations is read as kFromR2.
    inputs.mode =
        RadioIndex(kFromR2RadioId) == om::kFromCorrelations ? om::kFromCorrelations : om::kFromR2;
    inputs.correlations = correlations_;
    return inputs;
}

// Texts and matrices are set before the radio and ApplyMode, and ApplyMode clears the computed R²
// and the result, so a form shown this way never keeps an old result.
void CEff_F_MRC_Omni::ShowInputs(const om::Inputs& inputs) {
    SetDlgItemString(kR2Id, inputs.text[om::kR2]);
    SetDlgItemString(kPredictorsId, inputs.text[om::kPredictors]);
    correlations_ = inputs.correlations;
    SetRadioIndex(kFromR2RadioId, inputs.mode);
    ApplyMode(inputs.mode);
}

// Only the R² label and edit serve the R² mode; the predictor count, computed R² and Specify
// button serve the correlations mode. A control id the form lacks is skipped.
void CEff_F_MRC_Omni::ApplyMode(int mode) {
    const bool fromR2 = mode == om::kFromR2;
    for (int id : {1185, kR2Id})
        if (QWidget* control = Control(id)) control->setEnabled(fromR2);
    for (int id : {1186, 1187, kPredictorsId, kComputedR2Id, kSpecifyMatricesId})
        if (QWidget* control = Control(id)) control->setEnabled(!fromR2);
    SetDlgItemString(kComputedR2Id, "");
    MarkResultUnknown();
}

// Captions are set and the defaults shown before the base class finishes its own setup.
void CEff_F_MRC_Omni::OnInitialUpdate() {
    SetDlgItemLabel(1185, "Squared multiple correlation $\\rho$$^2$");
    SetDlgItemLabel(1186, "Number of predictors");
    SetDlgItemLabel(1187, "Squared multiple correlation $\\rho$$^2$");
    SetDlgItemLabel(1201, "Effect size f$^2$");
    ShowInputs(om::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_F_MRC_Omni::SaveInputs(PropertyList* store) {
    om::Inputs inputs = Inputs();
    // Runs the same om::SizeToTypedCount step that SpecifyMatrices runs before opening its dialog.
    om::SizeToTypedCount(&inputs);
    om::Save(inputs, store);
    return true;
}

bool CEff_F_MRC_Omni::RestoreInputs(PropertyList* store) {
    // om::Restore starts from the form's current inputs, not from defaults.
    om::Inputs inputs = Inputs();
    om::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

// The predictor count must pass FormulaCountError (from 1 to kMaxPredictors) before anything
// changes. correlations_ is updated before the dialog opens, so a cancelled dialog still leaves
// the matrices SizeToTypedCount produced. The dialog's count comes from the outcome matrix's
// columns, and a count changed in the dialog is written back to the predictors edit.
void CEff_F_MRC_Omni::SpecifyMatrices() {
    om::Inputs inputs = Inputs();
    // The dialog opens on the typed count only: a count it would have to
    // round or hold at a bound is refused first.
    if (auto error = effectsize::FormulaCountError(inputs.text[om::kPredictors], om::kPredictors, 1,
                                                   effectsize::kMaxPredictors)) {
        ShowFieldError(kPredictorsId, error->message);
        return;
    }
    om::SizeToTypedCount(&inputs);
    correlations_ = inputs.correlations;
    PredictorCorrelationInput dialog;
    dialog.predictors = correlations_.outcome.cells.cols();
    dialog.outcomeCorrelations = correlations_.outcome;
    dialog.predictorCorrelations = correlations_.predictors;
    if (!OpenPredictorCorrelationDialog(Host(), this, &dialog)) return;
    // Compared with the column count from before the dialog, so the edit is rewritten only when
    // the user changed the count.
    if (dialog.predictors != correlations_.outcome.cells.cols())
        SetDlgItemString(kPredictorsId, std::to_string(dialog.predictors));
    correlations_.outcome = dialog.outcomeCorrelations;
    correlations_.predictors = dialog.predictorCorrelations;
    SetDlgItemString(kComputedR2Id, "");
    MarkResultUnknown();
}

// Radio and Specify clicks are handled here and do not reach the base class. Edits to the R² or
// predictor fields clear the computed R² and are then passed on.
void CEff_F_MRC_Omni::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked) {
        if (id == kFromR2RadioId || id == kFromCorrelationsRadioId) {
            ApplyMode(id == kFromR2RadioId ? om::kFromR2 : om::kFromCorrelations);
            return;
        }
        if (id == kSpecifyMatricesId) {
            SpecifyMatrices();
            return;
        }
    }
    if (event == platform::ControlEvent::TextEdited && (id == kR2Id || id == kPredictorsId))
        SetDlgItemString(kComputedR2Id, "");
    CEffectSizePanel::OnControlEvent(id, event);
}

// On a failed check the computed R² and the result are cleared and focus goes to the field at
// fault: an error on kR2 maps to the R² edit, any other to the predictors edit. The computed R² is
// shown only in the correlations mode, where it is derived rather than typed.
bool CEff_F_MRC_Omni::CalculateEffectSize(double* effect) {
    const om::Inputs inputs = Inputs();
    if (const auto error = om::Check(inputs)) {
        SetDlgItemString(kComputedR2Id, "");
        MarkResultUnknown();
        ShowFieldError(error->field == om::kR2 ? kR2Id : kPredictorsId, error->message);
        return false;
    }
    const om::Result result = om::Compute(inputs);
    if (inputs.mode == om::kFromCorrelations) SetDlgItemDouble(kComputedR2Id, result.r2, "%.7g");
    *effect = result.f2;
    return true;
}

// ------------------------------------------------------------ random model

CEff_Exact_MRC_Random::CEff_Exact_MRC_Random(PanelHost* host)
    : CEffectSizePanel(RandomForm(), host) {
    correlations_ = rr::Inputs{}.correlations;
}

// Reads all kFieldCount texts, including fields the current mode disables, so switching modes
// loses nothing.
rr::Inputs CEff_Exact_MRC_Random::Inputs() const {
    rr::Inputs inputs;
    for (int field = 0; field < rr::kFieldCount; ++field)
        inputs.text[field] = GetDlgItemString(kFieldIds[field]);
    inputs.mode = RadioIndex(kIntervalRadioId) == rr::kFromCorrelations ? rr::kFromCorrelations
                                                                        : rr::kFromInterval;
    inputs.correlations = correlations_;
    return inputs;
}

void CEff_Exact_MRC_Random::ShowInputs(const rr::Inputs& inputs) {
    for (int field = 0; field < rr::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
    correlations_ = inputs.correlations;
    SetRadioIndex(kIntervalRadioId, inputs.mode);
    ApplyMode(inputs.mode);
}

// rr::FieldInUse decides, field by field, whether each edit and its label are enabled. The
// interval output rows are enabled only in interval mode and Specify matrices only in correlations
// mode, and all outputs are reset.
void CEff_Exact_MRC_Random::ApplyMode(int mode) {
    for (int field = 0; field < rr::kFieldCount; ++field) {
        const bool used = rr::FieldInUse(mode, field);
        for (int id : {kFieldIds[field], kFieldLabelIds[field]})
            if (QWidget* control = Control(id)) control->setEnabled(used);
    }
    for (int id : {1088, 1089, 1090, 1091, 1094, 1095, 1096, 1097})
        if (QWidget* control = Control(id)) control->setEnabled(mode == rr::kFromInterval);
    if (QWidget* button = Control(kSpecifyMatricesId))
        button->setEnabled(mode == rr::kFromCorrelations);
    MarkOutputsUnknown();
}

// Resets the four interval outputs as well as the effect size, since each depends on the inputs.
void CEff_Exact_MRC_Random::MarkOutputsUnknown() {
    for (int id : kOutputIds) SetDlgItemString(id, kUnknown);
    MarkResultUnknown();
}

// 1209 labels the predictor count inside the correlations frame, and 1186 labels the one in the
// interval block.
void CEff_Exact_MRC_Random::OnInitialUpdate() {
    SetDlgItemLabel(1185, "Total sample size");
    SetDlgItemLabel(1186, "Number of predictors");
    SetDlgItemLabel(1187, "Observed R$^2$");
    SetDlgItemLabel(1189, "Confidence level (1-$\\alpha$)");
    SetDlgItemLabel(1188, "Rel C.I. pos to use (0=left,1=right)");
    SetDlgItemLabel(1089, "C.I. lower $\\rho$$^2$");
    SetDlgItemLabel(1091, "C.I. upper $\\rho$$^2$");
    SetDlgItemLabel(1209, "Number of predictors");
    SetDlgItemLabel(1201, "H1 $\\rho$$^2$");
    ShowInputs(rr::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_Exact_MRC_Random::SaveInputs(PropertyList* store) {
    rr::Inputs inputs = Inputs();
    rr::SizeToTypedCount(&inputs);
    rr::Save(inputs, store);
    return true;
}

bool CEff_Exact_MRC_Random::RestoreInputs(PropertyList* store) {
    rr::Inputs inputs = Inputs();
    rr::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

// testId is not used, and with no host the form is left as it is. A parameter the main window
// lacks is passed as null to rr::TakeMainWindowCounts. Only the field texts are written back: the
// mode and the matrices stay as they were, and the outputs are reset.
void CEff_Exact_MRC_Random::SetUpAfterOpening(int testId) {
    (void)testId;
    if (!Host()) return;
    Property* predictors = Host()->FindParameter("Number of predictors");
    Property* sampleSize = Host()->FindParameter("Total sample size");
    rr::Inputs inputs = Inputs();
    rr::TakeMainWindowCounts(predictors ? &predictors->text : nullptr,
                             sampleSize ? &sampleSize->text : nullptr, &inputs);
    for (int field = 0; field < rr::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
    MarkOutputsUnknown();
}

// Follows the same steps as the omnibus SpecifyMatrices, using the count field inside the
// correlations frame; once the dialog is accepted, all outputs are reset.
void CEff_Exact_MRC_Random::SpecifyMatrices() {
    rr::Inputs inputs = Inputs();
    if (auto error = effectsize::FormulaCountError(inputs.text[rr::kCorrelationPredictors],
                                                   rr::kCorrelationPredictors, 1,
                                                   effectsize::kMaxPredictors)) {
        ShowFieldError(kFieldIds[rr::kCorrelationPredictors], error->message);
        return;
    }
    rr::SizeToTypedCount(&inputs);
    correlations_ = inputs.correlations;
    PredictorCorrelationInput dialog;
    dialog.predictors = correlations_.outcome.cells.cols();
    dialog.outcomeCorrelations = correlations_.outcome;
    dialog.predictorCorrelations = correlations_.predictors;
    if (!OpenPredictorCorrelationDialog(Host(), this, &dialog)) return;
    if (dialog.predictors != correlations_.outcome.cells.cols())
        SetDlgItemString(kFieldIds[rr::kCorrelationPredictors], std::to_string(dialog.predictors));
    correlations_.outcome = dialog.outcomeCorrelations;
    correlations_.predictors = dialog.predictorCorrelations;
    MarkOutputsUnknown();
}

void CEff_Exact_MRC_Random::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked) {
        if (id == kIntervalRadioId || id == kCorrelationsRadioId) {
            ApplyMode(id == kIntervalRadioId ? rr::kFromInterval : rr::kFromCorrelations);
            return;
        }
        if (id == kSpecifyMatricesId) {
            SpecifyMatrices();
            return;
        }
    }
    // Any edit except one to the effect size field itself resets the outputs.
    if (event == platform::ControlEvent::TextEdited && id != kEffectSizeId) MarkOutputsUnknown();
    CEffectSizePanel::OnControlEvent(id, event);
}

// A check error and a failure reported by rr::Compute are handled the same way, and Compute is
// skipped when the check fails. Bounds are shown only in interval mode. last_ keeps the whole
// result for PlanTransfer.
bool CEff_Exact_MRC_Random::CalculateEffectSize(double* effect) {
    const rr::Inputs inputs = Inputs();
    std::optional<effectsize::FieldError> error = rr::Check(inputs);
    rr::Result result;
    if (!error) {
        result = rr::Compute(inputs);
        error = result.failure;
    }
    if (error) {
        MarkOutputsUnknown();
        ShowFieldError(kFieldIds[error->field], error->message);
        return false;
    }
    if (inputs.mode == rr::kFromInterval) {
        const double shown[4] = {result.lower, result.upper, result.lowerBound, result.upperBound};
        for (int k = 0; k < 4; ++k) SetDlgItemDouble(kOutputIds[k], shown[k], "%.7g");
    }
    last_ = result;
    *effect = result.rho2;
    return true;
}

// Takes the last calculated result but replaces its ρ² with the effect passed in, and re-reads the
// form's inputs at transfer time.
effectsize::TransferPlan CEff_Exact_MRC_Random::PlanTransfer(double effect) {
    rr::Result result = last_;
    result.rho2 = effect;
    return rr::PlanTransfer(Inputs(), result);
}
