/*
 * Implements the grid control's construction, shape changes, cell storage, per-item access, owner
 * notifications and redraw requests. In normal mode rows_ holds one heap Row per row, each a
 * vector of owned cell pointers built by the defaultCellClass_ factory, while rowHeights_ and
 * colWidths_ keep sizes beside rowCount_ and colCount_. In virtual mode only the sizes are kept,
 * and GetCell builds every cell on request from a callback or the owner. Shape changes keep the
 * fixed counts, focus cell, sort column and selection map in step, then reset the scroll bars and
 * repaint. ModifyItemText asks the owner before and after a write and restores the old text on a
 * veto.
 */
#include "ui/grid/grid_ctrl.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QScrollBar>
#include <algorithm>
#include <new>

#include "ui/grid/in_place_edit.h"
#include "ui/grid/title_tip.h"

// The four default cells must exist before SetRowCount and SetColumnCount run, because growing the
// grid reads their heights and widths for the new rows and columns.
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), defaultCellClass_(CellClassOf<CGridCell>()) {
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // Qt's own scroll bars stay off; the grid tracks its own scroll range and bar state in
    // UpdateScrollBars.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a running application the member default of 3 lines per wheel notch is kept.
    if (QApplication::instance()) wheelScrollLines_ = QApplication::wheelScrollLines();

    cellDefault_ = std::make_unique<CGridDefaultCell>();
    cellFixedColDefault_ = std::make_unique<CGridDefaultCell>();
    cellFixedRowDefault_ = std::make_unique<CGridDefaultCell>();
    cellFixedRowColDefault_ = std::make_unique<CGridDefaultCell>();
    for (CGridDefaultCell* def : {cellDefault_.get(), cellFixedColDefault_.get(),
                                  cellFixedRowDefault_.get(), cellFixedRowColDefault_.get()}) {
        def->SetGrid(this);
        def->SetTextClr(SysColor(kSysWindowText));
        // Only the normal default cell gets the window background; the three fixed-cell defaults
        // share the 3D face colour.
        def->SetBackClr(def == cellDefault_.get() ? SysColor(kSysWindow) : SysColor(kSys3DFace));
    }
    gridBkColour_ = SysColor(kSys3DShadow);

    // The counts are set in this order so that the fixed counts are checked against rows and
    // columns that already exist.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);

    // Drops are taken (or refused) cell by cell by the drag handlers.
    viewport()->setAcceptDrops(true);

    // Every 25 ms while running, the timer calls OnTimer.
    autoScrollTimer_.setInterval(25);
    QObject::connect(&autoScrollTimer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CGridCtrl::~CGridCtrl() {
    // Set first so that notifications, scroll-bar resets and repaints made during teardown
    // (including DeleteAllItems below) are skipped.
    destroying_ = true;
    autoScrollTimer_.stop();
    // Open editors belong to the viewport and outlive this body; cut them off
    // so that their loss of focus does not reach a grid being destroyed.
    for (QObject* child : viewport()->children())
        if (auto* editor = dynamic_cast<CGridEditorBase*>(child)) editor->DetachGrid();
    owner_ = nullptr;
    // The title tip is deleted by hand; the header says it is a top-level window and not a child
    // of the grid.
    delete titleTip_;
    DeleteAllItems();
}

bool CGridCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setGeometry(rect);
    controlId_ = id;
    // Overwrites every row height and column width set so far with the normal default cell's size.
    std::fill(rowHeights_.begin(), rowHeights_.end(), cellDefault_->GetHeight());
    std::fill(colWidths_.begin(), colWidths_.end(), cellDefault_->GetWidth());
    show();
    UpdateScrollBars();
    return true;
}

void CGridCtrl::PreSubclassWindow() {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    UpdateScrollBars();
}

// Maps each classic system colour to a palette role of the grid's current palette; an unknown
// value yields an invalid QColor.
QColor CGridCtrl::SysColor(SysColour which) const {
    const QPalette& pal = palette();
    switch (which) {
        case kSysWindow:
            return pal.color(QPalette::Base);
        case kSysWindowText:
            return pal.color(QPalette::Text);
        case kSys3DFace:
            return pal.color(QPalette::Button);
        case kSys3DShadow:
            return pal.color(QPalette::Dark);
        case kSys3DHighlight:
            return pal.color(QPalette::Light);
        case kSys3DDkShadow:
            return pal.color(QPalette::Shadow);
        case kSysHighlight:
            return pal.color(QPalette::Highlight);
        case kSysHighlightText:
            return pal.color(QPalette::HighlightedText);
    }
    return QColor();
}

void CGridCtrl::hideEvent(QHideEvent* e) {
    QAbstractScrollArea::hideEvent(e);
    // Hides that come from the window system are passed by; only hides made by the program end
    // open edits.
    if (e->spontaneous()) return;
    // The grid goes out of sight, perhaps because its window is being torn
    // down while an owner is already half gone: an open edit keeps its text
    // in the cell, and nobody is called.
    endingQuietly_ = true;
    // Editors are ended first, while endingQuietly_ is set, so their texts stay in the cells and
    // SendMessageToParent returns 0 without calling the owner.
    for (QObject* child : viewport()->children())
        if (auto* editor = dynamic_cast<CGridEditorBase*>(child)) editor->EndEdit();
    EndEditing();
    // Cleared right after, so later edits notify the owner again.
    endingQuietly_ = false;
}

void CGridCtrl::changeEvent(QEvent* e) {
    // All four default cells are reset, whatever colours they held before the palette change.
    if (e->type() == QEvent::PaletteChange) {
        // Colours that still follow the old palette follow the new one.
        for (CGridDefaultCell* def : {cellDefault_.get(), cellFixedRowDefault_.get(),
                                      cellFixedColDefault_.get(), cellFixedRowColDefault_.get()}) {
            def->SetTextClr(SysColor(kSysWindowText));
            if (def == cellDefault_.get())
                def->SetBackClr(SysColor(kSysWindow));
            else
                def->SetBackClr(SysColor(kSys3DFace));
        }
        gridBkColour_ = SysColor(kSys3DShadow);
    } else if (e->type() == QEvent::FontChange) {
        // The same font is handed to all four defaults; only a visible repaint is requested, with
        // no size change.
        const QFont f = font();
        for (CGridDefaultCell* def : {cellDefault_.get(), cellFixedRowDefault_.get(),
                                      cellFixedColDefault_.get(), cellFixedRowColDefault_.get()})
            def->SetFont(&f);
        if (allowDraw_) viewport()->update();
    }
    QAbstractScrollArea::changeEvent(e);
}

// --- Shape -----------------------------------------------------------------

bool CGridCtrl::IsValid(const CCellRange& range) const {
    // Every bound must be inside the grid and each minimum no larger than its maximum; for example
    // rows 2 to 1 is invalid even when both rows exist.
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < rowCount_ && range.maxCol < colCount_ && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

bool CGridCtrl::SetRowCount(int n) {
    if (n < 0) return false;
    // A count equal to the current one returns true at once, without marking the grid modified.
    if (n == rowCount_) return true;
    InvalidateTopLeft();
    if (n < fixedRows_) fixedRows_ = n;
    // A focus cell in a row that will vanish is dropped before the cells are freed.
    if (focusCell_.row >= n) SetFocusCell(-1, -1);
    if (n < rowCount_ && !virtualMode_) {
        // Cells of the removed rows are destroyed one by one, which also removes them from the
        // selection map, before the Row vectors are deleted.
        for (int row = n; row < rowCount_; ++row) {
            for (int col = 0; col < colCount_; ++col) DestroyCell(row, col);
            delete rows_[static_cast<size_t>(row)];
            rows_[static_cast<size_t>(row)] = nullptr;
        }
    }
    bool ok = true;
    const int oldCount = rowCount_;
    if (n < oldCount) {
        rowCount_ = n;
        rowHeights_.resize(static_cast<size_t>(n));
        if (!virtualMode_) rows_.resize(static_cast<size_t>(n));
    } else {
        try {
            rowHeights_.reserve(static_cast<size_t>(n));
            if (!virtualMode_) rows_.reserve(static_cast<size_t>(n));
            for (int row = oldCount; row < n; ++row) {
                rowHeights_.push_back(cellDefault_->GetHeight());
                if (!virtualMode_) {
                    rows_.push_back(new Row(static_cast<size_t>(colCount_), nullptr));
                    // rowCount_ rises right after each Row is appended, so if an allocation
                    // throws, rowCount_ still counts only rows that reached rows_ and the catch
                    // trims rowHeights_ back to it.
                    ++rowCount_;
                    for (int col = 0; col < colCount_; ++col)
                        (*rows_.back())[static_cast<size_t>(col)] = CreateCell(row, col);
                } else {
                    ++rowCount_;
                }
            }
        } catch (const std::bad_alloc&) {
            // On running out of memory the grid keeps the rows it did get and reports false.
            ok = false;
            rowHeights_.resize(static_cast<size_t>(rowCount_));
        }
    }
    // With no row or column given, this marks the whole grid modified and drops the sort column.
    SetModified(true);
    ResetScrollBars();
    Refresh();
    return ok;
}

bool CGridCtrl::SetColumnCount(int n) {
    if (n < 0) return false;
    if (n == colCount_) return true;
    InvalidateTopLeft();
    if (n < fixedCols_) fixedCols_ = n;
    if (focusCell_.col >= n) SetFocusCell(-1, -1);
    const int oldCount = colCount_;
    // Cells of removed columns are destroyed in every row before the Row vectors shrink.
    if (n < oldCount && !virtualMode_) {
        for (int row = 0; row < rowCount_; ++row)
            for (int col = n; col < oldCount; ++col) DestroyCell(row, col);
    }
    bool ok = true;
    try {
        colWidths_.resize(static_cast<size_t>(n));
        if (!virtualMode_)
            for (Row* row : rows_) row->resize(static_cast<size_t>(n), nullptr);
        for (int col = oldCount; col < n; ++col) {
            colWidths_[static_cast<size_t>(col)] = cellFixedColDefault_->GetWidth();
        }
        colCount_ = n;
        if (!virtualMode_)
            for (int row = 0; row < rowCount_; ++row)
                for (int col = oldCount; col < n; ++col)
                    (*rows_[static_cast<size_t>(row)])[static_cast<size_t>(col)] =
                        CreateCell(row, col);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    colCount_ = n;
    // The old sort column's heading is repainted so that its arrow goes, since the columns
    // changed.
    if (sortColumn_ >= 0) InvalidateCell(0, sortColumn_);
    sortColumn_ = -1;
    modified_ = true;
    ResetScrollBars();
    Refresh();
    return ok;
}

bool CGridCtrl::SetFixedColumnCount(int n) {
    if (n < 0) return false;
    if (n == fixedCols_) return true;
    // Asking for more fixed columns than exist first grows the grid to that many columns; a failed
    // grow fails the call.
    if (n > colCount_ && !SetColumnCount(n)) return false;
    // The focus is dropped when its column falls inside the new fixed area, or when no cell has
    // focus (column -1).
    if (focusCell_.col < n) SetFocusCell(-1, -1);
    ClearSelection();
    InvalidateTopLeft();
    if (!virtualMode_) {
        if (n > fixedCols_) {
            for (int row = 0; row < rowCount_; ++row)
                for (int col = fixedCols_; col < n; ++col) {
                    // Each column joining the fixed area gets the fixed flags, and its cells' text
                    // and back colours are set to an invalid QColor.
                    SetItemState(row, col, GetItemState(row, col) | kCellFixed | kCellFixedCol);
                    if (CGridCellBase* cell = GetCell(row, col)) {
                        cell->SetTextClr(QColor());
                        cell->SetBackClr(QColor());
                    }
                }
        } else {
            for (int row = 0; row < rowCount_; ++row)
                for (int col = n; col < fixedCols_; ++col) {
                    // Cells in a fixed row stay fixed and lose only the fixed-column flag; for
                    // example with one fixed row, going from 2 to 1 fixed columns leaves (0,1)
                    // fixed but makes (3,1) an ordinary cell.
                    if (row < fixedRows_) {
                        SetItemState(row, col, GetItemState(row, col) & ~kCellFixedCol);
                    } else {
                        SetItemState(row, col,
                                     GetItemState(row, col) & ~(kCellFixed | kCellFixedCol));
                        if (CGridCellBase* cell = GetCell(row, col)) {
                            cell->SetTextClr(QColor());
                            cell->SetBackClr(QColor());
                        }
                    }
                }
        }
    }
    fixedCols_ = n;
    ResetScrollBars();
    Refresh();
    return true;
}

bool CGridCtrl::SetFixedRowCount(int n) {
    if (n < 0) return false;
    if (n == fixedRows_) return true;
    // Here the selection is cleared before any rows are added, unlike SetFixedColumnCount, which
    // grows first.
    ClearSelection();
    if (n > rowCount_ && !SetRowCount(n)) return false;
    if (focusCell_.row < n) SetFocusCell(-1, -1);
    InvalidateTopLeft();
    if (!virtualMode_) {
        if (n > fixedRows_) {
            for (int row = fixedRows_; row < n; ++row)
                for (int col = 0; col < colCount_; ++col) {
                    // Rows joining the fixed area take both fixed flags, and their colours are
                    // reset as for columns.
                    SetItemState(row, col, GetItemState(row, col) | kCellFixed | kCellFixedRow);
                    if (CGridCellBase* cell = GetCell(row, col)) {
                        cell->SetTextClr(QColor());
                        cell->SetBackClr(QColor());
                    }
                }
        } else {
            for (int row = n; row < fixedRows_; ++row)
                for (int col = 0; col < colCount_; ++col) {
                    // Cells that still lie in a fixed column keep kCellFixed and drop only the
                    // fixed-row flag.
                    if (col < fixedCols_) {
                        SetItemState(row, col, GetItemState(row, col) & ~kCellFixedRow);
                    } else {
                        SetItemState(row, col,
                                     GetItemState(row, col) & ~(kCellFixed | kCellFixedRow));
                        if (CGridCellBase* cell = GetCell(row, col)) {
                            cell->SetTextClr(QColor());
                            cell->SetBackClr(QColor());
                        }
                    }
                }
        }
    }
    fixedRows_ = n;
    ResetScrollBars();
    Refresh();
    return true;
}

int CGridCtrl::InsertRow(const QString& heading, int position) {
    // -1 appends; an explicit position must be a body row already present, from fixedRows_ to
    // rowCount_ - 1, or -1 is returned.
    if (position >= 0 && (position < fixedRows_ || position >= rowCount_)) return -1;
    InvalidateTopLeft();
    ClearSelection();
    // A row needs at least one column to hold its heading in column 0.
    if (colCount_ < 1) SetColumnCount(1);
    const int row = position < 0 ? rowCount_ : position;
    try {
        // A height of 0 is a placeholder until the heading is measured below.
        rowHeights_.insert(rowHeights_.begin() + row, 0);
        if (!virtualMode_)
            rows_.insert(rows_.begin() + row, new Row(static_cast<size_t>(colCount_), nullptr));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    ++rowCount_;
    if (!virtualMode_) {
        for (int col = 0; col < colCount_; ++col)
            (*rows_[static_cast<size_t>(row)])[static_cast<size_t>(col)] = CreateCell(row, col);
        if (CGridCellBase* cell = GetCell(row, 0)) {
            cell->SetText(heading);
            SetModified(true, row, 0);
        }
    }
    // An empty heading gives the fixed-row default height; otherwise the row is as tall as the
    // heading's text in column 0, or 0 when there is no cell, as in virtual mode.
    int height = cellFixedRowDefault_->GetHeight();
    if (!heading.isEmpty()) {
        CGridCellBase* cell = virtualMode_ ? nullptr : GetCell(row, 0);
        height = cell ? cell->GetTextExtent(heading).height() : 0;
    }
    rowHeights_[static_cast<size_t>(row)] = height;
    // A focus cell below the insertion point moves down with its row: focus on row 5 and an insert
    // at 3 leave focus on row 6.
    if (focusCell_.row != -1 && row < focusCell_.row) ++focusCell_.row;
    ResetScrollBars();
    SetModified(true);
    return row;
}

int CGridCtrl::InsertColumn(const QString& heading, unsigned format, int position) {
    // Unlike InsertRow, an explicit position may equal colCount_, which appends.
    if (position >= 0 && (position < fixedCols_ || position > colCount_)) return -1;
    InvalidateTopLeft();
    ClearSelection();
    // The heading is written into row 0, so at least one row must exist.
    if (rowCount_ < 1) SetRowCount(1);
    const int col = position < 0 ? colCount_ : position;
    try {
        if (!virtualMode_) {
            for (int row = 0; row < rowCount_; ++row) {
                // A missing Row stops the insert and returns -1 from this point.
                if (!rows_[static_cast<size_t>(row)]) return -1;
                Row& cells = *rows_[static_cast<size_t>(row)];
                cells.insert(cells.begin() + col, nullptr);
            }
        }
        colWidths_.insert(colWidths_.begin() + col, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    ++colCount_;
    if (!virtualMode_)
        for (int row = 0; row < rowCount_; ++row)
            (*rows_[static_cast<size_t>(row)])[static_cast<size_t>(col)] = CreateCell(row, col);
    int width = 0;
    if (CGridCellBase* cell = virtualMode_ ? nullptr : GetCell(0, col)) {
        cell->SetText(heading);
        SetModified(true, 0, col);
        // The column's width becomes the heading text's width, or 0 when there is no cell in row
        // 0.
        width = cell->GetTextExtent(heading).width();
    }
    // The format is applied to every row of the new column; in virtual mode each of these calls
    // does nothing.
    for (int row = 0; row < rowCount_; ++row) SetItemFormat(row, col, format);
    colWidths_[static_cast<size_t>(col)] = width;
    if (focusCell_.col != -1 && col < focusCell_.col) ++focusCell_.col;
    ResetScrollBars();
    if (sortColumn_ >= 0) InvalidateCell(0, sortColumn_);
    sortColumn_ = -1;
    modified_ = true;
    return col;
}

bool CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= rowCount_) return false;
    ClearSelection();
    if (!virtualMode_) {
        Row* cells = rows_[static_cast<size_t>(row)];
        // A missing Row makes the delete fail before anything is removed.
        if (!cells) return false;
        for (int col = 0; col < colCount_; ++col) DestroyCell(row, col);
        delete cells;
        rows_.erase(rows_.begin() + row);
    }
    rowHeights_.erase(rowHeights_.begin() + row);
    --rowCount_;
    // Deleting a fixed row shrinks the fixed area by one.
    if (row < fixedRows_) --fixedRows_;
    // The focus is cleared if its row goes, and moves up one if it lay below: focus on row 7 and
    // deleting row 4 leave focus on row 6.
    if (focusCell_.row == row)
        focusCell_ = CCellID();
    else if (focusCell_.row > row)
        --focusCell_.row;
    InvalidateTopLeft();
    ResetScrollBars();
    SetModified(true);
    return true;
}

bool CGridCtrl::DeleteColumn(int col) {
    if (col < 0 || col >= colCount_) return false;
    ClearSelection();
    if (!virtualMode_) {
        for (int row = 0; row < rowCount_; ++row) {
            Row* cells = rows_[static_cast<size_t>(row)];
            // A missing Row stops the loop, and earlier rows have already lost their cell in this
            // column.
            if (!cells) return false;
            DestroyCell(row, col);
            cells->erase(cells->begin() + col);
        }
    }
    colWidths_.erase(colWidths_.begin() + col);
    --colCount_;
    if (col < fixedCols_) --fixedCols_;
    if (focusCell_.col == col)
        focusCell_ = CCellID();
    else if (focusCell_.col > col)
        --focusCell_.col;
    InvalidateTopLeft();
    ResetScrollBars();
    SetModified(true);
    return true;
}

bool CGridCtrl::DeleteAllItems() {
    ClearSelection();
    rowHeights_.clear();
    colWidths_.clear();
    if (!virtualMode_) {
        // Loops over the stored vectors' own sizes, not the counts, so every allocated cell is
        // freed even if the two differ.
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            if (!rows_[static_cast<size_t>(row)]) continue;
            for (int col = 0; col < static_cast<int>(rows_[static_cast<size_t>(row)]->size());
                 ++col)
                DestroyCell(row, col);
            delete rows_[static_cast<size_t>(row)];
        }
        rows_.clear();
    }
    selectedCells_.clear();
    prevSelectedCells_.clear();
    focusCell_ = CCellID();
    // Counts are zeroed only after the cells are destroyed, since DestroyCell goes through IsValid
    // and needs the old counts.
    rowCount_ = colCount_ = fixedRows_ = fixedCols_ = 0;
    InvalidateTopLeft();
    // During destruction the scroll bars are left alone.
    if (!destroying_) ResetScrollBars();
    SetModified(true);
    return true;
}

// --- Cells ---------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    if (!IsValid(row, col)) return nullptr;
    // Counts only valid requests; CreateCell also adds to this counter.
    ++cellsTouched_;
    if (!virtualMode_) {
        if (static_cast<size_t>(row) >= rows_.size() || !rows_[static_cast<size_t>(row)])
            return nullptr;
        const Row& cells = *rows_[static_cast<size_t>(row)];
        return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : nullptr;
    }
    // Virtual mode: the record is filled with the matching default cell's values, then the
    // callback, if set, or else the owner may overwrite them.
    FillDispInfo(dispInfo_, row, col);
    if (callback_)
        callback_(&dispInfo_, callbackArg_);
    else
        SendDispInfoRequest(dispInfo_);
    // Every virtual request returns this same cell, rewritten each time, so a caller must finish
    // with one result before asking for another.
    if (!virtualCell_) virtualCell_ = std::make_unique<CGridCell>();
    CGridCell& cell = *virtualCell_;
    cell.SetState(dispInfo_.state);
    cell.SetFormat(dispInfo_.format);
    cell.SetImage(dispInfo_.image);
    cell.SetBackClr(dispInfo_.backClr);
    cell.SetTextClr(dispInfo_.textClr);
    cell.SetData(dispInfo_.data);
    cell.SetFont(dispInfo_.hasFont ? &dispInfo_.font : nullptr);
    cell.SetMargin(dispInfo_.margin);
    cell.SetText(dispInfo_.text);
    cell.SetGrid(const_cast<CGridCtrl*>(this));
    return &cell;
}

void CGridCtrl::FillDispInfo(GridDispInfo& info, int row, int col) const {
    // The default cell is chosen by whether the row and column lie in the fixed area, giving the
    // four combinations in GetDefaultCell.
    CGridDefaultCell* def = GetDefaultCell(row < fixedRows_, col < fixedCols_);
    info = GridDispInfo();
    info.grid = const_cast<CGridCtrl*>(this);
    info.controlId = controlId_;
    info.code = kNotifyGetDispInfo;
    info.format = def->GetFormat();
    info.image = def->GetImage();
    info.backClr = def->GetBackClr();
    info.textClr = def->GetTextClr();
    info.data = def->GetData();
    if (const QFont* font = def->GetFont()) {
        info.font = *font;
        info.hasFont = true;
    }
    info.margin = def->GetMargin();
    info.row = row;
    info.col = col;
    info.mask = 0xFFFFFFFFu;
    info.text.clear();
    // The state is built from the grid itself: selection from the selection map, fixed flags from
    // the fixed counts and the focus flag from focusCell_.
    unsigned state = 0;
    if (IsCellSelected(row, col)) state |= kCellSelected;
    if (row < fixedRows_) state |= kCellFixed | kCellFixedRow;
    if (col < fixedCols_) state |= kCellFixed | kCellFixedCol;
    if (CCellID(row, col) == focusCell_) state |= kCellFocused;
    info.state = state;
}

bool CGridCtrl::SetCell(int row, int col, CGridCellBase* cell) {
    if (virtualMode_ || !IsValid(row, col)) return false;
    if (static_cast<size_t>(row) >= rows_.size() || !rows_[static_cast<size_t>(row)]) return false;
    CGridCellBase*& slot = (*rows_[static_cast<size_t>(row)])[static_cast<size_t>(col)];
    // Storing the cell already in place does nothing; otherwise the delete below would free the
    // cell just stored.
    if (slot == cell) return true;
    // The new cell learns its own coordinates before it is stored.
    if (cell) cell->SetCoords(row, col);
    // The grid owns its cells: the one replaced here is deleted, not leaked.
    CGridCellBase* old = slot;
    slot = cell;
    delete old;
    return true;
}

CGridCellBase* CGridCtrl::CreateCell(int row, int col) {
    ++cellsTouched_;
    // With no factory, or when the factory returns null, the slot stays null.
    if (!defaultCellClass_) return nullptr;
    CGridCellBase* cell = defaultCellClass_();
    if (!cell) return nullptr;
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    unsigned state = cell->GetState();
    // Fixed flags are added to whatever state the new cell starts with, from the current fixed
    // counts.
    if (col < fixedCols_) state |= kCellFixed | kCellFixedCol;
    if (row < fixedRows_) state |= kCellFixed | kCellFixedRow;
    cell->SetState(state);
    // The format comes from the default cell that the new cell reports.
    if (CGridDefaultCell* def = cell->GetDefaultCell()) cell->SetFormat(def->GetFormat());
    return cell;
}

void CGridCtrl::DestroyCell(int row, int col) {
    // Clearing the state first also removes the cell from the selection map; in virtual mode that
    // is all this does.
    SetItemState(row, col, 0);
    if (virtualMode_ || static_cast<size_t>(row) >= rows_.size() ||
        !rows_[static_cast<size_t>(row)])
        return;
    Row& cells = *rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size()) return;
    delete cells[static_cast<size_t>(col)];
    cells[static_cast<size_t>(col)] = nullptr;
}

bool CGridCtrl::SetCellType(int row, int col, CellClass cellClass) {
    // Not available in virtual mode, where cells are not stored.
    if (virtualMode_ || !IsValid(row, col) || !cellClass) return false;
    // The new cell is made first, so a failing factory leaves the old cell untouched.
    CGridCellBase* cell = cellClass();
    if (!cell) return false;
    CGridCellBase* old = GetCell(row, col);
    if (old) {
        if (old->IsEditing()) old->EndEdit();
        // Ending the edit may have replaced the cell once more.
        old = GetCell(row, col);
    }
    // The new cell takes over the old one's content through CopyFrom; SetCell then deletes the old
    // cell.
    if (old)
        cell->CopyFrom(*old);
    else
        cell->SetGrid(this);
    return SetCell(row, col, cell);
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const {
    if (fixedRow && fixedCol) return cellFixedRowColDefault_.get();
    if (fixedRow) return cellFixedRowDefault_.get();
    if (fixedCol) return cellFixedColDefault_.get();
    return cellDefault_.get();
}

void CGridCtrl::SetVirtualMode(bool on) {
    if (on == virtualMode_) return;
    // All rows and columns are discarded under the old mode, so cells owned in normal mode are
    // freed before the mode changes.
    DeleteAllItems();
    virtualMode_ = on;
}

// --- Items ---------------------------------------------------------------

QString CGridCtrl::GetItemText(int row, int col) const {
    // An invalid position or a missing cell gives an empty string.
    if (!IsValid(row, col)) return QString();
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : QString();
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text) {
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetText(text);
    SetModified(true, row, col);
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

bool CGridCtrl::SetItemState(int row, int col, unsigned state) {
    // The selection map is updated before the mode check, so in virtual mode the selected bit is
    // kept only here, and FillDispInfo reads it back through IsCellSelected.
    const bool selected = IsCellSelected(row, col);
    // The key holds the column in its upper 32 bits and the row in the lower 32, so the map is
    // ordered by column, then row.
    const std::uint64_t key = SelectionKey(row, col);
    if (selected && !(state & kCellSelected))
        selectedCells_.erase(key);
    else if (!selected && (state & kCellSelected))
        selectedCells_[key] = CCellID(row, col);
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetState(state);
    return true;
}

bool CGridCtrl::SetItemFormat(int row, int col, unsigned format) {
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetFormat(format);
    return true;
}

unsigned CGridCtrl::GetItemFormat(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetFormat() : 0;
}

bool CGridCtrl::SetItemTextColour(int row, int col, const QColor& colour) {
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetTextClr(colour);
    return true;
}

bool CGridCtrl::SetItemBkColour(int row, int col, const QColor& colour) {
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetBackClr(colour);
    return true;
}

bool CGridCtrl::SetItemFont(int row, int col, const QFont& font) {
    if (virtualMode_) return false;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetFont(&font);
    return true;
}

bool CGridCtrl::IsCellEditable(int row, int col) const {
    if (!editable_) return false;
    const CGridCellBase* cell = GetCell(row, col);
    // A position with no cell counts as editable as long as the grid is editable.
    return !cell || !cell->IsReadOnly();
}

bool CGridCtrl::IsItemEditing(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell && cell->IsEditing();
}

void CGridCtrl::ModifyItemText(int row, int col, const QString& text) {
    if (!IsCellEditable(row, col)) return;
    // The owner vetoes the edit with a negative answer; with no owner the answer is 0, so the edit
    // goes ahead.
    if (SendMessageToParent(row, col, kNotifyBeginLabelEdit) < 0) return;
    const QString old = GetItemText(row, col);
    // Writing the same text is not an edit: there is no end notification and no modified flag.
    if (old == text) return;
    SetItemText(row, col, text);
    // The new text is kept only when ValidateEdit accepts it and the owner does not veto the end
    // notification.
    if (ValidateEdit(row, col, text) && SendMessageToParent(row, col, kNotifyEndLabelEdit) >= 0) {
        SetModified(true, row, col);
        RedrawCell(row, col);
        return;
    }
    // On refusal the old text is written back.
    SetItemText(row, col, old);
}

void CGridCtrl::ClearCells(int minRow, int minCol, int maxRow, int maxCol) {
    for (int row = minRow; row <= maxRow; ++row) {
        // Rows of height 0 and columns of width 0 are skipped; each other cell is emptied through
        // ModifyItemText, so every cell can be vetoed on its own.
        if (GetRowHeight(row) <= 0) continue;
        for (int col = minCol; col <= maxCol; ++col)
            if (GetColumnWidth(col) > 0) ModifyItemText(row, col, QString());
    }
    Refresh();
}

void CGridCtrl::SetModified(bool modified, int row, int col) {
    // A change to the whole grid or to the sort column's data drops the sort column and repaints
    // its heading.
    if (col < 0 || col == sortColumn_) {
        if (sortColumn_ >= 0) InvalidateCell(0, sortColumn_);
        sortColumn_ = -1;
    }
    // A negative row or column sets the grid flag directly; otherwise the modified bit of that one
    // cell changes.
    if (row < 0 || col < 0) {
        modified_ = modified;
    } else if (CGridCellBase* cell = GetCell(row, col)) {
        if (modified) {
            cell->SetState(cell->GetState() | kCellModified);
            // Marking a cell also marks the grid, but clearing a cell leaves the grid flag as it
            // was.
            modified_ = true;
        } else {
            cell->SetState(cell->GetState() & ~kCellModified);
        }
    }
    // When the grid flag ends up false, every cell's modified bit is cleared by a scan of the
    // whole grid; virtual cells are skipped.
    if (!modified_ && !virtualMode_) {
        for (int r = 0; r < rowCount_; ++r)
            for (int c = 0; c < colCount_; ++c)
                if (CGridCellBase* cell = GetCell(r, c))
                    cell->SetState(cell->GetState() & ~kCellModified);
    }
}

bool CGridCtrl::GetModified(int row, int col) const {
    // A negative row or column asks for the grid flag, not a cell's.
    if (row < 0 || col < 0) return modified_;
    return (GetItemState(row, col) & kCellModified) != 0;
}

// --- Owner notifications ---------------------------------------------------

long CGridCtrl::SendMessageToParent(int row, int col, int code) const {
    // Returns 0 with no owner, during destruction or while an edit ends quietly; callers treat 0
    // as "not vetoed".
    if (!owner_ || destroying_ || endingQuietly_) return 0;
    GridNotify note;
    note.grid = const_cast<CGridCtrl*>(this);
    note.controlId = controlId_;
    note.code = code;
    note.row = row;
    note.col = col;
    return owner_->OnGridNotify(note);
}

long CGridCtrl::SendDispInfoRequest(GridDispInfo& info) const {
    // Not silenced by a quiet ending, so virtual cells can still be read while the grid hides.
    if (!owner_ || destroying_) return 0;
    return owner_->OnGridDispInfo(info);
}

long CGridCtrl::SendCacheHint(const CCellRange& range) const {
    if (!owner_ || destroying_) return 0;
    return owner_->OnGridCacheHint(const_cast<CGridCtrl*>(this), range);
}

// --- Redrawing -----------------------------------------------------------

void CGridCtrl::Refresh() {
    // Only schedules a paint; nothing is drawn while redraw is off or the grid is being destroyed.
    if (allowDraw_ && !destroying_) viewport()->update();
}

void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
    // Turning redraw back on requests one full repaint to show the changes made while it was off.
    if (allow && !allowDraw_) viewport()->update();
    allowDraw_ = allow;
    if (resetScrollBars) UpdateScrollBars();
}

void CGridCtrl::InvalidateCell(int row, int col) {
    // Cells that are off screen or invalid are not repainted.
    if (!allowDraw_ || destroying_ || !IsValid(row, col) || !IsCellOnScreen(row, col)) return;
    QRect rect;
    if (!CellRect(row, col, &rect)) return;
    // The rectangle grows by one pixel right and down so that the cell's grid lines are repainted
    // too.
    viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::RedrawCell(int row, int col) {
    // Qt paints only inside a paint event: redrawing a cell at once means
    // asking for its rectangle (with its grid lines) to be painted.
    InvalidateCell(row, col);
}
