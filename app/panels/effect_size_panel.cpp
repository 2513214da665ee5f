#include "app/panels/effect_size_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/parameter_names.h"
#include "analysis/property.h"
#include "app/drawer/drawer_wnd.h"
#include "app/drawer/panel_host.h"
#include "app/panels/focus_out_check.h"
#include "app/widgets/label_font_source.h"
#include "app/widgets/ui_helpers.h"
#include "platform/dialogs.h"

namespace {

constexpr const char* kCaption = "Quorix";

platform::DialogTemplate DummyPanelForm() {
    platform::DialogTemplate t;
    t.id = 160;
    t.width = 80;
    t.height = 24;
    t.controls.push_back({CEffectSizePanel::kCloseButtonId,
                          platform::ControlKind::PushButton,
                          "Close",
                          {15, 5, 50, 14},
                          platform::kStyleNone,
                          {}});
    return t;
}

// The caption that names `edit` on its form, as the user reads it: the
// label or choice button next to it on the left, else the label right above
// it. Without a trailing colon or equals sign; empty where another control
// stands between (a table's cell, a field under a grid).
QString FieldCaption(const QLineEdit* edit) {
    QWidget* form = edit ? edit->parentWidget() : nullptr;
    if (!form) return QString();
    const QRect field = edit->geometry();
    const auto names = [](const QWidget* w) {
        return qobject_cast<const QLabel*>(w) || qobject_cast<const QRadioButton*>(w) ||
               qobject_cast<const QCheckBox*>(w);
    };
    const QWidget* left = nullptr;
    const QWidget* above = nullptr;
    for (const QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == edit || w->isHidden() || qobject_cast<const QGroupBox*>(w)) continue;
        const QRect r = w->geometry();
        const bool sameRow = r.top() <= field.center().y() && field.center().y() <= r.bottom();
        // A label's box may reach a little under the field it names.
        if (sameRow && r.left() < field.left() && r.right() <= field.center().x()) {
            if (!left || r.right() > left->geometry().right()) left = w;
        } else if (r.bottom() <= field.top() + 2 && r.left() <= field.right() &&
                   field.left() <= r.right()) {
            if (!above || r.bottom() > above->geometry().bottom()) above = w;
        }
    }
    const QWidget* caption = left && names(left) ? left : above && names(above) ? above : nullptr;
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(caption)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(caption)) text = button->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('=')))
        text = text.chopped(1).trimmed();
    return text;
}

// A message that does not say which field it refuses ("Input error (empty
// field)", a formula's syntax error, a count's "Please enter an integer
// between 2 and 50.") names it first, as the main window names its row.
// `name` is the field's own name where no label stands beside it.
QString FieldMessage(const QLineEdit* edit, const std::string& message, const QString& name) {
    const QString text = ToDisplayLabel(message);
    const bool nameless =
        message.rfind("Input error", 0) == 0 || message.rfind("Syntax error", 0) == 0 ||
        message.rfind("Math error", 0) == 0 || message.rfind("Please enter", 0) == 0 ||
        message.rfind("Illeagal input", 0) == 0;
    const QString caption = !nameless ? QString() : !name.isEmpty() ? name : FieldCaption(edit);
    return caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
}

// The messages of a calculation asked only for its refusal: nothing shows,
// and a question is cancelled.
class HeldBackMessages : public platform::MessageBoxService {
  public:
    platform::MessageAnswer Show(QWidget*, const QString&, const QString&, platform::MessageIcon,
                                 platform::MessageButtons buttons) override {
        return buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok
                                                       : platform::MessageAnswer::Cancel;
    }

    // Holds the messages back from its making to its end.
    struct Scope {
        Scope() : shown(platform::SetMessageBoxService(std::make_unique<HeldBackMessages>())) {}
        ~Scope() { platform::SetMessageBoxService(std::move(shown)); }
        std::unique_ptr<platform::MessageBoxService> shown;
    };
};

}  // namespace

bool CEffectSizePanel::ReadsNoField(const QWidget* next) const {
    return !isAncestorOf(next) || next == Button(kCloseButtonId);
}

CEffectSizePanel::CEffectSizePanel(const platform::DialogTemplate& dialog, PanelHost* host)
    : CFormViewEx(dialog), host_(host) {}

bool CEffectSizePanel::CopyMainParameterToStore(int parameterId, const char* key) {
    if (!host_ || parameterId < 0 || parameterId >= kParameterNameCount) return false;
    Property* parameter = host_->FindParameter(ParameterNames[parameterId]);
    PropertyList* store = host_->GetCurrentInputStore();
    if (!parameter || !store) return false;
    SetNamedString(store, key, parameter->text);
    return true;
}

mathtext::LabelFontSets* CEffectSizePanel::LabelFontsForControls() const {
    auto* source = dynamic_cast<LabelFontSource*>(host_);
    return source ? &source->LabelFonts() : nullptr;
}

void CEffectSizePanel::OnInitialUpdate() {
    MarkResultUnknown();
    // Typeset as the main window's labels are, fixed captions as well as
    // those that carry markup, so that all of them have one size.
    TypesetLabels();
    // Enter in an input does what "Calculate" does. Every edit listens: a
    // field that shows a result in one mode is typed into in another
    // ("Direct"), and whether it takes input is asked when Enter comes.
    for (QWidget* control : Controls()) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (edit) connect(edit, &QLineEdit::returnPressed, this, [this, edit] { OnEnter(edit); });
    }
}

void CEffectSizePanel::CheckOnLeaving(QLineEdit* edit, std::function<bool(QLineEdit*)> check) {
    if (!edit) return;
    if (!leaving_) {
        leaving_ = new FocusOutCheck(this, [this](QLineEdit* left) {
            const auto found = leavingChecks_.find(left);
            return found == leavingChecks_.end() || found->second(left);
        });
    }
    leavingChecks_[edit] = std::move(check);
    leaving_->Watch(edit);
}

void CEffectSizePanel::OnEnter(QLineEdit* edit) {
    // A field that shows a result is no input: Enter there does nothing.
    if (edit->isReadOnly()) return;
    // Enter does not move the focus, so the field is not left: without its
    // check the calculation would read a derived field that still follows
    // the text the field held before.
    if (leaving_ && !leaving_->Run(edit)) return;
    Calculate();
}

bool CEffectSizePanel::Calculate() {
    double effect = 0.0;
    if (!CalculateEffectSize(&effect)) return false;
    // -0 from a typed -0 is 0.
    if (effect == 0.0) effect = 0.0;
    // A formula that overflowed is no effect size.
    if (!std::isfinite(effect)) {
        platform::ShowMessage(window(), QStringLiteral("The effect size is not a finite number."),
                              QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
        return false;
    }
    effectSize_ = effect;
    SetDlgItemDouble(kEffectSizeId, effect, "%.7g");
    return true;
}

bool CEffectSizePanel::CalculateAndTransfer() {
    // Nothing goes to the main window unless this calculation succeeded: a
    // stale or never computed effect size is not what the user sees typed.
    if (!Calculate()) return false;
    return RunTransfer(PlanTransfer(effectSize_));
}

effectsize::TransferPlan CEffectSizePanel::PlanTransfer(double effect) {
    effectsize::TransferPlan plan;
    plan.effectSize = effect;
    return plan;
}

bool CEffectSizePanel::RunTransfer(const effectsize::TransferPlan& plan) {
    if (!host_) return false;
    if (!plan.refusal.empty()) {
        platform::ShowMessage(window(), ToDisplayLabel(plan.refusal), QString::fromLatin1(kCaption),
                              platform::MessageIcon::Information);
        return false;
    }
    // The last guard before the main window: a value that is not a finite
    // number stops the whole transfer before anything is written.
    for (const effectsize::ParameterWrite& write : plan.writes) {
        if (!std::isfinite(write.value)) {
            platform::ShowMessage(window(),
                                  ToDisplayLabel("The value for \"" + write.label +
                                                 "\" is not a finite number:\nnothing was "
                                                 "transferred."),
                                  QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
            return false;
        }
    }
    if (plan.effectSize && !std::isfinite(*plan.effectSize)) {
        platform::ShowMessage(window(), QStringLiteral("The effect size is not a finite number."),
                              QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
        return false;
    }
    for (const effectsize::ParameterWrite& write : plan.writes) {
        if (write.skipWithin >= 0.0) {
            Property* shown = host_->FindParameter(write.label);
            double current = 0.0;
            // The tolerance is absolute from 1 up and relative below: a
            // proportion of 1e-9 is not the 1.05e-9 the user typed.
            if (shown && effectsize::ReadPanelNumber(shown->text, &current) &&
                std::fabs(current - write.value) <=
                    write.skipWithin *
                        std::min(1.0, std::max(std::fabs(current), std::fabs(write.value))))
                continue;
        }
        if (!write.question.empty()) {
            const platform::MessageAnswer answer = platform::ShowMessage(
                window(), ToDisplayLabel(write.question), QString::fromLatin1(kCaption),
                platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel);
            if (answer == platform::MessageAnswer::Cancel) return false;
            if (answer == platform::MessageAnswer::No) continue;
        }
        // A typed -0 is the number 0: the main window shows no sign on it.
        const double value = write.value == 0.0 ? 0.0 : write.value;
        if (write.asTyped || ShownInAField(value)) {
            host_->SetParameterValueAsTyped(write.label, value);
        } else {
            host_->SetParameterValue(write.label, value);
        }
    }
    if (plan.effectSize) {
        const double effect = *plan.effectSize == 0.0 ? 0.0 : *plan.effectSize;
        if (plan.effectAsTyped || ShownInAField(effect)) {
            host_->SetEffectSizeAsTyped(effect);
        } else {
            host_->SetEffectSize(effect);
        }
    }
    return true;
}

bool CEffectSizePanel::ShownInAField(double value) const {
    // A value the user typed (or the panel wrote) into one of its fields
    // arrives with the digits that field shows; one computed from several
    // shows seven.
    for (QWidget* control : Controls()) {
        const auto* edit = qobject_cast<const QLineEdit*>(control);
        double shown = 0.0;
        if (edit && !edit->isReadOnly() &&
            effectsize::ReadPanelNumber(edit->text().toStdString(), &shown) && shown == value)
            return true;
    }
    return false;
}

void CEffectSizePanel::OnControlEvent(int id, platform::ControlEvent event) {
    if (event == platform::ControlEvent::TextEdited) {
        if (id != kEffectSizeId) MarkResultUnknown();
        return;
    }
    if (event != platform::ControlEvent::Clicked) return;
    switch (id) {
        case kCalculateButtonId:
            Calculate();
            break;
        case kTransferButtonId:
            CalculateAndTransfer();
            break;
        case kCloseButtonId:
            if (host_) host_->CloseEffectSizeDrawer();
            break;
        default:
            break;
    }
}

void CEffectSizePanel::ShowFieldError(int controlId, const std::string& message) {
    if (probe_) {
        if (!*probe_) *probe_ = effectsize::FieldError{controlId, message};
        return;
    }
    ReportField(Edit(controlId), message);
}

void CEffectSizePanel::ReportField(QLineEdit* edit, const std::string& message) {
    if (probe_) {
        if (!*probe_) *probe_ = effectsize::FieldError{edit ? IdOf(edit) : -1, message};
        return;
    }
    ++reports_;
    const QString name = edit ? QString::fromStdString(FieldName(IdOf(edit))) : QString();
    platform::ShowMessage(window(), FieldMessage(edit, message, name),
                          QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
    if (edit) {
        FocusAfterMessage(edit);
        edit->selectAll();
    }
}

std::optional<effectsize::FieldError> CEffectSizePanel::CalculationRefusal() {
    if (probe_) return std::nullopt;
    std::optional<effectsize::FieldError> refusal;
    std::vector<std::pair<QLineEdit*, QString>> shown;
    for (QWidget* control : Controls()) {
        if (auto* edit = qobject_cast<QLineEdit*>(control)) shown.emplace_back(edit, edit->text());
    }
    {
        const HeldBackMessages::Scope heldBack;
        probe_ = &refusal;
        double effect = 0.0;
        CalculateEffectSize(&effect);
        probe_ = nullptr;
    }
    // What the calculation derived or normalised is not the user's: every
    // field shows again what it showed.
    for (const auto& [edit, text] : shown) {
        if (edit->text() != text) edit->setText(text);
    }
    return refusal;
}

std::pair<QLineEdit*, std::string> CEffectSizePanel::FirstRefusedField() {
    // A field's rule is its own (OwnFieldRule) or the calculation's check,
    // which is asked once for all the fields it reads: the refusal it
    // reports first, on this field.
    std::optional<std::optional<effectsize::FieldError>> calculation;
    for (QWidget* control : Controls()) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        const int id = IdOf(control);
        if (!edit || edit->isReadOnly() || id == platform::kNoControlId ||
            !edit->isVisibleTo(window()) || !edit->isEnabled())
            continue;
        std::optional<std::string> refusal;
        if (!OwnFieldRule(id, &refusal) && ReadByCalculate(id)) {
            if (!calculation) calculation = CalculationRefusal();
            if (*calculation && (*calculation)->field == id) refusal = (*calculation)->message;
        }
        if (refusal) return {edit, *refusal};
    }
    return {nullptr, std::string()};
}

void CEffectSizePanel::FocusAfterMessage(QWidget* control) {
    // The closed message box hands the activation to whichever window the
    // window system picks, often the main window: the keys would go there
    // and Esc would no longer reach the drawer.
    QWidget* holder = window();
    if (holder->isVisible() && !holder->isActiveWindow()) holder->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

void CEffectSizePanel::MarkResultUnknown() {
    if (Edit(kEffectSizeId)) SetDlgItemString(kEffectSizeId, kUnknown);
}

CEff_Dummy::CEff_Dummy(PanelHost* host) : CEffectSizePanel(DummyPanelForm(), host) {}

void CEffectSizePanel::CloseUpHiddenRows() {
    if (tablePlaces_.empty()) {
        for (QWidget* control : Controls()) tablePlaces_.emplace_back(control, control->geometry());
        tableHeight_ = GetDesignSize().height();
    }
    // The rows: bands of controls that overlap from top to bottom (a label
    // and its edit); a frame spans rows and belongs to none.
    std::vector<std::pair<QWidget*, QRect>> placed;
    for (const auto& place : tablePlaces_) {
        if (!qobject_cast<QGroupBox*>(place.first)) placed.push_back(place);
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.second.top() < b.second.top(); });
    struct Band {
        int top, bottom;
        bool hidden;
    };
    std::vector<Band> bands;
    for (const auto& [control, rect] : placed) {
        if (!bands.empty() && rect.top() <= bands.back().bottom) {
            bands.back().bottom = std::max(bands.back().bottom, rect.bottom());
            bands.back().hidden = bands.back().hidden && control->isHidden();
        } else {
            bands.push_back({rect.top(), rect.bottom(), control->isHidden()});
        }
    }
    // A hidden row gives up its pitch: the smaller of the distances to the
    // rows above and below, so that a wider space that sets a group apart
    // stays.
    auto riseAbove = [&](int top) {
        int rise = 0;
        for (size_t i = 0; i + 1 < bands.size(); ++i) {
            if (!bands[i].hidden || bands[i].top >= top) continue;
            int pitch = bands[i + 1].top - bands[i].top;
            if (i > 0) pitch = std::min(pitch, bands[i].top - bands[i - 1].top);
            rise += pitch;
        }
        return rise;
    };
    for (const auto& [control, rect] : tablePlaces_)
        control->move(rect.left(), rect.top() - riseAbove(rect.top()));
    const int height = tableHeight_ - riseAbove(tableHeight_);
    if (height == GetDesignSize().height()) return;
    SetDesignHeight(height);
    if (auto* drawer = dynamic_cast<CDrawerWnd*>(window())) drawer->FitRows();
}
