// Beside a cell of tiny weight, whether a row of C lies in what the heavier
// cells estimate can turn on digits below those typed: X in decimals (0.9
// and 1.8, whose doubles are not the decimals), whole numbers of C above
// 2^53 (1e50, 2e50, 3e50); while a part typed at 1e-32 of its row (or at
// 1e-31 to 1e-45) is a part as typed. Each model file of
// verification/explorer_typed_digits/ against exact fractions of the
// decimals typed (reference.py): the report shows their answer, or "?"
// with the note that the answer turns on digits below those typed; never
// the answer of the doubles where it differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glm/explorer_report_test_support.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::LoadedAndCalculated;
using report_test::ReadBytes;
using report_test::Text;
using report_test::Text3;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_typed_digits/";
const std::wstring kTurns = L"the answer turns on digits below those typed.";

bool Noted(const ReportBlock& block) {
    for (const std::wstring& note : block.notes)
        if (note.find(kTurns) != std::wstring::npos) return true;
    return false;
}

}  // namespace

TEST(ExplorerTypedDigits, AnAnswerBelowTheTypedDigitsIsTheDecimalsOrSaysSo) {
    const auto lines = report_test::TabRows(kFolder + "typed_digits.tsv", 8);
    ASSERT_EQ(lines.size(), 61u);
    int open = 0, differing = 0, openWhereAlike = 0;
    std::vector<std::string> shown;
    for (const auto& f : lines) {
        SCOPED_TRACE(f[0]);
        const std::string bytes = ReadBytes(kFolder + "models/" + f[0] + ".gmm");
        const std::wstring n(f[1].begin(), f[1].end());
        const auto postHoc = LoadedAndCalculated(bytes, n.c_str(), false);
        const auto aPriori = LoadedAndCalculated(bytes, n.c_str(), true);
        ASSERT_EQ(postHoc.size(), 1u);
        ASSERT_EQ(postHoc[0].results.size(), 1u) << Utf8(postHoc[0].failure);
        const std::size_t row = f[2] == "t" ? 2 : 1;  // the two-tailed t test
        const ReportTable& table = postHoc[0].results[0];
        const ReportTable& searched = aPriori.at(0).results.at(0);
        const bool differs = f[7] == "1";
        differing += differs;
        if (Text(table, row, L"λ") == L"?") {
            ++open;
            openWhereAlike += !differs;
            EXPECT_TRUE(Noted(postHoc[0])) << ReportText(std::nullopt, postHoc);
            EXPECT_EQ(Text(searched, row, L"N"), L"?");
            EXPECT_TRUE(Noted(aPriori[0]));
            continue;
        }
        shown.push_back(f[0]);
        EXPECT_EQ(Text(table, row, L"λ"), Text3(std::stod(f[3])));
        EXPECT_EQ(Text(table, row, L"Power"), Text3(std::stod(f[4])));
        const std::wstring found =
            f[5] == "0" ? std::wstring(kNoSampleSize) : std::wstring(f[5].begin(), f[5].end());
        EXPECT_EQ(Text(searched, row, L"N"), found);
    }
    // The named models: the two whose doubles leave the decimals' span say
    // so; their controls, and parts typed at 1e-32 and 3e-37 of their rows,
    // show the answer of the parts as typed.
    for (const char* name :
         {"decimal-x-whole-c-light-1e-20-control", "whole-c-1-2-3-beside-light-cell-control",
          "typed-part-1e-32-beside-light-cells", "typed-part-3e-37-mean-4e36"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
    // So do parts typed at 1e-31 to 1e-45 of their rows beside cells of
    // weight 1e-60 to 1e-90 (taken as 0 before, below 2^-100 of the row).
    EXPECT_EQ(
        std::count_if(shown.begin(), shown.end(),
                      [](const std::string& name) { return name.rfind("tiny_part", 0) == 0; }),
        15);
    EXPECT_EQ(differing, 27);
    // The bound on what the typed numbers move errs on the safe side: it
    // says so of a few models whose doubles give the decimals' shown digits.
    EXPECT_EQ(open, 33);
    EXPECT_EQ(openWhereAlike, 7);
}
