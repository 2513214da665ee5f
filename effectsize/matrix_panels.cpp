/*
 * Converts label and cell text between wide strings and the UTF-8 the store keeps. It also sizes
 * the outcome and predictor correlation records together, writes them to and reads them from a
 * property store under prefixed keys, and computes R² from them. SizePredictorCorrelations is the
 * one place that sets the shape: RestoreCorrelations calls it before reading any key, and
 * RSquaredOf works on evaluated copies. Saving writes only the lower triangle of the predictor
 * cells, and restoring mirrors it and sets the diagonal to 1.
 */
#include "effectsize/matrix_panels.h"

#include <cmath>
#include <cstdio>

#include "analysis/property.h"
#include "effectsize/text_fields.h"
#include "glm/matrix_input.h"

namespace effectsize {

// Encodes each code point in one to four bytes chosen by its range. For example U+00E9 (below
// 0x800) gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
std::string ToStoreText(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<char32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromStoreText(const std::string& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow. A byte from 0x80 to 0xBF cannot
        // start a sequence and gets -1.
        const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        // For extra 0 the bound is never reached, since i < size. For extra above 0 it catches a
        // sequence cut off by the end of the text.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            // A stray byte stands for itself rather than ending the text.
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the lead byte's 5, 4 or 3 payload bits. With C3 A9 this gives 0xC3 &
        // 0x1F = 3, then (3 << 6) | (0xA9 & 0x3F) = 0xE9.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

void SizePredictorCorrelations(PredictorCorrelations* c, int p) {
    // Clamped so a negative or oversized count still gives a valid shape.
    p = p < 0 ? 0 : (p > kMaxPredictors ? kMaxPredictors : p);
    LabeledMatrix& y = c->outcome;
    LabeledMatrix& r = c->predictors;
    // Width before resizing. When p is not above it (same size or shrinking), the loop below sets
    // nothing.
    const int old = y.cells.cols();
    // Both records are sized together, so one count tells what is new; a
    // record of another shape (a damaged store) is taken from its corner.
    y.cells.ResizeKeeping(1, p, L"0");
    y.colLabels.ResizeKeeping(1, p);
    y.rowLabels.ResizeKeeping(1, 1);
    r.cells.ResizeKeeping(p, p, L"0");
    r.colLabels.ResizeKeeping(1, p);
    r.rowLabels.ResizeKeeping(p, 1);
    for (int i = old < 0 ? 0 : old; i < p; ++i) {
        const std::wstring label = Numbered(L"P %d", i + 1);
        y.colLabels(0, i) = label;
        r.colLabels(0, i) = label;
        r.rowLabels(i, 0) = label;
        y.cells(0, i) = L"0";
        r.cells(i, i) = L"1";
        // Fills the new row and column off the diagonal together so the matrix stays symmetric.
        // Growing from 2 to 4 sets index 2 against 0..1, then index 3 against 0..2.
        for (int j = 0; j < i; ++j) r.cells(i, j) = r.cells(j, i) = L"0";
    }
    // Values are re-evaluated after every size change, so they match the cells, kept ones
    // included.
    y.EvaluateCells();
    r.EvaluateCells();
}

namespace {

// Formats up to two indices into the key; a pattern with one %d ignores j. Key("fmo", "_m_%d_%d",
// 2, 1) gives "fmo_m_2_1".
std::string Key(const std::string& prefix, const char* pattern, int i, int j = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, i, j);
    return prefix + buffer;
}

}  // namespace

void SaveCorrelations(const PredictorCorrelations& c, const std::string& prefix,
                      PropertyList* store) {
    if (!store) return;
    const int p = c.outcome.cells.cols();
    for (int i = 0; i < p; ++i) {
        SetNamedString(store, Key(prefix, "_y_%d", i).c_str(), ToStoreText(c.outcome.cells(0, i)));
        SetNamedString(store, Key(prefix, "_yl_%d", i).c_str(),
                       ToStoreText(c.outcome.colLabels(0, i)));
    }
    // Only cells with i > j are written. The diagonal is not stored because restoring sets it to
    // 1, and the upper triangle is its mirror. The rows bound stops the loop at the end of a
    // predictor record shorter than the outcome record.
    for (int i = 1; i < p && i < c.predictors.cells.rows(); ++i)
        for (int j = 0; j < i; ++j)
            SetNamedString(store, Key(prefix, "_m_%d_%d", i, j).c_str(),
                           ToStoreText(c.predictors.cells(i, j)));
}

void RestoreCorrelations(PropertyList* store, const std::string& prefix, int p,
                         PredictorCorrelations* c) {
    // Sizing first gives a default to every key that is absent, and clamps p, which is read back
    // for the loops.
    SizePredictorCorrelations(c, p);
    p = c->outcome.cells.cols();
    std::string text;
    for (int i = 0; i < p; ++i) {
        // A missing key leaves the cell as sizing left it: kept from before for leading entries,
        // "0" for new ones.
        if (GetNamedString(store, Key(prefix, "_y_%d", i).c_str(), &text))
            c->outcome.cells(0, i) = FromStoreText(text);
        if (GetNamedString(store, Key(prefix, "_yl_%d", i).c_str(), &text)) {
            const std::wstring label = FromStoreText(text);
            // One stored label names the predictor in all three label slots.
            c->outcome.colLabels(0, i) = label;
            c->predictors.colLabels(0, i) = label;
            c->predictors.rowLabels(i, 0) = label;
        }
    }
    for (int i = 0; i < p; ++i) {
        // The diagonal is forced to 1 and each upper cell mirrors the lower one read, so
        // upper-triangle cells never come from the store.
        c->predictors.cells(i, i) = L"1";
        for (int j = 0; j < i; ++j) {
            if (GetNamedString(store, Key(prefix, "_m_%d_%d", i, j).c_str(), &text))
                c->predictors.cells(i, j) = c->predictors.cells(j, i) = FromStoreText(text);
        }
    }
    c->outcome.EvaluateCells();
    c->predictors.EvaluateCells();
}

RSquaredResult RSquaredOf(const PredictorCorrelations& c) {
    // Works on copies evaluated here, so R² follows the cells even if the caller's values were not
    // refreshed, and the const input is left alone.
    LabeledMatrix y = c.outcome;
    LabeledMatrix r = c.predictors;
    y.EvaluateCells();
    r.EvaluateCells();
    const RSquared computed = ComputeRSquared(y.values, r.values);
    RSquaredResult result;
    // A NaN cell makes a NaN R², which the range test in ComputeRSquared
    // already refuses; an infinite cell likewise.
    if (computed.value && std::isfinite(*computed.value)) {
        result.value = computed.value;
    } else {
        // The wide message is passed on as UTF-8 text.
        result.message = ToStoreText(computed.message);
    }
    return result;
}

}  // namespace effectsize
