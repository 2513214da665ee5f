// The explorer's report where the responses' units lie far apart (1e6 to
// 1e300, written into A or not), where a coefficient of A is subnormal,
// where Σ's rounding does not fix a statistic to its shown digits, and at
// the other ends of the ranges: a design of 1e-300 or 1e100, a subnormal
// variance, a mean of 9e199 σ beside ordinary ones, a mean difference of
// 1e-200. References: verification/explorer_units/ (mpmath at 1000 digits,
// Imhof's inversion, scipy), read from reference.tsv and ranges.tsv.

#include <gtest/gtest.h>

#include <cmath>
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

using report_test::Cell;
using report_test::Contrast;
using report_test::IdentityValues;
using report_test::Labeled;
using report_test::LinesTimes;
using report_test::ListOf;
using report_test::LoadedAndCalculated;
using report_test::RandomInvertible;
using report_test::ReadBytes;
using report_test::ReadKeyedValues;
using report_test::Text;
using report_test::Text3;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_units/";

// reference.tsv: case, key, value.
std::map<std::string, std::map<std::string, double>> ReadReference() {
    return ReadKeyedValues(kFolder + "reference.tsv");
}

// ranges.tsv: the ends of the ranges, and random models of responses
// 1e100 to 1e300 apart in units.
std::map<std::string, std::map<std::string, double>> ReadRanges() {
    return ReadKeyedValues(kFolder + "ranges.tsv");
}

// The block of the pair, the model file loaded and calculated as a user
// does it (at the file's α, or `alpha`).
ReportBlock Calculated(const std::string& bytes, const std::wstring& pair, const wchar_t* n,
                       bool aPriori, const wchar_t* alpha = nullptr) {
    for (const ReportBlock& b : LoadedAndCalculated(bytes, n, aPriori, alpha))
        if (b.caption.rfind(L"Test of: " + pair + L"\n", 0) == 0) return b;
    ADD_FAILURE() << "no block " << Utf8(pair);
    return ReportBlock();
}

// The row of a table whose first cell is `name`.
std::size_t Row(const ReportTable& table, const std::wstring& name) {
    for (std::size_t row = 1; row < table.size(); ++row)
        if (table[row][0] == name) return row;
    ADD_FAILURE() << "no row " << Utf8(name);
    return 0;
}

std::string File(const char* name) {
    return ReadBytes(kFolder + "models/" + name + ".gmm");
}

// Items: A written in the units of responses 1e50 apart, A of whole
// coefficients over them, responses of standard deviations 1e100 and
// 1e-100 (A = I and the same space written 1e-100 / 1e100), a subnormal
// coefficient of A (its row spans what `1 0` spans): the univariate and
// multivariate rows of the reference at N 30, and a priori the N of "Unc"
// and "Wilks OS"; the first two again with the responses 1e100 and 1e150
// apart, the same hypothesis.
TEST(ExplorerUnits, FarUnitsAndSubnormalCoefficientsGiveTheReferenceRows) {
    const auto reference = ReadReference();
    const struct {
        const char* key;
        const char* file;
        std::wstring pair;
        bool aPriori;
    } cases[] = {
        {"written", "a-written-in-units-1e50-apart", L"C1 x A1", true},
        {"integer", "integer-a-units-1e50-apart", L"C1 x A1", true},
        {"sd100_A1", "responses-sd-1e100-and-1e-100", L"C1 x A1", false},
        {"sd100_A3", "responses-sd-1e100-and-1e-100", L"C1 x A3", false},
        {"subnormal", "subnormal-a-coefficient", L"Contrast 1 x Contrast 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& ref = reference.at(c.key);
        const ReportBlock block = Calculated(File(c.file), c.pair, L"30", false);
        ASSERT_EQ(block.results.size(), 2u) << Utf8(block.failure);
        const ReportTable& uni = block.results[0];
        const ReportTable& multi = block.results[1];
        const std::size_t unc = Row(uni, L"Unc"), box = Row(uni, L"Box");
        EXPECT_EQ(Text(uni, unc, L"eps"), Text3(ref.at("eps")));
        EXPECT_EQ(Text(uni, unc, L"λ"), Text3(ref.at("Unc lambda")));
        EXPECT_EQ(Text(uni, unc, L"Power"), Text3(ref.at("Unc power")));
        EXPECT_EQ(Text(uni, box, L"λ"), Text3(ref.at("Box lambda")));
        EXPECT_EQ(Text(uni, box, L"Power"), Text3(ref.at("Box power")));
        for (const wchar_t* name : {L"Wilks OS", L"Pillai OS1", L"Hotelling OS1"}) {
            const std::wstring row(name);
            const std::string key(row.begin(), row.end());
            EXPECT_EQ(Text(multi, Row(multi, row), L"val"), Text3(ref.at(key + " statistic")))
                << key;
            EXPECT_EQ(Text(multi, Row(multi, row), L"Power"), Text3(ref.at(key + " power"))) << key;
        }
        if (!c.aPriori) continue;
        const ReportBlock search = Calculated(File(c.file), c.pair, L"30", true);
        ASSERT_EQ(search.results.size(), 2u) << Utf8(search.failure);
        EXPECT_EQ(Cell(search.results[0], Row(search.results[0], L"Unc"), L"N"), ref.at("Unc n"));
        EXPECT_EQ(Cell(search.results[1], Row(search.results[1], L"Wilks OS"), L"N"),
                  ref.at("Wilks OS n"));
    }

    // The same hypothesis with the second response in units 1e100 and 1e150
    // times the others' (variance 1e300): A of whole coefficients, and A
    // written in those units.
    const auto& same = reference.at("integer");
    for (const int e : {100, 150}) {
        for (const char* file : {"integer-a-units-1e50-apart", "a-written-in-units-1e50-apart"}) {
            SCOPED_TRACE(testing::Message() << file << " at 1e" << e);
            std::string bytes = File(file);
            auto replace = [&bytes](const std::string& from, const std::string& to) {
                for (std::size_t at = bytes.find(from); at != std::string::npos;
                     at = bytes.find(from, at + to.size()))
                    bytes.replace(at, from.size(), to);
            };
            replace("3.0000000000000002e+49", "3e" + std::to_string(e - 1));
            replace("8.0000000000000006e+49", "8e" + std::to_string(e - 1));
            replace("1.0000000000000002e+100", "1e" + std::to_string(2 * e));
            replace("9.9999999999999989e-51", "1e-" + std::to_string(e));
            const ReportBlock far = Calculated(bytes, L"C1 x A1", L"30", false);
            ASSERT_EQ(far.results.size(), 2u) << Utf8(far.failure);
            EXPECT_EQ(Text(far.results[0], Row(far.results[0], L"Unc"), L"Power"),
                      Text3(same.at("Unc power")));
            EXPECT_EQ(Text(far.results[0], Row(far.results[0], L"Unc"), L"λ"),
                      Text3(same.at("Unc lambda")));
            EXPECT_EQ(Text(far.results[1], Row(far.results[1], L"Wilks OS"), L"val"),
                      Text3(same.at("Wilks OS statistic")));
            EXPECT_EQ(Text(far.results[1], Row(far.results[1], L"Wilks OS"), L"Power"),
                      Text3(same.at("Wilks OS power")));
        }
    }

    // The response contrast of rank 1 `1e-100 1e100`: the t test.
    const auto& t = reference.at("sd100_A2");
    const ReportBlock block =
        Calculated(File("responses-sd-1e100-and-1e-100"), L"C1 x A2", L"30", false);
    ASSERT_EQ(block.results.size(), 1u) << Utf8(block.failure);
    EXPECT_EQ(Text(block.results[0], 1, L"λ"), Text3(t.at("t lambda")));
    EXPECT_EQ(Text(block.results[0], 1, L"Power"), Text3(t.at("t one-tailed power")));
    EXPECT_EQ(Text(block.results[0], 2, L"Power"), Text3(t.at("t two-tailed power")));
}

// A'ΣA of condition about 1e14, N 52: Σ's own rounding moves Wilks' U and
// Hotelling's T by some 3e-3 of themselves (the decimals typed and their
// doubles differ by that much), so their rows show "?" and say that the
// digits are lost; Pillai's V, fixed to 1e-17, is shown with its power.
TEST(ExplorerUnits, AStatisticTheInputsDoNotFixSaysSo) {
    const auto reference = ReadReference();
    const auto& ref = reference.at("condition");
    ASSERT_GT(ref.at("Hotelling OS1 fixed to"), 1e-6);
    ASSERT_GT(ref.at("Wilks OS log fixed to"), 1e-6);
    ASSERT_LT(ref.at("Pillai OS1 fixed to"), 1e-12);
    const ReportBlock block =
        Calculated(File("hotelling-condition-1e14"), L"C1 x A1", L"52", false);
    ASSERT_EQ(block.results.size(), 2u) << Utf8(block.failure);
    const ReportTable& multi = block.results[1];
    for (const wchar_t* name : {L"Wilks OS", L"Wilks MP", L"Hotelling OS1", L"Hotelling MP1",
                                L"Hotelling OS2", L"Hotelling MP2"})
        EXPECT_EQ(Text(multi, Row(multi, name), L"val"), kNotComputed) << Utf8(name);
    const std::size_t pillai = Row(multi, L"Pillai OS1");
    EXPECT_EQ(Text(multi, pillai, L"val"), Text3(ref.at("Pillai OS1 statistic")));
    EXPECT_EQ(Text(multi, pillai, L"Power"), Text3(ref.at("Pillai OS1 power")));
    bool said = false;
    for (const std::wstring& note : block.notes)
        said = said || (note.find(L"Hotelling OS1") != std::wstring::npos &&
                        note.find(L"whose digits are lost") != std::wstring::npos);
    EXPECT_TRUE(said) << ReportText(std::nullopt, {block});
}

// A replaced by A T (T random and invertible, of condition below 100)
// leaves every cell of both tables as it was, over random models whose
// responses' units lie 1e6 to 1e100 apart (Σ = D R D, D with elements
// 1e±6, 1e±20, 1e±50 or 1e±100), A typed in whole coefficients or written
// in those units, post hoc and a priori; and a line of whole coefficients
// divided down to subnormal numbers leaves the report as it was. No row is
// refused.
TEST(ExplorerUnits, AReplacedByATLeavesEveryCellAtAnyUnits) {
    std::mt19937 rng(20261216);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const double far[] = {1e6, 1e20, 1e50, 1e100};
    int compared = 0;
    for (int design = 0; design < 32; ++design) {
        SCOPED_TRACE(design);
        const int p = 3, m = pick(2, 3);
        std::vector<double> units(p, 1.0);
        const double apart = far[design % 4];
        units[pick(0, p - 1)] = pick(0, 1) ? apart : 1.0 / apart;
        SCOPED_TRACE(testing::Message() << units[0] << " " << units[1] << " " << units[2]);
        std::vector<double> means(3 * p), sigma(p * p);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < p; ++j) means[i * p + j] = uniform(-1.0, 1.0) * units[j];
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                sigma[i * p + j] = (i == j ? 1.0 : 0.3) * units[i] * units[j];
        PowerGLMM glmm;
        ASSERT_FALSE(SetModelMatrices(glmm, Labeled(3, 3, IdentityValues(3)),
                                      Labeled(3, 1, {1, 1, 1}), Labeled(3, p, means),
                                      Labeled(p, p, sigma)));
        const auto cList = ListOf(Contrast(L"C", 2, 3, {1, -1, 0, 0, 1, -1}));
        // Independent lines of coefficients near 1, then, written in the
        // units, divided by them (the lines of one hypothesis).
        std::vector<double> a(m * p), coefficients(m * p);
        const bool inUnits = design % 8 >= 4;
        bool independent = false;
        while (!independent) {
            for (double& v : coefficients) v = inUnits ? uniform(-1.0, 1.0) : pick(-2, 2);
            independent = static_cast<int>(
                              glmm::IndependentLines(Matrix(coefficients.data(), blitz::shape(m, p),
                                                            blitz::neverDeleteData),
                                                     false)
                                  .size()) == m;
        }
        for (int r = 0; r < m; ++r)
            for (int j = 0; j < p; ++j)
                a[r * p + j] =
                    inUnits ? coefficients[r * p + j] / units[j] : coefficients[r * p + j];
        const std::vector<double> at = LinesTimes(a, RandomInvertible(m, uniform), m, p);
        // The last line of whole coefficients brought to subnormal numbers
        // by a power of two (exact): the same line.
        std::vector<double> tiny = a;
        double largest = 0.0;
        for (int j = 0; j < p; ++j) largest = std::max(largest, std::fabs(a[(m - 1) * p + j]));
        const int down = -1030 - glmm::ExponentOf(largest);
        for (int j = 0; j < p; ++j) tiny[(m - 1) * p + j] = std::ldexp(a[(m - 1) * p + j], down);
        for (const ReportSettings& settings :
             {ReportSettings{0.05, 0.8, 30, false}, ReportSettings{0.05, 0.8, 24, true}}) {
            const auto typed = BuildReport(glmm, cList, ListOf(Contrast(L"A", m, p, a)), settings);
            const auto mixed = BuildReport(glmm, cList, ListOf(Contrast(L"A", m, p, at)), settings);
            ASSERT_EQ(typed.at(0).results.size(), 2u) << ReportText(std::nullopt, typed);
            ASSERT_EQ(mixed.at(0).results.size(), 2u) << ReportText(std::nullopt, mixed);
            EXPECT_EQ(typed[0].results, mixed[0].results)
                << ReportText(std::nullopt, typed) << ReportText(std::nullopt, mixed);
            for (const ReportTable& table : typed[0].results)
                for (std::size_t row = 1; row < table.size(); ++row)
                    EXPECT_NE(Text(table, row, L"Power"), kNotComputed)
                        << ReportText(std::nullopt, typed);
            ++compared;
            if (settings.aPriori || inUnits) continue;
            const auto small =
                BuildReport(glmm, cList, ListOf(Contrast(L"A", m, p, tiny)), settings);
            ASSERT_EQ(small.at(0).results.size(), 2u) << ReportText(std::nullopt, small);
            EXPECT_EQ(small[0].results, typed[0].results)
                << ReportText(std::nullopt, small) << ReportText(std::nullopt, typed);
        }
    }
    EXPECT_EQ(compared, 64);
}

// Models at the ends of the ranges docs/explorer.md states, each against
// its reference: responses 1e300 apart in units with A written in them (A =
// D⁻¹, the hypothesis of A = I), N 56; whole coefficients over responses
// 1e50 apart, N 57, α 0.01 (every multivariate row was "?" with "digits are
// lost"); one mean of 9e199 σ, N 75 (Pillai's V was 2.000: the second root,
// 0.017, does not depend on the huge one).
TEST(ExplorerUnits, MultivariateRowsAtTheEndsOfTheRangesAreTheReference) {
    const auto reference = ReadRanges();
    const struct {
        const char* key;
        const char* file;
        const wchar_t* n;
        const wchar_t* alpha;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"units1e300",
         "a-written-in-units-1e300-apart",
         L"56",
         nullptr,
         {L"Wilks OS", L"Pillai OS1", L"Hotelling OS1"}},
        {"whole1e50",
         "whole-number-a-units-1e50-apart",
         L"57",
         L"0.01",
         {L"Wilks OS", L"Pillai OS1", L"Hotelling OS1"}},
        {"pillai1e200", "pillai-beside-one-mean-1e200", L"75", nullptr, {L"Pillai OS1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto& ref = reference.at(c.key);
        const ReportBlock block = Calculated(File(c.file), L"C1 x A1", c.n, false, c.alpha);
        ASSERT_EQ(block.results.size(), 2u) << Utf8(block.failure);
        const ReportTable& multi = block.results[1];
        for (const std::wstring& row : c.rows) {
            const std::string key(row.begin(), row.end());
            EXPECT_EQ(Text(multi, Row(multi, row), L"val"), Text3(ref.at(key + " statistic")))
                << key << ReportText(std::nullopt, {block});
            EXPECT_EQ(Text(multi, Row(multi, row), L"Power"), Text3(ref.at(key + " power"))) << key;
        }
    }
    // MP1 takes the same V at N; it stays within its range too.
    const ReportBlock block =
        Calculated(File("pillai-beside-one-mean-1e200"), L"C1 x A1", L"75", false);
    ASSERT_EQ(block.results.size(), 2u);
    EXPECT_EQ(Text(block.results[1], Row(block.results[1], L"Pillai MP1"), L"val"),
              Text3(reference.at("pillai1e200").at("Pillai OS1 statistic")));
}

// Single contrasts at the ends of the design's and the variances' ranges:
// X = 1e-300·I with weights 2, 1, 1e-20 and B scaled back (the model of
// scale 1), N 60; a subnormal variance (1e-310) with a mean difference of
// 1e-155, N 60; X = 1e100·I with C's rows 2e-300, two responses, N 50 and
// a priori. Each was refused with "Matrix has an entry that is not a
// finite number" or showed "?".
TEST(ExplorerUnits, ExtremeScalesOfTheDesignAndTheVariancesAreComputed) {
    const auto reference = ReadRanges();
    const struct {
        const char* key;
        const char* file;
        std::wstring pair;
        const wchar_t* n;
        std::size_t row;  // of the table: the two-tailed t or the F
    } cases[] = {
        {"C1", "design-scaled-1e-300-light-cell", L"C1 x A1", L"60", 2},
        {"C2", "design-scaled-1e-300-light-cell", L"C2 x A1", L"60", 2},
        {"C3", "design-scaled-1e-300-light-cell", L"C3 x A1", L"60", 1},
        {"", "sigma-variance-1e-310", L"C1 x A1", L"60", 2},
        {"", "design-1e100-contrast-1e-300-two-responses", L"C1 x A1", L"50", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.key);
        const std::string file(c.file);
        const auto& ref = reference.at(file == "sigma-variance-1e-310"      ? "variance1e-310"
                                       : file.rfind("design-1e100", 0) == 0 ? "design1e100"
                                                                            : "design1e-300");
        const std::string prefix = c.key[0] ? std::string(c.key) + " " : "";
        const ReportBlock block = Calculated(File(c.file), c.pair, c.n, false);
        ASSERT_EQ(block.results.size(), 1u) << Utf8(block.failure);
        EXPECT_EQ(Text(block.results[0], c.row, L"λ"), Text3(ref.at(prefix + "lambda")))
            << ReportText(std::nullopt, {block});
        EXPECT_EQ(Text(block.results[0], c.row, L"Power"), Text3(ref.at(prefix + "power")));
    }
    const ReportBlock search =
        Calculated(File("design-1e100-contrast-1e-300-two-responses"), L"C1 x A1", L"50", true);
    ASSERT_EQ(search.results.size(), 1u) << Utf8(search.failure);
    EXPECT_EQ(Cell(search.results[0], 1, L"N"), reference.at("design1e100").at("n"))
        << ReportText(std::nullopt, {search});
}

// A mean difference of 1e-200 against σ 1 is an effect, its noncentrality
// per subject 1e-401 below the range of numbers: a priori says that the
// power stays below the target up to the largest N, not that the contrast
// has none.
TEST(ExplorerUnits, AnEffectBelowTheRangeOfNumbersIsAnEffect) {
    ASSERT_LT(ReadRanges().at("difference1e-200").at("log10 lambda per subject"), -390.0);
    const ReportBlock block = Calculated(File("mean-difference-1e-200"), L"C1 x A1", L"50", true);
    ASSERT_EQ(block.results.size(), 1u) << Utf8(block.failure);
    for (std::size_t row : {1u, 2u}) EXPECT_EQ(Text(block.results[0], row, L"N"), kNoSampleSize);
    bool said = false, none = false;
    for (const std::wstring& note : block.notes) {
        said = said ||
               note.find(L"the power stays below the target up to N = 1e9") != std::wstring::npos;
        none = none || note.find(L"no effect") != std::wstring::npos;
    }
    EXPECT_TRUE(said && !none) << ReportText(std::nullopt, {block});
}

// Random models of responses 1e100, 1e200 and 1e300 apart in units (20
// each; A of 2 or 3 lines in whole coefficients or written in the units,
// and A T), post hoc at N 30: the Wilks OS, Pillai OS1 and Hotelling OS1
// rows are those of mpmath at 1000 digits, for A and for A T, or "?" with
// the note that their digits are lost (Σ moved within its rounding, or A's
// columns within theirs, moves the eigenvalues beyond 1e-6); never another
// number. Of the 120 tables 6 are noted (before: 24 wrong without a note,
// 13 of the 20 models at 1e300, and 7 noted).
TEST(ExplorerUnits, ResponsesUpTo1e300ApartGiveTheReferenceRowsOrSaySo) {
    const auto reference = ReadRanges();
    int models = 0, noted = 0;
    for (const auto& [name, ref] : reference) {
        if (name.rfind("far_", 0) != 0) continue;
        SCOPED_TRACE(testing::Message() << name << " apart " << ref.at("apart"));
        ++models;
        const int m = static_cast<int>(ref.at("m"));
        auto values = [&ref](const std::string& key, int rows, int cols) {
            std::vector<double> v(rows * cols);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j)
                    v[i * cols + j] =
                        ref.at(key + " " + std::to_string(i) + " " + std::to_string(j));
            return v;
        };
        std::vector<double> w(3);
        for (int i = 0; i < 3; ++i) w[i] = ref.at("w " + std::to_string(i));
        PowerGLMM glmm;
        ASSERT_FALSE(SetModelMatrices(glmm, Labeled(3, 3, IdentityValues(3)), Labeled(3, 1, w),
                                      Labeled(3, 3, values("B", 3, 3)),
                                      Labeled(3, 3, values("S", 3, 3))));
        const auto cList = ListOf(Contrast(L"C", 2, 3, {1, -1, 0, 0, 1, -1}));
        for (const std::string a : {"A", "AT"}) {
            const std::string prefix = a == "A" ? "" : "AT ";
            const auto blocks =
                BuildReport(glmm, cList, ListOf(Contrast(L"A", m, 3, values(a, m, 3))),
                            ReportSettings{0.05, 0.8, 30, false});
            ASSERT_EQ(blocks.at(0).results.size(), 2u) << ReportText(std::nullopt, blocks);
            const ReportTable& multi = blocks[0].results[1];
            bool lost = false;
            for (const std::wstring& note : blocks[0].notes)
                lost = lost || note.find(L"whose digits are lost") != std::wstring::npos;
            bool any = false;
            for (const wchar_t* row : {L"Wilks OS", L"Pillai OS1", L"Hotelling OS1"}) {
                const std::wstring r(row);
                const std::string key = prefix + std::string(r.begin(), r.end());
                const std::wstring val = Text(multi, Row(multi, r), L"val");
                if (val == kNotComputed && lost) {
                    any = true;
                    continue;
                }
                EXPECT_EQ(val, Text3(ref.at(key + " statistic")))
                    << key << ReportText(std::nullopt, blocks);
                EXPECT_EQ(Text(multi, Row(multi, r), L"Power"), Text3(ref.at(key + " power")))
                    << key;
            }
            noted += any;
        }
    }
    EXPECT_EQ(models, 60);
    EXPECT_LE(noted, 6);
}

}  // namespace
