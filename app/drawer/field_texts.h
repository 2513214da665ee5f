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
// the fields its set-up derived. Once the texts are back, the first field
// whose rule refuses its text is reported, as a reading would report it.
class DrawerFieldTexts {
  public:
    // At closing (or when a selector takes a procedure's panel away),
    // before the panels save their inputs, which may apply or reset a
    // field: every input field's text.
    static void Keep(const std::vector<CFormViewEx*>& panels, PropertyList* store);

    // At opening, once the panels restored their inputs and before the
    // set-ups run: the texts they show, and the texts of the main window's
    // `mainInputs` (none while a calculation owns them) that differ from
    // those at the last opening.
    DrawerFieldTexts(const std::vector<CFormViewEx*>& panels, const PropertyList* mainInputs,
                     PropertyList* store);
    // After the set-ups: puts back the kept texts and, unless a set-up
    // reported a field, reports the first field in the panels' order whose
    // rule refuses its text, once, in the words of the control that reads
    // it. Keeps the main window's texts for the next opening.
    void PutBack();

  private:
    struct Field {
        QPointer<CEffectSizePanel> panel;
        QPointer<QLineEdit> edit;
        int id;
        QString restored;
    };
    std::vector<Field> fields_;
    // The panels with the number of fields each had reported before the
    // set-ups ran.
    std::vector<std::pair<QPointer<CEffectSizePanel>, int>> reports_;
    // The texts of the main-window inputs changed since the last closing.
    std::set<QString> changedInMain_;
    const PropertyList* mainInputs_;
    PropertyList* store_;
};
