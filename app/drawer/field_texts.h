#pragma once

#include <QPointer>
#include <QString>
#include <set>
#include <string>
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
// texts of all input fields are kept in the test's store at closing, with
// the main window's input texts, and put back once the drawer has opened
// again and the set-ups have run. Where the user changed a main-window
// input meanwhile, the panel whose set-up copied it follows the main
// window instead: the copied field and the fields its set-up derived.
class DrawerFieldTexts {
  public:
    // At closing, before the panels save their inputs (which may apply or
    // reset a field): every input field's text, and the main window's
    // `mainInputs` (none while a calculation owns them).
    static void Keep(const std::vector<CFormViewEx*>& panels, const PropertyList* mainInputs,
                     PropertyList* store);

    // At opening, once the panels restored their inputs and before the
    // set-ups run: the texts they show, and the main-window texts that
    // differ from those kept at the last closing.
    DrawerFieldTexts(const std::vector<CFormViewEx*>& panels, const PropertyList* mainInputs,
                     PropertyList* store);
    // After the set-ups: puts back the kept texts and reports the first one
    // put back that no reading takes on its field (a panel that reported a
    // field itself left it as typed: nothing to put back there).
    void PutBack();

  private:
    struct Field {
        QPointer<CEffectSizePanel> panel;
        QPointer<QLineEdit> edit;
        int id;
        QString restored;
    };
    std::vector<Field> fields_;
    // The texts of the main-window inputs changed since the last closing.
    std::set<QString> changedInMain_;
    PropertyList* store_;
};
