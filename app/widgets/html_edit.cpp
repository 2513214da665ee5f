#include "app/widgets/html_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRunnable>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

// The fonts the markup names: captions bold at 10 points, table cells at 8.
const QStringList kFontFamilies = {QStringLiteral("Lucida Sans Unicode"),
                                   QStringLiteral("sans-serif")};

QFont ReportFont(qreal points, bool bold) {
    QFont font;
    font.setFamilies(kFontFamilies);
    font.setPointSizeF(points);
    if (bold) font.setWeight(QFont::Bold);
    return font;
}

QTextCharFormat TextFormat(qreal points, bool bold) {
    QTextCharFormat format;
    format.setFont(ReportFont(points, bold));
    return format;
}

// A table's character in the document. Every table has the same format: a
// format of its own would stay in the document's collection of formats
// for as long as the document, tens of thousands of them in a large
// report. Its position tells which table it is.
constexpr int kTableObjectType = QTextFormat::UserObject + 1;

// The markup's table: a border of one pixel round the table and round each
// cell, one pixel between cells and one inside each cell round its text.
constexpr qreal kBorder = 1;
constexpr qreal kSpacing = 1;
constexpr qreal kPadding = 1;
constexpr qreal kCellFrame = kBorder + kPadding;  // each side of a cell's text

// Blocks of a dropped document freed between two looks at the clock.
constexpr int kBlocksFreedAtOnce = 256;

}  // namespace

// Measures and draws the tables of the document. A table is measured as it
// goes into the document (or when the layout first reaches its line); a
// cell's width is the sum of its
// characters' advances, looked up once each, so that a report of hundreds
// of thousands of cells is measured in a few milliseconds.
class ReportTableObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    explicit ReportTableObject(CHTMLEdit* edit)
        : QObject(edit), edit_(edit), font_(ReportFont(8, false)), metrics_(font_) {
        advances_.fill(-1);
        rowHeight_ = std::ceil(metrics_.height()) + 2 * kCellFrame;
    }

    struct Geometry {
        std::vector<qreal> columns;  // outer widths of the cells
        QSizeF size;
    };

    void Forget() { geometry_.clear(); }

    QSizeF intrinsicSize(QTextDocument*, int position, const QTextFormat&) override {
        const Geometry* g = Measure(edit_->TableIndexAt(position));
        return g ? g->size : QSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int position,
                    const QTextFormat&) override {
        const int index = edit_->TableIndexAt(position);
        const Geometry* g = Measure(index);
        if (!g) return;
        const CHTMLEdit::Table& table = edit_->pieces_[static_cast<std::size_t>(index)].table;
        const QRectF frame(rect.topLeft(), g->size);
        // Only the rows and cells in sight are drawn: a table can be far
        // taller and wider than the view.
        const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : frame;
        if (!clip.intersects(frame)) return;
        painter->save();
        const QColor text = painter->pen().color();
        const QColor dark(Qt::darkGray);
        const QColor light = dark.lighter(160);
        // Raised round the table, sunk round each cell.
        Edge(painter, frame, light, dark);
        const qreal step = rowHeight_ + kSpacing;
        const qreal top = frame.top() + kBorder + kSpacing;
        const int rows = static_cast<int>(table.size());
        const int first = std::clamp(static_cast<int>((clip.top() - top) / step), 0, rows);
        const int last = std::clamp(static_cast<int>((clip.bottom() - top) / step) + 1, 0, rows);
        painter->setFont(font_);
        for (int r = first; r < last; ++r) {
            const auto& row = table[static_cast<std::size_t>(r)];
            qreal x = frame.left() + kBorder + kSpacing;
            const qreal y = top + r * step;
            for (std::size_t c = 0; c < g->columns.size(); ++c) {
                const QRectF cell(x, y, g->columns[c], rowHeight_);
                x += g->columns[c] + kSpacing;
                if (cell.right() < clip.left()) continue;
                if (cell.left() > clip.right()) break;
                Edge(painter, cell, dark, light);
                if (c >= row.size() || row[c].isEmpty()) continue;
                painter->setPen(text);
                painter->drawText(cell.adjusted(kCellFrame, kCellFrame, -kCellFrame, -kCellFrame),
                                  Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, row[c]);
            }
        }
        painter->restore();
    }

    // The table of piece `index`, measured on first use.
    const Geometry* Measure(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= edit_->pieces_.size()) return nullptr;
        if (geometry_.size() < edit_->pieces_.size()) geometry_.resize(edit_->pieces_.size());
        std::optional<Geometry>& g = geometry_[static_cast<std::size_t>(index)];
        if (g) return &*g;
        const CHTMLEdit::Table& table = edit_->pieces_[static_cast<std::size_t>(index)].table;
        Geometry made;
        for (const auto& row : table) {
            if (made.columns.size() < row.size()) made.columns.resize(row.size(), 0);
            for (std::size_t c = 0; c < row.size(); ++c)
                made.columns[c] = std::max(made.columns[c], Width(row[c]));
        }
        qreal width = 2 * kBorder + kSpacing;
        for (qreal& column : made.columns) {
            column = std::ceil(column) + 2 * kCellFrame;
            width += column + kSpacing;
        }
        const auto rows = static_cast<qreal>(table.size());
        made.size = QSizeF(width, 2 * kBorder + kSpacing + rows * (rowHeight_ + kSpacing));
        g = std::move(made);
        return &*g;
    }

  private:
    // One pixel line round `r`: `topLeft` on its top and left, `bottomRight`
    // on its other two sides.
    static void Edge(QPainter* painter, const QRectF& r, const QColor& topLeft,
                     const QColor& bottomRight) {
        painter->fillRect(QRectF(r.left(), r.top(), r.width(), 1), topLeft);
        painter->fillRect(QRectF(r.left(), r.top(), 1, r.height()), topLeft);
        painter->fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), bottomRight);
        painter->fillRect(QRectF(r.right() - 1, r.top(), 1, r.height()), bottomRight);
    }

    qreal Width(const QString& text) {
        qreal width = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Marks, surrogates and the rarer scripts: measured as a whole.
            if (u >= advances_.size() || ch.isMark()) return metrics_.horizontalAdvance(text);
            qreal& advance = advances_[u];
            if (advance < 0) advance = metrics_.horizontalAdvance(ch);
            width += advance;
        }
        return width;
    }

    CHTMLEdit* edit_;
    QFont font_;
    QFontMetricsF metrics_;
    qreal rowHeight_;
    std::array<qreal, 0x3000> advances_;             // by character, -1 until looked up
    std::vector<std::optional<Geometry>> geometry_;  // by piece
};

CHTMLEdit::CHTMLEdit(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    tables_ = new ReportTableObject(this);
    document()->setUndoRedoEnabled(false);
    document()->documentLayout()->registerHandler(kTableObjectType, tables_);
    step_.setSingleShot(true);
    step_.setInterval(0);
    connect(&step_, &QTimer::timeout, this, [this] { Step(); });
}

CHTMLEdit::~CHTMLEdit() = default;

void CHTMLEdit::Pieces::StartText() {
    // The pieces' blocks follow one another a line each.
    if (!list_.empty()) text_ += QLatin1Char('\n');
    starts_.push_back(text_.size());
}

void CHTMLEdit::Pieces::AddRule() {
    StartText();
    // The rule's line and the empty line under it.
    text_ += QLatin1Char('\n');
    list_.push_back({Piece::kRule, {}, {}});
}

void CHTMLEdit::Pieces::AddParagraph(QString text) {
    StartText();
    text_ += text.simplified();
    list_.push_back({Piece::kParagraph, std::move(text), {}});
}

void CHTMLEdit::Pieces::AddTable(Table table) {
    StartText();
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (r > 0) text_ += QLatin1Char('\n');
        for (std::size_t c = 0; c < table[r].size(); ++c) {
            if (c > 0) text_ += QLatin1Char('\t');
            text_ += table[r][c];
        }
    }
    list_.push_back({Piece::kTable, {}, std::move(table)});
}

QString CHTMLEdit::RuleHtml() {
    return QStringLiteral("<hr><br>");
}

QString CHTMLEdit::ParagraphHtml(const QString& text) {
    return QStringLiteral(
               "<p><span style=\"font-family:'Lucida Sans Unicode',sans-serif; font-size:10pt; "
               "font-weight:bold;\">") +
           text.toHtmlEscaped() + QStringLiteral("</span></p>");
}

QString CHTMLEdit::TableHtml(const Table& table) {
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"1\" cellspacing=\"1\">\n");
    for (const auto& row : table) {
        html += QStringLiteral("<tr align=\"right\" >");
        for (const QString& cell : row) {
            html += QStringLiteral(
                        "<td style=\"font-family:'Lucida Sans Unicode',sans-serif; "
                        "font-size:8pt; white-space:nowrap;\"> ") +
                    cell.toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("\n</tr>\n");
    }
    html += QStringLiteral("</table><br>");
    return html;
}

QString CHTMLEdit::Body() const {
    QString body;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Piece::kRule:
                body += RuleHtml();
                break;
            case Piece::kParagraph:
                body += ParagraphHtml(piece.text);
                break;
            case Piece::kTable:
                body += TableHtml(piece.table);
                break;
        }
    }
    return body;
}

QString CHTMLEdit::PlainText() const {
    return text_;
}

int CHTMLEdit::PieceAt(int position) const {
    const auto after = std::upper_bound(positions_.begin(), positions_.end(), position);
    return static_cast<int>(after - positions_.begin()) - 1;
}

int CHTMLEdit::TableIndexAt(int position) const {
    const int index = PieceAt(position);
    if (index < 0) return -1;
    const auto i = static_cast<std::size_t>(index);
    // A table's character is the first of its block.
    return pieces_[i].kind == Piece::kTable && positions_[i] == position &&
                   document()->characterAt(position) == QChar::ObjectReplacementCharacter
               ? index
               : -1;
}

const CHTMLEdit::Table* CHTMLEdit::TableAt(int position) const {
    const int index = TableIndexAt(position);
    return index < 0 ? nullptr : &pieces_[static_cast<std::size_t>(index)].table;
}

qsizetype CHTMLEdit::TextOffset(int position) const {
    const int index = PieceAt(position);
    if (index < 0) return 0;
    const auto i = static_cast<std::size_t>(index);
    const int within = position - positions_[i];
    const Piece& piece = pieces_[i];
    const qsizetype end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : text_.size();
    // A table's one character stands for all its rows; in a rule or a
    // paragraph each position is one character of the text, a block's end
    // its line break.
    if (piece.kind == Piece::kTable) return within == 0 ? starts_[i] : end;
    return std::min(starts_[i] + within, end);
}

QMimeData* CHTMLEdit::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const qsizetype from = TextOffset(cursor.selectionStart());
    // A selection that reaches the end takes what is still to come: select
    // all and copy give the whole report while its end is being shown.
    const qsizetype to = cursor.selectionEnd() >= document()->characterCount() - 1
                             ? text_.size()
                             : TextOffset(cursor.selectionEnd());
    auto* mime = new QMimeData;
    mime->setText(text_.mid(from, to - from));
    return mime;
}

bool CHTMLEdit::Complete() const {
    return static_cast<std::size_t>(inserted_) == pieces_.size();
}

void CHTMLEdit::NewDocument() {
    // The old report's document and pieces are many small allocations. An
    // empty document is shown at once; the old one is emptied in the
    // following steps (the view deletes a document of its own that it
    // gives up), and the pieces are freed on another thread.
    const QPointer<QTextDocument> old = document();
    setDocument(NewTextDocument());
    if (old && old->parent() == this) {
        old->documentLayout()->unregisterHandler(kTableObjectType);
        // Laid out no more while it is emptied.
        old->setPageSize(QSizeF(0, 0));
        droppedDocuments_.push_back(old);
    }
    if (!pieces_.empty()) {
        class Freeing : public QRunnable {
          public:
            explicit Freeing(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}
            void run() override { std::vector<Piece>().swap(pieces_); }

          private:
            std::vector<Piece> pieces_;
        };
        QThreadPool::globalInstance()->start(new Freeing(std::move(pieces_)));
    }
    pieces_.clear();
    text_.clear();
    starts_.clear();
    positions_.clear();
    inserted_ = 0;
    tables_->Forget();
    if (!droppedDocuments_.empty()) step_.start();
}

void CHTMLEdit::AppendRule() {
    Pieces pieces;
    pieces.AddRule();
    Append(std::move(pieces));
}

void CHTMLEdit::AppendParagraph(const QString& text) {
    Pieces pieces;
    pieces.AddParagraph(text);
    Append(std::move(pieces));
}

void CHTMLEdit::AppendTable(Table table) {
    Pieces pieces;
    pieces.AddTable(std::move(table));
    Append(std::move(pieces));
}

void CHTMLEdit::Append(Pieces pieces) {
    const bool underWay = !Complete();
    if (pieces_.empty()) {
        pieces_ = std::move(pieces.list_);
        text_ = std::move(pieces.text_);
        starts_ = std::move(pieces.starts_);
    } else if (!pieces.list_.empty()) {
        const qsizetype shift = text_.size() + 1;
        text_ += QLatin1Char('\n');
        text_ += pieces.text_;
        for (const qsizetype start : pieces.starts_) starts_.push_back(start + shift);
        pieces_.insert(pieces_.end(), std::make_move_iterator(pieces.list_.begin()),
                       std::make_move_iterator(pieces.list_.end()));
    }
    positions_.reserve(pieces_.size());
    // The first step at once, so that the caller's report shows as it
    // returns; steps already under way take the new pieces in turn.
    if (!underWay) Step();
}

void CHTMLEdit::Step() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // One piece of work a step at least, more while its time lasts.
    bool first = true;
    auto more = [&] {
        const bool go = first || Clock::now() - start < stepTime_;
        first = false;
        return go;
    };
    if (!Complete() && more()) {
        const bool fresh = inserted_ == 0;
        // One edit: the view lays the new lines out once, at its end.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        do {
            const int index = inserted_++;
            Insert(cursor, index);
            // Measured here, where the time is counted, not in the layout.
            if (pieces_[static_cast<std::size_t>(index)].kind == Piece::kTable)
                tables_->Measure(index);
        } while (!Complete() && more());
        cursor.endEditBlock();
        // The reader's cursor stood where the first pieces went in, and
        // moved to their end with them; at the beginning it keeps its place
        // as the rest comes in after it. (Only a cursor or a selection at
        // the end moves on with the report.)
        if (fresh) setTextCursor(QTextCursor(document()));
    }
    // A dropped document loses its last blocks a few hundred at a time and
    // is deleted once nearly empty: deleted whole, a large one would take
    // tens of milliseconds.
    while (!droppedDocuments_.empty() && more()) {
        QTextDocument* doc = droppedDocuments_.back();
        if (doc->blockCount() <= kBlocksFreedAtOnce) {
            delete doc;
            droppedDocuments_.pop_back();
            continue;
        }
        QTextCursor cut(doc);
        cut.setPosition(doc->findBlockByNumber(doc->blockCount() - kBlocksFreedAtOnce).position() -
                        1);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    if (!Complete() || !droppedDocuments_.empty()) step_.start();
}

QTextDocument* CHTMLEdit::NewTextDocument() {
    auto* doc = new QTextDocument(this);
    doc->setDefaultFont(document()->defaultFont());
    // The document is written only by the appends: an undo history of a
    // large report would cost as much as the report.
    doc->setUndoRedoEnabled(false);
    doc->documentLayout()->registerHandler(kTableObjectType, tables_);
    return doc;
}

void CHTMLEdit::Insert(QTextCursor& cursor, int index) {
    const Piece& piece = pieces_[static_cast<std::size_t>(index)];
    // The document's first block is there from the start: the first piece
    // takes it, every later one opens a block of its own.
    const bool first = index == 0;
    // Where each piece starts, for the text of a selection.
    auto startPiece = [&](const QTextBlockFormat& format) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        positions_.push_back(cursor.block().position());
    };
    switch (piece.kind) {
        case Piece::kRule: {
            QTextBlockFormat rule;
            // Under a table, the line its <br> leaves.
            if (index > 0 && pieces_[static_cast<std::size_t>(index) - 1].kind == Piece::kTable)
                rule.setTopMargin(QFontMetricsF(document()->defaultFont()).height());
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            startPiece(rule);
            // The empty line the markup's <br> leaves under the rule.
            cursor.insertBlock(QTextBlockFormat());
            break;
        }
        case Piece::kParagraph: {
            static const QTextBlockFormat paragraph = [] {
                QTextBlockFormat format;
                format.setTopMargin(12);
                format.setBottomMargin(12);
                return format;
            }();
            static const QTextCharFormat bold = TextFormat(10, true);
            startPiece(paragraph);
            // White space as the markup shows it: runs of it one blank, none
            // at the ends (the caption's closing line break).
            cursor.insertText(piece.text.simplified(), bold);
            break;
        }
        case Piece::kTable: {
            // The markup's <br> under a table leaves no line: the next
            // table follows a few pixels below, as in the HTML view.
            static const QTextBlockFormat line = [] {
                QTextBlockFormat format;
                format.setBottomMargin(2);
                return format;
            }();
            startPiece(line);
            const bool empty =
                std::all_of(piece.table.begin(), piece.table.end(),
                            [](const std::vector<QString>& row) { return row.empty(); });
            if (empty) break;
            static const QTextCharFormat object = [] {
                QTextCharFormat format;
                format.setObjectType(kTableObjectType);
                return format;
            }();
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
            break;
        }
    }
}

#include "html_edit.moc"
