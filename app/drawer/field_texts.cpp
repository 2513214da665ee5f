#include "app/drawer/field_texts.h"

#include <QLineEdit>
#include <optional>
#include <typeinfo>

#include "analysis/property.h"
#include "app/panels/effect_size_panel.h"
#include "effectsize/text_fields.h"

namespace {

// Keys beside the panels' own: one per panel class and control, so that a
// selector's procedure panel finds its texts only when it comes back.
std::string FieldKey(const CFormViewEx& panel, int id) {
    return std::string("drawer_shown_") + typeid(panel).name() + "_" + std::to_string(id);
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

}  // namespace

void DrawerFieldTexts::Keep(const std::vector<CFormViewEx*>& panels, PropertyList* store) {
    if (!store) return;
    ForEachInputField(panels, [store](CEffectSizePanel* panel, QLineEdit* edit, int id) {
        effectsize::SaveTextField(store, FieldKey(*panel, id).c_str(), edit->text().toStdString());
    });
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

void DrawerFieldTexts::PutBack() {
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
    for (const Field& field : fields_) {
        if (!field.panel || !field.edit) continue;
        const QString setUp = field.edit->text();
        const std::optional<QString> shown = StoredText(store_, FieldKey(*field.panel, field.id));
        if (!shown || changedInMain_.count(setUp) || setUp == *shown) continue;
        if (following.count(field.panel) && setUp != field.restored) continue;
        field.edit->setText(*shown);
    }
    for (const auto& [panel, before] : reports_) {
        if (panel) panel->FollowFieldTexts();
    }
    if (mainInputs_) {
        for (const Property* input : *mainInputs_)
            effectsize::SaveTextField(store_, MainKey(*input).c_str(), input->text);
    }
    // A set-up that reported a field (a proportion or a count it would have
    // copied over) has said it once already.
    for (const auto& [panel, before] : reports_) {
        if (panel && panel->Reports() != before) return;
    }
    // The texts are read again from here on: a text a reading refuses is
    // reported now, as that reading words it, whether Enter was pressed on
    // it before or it was only typed.
    for (const auto& [panel, before] : reports_) {
        if (!panel) continue;
        const auto [edit, message] = panel->FirstRefusedField();
        if (!edit) continue;
        panel->ReportField(edit, message);
        return;
    }
}
