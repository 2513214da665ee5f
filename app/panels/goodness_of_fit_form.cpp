/*
 * Builds the goodness-of-fit panel from a control template and keeps three things in step: the
 * cell-count field, a CGridCtrl of p(H0) and p(H1) per cell, and the record inputs_. Values go
 * from grid to record through ReadGrid before any gof arithmetic, and back through WriteGrid
 * afterwards, which also marks the result unknown. ApplyCellCount is the one path for a new count.
 * It refuses a count that TypedCellCount rejects, and any change while a cell holds text that is
 * no number. OnInitialUpdate must run first: it creates the grid and spin arrows and sets
 * initialised_.
 */
#include "app/panels/goodness_of_fit_form.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <cstdio>
#include <optional>

#include "app/panels/focus_out_check.h"
#include "app/widgets/ui_helpers.h"
#include "effectsize/leading_number.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "ui/grid/grid_ctrl.h"

namespace gof = effectsize::goodness_of_fit;

namespace {

// Caption of every warning box this panel shows.
constexpr const char* kCaption = "Quorix";

// Lays out the form in dialog units: count field and spin area, the grid, two columns of an
// equal-value field over three buttons, then the result row and action buttons. Ids come from the
// class constants so the handlers can match them.
platform::DialogTemplate GoodnessOfFitForm() {
    using platform::ControlKind;
    using platform::kAlignRight;
    using platform::kNoControlId;
    using platform::kReadOnly;
    platform::DialogTemplate t;
    t.id = 157;
    t.width = 190;
    t.height = 244;
    auto add = [&t](int id, ControlKind kind, const char* caption, platform::DialogRect rect,
                    unsigned style = platform::kStyleNone) {
        t.controls.push_back({id, kind, caption, rect, style, {}});
    };
    using Form = CEff_CHI_GoF_Cont;
    add(kNoControlId, ControlKind::Label, "Number of cells", {5, 6, 70, 10});
    add(Form::kCellsId, ControlKind::Edit, "", {80, 4, 30, 12}, kAlignRight);
    add(Form::kSpinId, ControlKind::Area, "", {110, 4, 9, 12});
    add(Form::kGridId, ControlKind::Area, "", {5, 20, 180, 104});
    for (int column = 0; column < 2; ++column) {
        // Column 0 starts at x=5 and column 1 at x=98. Each is 87 wide, so column 1 ends at 185,
        // as the grid does (5+180).
        const int x = 5 + 93 * column;
        const bool h0 = column == gof::kH0;
        add(Form::kEqualValueIds[column], ControlKind::Edit, "", {x, 128, 87, 12}, kAlignRight);
        add(Form::kEqualIds[column], ControlKind::PushButton, h0 ? "Equal p(H0)" : "Equal p(H1)",
            {x, 142, 87, 14});
        add(Form::kNormalizeIds[column], ControlKind::PushButton,
            h0 ? "Normalize p(H0)" : "Normalize p(H1)", {x, 158, 87, 14});
        add(Form::kLastCellIds[column], ControlKind::PushButton, "Auto calc last cell",
            {x, 174, 87, 14});
    }
    add(kNoControlId, ControlKind::Label, "Effect size w", {12, 196, 94, 10});
    add(CEffectSizePanel::kEffectSizeId, ControlKind::Edit, "", {110, 194, 68, 12},
        kAlignRight | kReadOnly);
    add(CEffectSizePanel::kCalculateButtonId, ControlKind::PushButton, "Calculate",
        {5, 210, 60, 14});
    add(CEffectSizePanel::kCloseButtonId, ControlKind::PushButton, "Close", {125, 210, 60, 14});
    add(CEffectSizePanel::kTransferButtonId, ControlKind::PushButton,
        "Calculate and transfer to main window", {5, 226, 180, 14});
    return t;
}

// Formats one double into a 64-byte buffer; snprintf truncates rather than writing past it. The
// formats used here (%g, %.7g, %.6g) give short Latin-1 text.
QString Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

}  // namespace

CEff_CHI_GoF_Cont::CEff_CHI_GoF_Cont(PanelHost* host)
    : CEffectSizePanel(GoodnessOfFitForm(), host) {}

CEff_CHI_GoF_Cont::~CEff_CHI_GoF_Cont() {
    // The grid is a child widget destroyed after this body runs; clearing its owner stops it
    // sending notes to a panel being torn down.
    if (grid_) grid_->SetOwner(nullptr);
}

void CEff_CHI_GoF_Cont::OnInitialUpdate() {
    QWidget* area = Control(kGridId);
    // The !grid_ test keeps a repeated call from creating a second grid.
    if (area && !grid_) {
        grid_ = new CGridCtrl(0, 0, 0, 0, area);
        grid_->Create(area->rect(), area, kGridId);
        grid_->PreSubclassWindow();
        grid_->SetOwner(this);
        // Column 0 holds cell numbers and row 0 the header, so cell i of gof column c sits at grid
        // row i+1, column c+1 throughout this file.
        grid_->SetColumnCount(3);
        grid_->SetFixedRowCount(1);
        grid_->SetFixedColumnCount(1);
        grid_->SetRowResize(false);
        grid_->SetColumnResize(false);
        // The header's font: a cell 15 pixels high at normal weight.
        QFont font(platform::StandInFamily(QStringLiteral("Lucida Sans Unicode")));
        font.setWeight(QFont::Normal);
        // Shrinks the pixel size from 15 until the line height fits in 15 pixels, stopping at 7 at
        // the smallest.
        for (int pixels = 15; pixels > 6; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).height() <= 15) break;
        }
        grid_->setFont(font);
        // Column 0 is the width of "Cell" plus 16 pixels. The rest of the client width, less a
        // scrollbar's width, is split between the p columns, with the second taking the odd pixel
        // (rest 301 gives 150 and 151).
        const int numberWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Cell")) + 16;
        const int rest = grid_->GetClientRect().width() - numberWidth -
                         grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        grid_->SetColumnWidth(0, numberWidth);
        grid_->SetColumnWidth(1, rest / 2);
        grid_->SetColumnWidth(2, rest - rest / 2);
    }
    if (QWidget* spinArea = Control(kSpinId)) {
        spinUp_ = new QToolButton(spinArea);
        spinDown_ = new QToolButton(spinArea);
        spinUp_->setArrowType(Qt::UpArrow);
        spinDown_->setArrowType(Qt::DownArrow);
        // For an odd height such as 13, the up arrow gets 6 pixels and the down arrow 7.
        const int half = spinArea->height() / 2;
        spinUp_->setGeometry(0, 0, spinArea->width(), half);
        spinDown_->setGeometry(0, half, spinArea->width(), spinArea->height() - half);
        // Arrows take no focus, so clicking one leaves the count field focused and does not
        // trigger its focus-out check.
        for (QToolButton* arrow : {spinUp_, spinDown_}) arrow->setFocusPolicy(Qt::NoFocus);
        // The count changes when the button is let go, as a whole step.
        connect(spinUp_, &QToolButton::clicked, this, [this] { StepCells(1); });
        connect(spinDown_, &QToolButton::clicked, this, [this] { StepCells(-1); });
    }
    // The field, equal defaults and grid are filled from inputs_ before the base class's own
    // initial update runs.
    SetDlgItemLong(kCellsId, inputs_.cells);
    ShowEqualDefaults();
    WriteGrid();
    CEffectSizePanel::OnInitialUpdate();
    // Enter in the count applies it; in the other fields it calculates.
    if (QLineEdit* cells = Edit(kCellsId)) {
        // This runs after the base class's initial update, so any returnPressed connection it made
        // from this field to the panel is dropped and Enter runs only ApplyCellCount.
        disconnect(cells, &QLineEdit::returnPressed, this, nullptr);
        connect(cells, &QLineEdit::returnPressed, this, [this] { ApplyCellCount(); });
    }
    // Leaving the count applies it, or refuses it on the field, so that the
    // grid never shows another number of cells than the field.
    auto* leave = new FocusOutCheck(this, [this](QLineEdit* edit) {
        ApplyCellCount();
        // A refused count has taken the focus back (a refused cell takes it
        // to the grid).
        return !edit->hasFocus();
    });
    leave->Watch(Edit(kCellsId));
    // Set last: until now ApplyCellCount returns true without acting, because the grid and field
    // are not ready.
    initialised_ = true;
}

std::string CEff_CHI_GoF_Cont::FieldName(int controlId) const {
    // No label stands beside the value fields under the grid: each is named
    // by the button that uses it.
    if (controlId == kEqualValueIds[gof::kH0]) return "Equal p(H0)";
    if (controlId == kEqualValueIds[gof::kH1]) return "Equal p(H1)";
    return {};
}

// Returns true for the count and the two equal-value fields, with *refusal set only when the text
// is refused. Returns false for every other id.
bool CEff_CHI_GoF_Cont::OwnFieldRule(int controlId, std::optional<std::string>* refusal) {
    if (controlId == kCellsId) {
        std::string message;
        if (!TypedCellCount(&message)) *refusal = message;
        return true;
    }
    for (const int column : {gof::kH0, gof::kH1}) {
        if (controlId != kEqualValueIds[column]) continue;
        double value = 0.0;
        const std::string text = GetDlgItemString(controlId);
        // An equal value must read as one number, and the message quotes the text as typed.
        if (!effectsize::ReadPanelNumber(text, &value))
            *refusal = effectsize::NotANumberMessage(text);
        return true;
    }
    return false;
}

// Only a bad count blocks the calculation here. Bad cells are refused later, in
// CalculateEffectSize, with the focus on the cell.
std::optional<effectsize::FieldError> CEff_CHI_GoF_Cont::CalculationRefusal() {
    std::string message;
    if (TypedCellCount(&message)) return std::nullopt;
    return effectsize::FieldError{kCellsId, message};
}

// gof::ReadCellCount returns a message when it refuses the text and none when it accepts it.
// refusal may be null when only the value is wanted.
std::optional<int> CEff_CHI_GoF_Cont::TypedCellCount(std::string* refusal) const {
    int cells = 0;
    const std::optional<std::string> message =
        gof::ReadCellCount(GetDlgItemString(kCellsId), &cells);
    if (!message) return cells;
    if (refusal) *refusal = *message;
    return std::nullopt;
}

void CEff_CHI_GoF_Cont::ShowEqualDefaults() {
    // A count that is no number leaves the values as they are.
    const std::optional<int> k = TypedCellCount();
    if (!k) return;
    // Both equal-value fields show 1/k for the typed count, even before it is applied: 4 cells
    // give 0.25, and 3 give 0.333333 under %g.
    for (int id : kEqualValueIds) SetDlgItemString(id, Format("%g", 1.0 / *k).toStdString());
}

void CEff_CHI_GoF_Cont::ReadGrid() {
    if (!grid_) return;
    // The loop also stops at the grid's last row, so it never reads rows the grid lacks.
    for (int i = 0; i < inputs_.cells && i + 1 < grid_->GetRowCount(); ++i) {
        for (int column : {gof::kH0, gof::kH1}) {
            const QString text = grid_->GetItemText(i + 1, column + 1);
            inputs_.column(column)[static_cast<size_t>(i)] =
                effectsize::ReadLeadingNumber(text.toStdString());
        }
    }
}

void CEff_CHI_GoF_Cont::WriteGrid(bool writeLast0, bool writeLast1) {
    if (grid_) {
        const int k = inputs_.cells;
        // One extra row holds the header, so 5 cells make 6 rows.
        grid_->SetRowCount(k + 1);
        grid_->SetItemText(0, 0, QStringLiteral("Cell"));
        grid_->SetItemText(0, 1, QStringLiteral("p(H0)"));
        grid_->SetItemText(0, 2, QStringLiteral("p(H1)"));
        const bool writeLast[2] = {writeLast0, writeLast1};
        for (int i = 0; i < k; ++i) {
            grid_->SetItemText(i + 1, 0, QString::number(i + 1));
            for (int column : {gof::kH0, gof::kH1}) {
                // Skipping the last row leaves the over-sum text that LastCellUpdate put in a
                // column whose last cell did not fit.
                if (i == k - 1 && !writeLast[column]) continue;
                // %.7g keeps seven significant digits, so 1/3 shows as 0.3333333.
                grid_->SetItemText(i + 1, column + 1,
                                   Format("%.7g", inputs_.column(column)[static_cast<size_t>(i)]));
                grid_->SetItemFormat(i + 1, column + 1, kFmtRight | kFmtVCenter | kFmtSingleLine);
            }
        }
        grid_->Refresh();
    }
    // This is reached even without a grid, so any rewrite of the record clears the shown result.
    MarkResultUnknown();
}

bool CEff_CHI_GoF_Cont::ApplyCellCount(bool report) {
    // Before OnInitialUpdate there is no grid to size, so the call counts as passed.
    if (!initialised_) return true;
    std::string refusal;
    const std::optional<int> typed = TypedCellCount(&refusal);
    if (!typed) {
        if (report) {
            ShowFieldError(kCellsId, refusal);
        } else {
            SetDlgItemLong(kCellsId, inputs_.cells);
        }
        return false;
    }
    const int k = *typed;
    // Rebuilding would read a no-number cell as its leading number, so any such cell among the
    // shown rows blocks a change. An unchanged count needs no rebuild and passes.
    if (k != inputs_.cells) {
        bool refused = false;
        for (int row = 1; !refused && row <= inputs_.cells; ++row)
            refused = CellIsNoNumber(row, 1) || CellIsNoNumber(row, 2);
        if (refused) {
            // The field goes back first: the report moves the focus away
            // from it, and leaving it applies its count again.
            SetDlgItemLong(kCellsId, inputs_.cells);
            ShowEqualDefaults();
            if (report) RefuseCellThatIsNoNumber();
            return false;
        }
    }
    // Rewrites the field whenever its text is not the plain digits of k, so it shows the count
    // applied, and refreshes the equal defaults to match.
    if (GetDlgItemString(kCellsId) != std::to_string(k)) {
        SetDlgItemLong(kCellsId, k);
        ShowEqualDefaults();
    }
    if (k == inputs_.cells) return true;
    // ReadGrid keeps grid edits before the resize. WriteGrid then rebuilds k rows, and ModeState
    // re-marks the computed last row, which has moved.
    ReadGrid();
    gof::ApplyCellCount(&inputs_, k);
    WriteGrid();
    ModeState();
    return true;
}

bool CEff_CHI_GoF_Cont::CellIsNoNumber(int row, int column) const {
    // A row past the grid's end counts as a number, so a loop over the record's count never
    // refuses a row that is not shown.
    if (!grid_ || row >= grid_->GetRowCount()) return false;
    double value = 0.0;
    return !effectsize::ReadWholeNumber(grid_->GetItemText(row, column).toStdString(), &value);
}

bool CEff_CHI_GoF_Cont::RefuseCellThatIsNoNumber(int skipColumn, int rows) {
    // A cell that is not one number (a decimal comma, a word) is refused
    // rather than read as the number it starts with.
    if (rows < 0) rows = inputs_.cells;
    // Scans row by row, H0 before H1, and stops at the first bad cell. That cell is selected, then
    // named by its heading, as in "p(H1): " plus the message, and the focus goes back to the grid
    // after the box.
    for (int row = 1; grid_ && row <= rows && row < grid_->GetRowCount(); ++row) {
        for (int column = 1; column <= 2; ++column) {
            if (column == skipColumn || !CellIsNoNumber(row, column)) continue;
            FocusCells(row, column, column);
            const std::string text = grid_->GetItemText(row, column).toStdString();
            // Named by its column's heading, as a field by its label.
            platform::ShowMessage(window(),
                                  grid_->GetItemText(0, column) + QStringLiteral(": ") +
                                      QString::fromLatin1(effectsize::NotANumberMessage(text)),
                                  QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
            FocusAfterMessage(grid_);
            return true;
        }
    }
    return false;
}

void CEff_CHI_GoF_Cont::StepCells(int step) {
    std::string refusal;
    const std::optional<int> now = TypedCellCount(&refusal);
    // A count that is no number is refused rather than stepped. Otherwise the stepped count is
    // bounded by ClampCells, shown, and applied at once.
    if (!now) {
        ShowFieldError(kCellsId, refusal);
        return;
    }
    SetDlgItemLong(kCellsId, gof::ClampCells(*now + step));
    ShowEqualDefaults();
    MarkResultUnknown();
    ApplyCellCount();
}

void CEff_CHI_GoF_Cont::ModeState() {
    if (!grid_) return;
    const int k = inputs_.cells;
    // Every cell goes back to the window-text colour, clearing any red left by a failed last cell.
    // Only the last row is read-only, and only in last-cell mode.
    const QColor text = grid_->SysColor(CGridCtrl::kSysWindowText);
    for (int row = 1; row <= k; ++row) {
        for (int column = 1; column <= 2; ++column) {
            const bool computed = inputs_.inputMode == gof::kLastCellComputed && row == k;
            const unsigned state = grid_->GetItemState(row, column);
            grid_->SetItemState(row, column,
                                computed ? state | kCellReadOnly : state & ~kCellReadOnly);
            grid_->SetItemTextColour(row, column, text);
        }
    }
    // The last-cell mode recomputes the last row from the others. Otherwise the whole grid is
    // rewritten, restoring the last row's stored numbers.
    if (inputs_.inputMode == gof::kLastCellComputed) {
        LastCellUpdate();
    } else {
        WriteGrid();
    }
}

void CEff_CHI_GoF_Cont::LastCellUpdate() {
    ReadGrid();
    // UpdateLastCells reports for each column whether the remainder fits. A fitting cell is
    // rewritten at %.6g in normal colour; one that does not fit shows kSumExceededText in red.
    const gof::LastCells last = gof::UpdateLastCells(&inputs_);
    WriteGrid(last.fits[gof::kH0], last.fits[gof::kH1]);
    if (!grid_) return;
    const int row = inputs_.cells;
    for (int column : {gof::kH0, gof::kH1}) {
        if (last.fits[column]) {
            grid_->SetItemText(
                row, column + 1,
                Format("%.6g", inputs_.column(column)[static_cast<size_t>(row - 1)]));
            grid_->SetItemTextColour(row, column + 1, grid_->SysColor(CGridCtrl::kSysWindowText));
        } else {
            grid_->SetItemText(row, column + 1, QString::fromLatin1(gof::kSumExceededText));
            grid_->SetItemTextColour(row, column + 1, QColor(Qt::red));
        }
    }
    grid_->Refresh();
}

gof::Inputs CEff_CHI_GoF_Cont::Inputs() {
    // Reading first means the copy includes grid edits that no button has applied yet.
    ReadGrid();
    return inputs_;
}

long CEff_CHI_GoF_Cont::OnGridNotify(const GridNotify& note) {
    // Only the end of a cell edit matters; every other note returns 0. Rows 1..k-1 are checked
    // because the last row is about to be overwritten.
    if (note.code == kNotifyEndLabelEdit) {
        // The grid holds the new text already; the last-cell mode recomputes
        // the last row from the others, unless one of them is no number.
        if (inputs_.inputMode == gof::kLastCellComputed &&
            !RefuseCellThatIsNoNumber(-1, inputs_.cells - 1))
            LastCellUpdate();
        MarkResultUnknown();
    }
    return 0;
}

void CEff_CHI_GoF_Cont::FocusCells(int row, int firstColumn, int lastColumn) {
    if (!grid_) return;
    // Focus, current cell, selection and scroll are set together, so the warning that follows
    // points at the cells involved.
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->SetFocusCell(row, firstColumn);
    grid_->SetSelectedRange(row, firstColumn, row, lastColumn, true);
    grid_->EnsureVisible(row, firstColumn);
}

void CEff_CHI_GoF_Cont::OnControlEvent(int id, platform::ControlEvent event) {
    // Typing a count only previews its equal defaults and clears the result. The grid is resized
    // on Enter, on leaving the field, or by a spin step.
    if (event == platform::ControlEvent::TextEdited && id == kCellsId) {
        ShowEqualDefaults();
        MarkResultUnknown();
        return;
    }
    if (event == platform::ControlEvent::Clicked) {
        for (int column : {gof::kH0, gof::kH1}) {
            if (id == kEqualIds[column]) {
                // One finite number: "1e999" would fill the column with inf.
                double value = 0.0;
                const std::string text = GetDlgItemString(kEqualValueIds[column]);
                if (!effectsize::ReadPanelNumber(text, &value)) {
                    ShowFieldError(kEqualValueIds[column], effectsize::NotANumberMessage(text));
                    return;
                }
                // The column's own cells all take the value; the other
                // column is read and written back.
                if (RefuseCellThatIsNoNumber(column + 1)) return;
                ReadGrid();
                gof::SetEqual(&inputs_, column, value);
                WriteGrid();
                return;
            }
            if (id == kNormalizeIds[column] || id == kLastCellIds[column]) {
                // Normalize and last-cell both read the whole grid, so a bad cell in either column
                // blocks them.
                if (RefuseCellThatIsNoNumber()) return;
                ReadGrid();
                const auto message = id == kNormalizeIds[column]
                                         ? gof::Normalize(&inputs_, column)
                                         : gof::AutoCalcLastCell(&inputs_, column);
                // The grid is rewritten before any message is shown, so the box appears over the
                // updated values.
                WriteGrid();
                if (message)
                    platform::ShowMessage(window(), ToDisplayLabel(*message),
                                          QString::fromLatin1(kCaption),
                                          platform::MessageIcon::Warning);
                return;
            }
        }
    }
    CEffectSizePanel::OnControlEvent(id, event);
}

bool CEff_CHI_GoF_Cont::CalculateEffectSize(double* effect) {
    // A pending count is applied first, so the calculation uses the grid the field describes;
    // either refusal has already been reported.
    if (!ApplyCellCount() || RefuseCellThatIsNoNumber()) return false;
    ReadGrid();
    if (const auto error = gof::Check(inputs_)) {
        // gof positions are 0-based; +1 steps past the header row and number column. For example,
        // the third cell's p(H1) is grid row 3, column 2.
        const int row = gof::RowOf(error->field) + 1;
        const int column = gof::ColumnOf(error->field) + 1;
        // A negative p(H1) selects both probabilities of its row.
        const bool wholeRow = error->message == gof::kP1NegativeMessage;
        FocusCells(row, wholeRow ? 1 : column, wholeRow ? 2 : column);
        platform::ShowMessage(window(), ToDisplayLabel(error->message),
                              QString::fromLatin1(kCaption), platform::MessageIcon::Warning);
        if (grid_) FocusAfterMessage(grid_);
        return false;
    }
    *effect = gof::ComputeW(&inputs_);
    // ComputeW takes the record by pointer, so the record is written back to the grid afterwards.
    WriteGrid();
    return true;
}

bool CEff_CHI_GoF_Cont::SaveInputs(PropertyList* store) {
    // Closing shows no message: a count that a cell keeps from applying is
    // dropped, and a cell that is no number is kept as typed.
    ApplyCellCount(false);
    ReadGrid();
    gof::Save(inputs_, store);
    // The raw text of each shown cell is saved beside the numbers, so a cell left as no number can
    // be restored as typed.
    for (int row = 1; grid_ && row <= inputs_.cells && row < grid_->GetRowCount(); ++row) {
        for (int column : {gof::kH0, gof::kH1})
            gof::SaveTypedCell(store, row - 1, column,
                               grid_->GetItemText(row, column + 1).toStdString());
    }
    return true;
}

bool CEff_CHI_GoF_Cont::RestoreInputs(PropertyList* store) {
    // Order matters: the field and grid are rebuilt from the restored record and ModeState marks
    // the computed row before any saved text overwrites cells.
    gof::Restore(store, &inputs_);
    SetDlgItemLong(kCellsId, inputs_.cells);
    ShowEqualDefaults();
    WriteGrid();
    ModeState();
    // Cells left as text that is no number come back as typed.
    if (grid_) {
        for (int row = 1; row <= inputs_.cells && row < grid_->GetRowCount(); ++row) {
            for (int column : {gof::kH0, gof::kH1}) {
                if (const auto text = gof::TypedCell(store, row - 1, column))
                    grid_->SetItemText(row, column + 1, QString::fromStdString(*text));
            }
        }
        grid_->Refresh();
    }
    return true;
}
