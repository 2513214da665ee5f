// The report of huge effects (λ up to 3e45: means up to 1e13 against
// variances of 1 down to 1e-20): every shown digit of λ, f², η², the
// statistic and the critical value against exact fractions
// (verification/explorer_large_values/, reference.py). A value of 1e6 and
// above shows ten significant digits; fixed point with three decimals had
// shown up to 300 digits of which some 15 were computed, and f² taken as
// η²/(1 − η²) had stopped at 1e12. Critical values at alpha 1e-6 to 1e-14
// come from the upper tail: 1 - alpha in the doubles had lost alpha's
// digits (3183098598 for 3183098862 at 1e-10).

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "glm/explorer_report.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::Contrast;
using report_test::Labeled;
using report_test::ListOf;

const std::string kTable = QUORIX_SOURCE_DIR "/verification/explorer_large_values/large_values.tsv";
const std::string kNearTies = QUORIX_SOURCE_DIR "/verification/explorer_large_values/near_ties.tsv";

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> items;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, by)) items.push_back(item);
    return items;
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    for (const std::string& item : Split(text, ','))
        values.push_back(std::strtod(item.c_str(), nullptr));
    return values;
}

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The table's column keys, in ASCII, as the report's headers.
std::wstring Header(const std::string& key) {
    if (key == "lambda") return L"λ";
    if (key == "f2") return L"f²";
    if (key == "eta2") return L"η²";
    return Wide(key);
}

// The cell of the row named `row` ("t test one" names the t test's row of
// one tail) under `column`, in whichever table of the block has both.
std::wstring Shown(const ReportBlock& block, const std::wstring& row, const std::wstring& column) {
    for (const ReportTable& table : block.results) {
        std::size_t c = 0;
        while (c < table[0].size() && table[0][c] != column) ++c;
        if (c == table[0].size()) continue;
        for (std::size_t r = 1; r < table.size(); ++r) {
            std::wstring name = table[r][0];
            if (name == L"t test") name += L" " + table[r][1];
            if (name == row) return table[r][c];
        }
    }
    return L"(no such cell)";
}

// Every line of a reference table: the model, its pair's report, and each
// named cell's text.
void ExpectEveryCellOf(const std::string& path, std::size_t count) {
    const auto lines = report_test::TabRows(path, 13);
    ASSERT_EQ(lines.size(), count);
    for (const auto& f : lines) {
        SCOPED_TRACE(f[0]);
        const int q = std::stoi(f[1]), p = std::stoi(f[2]), k = std::stoi(f[3]),
                  b = std::stoi(f[4]);
        PowerGLMM model;
        ASSERT_FALSE(SetModelMatrices(model, Labeled(q, q, report_test::IdentityValues(q)),
                                      Labeled(q, 1, Numbers(f[5])), Labeled(q, p, Numbers(f[6])),
                                      Labeled(p, p, Numbers(f[7]))));
        const auto blocks = BuildReport(model, ListOf(Contrast(L"C", k, q, Numbers(f[8]))),
                                        ListOf(Contrast(L"A", b, p, Numbers(f[9]))),
                                        {std::stod(f[11]), 0.8, std::stod(f[10]), false});
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_FALSE(blocks[0].results.empty()) << Utf8(blocks[0].failure);
        for (const std::string& cell : Split(f[12], ';')) {
            const std::vector<std::string> parts = Split(cell, '|');
            ASSERT_EQ(parts.size(), 3u) << cell;
            EXPECT_EQ(Utf8(Shown(blocks[0], Wide(parts[0]), Header(parts[1]))), parts[2])
                << parts[0] << " " << parts[1];
        }
    }
}

}  // namespace

TEST(ExplorerLargeValues, EveryShownDigitOfAHugeEffectIsExact) {
    ExpectEveryCellOf(kTable, 46);
}

// Values 2e-12 to 5e-12 of themselves below a tie of their tenth digit
// (verification/explorer_large_values/near_ties.py: a model of Unc λ
// 11507460714961.58 and random models scaled to such a value, every other
// cell of theirs too): each is rounded once, from its own digits. Rounded
// first to twelve digits, such a value met the tie and showed its tenth
// digit one too high (59 cells of the 25 models).
TEST(ExplorerLargeValues, AValueJustBelowATieShowsItsOwnTenthDigit) {
    ExpectEveryCellOf(kNearTies, 25);
}
