#include "app/matrix/matrix_view_contrast.h"

#include <algorithm>
#include <vector>

#include "ui/grid/grid_cell_types.h"

namespace {

// Replaces a cell only when it is of another kind: the cell being edited
// must survive its own end-of-edit notification.
template <class T>
T* EnsureCellType(CGridCtrl* grid, int row, int col) {
    if (auto* cell = dynamic_cast<T*>(grid->GetCell(row, col))) return cell;
    grid->SetCellType(row, col, CellClassOf<T>());
    return dynamic_cast<T*>(grid->GetCell(row, col));
}

// A plain cell, and not one of the derived kinds.
void EnsurePlainCell(CGridCtrl* grid, int row, int col) {
    CGridCellBase* cell = grid->GetCell(row, col);
    if (cell && !dynamic_cast<CGridCellCheck*>(cell) && !dynamic_cast<CGridCellCombo*>(cell))
        return;
    grid->SetCellType(row, col, CellClassOf<CGridCell>());
}

}  // namespace

CMatrixViewContrastMat::CMatrixViewContrastMat(ContrastKind kind) : own_(kind) {}

void CMatrixViewContrastMat::InitGrid() {
    // Without contrasts of an owner: the default grid over 4 responses or 3
    // predictors.
    if (contrasts_ == &own_) own_.Init(own_.Kind() == ContrastKind::kVariables ? 4 : 3);
    ShapeGrid(contrasts_->Rows(), contrasts_->Cols(), 1, 1);
    Show();
}

void CMatrixViewContrastMat::TakeEdit(int row, int col) {
    if (row < 1 || row >= contrasts_->Rows() || col < 0 || col >= contrasts_->Cols()) return;
    const std::wstring text = CellText(row, col);
    if (col == ContrastGrid::kNormalizeColumn) {
        // The choice shows as its text; a row without coefficients has none.
        contrasts_->NormalizationChosen(row, text);
    } else if (col != ContrastGrid::kUseColumn) {
        // A text typed into the use column gives way to the check box.
        contrasts_->texts(row, col) = text;
    }
    if (col == ContrastGrid::kLabelColumn)
        contrasts_->LabelEdited(row);
    else
        contrasts_->RefreshDerivedRows(row, row + 1);
}

void CMatrixViewContrastMat::TakeQuietEdits() {
    const std::vector<CCellID> edits = Grid()->TakeQuietEdits();
    for (const CCellID& cell : edits) {
        TakeEdit(cell.row, cell.col);
        ShowEdit(cell.row, cell.col);
    }
}

const ContrastGrid& CMatrixViewContrastMat::Content() {
    TakeQuietEdits();
    return *contrasts_;
}

void CMatrixViewContrastMat::Show() {
    // Edits still to be taken would be lost under the contrasts' texts.
    TakeQuietEdits();
    WriteTexts(contrasts_->texts);
    FormatGrid();
    Grid()->AutoSizeColumns();
    Grid()->Refresh();
}

void CMatrixViewContrastMat::ShowRows(int first, int end) {
    CGridCtrl* grid = Grid();
    first = std::max(first, 1);
    end = std::min({end, contrasts_->Rows(), grid->GetRowCount()});
    if (first >= end) return;
    const int cols = std::min(contrasts_->Cols(), grid->GetColumnCount());
    for (int r = first; r < end; ++r)
        for (int k = 0; k < cols; ++k) SetCellText(r, k, contrasts_->texts(r, k));
    FormatRows(first, end);
    for (int k = 0; k < cols; ++k) grid->WidenColumnToRows(k, first, end, false);
    grid->UpdateScrollBars();
    grid->Refresh();
}

void CMatrixViewContrastMat::FormatGrid() {
    CGridCtrl* grid = Grid();
    const int cols = grid->GetColumnCount();
    if (grid->GetRowCount() > 0) StyleHeaderCell(0, 0);
    for (int k = 0; k < cols; ++k) {
        grid->SetItemFormat(0, k, kMatrixHeaderFormat);
        grid->SetItemBkColour(0, k, FixedBack());
    }
    FormatRows(1, grid->GetRowCount());
}

void CMatrixViewContrastMat::FormatRows(int first, int end) {
    CGridCtrl* grid = Grid();
    const int cols = grid->GetColumnCount();
    for (int r = first; r < end; ++r) {
        StyleHeaderCell(r, 0);
        for (int k = 1; k < cols; ++k) {
            if (k == ContrastGrid::kUseColumn || k == ContrastGrid::kNormalizeColumn) continue;
            const bool label = k == ContrastGrid::kLabelColumn;
            grid->SetItemFont(r, k, HeaderFont());
            grid->SetItemBkColour(
                r, k, label && contrasts_->IsLabelled(r) ? kMatrixLabelBack : QColor(Qt::white));
            grid->SetItemState(r, k, grid->GetItemState(r, k) & ~kCellReadOnly);
        }
    }
    RebuildNormalizeColumn(first, end);
    RebuildUseColumn(first, end);
}

void CMatrixViewContrastMat::RebuildUseColumn(int first, int end) {
    CGridCtrl* grid = Grid();
    if (grid->GetColumnCount() <= ContrastGrid::kUseColumn) return;
    const int k = ContrastGrid::kUseColumn;
    for (int r = std::max(first, 1); r < end; ++r) {
        if (contrasts_->IsLabelled(r)) {
            if (auto* check = EnsureCellType<CGridCellCheck>(grid, r, k)) {
                check->SetText(QString());
                check->SetCheck(contrasts_->UseFlag(r));
            }
        } else {
            EnsurePlainCell(grid, r, k);
            grid->SetItemText(r, k, QStringLiteral(" "));
        }
        grid->SetItemState(r, k, grid->GetItemState(r, k) & ~kCellReadOnly);
    }
}

void CMatrixViewContrastMat::RebuildNormalizeColumn(int first, int end) {
    CGridCtrl* grid = Grid();
    if (grid->GetColumnCount() <= ContrastGrid::kNormalizeColumn) return;
    const int k = ContrastGrid::kNormalizeColumn;
    QStringList options;
    for (const std::wstring& option : contrasts_->normalizeOptions)
        options << QString::fromStdWString(option);
    for (int r = std::max(first, 1); r < end; ++r) {
        if (contrasts_->HasNoCoefficients(r)) {
            EnsurePlainCell(grid, r, k);
            grid->SetItemText(r, k, QStringLiteral(" "));
        } else if (auto* combo = EnsureCellType<CGridCellCombo>(grid, r, k)) {
            combo->SetText(options.value(contrasts_->NormalizeMode(r)));
            combo->SetOptions(options);
            combo->SetStyle(kComboDropDownList);
        }
        grid->SetItemState(r, k, grid->GetItemState(r, k) & ~kCellReadOnly);
    }
}

void CMatrixViewContrastMat::GridToMatrix(LabeledMatrix& m) {
    TakeQuietEdits();
    contrasts_->ToMatrix(m);
}

void CMatrixViewContrastMat::MatrixToGrid(const LabeledMatrix& m) {
    contrasts_->FromMatrix(m);
    Show();
}

void CMatrixViewContrastMat::BuildContrastList(PowerContrastList& list, const Matrix& weights) {
    TakeQuietEdits();
    contrasts_->BuildContrastList(list, weights);
}

std::optional<std::wstring> CMatrixViewContrastMat::AddContrast() {
    TakeQuietEdits();
    const int old = contrasts_->Rows();
    const std::optional<int> row = contrasts_->AddContrast();
    if (!row) return contrasts_->NoRoomForContrast();
    // The grid grows by the rows appended; of the rows it had, only the
    // new label's changed.
    Grid()->SetRowCount(contrasts_->Rows());
    if (*row < old) ShowRows(*row, *row + 1);
    ShowRows(old, contrasts_->Rows());
    return std::nullopt;
}

std::optional<std::wstring> CMatrixViewContrastMat::Reorder() {
    TakeQuietEdits();
    if (auto refusal = contrasts_->Reorder()) return refusal;
    Show();
    return std::nullopt;
}

long CMatrixViewContrastMat::OnGridNotify(const GridNotify& note) {
    if (note.row < 1) return 0;
    if (note.code == kNotifyClick && note.col == ContrastGrid::kUseColumn) {
        // A click on a check box turned it before this notice.
        if (auto* check = dynamic_cast<CGridCellCheck*>(Grid()->GetCell(note.row, note.col)))
            contrasts_->SetUseFlag(note.row, check->GetCheck());
        return 0;
    }
    if (note.code != kNotifyEndLabelEdit) return 0;
    TakeQuietEdits();
    // Texts of the edited row may have changed (zeros after a new label, a
    // typed text in the use column back to its blank); the cell types of the
    // use and normalize columns follow.
    TakeEdit(note.row, note.col);
    ShowEdit(note.row, note.col);
    return 0;
}

void CMatrixViewContrastMat::ShowEdit(int row, int col) {
    // A label changes its row's background and may have given the row its
    // zeros; any other edit changes the row's use and normalize cells only.
    if (col == ContrastGrid::kLabelColumn) {
        ShowRows(row, row + 1);
        return;
    }
    CGridCtrl* grid = Grid();
    RebuildNormalizeColumn(row, row + 1);
    RebuildUseColumn(row, row + 1);
    grid->WidenColumnToRows(col, row, row + 1);
    grid->Refresh();
}
