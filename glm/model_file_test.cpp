// The ".gmm" model file: its exact bytes, the round trip, and the refusal
// of damaged files (naming the block) and of texts it cannot keep.

#include "glm/model_file.h"

#include <gtest/gtest.h>

#include <random>

#include "glm/contrast_list.h"
#include "glm/covariance.h"
#include "glm/design.h"

namespace {

// The explorer's grids as it opens: 5 cells, 3 predictors, 4 responses.
ModelFileGrids OpeningGrids() {
    // Each grid comes from the explorer's own Init, so the file is tested with the shapes the
    // explorer makes. The contrast grids reach their texts through ToMatrix, and one LabeledMatrix
    // serves both: its cells are assigned to predContrasts before the second ToMatrix fills it
    // again.
    ModelFileGrids g;
    DesignGrid design;
    design.Init(5, 3);
    g.design = design.texts;
    MeansGrid means;
    means.Init(3, 4);
    g.means = means.texts;
    SigmaGrid sigma;
    sigma.Init(4);
    g.sigma = sigma.texts;
    LabeledMatrix m;
    ContrastGrid c(ContrastKind::kPredictors);
    c.Init(3);
    c.ToMatrix(m);
    g.predContrasts = m.cells;
    ContrastGrid a(ContrastKind::kVariables);
    a.Init(4);
    a.ToMatrix(m);
    g.varContrasts = m.cells;
    return g;
}

// Only the first occurrence is replaced. The EXPECT_NE fails the test when the pattern is absent,
// so a case whose damage did not apply cannot pass unnoticed; the text then comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Wide messages become bytes that gtest prints readably, with every character from 0x80 up shown
// as '?'. Both sides of a comparison are narrowed alike.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return out;
}

TEST(ModelFile, BytesAndRoundTrip) {
    ModelFileGrids g = OpeningGrids();
    g.design(1, 0) = L"gr\u00fcn";  // a Latin-1 letter is one byte
    g.means(1, 1) = L"=sqrt(2)";
    const std::string bytes = WriteModelFile(g);
    // A search from position 0 means the file starts with these bytes: the line ", " and then the
    // design's counts. The 6 is 5 cells plus the header row, and the 5 is 3 predictors plus two
    // columns.
    EXPECT_EQ(bytes.rfind(", \r\n6, 5, \r\n", 0), 0u);
    // The ü is the single byte 0xfc, and the ",\t" after it separates it from the next cell.
    EXPECT_NE(bytes.find("gr\xfcn,\t"), std::string::npos);
    // Every line ends with CR LF, every block with "." and an empty line.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // i is never 0 here, because the file opens with ", " and not with a line break.
            ASSERT_EQ(bytes[i - 1], '\r') << i;
        }
    }
    // The search restarts one byte past each hit, so each block's closing line and empty line
    // count once. Five hits and the file's last 7 bytes show one ending per block and nothing
    // after the last.
    std::size_t ends = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n.\r\n\r\n", at)) != std::string::npos; ++at)
        ++ends;
    EXPECT_EQ(ends, 5u);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "\r\n.\r\n\r\n");

    ModelFileGrids read;
    // ReadModelFile returns no message on success, so ASSERT_FALSE means the file was read.
    ASSERT_FALSE(ReadModelFile(bytes, read));
    EXPECT_EQ(read.design, g.design);
    EXPECT_EQ(read.means, g.means);
    EXPECT_EQ(read.sigma, g.sigma);
    EXPECT_EQ(read.predContrasts, g.predContrasts);
    EXPECT_EQ(read.varContrasts, g.varContrasts);
    // Writing what was read gives the same bytes, so reading loses nothing that writing keeps.
    EXPECT_EQ(WriteModelFile(read), bytes);

    // Line ends of LF alone read the same.
    std::string lf;
    // Dropping every CR turns each CR LF into LF. CheckModelTexts refuses control characters in
    // cells, so only line ends lose bytes.
    for (char ch : bytes)
        if (ch != '\r') lf.push_back(ch);
    ModelFileGrids fromLf;
    ASSERT_FALSE(ReadModelFile(lf, fromLf));
    // The rewrite puts back CR LF at every line end, so it equals the original bytes.
    EXPECT_EQ(WriteModelFile(fromLf), bytes);
}

TEST(ModelFile, DamagedFilesAreRefusedNamingTheBlock) {
    const ModelFileGrids good = OpeningGrids();
    const std::string bytes = WriteModelFile(good);
    // The changed grids are written without CheckModelTexts, which yields files of shapes the
    // reader must refuse.
    auto written = [&](auto change) {
        ModelFileGrids g = good;
        change(g);
        return WriteModelFile(g);
    };
    // A fixed seed makes the 4096 noise bytes the same on every run. Only their refusal is
    // checked, since the case has no expected message.
    std::mt19937 random(67);
    std::string noise(4096, '\0');
    for (char& ch : noise) ch = static_cast<char>(random() & 0xff);
    // The last empty line followed by the fifth block's ", " line marks where block four ends. The
    // +4 keeps its "\r\n\r\n", so the substr holds four whole blocks.
    const std::size_t lastBlock = bytes.rfind("\r\n\r\n, \r\n") + 4;

    struct Case {
        const char* what;
        std::string file;
        const wchar_t* message;
    } cases[] = {
        {"empty", "", L"Block \"Design X\" is missing."},
        {"four blocks", bytes.substr(0, lastBlock), L"Block \"Var Contrast A\" is missing."},
        {"count not a number", Replaced(bytes, "6, 5, ", "6, x, "),
         L"Block \"Design X\" has no counts of rows and columns where they belong."},
        {"more rows announced", Replaced(bytes, "6, 5, ", "9, 5, "),
         L"Block \"Design X\": row 7 does not hold 5 cells."},
        {"more rows than a design has", Replaced(bytes, "6, 5, ", "900, 5, "),
         L"Block \"Design X\" has 899 cells and 3 predictors; a design has 1 to 100 cells and 1 "
         L"to 100 predictors."},
        {"a row of millions of commas",
         Replaced(bytes, "6, 5, \r\n", "6, 5, \r\n" + std::string(8'000'000, ',') + "\r\n"),
         L"Block \"Design X\": row 1 does not hold 5 cells."},
        {"fewer cells in a row", Replaced(bytes, "pred\\var,\t", ""),
         L"Block \"Means B\": row 1 does not hold 5 cells."},
        {"no closing line", Replaced(bytes, "\r\n.\r\n", "\r\n"),
         L"Block \"Design X\" does not end with a line \".\" after its 6 rows."},
        {"Sigma not square", written([](ModelFileGrids& g) { g.sigma.Resize(5, 4, L"0"); }),
         L"Block \"Cov Sigma\" is not square: 5 rows and 4 columns."},
        {"no predictor", written([](ModelFileGrids& g) { g.design.Resize(6, 2, L"1"); }),
         L"Block \"Design X\" has 5 cells and 0 predictors; a design has 1 to 100 cells and 1 "
         L"to 100 predictors."},
        {"51 responses", written([](ModelFileGrids& g) { g.means.Resize(4, 52, L"0"); }),
         L"Block \"Means B\" has 3 predictors and 51 responses; means have 1 to 100 predictors "
         L"and 1 to 50 responses."},
        {"use 2", written([](ModelFileGrids& g) { g.predContrasts(2, 2) = L"2"; }),
         L"Block \"Pred. Contrast C\", row 3, column 3: the use flag \"2\" is neither 0 nor 1."},
        {"normalize 2 of two", written([](ModelFileGrids& g) { g.varContrasts(1, 3) = L"2"; }),
         L"Block \"Var Contrast A\", row 2, column 4: the normalization \"2\" is not one of 0 to "
         L"1."},
        {"normalize -1", written([](ModelFileGrids& g) { g.predContrasts(1, 3) = L"-1"; }),
         L"Block \"Pred. Contrast C\", row 2, column 4: the normalization \"-1\" is not one of 0 "
         L"to 2."},
        {"contrast of 3 columns", written([](ModelFileGrids& g) { g.varContrasts.Resize(4, 3); }),
         L"Block \"Var Contrast A\" has 3 columns; a contrast grid has at least 4 (line, label, "
         L"use, normalize)."},
        // A contrast grid has a column per predictor or response and a
        // line per row the user made, and no more: refused from the counts.
        {"a predictor contrast of 1,000,000 columns",
         Replaced(
             bytes, "7, 7, \r\n",
             "1, 1000000, \r\nline,\tlabel,\tuse,\tnormalize,\t" +
                 [] {
                     // With the four named cells, the header row holds 1,000,000 cells (k runs
                     // from 4 to 999,999). The replaced "7, 7" is 3 predictors plus 4 columns, by
                     // header row plus 6 lines. The expected "0 lines" is the announced 1 row less
                     // the header, refused from the counts.
                     std::string cells;
                     for (int k = 4; k < 1000000; ++k) cells += "p,\t";
                     return cells;
                 }() +
                 "\r\n"),
         L"Block \"Pred. Contrast C\" has 0 lines and 1000000 columns; a contrast grid of "
         L"predictors has at most 10000 lines and 104 columns (line, label, use, normalize and one "
         L"per predictor, up to 100)."},
        {"a predictor contrast of 101 predictors",
         written([](ModelFileGrids& g) { g.predContrasts.ResizeKeeping(7, 105, L"0"); }),
         L"Block \"Pred. Contrast C\" has 6 lines and 105 columns; a contrast grid of predictors "
         L"has at most 10000 lines and 104 columns (line, label, use, normalize and one per "
         L"predictor, up to 100)."},
        {"a response contrast of 51 responses",
         written([](ModelFileGrids& g) { g.varContrasts.ResizeKeeping(8, 55, L"0"); }),
         L"Block \"Var Contrast A\" has 7 lines and 55 columns; a contrast grid of responses has "
         L"at most 10000 lines and 54 columns (line, label, use, normalize and one per response, "
         L"up to 50)."},
        {"10,001 contrast lines",
         written([](ModelFileGrids& g) { g.predContrasts.ResizeKeeping(10002, 7); }),
         L"Block \"Pred. Contrast C\" has 10001 lines and 7 columns; a contrast grid of "
         L"predictors has at most 10000 lines and 104 columns (line, label, use, normalize and one "
         L"per predictor, up to 100)."},
        {"249,999 unused contrast lines",
         written([](ModelFileGrids& g) { g.varContrasts.ResizeKeeping(250000, 4); }),
         L"Block \"Var Contrast A\" has 249999 lines and 4 columns; a contrast grid of responses "
         L"has at most 10000 lines and 54 columns (line, label, use, normalize and one per "
         L"response, up to 50)."},
        {"text after the blocks", bytes + "x,\r\n",
         L"The file goes on after its last block \"Var Contrast A\"."},
        {"random bytes", noise, nullptr},
        {"a cell of 10 MB",
         written([](ModelFileGrids& g) { g.sigma(2, 1) = std::wstring(10'000'000, L'7'); }),
         L"Block \"Cov Sigma\", row 3, column 2: the cell holds more than 1000 characters, more "
         L"than any number or name of a model needs."},
    };
    // Each case reads into a copy of good with one cell changed. A read that wrote anything, even
    // good's own texts, would then differ from before in the first or the last block.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFileGrids grids = good;
        grids.design(1, 1) = L"kept";
        const ModelFileGrids before = grids;
        const std::optional<std::wstring> message = ReadModelFile(c.file, grids);
        // Every case must be refused. A case without a message, the random bytes, checks only that
        // refusal and the untouched grids.
        ASSERT_TRUE(message);
        if (c.message) {
            EXPECT_EQ(Narrow(*message), Narrow(c.message));
        }
        EXPECT_EQ(grids.design, before.design);
        EXPECT_EQ(grids.varContrasts, before.varContrasts);
    }
    // The largest contrast grids, longest and widest at once, read whole;
    // Save refuses one line more in the reader's words.
    ModelFileGrids largest = good;
    // Rows are the header plus kMaxContrastLines lines. Columns are the four fixed ones plus one
    // per predictor or response at the limit: 104 and 54.
    largest.predContrasts.ResizeKeeping(kMaxContrastLines + 1, kMaxModelPredictors + 4, L"0");
    largest.varContrasts.ResizeKeeping(kMaxContrastLines + 1, kMaxModelResponses + 4, L"0");
    {
        ModelFileGrids read;
        // The largest grids pass the check, are written, and read back equal as a whole.
        ASSERT_FALSE(CheckModelTexts(largest));
        ASSERT_FALSE(ReadModelFile(WriteModelFile(largest), read));
        EXPECT_EQ(read, largest);
    }
    // 10002 rows are 10001 lines, one beyond the limit. CheckModelTexts refuses it with the
    // reader's message.
    largest.varContrasts.ResizeKeeping(kMaxContrastLines + 2, kMaxModelResponses + 4, L"0");
    EXPECT_EQ(CheckModelTexts(largest).value_or(L"accepted"),
              L"Block \"Var Contrast A\" has 10001 lines and 54 columns; a contrast grid of "
              L"responses has at most 10000 lines and 54 columns (line, label, use, normalize and "
              L"one per response, up to 50).");
    // The longest cell allowed reads whole, blanks around it not counted.
    ModelFileGrids longest = good;
    // 1000 characters is the longest cell the reader takes, as the 10 MB case's message states.
    longest.sigma(2, 1) = std::wstring(1000, L'7');
    std::string file = WriteModelFile(longest);
    // The cell in the file grows to 6000 characters, yet it reads back as the 1000 sevens alone.
    file = Replaced(file, std::string(1000, '7'), std::string(5000, ' ') + std::string(1000, '7'));
    ModelFileGrids read;
    ASSERT_FALSE(ReadModelFile(file, read));
    EXPECT_EQ(read.sigma(2, 1), longest.sigma(2, 1));
}

TEST(ModelFile, TextsAFileCannotKeepAreNamed) {
    const ModelFileGrids good = OpeningGrids();
    // The explorer's opening texts are all writable, so each case below changes exactly one cell.
    EXPECT_FALSE(CheckModelTexts(good));
    struct Case {
        int block, row, col;
        std::wstring text;
        const wchar_t* message;
    } cases[] = {
        {0, 0, 1, L"a,b",
         L"The text \"a,b\" in row 1, column 2 of \"Design X\" holds a comma, which a model file "
         L"cannot keep."},
        {1, 2, 3, L"=max(1,2)",
         L"The text \"=max(1,2)\" in row 3, column 4 of \"Means B\" holds a comma, which a model "
         L"file cannot keep."},
        {4, 1, 1, L"\u03b1 effect",
         L"The text \"\u03b1 effect\" in row 2, column 2 of \"Var Contrast A\" holds a character "
         L"beyond Latin-1, which a model file cannot keep."},
        {2, 1, 0, L"Y\n1",
         L"The text \"Y\n1\" in row 2, column 1 of \"Cov Sigma\" holds a line break or control "
         L"character, which a model file cannot keep."},
    };
    for (const Case& c : cases) {
        ModelFileGrids g = good;
        (*g.Blocks()[c.block])(c.row, c.col) = c.text;
        // value_or turns an accepted text into a readable mismatch instead of an empty optional.
        EXPECT_EQ(CheckModelTexts(g).value_or(L"accepted"), c.message);
    }
    ModelFileGrids latin = good;
    // ÿ (0xff) is the highest Latin-1 character and é lies within Latin-1, so both are kept.
    latin.means(0, 1) = L"\u00ff caf\u00e9";
    EXPECT_FALSE(CheckModelTexts(latin));
}

}  // namespace
