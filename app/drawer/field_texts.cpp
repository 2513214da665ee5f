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
std::string FieldKey(const char* kind, const CFormViewEx& panel, int id) {
    return std::string("drawer_") + kind + "_" + typeid(panel).name() + "_" + std::to_string(id);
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
        effectsize::SaveTextField(store, FieldKey("shown", *panel, id).c_str(),
                                  edit->text().toStdString());
    });
}

DrawerFieldTexts::DrawerFieldTexts(const std::vector<CFormViewEx*>& panels, PropertyList* store)
    : store_(store) {
    ForEachInputField(panels, [this](CEffectSizePanel* panel, QLineEdit* edit, int id) {
        fields_.push_back({panel, edit, id, edit->text()});
    });
}

void DrawerFieldTexts::PutBack() {
    if (!store_) return;
    const Field* refused = nullptr;
    std::string message;
    for (const Field& field : fields_) {
        if (!field.panel || !field.edit) continue;
        auto key = [&field](const char* kind) { return FieldKey(kind, *field.panel, field.id); };
        const QString setUp = field.edit->text();
        const std::optional<QString> shown = StoredText(store_, key("shown"));
        const std::optional<QString> lastSetUp = StoredText(store_, key("setup"));
        effectsize::SaveTextField(store_, key("setup").c_str(), setUp.toStdString());
        if (!shown || setUp == *shown) continue;
        // A set-up that brought a value other than the one it brought last
        // time shows what the main window holds now.
        if (setUp != field.restored && setUp != lastSetUp) continue;
        field.edit->setText(*shown);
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
    if (refused) refused->panel->ReportField(refused->edit, message);
}
