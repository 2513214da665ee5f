/*
 * Turns report blocks into HTML pieces and shows them in the Results tab. ToTable converts each
 * table of wide strings to rows of QString. AddReportPieces walks the blocks in order, polling for
 * a stop before each one. CGLMM_Results makes its CHTMLEdit in OnInitialUpdate, inside the frame
 * control. ShowReport replaces the document with new pieces, and does nothing before
 * OnInitialUpdate has run.
 */
#include "app/explorer/glmm_results.h"

#include <utility>

#include "numerics/cancel.h"

namespace {

// Row and cell order are kept as given; an empty table yields an empty Table, which is still
// added.
CHTMLEdit::Table ToTable(const ReportTable& table) {
    CHTMLEdit::Table out;
    for (const auto& row : table) {
        std::vector<QString> cells;
        for (const std::wstring& cell : row) cells.push_back(QString::fromStdWString(cell));
        out.push_back(std::move(cells));
    }
    return out;
}

}  // namespace

CHTMLEdit::Pieces ReportPieces(const std::vector<ReportBlock>& blocks) {
    CHTMLEdit::Pieces pieces;
    AddReportPieces(pieces, blocks);
    return pieces;
}

void AddReportPieces(CHTMLEdit::Pieces& pieces, const std::vector<ReportBlock>& blocks) {
    for (const ReportBlock& block : blocks) {
        // Thousands of blocks take a while: a stop asked for meanwhile is
        // taken at the next block.
        CancelCheck::Poll();
        pieces.AddRule();
        pieces.AddParagraph(QString::fromStdWString(block.caption));
        pieces.AddTable(ToTable(block.cTable));
        pieces.AddTable(ToTable(block.aTable));
        for (const ReportTable& table : block.results) pieces.AddTable(ToTable(table));
        // An empty failure adds no paragraph, whereas an empty caption still adds an empty one.
        if (!block.failure.empty()) pieces.AddParagraph(QString::fromStdWString(block.failure));
        for (const std::wstring& note : block.notes)
            pieces.AddParagraph(QString::fromStdWString(note));
    }
}

void AppendReport(CHTMLEdit& html, const std::vector<ReportBlock>& blocks) {
    html.Append(ReportPieces(blocks));
}

platform::DialogTemplate ResultsTabTemplate() {
    platform::DialogTemplate t;
    t.id = 181;
    t.width = 370;
    t.height = 220;
    // Unlike the contrast tab's frame, this one covers the whole 370 by 220 template, since the
    // tab has no buttons.
    t.controls.push_back(platform::ControlSpec{CGLMM_Results::kFrameId,
                                               platform::ControlKind::Area,
                                               "",
                                               {0, 0, 370, 220},
                                               platform::kStyleNone,
                                               {}});
    return t;
}

CGLMM_Results::CGLMM_Results() : CFormViewEx(ResultsTabTemplate()) {}

void CGLMM_Results::OnInitialUpdate() {
    QWidget* frame = Control(kFrameId);
    // Without the frame control, the HTML view is parented to the form itself.
    html_ = new CHTMLEdit(frame ? frame : this);
    // The view starts with an empty document, so the tab is blank until ShowReport.
    html_->NewDocument();
    html_->show();
    FitToParent();
}

void CGLMM_Results::ShowReport(CHTMLEdit::Pieces report) {
    if (!html_) return;
    // The previous report is discarded before the new pieces are appended, not added to.
    html_->NewDocument();
    html_->Append(std::move(report));
}

void CGLMM_Results::FitToParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The form takes the parent's rect, which starts at 0,0, so it sits at the parent's origin.
    setGeometry(parent->rect());
    // The area is the form's own rect in local coordinates, shared by the frame and the HTML view.
    const QRect area(QPoint(0, 0), size());
    if (QWidget* frame = Control(kFrameId)) frame->setGeometry(area);
    if (html_) html_->setGeometry(area);
}
