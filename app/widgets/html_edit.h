#pragma once

#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <chrono>
#include <vector>

class QMimeData;
class QTextCursor;
class ReportTableObject;

// The explorer's result document: a read-only HTML view to which rules, bold
// paragraphs and tables of texts are appended at the end. Texts are shown as
// they are: "<" and "&" in them are escaped, never read as markup.
//
// Rules and paragraphs go into the document as its own blocks; a table goes
// in as one object character that the view measures when it lays the line
// out and draws only where it is in sight. No markup is parsed, nothing
// appended before is touched again, and the document holds a few lines a
// table however many cells it has. The markup of what has been appended is
// made only when asked for (Body); copying the selection gives the tables'
// texts, a row a line and a tab between cells.
//
// What is appended goes into the document in steps between events, each a
// few milliseconds of work, the first of them at once: a report of any size
// shows its beginning at once and never holds the window while the rest
// follows. The document of a report dropped by NewDocument is emptied in
// such steps too, and its pieces are freed on another thread. The text of
// the pieces is made as they are added, so that a report put together on a
// worker thread costs the window nothing to copy.
class CHTMLEdit : public QTextBrowser {
  public:
    using Table = std::vector<std::vector<QString>>;  // rows x columns

    // What a document shows, apart from any view: a report can be put
    // together on any thread and handed to the view whole.
    class Pieces {
      public:
        void AddRule();
        void AddParagraph(QString text);
        void AddTable(Table table);

      private:
        friend class CHTMLEdit;
        friend class ReportTableObject;
        struct Piece {
            enum Kind { kRule, kParagraph, kTable } kind;
            QString text;
            Table table;
        };
        void StartText();
        std::vector<Piece> list_;
        // The pieces as text (PlainText), made with them, and where each
        // piece's text starts in it.
        QString text_;
        std::vector<qsizetype> starts_;
    };

    explicit CHTMLEdit(QWidget* parent = nullptr);
    ~CHTMLEdit() override;

    // Starts an empty document; pieces not yet shown are dropped.
    void NewDocument();
    void AppendRule();
    void AppendParagraph(const QString& text);
    void AppendTable(Table table);
    // Appends every piece, in order.
    void Append(Pieces pieces);
    // True when the document holds everything appended.
    bool Complete() const;
    // How long a step may put pieces into the document before it yields;
    // at 0 each step takes one piece (tests).
    void SetStepTime(std::chrono::nanoseconds time) { stepTime_ = time; }

    // The markup of what has been appended so far, in order.
    QString Body() const;
    // What the reader sees, as text, and what copying all of it gives: a
    // line a paragraph and a table row, the cells of a row apart by tabs.
    // Pieces still on their way to the document are included.
    QString PlainText() const;
    // The table an object character of the document stands for, or null.
    const Table* TableAt(int position) const;

    // The markup each append stands for.
    static QString RuleHtml();
    static QString ParagraphHtml(const QString& text);
    static QString TableHtml(const Table& table);

  protected:
    QMimeData* createMimeDataFromSelection() const override;

  private:
    friend class ReportTableObject;
    using Piece = Pieces::Piece;
    // One step: frees some of a dropped report, then puts pieces into the
    // document until its time is spent; the next step is due when pieces
    // or a dropped report remain.
    void Step();
    // Puts piece `index` into the document at the cursor, its end.
    void Insert(QTextCursor& cursor, int index);
    QTextDocument* NewTextDocument();
    // The last piece in the document that starts at or before a position,
    // or -1.
    int PieceAt(int position) const;
    // The piece of the table whose character is at a position, or -1.
    int TableIndexAt(int position) const;
    // Where a position of the document falls in text_.
    qsizetype TextOffset(int position) const;

    std::vector<Piece> pieces_;
    int inserted_ = 0;  // pieces in the document, the first of pieces_
    // Every piece as text, where each piece's text starts in it, and where
    // each piece in the document starts there: so copying a selection of
    // any size is one copy of characters, and select all none.
    QString text_;
    std::vector<qsizetype> starts_;
    std::vector<int> positions_;
    // Documents dropped by NewDocument, emptied a part at a time.
    std::vector<QTextDocument*> droppedDocuments_;
    QTimer step_;
    // A step's work on the window's thread: far below what a user notices,
    // and long enough that a step's fixed cost does not matter. The layout
    // of what it puts in takes about as long again.
    std::chrono::nanoseconds stepTime_ = std::chrono::milliseconds(4);
    ReportTableObject* tables_ = nullptr;
};
