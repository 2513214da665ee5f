/*
 * Shows a test's inputs and outputs as rows of controls and writes the user's edits back into the
 * property list. SetInputs and SetOutputs fill the first kRowCount rows and hide the rest.
 * GetInputs reads the rows back in the same order. OnInitialUpdate creates the hover tip and
 * routes mouse events from the controls through eventFilter to it. Controls made later are watched
 * via OnControlMade, which also marks the tab order stale so the next Set call rebuilds it.
 */
#include "app/forms/main_comp_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "analysis/property.h"
#include "analysis/transferred_value.h"
#include "app/forms/form_host.h"
#include "app/forms/form_tables.h"
#include "app/widgets/ui_helpers.h"
#include "app/widgets/xinfo_tip.h"
#include "platform/fonts.h"
#include "ui/graphics/mathtext/math_text_label.h"

using namespace form_tables;

CQuorixMainCompForm::CQuorixMainCompForm(FormHost* host)
    : CFormViewEx(EditFieldForm()), frame_(host) {}

CQuorixMainCompForm::~CQuorixMainCompForm() {
    // tip_ is a QPointer, so if the tip is already destroyed this deletes null, which does
    // nothing.
    delete tip_.data();
}

void CQuorixMainCompForm::OnInitialUpdate() {
    labelFont_ = platform::MakeFont(QStringLiteral("Courier New"), 9.0);
    // A repeated initial update replaces the earlier tip rather than leaving two.
    delete tip_.data();
    tip_ = new CXInfoTip;
    tip_->Create(this);
    tip_->SetTipFont(labelFont_);
    WatchMouse(this);
    for (QWidget* control : Controls()) WatchMouse(control);
    // From here on, OnControlMade also watches newly made controls; before this it only marks the
    // tab order stale.
    watching_ = true;
    ChainTabOrder();
}

void CQuorixMainCompForm::ChainTabOrder() {
    // The controls were made row by row across both group boxes, and the
    // rows' controls when first shown. Hidden controls drop out of the
    // chain by themselves; unmade ones are not in it.
    tabOrderStale_ = false;
    QWidget* previous = nullptr;
    // Each made control follows the previously chained one. An unmade id gives null and is skipped
    // without breaking the chain.
    auto chain = [&previous](QWidget* next) {
        if (!next) return;
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    };
    // Within a row the order is Determine button, edit, list; row 0's list comes before row 1's
    // button.
    for (int row = 0; row < kRowCount; ++row) {
        chain(MadeControl(DetermineButtonId(row)));
        chain(MadeControl(InputEditId(row)));
        chain(MadeControl(InputListId(row)));
    }
    for (int row = 0; row < kRowCount; ++row) chain(MadeControl(OutputEditId(row)));
}

void CQuorixMainCompForm::OnControlMade(int, QWidget* control) {
    if (watching_) WatchMouse(control);
    tabOrderStale_ = true;
}

void CQuorixMainCompForm::HideIfMade(int id) {
    if (QWidget* control = MadeControl(id)) control->hide();
}

void CQuorixMainCompForm::WatchMouse(QWidget* widget) {
    // Mouse moves reach the tip only from widgets that track the mouse.
    widget->setMouseTracking(true);
    // Children get the filter too, so events from the inner widgets of composite controls such as
    // combo boxes also reach the tip.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

bool CQuorixMainCompForm::eventFilter(QObject* watched, QEvent* event) {
    // Every watched event goes to the tip first. The result comes from the base class, so the tip
    // never consumes an event.
    if (tip_) tip_->RelayEvent(watched, event);
    return CFormViewEx::eventFilter(watched, event);
}

void CQuorixMainCompForm::SetTip(QWidget* control, const std::string& helpText) {
    if (!tip_ || !control) return;
    // Empty help removes any tip left on this control by a previous property shown in the same
    // row.
    if (helpText.empty()) {
        tip_->RemoveTool(control);
    } else {
        tip_->AddTool(control, ToDisplayLabel(helpText));
    }
}

void CQuorixMainCompForm::ShowLabel(int id, const std::string& name) {
    // The control keeps the plain text; its painting typesets the markup.
    SetControlText(id, ToDisplayLabel(name));
    mathtext::SetMathText(qobject_cast<QLabel*>(Control(id)), ToWideString(name),
                          frame_ ? &frame_->LabelFonts() : nullptr);
}

void CQuorixMainCompForm::SetInputs(PropertyList* inputs) {
    // Reset so that a test without a kExDouble input leaves no Determine row set; ShowInput sets
    // both again.
    effectSizePanelId_ = -1;
    effectSizeRow_ = -1;
    const int count = inputs ? static_cast<int>(inputs->size()) : 0;
    // Inputs beyond kRowCount are not shown, and GetInputs likewise never reads them.
    for (int row = 0; row < std::min(count, kRowCount); ++row) ShowInput(row, (*inputs)[row]);
    for (int row = std::max(count, 0); row < kRowCount; ++row) {
        HideIfMade(InputListId(row));
        HideIfMade(InputLabelId(row));
        HideIfMade(InputEditId(row));
        HideIfMade(DetermineButtonId(row));
    }
    // The tab order is rebuilt once here, after the rows' controls were made, rather than at every
    // OnControlMade.
    if (tabOrderStale_) ChainTabOrder();
}

void CQuorixMainCompForm::ShowInput(int row, Property* property) {
    QWidget* label = Control(InputLabelId(row));
    ShowLabel(InputLabelId(row), property->name);
    label->show();
    // The label's own width, before a list beside it took part of it.
    if (labelWidths_[row] == 0) labelWidths_[row] = label->width();
    // The full width is restored first, since a selection shown earlier in this row may have
    // shortened the label.
    label->resize(labelWidths_[row], label->height());
    switch (property->GetType()) {
        case Property::kSelection: {
            auto* selection = static_cast<PropertySelection*>(property);
            QComboBox* list = List(InputListId(row));
            HideIfMade(InputEditId(row));
            list->clear();
            for (const std::string& option : selection->options)
                list->addItem(ToDisplayLabel(option));
            // An index at or past the option count leaves the list with no current entry.
            list->setCurrentIndex(selection->index < list->count() ? selection->index : -1);
            // In the edit field's place; a list whose longest entry needs more
            // room reaches further left, into the end of its label's, which
            // is right-aligned and keeps the rest.
            const QRect field = Control(InputEditId(row))->geometry();
            list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            const int width = std::max(field.width(), list->sizeHint().width());
            // The field's right edge is kept. For a field at x 200 of width 100 and a list needing
            // 130, the list spans 170 to 299 and the label loses 30 pixels.
            list->setGeometry(field.right() + 1 - width, field.y(), width, field.height());
            label->resize(labelWidths_[row] - (width - field.width()), label->height());
            list->show();
            SetTip(list, property->helpText);
            HideIfMade(DetermineButtonId(row));
            break;
        }
        case Property::kExDouble: {
            QAbstractButton* button = Button(DetermineButtonId(row));
            button->setText(QStringLiteral("Determine =>"));
            button->show();
            HideIfMade(InputListId(row));
            SetControlText(InputEditId(row), ToWideString(property->text));
            QWidget* edit = Control(InputEditId(row));
            edit->show();
            // Only one effect-size row is remembered; a later kExDouble in the same list
            // overwrites an earlier one.
            effectSizePanelId_ = static_cast<PropertyExDouble*>(property)->testId;
            effectSizeRow_ = row;
            SetTip(edit, property->helpText);
            break;
        }
        default: {
            HideIfMade(DetermineButtonId(row));
            HideIfMade(InputListId(row));
            SetControlText(InputEditId(row), ToWideString(property->text));
            QWidget* edit = Control(InputEditId(row));
            edit->show();
            SetTip(edit, property->helpText);
            break;
        }
    }
}

void CQuorixMainCompForm::SetOutputs(PropertyList* outputs) {
    const int count = outputs ? std::min(static_cast<int>(outputs->size()), kRowCount) : 0;
    for (int row = 0; row < count; ++row) {
        const Property* output = (*outputs)[row];
        ShowLabel(OutputLabelId(row), output->name);
        Control(OutputLabelId(row))->show();
        SetControlText(OutputEditId(row), ToWideString(output->text));
        Control(OutputEditId(row))->show();
        SetTip(Control(OutputEditId(row)), output->helpText);
    }
    for (int row = count; row < kRowCount; ++row) {
        HideIfMade(OutputLabelId(row));
        HideIfMade(OutputEditId(row));
    }
    if (tabOrderStale_) ChainTabOrder();
}

void CQuorixMainCompForm::GetInputs(PropertyList* inputs) {
    // A null or empty list reads nothing.
    if (!inputs || inputs->empty()) return;
    const int count = std::min(static_cast<int>(inputs->size()), kRowCount);
    for (int row = 0; row < count; ++row) {
        Property* input = (*inputs)[row];
        if (input->GetType() == Property::kSelection) {
            auto* selection = static_cast<PropertySelection*>(input);
            const int index = List(InputListId(row))->currentIndex();
            // A selection without options keeps its index: there is nothing to choose.
            if (selection->GetOptionCount() > 0 && index >= 0) selection->SetIndex(index);
        } else {
            // The edit's text is stored before ParseText, so the property parses exactly what is
            // shown.
            input->text = ToNarrowString(ControlText(InputEditId(row)));
            input->ParseText();
        }
    }
}

void CQuorixMainCompForm::MarkInvalidInput(int index, PropertyList* inputs) {
    if (index < 0 || index >= kRowCount) return;
    // A row with no list entry, or beyond the list, is treated as an edit field.
    const bool selection = inputs && index < static_cast<int>(inputs->size()) &&
                           (*inputs)[index]->GetType() == Property::kSelection;
    if (selection) {
        List(InputListId(index))->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit* edit = Edit(InputEditId(index));
    edit->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets typing replace the bad value at once.
    edit->selectAll();
}

void CQuorixMainCompForm::SetEffectSizeValue(double value) {
    SetEffectSizeText(TransferredValueText(value));
}

void CQuorixMainCompForm::SetEffectSizeText(const std::string& text) {
    // Does nothing when no effect-size row is shown.
    if (effectSizeRow_ < 0) return;
    SetControlText(InputEditId(effectSizeRow_), QString::fromStdString(text));
    // repaint draws the new value at once, before control returns to the event loop.
    Control(InputEditId(effectSizeRow_))->repaint();
}

void CQuorixMainCompForm::ClearOutputs(PropertyList* outputs) {
    const int count = outputs ? std::min(static_cast<int>(outputs->size()), kRowCount) : 0;
    // Only the output fields are cleared; labels and the rows beyond the list stay as they were.
    for (int row = 0; row < count; ++row) ClearDlgItemText(OutputEditId(row));
}

// Maps a control id back to its row by trying each row through idOfRow; returns -1 when no row
// matches.
int CQuorixMainCompForm::RowOfId(int id, int (*idOfRow)(int)) const {
    for (int row = 0; row < kRowCount; ++row) {
        if (idOfRow(row) == id) return row;
    }
    return -1;
}

void CQuorixMainCompForm::OnControlEvent(int id, platform::ControlEvent event) {
    if (!frame_) return;
    if (event == platform::ControlEvent::Clicked && RowOfId(id, DetermineButtonId) >= 0) {
        // Every Determine button asks for the same panel, the one ShowInput last remembered.
        frame_->DetermineEffectSize(effectSizePanelId_);
    } else if (event == platform::ControlEvent::TextEdited && RowOfId(id, InputEditId) >= 0) {
        frame_->OnInputsChanged();
    } else if (event == platform::ControlEvent::SelectionChanged && RowOfId(id, InputListId) >= 0) {
        // Choosing from a list counts both as a change and as a committed input, whereas typing in
        // an edit counts only as a change.
        frame_->OnInputsChanged();
        frame_->OnInputCommitted();
    }
}
