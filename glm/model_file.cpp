#include "glm/model_file.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

const std::array<const wchar_t*, ModelFileGrids::kBlockCount> kModelBlockNames = {
    L"Design X", L"Means B", L"Cov Sigma", L"Pred. Contrast C", L"Var Contrast A"};

namespace {

constexpr int kPredContrastBlock = 3;
constexpr int kVarContrastBlock = 4;
// Columns of a contrast grid before its coefficients: line, label, use, normalize.
constexpr int kContrastUseColumn = 2;
constexpr int kContrastNormalizeColumn = 3;
constexpr int kContrastFixedColumns = 4;

std::wstring Quoted(const wchar_t* name) {
    return std::wstring(L"\"") + name + L"\"";
}

std::wstring BlockName(int block) {
    return L"Block " + Quoted(kModelBlockNames[block]);
}

// "row 2, column 3", counted from 1 as the grid shows them, headers included.
std::wstring CellName(int row, int col) {
    return L"row " + std::to_wstring(row + 1) + L", column " + std::to_wstring(col + 1);
}

// No number, formula or name in a model needs more characters than this;
// a longer cell is refused before it is read further (a file of 60 MB of
// digits in one cell would otherwise hold the window for minutes).
constexpr std::size_t kLongestCell = 1000;

// A byte of the file as the character it stands for (Latin-1), and the
// white space that trimming a cell removes.
wchar_t Character(char byte) {
    return static_cast<wchar_t>(static_cast<unsigned char>(byte));
}

bool IsSpace(char byte) {
    return std::iswspace(static_cast<wint_t>(Character(byte))) != 0;
}

std::string_view TrimmedBytes(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text) {
    return TrimmedBytes(text).empty();
}

std::wstring Widened(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (char byte : text) wide.push_back(Character(byte));
    return wide;
}

// A count written by the writer: digits only, at most nine of them.
std::optional<int> ReadCount(std::string_view text) {
    const std::string_view t = TrimmedBytes(text);
    if (t.empty() || t.size() > 9) return std::nullopt;
    int value = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

std::optional<int> ReadCount(const std::wstring& text) {
    const std::wstring t = Trimmed(text);
    if (t.empty() || t.size() > 9) return std::nullopt;
    int value = 0;
    for (wchar_t ch : t) {
        if (ch < L'0' || ch > L'9') return std::nullopt;
        value = value * 10 + static_cast<int>(ch - L'0');
    }
    return value;
}

// The lines of the file's bytes in turn, as views into them: a line ends at
// LF, a CR before it is no part of it, and what follows the last LF is the
// last line (empty when the file ends with a line end).
class Lines {
  public:
    explicit Lines(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string_view> Next() {
        if (done_) return std::nullopt;
        const std::size_t end = bytes_.find('\n', at_);
        std::string_view line = bytes_.substr(at_, end == std::string_view::npos ? end : end - at_);
        if (end == std::string_view::npos) {
            done_ = true;
        } else {
            at_ = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        }
        return line;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool done_ = false;
};

// The texts between the commas of a line, the part after the last comma
// last; none as soon as the line holds more than `most` commas, so that a
// line of millions of commas is refused after a few of them.
std::optional<std::vector<std::string_view>> SplitAtCommas(std::string_view line,
                                                           std::size_t most) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(',', from);
        if (comma == std::string_view::npos) break;
        if (parts.size() == most) return std::nullopt;
        parts.push_back(line.substr(from, comma - from));
        from = comma + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

// Whether a block's announced shape is one the explorer can show.
std::optional<std::wstring> CheckShape(int block, int rows, int cols);
// Whether the use and normalization cells of a contrast block hold what its
// grid offers.
std::optional<std::wstring> CheckContrastCells(int block, const TextArray& cells);

// Reads block `block` from the next lines on.
std::optional<std::wstring> ReadBlock(Lines& lines, int block, TextArray& cells) {
    std::optional<std::string_view> line;
    do {
        line = lines.Next();
    } while (line && IsBlank(*line));
    if (!line) return BlockName(block) + L" is missing.";
    // The name line: the (empty) name followed by a comma.
    const auto nameParts = SplitAtCommas(*line, 1);
    if (!nameParts || nameParts->size() != 2 || !IsBlank((*nameParts)[1]))
        return BlockName(block) + L" does not begin with its name line.";
    line = lines.Next();
    if (!line) return BlockName(block) + L" ends before its counts.";
    const auto countParts = SplitAtCommas(*line, 2);
    std::optional<int> rows, cols;
    if (countParts && countParts->size() == 3 && IsBlank((*countParts)[2])) {
        rows = ReadCount((*countParts)[0]);
        cols = ReadCount((*countParts)[1]);
    }
    if (!rows || !cols)
        return BlockName(block) + L" has no counts of rows and columns where they belong.";
    // The shape is judged as announced: a block the explorer cannot show
    // is refused before its rows are read. The shapes bound every block's
    // cells, the largest being a full contrast grid of predictors.
    if (auto e = CheckShape(block, *rows, *cols)) return e;
    TextArray read(*rows, *cols);
    for (int r = 0; r < *rows; ++r) {
        line = lines.Next();
        if (!line)
            return BlockName(block) + L" ends after " + std::to_wstring(r) + L" of its " +
                   std::to_wstring(*rows) + L" rows.";
        const auto parts = SplitAtCommas(*line, static_cast<std::size_t>(*cols));
        if (!parts || static_cast<int>(parts->size()) != *cols + 1 || !IsBlank(parts->back()))
            return BlockName(block) + L": row " + std::to_wstring(r + 1) + L" does not hold " +
                   std::to_wstring(*cols) + L" cells.";
        for (int c = 0; c < *cols; ++c) {
            const std::string_view cell = TrimmedBytes((*parts)[static_cast<std::size_t>(c)]);
            if (cell.size() > kLongestCell)
                return BlockName(block) + L", " + CellName(r, c) + L": the cell holds more than " +
                       std::to_wstring(kLongestCell) +
                       L" characters, more than any number or name of a model needs.";
            read(r, c) = Widened(cell);
        }
    }
    line = lines.Next();
    if (!line || TrimmedBytes(*line) != ".")
        return BlockName(block) + L" does not end with a line \".\" after its " +
               std::to_wstring(*rows) + L" rows.";
    if (auto e = CheckContrastCells(block, read)) return e;
    cells = std::move(read);
    return std::nullopt;
}

// A count the block's shape gives (its rows or columns less its headers),
// its name and the range the explorer offers.
struct Count {
    int value;
    const wchar_t* name;
    int most;
};

// The counts as the explorer's fields count them, in the message as in the
// range it states: "has 899 cells and 3 predictors; a design has 1 to 100
// cells and 1 to 100 predictors".
std::optional<std::wstring> CheckCounts(int block, std::initializer_list<Count> counts,
                                        const wchar_t* what) {
    bool within = true;
    for (const Count& c : counts) within = within && c.value >= 1 && c.value <= c.most;
    if (within) return std::nullopt;
    std::wstring has, range;
    for (const Count& c : counts) {
        const std::wstring joint = has.empty() ? L"" : L" and ";
        has += joint + std::to_wstring(std::max(c.value, 0)) + L" " + c.name;
        range += joint + L"1 to " + std::to_wstring(c.most) + L" " + c.name;
    }
    return BlockName(block) + L" has " + has + L"; " + what + L" " + range + L".";
}

std::optional<std::wstring> CheckShape(int block, int rows, int cols) {
    switch (block) {
        case 0:
            return CheckCounts(block,
                               {{rows - 1, L"cells", kMaxModelCells},
                                {cols - 2, L"predictors", kMaxModelPredictors}},
                               L"a design has");
        case 1:
            return CheckCounts(block,
                               {{rows - 1, L"predictors", kMaxModelPredictors},
                                {cols - 1, L"responses", kMaxModelResponses}},
                               L"means have");
        case 2:
            if (rows != cols)
                return BlockName(block) + L" is not square: " + std::to_wstring(rows) +
                       L" rows and " + std::to_wstring(cols) + L" columns.";
            return CheckCounts(block, {{rows - 1, L"responses", kMaxModelResponses}},
                               L"a covariance grid has");
        case kPredContrastBlock:
        case kVarContrastBlock: {
            if (rows < 1 || cols < kContrastFixedColumns)
                return BlockName(block) + L" has " + std::to_wstring(cols) +
                       L" columns; a contrast grid has at least 4 (line, label, use, normalize).";
            // One coefficient column per predictor or response at most, as
            // the grid follows the design or the means. Lines are the rows
            // below the header, as the grid counts them when it grows.
            const bool predictors = block == kPredContrastBlock;
            const int most = predictors ? kMaxModelPredictors : kMaxModelResponses;
            const int lines = rows - 1;
            if (lines <= kMaxContrastLines && cols <= kContrastFixedColumns + most)
                return std::nullopt;
            return BlockName(block) + L" has " + std::to_wstring(lines) + L" lines and " +
                   std::to_wstring(cols) + L" columns; a contrast grid of " +
                   (predictors ? L"predictors" : L"responses") + L" has at most " +
                   std::to_wstring(kMaxContrastLines) + L" lines and " +
                   std::to_wstring(kContrastFixedColumns + most) +
                   L" columns (line, label, use, normalize and one per " +
                   (predictors ? L"predictor" : L"response") + L", up to " + std::to_wstring(most) +
                   L").";
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::wstring> CheckContrastCells(int block, const TextArray& cells) {
    if (block != kPredContrastBlock && block != kVarContrastBlock) return std::nullopt;
    // The normalizations each grid's list offers.
    const int options = block == kPredContrastBlock ? 3 : 2;
    for (int r = 1; r < cells.rows(); ++r) {
        const std::wstring& use = cells(r, kContrastUseColumn);
        if (use != L"0" && use != L"1")
            return BlockName(block) + L", " + CellName(r, kContrastUseColumn) +
                   L": the use flag \"" + use + L"\" is neither 0 nor 1.";
        const std::optional<int> mode = ReadCount(cells(r, kContrastNormalizeColumn));
        if (!mode || *mode >= options)
            return BlockName(block) + L", " + CellName(r, kContrastNormalizeColumn) +
                   L": the normalization \"" + cells(r, kContrastNormalizeColumn) +
                   L"\" is not one of 0 to " + std::to_wstring(options - 1) + L".";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> CheckModelTexts(const ModelFileGrids& grids) {
    const auto blocks = grids.Blocks();
    // What is written must read back: the reader's limits, in its words.
    for (int b = 0; b < ModelFileGrids::kBlockCount; ++b)
        if (auto e = CheckShape(b, blocks[b]->rows(), blocks[b]->cols())) return e;
    for (int b = 0; b < ModelFileGrids::kBlockCount; ++b) {
        const TextArray& cells = *blocks[b];
        for (int r = 0; r < cells.rows(); ++r) {
            for (int c = 0; c < cells.cols(); ++c) {
                const std::wstring& text = cells(r, c);
                const wchar_t* fault = nullptr;
                for (wchar_t ch : text) {
                    if (ch == L',') {
                        fault = L"a comma";
                    } else if (ch < 0x20 || ch == 0x7f) {
                        fault = L"a line break or control character";
                    } else if (static_cast<unsigned long>(ch) > 0xff) {
                        fault = L"a character beyond Latin-1";
                    }
                    if (fault) break;
                }
                if (fault)
                    return L"The text \"" + text + L"\" in " + CellName(r, c) + L" of " +
                           Quoted(kModelBlockNames[b]) + L" holds " + fault +
                           L", which a model file cannot keep.";
            }
        }
    }
    return std::nullopt;
}

std::string WriteModelFile(const ModelFileGrids& grids) {
    std::wostringstream text;
    text.imbue(std::locale::classic());
    LabeledMatrix block;
    for (const TextArray* cells : grids.Blocks()) {
        block.cells = *cells;
        LabeledMatrix::Write(text, block);
        text << L'\n';
    }
    std::string bytes;
    for (wchar_t ch : text.str()) {
        if (ch == L'\n') {
            bytes += "\r\n";
        } else {
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(ch)));
        }
    }
    return bytes;
}

std::optional<std::wstring> ReadModelFile(std::string_view bytes, ModelFileGrids& grids) {
    // The bytes are read in place, a line at a time, and each block is
    // refused as soon as it is known to be wrong: its announced shape before
    // its rows, a row as soon as it holds a comma too many, a cell once it is
    // known to be too long. So a damaged file of many megabytes costs no
    // more than a pass over the bytes and the texts of the cells kept.
    Lines lines(bytes);
    ModelFileGrids read;
    const auto blocks = read.Blocks();
    for (int b = 0; b < ModelFileGrids::kBlockCount; ++b) {
        if (auto e = ReadBlock(lines, b, *blocks[b])) return e;
    }
    while (const auto line = lines.Next()) {
        if (!IsBlank(*line))
            return L"The file goes on after its last block " +
                   Quoted(kModelBlockNames[ModelFileGrids::kBlockCount - 1]) + L".";
    }
    grids = std::move(read);
    return std::nullopt;
}
