// The main frame's control of the effect-size drawer and the services that
// the drawer's panels use to read and write the main window.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "analysis/transferred_value.h"
#include "app/drawer/drawer_placement.h"
#include "app/drawer/drawer_wnd.h"
#include "app/drawer/field_texts.h"
#include "app/forms/form_tables.h"
#include "app/forms/main_comp_form.h"
#include "app/frame/main_frame.h"
#include "app/panels/effect_size_panel.h"
#include "app/panels/panel_registry.h"
#include "app/widgets/form_view_ex.h"
#include "platform/environment.h"
#include "platform/screen_fit.h"
#include "platform/sound.h"

namespace {

constexpr int kInitialWidth = 200;
constexpr int kExtraWidth = 12;
constexpr int kSlideInMs = 240;
constexpr int kSlideOutMs = 200;

// Reveals (or, with `hiding`, covers) the window from its left edge over
// `ms` milliseconds by growing or shrinking its visible part; the events keep
// flowing meanwhile.
void Slide(QPointer<QWidget> window, int ms, bool hiding) {
    QElapsedTimer clock;
    clock.start();
    const QSize size = window->size();
    for (;;) {
        const double t = std::min(1.0, clock.elapsed() / static_cast<double>(ms));
        const double shown = hiding ? 1.0 - t : t;
        const int width = std::max(1, static_cast<int>(std::lround(shown * size.width())));
        window->setMask(QRegion(0, 0, width, size.height()));
        platform::PumpMessages();
        if (!window) return;  // closed meanwhile
        if (t >= 1.0) break;
        platform::SleepMilliseconds(10);
    }
    window->clearMask();
}

// A value for a whole-number input: truncated toward zero and held within
// the 32-bit range of the inputs; false for NaN.
bool WholeValue(double value, long* out) {
    if (std::isnan(value)) return false;
    const double t = std::trunc(std::clamp(value, -2147483648.0, 2147483647.0));
    *out = static_cast<long>(t);
    return true;
}

}  // namespace

const PropertyList* CMainFrame::ShownInputs() {
    // A running calculation owns the input list.
    if (busy_) return nullptr;
    GetInputsFromForm(&inputs_);
    return &inputs_;
}

void CMainFrame::SetDrawerAnimation(bool onOpen, bool onClose) {
    animateDrawerOpen_ = onOpen;
    animateDrawerClose_ = onClose;
}

void CMainFrame::CreateEffectSizePanels(int panelTestId) {
    OpenEffectSizePanels(panelTestId, false);
}

void CMainFrame::OpenEffectSizePanels(int panelTestId, bool takeFocus) {
    // A calculation owns the input list that the panels read and write.
    if (busy_ || drawer_) return;
    std::vector<CFormViewEx*> panels =
        panelFactory_ ? panelFactory_(panelTestId) : EffectSizePanelTable(panelTestId, this);
    if (panels.empty()) return;
    OpenEffectSizeDrawer(std::move(panels), panelTestId);
    // The set-ups copy from the main window into inputs that are restored or
    // defaulted by now.
    if (!drawer_) return;
    if (takeFocus) drawer_->TakeFocus();
    DrawerFieldTexts typed(drawer_->Panels(), ShownInputs(), inputStores_.Find(panelTestId));
    for (CFormViewEx* panel : drawer_->Panels()) {
        if (auto* effectPanel = dynamic_cast<CEffectSizePanel*>(panel))
            effectPanel->SetUpAfterOpening(panelTestId);
    }
    if (drawer_) typed.PutBack();
    // The set-ups and the texts put back rewrite fields, which drops the
    // selection the focus brought, and may hide or disable the field that
    // had it: the field that has the focus (a reported one, else the first
    // number field) is made ready to be typed over again.
    if (takeFocus && drawer_) drawer_->SelectFocusedField();
}

void CMainFrame::OpenEffectSizeDrawer(std::vector<CFormViewEx*> panels, int testId) {
    if (drawer_ || busy_ || panels.empty()) {
        for (CFormViewEx* panel : panels) delete panel;
        return;
    }
    auto* drawer = new CDrawerWnd(this, this, std::move(panels));
    if (!drawer->CreateClient()) {
        delete drawer;
        return;
    }
    // Known before the inputs are restored: a selector that restores another
    // procedure replaces its panel in this drawer.
    drawer_ = drawer;
    drawerTestId_ = testId;
    // A selector learns its procedure's panel (the array ends with null).
    std::vector<CFormViewEx*> attached = drawer->Panels();
    attached.push_back(nullptr);
    drawer->Panel(0)->AttachPanels(attached.data());
    if (testId >= 0) {
        bool created = false;
        PropertyList* store = inputStores_.FindOrCreate(testId, &created);
        for (CFormViewEx* panel : drawer->Panels()) panel->SetValueStore(store);
        // The first opening keeps the panel's defaults, a later one shows
        // what the panel held when it was last closed.
        if (created) {
            drawer->Panel(0)->SaveInputs(store);
        } else {
            drawer->Panel(0)->RestoreInputs(store);
        }
    }
    drawer_->setFixedSize(kInitialWidth, std::max(1, drawer_->RowsHeight()));
    // Placed again once the window manager has framed it.
    platform::KeepOnScreen(drawer_, [this] { FitEffectSizeDrawer(true); });
    FitEffectSizeDrawer(true);
    platform::PlaySoundFile(QDir(programFolder_).filePath(QStringLiteral("minimieren.wav")));
    if (animateDrawerOpen_) {
        drawer_->setMask(QRegion(0, 0, 1, 1));
        drawer_->show();
        Slide(drawer_, kSlideInMs, false);
    } else {
        drawer_->show();
    }
    raise();
    if (drawer_) drawer_->raise();
}

void CMainFrame::DetermineEffectSize(int panelTestId) {
    // Opened from the keyboard, the drawer must be reachable from it: the
    // focus goes to its first field, or to the field a set-up reports (a
    // reopening for another test leaves the focus where the user is).
    if (drawer_) {
        drawer_->TakeFocus();
        return;
    }
    OpenEffectSizePanels(panelTestId, true);
}

void CMainFrame::CloseEffectSizeDrawer() {
    if (!drawer_) return;
    CDrawerWnd* drawer = drawer_;
    // Cleared first: nothing reached from here may find a half-closed drawer.
    drawer_ = nullptr;
    PropertyList* store = inputStores_.Find(drawerTestId_);
    if (store) {
        DrawerFieldTexts::Keep(drawer->Panels(), store);
        if (CFormViewEx* first = drawer->Panel(0)) first->SaveInputs(store);
    }
    drawerTestId_ = -1;
    platform::PlaySoundFile(QDir(programFolder_).filePath(QStringLiteral("minimieren.wav")));
    if (animateDrawerClose_ && drawer->isVisible()) Slide(drawer, kSlideOutMs, true);
    drawer->hide();
    // The frame goes back to where it stood before it moved aside for the
    // drawer, unless the user has put it elsewhere since.
    if (frameMovedForDrawer_) {
        const auto [before, movedTo] = *frameMovedForDrawer_;
        frameMovedForDrawer_.reset();
        const QRect outer = platform::OuterGeometry(this);
        if (outer.topLeft() == movedTo)
            platform::MoveOuter(this, platform::FitInside(QRect(before, outer.size()),
                                                          platform::AvailableArea(this))
                                          .topLeft());
    }
    // A panel's own "Close" button may be what called: the window goes once
    // that click has been handled.
    drawer->deleteLater();
}

CFormViewEx* CMainFrame::ReplaceDrawerPane(int index, CFormViewEx* view) {
    if (!drawer_) {
        delete view;
        return nullptr;
    }
    if (!drawer_->ReplacePane(index, view)) return nullptr;
    if (PropertyList* store = inputStores_.Find(drawerTestId_)) view->SetValueStore(store);
    FitEffectSizeDrawer(true);
    return view;
}

void CMainFrame::FitEffectSizeDrawer(bool mayMoveFrame) {
    if (!drawer_) return;
    const QRect frameRect = platform::OuterGeometry(this);
    // The window manager's decoration around the drawer's client area.
    const QSize decoration = platform::FrameDecoration(drawer_);
    const QScreen* holder = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area =
        holder ? holder->availableGeometry() : QRect(frameRect.topLeft(), QSize(1 << 20, 1 << 20));
    // As tall as its panels, unless the screen is lower than that: then the
    // panels scroll beside a scroll bar.
    const QSize room = (area.size() - decoration).expandedTo(QSize(1, 1));
    const int bar =
        drawer_->RowsHeight() > room.height()
            ? drawer_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drawer_)
            : 0;
    const int widest = drawer_->WidestPanel() + bar;
    // A drawer narrower than its title would show the title cut.
    const int outerWidth = std::max(widest + kExtraWidth, drawer_->TitleWidth());
    const int clientWidth =
        std::min(std::max(widest, outerWidth - decoration.width()), room.width());
    drawer_->SetHeightLimit(room.height());
    drawer_->SetScrolling(widest > room.width(), bar > 0);
    const int clientHeight = std::max(1, std::min(drawer_->RowsHeight(), room.height()));
    if (QLayout* layout = drawer_->layout()) {
        const int margin = std::max(0, (clientWidth - widest) / 2);
        layout->setContentsMargins(margin, 0, std::max(0, clientWidth - widest - margin), 0);
    }
    // A dialog frame: the user does not size the drawer.
    drawer_->setFixedSize(clientWidth, clientHeight);
    // The part of the effect-size field in sight, which the drawer fills: on
    // a screen too narrow for both windows the drawer keeps clear of it.
    QRect field;
    if (editFieldForm_ && effectSizeRow_ >= 0) {
        if (const QWidget* edit =
                editFieldForm_->MadeControl(form_tables::InputEditId(effectSizeRow_));
            edit && edit->isVisible()) {
            const QRect seen = edit->visibleRegion().boundingRect();
            if (!seen.isEmpty()) field = QRect(edit->mapToGlobal(seen.topLeft()), seen.size());
        }
    }
    const DrawerPlacement placement =
        PlaceDrawer(frameRect, QSize(clientWidth, clientHeight) + decoration, area, drawerInset_,
                    mayMoveFrame, field);
    if (placement.frame != frameRect.topLeft()) {
        // A frame that moves again for the same drawer still goes back to
        // where it stood before the drawer opened.
        const QPoint before =
            frameMovedForDrawer_ && frameMovedForDrawer_->second == frameRect.topLeft()
                ? frameMovedForDrawer_->first
                : frameRect.topLeft();
        // The move event that follows finds the drawer in place already.
        movingForDrawer_ = true;
        platform::MoveOuter(this, placement.frame);
        movingForDrawer_ = false;
        frameMovedForDrawer_.emplace(before, platform::OuterGeometry(this).topLeft());
    }
    // Over the frame, the drawer must not hold it behind itself.
    drawer_->KeepAboveOwner(!placement.covers);
    platform::MoveOuter(drawer_, placement.drawer);
    drawer_->FitRows();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Clicked, the frame comes in front of a drawer that lies over it, with
    // the drawer directly behind it; a drawer kept above the frame comes up
    // with it by itself.
    if (drawer_ && drawer_->isVisible() && !drawer_->KeptAboveOwner()) {
        drawer_->raise();
        raise();
    }
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Where the user moved the window, it stays; the drawer follows it.
    if (!movingForDrawer_) FitEffectSizeDrawer(false);
}

PropertyList* CMainFrame::GetCurrentInputStore() {
    // While the drawer is open its panels work on the store it opened with.
    if (drawer_) return inputStores_.Find(drawerTestId_);
    // The test belongs to a running calculation.
    if (busy_ || !currentTest_) return nullptr;
    return inputStores_.Find(currentTest_->GetTestId());
}

void CMainFrame::SetParameterValue(std::string label, double value) {
    WriteTransferredValue(label, value, TransferredValueText(value));
}

void CMainFrame::SetParameterValueAsTyped(std::string label, double value) {
    WriteTransferredValue(label, value, TypedValueText(value));
}

void CMainFrame::WriteTransferredValue(const std::string& label, double value,
                                       const std::string& text) {
    // A running calculation owns the input list and writes it back to the
    // form when it ends.
    if (busy_) return;
    // What the user typed into the other inputs survives the rewrite below.
    GetInputsFromForm(&inputs_);
    if (Property* input = inputs_.Find(label)) {
        long whole = 0;
        switch (input->GetType()) {
            case Property::kLong:
                if (WholeValue(value, &whole)) static_cast<PropertyLong*>(input)->SetValue(whole);
                break;
            case Property::kSelection:
                if (WholeValue(value, &whole))
                    static_cast<PropertySelection*>(input)->SetIndex(static_cast<int>(whole));
                break;
            case Property::kDouble:
            case Property::kExDouble: {
                // A real value is written as the effect size is, so that every
                // transferred field shows the digits the user typed and no
                // more; a count keeps its whole-number text.
                auto* real = static_cast<PropertyDouble*>(input);
                if (real->integral)
                    real->SetValue(value);
                else
                    real->SetText(text);
                break;
            }
            default:
                break;
        }
    }
    SetInputsOnForm(&inputs_);
}

void CMainFrame::SetEffectSize(double value) {
    ShowTransferredEffectSize(TransferredValueText(value));
}

void CMainFrame::SetEffectSizeAsTyped(double value) {
    ShowTransferredEffectSize(TypedValueText(value));
}

void CMainFrame::ShowTransferredEffectSize(const std::string& text) {
    if (busy_) return;
    SetEffectSizeOnForm(text);
    // Transferred, the value is shown with the inputs and the Calculate
    // button that a drawer lying over the frame hides; "Determine" brings
    // the drawer back.
    if (drawer_ && drawer_->isVisible() && !drawer_->KeptAboveOwner()) {
        raise();
        activateWindow();
    }
}
