#include "app/drawer/field_texts.h"

#include <QLineEdit>
#include <memory>
#include <optional>
#include <typeinfo>

#include "analysis/property.h"
#include "app/panels/effect_size_panel.h"
#include "effectsize/text_fields.h"
#include "platform/dialogs.h"

namespace {

// Keys beside the panels' own: one per panel class and control, so that a
// selector's procedure panel finds its texts only when it comes back.
std::string FieldKey(const CFormViewEx& panel, int id) {
    return std::string("drawer_shown_") + typeid(panel).name() + "_" + std::to_string(id);
}

// The field a panel refused last, and the panel's message, kept at closing.
std::string RefusedKey(const CFormViewEx& panel) {
    return std::string("drawer_refused_") + typeid(panel).name();
}
std::string RefusalKey(const CFormViewEx& panel) {
    return std::string("drawer_refusal_") + typeid(panel).name();
}

std::string MainKey(const Property& input) {
    return "drawer_main_" + input.name;
}

template <class Visit>
void ForEachInputField(const std::vector<CFormViewEx*>& panels, Visit visit) {
    for (CFormViewEx* form : panels) {
        auto* panel = dynamic_cast<CEffectSizePanel*>(form);
        if (!panel) continue;
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            const int id = panel->IdOf(control);
            if (edit && !edit->isReadOnly() && id != platform::kNoControlId) visit(panel, edit, id);
        }
    }
}

std::optional<QString> StoredText(PropertyList* store, const std::string& key) {
    std::string text;
    if (!effectsize::RestoreTextField(store, key.c_str(), &text)) return std::nullopt;
    return QString::fromStdString(text);
}

// The messages of Enter pressed where the user did not press it: nothing
// shows, and a question is cancelled.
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

void DrawerFieldTexts::Keep(const std::vector<CFormViewEx*>& panels, PropertyList* store) {
    if (!store) return;
    for (CFormViewEx* form : panels) {
        auto* panel = dynamic_cast<CEffectSizePanel*>(form);
        if (!panel) continue;
        QLineEdit* refused = panel->RefusedField();
        effectsize::SaveTextField(store, RefusedKey(*panel).c_str(),
                                  refused ? std::to_string(panel->IdOf(refused)) : std::string());
        effectsize::SaveTextField(store, RefusalKey(*panel).c_str(),
                                  refused ? panel->RefusalMessage() : std::string());
    }
    ForEachInputField(panels, [store](CEffectSizePanel* panel, QLineEdit* edit, int id) {
        effectsize::SaveTextField(store, FieldKey(*panel, id).c_str(), edit->text().toStdString());
    });
}

void DrawerFieldTexts::KeepFirstRefused(const std::vector<CFormViewEx*>& panels,
                                        PropertyList* store) {
    if (!store) return;
    const HeldBackMessages::Scope heldBack;
    for (CFormViewEx* form : panels) {
        auto* panel = dynamic_cast<CEffectSizePanel*>(form);
        if (!panel) continue;
        // Each Enter starts from the texts the user left, as Keep stored
        // them: an Enter that calculates or applies a count rewrites other
        // fields (the proportions' value), and saving the inputs may have
        // applied or reset a field.
        std::vector<std::pair<QLineEdit*, QString>> left;
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            if (!edit) continue;
            const std::optional<QString> kept =
                StoredText(store, FieldKey(*panel, panel->IdOf(control)));
            left.emplace_back(edit, kept ? *kept : edit->text());
        }
        const auto restore = [&left] {
            for (const auto& [edit, text] : left) {
                if (edit->text() != text) edit->setText(text);
            }
        };
        std::string refusedLast;
        effectsize::RestoreTextField(store, RefusedKey(*panel).c_str(), &refusedLast);
        std::string first;
        for (QWidget* control : panel->Controls()) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            const int id = panel->IdOf(control);
            if (!edit || edit->isReadOnly() || id == platform::kNoControlId ||
                !edit->isVisibleTo(edit->window()) || !edit->isEnabled())
                continue;
            // Enter calculates in a field only its button reads: refused
            // there last, it is refused again by that reading.
            if (!panel->ReadByCalculate(id)) {
                if (refusedLast == std::to_string(id)) {
                    first = refusedLast;
                    break;
                }
                continue;
            }
            restore();
            const int reports = panel->Reports();
            panel->PressEnter(edit);
            if (panel->Reports() != reports && panel->RefusedField() == edit) {
                first = std::to_string(id);
                break;
            }
        }
        effectsize::SaveTextField(store, RefusedKey(*panel).c_str(), first);
    }
}

DrawerFieldTexts::DrawerFieldTexts(const std::vector<CFormViewEx*>& panels,
                                   const PropertyList* mainInputs, PropertyList* store)
    : mainInputs_(mainInputs), store_(store) {
    if (!store) return;
    for (CFormViewEx* form : panels) {
        if (auto* panel = dynamic_cast<CEffectSizePanel*>(form))
            reports_.emplace_back(panel, panel->Reports());
    }
    ForEachInputField(panels, [this](CEffectSizePanel* panel, QLineEdit* edit, int id) {
        fields_.push_back({panel, edit, id, edit->text()});
    });
    if (!mainInputs) return;
    for (const Property* input : *mainInputs) {
        const std::optional<QString> kept = StoredText(store, MainKey(*input));
        const QString now = QString::fromStdString(input->text);
        if (kept && *kept != now) changedInMain_.insert(now);
    }
}

void DrawerFieldTexts::PutBack(bool reportRefused) {
    if (!store_) return;
    // The panels whose set-up brought a value the user changed in the main
    // window: their fields follow it, and so do the fields the set-up
    // derived from it (a value field must agree with the proportions shown).
    std::set<const CEffectSizePanel*> following;
    for (const Field& field : fields_) {
        if (field.panel && field.edit && changedInMain_.count(field.edit->text()) &&
            StoredText(store_, FieldKey(*field.panel, field.id)) != field.edit->text())
            following.insert(field.panel);
    }
    const Field* refused = nullptr;
    std::string message;
    for (const Field& field : fields_) {
        if (!field.panel || !field.edit) continue;
        const QString setUp = field.edit->text();
        const std::optional<QString> shown = StoredText(store_, FieldKey(*field.panel, field.id));
        if (!shown || changedInMain_.count(setUp)) continue;
        if (setUp != *shown) {
            if (following.count(field.panel) && setUp != field.restored) continue;
            field.edit->setText(*shown);
        } else if (!field.edit->isVisible() || !field.edit->isEnabled()) {
            // A kept text the panel gave back itself is reported where the
            // user can read and type it; a field hidden in this mode is not
            // read.
            continue;
        }
        const std::string text = shown->toStdString();
        double value = 0.0;
        std::string unread;
        if (!refused && text.find_first_not_of(" \t") != std::string::npos &&
            !effectsize::HoldsFormula(text) &&
            !effectsize::ReadPanelFormula(text, &value, &unread)) {
            refused = &field;
            message = unread;
        }
    }
    if (mainInputs_) {
        for (const Property* input : *mainInputs_)
            effectsize::SaveTextField(store_, MainKey(*input).c_str(), input->text);
    }
    if (!reportRefused) return;
    // A set-up that reported a field (a proportion or a count it would have
    // copied over) has said it once already.
    for (const auto& [panel, before] : reports_) {
        if (panel && panel->Reports() != before) return;
    }
    // The field kept as refused at closing, still with the text it had
    // then, is refused again, whatever makes it refused: a number out of its
    // range reads as well as any other.
    for (const Field& field : fields_) {
        if (!field.panel || !field.edit) continue;
        std::string id;
        if (!field.edit->isVisible() || !field.edit->isEnabled() ||
            !effectsize::RestoreTextField(store_, RefusedKey(*field.panel).c_str(), &id) ||
            id != std::to_string(field.id) ||
            StoredText(store_, FieldKey(*field.panel, field.id)) != field.edit->text())
            continue;
        std::string refusal;
        effectsize::RestoreTextField(store_, RefusalKey(*field.panel).c_str(), &refusal);
        Report(field, refusal);
        return;
    }
    if (refused) Report(*refused, message);
}

void DrawerFieldTexts::Report(const Field& field, const std::string& message) {
    // Reported as Enter in the field reports it, so that the drawer opened
    // again says what it said before closing: a count's bounds, not the
    // formula reader's words for a text that is no number. A field only its
    // button reads is reported by that reading: Enter would calculate.
    if (field.panel->ReadByCalculate(field.id)) {
        field.panel->PressEnterAgain(field.edit);
    } else {
        field.panel->ReportField(field.edit, message);
    }
}
