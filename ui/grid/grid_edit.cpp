/*
 * Runs in-place editing of a cell, from opening the editor to storing or rolling back its text.
 * OnEditCell checks the cell, scrolls it into view and asks the owner before the cell's own editor
 * opens over its rectangle. When the editor closes, OnEndInPlaceEdit passes the text to
 * OnEndEditCell. That method stores the text, lets the cell and the owner accept it and puts the
 * old text back if either refuses. A navigation key that closed the editor is then replayed, so
 * editing goes on in the next cell.
 */
#include "ui/grid/grid_ctrl.h"

void CGridCtrl::OnEditCell(int row, int col, QPoint point, unsigned start) {
    HideTitleTip();
    if (!IsValid(row, col) || !editable_) return;
    CGridCellBase* cell = GetCell(row, col);
    if (cell && cell->IsReadOnly()) return;
    EnsureVisible(row, col);
    QRect rect;
    // Only a cell with an on-screen origin has a rectangle to put the editor over; EnsureVisible
    // may not have brought it fully into view.
    if (!IsCellOnScreen(row, col) || !CellRect(row, col, &rect)) return;
    // A negative answer from the owner cancels the edit before any editor opens.
    if (SendMessageToParent(row, col, kNotifyBeginLabelEdit) < 0) return;
    // The owner may have changed the grid while it answered.
    cell = GetCell(row, col);
    if (!cell) return;
    cell->Edit(row, col, rect, point, 8, start);
}

bool CGridCtrl::ValidateEdit(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    return !cell || cell->ValidateEdit(text);
}

void CGridCtrl::EndEditing() {
    if (!IsValid(focusCell_)) return;
    if (CGridCellBase* cell = GetCell(focusCell_.row, focusCell_.col)) cell->EndEdit();
}

void CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    const QString old = GetItemText(row, col);
    CGridCellBase* cell = GetCell(row, col);
    // Unchanged text skips storing, validating and notifying, but OnEndEdit still runs below.
    if (text != old) {
        // In virtual mode the grid keeps no text of its own, so nothing is stored and nothing is
        // rolled back.
        if (!virtualMode_ && cell) {
            cell->SetText(text);
            SetModified(true, row, col);
            if (endingQuietly_) quietEdits_.push_back(CCellID(row, col));
        }
        if (ValidateEdit(row, col, text) &&
            SendMessageToParent(row, col, kNotifyEndLabelEdit) >= 0) {
            SetModified(true, row, col);
            RedrawCell(row, col);
        } else if (!virtualMode_) {
            // The owner may have replaced the cell while it answered.
            if (CGridCellBase* now = GetCell(row, col)) {
                now->SetText(old);
                SetModified(true, row, col);
            }
        }
    }
    // The cell is fetched again because the owner's answer may have replaced it.
    if (CGridCellBase* now = GetCell(row, col)) now->OnEndEdit();
}

void CGridCtrl::OnEndInPlaceEdit(const GridDispInfo& info) {
    if (destroying_) return;
    OnEndEditCell(info.row, info.col, info.text);
    // The data field carries the key that closed the editor, or any other value when no key did.
    const int key = static_cast<int>(info.data);
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            // Backtab goes through as Shift so the move runs backwards.
            OnKeyDown(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            // Editing goes on in the cell the key moved to.
            if (IsValid(focusCell_))
                OnEditCell(focusCell_.row, focusCell_.col, QPoint(-1, -1),
                           static_cast<unsigned>(key));
            break;
        }
        default:
            break;
    }
}
