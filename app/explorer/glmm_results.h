#pragma once

#include <QPointer>
#include <vector>

#include "app/widgets/form_view_ex.h"
#include "app/widgets/html_edit.h"
#include "glm/explorer_report.h"

// The "Results" tab of the explorer: one read-only HTML view, filling the
// tab, into which Calculate writes its captions and tables.
class CGLMM_Results : public CFormViewEx {
  public:
    static constexpr int kFrameId = 1111;

    CGLMM_Results();

    void OnInitialUpdate() override;
    // The form takes its parent's whole area, and the frame and the HTML
    // view the form's.
    void FitToParent() override;

    CHTMLEdit* Html() const { return html_; }
    // A new document with the report (ReportPieces); empty pieces leave the
    // tab empty. The view shows its beginning at once and the rest in
    // steps between events.
    void ShowReport(CHTMLEdit::Pieces report);

  private:
    QPointer<CHTMLEdit> html_;
};

// Each block as the Results tab shows it: a rule, the caption, the
// coefficients of C and A, the result tables, then the failure and notes.
// Touches no window: a worker thread may make them. Looks for a stop
// (CancelCheck) before each block.
CHTMLEdit::Pieces ReportPieces(const std::vector<ReportBlock>& blocks);
// The same pieces added to `pieces`; at a stop those made before it stay
// there, for the caller to free where it suits it.
void AddReportPieces(CHTMLEdit::Pieces& pieces, const std::vector<ReportBlock>& blocks);
// Appends ReportPieces(blocks).
void AppendReport(CHTMLEdit& html, const std::vector<ReportBlock>& blocks);

// The table of the results tab (dialog 181).
platform::DialogTemplate ResultsTabTemplate();
