#include "glm/explorer_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>

#include "glm/model/power_glmm.h"
#include "numerics/cancel.h"

namespace {

std::wstring Narrow(const char* text) {
    const std::string what = text;
    return std::wstring(what.begin(), what.end());
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// What a cell that gives no number Calculate can use is told after its
// quoted text: what its value is, and the rule it breaks.
struct Remark {
    std::wstring value;       // ", beyond the largest number"; empty for no number at all
    bool readAsZero = false;  // a number below the range, which reading turns into 0

    // The message's end: the value, then the grid's `rule` or, for a number
    // read as 0, what that does.
    std::wstring Ending(const wchar_t* rule) const {
        return value + L": " +
               (readAsZero ? std::wstring(L"it would be read as 0; type 0 if 0 is meant.") : rule);
    }
};

// Why a cell text gives no number Calculate can use: nothing when it does;
// an empty remark when it is no number at all (IsNumberText); else what its
// value is: not finite, or so near 0 that it would be read as 0 without a
// word. Only a text that is a number is evaluated.
std::optional<Remark> NoUsableNumber(const std::wstring& text) {
    if (!IsNumberText(text)) return Remark{};
    const double value = EvaluateCellText(Trimmed(text));
    if (IsBelowTheRangeOfNumbers(text))
        return Remark{L", below the smallest number (" +
                          FormatNumber(std::numeric_limits<double>::denorm_min()) + L")",
                      true};
    if (std::isfinite(value)) return std::nullopt;
    // "-nan" or "inf" would tell the user nothing about the cell.
    return Remark{std::isnan(value) ? L", which is not a number" : L", beyond the largest number"};
}

// How the problem of a cell is told: its row and column in the grid, its
// trimmed text and the remark of NoUsableNumber.
using CellMessage =
    std::function<std::wstring(int row, int col, const std::wstring& text, const Remark& remark)>;

// The problem of grid cell (r, c), placed on it, or nothing.
std::optional<ExplorerModel::Problem> CellProblem(const TextArray& grid, int r, int c,
                                                  ExplorerModel::Problem::Place place,
                                                  const CellMessage& message) {
    const auto remark = NoUsableNumber(grid(r, c));
    if (!remark) return std::nullopt;
    return ExplorerModel::Problem{message(r, c, Trimmed(grid(r, c)), *remark), place, r, c};
}

// The first body cell of `grid` in rows 1.. and columns firstCol ..
// lastCol - 1 that holds no finite number.
std::optional<ExplorerModel::Problem> FirstCellWithoutNumber(const TextArray& grid, int firstCol,
                                                             int lastCol,
                                                             ExplorerModel::Problem::Place place,
                                                             const CellMessage& message) {
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = firstCol; c < lastCol && c < grid.cols(); ++c)
            if (auto problem = CellProblem(grid, r, c, place, message)) return problem;
    return std::nullopt;
}

// A cell of the design, means or covariance tab: its body row and column.
CellMessage CellOfTab(const wchar_t* tab, int firstCol) {
    return [tab, firstCol](int r, int c, const std::wstring& text, const Remark& remark) {
        return L"The tab \"" + std::wstring(tab) + L"\" holds " + Quoted(text) + L" in row " +
               std::to_wstring(r) + L", column " + std::to_wstring(c - firstCol + 1) +
               remark.Ending(L"every cell must be a finite number.");
    };
}

// The first coefficient of a used contrast that holds no finite number,
// named by the contrast, its line (the grid row) and its column: by the
// name in `followed` (the design's predictors or the means' responses),
// which the tab shows once the user is put on it, else by its own header.
std::optional<ExplorerModel::Problem> ContrastCellWithoutNumber(
    const ContrastGrid& grid, const std::vector<std::wstring>& followed, const wchar_t* tab,
    ExplorerModel::Problem::Place place) {
    const CellMessage message = [&](int r, int c, const std::wstring& text, const Remark& remark) {
        std::wstring label;
        for (int row = r; row >= 1 && label.empty(); --row)
            label = Trimmed(grid.texts(row, ContrastGrid::kLabelColumn));
        const std::size_t k = static_cast<std::size_t>(c - ContrastGrid::kFirstCoefficient);
        const std::wstring column = Trimmed(k < followed.size() ? followed[k] : grid.texts(0, c));
        return L"The contrast " + Quoted(label) + L" on the tab \"" + std::wstring(tab) +
               L"\" holds " + Quoted(text) + L" in line " + std::to_wstring(r) + L" under " +
               Quoted(column) +
               remark.Ending(L"every coefficient of a contrast in use must be a finite number.");
    };
    // A grid of a million coefficients repeats a few texts ("0", "1",
    // "-1"): each is judged once.
    constexpr std::size_t kTextsKept = 256;
    std::unordered_set<std::wstring> numbers;
    for (const ContrastGrid::Span& span : grid.UsedContrasts())
        for (int r = span.row; r < span.row + span.lines; ++r)
            for (int c = ContrastGrid::kFirstCoefficient; c < grid.Cols(); ++c) {
                const std::wstring& text = grid.texts(r, c);
                if (numbers.count(text)) continue;
                if (auto problem = CellProblem(grid.texts, r, c, place, message)) return problem;
                if (numbers.size() < kTextsKept) numbers.insert(text);
            }
    return std::nullopt;
}

// The first cell of Σ that holds no finite number. The user types on the
// diagonal and below it, and each such text is copied above: those cells
// are judged first, so a bad text is refused on the cell that was typed.
// A text above the diagonal that is no finite number (a model file may
// hold one) is refused as its pair's asymmetry, quoted as it stands, on
// the cell below it, the one that can be retyped.
std::optional<ExplorerModel::Problem> SigmaCellWithoutNumber(const TextArray& grid) {
    const int n = std::min(grid.rows(), grid.cols());
    for (int r = 1; r < n; ++r)
        for (int c = 1; c <= r; ++c)
            if (auto problem = CellProblem(grid, r, c, ExplorerModel::Problem::kSigma,
                                           CellOfTab(L"Cov Sigma", 1)))
                return problem;
    for (int r = 1; r < n; ++r)
        for (int c = r + 1; c < n; ++c) {
            if (!NoUsableNumber(grid(r, c))) continue;
            const std::wstring above = Trimmed(grid(r, 0)), below = Trimmed(grid(c, 0));
            return ExplorerModel::Problem{
                L"Sigma is not symmetric: the cell (" + above + L", " + below +
                    L") above the diagonal holds " + Quoted(Trimmed(grid(r, c))) +
                    L", its mirror (" + below + L", " + above + L") below it " +
                    FormatNumber(EvaluateCellText(Trimmed(grid(c, r)))) +
                    L".\nRetype the cell below the diagonal; it is copied above.",
                ExplorerModel::Problem::kSigma, c, r};
        }
    return std::nullopt;
}

TextArray TrimmedTexts(const TextArray& texts) {
    TextArray out = texts;
    for (int r = 0; r < out.rows(); ++r)
        for (int c = 0; c < out.cols(); ++c) out(r, c) = Trimmed(out(r, c));
    return out;
}

}  // namespace

ExplorerModel::ExplorerModel(int cells, int predictors, int responses) {
    design.Init(cells, predictors);
    means.Init(predictors, responses);
    sigma.Init(responses);
    predContrasts.Init(predictors);
    varContrasts.Init(responses);
}

bool ExplorerModel::Follow(Grid grid) {
    switch (grid) {
        case kMeans:
            means.SyncWithDesign(design.PredictorLabels());
            break;
        case kSigma:
            sigma.SyncWithMeans(means.ResponseLabels());
            break;
        case kPredContrasts:
            return predContrasts.FollowColumns(design.PredictorLabels());
        case kVarContrasts:
            return varContrasts.FollowColumns(means.ResponseLabels());
        case kDesign:
            break;
    }
    return true;
}

ModelFileGrids ExplorerModel::ToFileGrids() const {
    ModelFileGrids grids;
    grids.design = TrimmedTexts(design.texts);
    grids.means = TrimmedTexts(means.texts);
    grids.sigma = TrimmedTexts(sigma.texts);
    LabeledMatrix m;
    predContrasts.ToMatrix(m);
    grids.predContrasts = std::move(m.cells);
    LabeledMatrix n;
    varContrasts.ToMatrix(n);
    grids.varContrasts = std::move(n.cells);
    return grids;
}

bool ExplorerModel::MatchesFileGrids(const ModelFileGrids& grids) const {
    const auto same = [](const TextArray& texts, const TextArray& file) {
        if (texts.rows() != file.rows() || texts.cols() != file.cols()) return false;
        for (int r = 0; r < texts.rows(); ++r)
            for (int c = 0; c < texts.cols(); ++c)
                if (!TrimsTo(texts(r, c), file(r, c))) return false;
        return true;
    };
    return same(design.texts, grids.design) && same(means.texts, grids.means) &&
           same(sigma.texts, grids.sigma) && predContrasts.MatchesCells(grids.predContrasts) &&
           varContrasts.MatchesCells(grids.varContrasts);
}

void ExplorerModel::TakeFileGrids(const ModelFileGrids& grids) {
    design.texts = grids.design;
    means.texts = grids.means;
    sigma.Load(grids.sigma);
    predContrasts.FromCells(grids.predContrasts);
    varContrasts.FromCells(grids.varContrasts);
}

std::optional<std::wstring> ExplorerModel::Load(std::string_view bytes) {
    ModelFileGrids grids;
    if (auto problem = ReadModelFile(bytes, grids)) return problem;
    TakeFileGrids(grids);
    return std::nullopt;
}

std::optional<std::wstring> ExplorerModel::Save(std::string* bytes) const {
    const ModelFileGrids grids = ToFileGrids();
    if (auto problem = CheckModelTexts(grids)) return problem;
    *bytes = WriteModelFile(grids);
    return std::nullopt;
}

std::optional<ExplorerModel::Problem> ExplorerModel::FindCellThatIsNoNumber() const {
    const int weights = design.WeightColumn();
    if (auto problem = FirstCellWithoutNumber(design.texts, 1, weights, Problem::kDesign,
                                              CellOfTab(L"Design X", 1)))
        return problem;
    if (auto problem = FirstCellWithoutNumber(
            design.texts, weights, weights + 1, Problem::kDesign,
            [this](int r, int, const std::wstring& text, const Remark& remark) {
                return L"The sample-size weight of " + Quoted(Trimmed(design.texts(r, 0))) +
                       L" is " + Quoted(text) +
                       remark.Ending(L"a weight is a relative group size, 0 or more.");
            }))
        return problem;
    if (auto problem = FirstCellWithoutNumber(means.texts, 1, means.Cols(), Problem::kMeans,
                                              CellOfTab(L"Means B", 1)))
        return problem;
    if (auto problem = SigmaCellWithoutNumber(sigma.texts)) return problem;
    if (auto problem = ContrastCellWithoutNumber(predContrasts, design.PredictorLabels(),
                                                 L"Pred. Contrast C", Problem::kPredContrasts))
        return problem;
    return ContrastCellWithoutNumber(varContrasts, means.ResponseLabels(), L"Var Contrast A",
                                     Problem::kVarContrasts);
}

std::optional<ExplorerModel::Problem> ExplorerModel::Calculate(
    PowerGLMM& model, std::vector<ReportBlock>& blocks) const {
    blocks.clear();
    try {
        return CalculateInto(model, blocks);
    } catch (const CancelledError&) {
        // The blocks made before the stop are the caller's to free: for
        // thousands of pairs that takes a while.
        throw;
    } catch (const std::exception& e) {
        blocks.clear();
        return Problem{L"The model could not be computed: " + Narrow(e.what()), Problem::kModel};
    }
}

std::optional<ExplorerModel::Problem> ExplorerModel::CalculateInto(
    PowerGLMM& model, std::vector<ReportBlock>& blocks) const {
    ReportSettings read;
    if (const auto problem = ReadReportSettings(settings, &read))
        return Problem{*problem, Problem::kSettings};

    if (auto problem = FindCellThatIsNoNumber()) return problem;
    LabeledMatrix X, W, B, Sigma;
    design.GetDesignMatrix(X);
    design.GetCellWeights(W);
    means.GetMeans(B);
    for (int i = 0; i < W.values.rows() && W.values.cols() > 0; ++i) {
        const double w = W.values(i, 0);
        if (std::isfinite(w) && w >= 0.0) continue;
        const std::wstring cell = i < W.rowLabels.rows() && W.rowLabels.cols() > 0
                                      ? W.rowLabels(i, 0)
                                      : std::to_wstring(i + 1);
        return Problem{L"The sample-size weight of \"" + cell + L"\" is " + FormatNumber(w) +
                           L": a weight is a relative group size, 0 or more.",
                       Problem::kDesign, i + 1, design.WeightColumn()};
    }
    if (const auto problem = sigma.CheckMirror())
        return Problem{problem->message, Problem::kSigma, problem->row + 1, problem->col + 1};
    if (const auto problem = sigma.GetSigma(Sigma)) return Problem{*problem, Problem::kSigma};
    std::vector<std::wstring> responseNames;
    for (int i = 0; i < Sigma.rowLabels.rows(); ++i) responseNames.push_back(Sigma.rowLabels(i, 0));
    if (const auto problem = CheckCovarianceMatrix(Sigma.values, responseNames))
        return Problem{problem->message, Problem::kSigma, problem->row + 1, problem->col + 1};

    PowerContrastList cList, aList;
    predContrasts.BuildContrastList(cList, W.values);
    varContrasts.BuildContrastList(aList, W.values);
    if (const auto problem = SetModelMatrices(model, X, W, B, Sigma))
        return Problem{*problem, Problem::kModel};
    std::vector<std::wstring> cellNames;
    for (int i = 0; i < W.rowLabels.rows() && W.rowLabels.cols() > 0; ++i)
        cellNames.push_back(Trimmed(W.rowLabels(i, 0)));
    BuildReportInto(model, cList, aList, read, cellNames, blocks);
    return std::nullopt;
}
