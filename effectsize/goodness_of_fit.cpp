/*
 * Validates the two probability columns, computes Cohen's w from them, and runs the column buttons
 * and the store mapping. Inputs is the shared state: ApplyCellCount sets the shown count and grows
 * the columns, and Check must pass before ComputeW runs. In the normalize mode ComputeW divides
 * the shown cells in place by their sums before it sums (p0 - p1)^2 / p0. Every routine touches
 * only the first `cells` entries, so entries past the count survive a shrink. Save and Restore use
 * one key pair per shown cell, and SaveTypedCell and TypedCell keep unreadable text on the stored
 * entry.
 */
#include "effectsize/goodness_of_fit.h"

#include <algorithm>
#include <cmath>

#include "analysis/property.h"
#include "effectsize/leading_number.h"

namespace effectsize::goodness_of_fit {

namespace {

// p0 divides in ComputeW, so Check refuses any p0 at or below this bound.
constexpr double kSmallestP0 = 1e-19;
// The allowed gap between a column sum and 1, and also the least p(H1) sum accepted in the
// normalize mode.
constexpr double kSumTolerance = 1e-6;

// Reads entries 0..count-1 without a bounds check, so count must not exceed the column's size.
double SumOf(const std::vector<double>& column, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += column[static_cast<size_t>(i)];
    return sum;
}

std::string CellKey(const char* stem, int i) {
    return std::string(stem) + std::to_string(i);
}

}  // namespace

int ClampCells(int cells) {
    return std::clamp(cells, kMinCells, kMaxCells);
}

// The floor test refuses fractions such as 3.5; NaN cannot pass the range test because its
// comparisons are false.
std::optional<std::string> ReadCellCount(const std::string& text, int* cells) {
    double value = 0.0;
    if (!ReadWholeNumber(text, &value)) return std::string(NotANumberMessage(text));
    // Held to the range, 1e300 or 100 would silently become 50 cells.
    if (!(kMinCells <= value && value <= kMaxCells) || value != std::floor(value))
        return std::string(kCellCountMessage);
    *cells = static_cast<int>(value);
    return std::nullopt;
}

void ApplyCellCount(Inputs* inputs, int cells) {
    inputs->cells = ClampCells(cells);
    const size_t needed = static_cast<size_t>(inputs->cells);
    // The columns only grow: a shrink from 6 cells to 3 and back to 6 brings the old cells 3..5
    // back.
    for (std::vector<double>* column : {&inputs->p0, &inputs->p1}) {
        if (column->size() < needed) column->resize(needed, 0.0);
    }
}

std::optional<FieldError> Check(const Inputs& inputs) {
    const int k = inputs.cells;
    for (int i = 0; i < k; ++i) {
        const double p0 = inputs.p0[static_cast<size_t>(i)];
        const double p1 = inputs.p1[static_cast<size_t>(i)];
        // The tests run row by row, p0 before p1, so the topmost offending cell is the one named.
        if (!std::isfinite(p0)) return FieldError{CellField(i, kH0), kNotANumberMessage};
        if (!(p0 > kSmallestP0)) return FieldError{CellField(i, kH0), kP0TooSmallMessage};
        if (!std::isfinite(p1)) return FieldError{CellField(i, kH1), kNotANumberMessage};
        if (!(p1 >= 0.0)) return FieldError{CellField(i, kH1), kP1NegativeMessage};
    }
    const double s0 = SumOf(inputs.p0, k);
    const double s1 = SumOf(inputs.p1, k);
    // Sums need not be 1 here because ComputeW rescales. The p0 sum is already positive, since
    // every p0 exceeds 1e-19, so only p(H1) needs a positive floor.
    if (inputs.inputMode == kNormalize) {
        if (s1 < kSumTolerance) return FieldError{CellField(0, kH1), kP1SumZeroMessage};
        // Cells near the largest double can sum past it.
        if (!std::isfinite(s0)) return FieldError{CellField(0, kH0), kNotANumberMessage};
        if (!std::isfinite(s1)) return FieldError{CellField(0, kH1), kNotANumberMessage};
        return std::nullopt;
    }
    // For example, p0 = {0.25, 0.25, 0.25, 0.26} sums to 1.01 and is refused with "large". A sum
    // that is not finite is refused too.
    if (std::fabs(s0 - 1.0) > kSumTolerance || !std::isfinite(s0))
        return FieldError{CellField(0, kH0),
                          std::string(kP0SumMessage) + (s0 > 1.0 ? "large" : "small") + "."};
    if (std::fabs(s1 - 1.0) > kSumTolerance || !std::isfinite(s1))
        return FieldError{CellField(0, kH1),
                          std::string(kP1SumMessage) + (s1 > 1.0 ? "large" : "small") + "."};
    return std::nullopt;
}

double ComputeW(Inputs* inputs) {
    const int k = inputs->cells;
    // This mutates the inputs, so afterwards the shown columns sum to 1. The checks Check made
    // keep both divisors positive.
    if (inputs->inputMode == kNormalize) {
        const double s0 = SumOf(inputs->p0, k);
        const double s1 = SumOf(inputs->p1, k);
        for (int i = 0; i < k; ++i) {
            inputs->p0[static_cast<size_t>(i)] /= s0;
            inputs->p1[static_cast<size_t>(i)] /= s1;
        }
    }
    double sum = 0.0;
    for (int i = 0; i < k; ++i) {
        const double p0 = inputs->p0[static_cast<size_t>(i)];
        const double d = p0 - inputs->p1[static_cast<size_t>(i)];
        // For example, p0 = {0.5, 0.5} and p1 = {0.6, 0.4} give 0.01/0.5 + 0.01/0.5 = 0.04, so w =
        // 0.2.
        sum += d * d / p0;
    }
    return std::sqrt(sum);
}

void SetEqual(Inputs* inputs, int column, double value) {
    std::vector<double>& cells = inputs->column(column);
    // Hidden entries beyond the count keep their values.
    std::fill(cells.begin(), cells.begin() + inputs->cells, value);
}

std::optional<std::string> Normalize(Inputs* inputs, int column) {
    std::vector<double>& cells = inputs->column(column);
    const int k = inputs->cells;
    const double sum = SumOf(cells, k);
    // Dividing by 0 would fill the column with NaN.
    if (!(sum > 0.0) || !std::isfinite(sum)) return std::string(kNormalizeZeroMessage);
    for (int i = 0; i < k; ++i) cells[static_cast<size_t>(i)] /= sum;
    // Rounding can leave the divided sum a hair off 1, for example {1, 1, 1} becomes thirds. The
    // last shown cell absorbs that remainder.
    cells[static_cast<size_t>(k - 1)] += 1.0 - SumOf(cells, k);
    return std::nullopt;
}

std::optional<std::string> AutoCalcLastCell(Inputs* inputs, int column) {
    std::vector<double>& cells = inputs->column(column);
    const int k = inputs->cells;
    double sum = SumOf(cells, k - 1);
    std::optional<std::string> warning;
    // The sum is capped at 1 so the last cell becomes 0 instead of negative. For example, cells
    // above of 0.5, 0.4 and 0.3 sum to 1.2, so the last cell is 0 and the warning is returned.
    if (sum > 1.0) {
        warning = column == kH0 ? kLastCellP0Message : kLastCellP1Message;
        sum = 1.0;
    }
    cells[static_cast<size_t>(k - 1)] = 1.0 - sum;
    return warning;
}

LastCells UpdateLastCells(Inputs* inputs) {
    LastCells result;
    const int k = inputs->cells;
    for (int column : {kH0, kH1}) {
        std::vector<double>& cells = inputs->column(column);
        const double sum = SumOf(cells, k - 1);
        // No message is returned here. For example, 0.3 + 0.3 + 0.3 leaves 0.1 in the last cell,
        // while a sum of 1.2 sets it to 0 with fits false.
        result.fits[column] = sum <= 1.0;
        cells[static_cast<size_t>(k - 1)] = result.fits[column] ? 1.0 - sum : 0.0;
    }
    return result;
}

void Save(const Inputs& inputs, PropertyList* store) {
    if (!store) return;
    // Only shown cells are written, so entries kept past the count are not stored.
    SetNamedLong(store, "cgf_inmode", inputs.inputMode);
    SetNamedLong(store, "cgf_ncells", inputs.cells);
    for (int i = 0; i < inputs.cells; ++i) {
        SetNamedDouble(store, CellKey("cgf_pp", i).c_str(), inputs.p0[static_cast<size_t>(i)]);
        SetNamedDouble(store, CellKey("cgf_pa", i).c_str(), inputs.p1[static_cast<size_t>(i)]);
    }
}

void Restore(PropertyList* store, Inputs* inputs) {
    if (!store) return;
    long mode = 0;
    // A stored mode outside kNormalize..kPlain is ignored and the current mode is kept.
    if (GetNamedLong(store, "cgf_inmode", &mode) && kNormalize <= mode && mode <= kPlain)
        inputs->inputMode = static_cast<int>(mode);
    long cells = 0;
    // The clamp runs in long before the int cast, so a stored value out of range cannot overflow
    // the cast. ApplyCellCount then grows the columns so the reads below stay in bounds.
    if (GetNamedLong(store, "cgf_ncells", &cells))
        ApplyCellCount(inputs, static_cast<int>(std::clamp<long>(cells, kMinCells, kMaxCells)));
    for (int i = 0; i < inputs->cells; ++i) {
        GetNamedDouble(store, CellKey("cgf_pp", i).c_str(), &inputs->p0[static_cast<size_t>(i)]);
        GetNamedDouble(store, CellKey("cgf_pa", i).c_str(), &inputs->p1[static_cast<size_t>(i)]);
    }
}

namespace {

PropertyDouble* CellEntry(PropertyList* store, int row, int column) {
    if (!store) return nullptr;
    const std::string key = CellKey(column == kH0 ? "cgf_pp" : "cgf_pa", row);
    // dynamic_cast gives null when Find gives null or an entry that is not a PropertyDouble, so
    // callers only test the pointer.
    return dynamic_cast<PropertyDouble*>(store->Find(key));
}

}  // namespace

void SaveTypedCell(PropertyList* store, int row, int column, const std::string& text) {
    double value = 0.0;
    // Text that reads as a number needs no kept copy. Other text is kept only on an entry that
    // already exists, so Save has to come first.
    if (ReadWholeNumber(text, &value)) return;
    if (PropertyDouble* entry = CellEntry(store, row, column)) entry->text = text;
}

std::optional<std::string> TypedCell(PropertyList* store, int row, int column) {
    const PropertyDouble* entry = CellEntry(store, row, column);
    double value = 0.0;
    // Kept text that reads as a number counts as none, so it never shadows the stored value.
    if (!entry || ReadWholeNumber(entry->text, &value)) return std::nullopt;
    return entry->text;
}

}  // namespace effectsize::goodness_of_fit
