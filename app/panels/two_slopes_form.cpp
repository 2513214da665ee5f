/*
 * Builds form 230 and binds it to an effectsize::two_slopes::Inputs record. One input mode applies
 * to both groups and decides which three members each group's three edits stand for; the
 * allocation ratio edit is fixed. members_ holds the whole record, so fields hidden by the mode
 * survive. Inputs() overlays the six edits and the ratio onto it under members_.mode, and
 * ShowInputs writes the record back and relabels both groups and their result rows.
 * CalculateEffectSize stores computed_ and shows each group's computed member, the pooled residual
 * SD and d. PlanTransfer later hands computed_ on.
 */
#include "app/panels/two_slopes_form.h"

#include <QComboBox>

#include "app/panels/main_window_values.h"
#include "app/widgets/ui_helpers.h"

namespace ts = effectsize::two_slopes;

namespace {

platform::DialogTemplate TwoSlopesForm() {
    using platform::ControlKind;
    using platform::kAlignRight;
    using platform::kNoControlId;
    using platform::kReadOnly;
    platform::DialogTemplate t;
    t.id = 230;
    t.width = 200;
    t.height = 244;
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect,
                    unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    };
    using Form = CEff_T_LinRegress2G;
    add(kNoControlId, ControlKind::Label, "Input mode", {5, 7, 40, 10});
    add(Form::kModeListId, ControlKind::DropDownList, "", {48, 5, 147, 50});
    const char* frames[2] = {"Regression group 1", "Regression group 2"};
    for (int group = 0; group < 2; ++group) {
        // Group boxes are 52 tall and stacked 54 apart, so group 1 starts at y = 22 and group 2 at
        // 76. Edit rows sit at top + 11 + 13·i, so group 2's edits fall at y = 87, 100 and 113.
        const int top = 22 + 54 * group;
        add(kNoControlId, ControlKind::GroupBox, frames[group], {5, top, 190, 52});
        for (int i = 0; i < 3; ++i) {
            add(Form::kLabelIds[group][i], ControlKind::Label, "",
                {11, top + 13 + 13 * i, 108, 10});
            add(Form::kEditIds[group][i], ControlKind::Edit, "", {121, top + 11 + 13 * i, 68, 12},
                kAlignRight);
        }
    }
    // The ratio row follows the second box, which ends at 76 + 52 = 128.
    add(1194, ControlKind::Label, "Allocation ratio N2/N1", {5, 136, 116, 10});
    add(Form::kRatioId, ControlKind::Edit, "", {127, 134, 68, 12}, kAlignRight);
    // Result captions start empty; ShowInputs sets them from ts::ResultLabel per mode and group.
    add(Form::kResultLabelIds[0], ControlKind::Label, "", {5, 154, 116, 10});
    add(Form::kResultIds[0], ControlKind::Edit, "", {127, 152, 68, 12}, kAlignRight | kReadOnly);
    add(Form::kResultLabelIds[1], ControlKind::Label, "", {5, 168, 116, 10});
    add(Form::kResultIds[1], ControlKind::Edit, "", {127, 166, 68, 12}, kAlignRight | kReadOnly);
    add(1196, ControlKind::Label, "", {5, 182, 116, 10});
    add(Form::kPooledSdId, ControlKind::Edit, "", {127, 180, 68, 12}, kAlignRight | kReadOnly);
    add(1180, ControlKind::Label, "", {5, 196, 116, 10});
    add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {127, 194, 68, 12},
        kAlignRight | kReadOnly);
    add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
        {5, 210, 60, 14});
    add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close", {135, 210, 60, 14});
    add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
        "Calculate and transfer to main window", {5, 226, 190, 14});
    return t;
}

}  // namespace

CEff_T_LinRegress2G::CEff_T_LinRegress2G(PanelHost* host)
    : CEffectSizePanel(TwoSlopesForm(), host) {}

// Starts from members_ so hidden fields keep their values. Each group's edits map through
// ModeFields(mode, group), with the mode taken from members_ rather than from the list.
ts::Inputs CEff_T_LinRegress2G::Inputs() const {
    ts::Inputs inputs = members_;
    for (int group = 0; group < 2; ++group) {
        const std::array<int, 3> fields = ts::ModeFields(inputs.mode, group);
        for (int i = 0; i < 3; ++i) inputs.text[fields[i]] = GetDlgItemString(kEditIds[group][i]);
    }
    inputs.text[ts::kRatio] = GetDlgItemString(kRatioId);
    return inputs;
}

// The ratio is checked first. Otherwise both groups are searched under members_.mode, and 0 is
// returned for a field neither group shows.
int CEff_T_LinRegress2G::EditOf(int field) const {
    if (field == ts::kRatio) return kRatioId;
    for (int group = 0; group < 2; ++group) {
        const std::array<int, 3> fields = ts::ModeFields(members_.mode, group);
        for (int i = 0; i < 3; ++i) {
            if (fields[i] == field) return kEditIds[group][i];
        }
    }
    return 0;
}

// members_ is set first so later reads use the new mode. Labels, texts and result captions all
// follow that mode.
void CEff_T_LinRegress2G::ShowInputs(const ts::Inputs& inputs) {
    members_ = inputs;
    if (QComboBox* list = List(kModeListId)) list->setCurrentIndex(inputs.mode);
    for (int group = 0; group < 2; ++group) {
        const std::array<int, 3> fields = ts::ModeFields(inputs.mode, group);
        const std::array<std::string, 3> labels = ts::ModeLabels(inputs.mode, group);
        for (int i = 0; i < 3; ++i) {
            SetDlgItemLabel(kLabelIds[group][i], labels[i]);
            SetDlgItemString(kEditIds[group][i], inputs.text[fields[i]]);
        }
        SetDlgItemLabel(kResultLabelIds[group], ts::ResultLabel(inputs.mode, group));
    }
    SetDlgItemString(kRatioId, inputs.text[ts::kRatio]);
    SetDlgItemLabel(1196, "Std dev residual $\\sigma$");
    SetDlgItemLabel(1180, "|$\\Delta$ slope|");
    MarkResultsUnknown();
}

// Stales both group results and the pooled SD together with d.
void CEff_T_LinRegress2G::MarkResultsUnknown() {
    for (int id : {kResultIds[0], kResultIds[1], kPooledSdId}) SetDlgItemString(id, kUnknown);
    MarkResultUnknown();
}

// The list is filled before ShowInputs sets its index. Sample sizes are read as counts and the
// others as numbers, all seeding the record before the base update.
void CEff_T_LinRegress2G::OnInitialUpdate() {
    if (QComboBox* list = List(kModeListId)) {
        list->clear();
        for (const char* text : ts::kModeTexts) list->addItem(ToDisplayLabel(text));
    }
    ts::Inputs inputs;
    ts::TakeMainValues({MainWindowNumber(Host(), "Std dev $\\sigma$_x1"),
                        MainWindowNumber(Host(), "Std dev $\\sigma$_x2"),
                        MainWindowNumber(Host(), "Allocation ratio N2/N1"),
                        MainWindowCount(Host(), "Sample size group 1"),
                        MainWindowCount(Host(), "Sample size group 2")},
                       &inputs);
    ShowInputs(inputs);
    CEffectSizePanel::OnInitialUpdate();
}

bool CEff_T_LinRegress2G::SaveInputs(PropertyList* store) {
    ts::Save(Inputs(), store);
    return true;
}

// Restore is handed the current inputs as its starting record.
bool CEff_T_LinRegress2G::RestoreInputs(PropertyList* store) {
    ts::Inputs inputs = Inputs();
    ts::Restore(store, &inputs);
    ShowInputs(inputs);
    return true;
}

void CEff_T_LinRegress2G::OnControlEvent(int id, platform::ControlEvent event) {
    if (id == kModeListId && event == platform::ControlEvent::SelectionChanged) {
        // A change of mode reads the edits as the mode shown until then
        // reads them: a text refused keeps that mode, and the mode chosen
        // starts from the regression they complete.
        ts::Inputs inputs = Inputs();
        QComboBox* list = List(kModeListId);
        // Read before any revert; without a list, the mode stays unchanged.
        const int chosen = list ? list->currentIndex() : inputs.mode;
        if (const auto error = ts::Check(inputs)) {
            if (list) list->setCurrentIndex(inputs.mode);
            ShowFieldError(EditOf(error->field), error->message);
            return;
        }
        ts::KeepComputed(ts::Compute(inputs), &inputs);
        // The mode is changed only after KeepComputed, which ran under the old mode's field
        // mapping.
        inputs.mode = chosen;
        ShowInputs(inputs);
        return;
    }
    // Any edit except d stales all three computed fields; the base class handles d.
    if (event == platform::ControlEvent::TextEdited && id != kEffectSizeId) {
        for (int result : {kResultIds[0], kResultIds[1], kPooledSdId})
            SetDlgItemString(result, kUnknown);
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

// Check only; the field found is mapped to its edit id.
std::optional<effectsize::FieldError> CEff_T_LinRegress2G::CalculationRefusal() {
    const auto error = ts::Check(Inputs());
    if (!error) return std::nullopt;
    return effectsize::FieldError{EditOf(error->field), error->message};
}

// On refusal, members_ keeps the typed texts. On success, each group's result shows the text
// KeepComputed stored at that group's ResultField, and the pooled SD shows to 7 significant
// digits.
bool CEff_T_LinRegress2G::CalculateEffectSize(double* effect) {
    ts::Inputs inputs = Inputs();
    if (const auto error = ts::Check(inputs)) {
        members_ = inputs;
        ShowFieldError(EditOf(error->field), error->message);
        return false;
    }
    computed_ = ts::Compute(inputs);
    ts::KeepComputed(computed_, &inputs);
    members_ = inputs;
    for (int group = 0; group < 2; ++group)
        SetDlgItemString(kResultIds[group], inputs.text[ts::ResultField(inputs.mode, group)]);
    SetDlgItemDouble(kPooledSdId, computed_.pooledResidualSd, "%.7g");
    *effect = computed_.effect;
    return true;
}

// The effect argument is ignored; the plan comes from the last computed_ and what the main window
// shows.
effectsize::TransferPlan CEff_T_LinRegress2G::PlanTransfer(double effect) {
    (void)effect;
    return ts::PlanTransfer(computed_, MainWindowShows(Host()));
}
