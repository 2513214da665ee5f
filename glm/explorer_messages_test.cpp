// What the explorer says where a pair has nothing to compute: a contrast
// that is zero, or that relative frequencies would take off an empty cell,
// and the opening model's X of zeros; and that a row it cannot compute
// shows no number at all, its N included.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glm/explorer_model.h"
#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

using report_test::MatrixFrom;
using report_test::Text;

const std::string kFolder = QUORIX_SOURCE_DIR "/verification/explorer_messages/";

ExplorerModel Loaded(const std::string& path) {
    ExplorerModel document(1, 1, 1);
    EXPECT_FALSE(document.Load(report_test::ReadBytes(path))) << path;
    return document;
}

std::vector<ReportBlock> Calculated(const ExplorerModel& document) {
    PowerGLMM model;
    std::vector<ReportBlock> blocks;
    const auto problem = document.Calculate(model, blocks);
    EXPECT_FALSE(problem) << (problem ? Utf8(problem->message) : "");
    return blocks;
}

std::string Shown(const std::wstring& text) {
    return Utf8(text);
}

// The multivariate table of a block (the univariate one comes first).
const ReportTable& Multivariate(const ReportBlock& block) {
    return block.results.at(1);
}

}  // namespace

// A "rel.freq" line that weighs a cell of weight 0 would lose that cell:
// `1 1 -2` over cells of weights 2, 1, 0 became (0.894, 0.447, 0), a test
// of a level computed as a t test. It is not testable, as the same line
// without normalization is, and both name the empty cell. A line whose
// coefficient on the empty cell is 0 is tested: `1 -1 0` by relative
// frequencies is the t test of cells 1 and 2 with N split 2 : 1 (lambda
// 4/3, verification/explorer_messages/reference.py).
TEST(ExplorerMessages, RelativeFrequenciesAgainstAnEmptyCellAreNotTestable) {
    const std::wstring relFreq =
        L"Not testable: the contrast \"C1\" weighs the cell \"cell 3\" by "
        L"relative frequencies (\"rel.freq\"), but its weight is 0: a "
        L"cell without subjects has no frequency, and the line would drop "
        L"it and test another hypothesis. Give it a weight above 0 on the "
        L"tab \"Design X\", or take it out of the contrast.";
    const ExplorerModel file = Loaded(kFolder + "relfreq-empty-cell.gmm");
    const struct {
        const char* name;
        void (*change)(ExplorerModel&);
        std::wstring failure;  // of the pair C1 x A1
    } cases[] = {
        {"rel.freq", [](ExplorerModel&) {}, relFreq},
        {"without normalization",
         [](ExplorerModel& m) { m.predContrasts.NormalizationChosen(1, L"no"); },
         L"Not testable: the contrast \"C1\" weighs the predictor \"pred 3\", whose column of X is "
         L"0 in every cell that has subjects (a cell of weight 0 has none), so nothing estimates "
         L"it. Enter that column on the tab \"Design X\", or give a weight above 0 to the cell "
         L"\"cell 3\", where it is not 0."},
        {"the empty cell renamed", [](ExplorerModel& m) { m.design.texts(3, 0) = L" group c "; },
         L"Not testable: the contrast \"C1\" weighs the cell \"group c\" by relative frequencies"},
        {"two empty cells",
         [](ExplorerModel& m) {
             m.design.texts(2, 4) = L"0";
             m.design.texts(3, 4) = L"=0";
         },
         L"Not testable: the contrast \"C1\" weighs the cells \"cell 2\" and \"cell 3\" by "
         L"relative frequencies (\"rel.freq\"), but their weights are 0: a cell without subjects "
         L"has no frequency, and the line would drop them and test another hypothesis. Give them "
         L"a weight above 0 on the tab \"Design X\", or take them out of the contrast."},
        {"both lines without normalization, two empty cells",
         [](ExplorerModel& m) {
             m.predContrasts.NormalizationChosen(1, L"no");
             m.design.texts(2, 4) = L"0";
         },
         L"Not testable: the contrast \"C1\" weighs the predictors \"pred 2\" and \"pred 3\", "
         L"whose "
         L"columns of X are 0 in every cell that has subjects (a cell of weight 0 has none), so "
         L"nothing estimates it. Enter those columns on the tab \"Design X\", or give a weight "
         L"above 0 to the cells \"cell 2\" and \"cell 3\", where they are not 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExplorerModel document = file;
        c.change(document);
        const auto blocks = Calculated(document);
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(blocks[0].failure.rfind(c.failure, 0), 0u) << Shown(blocks[0].failure);
        EXPECT_TRUE(blocks[0].results.empty());
    }

    const auto blocks = Calculated(file);
    ASSERT_EQ(blocks.size(), 3u);
    ASSERT_TRUE(blocks[1].failure.empty()) << Shown(blocks[1].failure);
    const ReportTable& t = blocks[1].results.at(0);
    EXPECT_EQ(Text(t, 1, L"λ"), L"1.333");
    EXPECT_EQ(Text(t, 1, L"df"), L"22");
    EXPECT_EQ(Text(t, 1, L"Power"), L"0.300");  // one-tailed 0.299576
    EXPECT_EQ(Text(t, 2, L"Power"), L"0.197");  // two-tailed 0.197304
}

// A contrast whose coefficients are all 0 states no hypothesis: the pair
// says which contrast, on which tab, is zero (an all-zero A was called a
// singular Σ, an all-zero C showed every row "?" with reasons about
// degrees of freedom). A row of zeros beside others adds nothing: `0 0 0 /
// 1 -1 0` gives the report of `1 -1 0 / 0 0 0`.
TEST(ExplorerMessages, AZeroContrastIsNamed) {
    const std::wstring zeroC =
        L"Not testable: the contrast \"C2\" on the tab \"Pred. Contrast C\" is zero (every "
        L"coefficient is 0), so it states no hypothesis. Enter its coefficients, or clear its "
        L"\"use\" box.";
    const std::wstring zeroA =
        L"Not testable: the contrast \"A2\" on the tab \"Var Contrast A\" is zero (every "
        L"coefficient is 0), so it states no hypothesis. Enter its coefficients, or clear its "
        L"\"use\" box.";
    ExplorerModel document = Loaded(kFolder + "zero-contrasts.gmm");
    for (const DocumentSettings& settings : kDocumentSettings) {
        SCOPED_TRACE(settings.name);
        document.settings = settings.texts;
        const auto blocks = Calculated(document);
        ASSERT_EQ(blocks.size(), 9u);
        const std::wstring expected[9] = {L"", zeroA, L"", zeroC, zeroC, zeroC, L"", zeroA, L""};
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(Shown(blocks[i].caption));
            EXPECT_EQ(blocks[i].failure, expected[i]);
            EXPECT_EQ(blocks[i].results.empty(), !expected[i].empty());
        }
        // C1 = 0 0 0 / 1 -1 0 and C3 = 1 -1 0 / 0 0 0, against A1 and A3.
        EXPECT_EQ(blocks[0].results, blocks[6].results);
        EXPECT_EQ(blocks[2].results, blocks[8].results);
    }
}

// The opening model (5 cells, 3 predictors, X and B all zero) says what to
// enter, fitted to its shape, and that B is zero too; once X is filled in,
// its rows of no effect show lambda 0.000, never "-0.000".
TEST(ExplorerMessages, TheOpeningModelLeadsANewUser) {
    const std::wstring start =
        L"Not testable: the contrast \"Contrast 1\" cannot be estimated: the design X is all "
        L"zero, so no cell has a value of any predictor. Enter the design on the tab \"Design X\": "
        L"a row per cell with its values of the predictors";
    const std::wstring zeroMeans =
        L" The means B are all zero as well, so no contrast would have an effect: enter them on "
        L"the tab \"Means B\".";
    const struct {
        const char* name;
        int cells, predictors;
        bool means;
        std::wstring failure;
    } cases[] = {
        {"opening model", 5, 3, false,
         start +
             L" (codes of groups or covariates). Here 5 cells have 3 predictors; for a mean per "
             L"cell, set \"predictors:\" to 5, as many as the cells, and put 1 in the cell's own "
             L"column and 0 elsewhere." +
             zeroMeans},
        {"means typed", 5, 3, true,
         start +
             L" (codes of groups or covariates). Here 5 cells have 3 predictors; for a mean per "
             L"cell, set \"predictors:\" to 5, as many as the cells, and put 1 in the cell's own "
             L"column and 0 elsewhere."},
        {"a predictor per cell", 3, 3, false,
         start +
             L"; with one predictor per cell, as here, 1 in the cell's own column and 0 "
             L"elsewhere." +
             zeroMeans},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExplorerModel document(c.cells, c.predictors, 4);
        if (c.means) document.means.texts(2, 1) = L"0.5";
        const auto blocks = Calculated(document);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].failure, c.failure) << Shown(blocks[0].failure);
    }

    // X filled in, B still zero: every row of no effect, lambda 0 (it was
    // computed as -1e-16 in the Wilks rows).
    ExplorerModel document;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            document.design.texts(i, j) = i == j || (i > 3 && j == 1) ? L"1" : L"0";
    for (const wchar_t* n : {L"24", L"60"}) {
        SCOPED_TRACE(Shown(n));
        document.settings.totalN = n;
        const auto blocks = Calculated(document);
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_EQ(blocks[0].results.size(), 2u) << Shown(blocks[0].failure);
        for (int row : {1, 2}) EXPECT_EQ(Text(Multivariate(blocks[0]), row, L"λ"), L"0.000");
        for (const ReportTable& table : blocks[0].results)
            for (const auto& cells : table)
                for (const std::wstring& cell : cells)
                    EXPECT_FALSE(cell.size() > 1 && cell[0] == L'-' &&
                                 cell.find_first_not_of(L"0.", 1) == std::wstring::npos)
                        << Shown(cell);
    }
}

namespace {

// Every row whose power is "?" shows no sample size: "?" in N (or the
// failed search's "no sample size found"), never the typed N or another
// row's answer. The number of such rows.
int CheckRowsWithoutPower(const std::vector<ReportBlock>& blocks) {
    int rows = 0;
    for (const ReportBlock& block : blocks)
        for (const ReportTable& table : block.results)
            for (std::size_t r = 1; r < table.size(); ++r) {
                if (Text(table, r, L"Power") != kNotComputed) continue;
                ++rows;
                const std::wstring n = Text(table, r, L"N");
                EXPECT_TRUE(n == kNotComputed || n == kNoSampleSize)
                    << Shown(block.caption) << Shown(table[r][0]) << " N " << Shown(n);
            }
    return rows;
}

LabeledMatrix Labeled(const Matrix& m) {
    LabeledMatrix labeled;
    labeled.values.resize(m.rows(), m.cols());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) labeled.values(i, j) = m(i, j);
    return labeled;
}

}  // namespace

// A row that is not computed shows "?" in every cell, N included: a
// priori, a multivariate row refused for lost digits showed the N another
// row's search had left (the Box row's 92), and post hoc every refused row
// showed the typed N. Over the explorer's model files under every setting,
// and over the ill-conditioned models whose Pillai or Wilks rows lose
// their digits (verification/explorer_rank/ill_conditioned.tsv), post hoc
// and a priori.
TEST(ExplorerMessages, ARowWithoutPowerShowsNoSampleSize) {
    int rows = 0;
    for (const std::string& name :
         {std::string(QUORIX_SOURCE_DIR "/verification/explorer_document/singular_sigma.gmm"),
          std::string(QUORIX_SOURCE_DIR "/verification/explorer_document/standard.gmm"),
          kFolder + "zero-contrasts.gmm"}) {
        ExplorerModel document = Loaded(name);
        for (const DocumentSettings& settings : kDocumentSettings) {
            document.settings = settings.texts;
            rows += CheckRowsWithoutPower(Calculated(document));
        }
    }
    for (int i = 1; i <= 8; ++i) {
        ExplorerModel document =
            Loaded(QUORIX_SOURCE_DIR "/verification/explorer_document/random_" + std::to_string(i) +
                   ".gmm");
        for (const DocumentSettings& settings : kDocumentSettings) {
            document.settings = settings.texts;
            PowerGLMM model;
            std::vector<ReportBlock> blocks;
            if (!document.Calculate(model, blocks)) rows += CheckRowsWithoutPower(blocks);
        }
    }
    EXPECT_GT(rows, 0);

    std::ifstream in(QUORIX_SOURCE_DIR "/verification/explorer_rank/ill_conditioned.tsv");
    std::string line;
    int lostModels = 0, lostRows = 0;
    while (std::getline(in, line) && lostModels < 6) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        const Matrix x = MatrixFrom(fields), w = MatrixFrom(fields), b = MatrixFrom(fields),
                     sigma = MatrixFrom(fields), c = MatrixFrom(fields), a = MatrixFrom(fields);
        PowerGLMM model;
        ASSERT_FALSE(SetModelMatrices(model, Labeled(x), Labeled(w), Labeled(b), Labeled(sigma)));
        PowerContrastList cList, aList;
        cList.push_back(std::make_unique<PowerContrast>());
        cList[0]->matrix = Labeled(c);
        aList.push_back(std::make_unique<PowerContrast>());
        Matrix typed(a.cols(), a.rows());  // the file holds A as the model takes it
        for (int i = 0; i < a.rows(); ++i)
            for (int j = 0; j < a.cols(); ++j) typed(j, i) = a(i, j);
        aList[0]->matrix = Labeled(typed);
        const auto postHoc = BuildReport(model, cList, aList, {0.05, 0.8, 24, false});
        if (postHoc.at(0).results.size() != 2) continue;
        bool lost = false;
        for (std::size_t r = 1; r < Multivariate(postHoc[0]).size(); ++r)
            lost = lost || Text(Multivariate(postHoc[0]), r, L"Power") == kNotComputed;
        if (!lost) continue;
        ++lostModels;
        lostRows += CheckRowsWithoutPower(postHoc);
        lostRows += CheckRowsWithoutPower(BuildReport(model, cList, aList, {0.05, 0.8, 24, true}));
    }
    EXPECT_GT(lostRows, 0);
}

// Where the settings or Σ leave the range that is computed, the message
// names the cause: an N above the 1e9 a search goes up to (it had read
// "must be a positive number"), an α below 1.1e-16, where 1 - α is 1 in the
// doubles (the rows had named only their df and λ), and a variance above
// 1e303, whose products with a response contrast may leave the range of
// numbers (8.39925e+307 had ended in "Matrix has an entry that is not a
// finite number", naming nothing).
TEST(ExplorerMessages, ARefusalNamesItsCause) {
    const std::wstring alphaCause =
        L"α = 1e-17 lies below 1.1e-16, where 1 − α is 1 in the doubles: no critical value can "
        L"be computed at such an α.";
    const struct {
        const char* file;
        const wchar_t *alpha, *totalN;
        bool aPriori;
        ExplorerModel::Problem::Place place;  // kModel: computed, with `message` as a note
        int row, col;
        std::wstring message;
    } cases[] = {
        {"alpha-below-1.1e-16-one-error-df.gmm", L"0.05", L"2e9", false,
         ExplorerModel::Problem::kSettings, -1, -1,
         L"The total sample size must be at most 1e9 (it reads \"2e9\")."},
        {"alpha-below-1.1e-16-one-error-df.gmm", L"0.05", L"-4", false,
         ExplorerModel::Problem::kSettings, -1, -1,
         L"The total sample size must be a positive number (it reads \"-4\")."},
        {"alpha-below-1.1e-16-one-error-df.gmm", L"1e-17", L"4", false,
         ExplorerModel::Problem::kModel, -1, -1,
         L"Not computed (\"?\"): t test (one), t test (two): " + alphaCause},
        {"alpha-below-1.1e-16-one-error-df.gmm", L"1e-17", L"4", true,
         ExplorerModel::Problem::kModel, -1, -1,
         L"Not computed (\"?\"): t test (one), t test (two): no sample size found: the power "
         L"cannot be computed at N = 4 (df1 = 1, df2 = 1, lambda = 26.7168), so the smallest N "
         L"that reaches the target is not known. The cause: " +
             alphaCause},
        {"responses-1e314-apart.gmm", L"0.05", L"60", false, ExplorerModel::Problem::kSigma, 2, 2,
         L"The variance of Y 2 is 8.39925e+307:\nvariances above 1e303 leave the range of "
         L"numbers in the products of the response contrasts; measure Y 2 in other units."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " alpha " + Utf8(c.alpha) + " N " + Utf8(c.totalN));
        ExplorerModel document = Loaded(kFolder + c.file);
        document.settings.alpha = c.alpha;
        document.settings.totalN = c.totalN;
        document.settings.aPriori = c.aPriori;
        PowerGLMM model;
        std::vector<ReportBlock> blocks;
        const auto problem = document.Calculate(model, blocks);
        if (c.place == ExplorerModel::Problem::kModel) {
            ASSERT_FALSE(problem) << Utf8(problem->message);
            ASSERT_EQ(blocks.size(), 1u);
            ASSERT_EQ(blocks[0].notes.size(), 1u);
            EXPECT_EQ(Shown(blocks[0].notes[0]), Shown(c.message));
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(Shown(problem->message), Shown(c.message));
        EXPECT_EQ(problem->place, c.place);
        EXPECT_EQ(problem->row, c.row);
        EXPECT_EQ(problem->col, c.col);
        EXPECT_TRUE(blocks.empty());
    }
}
