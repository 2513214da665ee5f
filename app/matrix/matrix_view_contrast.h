#pragma once

#include <optional>
#include <string>

#include "app/matrix/matrix_view.h"
#include "glm/contrast_list.h"

// A contrast grid: every contrast is a labelled row and the lines below it,
// with a "use" check box on its first line, a normalization choice per line
// and the coefficients from column 4 on. The check boxes and the choices
// are cells of the grid; every rule over them lives in ContrastGrid. It
// shows contrasts that its owner keeps (without them, its own default grid).
// Each edit, click or added contrast is written into the contrasts and
// shown back on the rows it changed, so that the contrasts always hold what
// the grid shows: nothing of a grid of thousands of lines is read or
// written again for a change of one row.
class CMatrixViewContrastMat : public CMatrixView {
  public:
    explicit CMatrixViewContrastMat(ContrastKind kind);

    // Set before Create.
    void SetContent(ContrastGrid* contrasts) { contrasts_ = contrasts; }

    void InitGrid() override;
    void FormatGrid() override;
    void GridToMatrix(LabeledMatrix& m) override;
    void MatrixToGrid(const LabeledMatrix& m) override;

    // The used contrasts, evaluated and normalized with the design's cell
    // weights (their first column).
    void BuildContrastList(PowerContrastList& list, const Matrix& weights);
    // Both say why when the grid would pass its limit; nothing changes then.
    std::optional<std::wstring> AddContrast();
    std::optional<std::wstring> Reorder();
    // The grid's content, check boxes and choices included, as it stands,
    // written into the contrasts.
    const ContrastGrid& Content();
    // The grid shows the contrasts as they are.
    void Show();

    long OnGridNotify(const GridNotify& note) override;

  private:
    // Edits the grid ended without telling the view (its window was hidden
    // while a cell was being edited), written into the contrasts.
    void TakeQuietEdits();
    // The text of cell (row, col) as edited, written into the contrasts.
    void TakeEdit(int row, int col);
    // Rows first to end - 1 written from the contrasts, styled, and the
    // columns widened to them.
    void ShowRows(int first, int end);
    // The cells an edit of (row, col) changed besides its own, shown.
    void ShowEdit(int row, int col);
    void FormatRows(int first, int end);
    void RebuildUseColumn(int first, int end);
    void RebuildNormalizeColumn(int first, int end);

    ContrastGrid own_;
    ContrastGrid* contrasts_ = &own_;
};

// The "Var Contrast A" grid: contrasts over the response variables.
class CMatrixViewAMat : public CMatrixViewContrastMat {
  public:
    CMatrixViewAMat() : CMatrixViewContrastMat(ContrastKind::kVariables) {}
};

// The "Pred. Contrast C" grid: contrasts over the predictors.
class CMatrixViewCMat : public CMatrixViewContrastMat {
  public:
    CMatrixViewCMat() : CMatrixViewContrastMat(ContrastKind::kPredictors) {}
};
