/*
 * Two effect-size panels for multivariate criteria: one gives f²(V) for MANOVA tests and one gives
 * f for repeated-measures tests. Each reads its text fields into an `Inputs`, fills counts from
 * the parameters the main window shows when it opens, and hides the rows its layout does not use.
 * It then checks and computes through `manova` or `rmc`, and plans the transfer from the
 * parameters the main window has. The criterion comes from the current test's options when they
 * offer a choice. Otherwise the panel falls back to a default criterion that it owns.
 */
#include "app/panels/manova_forms.h"

#include <QLineEdit>

#include "analysis/ids.h"
#include "analysis/parameter_names.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/drawer/panel_host.h"
#include "app/panels/panel_rows.h"
#include "app/widgets/ui_helpers.h"
#include "effectsize/design_counts.h"
#include "platform/dialogs.h"
#include "power/f/power_f_multivariate.h"
#include "power/multivariate/power_mult_criterion.h"

namespace manova = effectsize::manova;
namespace rmc = effectsize::rm_criterion;

namespace {

// The caption of the warning shown when the main window has no total sample size.
constexpr const char* kWarningCaption = "Conversion error";

// A criterion of the class the current test's options choose, kept in
// `held` while the choice stays; null when the test has no such choice.
PowerMultCriterion* TestCriterion(PanelHost* host, std::unique_ptr<PowerMultCriterion>* held) {
    const int id = ChosenCriterion(host ? host->CurrentTest() : nullptr);
    if (id < 0) return nullptr;
    // The held criterion is replaced only when the chosen id differs from its own; the pointer
    // returned stays valid until the choice changes.
    if (!*held || (*held)->GetCriterionId() != id) held->reset(NewCriterion(id));
    return held->get();
}

std::optional<long> MainCount(PanelHost* host, int id) {
    Property* shown = host ? host->FindParameter(ParameterNames[id]) : nullptr;
    // Gives nothing when there is no host, the parameter is not shown, or its text is not a whole
    // number under `WholeOf`.
    return shown ? effectsize::WholeOf(shown->text) : std::nullopt;
}

bool MainShows(PanelHost* host, int id) {
    // Tests only whether the main window shows the parameter, not what its value is.
    return host && host->FindParameter(ParameterNames[id]);
}

void ShowRow(CFormViewEx* form, int labelId, int editId, bool shown) {
    // The label and the edit of a row are shown or hidden together; a control that does not exist
    // is skipped.
    for (const int id : {labelId, editId}) {
        if (QWidget* control = form->Control(id)) control->setVisible(shown);
    }
}

platform::DialogTemplate ManovaForm() {
    using Form = CEff_F_Manova;
    PanelRows rows(204, 110, 60);
    // "Wilks U" is only the initial caption; set-up replaces it with the short name of the
    // criterion in use.
    rows.Row(Form::kLabelIds[manova::kCriterion], "Wilks U", Form::kFieldIds[manova::kCriterion]);
    rows.Row(Form::kLabelIds[manova::kGroups], "Number of groups",
             Form::kFieldIds[manova::kGroups]);
    rows.Row(Form::kLabelIds[manova::kResponses], "Response variables",
             Form::kFieldIds[manova::kResponses]);
    rows.Row(Form::kLabelIds[manova::kPredictors], "Number of predictors",
             Form::kFieldIds[manova::kPredictors]);
    rows.Row(Form::kLabelIds[manova::kTotal], "Total sample size", Form::kFieldIds[manova::kTotal]);
    return rows.Finish(Form::kEffectLabelId, "Effect size f$^2$(V)");
}

platform::DialogTemplate RmCriterionForm(bool withDesign) {
    using Form = CRmCriterionPanel;
    // Without the design only the criterion row is built. The groups and measurements rows have no
    // label id, so set-up cannot rename them.
    PanelRows rows(withDesign ? 192 : 201, 110, 60);
    rows.Row(Form::kCriterionLabelId, "Wilks U", Form::kFieldIds[rmc::kCriterion]);
    if (withDesign) {
        rows.Row(platform::kNoControlId, "Number of groups", Form::kFieldIds[rmc::kGroups]);
        rows.Row(platform::kNoControlId, "Number of measurements",
                 Form::kFieldIds[rmc::kMeasurements]);
        rows.Row(Form::kTotalLabelId, "Total sample size", Form::kFieldIds[rmc::kTotal]);
    }
    return rows.Finish(Form::kEffectLabelId, "Effect size f");
}

}  // namespace

// --- MANOVA ------------------------------------------------------------------

std::string CEff_F_Manova::FieldName(int controlId) const {
    // The criterion field has an empty name, and an id that is not a field also gives an empty
    // string.
    const char* const names[manova::kFieldCount] = {"", "Number of groups", "Response variables",
                                                    "Number of predictors", "Total sample size"};
    for (int field = 0; field < manova::kFieldCount; ++field) {
        if (kFieldIds[field] == controlId) return names[field];
    }
    return {};
}

// `ownCriterion_` is the criterion used whenever the current test offers no choice of criterion.
CEff_F_Manova::CEff_F_Manova(PanelHost* host)
    : CEffectSizePanel(ManovaForm(), host), ownCriterion_(NewCriterion(107)) {}

CEff_F_Manova::~CEff_F_Manova() = default;

PowerMultCriterion& CEff_F_Manova::Criterion() {
    PowerMultCriterion* criterion = TestCriterion(Host(), &testCriterion_);
    return criterion ? *criterion : *ownCriterion_;
}

int CEff_F_Manova::TestId() const {
    // An id stored by set-up wins; before set-up the current test's id is used, and without one
    // the global MANOVA test.
    if (testId_ != 0) return testId_;
    PowerAnalysis* test = Host() ? Host()->CurrentTest() : nullptr;
    return test ? test->GetTestId() : kManovaGlobalTestId;
}

manova::Inputs CEff_F_Manova::Inputs() const {
    manova::Inputs inputs;
    for (int field = 0; field < manova::kFieldCount; ++field)
        inputs.text[field] = GetDlgItemString(kFieldIds[field]);
    return inputs;
}

void CEff_F_Manova::ShowInputs(const manova::Inputs& inputs) {
    for (int field = 0; field < manova::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
}

void CEff_F_Manova::OnInitialUpdate() {
    ShowInputs(manova::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_F_Manova::SaveInputs(PropertyList* store) {
    manova::Save(Inputs(), store);
    return true;
}

bool CEff_F_Manova::RestoreInputs(PropertyList* store) {
    manova::Inputs inputs = Inputs();
    manova::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

void CEff_F_Manova::SetUpAfterOpening(int testId) {
    testId_ = testId;
    manova::Inputs inputs = Inputs();
    // The four main-window counts are passed in the order groups, total, responses, predictors;
    // any count that is not shown or not whole goes as empty.
    manova::SetUpFromMainWindow(
        &inputs, testId,
        {MainCount(Host(), kNumberOfGroupsId), MainCount(Host(), kTotalSampleSizeId),
         MainCount(Host(), kResponseVariablesId), MainCount(Host(), kNumberOfPredictorsId)});
    ShowInputs(inputs);
    const PowerMultCriterion& criterion = Criterion();
    const manova::Layout layout = manova::LayoutFor(testId, criterion.GetCriterionId());
    // Rows are hidden or shown after the fields are filled. `CloseUpHiddenRows` then closes the
    // gaps the hidden rows leave.
    ShowRow(this, kLabelIds[manova::kGroups], kFieldIds[manova::kGroups], layout.groups);
    ShowRow(this, kLabelIds[manova::kPredictors], kFieldIds[manova::kPredictors],
            layout.predictors);
    ShowRow(this, kLabelIds[manova::kTotal], kFieldIds[manova::kTotal], layout.total);
    CloseUpHiddenRows();
    // The effect label names the f² parameter that belongs to the criterion; the criterion label
    // takes its short name.
    SetDlgItemLabel(kEffectLabelId, ParameterNames[CriterionF2ParamId(criterion)]);
    SetDlgItemLabel(kCriterionLabelId, criterion.GetShortName());
    MarkResultUnknown();
}

void CEff_F_Manova::OnControlEvent(int id, platform::ControlEvent event) {
    // The global test's predictors are its groups.
    if (event == platform::ControlEvent::TextEdited && id == kFieldIds[manova::kGroups] &&
        TestId() == kManovaGlobalTestId)
        SetDlgItemString(kFieldIds[manova::kPredictors], GetDlgItemString(id));
    // The base class receives every event, including the groups edits just mirrored into the
    // predictors.
    CEffectSizePanel::OnControlEvent(id, event);
}

bool CEff_F_Manova::CalculateEffectSize(double* effect) {
    const manova::Inputs inputs = Inputs();
    if (const auto error = manova::Check(inputs, TestId())) {
        ShowFieldError(kFieldIds[error->field], error->message);
        return false;
    }
    PowerMultCriterion& criterion = Criterion();
    // The warning does not stop the calculation. It appears when the main window has no total
    // sample size and the criterion uses one, and `Compute` runs after it.
    if (!MainShows(Host(), kTotalSampleSizeId) &&
        manova::UsesSampleSize(criterion.GetCriterionId())) {
        platform::ShowMessage(window(), QString::fromLatin1(manova::kAPrioriWarning),
                              QString::fromLatin1(kWarningCaption), platform::MessageIcon::Warning);
    }
    const manova::Result result = manova::Compute(inputs, criterion);
    // A failure inside the computation is reported on the field the result names, just like a
    // failed check.
    if (result.error) {
        ShowFieldError(kFieldIds[result.error->field], result.error->message);
        return false;
    }
    *effect = result.f2;
    return true;
}

effectsize::TransferPlan CEff_F_Manova::PlanTransfer(double effect) {
    // The plan depends on which of the groups, responses, predictors and total the main window
    // shows.
    manova::TestContext context;
    context.testId = TestId();
    context.criterionId = Criterion().GetCriterionId();
    context.hasGroups = MainShows(Host(), kNumberOfGroupsId);
    context.hasResponses = MainShows(Host(), kResponseVariablesId);
    context.hasPredictors = MainShows(Host(), kNumberOfPredictorsId);
    context.hasTotal = MainShows(Host(), kTotalSampleSizeId);
    return manova::PlanTransfer(Inputs(), effect, context);
}

// --- Repeated measures, criterion --------------------------------------------

std::string CRmCriterionPanel::FieldName(int controlId) const {
    const char* const names[rmc::kFieldCount] = {"", "Number of groups", "Number of measurements",
                                                 "Total sample size"};
    for (int field = 0; field < rmc::kFieldCount; ++field) {
        if (kFieldIds[field] == controlId) return names[field];
    }
    return {};
}

// `withDesign_` is fixed when the panel is built and decides both the layout and whether the
// design fields are read.
CRmCriterionPanel::CRmCriterionPanel(bool withDesign, PanelHost* host)
    : CEffectSizePanel(RmCriterionForm(withDesign), host),
      withDesign_(withDesign),
      ownCriterion_(NewCriterion(101)) {}

CRmCriterionPanel::~CRmCriterionPanel() = default;

PowerMultCriterion& CRmCriterionPanel::Criterion() {
    PowerMultCriterion* criterion = TestCriterion(Host(), &testCriterion_);
    return criterion ? *criterion : *ownCriterion_;
}

rmc::Inputs CRmCriterionPanel::Inputs() const {
    rmc::Inputs inputs;
    inputs.withDesign = withDesign_;
    inputs.effectType = effectType_;
    for (int field = 0; field < rmc::kFieldCount; ++field) {
        // Only fields whose edit exists are read. Without the design, only the criterion text is
        // filled and the others keep their default.
        if (Edit(kFieldIds[field])) inputs.text[field] = GetDlgItemString(kFieldIds[field]);
    }
    return inputs;
}

void CRmCriterionPanel::ShowInputs(const rmc::Inputs& inputs) {
    for (int field = 0; field < rmc::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
}

void CRmCriterionPanel::OnInitialUpdate() {
    ShowInputs(rmc::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

bool CRmCriterionPanel::SaveInputs(PropertyList* store) {
    rmc::Save(Inputs(), store);
    return true;
}

bool CRmCriterionPanel::RestoreInputs(PropertyList* store) {
    rmc::Inputs inputs = Inputs();
    rmc::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

void CRmCriterionPanel::SetUpAfterOpening(int testId) {
    // The effect type is set from the test id before anything else, so that `Inputs()` carries it
    // from here on.
    effectType_ = rmc::EffectTypeOf(testId);
    const PowerMultCriterion& criterion = Criterion();
    if (withDesign_) {
        rmc::Inputs inputs = Inputs();
        rmc::SetUpFromMainWindow(
            &inputs, {MainCount(Host(), kNumberOfGroupsId), MainCount(Host(), kTotalSampleSizeId),
                      MainCount(Host(), kNumberOfMeasurementsId)});
        ShowInputs(inputs);
        // The total-size row is shown only when the criterion uses a sample size.
        ShowRow(this, kTotalLabelId, kFieldIds[rmc::kTotal],
                rmc::UsesSampleSize(criterion.GetCriterionId()));
        CloseUpHiddenRows();
    }
    SetDlgItemLabel(kCriterionLabelId, criterion.GetShortName());
    MarkResultUnknown();
}

bool CRmCriterionPanel::CalculateEffectSize(double* effect) {
    const rmc::Inputs inputs = Inputs();
    if (const auto error = rmc::Check(inputs)) {
        ShowFieldError(kFieldIds[error->field], error->message);
        return false;
    }
    PowerMultCriterion& criterion = Criterion();
    if (withDesign_ && !MainShows(Host(), kTotalSampleSizeId) &&
        rmc::UsesSampleSize(criterion.GetCriterionId())) {
        // The warning names the total typed; when `ReadCount` gives no count between 1 and
        // `kLargestTotalSampleSize`, it uses 1.
        const long n =
            effectsize::ReadCount(inputs.text[rmc::kTotal], 1, kLargestTotalSampleSize).value_or(1);
        platform::ShowMessage(window(), QString::fromStdString(rmc::APrioriWarning(n)),
                              QString::fromLatin1(kWarningCaption), platform::MessageIcon::Warning);
    }
    const rmc::Result result = rmc::Compute(inputs, criterion);
    if (result.error) {
        ShowFieldError(kFieldIds[result.error->field], result.error->message);
        return false;
    }
    *effect = result.f;
    return true;
}

effectsize::TransferPlan CRmCriterionPanel::PlanTransfer(double effect) {
    // The plan depends on the criterion and on which of the groups, measurements and total the
    // main window shows.
    rmc::TestContext context;
    context.criterionId = Criterion().GetCriterionId();
    context.hasGroups = MainShows(Host(), kNumberOfGroupsId);
    context.hasMeasurements = MainShows(Host(), kNumberOfMeasurementsId);
    context.hasTotal = MainShows(Host(), kTotalSampleSizeId);
    return rmc::PlanTransfer(Inputs(), effect, context);
}
