#pragma once

#include <QPointer>
#include <QString>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CEffectSizePanel;
class CFormViewEx;
class PropertyList;
class QLineEdit;

// The drawer gives back every field as the user left it. A panel's store
// mapping keeps its inputs, but not every field returns from it as shown:
// a field derived from others (the proportions' "Calc ... from ..." value)
// is recomputed, a count typed without Enter falls back to the one applied,
// and the set-ups copy main-window values over what the user typed. So the
// texts of all input fields are kept in the test's store at closing and put
// back once the drawer has opened again and the set-ups have run. Where the
// user changed a main-window input since the last opening, the panel whose
// set-up copied it follows the main window instead: the copied field and
// the fields its set-up derived. A field whose text Enter refuses when the
// drawer closes, pressed there or never, is refused again once it has
// opened, the text kept.
class DrawerFieldTexts {
  public:
    // At closing, before the panels save their inputs (which may apply or
    // reset a field): every input field's text, and the field each panel
    // refused last if it still holds the text it was refused with.
    static void Keep(const std::vector<CFormViewEx*>& panels, PropertyList* store);
    // At closing, once the panels have saved their inputs and the drawer is
    // out of sight: for each panel, the first field in its order whose text
    // Enter refuses, whether Enter was pressed there or the text was only
    // typed, is kept as the field to refuse again, in place of the field it
    // refused last (unless that is a field only its button reads). Found by
    // pressing Enter in each field in turn on the texts as the user left
    // them, with no message shown.
    static void KeepFirstRefused(const std::vector<CFormViewEx*>& panels, PropertyList* store);

    // At opening, once the panels restored their inputs and before the
    // set-ups run: the texts they show, and the texts of the main window's
    // `mainInputs` (none while a calculation owns them) that differ from
    // those at the last opening.
    DrawerFieldTexts(const std::vector<CFormViewEx*>& panels, const PropertyList* mainInputs,
                     PropertyList* store);
    // After the set-ups: puts back the kept texts and, when `reportRefused`
    // and no set-up reported a field, reports once, as Enter in that field
    // does where "Calculate" reads it: the field kept as refused at closing,
    // still holding its text; else the first text put back that no reading
    // takes. Keeps the main window's texts for the next opening.
    // A selector bringing a procedure's panel back reports nothing: the
    // field was reported when the user left it.
    void PutBack(bool reportRefused = true);

  private:
    struct Field {
        QPointer<CEffectSizePanel> panel;
        QPointer<QLineEdit> edit;
        int id;
        QString restored;
    };
    void Report(const Field& field, const std::string& message);
    std::vector<Field> fields_;
    // The panels with the number of fields each had reported before the
    // set-ups ran.
    std::vector<std::pair<QPointer<CEffectSizePanel>, int>> reports_;
    // The texts of the main-window inputs changed since the last closing.
    std::set<QString> changedInMain_;
    const PropertyList* mainInputs_;
    PropertyList* store_;
};
