// The explorer's report where the coefficients of a row of C lie far apart
// (1e-9 ... 1e-15 beside ones of order 1, on a heavy cell of a huge mean or
// on a light cell whose variance they outweigh, beside cells of weights down
// to 1e-300 that the contrast leaves untouched), and where C's rows are
// written in any scale, subnormal factors included. References:
// verification/explorer_coefficients/ (fractions, mpmath, scipy), read from
// small_coefficients.tsv and model_files.tsv.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "glm/explorer_model.h"
#include "glm/explorer_report.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::Contrast;
using report_test::IdentityValues;
using report_test::Labeled;
using report_test::ListOf;
using report_test::LoadedAndCalculated;
using report_test::ReadBytes;
using report_test::ReadKeyedValues;
using report_test::TabRows;
using report_test::Text;
using report_test::Text3;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_coefficients/";

// Read with strtod: stod refuses subnormal numbers (as out of range).
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::strtod(item.c_str(), nullptr));
    return values;
}

struct Case {
    std::string name;
    int g = 0, k = 0;
    std::vector<double> weights, means, c;
    double variance = 1.0, lambda = 0.0, power = 0.0;
    int n = 0;
};

std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    for (const auto& f : TabRows(kFolder + "small_coefficients.tsv", 11)) {
        Case c;
        c.name = f[0];
        c.g = std::stoi(f[2]);
        c.k = std::stoi(f[3]);
        c.weights = Numbers(f[4]);
        c.means = Numbers(f[5]);
        c.c = Numbers(f[6]);
        c.variance = std::strtod(f[7].c_str(), nullptr);
        c.lambda = std::strtod(f[8].c_str(), nullptr);
        c.power = std::strtod(f[9].c_str(), nullptr);
        c.n = std::stoi(f[10]);
        cases.push_back(c);
    }
    return cases;
}

// Every random model: λ and Power at N 40 (the F test; the two-tailed t
// test for one row) and the a priori N as exact arithmetic gives them, the
// small coefficient counted as typed, whether the weights lie close (1e-5)
// or far apart (down to 1e-300) and whatever cell it weighs (an N the
// reference cannot settle, -1, is not compared).
TEST(ExplorerCoefficients, ASmallCoefficientCountsAsTyped) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_EQ(cases.size(), 120u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerGLMM glmm;
        ASSERT_FALSE(SetModelMatrices(glmm, Labeled(c.g, c.g, IdentityValues(c.g)),
                                      Labeled(c.g, 1, c.weights), Labeled(c.g, 1, c.means),
                                      Labeled(1, 1, {c.variance})));
        const auto cList = ListOf(Contrast(L"C", c.k, c.g, c.c));
        const auto aList = ListOf(Contrast(L"A", 1, 1, {1}));
        const auto postHoc = BuildReport(glmm, cList, aList, {0.05, 0.8, 40, false});
        const auto aPriori = BuildReport(glmm, cList, aList, {0.05, 0.8, 24, true});
        ASSERT_EQ(postHoc.at(0).results.size(), 1u) << Utf8(postHoc[0].failure);
        ASSERT_EQ(aPriori.at(0).results.size(), 1u) << Utf8(aPriori[0].failure);
        const std::size_t row = c.k == 1 ? 2 : 1;
        EXPECT_EQ(Text(postHoc[0].results[0], row, L"λ"), Text3(c.lambda));
        EXPECT_EQ(Text(postHoc[0].results[0], row, L"Power"), Text3(c.power));
        if (c.n >= 0) {
            EXPECT_EQ(Text(aPriori[0].results[0], row, L"N"),
                      c.n == 0 ? L"no sample size found" : std::to_wstring(c.n));
        }
    }
}

// Designs whose coordinates are not the cells' own (X integer, two light
// cells): a row of C from the heavy cells' row space with a small part
// added to one coefficient, 1e-9 ... 1e-15 of the row. λ and Power at N 40
// are exact arithmetic's in every row, also where the part lies within the
// rounding of the design's coordinates (below some 2e-14 of the row's sum
// of magnitudes), which double precision alone would take as 0 and show
// the heavy cells' answer where the light cells make λ 0; a row the
// program cannot compute shows "?" with the note naming the row of C taken
// as 0, never a number. Where the weights lie within 2^20 of each other
// (close_*), nothing is combined or cut.
TEST(ExplorerCoefficients, OnOtherDesignsASmallPartOfARowCounts) {
    int compared = 0, below = 0;
    for (const auto& f : TabRows(kFolder + "designs.tsv", 10)) {
        SCOPED_TRACE(f[0]);
        if (std::strtod(f[7].c_str(), nullptr) < 1e-13 && f[0].rfind("close_", 0) != 0) ++below;
        const int g = std::stoi(f[1]), q = std::stoi(f[2]);
        PowerGLMM glmm;
        ASSERT_FALSE(SetModelMatrices(glmm, Labeled(g, q, Numbers(f[3])),
                                      Labeled(g, 1, Numbers(f[4])), Labeled(q, 1, Numbers(f[5])),
                                      Labeled(1, 1, {1.0})));
        const auto report = BuildReport(glmm, ListOf(Contrast(L"C", 1, q, Numbers(f[6]))),
                                        ListOf(Contrast(L"A", 1, 1, {1})), {0.05, 0.8, 40, false});
        ASSERT_EQ(report.at(0).results.size(), 1u) << Utf8(report[0].failure);
        const ReportTable& t = report[0].results[0];
        if (Text(t, 2, L"λ") == L"?") {
            ASSERT_EQ(report[0].notes.size(), 1u);
            EXPECT_NE(report[0].notes[0].find(L"has a part off what the heavier cells estimate"),
                      std::wstring::npos)
                << Utf8(report[0].notes[0]);
            EXPECT_EQ(Text(t, 2, L"Power"), L"?");
            continue;
        }
        EXPECT_EQ(Text(t, 2, L"λ"), Text3(std::strtod(f[8].c_str(), nullptr)));
        EXPECT_EQ(Text(t, 2, L"Power"), Text3(std::strtod(f[9].c_str(), nullptr)));
        ++compared;
    }
    EXPECT_EQ(below, 22);
    EXPECT_EQ(compared, 80);
}

// Two rows of C that both weigh the lightest cell, whose difference
// avoids it and has a part of 1e-16 of the row off what the heaviest cell
// estimates, on a cell of weight 1e-100 ("part"), or none ("none"): the
// part makes λ 0, where taking it as 0 gives the heavy cell's λ 1.600 (the
// rows combined are judged in double-double as one row is).
TEST(ExplorerCoefficients, RowsCombinedKeepASmallPart) {
    int cases = 0;
    for (const auto& f : TabRows(kFolder + "two_rows.tsv", 5)) {
        SCOPED_TRACE(f[0]);
        ++cases;
        PowerGLMM glmm;
        ASSERT_FALSE(SetModelMatrices(glmm, Labeled(3, 3, {1, 1, 0, 0, 1, 1, 1, 0, 1}),
                                      Labeled(3, 1, Numbers(f[1])), Labeled(3, 1, {0.5, -0.3, 0.2}),
                                      Labeled(1, 1, {1.0})));
        const auto report = BuildReport(glmm, ListOf(Contrast(L"C", 2, 3, Numbers(f[2]))),
                                        ListOf(Contrast(L"A", 1, 1, {1})), {0.05, 0.8, 40, false});
        ASSERT_EQ(report.at(0).results.size(), 1u) << Utf8(report[0].failure);
        const ReportTable& t = report[0].results[0];
        ASSERT_EQ(t.at(1).at(0), L"F test");
        EXPECT_EQ(Text(t, 1, L"λ"), Text3(std::strtod(f[3].c_str(), nullptr)));
        EXPECT_EQ(Text(t, 1, L"Power"), Text3(std::strtod(f[4].c_str(), nullptr)));
        EXPECT_TRUE(report[0].notes.empty());
    }
    EXPECT_EQ(cases, 2);
}

std::string File(const std::string& name) {
    return ReadBytes(kFolder + "models/" + name + ".gmm");
}

// The row of a table whose first cell is `name`.
std::size_t Row(const ReportTable& table, const std::wstring& name) {
    for (std::size_t row = 1; row < table.size(); ++row)
        if (table[row][0] == name) return row;
    ADD_FAILURE() << "no row " << Utf8(name);
    return 0;
}

// The files of one response and one row of C: λ and Power of the
// two-tailed t test post hoc, its N a priori. A coefficient of 5e-13 on a
// cell of mean -3.15e12 beside a cell of weight 1e-7 the contrast does not
// use (and its control at 1e-5), 1e-13 on a heavy cell of mean 8e12, and
// 9.5e-13 on a cell of weight 1e-30, whose variance outweighs the rest.
TEST(ExplorerCoefficients, TheSmallCoefficientFilesGiveTheirReferenceRows) {
    const auto reference = ReadKeyedValues(kFolder + "model_files.tsv");
    const struct {
        const char* file;
        const wchar_t* n;
    } files[] = {{"small-coefficient-on-a-heavy-cell-beside-a-light-cell", L"75"},
                 {"small-coefficient-on-a-heavy-cell-control", L"75"},
                 {"small-coefficient-1e-13-heavy-cell", L"73"},
                 {"small-coefficient-on-the-light-cell", L"73"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const auto& ref = reference.at(f.file);
        const auto postHoc = LoadedAndCalculated(File(f.file), f.n, false);
        const auto aPriori = LoadedAndCalculated(File(f.file), f.n, true);
        ASSERT_EQ(postHoc.size(), 1u);
        ASSERT_EQ(postHoc[0].results.size(), 1u) << Utf8(postHoc[0].failure);
        const ReportTable& t = postHoc[0].results[0];
        const std::size_t row = 2;
        ASSERT_EQ(t.at(row).at(1), L"two");
        EXPECT_EQ(Text(t, row, L"λ"), Text3(ref.at("lambda")));
        EXPECT_EQ(Text(t, row, L"Power"), Text3(ref.at("power")));
        ASSERT_EQ(aPriori.at(0).results.size(), 1u) << Utf8(aPriori[0].failure);
        const std::size_t n = static_cast<std::size_t>(ref.at("n"));
        EXPECT_EQ(Text(aPriori[0].results[0], row, L"N"), std::to_wstring(n));
    }
}

// The rows of C each multiplied by its own factor, in the file's text (the
// coefficients of the control are 0 and ±1, so every product is exact).
std::string WithCRowsTimes(const std::string& bytes, const std::vector<double>& factors) {
    std::istringstream in(bytes);
    std::ostringstream out;
    std::string line;
    int block = 0, row = -1;
    while (std::getline(in, line)) {
        if (line.rfind(".", 0) == 0) ++block;
        // The C block's lines of coefficients: "line,\tlabel,\tuse,\tnormalize,\t...".
        if (block == 3 && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
            line.find(",\t") != std::string::npos && line.find("line") == std::string::npos) {
            std::vector<std::string> cells;
            std::size_t at = 0;
            for (std::size_t next; (next = line.find(",\t", at)) != std::string::npos;
                 at = next + 2)
                cells.push_back(line.substr(at, next - at));
            ++row;
            if (cells.size() > 4) {
                line.clear();
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    if (i >= 4) {
                        char text[40];
                        std::snprintf(text, sizeof text, "%.17g",
                                      std::strtod(cells[i].c_str(), nullptr) * factors.at(row));
                        cells[i] = text;
                    }
                    line += cells[i] + ",\t";
                }
            }
        }
        out << line << '\n';
    }
    return out.str();
}

// C's rows in any scale state one hypothesis: the file (rows 1 and
// 3 times 1e-310) and the control with its rows multiplied by factors from
// the smallest subnormal number to 1e300, each row its own, give the one
// report of the control, whose univariate and Wilks rows are the
// reference's at N 32 (and a priori the N of "Unc" and "Wilks OS").
TEST(ExplorerCoefficients, CRowsInAnyScaleGiveOneReport) {
    const auto reference = ReadKeyedValues(kFolder + "model_files.tsv");
    const auto& ref = reference.at("subnormal-c-rows-control");
    EXPECT_EQ(reference.at("subnormal-c-rows"), ref);
    const std::string control = File("subnormal-c-rows-control");
    const auto rows = LoadedAndCalculated(control, L"32", false);
    const auto search = LoadedAndCalculated(control, L"32", true);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].results.size(), 2u) << Utf8(rows[0].failure);
    ASSERT_EQ(search.at(0).results.size(), 2u) << Utf8(search[0].failure);
    const ReportTable& uni = rows[0].results[0];
    const ReportTable& multi = rows[0].results[1];
    EXPECT_EQ(Text(uni, Row(uni, L"Unc"), L"λ"), Text3(ref.at("Unc lambda")));
    EXPECT_EQ(Text(uni, Row(uni, L"Unc"), L"Power"), Text3(ref.at("Unc power")));
    EXPECT_EQ(Text(multi, Row(multi, L"Wilks OS"), L"val"), Text3(ref.at("Wilks OS statistic")));
    EXPECT_EQ(Text(multi, Row(multi, L"Wilks OS"), L"Power"), Text3(ref.at("Wilks OS power")));
    const ReportTable& uniN = search[0].results[0];
    const ReportTable& multiN = search[0].results[1];
    EXPECT_EQ(Text(uniN, Row(uniN, L"Unc"), L"N"),
              std::to_wstring(static_cast<int>(ref.at("Unc n"))));
    EXPECT_EQ(Text(multiN, Row(multiN, L"Wilks OS"), L"N"),
              std::to_wstring(static_cast<int>(ref.at("Wilks OS n"))));

    const double factors[] = {1.0,
                              1e-310,
                              4.9406564584124654e-324,
                              1e-320,
                              2.2250738585072014e-308,
                              1e-300,
                              0x1p-1060,
                              1e300,
                              1e-200,
                              3e-315};
    std::mt19937 rng(117);
    std::vector<std::pair<std::string, std::string>> variants = {
        {"subnormal-c-rows", File("subnormal-c-rows")}};
    for (int v = 0; v < 40; ++v) {
        std::vector<double> f(3);
        std::string name = "x";
        for (double& x : f) {
            x = factors[std::uniform_int_distribution<int>(0, 9)(rng)];
            char text[32];
            std::snprintf(text, sizeof text, " %g", x);
            name += text;
        }
        variants.push_back({name, WithCRowsTimes(control, f)});
    }
    for (std::size_t v = 0; v < variants.size(); ++v) {
        const auto& [name, bytes] = variants[v];
        SCOPED_TRACE(name);
        const auto scaled = LoadedAndCalculated(bytes, L"32", false);
        ASSERT_EQ(scaled.size(), 1u);
        EXPECT_EQ(scaled[0].results, rows[0].results)
            << ReportText(std::nullopt, scaled) << ReportText(std::nullopt, rows);
        EXPECT_EQ(scaled[0].notes, rows[0].notes);
        // A priori for the file and a few of the others.
        if (v % 10 != 0) continue;
        const auto scaledSearch = LoadedAndCalculated(bytes, L"32", true);
        ASSERT_EQ(scaledSearch.size(), 1u);
        EXPECT_EQ(scaledSearch[0].results, search[0].results)
            << ReportText(std::nullopt, scaledSearch);
    }
}

}  // namespace
