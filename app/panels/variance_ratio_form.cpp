/*
 * Builds the dialog for the ratio var1/var0 and binds its two edits to effectsize::variance_ratio.
 * Inputs reads the edit texts through kFieldIds, and calculating, planning a transfer and saving
 * all start from those texts as typed, not from numbers kept in the panel. OnInitialUpdate fills
 * the edits with a default-constructed Inputs before the base panel's update runs. A failed check
 * reports its message on the offending edit and yields no effect size.
 */
#include "app/panels/variance_ratio_form.h"

namespace vr = effectsize::variance_ratio;

namespace {

// The form's layout in dialog units; the edits and buttons use the ids that the panel and its base
// class look up.
platform::DialogTemplate VarianceRatioForm() {
    using platform::ControlKind;
    using platform::kAlignRight;
    using platform::kReadOnly;
    platform::DialogTemplate t;
    t.id = 194;
    t.width = 190;
    t.height = 82;
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect,
                    unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    };
    add(1135, ControlKind::Label, "Variance var0", {12, 8, 94, 10});
    // The edit ids come from the class constants, so kFieldIds and the layout name the same
    // controls.
    add(CEff_Two_Vars::kVar0Id, ControlKind::Edit, "", {110, 6, 68, 12}, kAlignRight);
    add(1136, ControlKind::Label, "Variance var1", {12, 22, 94, 10});
    add(CEff_Two_Vars::kVar1Id, ControlKind::Edit, "", {110, 20, 68, 12}, kAlignRight);
    // Unlike the two variance labels, this label has no id and cannot be looked up.
    add(platform::kNoControlId, ControlKind::Label, "Ratio var1/var0", {12, 36, 94, 10});
    // The result edit is read-only: only the panel writes the ratio into it.
    add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {110, 34, 68, 12},
        kAlignRight | kReadOnly);
    add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
        {5, 50, 60, 14});
    add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close", {125, 50, 60, 14});
    add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
        "Calculate and transfer to main window", {5, 66, 180, 14});
    return t;
}

}  // namespace

CEff_Two_Vars::CEff_Two_Vars(PanelHost* host) : CEffectSizePanel(VarianceRatioForm(), host) {}

vr::Inputs CEff_Two_Vars::Inputs() const {
    vr::Inputs inputs;
    // Field index i reads kFieldIds[i], so text[kVar0] always comes from the kVar0Id edit and
    // text[kVar1] from the kVar1Id edit.
    for (int field = 0; field < vr::kFieldCount; ++field)
        inputs.text[field] = GetDlgItemString(kFieldIds[field]);
    return inputs;
}

void CEff_Two_Vars::ShowInputs(const vr::Inputs& inputs) {
    for (int field = 0; field < vr::kFieldCount; ++field)
        SetDlgItemString(kFieldIds[field], inputs.text[field]);
}

void CEff_Two_Vars::OnInitialUpdate() {
    ShowInputs(vr::Inputs{});
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_Two_Vars::CalculateEffectSize(double* effect) {
    const vr::Inputs inputs = Inputs();
    // Check yields an error only on failure; the error's field picks the edit that shows the
    // message, and *effect is left untouched.
    if (const auto error = vr::Check(inputs)) {
        ShowFieldError(kFieldIds[error->field], error->message);
        return false;
    }
    *effect = vr::ComputeRatio(inputs);
    return true;
}

effectsize::TransferPlan CEff_Two_Vars::PlanTransfer(double effect) {
    return vr::PlanTransfer(Inputs(), effect);
}

bool CEff_Two_Vars::SaveInputs(PropertyList* store) {
    vr::Save(Inputs(), store);
    return true;
}

bool CEff_Two_Vars::RestoreInputs(PropertyList* store) {
    // Restore works on the texts now shown rather than on an empty Inputs, and the result is
    // written back to the edits.
    vr::Inputs inputs = Inputs();
    vr::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}
