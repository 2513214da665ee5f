/*
 * Keeps a contrast grid of wide-string cells: row 0 holds headers, column 0 line numbers, and each
 * body row has a label, a use column, a normalize column and coefficient columns from
 * kFirstCoefficient on. A contrast is a labelled row plus the rows below it that hold coefficient
 * text, up to the next labelled row or the first row without any. The use and normalize choices
 * live in useFlags and normalizeModes, indexed by row - 1, and RefreshDerivedRows rewrites their
 * display columns from them, so the methods that change rows, columns or choices end by calling
 * it. BuildContrastList turns the used contrasts into evaluated, normalized matrices.
 */
#include "glm/contrast_list.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace {

// Trimmed(text).empty(), without the copy: the label column of a grid of
// thousands of lines is read at every "Add contrast".
bool IsBlankText(const std::wstring& text) {
    // An empty text counts as blank, as does one of whitespace only.
    return std::all_of(text.begin(), text.end(),
                       [](wchar_t ch) { return std::iswspace(static_cast<wint_t>(ch)) != 0; });
}

}  // namespace

// Only the sign of each coefficient is kept: a positive entry becomes its weight times the sum of
// the negative entries' weights, a negative one minus its weight times the sum of the positive
// ones, so a line with both signs sums to zero, and the line is then scaled to length 1. With
// equal weights, 1 1 -1 becomes 1 1 -2 (squares 6), each then divided by sqrt(6). A row outside
// the matrix or a mode other than the two normalizing ones leaves it untouched.
void NormalizeContrastLine(Matrix& values, int line, int mode, const Matrix& weights) {
    if (line < 0 || line >= values.rows()) return;
    if (mode != kNormalizeToOne && mode != kNormalizeRelFreq) return;
    const int n = values.cols();
    // The weight of coefficient i; a design with fewer cells than the line
    // has coefficients gives the missing positions equal weight.
    auto given = [&](int i) {
        if (mode != kNormalizeRelFreq) return 1.0;
        return i < weights.rows() && weights.cols() > 0 ? weights(i, 0) : 1.0;
    };
    // The line depends on the weights' ratios only. Products of two weights
    // near 1e300 (or 1e-200) would overflow (or vanish) and leave NaN (or
    // zeros): the weights are scaled first by the power of two that brings
    // the largest near 1, which changes no digit of ordinary weights.
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        if (values(line, i) != 0.0) largest = std::max(largest, std::fabs(given(i)));
    int exponent = 0;
    // frexp gives a mantissa in [0.5, 1), so scaling by 2^-exponent puts the largest weight in
    // that range; a largest weight of 0 or infinity keeps exponent 0 and the weights unscaled.
    if (largest > 0.0 && std::isfinite(largest)) std::frexp(largest, &exponent);
    auto weight = [&](int i) { return std::ldexp(given(i), -exponent); };
    double positive = 0.0, negative = 0.0;
    for (int i = 0; i < n; ++i) {
        if (values(line, i) > 0.0) positive += weight(i);
        if (values(line, i) < 0.0) negative += weight(i);
    }
    // A line without negative (or positive) entries uses 1 as the missing sum, so its entries
    // become plus (or minus) their own weights.
    const double up = negative == 0.0 ? 1.0 : negative;
    const double down = positive == 0.0 ? 1.0 : positive;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
        double& x = values(line, i);
        if (x > 0.0) x = up * weight(i);
        if (x < 0.0) x = -down * weight(i);
        squares += x * x;
    }
    // A line without a non-zero coefficient has no length: it stays zero
    // instead of becoming 0/0.
    if (!(squares > 0.0)) return;
    const double length = std::sqrt(squares);
    for (int i = 0; i < n; ++i) values(line, i) /= length;
}

// A grid over variables offers no "rel.freq" option; NormalizeMode reads any stored index past the
// options as "no".
ContrastGrid::ContrastGrid(ContrastKind kind) : kind_(kind) {
    if (kind == ContrastKind::kVariables)
        normalizeOptions = {L"no", L"to one"};
    else
        normalizeOptions = {L"no", L"to one", L"rel.freq"};
}

std::wstring ContrastGrid::CoefficientHeader(int column) const {
    return Numbered(kind_ == ContrastKind::kVariables ? L"var %d" : L"pred %d",
                    column - kFirstCoefficient + 1);
}

void ContrastGrid::Init(int count) {
    // The grid is square: the header row plus count + 3 body rows, and count + 4 columns.
    const int n = std::max(count, 0) + 4;
    texts.Resize(n, n);
    useFlags.assign(n, true);
    normalizeModes.assign(n, 0);
    removed_.Forget();
    texts(0, 0) = L"line";
    for (int r = 1; r < n; ++r) texts(r, 0) = Numbered(L"  %d", r);
    texts(0, kLabelColumn) = L"label";
    texts(0, kUseColumn) = L"use";
    texts(0, kNormalizeColumn) = L"normalize";
    for (int k = kFirstCoefficient; k < n; ++k) texts(0, k) = CoefficientHeader(k);
    texts(1, kLabelColumn) = L"Contrast 1";
    // Rows 1 and 2 hold zeros and only row 1 is labelled, so together they form one contrast of
    // two lines.
    for (int r = 1; r <= 2 && r < n; ++r)
        for (int k = kFirstCoefficient; k < n; ++k) texts(r, k) = L"0";
    // The first variable against the second, and against the third.
    auto set = [&](int r, int k, const wchar_t* text) {
        if (r < n && k < n) texts(r, k) = text;
    };
    set(1, 4, L"1");
    set(1, 5, L"-1");
    set(2, 4, L"1");
    set(2, 6, L"-1");
    RefreshDerivedColumns();
}

bool ContrastGrid::IsLabelled(int row) const {
    if (row < 1 || row >= Rows() || Cols() <= kLabelColumn) return false;
    return !IsBlankText(texts(row, kLabelColumn));
}

bool ContrastGrid::HasNoCoefficients(int row) const {
    // A row outside the grid counts as empty, which ends CountLines at the last row.
    if (row < 0 || row >= Rows()) return true;
    for (int k = kFirstCoefficient; k < Cols(); ++k)
        if (!IsBlankText(texts(row, k))) return false;
    return true;
}

int ContrastGrid::CountLines(int row) const {
    // Counts from row on through rows with coefficient text, stopping before a row without any or
    // before the next labelled row; a labelled row without coefficients gives 0. Label on row 5,
    // coefficient text in rows 5 to 7 and none in row 8 gives 3.
    int count = 0;
    int current = row;
    while (Cols() > kFirstCoefficient && !HasNoCoefficients(current)) {
        ++count;
        ++current;
        if (IsLabelled(current)) break;
    }
    return count;
}

bool ContrastGrid::UseFlag(int row) const {
    const int i = row - 1;
    return i >= 0 && i < static_cast<int>(useFlags.size()) ? useFlags[i] : true;
}

void ContrastGrid::SetUseFlag(int row, bool used) {
    FitFlags();
    // FitFlags first gives every body row a slot, so a row added since the last refresh can be
    // set.
    if (row >= 1 && row - 1 < static_cast<int>(useFlags.size())) useFlags[row - 1] = used;
}

int ContrastGrid::NormalizeMode(int row) const {
    const int i = row - 1;
    const int mode = i >= 0 && i < static_cast<int>(normalizeModes.size()) ? normalizeModes[i] : 0;
    return mode >= 0 && mode < static_cast<int>(normalizeOptions.size()) ? mode : 0;
}

void ContrastGrid::FitFlags() {
    // Only grows the vectors to one entry per body row, new rows used and unnormalized; entries
    // past a shrunken grid are kept.
    const std::size_t body = static_cast<std::size_t>(std::max(Rows() - 1, 0));
    if (useFlags.size() < body) useFlags.resize(body, true);
    if (normalizeModes.size() < body) normalizeModes.resize(body, 0);
}

std::vector<ContrastGrid::Span> ContrastGrid::UsedContrasts() const {
    std::vector<Span> used;
    for (int r = 1; r < Rows(); ++r) {
        if (!IsLabelled(r)) continue;
        const int lines = CountLines(r);
        if (lines == 0 || !UseFlag(r)) continue;
        used.push_back({r, lines});
        // Jumps over the contrast's lines; the loop's ++r then lands on the row after them. An
        // unused contrast's lines are passed one by one instead, and being unlabelled they are
        // skipped.
        r += lines - 1;
    }
    return used;
}

void ContrastGrid::BuildContrastList(PowerContrastList& list, const Matrix& weights) const {
    list.clear();
    const int coefficients = std::max(Cols() - kFirstCoefficient, 0);
    for (const Span& span : UsedContrasts()) {
        const int r = span.row, lines = span.lines;
        auto contrast = std::make_unique<PowerContrast>();
        // Numbers run from 1 in list order and so count used contrasts only; firstRow keeps the
        // grid row.
        contrast->number = static_cast<int>(list.size()) + 1;
        contrast->firstRow = r;
        contrast->used = true;
        contrast->matrix.name = Trimmed(texts(r, kLabelColumn));
        contrast->normalizeModes.resize(lines);
        contrast->matrix.cells.Resize(lines, coefficients);
        contrast->matrix.colLabels.Resize(1, coefficients);
        for (int k = 0; k < coefficients; ++k)
            contrast->matrix.colLabels(0, k) = Trimmed(texts(0, kFirstCoefficient + k));
        for (int j = 0; j < lines; ++j) {
            contrast->normalizeModes[j] = NormalizeMode(r + j);
            for (int k = 0; k < coefficients; ++k)
                contrast->matrix.cells(j, k) = Trimmed(texts(r + j, kFirstCoefficient + k));
        }
        contrast->matrix.EvaluateCells();
        const Matrix& values = contrast->matrix.values;
        // Records each coefficient whose weight is exactly 0 yet is nonzero on some rel.freq line,
        // once per coefficient because of the break; coefficients past the weight column's rows
        // are not checked.
        for (int k = 0; k < coefficients && k < weights.rows() && weights.cols() > 0; ++k) {
            if (weights(k, 0) != 0.0) continue;
            for (int j = 0; j < lines; ++j)
                if (contrast->normalizeModes[j] == kNormalizeRelFreq && values(j, k) != 0.0) {
                    contrast->emptyCellsWeighed.push_back(k);
                    break;
                }
        }
        // Normalizing values last leaves the trimmed cell texts as typed.
        for (int j = 0; j < lines; ++j)
            NormalizeContrastLine(contrast->matrix.values, j, contrast->normalizeModes[j], weights);
        list.push_back(std::move(contrast));
    }
}

void ContrastGrid::ResizeRows(int rows) {
    // At least the header row stays; only added rows get a number in column 0.
    rows = std::max(rows, 1);
    const int old = Rows();
    texts.ResizeKeeping(rows, Cols());
    for (int r = old; r < rows; ++r) texts(r, 0) = std::to_wstring(r);
    FitFlags();
}

std::optional<int> ContrastGrid::AddContrast() {
    int labelled = 0;
    for (int r = 1; r < Rows(); ++r) labelled += IsLabelled(r) ? 1 : 0;
    // After the last row that holds any text, one blank row between: a
    // line typed below the last contrast is the user's, and neither the
    // new label nor its zeros may land on it.
    int row = 1;
    for (int r = Rows() - 1; r >= 1; --r) {
        if (IsLabelled(r) || !HasNoCoefficients(r)) {
            // If text ends at row 6, the new contrast starts at row 8 with row 7 left blank; a
            // grid without text starts at row 1.
            row = r + 2;
            break;
        }
    }
    if (row > kMaxContrastLines) return std::nullopt;
    // Room for one line per coefficient, up to the limit, and never fewer
    // rows than before.
    const int coefficients = std::max(Cols() - kFirstCoefficient, 1);
    const int old = Rows();
    ResizeRows(std::max(old, std::min(row + coefficients, kMaxContrastLines + 1)));
    if (Cols() > kLabelColumn) texts(row, kLabelColumn) = Numbered(L"contrast %d", labelled + 1);
    for (int k = kFirstCoefficient; k < Cols(); ++k) texts(row, k) = L"0";
    // Rows between the old contrasts and the old end keep their texts.
    if (row < old) RefreshDerivedRows(row, row + 1);
    // Every added row gets its derived columns, the new label row among them when it lies past the
    // old end.
    RefreshDerivedRows(old, Rows());
    return row;
}

std::wstring ContrastGrid::NoRoomForContrast() const {
    return L"A contrast grid holds at most " + std::to_wstring(kMaxContrastLines) +
           L" lines, and this one has no line left for another contrast after a blank line.";
}

std::optional<std::wstring> ContrastGrid::Reorder() {
    struct Collected {
        std::wstring label;
        bool used = true;
        std::vector<int> modes;
        std::vector<std::vector<std::wstring>> lines;
    };
    std::vector<Collected> contrasts;
    // labelled counts every labelled row, with or without lines, and each reserves one blank row
    // in total.
    int labelled = 0, totalLines = 0;
    for (int r = 1; r < Rows(); ++r) {
        if (!IsLabelled(r)) continue;
        ++labelled;
        const int lines = CountLines(r);
        if (lines == 0) continue;
        Collected c;
        c.label = Trimmed(texts(r, kLabelColumn));
        c.used = UseFlag(r);
        for (int j = 0; j < lines; ++j) {
            c.modes.push_back(NormalizeMode(r + j));
            std::vector<std::wstring> line;
            for (int k = kFirstCoefficient; k < Cols(); ++k) {
                const std::wstring text = Trimmed(texts(r + j, k));
                line.push_back(text.empty() ? L"0" : text);
            }
            c.lines.push_back(std::move(line));
        }
        totalLines += lines;
        contrasts.push_back(std::move(c));
        r += lines - 1;
    }
    const int total = totalLines + labelled;
    // The limit is tested before any change, so a refused reorder leaves the grid as it was.
    if (total > kMaxContrastLines)
        return L"Packed with a blank line after each contrast, the contrasts would take " +
               std::to_wstring(total) + L" lines; a contrast grid holds at most " +
               std::to_wstring(kMaxContrastLines) + L".";
    // The vectors are sized to the packed rows before ResizeRows, so FitFlags there finds them
    // long enough and keeps these values.
    useFlags.assign(total, true);
    normalizeModes.assign(total, 0);
    ResizeRows(total + 1);
    for (int r = 1; r < Rows(); ++r)
        for (int k = 1; k < Cols(); ++k) texts(r, k) = L" ";
    int row = 1;
    for (const Collected& c : contrasts) {
        texts(row, kLabelColumn) = c.label;
        // The use flag sits on the label row only, while normalize modes are set per line.
        // Contrasts of 2 and 1 lines fill rows 1-2 and 4, with rows 3 and 5 blank.
        useFlags[row - 1] = c.used;
        for (std::size_t j = 0; j < c.lines.size(); ++j, ++row) {
            normalizeModes[row - 1] = c.modes[j];
            for (std::size_t k = 0; k < c.lines[j].size(); ++k)
                texts(row, kFirstCoefficient + static_cast<int>(k)) = c.lines[j][k];
        }
        ++row;  // the blank row after each contrast
    }
    RefreshDerivedColumns();
    return std::nullopt;
}

bool ContrastGrid::FollowColumns(const std::vector<std::wstring>& headers) {
    const int target = static_cast<int>(headers.size()) + kFirstCoefficient;
    // Returns false, with nothing touched, when the coefficient headers already equal headers in
    // count and text.
    if (Cols() == target) {
        bool same = true;
        for (int k = kFirstCoefficient; k < Cols() && same; ++k)
            same = texts(0, k) == headers[k - kFirstCoefficient];
        if (same) return false;
    }
    while (Cols() > target && Cols() > kFirstCoefficient) {
        const int last = Cols() - 1;
        // Columns are taken off the end only, never below kFirstCoefficient, and each removed cell
        // is handed to removed_ by row and column for a later re-added column to recall.
        for (int r = 1; r < Rows(); ++r) removed_.Remember(r, last, texts(r, last));
        texts.DeleteColumn(last);
    }
    // The lines of contrasts as they stand before any column is added: a
    // new coefficient there is "0", as everywhere else on the line, and not
    // an empty cell that Calculate would refuse.
    std::vector<bool> isLine(Rows(), false);
    for (int r = 1; r < Rows(); ++r) isLine[r] = !HasNoCoefficients(r);
    while (Cols() < target) {
        const int k = Cols();
        texts.InsertColumn(k);
        for (int r = 1; r < Rows(); ++r)
            texts(r, k) = removed_.Recall(r, k, isLine[r] ? L"0" : L"");
    }
    // Headers are rewritten for kept columns too, so a renamed coefficient shows its new name.
    for (int k = kFirstCoefficient; k < Cols(); ++k) texts(0, k) = headers[k - kFirstCoefficient];
    RefreshDerivedColumns();
    return true;
}

void ContrastGrid::LabelEdited(int row) {
    // A freshly labelled row without coefficients gets zeros, so CountLines sees it as a contrast
    // of at least one line.
    if (IsLabelled(row) && HasNoCoefficients(row))
        for (int k = kFirstCoefficient; k < Cols(); ++k) texts(row, k) = L"0";
    RefreshDerivedRows(row, row + 1);
}

void ContrastGrid::NormalizationChosen(int row, const std::wstring& option) {
    FitFlags();
    // The option text is trimmed before lookup; an unknown option or a row outside the body
    // changes nothing, and FitFlags has already made a slot for every body row.
    const auto found = std::find(normalizeOptions.begin(), normalizeOptions.end(), Trimmed(option));
    if (found == normalizeOptions.end() || row < 1 || row >= Rows()) return;
    normalizeModes[row - 1] = static_cast<int>(found - normalizeOptions.begin());
    RefreshDerivedRows(row, row + 1);
}

void ContrastGrid::RefreshDerivedColumns() {
    RefreshDerivedRows(1, Rows());
}

void ContrastGrid::RefreshDerivedRows(int first, int end) {
    FitFlags();
    if (Cols() <= kNormalizeColumn) return;
    first = std::max(first, 1);
    end = std::min(end, Rows());
    for (int r = first; r < end; ++r) {
        // The use column gets "" on labelled rows and " " elsewhere, and the normalize column
        // shows the chosen option only on rows with coefficients; the choices themselves stay in
        // the vectors.
        texts(r, kUseColumn) = IsLabelled(r) ? L"" : L" ";
        texts(r, kNormalizeColumn) =
            HasNoCoefficients(r) ? L" " : normalizeOptions[NormalizeMode(r)];
    }
    rowsRefreshed_ += std::max(end - first, 0);
}

void ContrastGrid::ToMatrix(LabeledMatrix& m) const {
    m.cells.Resize(Rows(), Cols());
    for (int r = 0; r < Rows(); ++r)
        for (int k = 0; k < Cols(); ++k) m.cells(r, k) = Trimmed(texts(r, k));
    if (Cols() <= kNormalizeColumn) return;
    for (int r = 1; r < Rows(); ++r) {
        // The two derived columns are stored as "1"/"0" and as the option index, not as their
        // display texts, and FromCells and MatchesCells read that same encoding.
        m.cells(r, kUseColumn) = UseFlag(r) ? L"1" : L"0";
        m.cells(r, kNormalizeColumn) = std::to_wstring(NormalizeMode(r));
    }
}

bool ContrastGrid::MatchesCells(const TextArray& cells) const {
    if (cells.rows() != Rows() || cells.cols() != Cols()) return false;
    const bool derived = Cols() > kNormalizeColumn;
    for (int r = 0; r < Rows(); ++r)
        for (int k = 0; k < Cols(); ++k) {
            // Other cells go through TrimsTo against the grid text.
            if (derived && r >= 1 && k == kUseColumn) {
                if (cells(r, k) != (UseFlag(r) ? L"1" : L"0")) return false;
            } else if (derived && r >= 1 && k == kNormalizeColumn) {
                if (cells(r, k) != std::to_wstring(NormalizeMode(r))) return false;
            } else if (!TrimsTo(texts(r, k), cells(r, k))) {
                return false;
            }
        }
    return true;
}

void ContrastGrid::FromMatrix(const LabeledMatrix& m) {
    FromCells(m.cells);
}

void ContrastGrid::FromCells(const TextArray& cells) {
    texts.Resize(cells.rows(), cells.cols());
    useFlags.assign(std::max(Rows() - 1, 0), true);
    normalizeModes.assign(std::max(Rows() - 1, 0), 0);
    removed_.Forget();
    for (int r = 0; r < Rows(); ++r) {
        for (int k = 0; k < Cols(); ++k) {
            std::wstring text = Trimmed(cells(r, k));
            if (r >= 1 && k == kUseColumn) {
                // Any use cell other than "1" reads as unused and its text is not kept;
                // RefreshDerivedColumns rewrites both derived columns at the end.
                useFlags[r - 1] = text == L"1";
                continue;
            }
            if (r >= 1 && k == kNormalizeColumn) {
                // An index the list does not offer (a damaged file) reads as "no".
                const long long mode = ReadLeadingInteger(text);
                normalizeModes[r - 1] =
                    mode >= 0 && mode < static_cast<long long>(normalizeOptions.size())
                        ? static_cast<int>(mode)
                        : 0;
            }
            texts(r, k) = std::move(text);
        }
    }
    RefreshDerivedColumns();
}
