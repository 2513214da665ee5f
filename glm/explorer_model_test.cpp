// The explorer's model record without a window: its file grids round trip
// through the model file, and Calculate goes from the typed texts to the
// report or to the first reason it cannot.

#include "glm/explorer_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "glm/explorer_report_test_support.h"
#include "glm/model/power_glmm.h"
#include "verification/explorer_document/report_text.h"

namespace {

TextArray Table(std::vector<std::vector<std::wstring>> rows) {
    TextArray t(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.cols(); ++c) t(r, c) = rows[r][c];
    return t;
}

// Two groups with their own predictor, means 0.6 (a formula) and 0, one
// response with SD 1 typed as "SD and corr", the contrast of the groups.
ModelFileGrids TwoGroups() {
    ModelFileGrids g;
    g.design = Table({{L"cell\\pred", L"pred 1", L"pred 2", L"ssize weight"},
                      {L"g1", L"1", L"0", L"1"},
                      {L"g2", L"0", L"1", L"1"}});
    g.means = Table({{L"pred\\var", L"Y 1"}, {L"pred 1", L"=0.3*2"}, {L"pred 2", L"0"}});
    g.sigma = Table({{L"SD and corr", L"Y 1"}, {L"Y 1", L"1"}});
    g.predContrasts = Table({{L"line", L"label", L"use", L"normalize", L"pred 1", L"pred 2"},
                             {L"1", L"diff", L"1", L"0", L"1", L"-1"}});
    g.varContrasts =
        Table({{L"line", L"label", L"use", L"normalize", L"Y 1"}, {L"1", L"Y", L"1", L"0", L"1"}});
    return g;
}

}  // namespace

// Through the file and back the record keeps every text, and the loaded
// two-group model is the two-sample t test (d = 0.6, N = 60: two-tailed
// power 0.6275; the report's tests check these numbers against the t test).
TEST(ExplorerModel, FileGridsRoundTripAndCalculate) {
    ExplorerModel document;
    ModelFileGrids read;
    ASSERT_FALSE(ReadModelFile(WriteModelFile(document.ToFileGrids()), read));
    ExplorerModel again(1, 1, 1);
    again.TakeFileGrids(read);
    EXPECT_EQ(WriteModelFile(again.ToFileGrids()), WriteModelFile(document.ToFileGrids()));

    ExplorerModel twoGroups;
    twoGroups.TakeFileGrids(TwoGroups());
    EXPECT_EQ(twoGroups.sigma.GetMode(), SigmaGrid::kSdAndCorrelation);
    twoGroups.settings.totalN = L"60";
    PowerGLMM model;
    std::vector<ReportBlock> blocks;
    const auto problem = twoGroups.Calculate(model, blocks);
    ASSERT_FALSE(problem) << std::string(problem->message.begin(), problem->message.end());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].caption, L"Test of: diff x Y\n");
    const ReportTable& t = blocks[0].results.at(0);
    EXPECT_EQ(t[2][1], L"two");
    EXPECT_EQ(t[2][2], L"60");
    EXPECT_EQ(t[2][3], L"0.628");
    EXPECT_EQ(t[2][9], L"58");
}

// The record matches the file grids it would write, and no others: each
// change a user can make (a text of any grid, a use box, a normalization)
// breaks the match; blanks around a text, which the file drops, do not.
TEST(ExplorerModel, MatchesTheFileGridsItWouldWrite) {
    const struct Case {
        const char* what;
        std::function<void(ExplorerModel&)> change;
        bool matches;
    } cases[] = {
        {"nothing", [](ExplorerModel&) {}, true},
        {"blanks around a mean", [](ExplorerModel& m) { m.means.texts(1, 1) = L" =0.3*2 "; }, true},
        {"a design cell", [](ExplorerModel& m) { m.design.texts(1, 1) = L"2"; }, false},
        {"a mean", [](ExplorerModel& m) { m.means.texts(2, 1) = L"0.1"; }, false},
        {"a standard deviation", [](ExplorerModel& m) { m.sigma.texts(1, 1) = L"2"; }, false},
        {"a coefficient", [](ExplorerModel& m) { m.predContrasts.texts(1, 5) = L"1"; }, false},
        {"a label", [](ExplorerModel& m) { m.varContrasts.texts(1, 1) = L"Z"; }, false},
        {"a use box", [](ExplorerModel& m) { m.predContrasts.SetUseFlag(1, false); }, false},
        {"a normalization",
         [](ExplorerModel& m) { m.predContrasts.NormalizationChosen(1, L"to one"); }, false},
        {"a line more", [](ExplorerModel& m) { m.predContrasts.ResizeRows(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExplorerModel document;
        document.TakeFileGrids(TwoGroups());
        const ModelFileGrids saved = document.ToFileGrids();
        c.change(document);
        EXPECT_EQ(document.MatchesFileGrids(saved), c.matches);
        EXPECT_EQ(document.MatchesFileGrids(saved), document.ToFileGrids() == saved);
    }
}

// The first reason nothing is computed, with the place the user is sent to;
// nothing is reported then.
TEST(ExplorerModel, CalculateSaysWhyItComputesNothing) {
    const struct {
        const char* name;
        void (*change)(ExplorerModel&);
        ExplorerModel::Problem::Place place;
        const wchar_t* message;  // the start of it
        int row, col;
    } cases[] = {
        {"alpha", [](ExplorerModel& m) { m.settings.alpha = L"0"; },
         ExplorerModel::Problem::kSettings, L"Alpha must lie between 0 and 1 (it reads \"0\").", -1,
         -1},
        {"variance", [](ExplorerModel& m) { m.sigma.texts(2, 2) = L"-4"; },
         ExplorerModel::Problem::kSigma, L"The variance of Y 2 is -4, below 0", 2, 2},
        {"correlation",
         [](ExplorerModel& m) {
             m.sigma.texts(3, 1) = L"2";
             m.sigma.texts(1, 3) = L"2";
         },
         ExplorerModel::Problem::kSigma, L"The correlation of Y 1 and Y 3 is 2", 3, 1},
        {"means", [](ExplorerModel& m) { m.means.Init(2, 4); }, ExplorerModel::Problem::kModel,
         L"The means B have 2 rows, but the design X has 3 predictors", -1, -1},
        // What a model file may hold and the tabs would not let through.
        // Above the diagonal quoted as it stands, on the cell below it that
        // can be retyped.
        {"mirror cell not finite", [](ExplorerModel& m) { m.sigma.texts(1, 2) = L"1e999"; },
         ExplorerModel::Problem::kSigma,
         L"Sigma is not symmetric: the cell (Y 1, Y 2) above the diagonal holds \"1e999\", its "
         L"mirror (Y 2, Y 1) below it 0.\nRetype the cell below the diagonal; it is copied above.",
         2, 1},
        {"mirror cell not a number", [](ExplorerModel& m) { m.sigma.texts(2, 4) = L"=sqrt(-1)"; },
         ExplorerModel::Problem::kSigma,
         L"Sigma is not symmetric: the cell (Y 2, Y 4) above the diagonal holds \"=sqrt(-1)\", "
         L"its mirror (Y 4, Y 2) below it 0.",
         4, 2},
        // A text typed below the diagonal is copied above it: refused on
        // the cell that was typed, not on its copy.
        {"typed below the diagonal",
         [](ExplorerModel& m) {
             m.sigma.texts(3, 1) = L"0.3x";
             m.sigma.MirrorEdit(3, 1);
         },
         ExplorerModel::Problem::kSigma,
         L"The tab \"Cov Sigma\" holds \"0.3x\" in row 3, column 1: every cell must be a finite "
         L"number.",
         3, 1},
        {"asymmetric",
         [](ExplorerModel& m) {
             m.sigma.texts(2, 1) = L"0.3";
             m.sigma.texts(1, 2) = L"5";
         },
         ExplorerModel::Problem::kSigma,
         L"Sigma is not symmetric: the cell (Y 1, Y 2) above the diagonal holds 5, its mirror "
         L"(Y 2, Y 1) below it 0.3",
         2, 1},
        {"asymmetric as SD and correlations",
         [](ExplorerModel& m) {
             m.sigma.texts(0, 0) = L"SD and corr";
             m.sigma.Load(m.sigma.texts);
             m.sigma.texts(4, 3) = L"0.3";
         },
         ExplorerModel::Problem::kSigma,
         L"Sigma is not symmetric: the cell (Y 3, Y 4) above the diagonal holds 0", 4, 3},
        {"negative weight", [](ExplorerModel& m) { m.design.texts(2, 4) = L"-1e308"; },
         ExplorerModel::Problem::kDesign,
         L"The sample-size weight of \"cell 2\" is -1e+308: a weight is a relative group size, 0 "
         L"or more.",
         2, 4},
        {"design not finite", [](ExplorerModel& m) { m.design.texts(3, 2) = L"1e999"; },
         ExplorerModel::Problem::kDesign,
         L"The tab \"Design X\" holds \"1e999\" in row 3, column 2, beyond the largest number: "
         L"every cell must be a finite number.",
         3, 2},
        {"means not finite", [](ExplorerModel& m) { m.means.texts(1, 4) = L"-1e999"; },
         ExplorerModel::Problem::kMeans,
         L"The tab \"Means B\" holds \"-1e999\" in row 1, column 4, beyond the largest number", 1,
         4},
        // A formula without a value, where standard deviations are typed: on
        // its cell, and not as the conversion's "-nan".
        {"standard deviation not a number",
         [](ExplorerModel& m) {
             m.sigma.texts(0, 0) = L"SD and corr";
             m.sigma.Load(m.sigma.texts);
             m.sigma.texts(2, 2) = L"=sqrt(-1)";
         },
         ExplorerModel::Problem::kSigma,
         L"The tab \"Cov Sigma\" holds \"=sqrt(-1)\" in row 2, column 2, which is not a number: "
         L"every cell must be a finite number.",
         2, 2},
        {"correlation infinite",
         [](ExplorerModel& m) {
             m.sigma.texts(0, 0) = L"SD and corr";
             m.sigma.Load(m.sigma.texts);
             m.sigma.texts(3, 1) = m.sigma.texts(1, 3) = L"=1/0";
         },
         ExplorerModel::Problem::kSigma,
         L"The tab \"Cov Sigma\" holds \"=1/0\" in row 3, column 1, beyond the largest number", 3,
         1},
        // The coefficients of the contrasts in use, on their grid cells.
        {"predictor contrast", [](ExplorerModel& m) { m.predContrasts.texts(2, 6) = L"abc"; },
         ExplorerModel::Problem::kPredContrasts,
         L"The contrast \"Contrast 1\" on the tab \"Pred. Contrast C\" holds \"abc\" in line 2 "
         L"under \"pred 3\": every coefficient of a contrast in use must be a finite number.",
         2, 6},
        {"response contrast", [](ExplorerModel& m) { m.varContrasts.texts(1, 7) = L""; },
         ExplorerModel::Problem::kVarContrasts,
         L"The contrast \"Contrast 1\" on the tab \"Var Contrast A\" holds \"\" in line 1 under "
         L"\"Y 4\"",
         1, 7},
        {"response contrast not finite",
         [](ExplorerModel& m) { m.varContrasts.texts(2, 4) = L"1e999"; },
         ExplorerModel::Problem::kVarContrasts,
         L"The contrast \"Contrast 1\" on the tab \"Var Contrast A\" holds \"1e999\" in line 2 "
         L"under \"Y 1\", beyond the largest number",
         2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExplorerModel document;
        c.change(document);
        PowerGLMM model;
        std::vector<ReportBlock> blocks;
        const auto problem = document.Calculate(model, blocks);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message.rfind(c.message, 0), 0u)
            << std::string(problem->message.begin(), problem->message.end());
        EXPECT_EQ(problem->place, c.place);
        EXPECT_EQ(problem->row, c.row);
        EXPECT_EQ(problem->col, c.col);
        EXPECT_TRUE(blocks.empty());
    }

    // Only what Calculate reads is judged: the coefficients of a contrast
    // whose "use" box is clear, and rows that are no contrast's lines.
    {
        ExplorerModel unused;
        unused.predContrasts.AddContrast();
        unused.predContrasts.texts(4, 5) = L"abc";
        unused.predContrasts.SetUseFlag(4, false);
        unused.varContrasts.texts(6, 5) = L"abc";  // a row below a blank one
        EXPECT_FALSE(unused.FindCellThatIsNoNumber());
        unused.predContrasts.SetUseFlag(4, true);
        const auto problem = unused.FindCellThatIsNoNumber();
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->place, ExplorerModel::Problem::kPredContrasts);
        EXPECT_EQ(problem->message.rfind(L"The contrast \"contrast 2\"", 0), 0u);
        EXPECT_EQ(problem->row, 4);
        EXPECT_EQ(problem->col, 5);
    }

    // The standard model computes one block without a window (its X of
    // zeros makes the contrast not testable), and with a design of full
    // rank so it does with variances of 1e-200 and correlations 0.5, a
    // valid Σ.
    ExplorerModel standard;
    PowerGLMM model;
    std::vector<ReportBlock> blocks;
    EXPECT_FALSE(standard.Calculate(model, blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].caption, L"Test of: Contrast 1 x Contrast 1\n");
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            standard.design.texts(i, j) = i == j || (i > 3 && j == 3) ? L"1" : L"0";
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) standard.sigma.texts(i, j) = i == j ? L"1e-200" : L"5e-201";
    EXPECT_FALSE(standard.Calculate(model, blocks));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].failure.empty());
}

// A number written not 0 that reading would turn into 0 is refused on its
// cell, quoted, as a number beyond the largest is: a weight "1e-400" made
// its cell an empty one, a row of C "1e-400" the zero contrast. Zeros
// written any way and subnormal numbers are read as they are.
TEST(ExplorerModel, NumbersBelowTheRangeAreRefusedOnTheirCell) {
    const std::wstring readAsZero =
        L", below the smallest number (4.94066e-324): it would be read as 0; type 0 if 0 is "
        L"meant.";
    const struct {
        TextArray ExplorerModel::*grid;  // of the design, means or Σ; else the contrasts'
        int row, col;
        const wchar_t* text;
        ExplorerModel::Problem::Place place;
        std::wstring message;
    } cases[] = {
        {nullptr, 3, 4, L"1e-400", ExplorerModel::Problem::kDesign,
         L"The sample-size weight of \"cell 3\" is \"1e-400\"" + readAsZero},
        {nullptr, 2, 1, L" 2e-324 ", ExplorerModel::Problem::kDesign,
         L"The tab \"Design X\" holds \"2e-324\" in row 2, column 1" + readAsZero},
        {nullptr, 3, 2, L"-1e-400", ExplorerModel::Problem::kMeans,
         L"The tab \"Means B\" holds \"-1e-400\" in row 3, column 2" + readAsZero},
        {nullptr, 4, 2, L"1e-400", ExplorerModel::Problem::kSigma,
         L"The tab \"Cov Sigma\" holds \"1e-400\" in row 4, column 2" + readAsZero},
        {nullptr, 1, 5, L"1e-400", ExplorerModel::Problem::kPredContrasts,
         L"The contrast \"Contrast 1\" on the tab \"Pred. Contrast C\" holds \"1e-400\" in line "
         L"1 under \"pred 2\"" +
             readAsZero},
        {nullptr, 2, 4, L"1e-400", ExplorerModel::Problem::kVarContrasts,
         L"The contrast \"Contrast 1\" on the tab \"Var Contrast A\" holds \"1e-400\" in line 2 "
         L"under \"Y 1\"" +
             readAsZero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message.begin(), c.message.end()));
        ExplorerModel document;
        TextArray* grid = nullptr;
        switch (c.place) {
            case ExplorerModel::Problem::kDesign:
                grid = &document.design.texts;
                break;
            case ExplorerModel::Problem::kMeans:
                grid = &document.means.texts;
                break;
            case ExplorerModel::Problem::kSigma:
                grid = &document.sigma.texts;
                break;
            case ExplorerModel::Problem::kPredContrasts:
                grid = &document.predContrasts.texts;
                break;
            default:
                grid = &document.varContrasts.texts;
                break;
        }
        (*grid)(c.row, c.col) = c.text;
        PowerGLMM model;
        std::vector<ReportBlock> blocks;
        const auto problem = document.Calculate(model, blocks);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->place, c.place);
        EXPECT_EQ(problem->row, c.row);
        EXPECT_EQ(problem->col, c.col);
        EXPECT_TRUE(blocks.empty());
    }

    // The weight of a cell written as 0 in other ways gives the report of
    // "0"; a subnormal weight is a weight.
    const auto report = [](const wchar_t* weight) {
        ExplorerModel document;
        document.TakeFileGrids(TwoGroups());
        document.design.texts(2, 3) = weight;
        PowerGLMM model;
        std::vector<ReportBlock> blocks;
        const auto problem = document.Calculate(model, blocks);
        return ReportText(problem, blocks);
    };
    const std::string zero = report(L"0");
    EXPECT_EQ(zero.rfind("problem", 0), std::string::npos) << zero;
    for (const wchar_t* weight : {L"0e-400", L"-0", L"0.0", L" .0e-999 "})
        EXPECT_EQ(report(weight), zero) << '"' << weight << '"';
    EXPECT_NE(report(L"1e-310"), zero);
}

namespace {

// window_results.txt by model file: whether the window saved the loaded
// file as the same bytes, and its results text under each settings' name.
struct WindowResults {
    bool sameSave = false;
    std::map<std::string, std::string> shown;
};

std::map<std::string, WindowResults> ReadWindowResults(const std::string& path) {
    std::map<std::string, WindowResults> results;
    std::ifstream in(path);
    std::string line;
    WindowResults* file = nullptr;
    std::string* shown = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            file = &results[line.substr(3)];
            shown = nullptr;
        } else if (file && line.rfind("save ", 0) == 0) {
            file->sameSave = line == "save same";
        } else if (file && line.rfind("-- ", 0) == 0) {
            shown = &file->shown[line.substr(3)];
        } else if (shown) {
            *shown += line + "\n";
        }
    }
    return results;
}

}  // namespace

// The record computes what the explorer window computed from the same model
// files (the examples, the standard model, a singular and an impossible Σ,
// random models; verification/explorer_document/window_results.cpp wrote
// the window's results): every shown text identical under every settings,
// and saved again each file is the same bytes as the window saved.
TEST(ExplorerModel, ComputesWhatTheWindowComputedFromTheSameFiles) {
    const std::string folder = QUORIX_SOURCE_DIR "/verification/explorer_document/";
    const auto window = ReadWindowResults(folder + "window_results.txt");
    ASSERT_GE(window.size(), 13u);
    for (const auto& [name, expected] : window) {
        SCOPED_TRACE(name);
        const std::string bytes = report_test::ReadBytes(folder + name);
        ExplorerModel document(1, 1, 1);
        ASSERT_FALSE(document.Load(bytes));
        std::string saved;
        ASSERT_FALSE(document.Save(&saved));
        EXPECT_EQ(saved == bytes, expected.sameSave);
        ASSERT_EQ(expected.shown.size(), std::size(kDocumentSettings));
        for (const DocumentSettings& s : kDocumentSettings) {
            SCOPED_TRACE(s.name);
            document.settings = s.texts;
            PowerGLMM model;
            std::vector<ReportBlock> blocks;
            const auto problem = document.Calculate(model, blocks);
            EXPECT_EQ(ReportText(problem, blocks), expected.shown.at(s.name));
        }
    }
}

namespace {

// B scaled by s and Σ by s², written back into the grids: covariances
// scale by s², standard deviations (the diagonal of "SD and corr") by s,
// correlations not at all.
void ScaleMeansAndSigma(ExplorerModel& document, double s) {
    LabeledMatrix B;
    document.means.GetMeans(B);
    for (int i = 0; i < B.values.rows(); ++i)
        for (int j = 0; j < B.values.cols(); ++j)
            document.means.texts(i + 1, j + 1) = FormatNumber(B.values(i, j) * s, L"%.17g");
    const bool sd = document.sigma.GetMode() == SigmaGrid::kSdAndCorrelation;
    TextArray& sigma = document.sigma.texts;
    for (int i = 1; i < sigma.rows(); ++i)
        for (int j = 1; j < sigma.cols(); ++j) {
            if (sd && i != j) continue;
            sigma(i, j) = FormatNumber(EvaluateCellText(sigma(i, j)) * (sd ? s : s * s), L"%.17g");
        }
}

}  // namespace

// The model does not change when B is scaled by s and Σ by s²: the report
// shows the same text, every digit, for every model file and settings of
// the window's results, at s = 1e±75 and 1e±100 (variances near 1e±150 and
// 1e±200). A contrast of equal means has no effect at every scale, not a
// rounding-size one at some.
TEST(ExplorerModel, ScalingMeansAndCovariancesTogetherChangesNoShownDigit) {
    const std::string folder = QUORIX_SOURCE_DIR "/verification/explorer_document/";
    const auto window = ReadWindowResults(folder + "window_results.txt");
    ASSERT_GE(window.size(), 13u);
    for (const auto& [name, expected] : window) {
        SCOPED_TRACE(name);
        ExplorerModel document(1, 1, 1);
        ASSERT_FALSE(document.Load(report_test::ReadBytes(folder + name)));
        for (const DocumentSettings& settings : kDocumentSettings) {
            SCOPED_TRACE(settings.name);
            for (double s : {1e100, 1e-100, 1e75, 1e-75}) {
                SCOPED_TRACE(s);
                ExplorerModel scaled = document;
                ScaleMeansAndSigma(scaled, s);
                scaled.settings = settings.texts;
                PowerGLMM model;
                std::vector<ReportBlock> blocks;
                const auto problem = scaled.Calculate(model, blocks);
                EXPECT_EQ(ReportText(problem, blocks), expected.shown.at(settings.name));
            }
        }
    }
}
