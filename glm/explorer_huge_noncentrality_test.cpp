// The univariate rows at noncentralities from 1e6 to 1e12: every row is
// computed, in Post hoc and A priori; and an a priori search that meets an
// N whose power cannot be computed says so instead of answering a larger N.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "glm/explorer_model.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::Cell;
using report_test::Text;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/chi_square_sum/";
const wchar_t* const kUnivariateRows[] = {L"Unc", L"G-G", L"H-F", L"Box"};

ExplorerModel Loaded(const std::string& name) {
    ExplorerModel document(1, 1, 1);
    EXPECT_FALSE(document.Load(report_test::ReadBytes(kFolder + name))) << name;
    return document;
}

// The univariate table of the model's one pair.
ReportTable Univariate(const ExplorerModel& document) {
    PowerGLMM model;
    std::vector<ReportBlock> blocks;
    const auto problem = document.Calculate(model, blocks);
    EXPECT_FALSE(problem) << (problem ? Utf8(problem->message) : "");
    if (blocks.size() != 1 || blocks[0].results.empty()) {
        ADD_FAILURE() << "no univariate table";
        return {{L"Test"}};
    }
    return blocks[0].results[0];
}

int RowOf(const ReportTable& table, const std::wstring& test) {
    for (std::size_t r = 1; r < table.size(); ++r)
        if (table[r][0] == test) return static_cast<int>(r);
    ADD_FAILURE() << Utf8(test) << " missing";
    return 1;
}

std::wstring Wide(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return std::wstring(text, text + std::string(text).size());
}

std::wstring WideText(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace

// Two cells of weights 3 : 4 and 1 : 9, Sigma scaled so that the
// uncorrected row's noncentrality at N 25 runs from 1e6 to 1e12, three
// points a decade. Critical values of 3.2 to 4.3 lie hundreds of standard
// deviations below the mean of sums like these, where the power is 1 to
// double precision (the "bound" rows of
// verification/chi_square_sum/huge_noncentrality.tsv, Chernoff's bound at
// 30 digits); from 1e8 to 5e8 every row once showed "?".
TEST(ExplorerHugeNoncentrality, UnivariateRowsComputeAtEveryNoncentrality) {
    const std::pair<const wchar_t*, const wchar_t*> patterns[] = {{L"3", L"4"}, {L"1", L"9"}};
    for (const auto& [first, second] : patterns) {
        ExplorerModel document = Loaded("univariate-lambda-2e8.gmm");
        document.settings.totalN = L"25";
        document.design.texts(1, document.design.WeightColumn()) = first;
        document.design.texts(2, document.design.WeightColumn()) = second;
        const ReportTable atFirst = Univariate(document);
        const double atTheFile = Cell(atFirst, RowOf(atFirst, L"Unc"), L"λ");
        const std::vector<std::wstring> sigma = {
            document.sigma.texts(1, 1), document.sigma.texts(1, 2), document.sigma.texts(2, 2)};
        std::vector<double> targets;
        for (double decade = 1e6; decade < 1e12; decade *= 10.0)
            for (double m : {1.0, 2.0, 5.0}) targets.push_back(m * decade);
        targets.push_back(1e12);
        for (double target : targets) {
            const double scale = atTheFile / target;
            document.sigma.texts(1, 1) = Wide(std::stod(sigma[0]) * scale);
            document.sigma.texts(1, 2) = document.sigma.texts(2, 1) =
                Wide(std::stod(sigma[1]) * scale);
            document.sigma.texts(2, 2) = Wide(std::stod(sigma[2]) * scale);
            const ReportTable table = Univariate(document);
            EXPECT_NEAR(Cell(table, RowOf(table, L"Unc"), L"λ") / target, 1.0, 1e-6);
            for (const wchar_t* test : kUnivariateRows) {
                const int row = RowOf(table, test);
                EXPECT_EQ(Text(table, row, L"Power"), L"1.000")
                    << Utf8(test) << " weights " << Utf8(first) << ":" << Utf8(second) << " lambda "
                    << target;
                EXPECT_EQ(Text(table, row, L"N"), L"25") << Utf8(test) << " " << target;
            }
        }
    }
}

// At N 3, the smallest N with an error df (X has rank 2), every univariate
// row's noncentrality is near 1e8 against critical values of 19 to 161:
// the power is already 1 (F(1, 1) above 161 with a numerator of mean 5e7),
// so the search answers 3; it answered 11, having passed by the N whose
// power it could not compute.
TEST(ExplorerHugeNoncentrality, APrioriAnswersTheSmallestN) {
    ExplorerModel document = Loaded("univariate-lambda-band-a-priori.gmm");
    document.settings.aPriori = true;
    const ReportTable table = Univariate(document);
    for (const wchar_t* test : kUnivariateRows) {
        EXPECT_EQ(Text(table, RowOf(table, test), L"N"), L"3") << Utf8(test);
        EXPECT_EQ(Text(table, RowOf(table, test), L"Power"), L"1.000") << Utf8(test);
    }
}

// At alpha 1e-8 the critical values at the first N reach 1e8 against a
// numerator near 1e8 (power about 0.37), where the inversion cannot
// follow the sum; Chernoff's bound shows such an N short of the target, and
// the walk goes on to the N that reaches it: "Unc" 4 (power 0.386 at N 3,
// 1 at N 4), "Box" 5 (0.371 at N 4, 1 at N 5), with mpmath
// (verification/chi_square_sum/tiny_alpha_a_priori.py).
TEST(ExplorerHugeNoncentrality, APrioriWalksOnWhereABoundShowsThePowerShort) {
    ExplorerModel document = Loaded("univariate-lambda-band-a-priori.gmm");
    document.settings.aPriori = true;
    document.settings.alpha = L"1e-8";
    const ReportTable table = Univariate(document);
    EXPECT_EQ(Text(table, RowOf(table, L"Unc"), L"N"), L"4");
    EXPECT_EQ(Text(table, RowOf(table, L"Box"), L"N"), L"5");
    for (const wchar_t* test : kUnivariateRows)
        EXPECT_EQ(Text(table, RowOf(table, test), L"Power"), L"1.000") << Utf8(test);
}

// At alpha 1e-20, 1 - alpha is 1 in the doubles and no critical value can
// be computed at any N. A search that cannot tell whether N reaches the
// target does not move on to a larger N as if it fell short: every row
// says where it stopped.
TEST(ExplorerHugeNoncentrality, APrioriSaysWhereAPowerCannotBeComputed) {
    ExplorerModel document = Loaded("univariate-lambda-band-a-priori.gmm");
    document.settings.aPriori = true;
    document.settings.alpha = L"1e-20";
    PowerGLMM model;
    std::vector<ReportBlock> blocks;
    ASSERT_FALSE(document.Calculate(model, blocks));
    ASSERT_EQ(blocks.size(), 1u);
    std::wstring notes;
    for (const std::wstring& note : blocks[0].notes) notes += note + L"\n";
    for (const ReportTable& table : blocks[0].results)
        for (std::size_t row = 1; row < table.size(); ++row)
            EXPECT_EQ(Text(table, row, L"N"), kNoSampleSize) << Utf8(table[row][0]);
    EXPECT_NE(notes.find(L"Box: no sample size found: the power cannot be computed at N = 3 (df1 = "
                         L"1, df2 = 1, lambda = 4.76485e+07), so the smallest N that reaches the "
                         L"target is not known."),
              std::wstring::npos)
        << Utf8(notes);
    EXPECT_NE(notes.find(L"Wilks OS, Pillai OS1, Hotelling OS1: no sample size found: the power "
                         L"cannot be computed at N = 4"),
              std::wstring::npos)
        << Utf8(notes);
}

// "Box" and "H-F" (whose estimate takes its lower limit 1/b here) at one and
// two error df, alpha 1e-10 and 1e-14: at N 4 the critical value of F(1, 1)
// (4e19, 4e27) lies far above a numerator of noncentrality 1e15 to 1e23,
// the power some 1e-6 and 4e-8; at N 5 it is 1. The inversion failed at
// N 4 ("?" post hoc), and the search, which then took Chernoff's bound
// and found it 1 at alpha 1e-14, answered "no sample size found" where N 5
// reaches the target. Powers with mpmath, Ruben's series
// (verification/chi_square_sum/box_hf_one_error_df.py).
TEST(ExplorerHugeNoncentrality, BoxAndHuynhFeldtAtOneErrorDfAndATinyAlpha) {
    const auto lines = report_test::TabRows(kFolder + "box_hf_one_error_df.tsv", 9);
    ASSERT_EQ(lines.size(), 8u);
    for (const auto& f : lines) {
        SCOPED_TRACE(f[0] + " alpha " + f[1] + " N " + f[2] + " " + f[3]);
        ExplorerModel document = Loaded(f[0]);
        document.settings.alpha = WideText(f[1]);
        document.settings.totalN = WideText(f[2]);
        const std::wstring row = WideText(f[3]);
        const double expected = std::stod(f[7]);
        PowerGLMM model;
        std::vector<ReportBlock> blocks;
        ASSERT_FALSE(document.Calculate(model, blocks));
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_FALSE(blocks[0].results.empty());
        const ReportTable& table = blocks[0].results[0];
        const int r = RowOf(table, row);
        EXPECT_EQ(Text(table, r, L"E(eps)"), WideText(f[4]));
        EXPECT_EQ(Text(table, r, L"Power"), report_test::Text3(expected));
        // The power itself, to the accuracy of the inversion.
        model.N = std::stod(f[2]);
        model.alpha = std::stod(f[1]);
        ASSERT_TRUE(model.Compute());
        ASSERT_TRUE(model.UnivariateCommon());
        EXPECT_TRUE(model.Univariate(row == L"Box" ? kGlmmBox : kGlmmHuynhFeldt));
        EXPECT_EQ(model.df1Crit, std::stod(f[5]));
        EXPECT_EQ(model.df2Crit, std::stod(f[6]));
        EXPECT_NEAR(model.power, expected, 1e-12 + 1e-9 * expected);

        document.settings.aPriori = true;
        const ReportTable searched = Univariate(document);
        EXPECT_EQ(Text(searched, RowOf(searched, row), L"N"), L"5");
        EXPECT_EQ(Text(searched, RowOf(searched, row), L"Power"), L"1.000");
    }
}
