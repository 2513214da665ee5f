/*
 * Builds three ANOVA effect-size panels from dialog templates. The omnibus form has a group count,
 * stepper arrows, a per-group table, SD, equal n and total. The special-effects form is fed from
 * two variances or a typed partial eta squared. The selector keeps one of the two in drawer pane
 * 1. Each panel reads its controls into an Inputs value, leaves checking, computing, saving and
 * restoring to the matching effectsize functions, and writes back with ShowInputs. The base
 * CEffectSizePanel calls the overridden hooks and receives every control event a panel does not
 * handle. Switching procedure saves the shown panel into the current input store, replaces it and
 * restores the new one from that store.
 */
#include "app/panels/anova_forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "app/drawer/field_texts.h"
#include "app/drawer/panel_host.h"
#include "app/panels/focus_out_check.h"
#include "app/panels/group_table.h"
#include "app/widgets/ui_helpers.h"
#include "effectsize/anova_selector.h"
#include "ui/grid/grid_ctrl.h"

namespace omni = effectsize::anova_omnibus;
namespace special = effectsize::anova_special;
namespace selector = effectsize::anova_selector;

namespace {

using platform::ControlKind;
using platform::kAlignRight;
using platform::kNoControlId;
using platform::kReadOnly;
using platform::kStyleNone;

// All three forms share this width; the Close button sits at 210 - 65 = 145, and the transfer
// button spans 200 units.
constexpr int kPanelWidth = 210;

// Collects controls in the order they are added. AddButtons also sets the template's height, so it
// is called last.
struct TemplateBuilder {
    platform::DialogTemplate t;
    void Add(int id, ControlKind kind, const char* caption, platform::DialogRect rect,
             unsigned style = kStyleNone, std::vector<std::string> items = {}) {
        t.controls.push_back({id, kind, caption, rect, style, std::move(items)});
    }
    // "Calculate", "Close" and the transfer button below row `y`.
    void AddButtons(int y) {
        Add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
            {5, y, 60, 14});
        Add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close",
            {kPanelWidth - 65, y, 60, 14});
        Add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
            "Calculate and transfer to main window", {5, y + 16, kPanelWidth - 10, 14});
        // The transfer button ends at y + 30, which leaves 4 units below it; the omnibus form,
        // with y = 188, is 222 high.
        t.height = y + 34;
    }
};

// The spin and grid areas are placeholders that OnInitialUpdate fills. The SD label is left empty
// here for the caption SetDlgItemLabel gives it.
platform::DialogTemplate OmnibusForm() {
    using Form = CEff_F_Anova_Omni;
    TemplateBuilder b;
    b.t.id = 159;
    b.t.width = kPanelWidth;
    b.Add(kNoControlId, ControlKind::Label, "Number of groups", {5, 6, 90, 10});
    b.Add(Form::kGroupCountId, ControlKind::Edit, "", {130, 4, 64, 12}, kAlignRight);
    b.Add(Form::kSpinId, ControlKind::Area, "", {195, 4, 10, 12});
    b.Add(Form::kGridId, ControlKind::Area, "", {5, 20, 200, 96});
    b.Add(Form::kSigmaLabelId, ControlKind::Label, "", {5, 124, 120, 10});
    b.Add(Form::kSigmaId, ControlKind::Edit, "", {130, 122, 75, 12}, kAlignRight);
    b.Add(Form::kEqualNButtonId, ControlKind::PushButton, "Equal n", {5, 137, 60, 14});
    b.Add(Form::kEqualNId, ControlKind::Edit, "", {130, 138, 75, 12}, kAlignRight);
    b.Add(kNoControlId, ControlKind::Label, "Total sample size", {5, 156, 120, 10});
    // The total is read-only and changes only through ShowTotal.
    b.Add(Form::kTotalId, ControlKind::Edit, "", {130, 154, 75, 12}, kAlignRight | kReadOnly);
    b.Add(kNoControlId, ControlKind::Label, "Effect size f", {5, 172, 120, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {130, 170, 75, 12},
          kAlignRight | kReadOnly);
    b.AddButtons(188);
    return b.t;
}

platform::DialogTemplate SpecialForm() {
    using Form = CEff_F_Anova_Special;
    TemplateBuilder b;
    b.t.id = 158;
    b.t.width = kPanelWidth;
    b.Add(Form::kFromVariancesRadioId, ControlKind::RadioButton, "From variances", {5, 4, 120, 10},
          platform::kGroup);
    b.Add(Form::kEffectVarianceLabelId, ControlKind::Label, "Variance explained by special effect",
          {15, 18, 135, 10});
    b.Add(Form::kFieldIds[special::kEffectVariance], ControlKind::Edit, "", {152, 16, 53, 12},
          kAlignRight);
    // Its text comes from SetVarianceType.
    b.Add(Form::kVarianceLabelId, ControlKind::Label, "", {15, 32, 135, 10});
    b.Add(Form::kFieldIds[special::kErrorVariance], ControlKind::Edit, "", {152, 30, 53, 12},
          kAlignRight);
    b.Add(Form::kDirectRadioId, ControlKind::RadioButton, "Direct", {5, 48, 120, 10});
    b.Add(Form::kEta2LabelId, ControlKind::Label, "", {15, 62, 135, 10});
    b.Add(Form::kFieldIds[special::kEta2], ControlKind::Edit, "", {152, 60, 53, 12}, kAlignRight);
    b.Add(kNoControlId, ControlKind::Label, "Effect size f", {5, 80, 120, 10});
    b.Add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {152, 78, 53, 12},
          kAlignRight | kReadOnly);
    b.AddButtons(96);
    return b.t;
}

// No buttons: the panel only chooses the procedure. The list's index is the method number that
// method_ and ReplaceSubPanel use.
platform::DialogTemplate SelectorForm() {
    TemplateBuilder b;
    b.t.id = 189;
    b.t.width = kPanelWidth;
    b.t.height = 34;
    b.Add(kNoControlId, ControlKind::GroupBox, "Select procedure", {5, 2, kPanelWidth - 10, 29});
    b.Add(CEff_SelectAnovaOmniSpecial::kMethodListId, ControlKind::DropDownList, "",
          {12, 13, kPanelWidth - 24, 40}, kStyleNone,
          {selector::kEntries[0], selector::kEntries[1]});
    return b.t;
}

// The main window's whole-number input `id`, when it shows one.
std::optional<long> MainWhole(PanelHost* host, int id) {
    // Empty without a host, without a shown parameter or without a readable number. Otherwise the
    // value is truncated toward zero, so 12.9 gives 12 and -3.5 gives -3.
    Property* shown = host ? host->FindParameter(ParameterNames[id]) : nullptr;
    double value = 0.0;
    if (!shown || !effectsize::ReadPanelNumber(shown->text, &value)) return std::nullopt;
    return static_cast<long>(std::trunc(value));
}

// The form's edit of an edit field of the omnibus inputs.
int OmnibusEditId(int field) {
    // Any field other than the count and SD maps to the equal-n edit; callers use it only for
    // fields that CellOf places outside the table.
    switch (field) {
        case omni::kGroupCount:
            return CEff_F_Anova_Omni::kGroupCountId;
        case omni::kSigma:
            return CEff_F_Anova_Omni::kSigmaId;
        default:
            return CEff_F_Anova_Omni::kEqualNId;
    }
}

}  // namespace

// --- One-way ANOVA, omnibus ----------------------------------------------

CEff_F_Anova_Omni::CEff_F_Anova_Omni(PanelHost* host) : CEffectSizePanel(OmnibusForm(), host) {}

void CEff_F_Anova_Omni::OnInitialUpdate() {
    SetDlgItemLabel(kSigmaLabelId, "SD $\\sigma$ within each group");
    if (QWidget* spin = Control(kSpinId)) {
        // Two arrow buttons stacked in the spin's place step the count.
        auto* column = new QVBoxLayout(spin);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Step 1 is the up arrow and -1 the down arrow. With no focus policy, a click leaves focus
        // where it was.
        for (const int step : {1, -1}) {
            auto* arrow = new QToolButton(spin);
            arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            arrow->setObjectName(step > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            connect(arrow, &QToolButton::clicked, this, [this, step] { StepGroupCount(step); });
            column->addWidget(arrow);
        }
    }
    if (QWidget* area = Control(kGridId))
        grid_ = CreateGroupTable(area, this, kGridId, model_.groups, &cellFont_);
    ShowInputs(omni::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
    // Enter in "Number of groups" resizes the table instead of calculating;
    // leaving the field (Tab, a click elsewhere) resizes it too.
    if (QLineEdit* count = Edit(kGroupCountId)) {
        // Runs after the base set-up, so every returnPressed connection to this panel made up to
        // here is dropped, including any the base made.
        disconnect(count, &QLineEdit::returnPressed, this, nullptr);
        connect(count, &QLineEdit::returnPressed, this, [this] { ApplyGroupCount(); });
        auto* leaving = new FocusOutCheck(this, [this](QLineEdit*) {
            const std::optional<int> typed = omni::TypedGroupCount(Inputs());
            // Leaving is allowed when the count is unchanged or applies. An unreadable count
            // reports its error through ApplyGroupCount and yields false.
            return (typed && *typed == model_.groups) || ApplyGroupCount();
        });
        leaving->Watch(count);
    }
}

omni::Inputs CEff_F_Anova_Omni::Inputs() const {
    // Starts from model_, so anything not on the form carries over; the three edits and the table
    // rows for model_.groups groups are read over it.
    omni::Inputs inputs = model_;
    inputs.text[omni::kGroupCount] = GetDlgItemString(kGroupCountId);
    inputs.text[omni::kSigma] = GetDlgItemString(kSigmaId);
    inputs.text[omni::kEqualN] = GetDlgItemString(kEqualNId);
    if (grid_) ReadGroupTable(grid_, model_.groups, &inputs.table);
    return inputs;
}

void CEff_F_Anova_Omni::ShowInputs(const omni::Inputs& inputs) {
    // Replaces the model wholesale; rebuilding the table marks any shown result as unknown.
    model_ = inputs;
    SetDlgItemString(kGroupCountId, inputs.text[omni::kGroupCount]);
    SetDlgItemString(kSigmaId, inputs.text[omni::kSigma]);
    SetDlgItemString(kEqualNId, inputs.text[omni::kEqualN]);
    RebuildGrid();
    ShowTotal(omni::TotalN(model_));
}

void CEff_F_Anova_Omni::RebuildGrid() {
    if (grid_) FillGroupTable(grid_, model_.table, model_.groups, cellFont_);
    MarkResultUnknown();
}

void CEff_F_Anova_Omni::ShowTotal(long total) {
    SetDlgItemLong(kTotalId, total);
}

bool CEff_F_Anova_Omni::ApplyGroupCount() {
    // On an unreadable count only the error is shown. Otherwise the edits and the table typed so
    // far are taken into the model before the count changes.
    const omni::Inputs inputs = Inputs();
    const std::optional<int> count = omni::TypedGroupCount(inputs);
    if (!count) {
        ShowFieldError(kGroupCountId, omni::kGroupCountMessage);
        return false;
    }
    model_ = inputs;
    omni::SetGroupCount(&model_, *count);
    RebuildGrid();
    ShowTotal(omni::TotalN(model_));
    return true;
}

void CEff_F_Anova_Omni::FollowFieldTexts() {
    // Unlike ApplyGroupCount, shows no error: an unreadable or unchanged count does nothing.
    const std::optional<int> typed = omni::TypedGroupCount(Inputs());
    if (!typed || *typed == model_.groups) return;
    model_ = Inputs();
    omni::SetGroupCount(&model_, *typed);
    RebuildGrid();
    ShowTotal(omni::TotalN(model_));
}

void CEff_F_Anova_Omni::StepGroupCount(int step) {
    const std::optional<int> typed = omni::TypedGroupCount(Inputs());
    // An unreadable text steps from the current count, and the sum is clamped to the allowed
    // range. With 4 groups and the text left as "x", the up arrow writes 5 unless 4 is already the
    // maximum.
    const int count =
        std::clamp(typed.value_or(model_.groups) + step, omni::kMinGroups, omni::kMaxGroups);
    SetDlgItemString(kGroupCountId, std::to_string(count));
    ApplyGroupCount();
}

long CEff_F_Anova_Omni::OnGridNotify(const GridNotify& note) {
    if (note.code == kNotifyEndLabelEdit) {
        // A finished table edit takes the whole form into the model, so the total follows the
        // sizes typed.
        model_ = Inputs();
        ShowTotal(omni::TotalN(model_));
        MarkResultUnknown();
    }
    return 0;
}

std::string CEff_F_Anova_Omni::FieldName(int controlId) const {
    // Only the equal-n edit has a name here.
    return controlId == kEqualNId ? "Equal n" : std::string();
}

void CEff_F_Anova_Omni::SetUpFromMainWindow(std::optional<long> groups, std::optional<long> total) {
    omni::Inputs inputs = Inputs();
    // RestoreInputs sets restored_. After a restore, or when the main window lacks either number,
    // no equal size is applied; any error from applying it is ignored.
    omni::SetUpFromMainWindow(&inputs, groups, total);
    // Sizes the user typed stay; a first opening shows the equal size.
    if (!restored_ && groups && total) omni::ApplyEqualN(&inputs);
    ShowInputs(inputs);
}

void CEff_F_Anova_Omni::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked && id == kEqualNButtonId) {
        omni::Inputs inputs = Inputs();
        // An error leaves the form untouched; on success, every field the equal size changed is
        // shown.
        if (const auto error = omni::ApplyEqualN(&inputs)) {
            ShowError(*error);
            return;
        }
        ShowInputs(inputs);
        return;
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

void CEff_F_Anova_Omni::ShowError(const effectsize::FieldError& error) {
    int group = 0;
    bool sizeColumn = false;
    // Errors outside the table go to their edit. In the table, row 0 is the header, so group g is
    // row g + 1, with sizes in column 2 and other values in column 1. A size error of group 0
    // selects cell (1, 2).
    if (!omni::CellOf(error.field, &group, &sizeColumn)) {
        ShowFieldError(OmnibusEditId(error.field), error.message);
        return;
    }
    ShowFieldError(kGridId, error.message);
    if (!grid_) return;
    const int row = group + 1;
    const int col = sizeColumn ? 2 : 1;
    grid_->EnsureVisible(row, col);
    grid_->SetFocusCell(row, col);
    grid_->SetSelectedRange(row, col, row, col);
    grid_->setFocus(Qt::OtherFocusReason);
}

bool CEff_F_Anova_Omni::CalculateEffectSize(double* effect) {
    // A count typed without Enter takes effect first, so that the table
    // shows the groups the effect size is computed from.
    const std::optional<int> typed = omni::TypedGroupCount(Inputs());
    if (!typed) {
        ShowError({omni::kGroupCount, omni::kGroupCountMessage});
        return false;
    }
    // The count is applied only when it changed. The inputs are read again afterwards, because
    // applying rebuilds the model and the table.
    if (*typed != model_.groups && !ApplyGroupCount()) return false;
    const omni::Inputs inputs = Inputs();
    if (const auto error = omni::Check(inputs)) {
        ShowError(*error);
        return false;
    }
    model_ = inputs;
    // The result is kept for PlanTransfer, and its totalN is shown as the total.
    last_ = omni::Compute(inputs);
    RebuildGrid();
    ShowTotal(last_.totalN);
    *effect = last_.f;
    return true;
}

// Returns true for the two fields judged here and sets refusal only when they fail; false leaves
// the field to the base. Equal n is tried on a copy, so nothing shown changes.
bool CEff_F_Anova_Omni::OwnFieldRule(int controlId, std::optional<std::string>* refusal) {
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

std::optional<effectsize::FieldError> CEff_F_Anova_Omni::CalculationRefusal() {
    // Checks a copy with the typed count applied, so nothing on the form changes. Table errors are
    // reported against the grid, others against their edit.
    omni::Inputs inputs = Inputs();
    const std::optional<int> typed = omni::TypedGroupCount(inputs);
    if (!typed) return effectsize::FieldError{kGroupCountId, omni::kGroupCountMessage};
    omni::SetGroupCount(&inputs, *typed);
    const auto error = omni::Check(inputs);
    if (!error) return std::nullopt;
    int group = 0;
    bool sizeColumn = false;
    const int control = omni::CellOf(error->field, &group, &sizeColumn)
                            ? static_cast<int>(kGridId)
                            : OmnibusEditId(error->field);
    return effectsize::FieldError{control, error->message};
}

effectsize::TransferPlan CEff_F_Anova_Omni::PlanTransfer(double effect) {
    omni::TestContext context;
    context.groups = MainWhole(Host(), kNumberOfGroupsId);
    context.total = MainWhole(Host(), kTotalSampleSizeId);
    // Transfers the last computed result with the given effect size, against the main window's
    // current group count and total.
    omni::Result result = last_;
    result.f = effect;
    return omni::PlanTransfer(result, model_.groups, context);
}

bool CEff_F_Anova_Omni::SaveInputs(PropertyList* store) {
    omni::Save(Inputs(), store);
    return true;
}

bool CEff_F_Anova_Omni::RestoreInputs(PropertyList* store) {
    omni::Inputs inputs = Inputs();
    omni::Restore(store, &inputs);
    ShowInputs(inputs);
    // Keeps SetUpFromMainWindow from replacing the restored sizes with the equal size.
    restored_ = true;
    return true;
}

// --- ANOVA special effects -------------------------------------------------

CEff_F_Anova_Special::CEff_F_Anova_Special(PanelHost* host)
    : CEffectSizePanel(SpecialForm(), host) {}

void CEff_F_Anova_Special::OnInitialUpdate() {
    SetDlgItemLabel(kEta2LabelId, "Partial $\\eta$$^2$");
    ShowInputs(special::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

special::Inputs CEff_F_Anova_Special::Inputs() const {
    special::Inputs inputs;
    for (int field = 0; field < special::kFieldCount; ++field)
        inputs.text[field] = GetDlgItemString(kFieldIds[field]);
    // With no radio checked the index is negative and reads as mode 0.
    inputs.mode = std::max(0, RadioIndex(kFromVariancesRadioId));
    inputs.varianceType = varianceType_;
    return inputs;
}

void CEff_F_Anova_Special::ShowInputs(const special::Inputs& inputs) {
    for (int field = 0; field < special::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
    SetVarianceType(inputs.varianceType);
    // The radio is set before ApplyMode, which enables the fields and records mode_ from the mode
    // passed.
    SetRadioIndex(kFromVariancesRadioId, inputs.mode);
    ApplyMode(inputs.mode);
}

void CEff_F_Anova_Special::SetVarianceType(int type) {
    varianceType_ = type;
    SetDlgItemString(kVarianceLabelId, special::VarianceLabel(type));
}

void CEff_F_Anova_Special::ApplyMode(int mode) {
    // Any mode other than kDirect counts as from variances; the two variance fields and their
    // labels are disabled in Direct.
    const bool direct = mode == special::kDirect;
    for (const int id : {kEffectVarianceLabelId, kVarianceLabelId,
                         kFieldIds[special::kEffectVariance], kFieldIds[special::kErrorVariance]}) {
        if (QWidget* control = Control(id)) control->setEnabled(!direct);
    }
    // Partial eta squared is shown in both modes; it is typed only in "Direct".
    if (QLineEdit* eta2 = Edit(kFieldIds[special::kEta2])) eta2->setReadOnly(!direct);
    mode_ = direct ? special::kDirect : special::kFromVariances;
    MarkResultUnknown();
}

void CEff_F_Anova_Special::ChooseMode(int mode) {
    // The click has moved the radio already; the fields are read as the
    // mode shown until then reads them, and a field refused keeps it.
    special::Inputs inputs = Inputs();
    // The radio has already moved, so the previous mode_ is put back to read the fields as they
    // were typed. A refusal also moves the radio back.
    inputs.mode = mode_;
    if (const auto error = special::SwitchMode(&inputs, mode)) {
        SetRadioIndex(kFromVariancesRadioId, mode_);
        ShowFieldError(kFieldIds[error->field], error->message);
        return;
    }
    ShowInputs(inputs);
}

void CEff_F_Anova_Special::SetUpAfterOpening(int testId) {
    // Only the two repeated-measures MANOVA tests switch the variance label to type 1; other tests
    // leave it as it is.
    if (testId == kManovaRepeatedWithinTestId || testId == kManovaRepeatedInteractionTestId)
        SetVarianceType(1);
}

void CEff_F_Anova_Special::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked &&
        (id == kFromVariancesRadioId || id == kDirectRadioId)) {
        ChooseMode(id == kDirectRadioId ? special::kDirect : special::kFromVariances);
        return;
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

bool CEff_F_Anova_Special::CalculateEffectSize(double* effect) {
    const special::Inputs inputs = Inputs();
    if (const auto error = special::Check(inputs)) {
        ShowFieldError(kFieldIds[error->field], error->message);
        return false;
    }
    const special::Result result = special::Compute(inputs);
    // In from-variances mode, the computed eta squared fills the read-only eta field with seven
    // significant digits.
    if (inputs.mode == special::kFromVariances)
        SetDlgItemDouble(kFieldIds[special::kEta2], result.eta2, "%.7g");
    *effect = result.f;
    return true;
}

bool CEff_F_Anova_Special::SaveInputs(PropertyList* store) {
    special::Save(Inputs(), store);
    return true;
}

bool CEff_F_Anova_Special::RestoreInputs(PropertyList* store) {
    special::Inputs inputs = Inputs();
    special::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

// --- The procedure selector -------------------------------------------------

CEff_SelectAnovaOmniSpecial::CEff_SelectAnovaOmniSpecial(PanelHost* host)
    : CEffectSizePanel(SelectorForm(), host) {}

void CEff_SelectAnovaOmniSpecial::OnInitialUpdate() {
    if (QComboBox* list = List(kMethodListId)) list->setCurrentIndex(method_);
    CEffectSizePanel::OnInitialUpdate();
}

void CEff_SelectAnovaOmniSpecial::AttachPanels(CFormViewEx** panels) {
    // The sub panel is taken only when both slots are given; the second slot holds the panel this
    // selector replaces.
    if (panels && panels[0] && panels[1]) subPanel_ = panels[1];
}

bool CEff_SelectAnovaOmniSpecial::SaveInputs(PropertyList* store) {
    // The list's current index becomes method_ (0 when nothing is chosen), and the sub panel saves
    // into the same store.
    if (QComboBox* list = List(kMethodListId)) method_ = std::max(0, list->currentIndex());
    SetNamedLong(store, selector::kMethodKey, method_);
    if (subPanel_) subPanel_->SaveInputs(store);
    return true;
}

bool CEff_SelectAnovaOmniSpecial::RestoreInputs(PropertyList* store) {
    long method = method_;
    GetNamedLong(store, selector::kMethodKey, &method);
    // A missing key keeps method_; any stored value other than kFromVariance means from means.
    const int chosen =
        method == selector::kFromVariance ? selector::kFromVariance : selector::kFromMeans;
    // If the replacement fails, method_ is unchanged, so the list below falls back to the
    // procedure still shown.
    if (chosen != method_) ReplaceSubPanel(chosen);
    if (subPanel_) subPanel_->RestoreInputs(store);
    if (QComboBox* list = List(kMethodListId)) list->setCurrentIndex(method_);
    return true;
}

bool CEff_SelectAnovaOmniSpecial::ReplaceSubPanel(int method) {
    if (!Host()) return false;
    // kFromVariance builds the special-effects panel; every other method builds the omnibus one.
    CFormViewEx* panel = method == selector::kFromVariance
                             ? static_cast<CFormViewEx*>(new CEff_F_Anova_Special(Host()))
                             : static_cast<CFormViewEx*>(new CEff_F_Anova_Omni(Host()));
    StopFocusOutChecks(subPanel_.data());
    CFormViewEx* placed = Host()->ReplaceDrawerPane(1, panel);
    // If the host does not place the panel, subPanel_ and method_ keep the old panel and method.
    if (!placed) return false;
    subPanel_ = placed;
    method_ = method;
    return true;
}

void CEff_SelectAnovaOmniSpecial::SetUpAfterOpening(int testId) {
    // Type 1 is remembered in varianceType_, which SetUp passes on to a special-effects panel,
    // including one chosen later; nothing in this file sets it back.
    if (testId == kAnovaGlobalTestId || testId == kManovaRepeatedBetweenTestId) varianceType_ = 1;
    SetUp();
}

void CEff_SelectAnovaOmniSpecial::SetUp() {
    // The omnibus panel takes the group count and total from the main window; the special panel
    // only takes variance type 1.
    if (auto* means = dynamic_cast<CEff_F_Anova_Omni*>(subPanel_.data())) {
        means->SetUpFromMainWindow(MainWhole(Host(), kNumberOfGroupsId),
                                   MainWhole(Host(), kTotalSampleSizeId));
    } else if (auto* variance = dynamic_cast<CEff_F_Anova_Special*>(subPanel_.data())) {
        if (varianceType_ == 1) variance->SetVarianceType(1);
    }
}

void CEff_SelectAnovaOmniSpecial::OnControlEvent(int id, platform::ControlEvent event) {
    if (id != kMethodListId || event != platform::ControlEvent::SelectionChanged) {
        CEffectSizePanel::OnControlEvent(id, event);
        return;
    }
    QComboBox* list = List(kMethodListId);
    const int chosen = list ? list->currentIndex() : method_;
    // A cleared or unchanged choice is ignored.
    if (chosen == method_ || chosen < 0) return;
    // The procedure shown so far keeps its inputs for the way back, every
    // field as the user left it (a refused text included, which its store
    // mapping cannot read and the set-up would copy over).
    PropertyList* store = Host() ? Host()->GetCurrentInputStore() : nullptr;
    if (store && subPanel_) {
        DrawerFieldTexts::Keep({subPanel_.data()}, store);
        subPanel_->SaveInputs(store);
    }
    if (!ReplaceSubPanel(chosen)) {
        // The list returns to the procedure still shown.
        list->setCurrentIndex(method_);
        return;
    }
    std::optional<DrawerFieldTexts> typed;
    if (store) {
        // The new panel restores whatever the store holds for it, and the field-texts object is
        // built from the store before SetUp runs.
        subPanel_->RestoreInputs(store);
        typed.emplace(std::vector<CFormViewEx*>{subPanel_.data()}, nullptr, store);
    }
    SetUp();
    // The first field a reading refuses is reported before it is read: a
    // text left there without Enter was never reported.
    if (typed) typed->PutBack();
}
