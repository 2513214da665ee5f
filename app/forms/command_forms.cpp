#include "app/forms/command_forms.h"

#include <QAbstractButton>

#include "app/forms/form_host.h"
#include "app/forms/form_tables.h"

using namespace form_tables;

namespace {

// A focused button that is disabled hands the focus on to the next control,
// which a scrolled window then scrolls into view: the content would jump
// away under the pointer. The button's window takes the focus first.
void EnableInPlace(QAbstractButton* button, bool enable) {
    if (!button) return;
    if (!enable && button->hasFocus()) button->window()->setFocus(Qt::OtherFocusReason);
    button->setEnabled(enable);
}

}  // namespace

void RunCalculateFromButton(FormHost* frame, CFormViewEx* form, bool fromShortForm) {
    if (!frame || frame->IsBusy()) return;
    QAbstractButton* button = form->Button(kCalculateButton);
    // The frame, the command form's window, takes the focus from the button
    // before the button is disabled (see EnableInPlace).
    form->window()->setFocus(Qt::OtherFocusReason);
    if (button) button->setEnabled(false);
    frame->PumpMessages();
    frame->SetShortFormCalculation(fromShortForm);
    frame->OnCalculate();
    frame->SetShortFormCalculation(false);
    if (button) button->setEnabled(true);
}

CQuorixCmdCompForm::CQuorixCmdCompForm(FormHost* host)
    : CFormViewEx(FullCommandForm()), frame_(host) {}

void CQuorixCmdCompForm::EnableCalculate(bool enable) {
    EnableInPlace(Button(kCalculateButton), enable);
}

void CQuorixCmdCompForm::EnableXYPlot(bool enable) {
    Button(kXYPlotButton)->setEnabled(enable);
}

void CQuorixCmdCompForm::ShowOptions(bool show) {
    Button(kOptionsButton)->setVisible(show);
}

void CQuorixCmdCompForm::OnControlEvent(int id, platform::ControlEvent event) {
    if (event != platform::ControlEvent::Clicked || !frame_) return;
    switch (id) {
        case kCalculateButton:
            RunCalculateFromButton(frame_, this, false);
            break;
        case kXYPlotButton:
            frame_->OnXYPlot();
            break;
        case kOptionsButton:
            frame_->OnOptions();
            break;
        default:
            break;
    }
}

CQuorixCmdForm::CQuorixCmdForm(FormHost* host) : CFormViewEx(ShortCommandForm()), frame_(host) {}

void CQuorixCmdForm::EnableCalculate(bool enable) {
    EnableInPlace(Button(kCalculateButton), enable);
}

void CQuorixCmdForm::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::Clicked && id == kCalculateButton) {
        RunCalculateFromButton(frame_, this, true);
    }
}

CInputHelpForm::CInputHelpForm() : CFormViewEx(InputHelpForm()) {}

CRangeForm::CRangeForm() : CFormViewEx(RangeForm()) {}
