/*
 * Shows a two-entry drop-down that picks one of two effect-size procedures, and keeps the chosen
 * procedure's panel in the drawer's second pane. CRmSelectorPanel owns the list, the chosen index
 * method_ and the swap. A selection change runs ChooseMethod. That saves the shown sub-panel's
 * fields to the input store, puts a panel from the subclass's MakePanel into pane 1, restores it
 * from the same store, then runs its set-up and the subclass's SetUpSubPanel. SaveInputs and
 * RestoreInputs pass one store through the method key, the subclass's own keys and the shown
 * sub-panel, in that order for saving and keys-before-method for restoring.
 */
#include "app/panels/rm_selector_forms.h"

#include <QComboBox>
#include <optional>
#include <vector>

#include "analysis/ids.h"
#include "analysis/power_analysis.h"
#include "analysis/property.h"
#include "app/drawer/drawer_wnd.h"
#include "app/drawer/field_texts.h"
#include "app/drawer/panel_host.h"
#include "app/panels/focus_out_check.h"
#include "app/panels/manova_forms.h"
#include "app/panels/rm_forms.h"
#include "app/panels/rm_mean_cov_form.h"
#include "effectsize/rm_selectors.h"

namespace sel = effectsize::rm_selectors;

namespace {

// The group box and the list take their widths from this: at 210 the box is 200 wide and the list
// 186.
constexpr int kPanelWidth = 210;

// `entries` must point at two strings; they become the list's only items, under control id
// kMethodListId.
platform::DialogTemplate SelectorForm(const char* const entries[2]) {
    platform::DialogTemplate t;
    t.id = 189;
    t.width = kPanelWidth;
    t.height = 34;
    t.controls.push_back({platform::kNoControlId,
                          platform::ControlKind::GroupBox,
                          "Select procedure",
                          {5, 2, kPanelWidth - 10, 29},
                          platform::kStyleNone,
                          {}});
    t.controls.push_back({CRmSelectorPanel::kMethodListId,
                          platform::ControlKind::DropDownList,
                          "",
                          {12, 13, kPanelWidth - 24, 40},
                          platform::kStyleNone,
                          {entries[0], entries[1]}});
    return t;
}

}  // namespace

// The same two entries build the template and, kept in entries_, refill the list on initial
// update.
CRmSelectorPanel::CRmSelectorPanel(const char* const entries[2], const char* methodKey,
                                   PanelHost* host)
    : CEffectSizePanel(SelectorForm(entries), host), entries_(entries), methodKey_(methodKey) {}

void CRmSelectorPanel::OnInitialUpdate() {
    // Refilled and set to method_, so a method chosen or restored earlier is what the list shows.
    if (QComboBox* list = List(kMethodListId)) {
        list->clear();
        list->addItem(QString::fromUtf8(entries_[0]));
        list->addItem(QString::fromUtf8(entries_[1]));
        list->setCurrentIndex(method_);
    }
    CEffectSizePanel::OnInitialUpdate();
}

void CRmSelectorPanel::AttachPanels(CFormViewEx** panels) {
    // Pane 1 is kept only when both first panes are given; SubPanel falls back to it when no
    // drawer is found among the parents.
    if (panels && panels[0] && panels[1]) attached_ = panels[1];
}

// Walks up the parents to the nearest CDrawerWnd; null when the panel sits in none.
CDrawerWnd* CRmSelectorPanel::Drawer() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* drawer = dynamic_cast<CDrawerWnd*>(w)) return drawer;
    }
    return nullptr;
}

CFormViewEx* CRmSelectorPanel::SubPanel() const {
    if (CDrawerWnd* drawer = Drawer()) return drawer->Panel(1);
    return attached_.data();
}

// Fails, leaving the old sub-panel, without a drawer of at least two panes or when the drawer
// refuses the new pane. Focus-out checks on the old pane stop first, so taking it away runs no
// field check. The store comes from the selector's own ValueStore first, then the host's.
bool CRmSelectorPanel::ReplaceSubPanel(int method) {
    CDrawerWnd* drawer = Drawer();
    if (!drawer || drawer->PanelCount() < 2) return false;
    StopFocusOutChecks(drawer->Panel(1));
    CFormViewEx* panel = MakePanel(method);
    PropertyList* store =
        ValueStore() ? ValueStore() : (Host() ? Host()->GetCurrentInputStore() : nullptr);
    if (!drawer->ReplacePane(1, panel)) return false;
    panel->SetValueStore(store);
    attached_ = panel;
    drawer->FitRows();
    return true;
}

// The method, the subclass's keys and the sub-panel's fields all go into the one store; the result
// is always true.
bool CRmSelectorPanel::SaveInputs(PropertyList* store) {
    sel::SaveMethod(store, methodKey_, method_);
    SaveOwnKeys(store);
    if (CFormViewEx* sub = SubPanel()) sub->SaveInputs(store);
    return true;
}

bool CRmSelectorPanel::RestoreInputs(PropertyList* store) {
    // Own keys come before the method because MakePanel may read them: the mean/covariance
    // selector builds its panel from variant_. The sub-panel is rebuilt only when the stored
    // method differs.
    RestoreOwnKeys(store);
    const int method = sel::RestoreMethod(store, methodKey_, method_);
    if (method != method_) {
        method_ = method;
        ReplaceSubPanel(method);
    }
    if (QComboBox* list = List(kMethodListId)) list->setCurrentIndex(method_);
    if (CFormViewEx* sub = SubPanel()) sub->RestoreInputs(store);
    return true;
}

// The test id is kept for ChooseMethod, which hands it to each new sub-panel's set-up.
void CRmSelectorPanel::SetUpAfterOpening(int testId) {
    testId_ = testId;
    SetUpSubPanel();
}

void CRmSelectorPanel::ChooseMethod(int method) {
    // Any index but 0 or 1, such as -1 from an emptied list, is ignored.
    if (method != 0 && method != 1) return;
    // Unlike ReplaceSubPanel, the host's store is preferred here, the selector's own only as a
    // fallback.
    PropertyList* store = Host() ? Host()->GetCurrentInputStore() : nullptr;
    if (!store) store = ValueStore();
    // Every field as the user left it, a text the panel refused included: its
    // store mapping keeps only what it can read, and the set-up below copies
    // main-window values over the rest.
    if (CFormViewEx* sub = SubPanel(); sub && store) {
        DrawerFieldTexts::Keep({sub}, store);
        sub->SaveInputs(store);
    }
    // method_ and the list change before the swap, so ReplaceSubPanel and the later SaveInputs see
    // the new choice.
    method_ = method;
    if (QComboBox* list = List(kMethodListId)) list->setCurrentIndex(method_);
    if (!ReplaceSubPanel(method)) return;
    std::optional<DrawerFieldTexts> typed;
    if (CFormViewEx* sub = SubPanel(); sub && store) {
        // A procedure shown for the first time starts from its defaults.
        sub->SaveModeInputs(store);
        sub->RestoreInputs(store);
        typed.emplace(std::vector<CFormViewEx*>{sub}, nullptr, store);
    }
    // The new panel's own set-up, as the drawer's opening runs it.
    if (auto* panel = dynamic_cast<CEffectSizePanel*>(SubPanel()))
        panel->SetUpAfterOpening(testId_);
    // Runs after the sub-panel's own set-up, so what the selector sets, such as the variance type,
    // is what stays.
    SetUpSubPanel();
    // The procedure's fields come back as they were left, and the first one
    // a reading refuses is reported before it is read: a text left there
    // without Enter was never reported.
    if (typed) typed->PutBack();
}

void CRmSelectorPanel::OnControlEvent(int id, platform::ControlEvent event) {
    // Only a selection change in the list switches procedures; every other event goes to the base
    // panel.
    if (id == kMethodListId && event == platform::ControlEvent::SelectionChanged) {
        if (QComboBox* list = List(kMethodListId)) ChooseMethod(list->currentIndex());
        return;
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

// --- Test 108 -------------------------------------------------------------------

CEff_SelectRMMOmniSpecial::CEff_SelectRMMOmniSpecial(PanelHost* host)
    : CRmSelectorPanel(sel::kOmniSpecialEntries, sel::kOmniSpecialKey, host) {}

// Method 1 gives the special panel with the selector's varianceType_; any other method gives the
// omnibus panel.
CFormViewEx* CEff_SelectRMMOmniSpecial::MakePanel(int method) {
    if (method == 1) return new CEff_F_RM_Special(Host(), varianceType_);
    return new CEff_F_RMM_Omni(Host());
}

void CEff_SelectRMMOmniSpecial::SetUpSubPanel() {
    // Only the special panel takes the variance type; the omnibus panel is left as built.
    if (auto* special = dynamic_cast<CEff_F_RM_Special*>(SubPanel()))
        special->SetVarianceType(varianceType_);
}

// --- Tests 111 to 113 ----------------------------------------------------------

CEff_SelectRMM_Eta_MeanCov::CEff_SelectRMM_Eta_MeanCov(PanelHost* host)
    : CRmSelectorPanel(sel::kMeanCovEntries, sel::kMeanCovKey, host) {
    // Without a host or a current test, variant_ keeps its initial value.
    PowerAnalysis* test = host ? host->CurrentTest() : nullptr;
    if (test) variant_ = sel::VariantOf(test->GetTestId());
}

CFormViewEx* CEff_SelectRMM_Eta_MeanCov::MakePanel(int method) {
    // For method 1, variant 2 gets CEff_F_RMMulti and every other variant gets CEff_F_RMMulti_2.
    // Method 0 builds the mean/covariance panel with the variant.
    if (method == 1) {
        if (variant_ == 2) return new CEff_F_RMMulti(Host());
        return new CEff_F_RMMulti_2(Host());
    }
    return new CEff_F_RMM_MeanCov(Host(), variant_);
}

void CEff_SelectRMM_Eta_MeanCov::SetUpSubPanel() {
    // A test id of 0 falls back to the variant of kManovaRepeatedBetweenTestId.
    variant_ = sel::VariantOf(testId_ != 0 ? testId_ : kManovaRepeatedBetweenTestId);
}

void CEff_SelectRMM_Eta_MeanCov::SaveOwnKeys(PropertyList* store) {
    // A null store saves nothing.
    if (store) SetNamedLong(store, sel::kVariantKey, variant_);
}

void CEff_SelectRMM_Eta_MeanCov::RestoreOwnKeys(PropertyList* store) {
    long variant = variant_;
    // The test id, not the store, decides the variant of an open drawer.
    if (store && GetNamedLong(store, sel::kVariantKey, &variant) && testId_ == 0 && variant >= 0 &&
        variant <= 2)
        variant_ = static_cast<int>(variant);
    PowerAnalysis* test = Host() ? Host()->CurrentTest() : nullptr;
    if (test) variant_ = sel::VariantOf(test->GetTestId());
}
