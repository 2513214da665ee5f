/*
 * Implements two repeated-measures panels that yield an effect size f. `CEff_F_RMM_Omni` works
 * from group means and sizes in a table, together with the group count, sigma, measurements,
 * correlation and an equal n. `model_` holds the applied state and fixes the table's row count; a
 * typed count takes effect only through `ApplyGroupCount` or `FollowFieldTexts`.
 * `CEff_F_RM_Special` works from variances or partial eta squared. Up to three extra rows come
 * from `special::ExtraRows`, chosen by the test's effect specification and test id; `model_` keeps
 * the record and `mode_` the last applied mode. Both panels read the specification option from the
 * host, and `PlanTransfer` pairs the result with counts read from the main window.
 */
#include "app/panels/rm_forms.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>

#include "analysis/ids.h"
#include "analysis/option_declarations.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/drawer/panel_host.h"
#include "app/panels/focus_out_check.h"
#include "app/panels/group_table.h"
#include "app/widgets/spin_buttons.h"
#include "app/widgets/ui_helpers.h"
#include "effectsize/design_counts.h"
#include "effectsize/text_fields.h"
#include "power/f/power_f_repeated.h"
#include "ui/grid/grid_ctrl.h"

namespace omni = effectsize::rm_omnibus;
namespace special = effectsize::rm_special;

namespace {

using platform::ControlKind;
using platform::kAlignRight;
using platform::kNoControlId;
using platform::kReadOnly;
using platform::kStyleNone;

// Shared by both forms. Close sits at width − 65, so its 60-unit width leaves a 5-unit margin on
// the right.
constexpr int kPanelWidth = 210;

struct TemplateBuilder {
    platform::DialogTemplate t;
    void Add(int id, ControlKind kind, const char* caption, platform::DialogRect rect,
             unsigned style = kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    }
    // Places Calculate and Close on row y and the transfer button at y + 16. The height y + 34
    // leaves 4 units under the 14-high transfer button; for y 208 the form is 242 high.
    void AddButtons(int y) {
        Add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
            {5, y, 60, 14});
        Add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close",
            {kPanelWidth - 65, y, 60, 14});
        Add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
            "Calculate and transfer to main window", {5, y + 16, kPanelWidth - 10, 14});
        t.height = y + 34;
    }
};

platform::DialogTemplate OmnibusForm() {
    using Form = CEff_F_RMM_Omni;
    TemplateBuilder b;
    b.t.id = 247;
    b.t.width = kPanelWidth;
    b.Add(kNoControlId, ControlKind::Label, "Number of groups", {5, 6, 120, 10});
    b.Add(Form::kGroupCountId, ControlKind::Edit, "", {130, 4, 64, 12}, kAlignRight);
    // An empty area that `OnInitialUpdate` fills with spin buttons for the count edit to its left.
    b.Add(Form::kGroupSpinId, ControlKind::Area, "", {195, 4, 10, 12});
    b.Add(Form::kSigmaLabelId, ControlKind::Label, "", {5, 20, 120, 10});
    b.Add(Form::kSigmaId, ControlKind::Edit, "", {130, 18, 75, 12}, kAlignRight);
    b.Add(Form::kMeasurementsLabelId, ControlKind::Label, "Number of measurements",
          {5, 34, 120, 10});
    b.Add(Form::kMeasurementsId, ControlKind::Edit, "", {130, 32, 64, 12}, kAlignRight);
    b.Add(Form::kMeasurementsSpinId, ControlKind::Area, "", {195, 32, 10, 12});
    b.Add(Form::kCorrelationLabelId, ControlKind::Label, "Corr among rep  measures",
          {5, 48, 120, 10});
    b.Add(Form::kCorrelationId, ControlKind::Edit, "", {130, 46, 75, 12}, kAlignRight);
    // The area that receives the group table in `OnInitialUpdate`.
    b.Add(Form::kGridId, ControlKind::Area, "", {5, 62, 200, 90});
    b.Add(Form::kEqualNButtonId, ControlKind::PushButton, "Equal n", {5, 157, 60, 14});
    b.Add(Form::kEqualNId, ControlKind::Edit, "", {130, 158, 75, 12}, kAlignRight);
    b.Add(kNoControlId, ControlKind::Label, "Total sample size", {5, 176, 120, 10});
    b.Add(Form::kTotalId, ControlKind::Edit, "", {130, 174, 75, 12}, kAlignRight | kReadOnly);
    b.Add(Form::kEffectLabelId, ControlKind::Label, "Effect size f", {5, 192, 120, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {130, 190, 75, 12},
          kAlignRight | kReadOnly);
    b.AddButtons(208);
    return b.t;
}

platform::DialogTemplate SpecialForm() {
    using Form = CEff_F_RM_Special;
    TemplateBuilder b;
    b.t.id = 249;
    b.t.width = kPanelWidth;
    b.Add(Form::kFromVariancesRadioId, ControlKind::RadioButton, "From variances", {5, 4, 120, 10},
          platform::kGroup);
    b.Add(Form::kEffectVarianceLabelId, ControlKind::Label, "Variance explained by effect",
          {15, 18, 135, 10});
    b.Add(Form::kEffectVarianceId, ControlKind::Edit, "", {152, 16, 53, 12}, kAlignRight);
    b.Add(Form::kVarianceLabelId, ControlKind::Label, "", {15, 32, 135, 10});
    b.Add(Form::kErrorVarianceId, ControlKind::Edit, "", {152, 30, 53, 12}, kAlignRight);
    // Extra rows at y 46, 60 and 74. `ApplyLayout` captions and shows only the rows the test uses.
    for (int row = 0; row < 3; ++row) {
        const int y = 46 + 14 * row;
        b.Add(Form::kRowLabelIds[row], ControlKind::Label, "", {15, y + 2, 135, 10});
        b.Add(Form::kRowEditIds[row], ControlKind::Edit, "", {152, y, 53, 12}, kAlignRight);
    }
    b.Add(Form::kDirectRadioId, ControlKind::RadioButton, "Direct", {5, 90, 120, 10});
    b.Add(Form::kEta2LabelId, ControlKind::Label, "", {15, 104, 135, 10});
    b.Add(Form::kEta2Id, ControlKind::Edit, "", {152, 102, 53, 12}, kAlignRight);
    b.Add(Form::kEffectLabelId, ControlKind::Label, "Effect size f", {5, 122, 135, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {152, 120, 53, 12},
          kAlignRight | kReadOnly);
    b.AddButtons(138);
    return b.t;
}

// The test's effect-size specification and the label of its effect size.
int SpecificationOf(PanelHost* host) {
    // With no host, no current test or no option value, the specification is 0.
    const auto specification =
        TestOptionValue(host ? host->CurrentTest() : nullptr, kEffectSpecificationOption);
    return static_cast<int>(specification.value_or(0));
}

std::string EffectLabelOf(int specification) {
    // Specification 0 names f, 2 names the FU parameter, and any other value names the FV
    // parameter.
    if (specification == 0) return ParameterNames[kEffectSizeFId];
    if (specification == 2) return ParameterNames[kEffectSizeFUId];
    return ParameterNames[kEffectSizeFVId];
}

// Null when there is no host or the main window shows no parameter of that name.
Property* MainInput(PanelHost* host, int id) {
    return host ? host->FindParameter(ParameterNames[id]) : nullptr;
}

std::optional<long> MainCount(PanelHost* host, int id) {
    Property* shown = MainInput(host, id);
    // Empty when the parameter is absent; otherwise whatever `effectsize::WholeOf` makes of its
    // text.
    return shown ? effectsize::WholeOf(shown->text) : std::nullopt;
}

}  // namespace

// --- Between factors from means ----------------------------------------------

CEff_F_RMM_Omni::CEff_F_RMM_Omni(PanelHost* host) : CEffectSizePanel(OmnibusForm(), host) {}

int CEff_F_RMM_Omni::Specification() const {
    return SpecificationOf(Host());
}

void CEff_F_RMM_Omni::OnInitialUpdate() {
    SetDlgItemLabel(kSigmaLabelId, "SD $\\sigma$ within each group");
    if (QWidget* area = Control(kGroupSpinId)) {
        // The spin buttons are parented to the placeholder area and fill it. A step in the group
        // count resizes the table at once.
        auto* spin = new SpinButtons(Edit(kGroupCountId), omni::kMinGroups, omni::kMaxGroups, area);
        spin->setGeometry(area->rect());
        spin->SetOnStep([this] { ApplyGroupCount(); });
    }
    if (QWidget* area = Control(kMeasurementsSpinId)) {
        // The measurements spin runs from 1 to 200, and a step only clears the result.
        auto* spin = new SpinButtons(Edit(kMeasurementsId), 1, 200, area);
        spin->setGeometry(area->rect());
        spin->SetOnStep([this] { MarkResultUnknown(); });
    }
    if (QWidget* area = Control(kGridId))
        grid_ = CreateGroupTable(area, this, kGridId, model_.groups, &cellFont_);
    // Defaults are shown before the base panel's initial update runs.
    ShowInputs(omni::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
    // Enter in "Number of groups" resizes the table instead of calculating;
    // leaving the field (Tab, a click elsewhere) resizes it too.
    if (QLineEdit* count = Edit(kGroupCountId)) {
        // Removes every connection from the count field's Enter to this panel, so the lambda below
        // is the only response to Enter.
        disconnect(count, &QLineEdit::returnPressed, this, nullptr);
        connect(count, &QLineEdit::returnPressed, this, [this] { ApplyGroupCount(); });
        // Returns true when the typed count already equals the table's groups, with no rebuild.
        // Otherwise it returns what `ApplyGroupCount` returns, which is false for an unreadable
        // count.
        auto* leaving = new FocusOutCheck(this, [this](QLineEdit*) {
            const std::optional<int> typed = omni::TypedGroupCount(Inputs());
            return (typed && *typed == model_.groups) || ApplyGroupCount();
        });
        leaving->Watch(count);
    }
}

omni::Inputs CEff_F_RMM_Omni::Inputs() const {
    // The table is read with `model_.groups` rows, so a count typed but not applied does not
    // change what is read.
    omni::Inputs inputs = model_;
    inputs.text[omni::kGroups] = GetDlgItemString(kGroupCountId);
    inputs.text[omni::kSigma] = GetDlgItemString(kSigmaId);
    inputs.text[omni::kMeasurements] = GetDlgItemString(kMeasurementsId);
    inputs.text[omni::kCorrelation] = GetDlgItemString(kCorrelationId);
    inputs.text[omni::kEqualN] = GetDlgItemString(kEqualNId);
    if (grid_) ReadGroupTable(grid_, model_.groups, &inputs.table);
    return inputs;
}

void CEff_F_RMM_Omni::ShowInputs(const omni::Inputs& inputs) {
    model_ = inputs;
    SetDlgItemString(kGroupCountId, inputs.text[omni::kGroups]);
    SetDlgItemString(kSigmaId, inputs.text[omni::kSigma]);
    SetDlgItemString(kMeasurementsId, inputs.text[omni::kMeasurements]);
    SetDlgItemString(kCorrelationId, inputs.text[omni::kCorrelation]);
    SetDlgItemString(kEqualNId, inputs.text[omni::kEqualN]);
    RebuildGrid();
    // The total is computed from the record just shown.
    SetDlgItemLong(kTotalId, omni::TotalN(model_));
}

void CEff_F_RMM_Omni::RebuildGrid() {
    // Every refill of the table makes the effect size stale.
    if (grid_) FillGroupTable(grid_, model_.table, model_.groups, cellFont_);
    MarkResultUnknown();
}

bool CEff_F_RMM_Omni::ApplyGroupCount() {
    const omni::Inputs inputs = Inputs();
    const std::optional<int> count = omni::TypedGroupCount(inputs);
    if (!count) {
        ShowFieldError(kGroupCountId, omni::kGroupCountMessage);
        return false;
    }
    // `model_` changes only after the count is accepted. A refusal leaves the table and total as
    // they were.
    model_ = inputs;
    omni::SetGroupCount(&model_, *count);
    RebuildGrid();
    // The total follows the groups shown at once, not at the next
    // calculation.
    SetDlgItemLong(kTotalId, omni::TotalN(model_));
    return true;
}

// The silent counterpart of `ApplyGroupCount`: an unreadable or unchanged count does nothing and
// shows no error.
void CEff_F_RMM_Omni::FollowFieldTexts() {
    const std::optional<int> typed = omni::TypedGroupCount(Inputs());
    if (!typed || *typed == model_.groups) return;
    model_ = Inputs();
    omni::SetGroupCount(&model_, *typed);
    RebuildGrid();
    SetDlgItemLong(kTotalId, omni::TotalN(model_));
}

long CEff_F_RMM_Omni::OnGridNotify(const GridNotify& note) {
    // A finished cell edit updates `model_` and the total and clears the result. Other
    // notifications are ignored, and 0 is returned for all of them.
    if (note.code == kNotifyEndLabelEdit) {
        model_ = Inputs();
        SetDlgItemLong(kTotalId, omni::TotalN(model_));
        MarkResultUnknown();
    }
    return 0;
}

std::string CEff_F_RMM_Omni::FieldName(int controlId) const {
    return controlId == kEqualNId ? "Equal n" : std::string();
}

bool CEff_F_RMM_Omni::SaveInputs(PropertyList* store) {
    omni::Save(Inputs(), store);
    return true;
}

bool CEff_F_RMM_Omni::RestoreInputs(PropertyList* store) {
    omni::Inputs inputs = Inputs();
    omni::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

void CEff_F_RMM_Omni::SetUpAfterOpening(int testId) {
    (void)testId;
    // Specification 0 disables the measurements and correlation controls; other specifications
    // enable them.
    const int spec = Specification();
    for (const int id : {kMeasurementsId, kMeasurementsSpinId, kMeasurementsLabelId, kCorrelationId,
                         kCorrelationLabelId}) {
        if (QWidget* control = Control(id)) control->setEnabled(spec != 0);
    }
    SetDlgItemLabel(kEffectLabelId, EffectLabelOf(spec));
    omni::Inputs inputs = Inputs();
    omni::MainValues main;
    main.groups = MainCount(Host(), kNumberOfGroupsId);
    main.measurements = MainCount(Host(), kNumberOfMeasurementsId);
    // The correlation is copied as text, without parsing.
    if (Property* rho = MainInput(Host(), kRepeatedMeasuresCorrelationId))
        main.correlation = rho->text;
    omni::SetUpFromMainWindow(&inputs, main);
    ShowInputs(inputs);
}

void CEff_F_RMM_Omni::OnControlEvent(int id, platform::ControlEvent event) {
    // Equal n rewrites the record through `omni::ApplyEqualN`. A refusal is shown at its field, or
    // at its table cell, and leaves the form unchanged.
    if (event == platform::ControlEvent::Clicked && id == kEqualNButtonId) {
        omni::Inputs inputs = Inputs();
        if (const auto error = omni::ApplyEqualN(&inputs)) {
            ShowError(*error);
            return;
        }
        ShowInputs(inputs);
        return;
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

int CEff_F_RMM_Omni::ControlOf(int field) const {
    int group = 0;
    bool sizeColumn = false;
    // Any table-cell field maps to the grid. The other ids follow the field order `kGroups`,
    // `kSigma`, `kMeasurements`, `kCorrelation`, `kEqualN`.
    if (omni::CellOf(field, &group, &sizeColumn)) return kGridId;
    const int ids[omni::kFieldCount] = {kGroupCountId, kSigmaId, kMeasurementsId, kCorrelationId,
                                        kEqualNId};
    return ids[field];
}

// Returns true for the two controls this panel checks itself, setting `refusal` only on an error.
// It returns false to leave other controls to the base rules.
bool CEff_F_RMM_Omni::OwnFieldRule(int controlId, std::optional<std::string>* refusal) {
    if (controlId == kGroupCountId) {
        if (!omni::TypedGroupCount(Inputs())) *refusal = omni::kGroupCountMessage;
        return true;
    }
    if (controlId == kEqualNId) {
        omni::Inputs inputs = Inputs();
        if (const auto error = omni::ApplyEqualN(&inputs)) *refusal = error->message;
        return true;
    }
    return false;
}

std::optional<effectsize::FieldError> CEff_F_RMM_Omni::CalculationRefusal() {
    omni::Inputs inputs = Inputs();
    const std::optional<int> typed = omni::TypedGroupCount(inputs);
    if (!typed) return effectsize::FieldError{kGroupCountId, omni::kGroupCountMessage};
    // The typed count is applied to a copy, so the check sees the groups a calculation would use
    // without touching `model_` or the grid.
    omni::SetGroupCount(&inputs, *typed);
    const auto error = omni::Check(inputs, Specification());
    if (!error) return std::nullopt;
    return effectsize::FieldError{ControlOf(error->field), error->message};
}

void CEff_F_RMM_Omni::ShowError(const effectsize::FieldError& error) {
    int group = 0;
    bool sizeColumn = false;
    if (!omni::CellOf(error.field, &group, &sizeColumn)) {
        ShowFieldError(ControlOf(error.field), error.message);
        return;
    }
    ShowFieldError(kGridId, error.message);
    if (!grid_) return;
    // Table rows are offset by one from groups, and the size column is 2, other cells 1. An error
    // in group 2's size therefore selects cell (3, 2) and moves focus there.
    const int row = group + 1;
    const int col = sizeColumn ? 2 : 1;
    grid_->EnsureVisible(row, col);
    grid_->SetFocusCell(row, col);
    grid_->SetSelectedRange(row, col, row, col);
    grid_->setFocus(Qt::OtherFocusReason);
}

bool CEff_F_RMM_Omni::CalculateEffectSize(double* effect) {
    // A count typed without Enter takes effect first, so that the table
    // shows the groups the effect size is computed from.
    const std::optional<int> typed = omni::TypedGroupCount(Inputs());
    if (!typed) {
        ShowError({omni::kGroups, omni::kGroupCountMessage});
        return false;
    }
    // The count is applied only when it differs from the table. A refused count stops the
    // calculation.
    if (*typed != model_.groups && !ApplyGroupCount()) return false;
    const omni::Inputs inputs = Inputs();
    const int spec = Specification();
    if (const auto error = omni::Check(inputs, spec)) {
        ShowError(*error);
        return false;
    }
    model_ = inputs;
    // `last_` is kept for `PlanTransfer`, and the total shown is the one computed.
    last_ = omni::Compute(inputs, spec);
    RebuildGrid();
    SetDlgItemLong(kTotalId, last_.totalN);
    *effect = last_.f;
    return true;
}

effectsize::TransferPlan CEff_F_RMM_Omni::PlanTransfer(double effect) {
    omni::TestContext context;
    context.specification = Specification();
    context.mainGroups = MainCount(Host(), kNumberOfGroupsId);
    context.mainMeasurements = MainCount(Host(), kNumberOfMeasurementsId);
    context.mainTotal = MainCount(Host(), kTotalSampleSizeId);
    omni::Result result = last_;
    // The effect passed in overrides `last_.f` in the plan.
    result.f = effect;
    return omni::PlanTransfer(model_, result, context);
}

// --- Special effects ----------------------------------------------------------

CEff_F_RM_Special::CEff_F_RM_Special(PanelHost* host, int varianceType)
    : CEffectSizePanel(SpecialForm(), host), varianceType_(varianceType) {
    // `varianceType_` and `model_.varianceType` start equal. `SetVarianceType` keeps them in step
    // afterwards.
    model_.varianceType = varianceType;
}

int CEff_F_RM_Special::SetVarianceType(int type) {
    varianceType_ = type;
    model_.varianceType = type;
    return type;
}

special::TestContext CEff_F_RM_Special::Context() const {
    special::TestContext context;
    context.specification = SpecificationOf(Host());
    // A `testId_` of 0 means the panel was not opened for a test. The current test's id is then
    // used, or `kRepeatedBetweenTestId` when there is none.
    context.testId = testId_;
    if (context.testId == 0) {
        PowerAnalysis* test = Host() ? Host()->CurrentTest() : nullptr;
        context.testId = test ? test->GetTestId() : kRepeatedBetweenTestId;
    }
    return context;
}

int CEff_F_RM_Special::EditOf(int field) const {
    switch (field) {
        case special::kEffectVariance:
            return kEffectVarianceId;
        case special::kErrorVariance:
            return kErrorVarianceId;
        case special::kEta2:
            return kEta2Id;
        default:
            break;
    }
    // Fields beyond the three fixed ones have an edit only when `ExtraRows` lists them for this
    // context; otherwise 0.
    const special::TestContext context = Context();
    for (const special::ExtraRow& row : special::ExtraRows(context.specification, context.testId))
        if (row.field == field) return row.controlId;
    return 0;
}

special::Inputs CEff_F_RM_Special::Inputs() const {
    special::Inputs inputs = model_;
    for (int field = 0; field < special::kFieldCount; ++field) {
        // Fields without an edit keep their text from `model_`. Mode 1 is read only when the radio
        // index is 1.
        if (const int id = EditOf(field)) inputs.text[field] = GetDlgItemString(id);
    }
    inputs.mode = RadioIndex(kFromVariancesRadioId) == 1 ? 1 : 0;
    inputs.varianceType = varianceType_;
    return inputs;
}

void CEff_F_RM_Special::ShowInputs(const special::Inputs& inputs) {
    model_ = inputs;
    for (int field = 0; field < special::kFieldCount; ++field) {
        if (const int id = EditOf(field)) SetDlgItemString(id, inputs.text[field]);
    }
    SetRadioIndex(kFromVariancesRadioId, inputs.mode);
    ApplyMode(inputs.mode);
}

void CEff_F_RM_Special::ApplyLayout() {
    const special::TestContext context = Context();
    // A row that the chosen way of giving the effect leaves unused is hidden:
    // a disabled edit without a label only puzzles.
    for (int row = 0; row < 3; ++row) {
        // Every extra row is cleared, disabled and hidden first. Then only the rows `ExtraRows`
        // lists are captioned and shown, and enabling them is left to `ApplyMode`.
        SetDlgItemString(kRowLabelIds[row], "");
        SetDlgItemString(kRowEditIds[row], "");
        for (const int id : {kRowEditIds[row], kRowLabelIds[row]}) {
            if (QWidget* control = Control(id)) {
                control->setEnabled(false);
                control->setVisible(false);
            }
        }
    }
    SetDlgItemLabel(kVarianceLabelId, special::VarianceLabel(context.specification));
    SetDlgItemLabel(kEta2LabelId, "Partial $\\eta$$^2$");
    SetDlgItemLabel(kEffectLabelId, EffectLabelOf(context.specification));
    for (const special::ExtraRow& row : special::ExtraRows(context.specification, context.testId)) {
        for (int i = 0; i < 3; ++i) {
            if (kRowEditIds[i] != row.controlId) continue;
            SetDlgItemLabel(kRowLabelIds[i], row.label);
            for (const int id : {kRowEditIds[i], kRowLabelIds[i]})
                if (QWidget* control = Control(id)) control->setVisible(true);
        }
    }
    // Closes up the hidden rows.
    CloseUpHiddenRows();
}

void CEff_F_RM_Special::ApplyMode(int mode) {
    const special::TestContext context = Context();
    const bool fromVariances = mode == 0;
    for (const int id :
         {kVarianceLabelId, kEffectVarianceLabelId, kEffectVarianceId, kErrorVarianceId})
        if (QWidget* control = Control(id)) control->setEnabled(fromVariances);
    for (const special::ExtraRow& row : special::ExtraRows(context.specification, context.testId)) {
        for (int i = 0; i < 3; ++i) {
            if (kRowEditIds[i] != row.controlId) continue;
            for (const int id : {kRowEditIds[i], kRowLabelIds[i]})
                if (QWidget* control = Control(id)) control->setEnabled(fromVariances);
        }
    }
    // In variance mode partial eta squared is computed, so its edit becomes read-only.
    if (QLineEdit* eta2 = Edit(kEta2Id)) eta2->setReadOnly(fromVariances);
    mode_ = fromVariances ? 0 : 1;
    MarkResultUnknown();
}

void CEff_F_RM_Special::ChooseMode(int mode) {
    // The click has moved the radio already; the fields are read as the
    // mode shown until then reads them, and a field refused keeps it.
    special::Inputs inputs = Inputs();
    // `mode_` replaces the radio's new position, so `SwitchMode` converts from the mode shown
    // until the click.
    inputs.mode = mode_;
    if (const auto error = special::SwitchMode(&inputs, Context(), mode)) {
        SetRadioIndex(kFromVariancesRadioId, mode_);
        ShowFieldError(EditOf(error->field), error->message);
        return;
    }
    ShowInputs(inputs);
}

void CEff_F_RM_Special::OnInitialUpdate() {
    // The layout comes first, so the rows are captioned and shown before `model_`'s values are
    // written into them.
    ApplyLayout();
    ShowInputs(model_);
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_F_RM_Special::SaveModeInputs(PropertyList* store) {
    // With no store there is nothing to fill, and the call succeeds.
    if (!store) return true;
    // A field the store lacks gets its default text, in the store and shown.
    special::Inputs inputs = Inputs();
    const special::Inputs defaults;
    for (int field = 0; field < special::kFieldCount; ++field) {
        // Fields the store already holds keep their current text. Each missing key gets the
        // default text, which is both saved and shown.
        if (store->Find(special::StoreKey(field))) continue;
        inputs.text[field] = defaults.text[field];
        effectsize::SaveTextField(store, special::StoreKey(field), inputs.text[field]);
    }
    ShowInputs(inputs);
    return true;
}

bool CEff_F_RM_Special::SaveInputs(PropertyList* store) {
    special::Save(Inputs(), store);
    return true;
}

bool CEff_F_RM_Special::RestoreInputs(PropertyList* store) {
    special::Inputs inputs = Inputs();
    special::Restore(store, &inputs);
    // The restored variance type is applied to the panel as well as the record before showing it.
    SetVarianceType(inputs.varianceType);
    ShowInputs(inputs);
    return true;
}

void CEff_F_RM_Special::SetUpAfterOpening(int testId) {
    // Stored first, so `Context()` uses this test id from here on.
    testId_ = testId;
    // Opened alone for the within and interaction tests, the panel names the
    // denominator as the variance within groups.
    if (testId == kRepeatedWithinTestId || testId == kRepeatedInteractionTestId) SetVarianceType(1);
    // Read before `ApplyLayout`, which empties the row edits.
    special::Inputs inputs = Inputs();
    ApplyLayout();
    // The rows the specification shows start from the main window's values.
    const special::TestContext context = Context();
    // Maps each field to a main-window parameter: fields 3 to 6 take measurements, correlation,
    // groups and total sample size, and the first three fields take no parameter.
    const int parameters[special::kFieldCount] = {-1,
                                                  -1,
                                                  -1,
                                                  kNumberOfMeasurementsId,
                                                  kRepeatedMeasuresCorrelationId,
                                                  kNumberOfGroupsId,
                                                  kTotalSampleSizeId};
    for (const special::ExtraRow& row : special::ExtraRows(context.specification, context.testId)) {
        if (Property* shown = MainInput(Host(), parameters[row.field]))
            inputs.text[row.field] = shown->text;
    }
    ShowInputs(inputs);
}

void CEff_F_RM_Special::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked &&
        (id == kFromVariancesRadioId || id == kDirectRadioId)) {
        ChooseMode(id == kDirectRadioId ? 1 : 0);
        return;
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

bool CEff_F_RM_Special::CalculateEffectSize(double* effect) {
    const special::Inputs inputs = Inputs();
    // `special::Compute` both checks and computes. An error is shown at the field's edit and
    // leaves `model_` unchanged.
    const special::Result result = special::Compute(inputs, Context());
    if (result.error) {
        ShowFieldError(EditOf(result.error->field), result.error->message);
        return false;
    }
    model_ = inputs;
    // In variance mode the derived partial eta squared is written back to its edit.
    if (inputs.mode == 0) SetDlgItemDouble(kEta2Id, result.eta2, "%.7g");
    *effect = result.f;
    return true;
}

effectsize::TransferPlan CEff_F_RM_Special::PlanTransfer(double effect) {
    // Each main-window count is empty when the window does not show it.
    special::MainCounts main;
    main.groups = MainCount(Host(), kNumberOfGroupsId);
    main.measurements = MainCount(Host(), kNumberOfMeasurementsId);
    main.total = MainCount(Host(), kTotalSampleSizeId);
    return special::PlanTransfer(Inputs(), effect, Context(), main);
}
