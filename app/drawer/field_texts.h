#pragma once

#include <QPointer>
#include <QString>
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
// texts of all input fields are kept in the test's store at closing and put
// back once the drawer has opened again, after the set-ups. A field that a
// set-up fills keeps the set-up's text where the main window shows another
// value than at the last opening: the user changed it there since.
class DrawerFieldTexts {
  public:
    // At closing, before the panels save their inputs (which may apply or
    // reset a field): every input field's text.
    static void Keep(const std::vector<CFormViewEx*>& panels, PropertyList* store);

    // At opening, once the panels restored their inputs and before the
    // set-ups run: the texts they show.
    DrawerFieldTexts(const std::vector<CFormViewEx*>& panels, PropertyList* store);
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
    PropertyList* store_;
};
