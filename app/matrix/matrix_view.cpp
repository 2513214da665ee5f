/*
 * Hosts one grid control in a form view and moves tables in and out of it as text. OnInitialUpdate
 * builds the grid once inside the template's area, gives it a header font and narrow default
 * cells, fits it to the parent and fills it through the virtual InitGrid. SetupGrid lays out one
 * fixed header row and column. ShowMatrix, SetValues and GetValues handle numbers in the body
 * cells, one row and one column past the headers. ReadTexts, WriteTexts, GridToMatrix and
 * MatrixToGrid carry every cell, headers included. Only CellText and FixedBack check for a missing
 * grid, so the rest need OnInitialUpdate to have run.
 */
#include "app/matrix/matrix_view.h"

#include <QFontMetrics>
#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/fonts.h"

// The template's only control is an Area covering all of its 200 by 120 units; OnInitialUpdate
// builds the grid inside it under the same id.
platform::DialogTemplate MatrixViewTemplate() {
    platform::DialogTemplate t;
    t.id = 173;
    t.width = 200;
    t.height = 120;
    t.controls.push_back(platform::ControlSpec{CMatrixView::kGridId,
                                               platform::ControlKind::Area,
                                               "",
                                               {0, 0, 200, 120},
                                               platform::kStyleNone,
                                               {}});
    return t;
}

namespace {

// The headers' font: the stand-in of "Lucida Sans Unicode" whose cell
// (ascent plus descent) is at most 15 pixels high.
QFont MakeHeaderFont() {
    QFont font(platform::StandInFamily(QStringLiteral("Lucida Sans Unicode")));
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    // Steps down from 15 pixels and stops at the first size whose line height fits in 15. If 15
    // pixels measured 17 and 14 pixels measured 15, the font keeps 14; if no size down to 7 fits,
    // it keeps 7.
    for (int pixels = 15; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= 15) break;
    }
    return font;
}

}  // namespace

CMatrixView::CMatrixView() : CFormViewEx(MatrixViewTemplate()) {}

CMatrixView::~CMatrixView() {
    // The grid dies with the widget base, after this view's own part: it must
    // not notify a view that is gone.
    if (grid_) grid_->SetOwner(nullptr);
}

void CMatrixView::OnInitialUpdate() {
    QWidget* area = Control(kGridId);
    if (!area) return;
    // The grid is built only on the first call; later calls reuse it but still reset its font,
    // default widths, geometry and content.
    if (!grid_) {
        grid_ = new CGridCtrl(0, 0, 0, 0, area);
        grid_->Create(area->rect(), area, kGridId);
        grid_->PreSubclassWindow();
        // The owner receives the grid's notifications; the destructor clears it again.
        grid_->SetOwner(this);
    }
    headerFont_ = MakeHeaderFont();
    // An empty cell measures as the default cell: as wide as a short number,
    // so that the blank lines of a contrast grid do not widen its columns.
    const int narrow = QFontMetrics(headerFont_).horizontalAdvance(QStringLiteral("000"));
    // Sets the width of all four default cells, one for each pairing of fixed and non-fixed row
    // and column.
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true})
            grid_->GetDefaultCell(fixedRow, fixedCol)->SetWidth(narrow);
    FitToParent();
    InitGrid();
}

// Does nothing without a parent. The area and the grid are children of this view, so both take the
// parent's client size at the view's origin.
void CMatrixView::FitToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QRect client = parent->rect();
    setGeometry(client);
    if (QWidget* area = Control(kGridId)) area->setGeometry(QRect(QPoint(0, 0), client.size()));
    if (grid_) grid_->setGeometry(QRect(QPoint(0, 0), client.size()));
}

// The background of the default cell of fixed rows; an invalid colour while no grid exists.
QColor CMatrixView::FixedBack() const {
    return grid_ ? grid_->GetDefaultCell(true, false)->GetBackClr() : QColor();
}

void CMatrixView::SetGridSwitches() {
    grid_->SetSingleRowSelection(true);
    grid_->SetSingleColSelection(true);
    grid_->SetFixedColumnSelection(false);
    grid_->SetRowResize(false);
    grid_->SetColumnResize(true);
}

// The fixed counts are set after the totals they must fit within; SetupGrid's autosize replaces
// column 0's width of 100.
void CMatrixView::ShapeGrid(int rows, int cols, int fixedRows, int fixedCols) {
    grid_->SetColumnCount(cols);
    grid_->SetRowCount(rows);
    grid_->SetFixedRowCount(fixedRows);
    grid_->SetFixedColumnCount(fixedCols);
    grid_->SetColumnWidth(0, 100);
    SetGridSwitches();
}

void CMatrixView::StyleHeaderCell(int row, int col) {
    grid_->SetItemFormat(row, col, kMatrixHeaderFormat);
    grid_->SetItemFont(row, col, headerFont_);
}

// A 3 by 5 default grid: the header texts SetupGrid derives from the column format are overwritten
// with four fixed column names.
void CMatrixView::InitGrid() {
    SetupGrid(3, 5, L"Var", L"%d", L"Cov %d");
    SetCellText(0, 1, L"Meandiff");
    SetCellText(0, 2, L"SD");
    SetCellText(0, 3, L"Cov 1");
    SetCellText(0, 4, L"Cov 2");
}

// Writes only header cells: the corner, the numbered row labels in column 0 (the column is sized
// to fit them) and the numbered column labels in row 0. Body cells keep their texts, and the
// result is always true.
bool CMatrixView::SetupGrid(int rows, int cols, const std::wstring& corner,
                            const std::wstring& rowFormat, const std::wstring& colFormat) {
    ShapeGrid(rows, cols, 1, 1);
    for (int r = 0; r < rows; ++r) {
        StyleHeaderCell(r, 0);
        SetCellText(r, 0, r == 0 ? corner : Numbered(rowFormat, r));
    }
    grid_->AutoSizeColumn(0, 0, true);
    for (int k = 1; k < cols; ++k) {
        StyleHeaderCell(0, k);
        SetCellText(0, k, Numbered(colFormat, k));
    }
    return true;
}

bool CMatrixView::ShowMatrix(const Matrix& values, const wchar_t* valueFormat,
                             const std::wstring& corner, const std::wstring& rowFormat,
                             const std::wstring& colFormat) {
    // The grid is one row and one column larger than the matrix: a 2 by 3 matrix gives a 3 by 4
    // grid, and value (1, 2) goes to cell (2, 3).
    SetupGrid(values.rows() + 1, values.cols() + 1, corner, rowFormat, colFormat);
    for (int j = 0; j < values.cols(); ++j)
        for (int i = 0; i < values.rows(); ++i)
            SetCellText(i + 1, j + 1, FormatNumber(values(i, j), valueFormat));
    return true;
}

bool CMatrixView::SetValues(const Matrix& values, const wchar_t* format) {
    // Writes nothing and returns false unless the matrix matches the body exactly; the headers are
    // never touched.
    if (values.rows() != grid_->GetRowCount() - 1 || values.cols() != grid_->GetColumnCount() - 1)
        return false;
    for (int j = 0; j < values.cols(); ++j)
        for (int i = 0; i < values.rows(); ++i)
            SetCellText(i + 1, j + 1, FormatNumber(values(i, j), format));
    return true;
}

void CMatrixView::GetValues(Matrix& values, VariableTree* table) const {
    // An empty grid clamps to a 0 by 0 matrix; every body cell is evaluated against the table.
    const int rows = std::max(grid_->GetRowCount() - 1, 0);
    const int cols = std::max(grid_->GetColumnCount() - 1, 0);
    values.resize(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            values(r, k) = EvaluateCellText(CellText(r + 1, k + 1), table);
}

// Copies rows r0 to r1 - 1 and columns c0 to c1 - 1 into texts, trimmed, starting at (rowOffset,
// colOffset), and drops cells that land outside texts. With r0 = 2, c0 = 1 and zero offsets, cell
// (3, 2) goes to texts(1, 1).
void CMatrixView::GetCellTextsAt(TextArray& texts, int rowOffset, int colOffset, int r0, int c0,
                                 int r1, int c1) const {
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const int i = rowOffset + r - r0, j = colOffset + c - c0;
            if (i >= 0 && i < texts.rows() && j >= 0 && j < texts.cols())
                texts(i, j) = Trimmed(CellText(r, c));
        }
}

// A reversed range counts as empty; texts is resized only when its shape differs.
void CMatrixView::GetCellTexts(TextArray& texts, int r0, int c0, int r1, int c1) const {
    const int rows = std::max(r1 - r0, 0), cols = std::max(c1 - c0, 0);
    if (texts.rows() != rows || texts.cols() != cols) texts.Resize(rows, cols);
    GetCellTextsAt(texts, 0, 0, r0, c0, r1, c1);
}

// Takes every cell, including the header row and the header column.
void CMatrixView::GridToMatrix(LabeledMatrix& m) {
    GetCellTexts(m.cells, 0, 0, grid_->GetRowCount(), grid_->GetColumnCount());
}

void CMatrixView::MatrixToGrid(const LabeledMatrix& m) {
    WriteTexts(m.cells);
    FormatGrid();
    grid_->AutoSizeColumns();
}

// Unlike GetCellTexts, leaves the texts untrimmed.
void CMatrixView::ReadTexts(TextArray& texts) const {
    texts.Resize(grid_->GetRowCount(), grid_->GetColumnCount());
    for (int r = 0; r < texts.rows(); ++r)
        for (int c = 0; c < texts.cols(); ++c) texts(r, c) = CellText(r, c);
}

void CMatrixView::WriteTexts(const TextArray& texts) {
    // Rows dropped first and rows added last: a column added or dropped
    // costs a cell of each row that stays, not of each row that goes.
    grid_->SetRowCount(std::min(grid_->GetRowCount(), texts.rows()));
    // Going from a 1000 by 3 grid to 10 by 5 texts, the rows drop to 10 first, so widening adds
    // only 20 cells.
    grid_->SetColumnCount(texts.cols());
    grid_->SetRowCount(texts.rows());
    // A grid of a million cells repeats a few texts ("0", "1"): each is
    // converted once and its cells share it.
    constexpr std::size_t kTextsKept = 256;
    std::unordered_map<std::wstring, QString> converted;
    for (int r = 0; r < texts.rows(); ++r)
        for (int c = 0; c < texts.cols(); ++c) {
            const std::wstring& text = texts(r, c);
            auto found = converted.find(text);
            if (found == converted.end()) {
                // Once 256 distinct texts are kept, new texts are converted cell by cell; texts
                // already kept are still shared.
                if (converted.size() >= kTextsKept) {
                    SetCellText(r, c, text);
                    continue;
                }
                found = converted.emplace(text, QString::fromStdWString(text)).first;
            }
            grid_->SetItemText(r, c, found->second);
        }
}

std::wstring CMatrixView::CellText(int row, int col) const {
    return grid_ ? grid_->GetItemText(row, col).toStdWString() : std::wstring();
}

void CMatrixView::SetCellText(int row, int col, const std::wstring& text) {
    grid_->SetItemText(row, col, QString::fromStdWString(text));
}

// Ignores every notification; derived views override it.
long CMatrixView::OnGridNotify(const GridNotify&) {
    return 0;
}
