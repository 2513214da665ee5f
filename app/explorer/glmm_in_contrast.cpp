/*
 * Builds the contrast tab's dialog layout: a frame area below a row of two buttons. It also builds
 * the form that shows one contrast grid from the document in that area. CGLMM_In_AMat shows the
 * document's varContrasts and CGLMM_In_CMat its predContrasts. Until OnInitialUpdate has made
 * view_, clicks, ShowDocument and CommitEdits do nothing. A refusal text returned by the view's
 * AddContrast or Reorder is shown as a warning message.
 */
#include "app/explorer/glmm_in_contrast.h"

#include "glm/explorer_model.h"
#include "platform/dialogs.h"

using platform::ControlKind;

platform::DialogTemplate ContrastTabTemplate(int templateId) {
    platform::DialogTemplate t;
    t.id = templateId;
    t.width = 370;
    t.height = 220;
    // Every control gets kStyleNone and empty trailing data; only id, kind, caption and rectangle
    // differ.
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect) {
        t.controls.push_back(
            platform::ControlSpec{id, kind, caption, rect, platform::kStyleNone, {}});
    };
    // The frame starts below the buttons: they reach 4 + 14 = 18, and the frame's top at 22 leaves
    // a gap of 4.
    add(CGLMMTabForm::kFrameId, ControlKind::Area, "", {5, 22, 360, 193});
    add(CGLMM_In_ContrastForm::kReorderButton, ControlKind::PushButton, "Reorder", {5, 4, 50, 14});
    add(CGLMM_In_ContrastForm::kAddContrastButton, ControlKind::PushButton, "Add contrast",
        {60, 4, 60, 14});
    return t;
}

CGLMM_In_ContrastForm::CGLMM_In_ContrastForm(int templateId)
    : CGLMMTabForm(ContrastTabTemplate(templateId)) {}

void CGLMM_In_ContrastForm::OnInitialUpdate() {
    view_ = MakeView();
    // Without a document the view is still created and placed, only without content; Contrasts
    // chooses which grid is shown.
    if (document_) view_->SetContent(&Contrasts(*document_));
    CreateView(view_);
    FitToParent();
}

void CGLMM_In_ContrastForm::ShowDocument() {
    if (view_) view_->Show();
}

void CGLMM_In_ContrastForm::CommitEdits() {
    if (view_) view_->Content();
}

ContrastGrid& CGLMM_In_AMat::Contrasts(ExplorerModel& document) const {
    return document.varContrasts;
}

ContrastGrid& CGLMM_In_CMat::Contrasts(ExplorerModel& document) const {
    return document.predContrasts;
}

void CGLMM_In_ContrastForm::OnControlEvent(int id, platform::ControlEvent event) {
    if (event != platform::ControlEvent::Clicked || !view_) return;
    std::optional<std::wstring> refusal;
    // At most one id matches; any other control leaves refusal empty, so nothing is shown.
    if (id == kAddContrastButton) refusal = view_->AddContrast();
    if (id == kReorderButton) refusal = view_->Reorder();
    // Where the grid cannot hold more it says so now, not when the saved
    // model is read back.
    if (refusal)
        platform::ShowMessage(this, QString::fromStdWString(*refusal),
                              QStringLiteral("General Linear Model Explorer"),
                              platform::MessageIcon::Warning);
}
