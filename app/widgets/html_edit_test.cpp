#include "app/widgets/html_edit.h"

#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>
#include <memory>

#include "platform/widget_test_main.h"

namespace {

// Runs the view's steps until the document holds everything appended.
void ShowWhole(CHTMLEdit& edit) {
    while (!edit.Complete()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(CHTMLEdit, TableMarkupRowByRow) {
    EXPECT_EQ(CHTMLEdit::TableHtml({}),
              "<table border=\"1\" cellpadding=\"1\" cellspacing=\"1\">\n</table><br>");
    const QString cell =
        "<td style=\"font-family:'Lucida Sans Unicode',sans-serif; font-size:8pt; "
        "white-space:nowrap;\"> ";
    EXPECT_EQ(CHTMLEdit::TableHtml({{"a", "b"}, {"1"}}),
              "<table border=\"1\" cellpadding=\"1\" cellspacing=\"1\">\n"
              "<tr align=\"right\" >" +
                  cell + "a</td>" + cell +
                  "b</td>\n</tr>\n"
                  "<tr align=\"right\" >" +
                  cell + "1</td>\n</tr>\n</table><br>");
}

TEST(CHTMLEdit, AppendsInOrderAndShowsTextsLiterally) {
    CHTMLEdit edit;
    EXPECT_TRUE(edit.isReadOnly());
    edit.AppendParagraph("Means & <b>effects</b>");
    edit.AppendRule();
    edit.AppendTable({{"x<y", "2"}, {"R&D", "<i>3</i>"}});
    edit.AppendParagraph("end");

    const QString body = edit.Body();
    EXPECT_TRUE(body.startsWith(CHTMLEdit::ParagraphHtml("Means & <b>effects</b>")));
    EXPECT_TRUE(body.endsWith(CHTMLEdit::ParagraphHtml("end")));
    EXPECT_LT(body.indexOf("<hr><br>"), body.indexOf("<table"));
    EXPECT_FALSE(body.contains("<b>effects"));
    EXPECT_FALSE(body.contains("<i>3"));

    // What the reader sees: the texts as typed, in the order appended, a
    // table row a line.
    const QString shown = edit.PlainText();
    EXPECT_TRUE(shown.contains("Means & <b>effects</b>\n"));
    EXPECT_TRUE(shown.contains("\nx<y\t2\nR&D\t<i>3</i>\n"));
    EXPECT_LT(shown.indexOf("effects"), shown.indexOf("x<y"));
    EXPECT_TRUE(shown.endsWith("\nend"));

    // The table stands in the document as one character that holds it.
    const int at =
        static_cast<int>(edit.document()->toPlainText().indexOf(QChar::ObjectReplacementCharacter));
    ASSERT_GE(at, 0);
    const CHTMLEdit::Table* table = edit.TableAt(at);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(*table, (CHTMLEdit::Table{{"x<y", "2"}, {"R&D", "<i>3</i>"}}));
    EXPECT_EQ(edit.TableAt(0), nullptr);

    // Appended at once or piece by piece, the document is the same.
    CHTMLEdit batch;
    CHTMLEdit::Pieces pieces;
    pieces.AddParagraph("Means & <b>effects</b>");
    pieces.AddRule();
    pieces.AddTable({{"x<y", "2"}, {"R&D", "<i>3</i>"}});
    pieces.AddParagraph("end");
    batch.Append(std::move(pieces));
    ShowWhole(batch);
    EXPECT_EQ(batch.Body(), body);
    EXPECT_EQ(batch.PlainText(), shown);
    EXPECT_EQ(batch.document()->toPlainText(), edit.document()->toPlainText());
    batch.NewDocument();
    EXPECT_TRUE(batch.Body().isEmpty());
    EXPECT_TRUE(batch.PlainText().isEmpty());
    EXPECT_TRUE(batch.document()->toPlainText().isEmpty());
}

// A table wider than the view keeps its rows whole (a "-1" never breaks)
// and the view scrolls sideways; a long one is drawn where the view is
// scrolled to, and a wider cell text makes its table wider. A report put in
// before the view is first shown opens at its top.
TEST(CHTMLEdit, TablesAreMeasuredAndDrawnWhereTheyAreInSight) {
    CHTMLEdit edit;
    edit.resize(200, 150);
    std::vector<QString> wide;
    for (int c = 0; c < 30; ++c) wide.push_back(c % 2 ? "-1" : "0.050");
    CHTMLEdit::Table tall;
    for (int r = 0; r < 300; ++r) tall.push_back({QString::number(r), "-1"});
    CHTMLEdit::Pieces pieces;
    pieces.AddParagraph("wide");
    pieces.AddTable({wide, wide});
    pieces.AddTable(tall);
    edit.Append(std::move(pieces));
    edit.show();
    ShowWhole(edit);
    QCoreApplication::processEvents();
    // Opened at the top, where the report begins.
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    EXPECT_EQ(edit.horizontalScrollBar()->value(), 0);

    QTextDocument* doc = edit.document();
    const QSizeF size = doc->size();
    EXPECT_GT(size.width(), 30 * 10);
    EXPECT_GT(size.height(), 300 * 10);
    EXPECT_GT(edit.horizontalScrollBar()->maximum(), 0);

    // The drawn text is black on white; the grid is grey.
    auto inked = [&] {
        const QImage image = edit.viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 60) ++dark;
        return dark;
    };
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(inked(), 50) << "the rows scrolled to are drawn";
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    EXPECT_GT(inked(), 50);

    CHTMLEdit longer;
    longer.resize(40, 60);
    longer.show();
    longer.AppendTable({{"1", "2", "3", "4", "5", "6", "7", "8", "9"}});
    const qreal narrow = longer.document()->size().width();
    longer.NewDocument();
    longer.AppendTable({{"1", "2", "3", "4", "5", "6", "7", "8", "9.000000000"}});
    EXPECT_GT(longer.document()->size().width(), narrow + 20);
}

// Select all and copy, by keys: the tables come as their texts, a row a
// line, ready for a spreadsheet.
TEST(CHTMLEdit, CopiesTablesAsTheirTexts) {
    CHTMLEdit edit;
    edit.AppendParagraph("Test of: a x b");
    edit.AppendTable({{"Test", "Power"}, {"t test", "0.805"}});
    edit.show();
    edit.setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Test of: a x b\nTest\tPower\nt test\t0.805");
}

// A report of many pieces, a pair's rule, caption and table each.
CHTMLEdit::Pieces Report(const QString& name, int pairs) {
    CHTMLEdit::Pieces pieces;
    for (int k = 1; k <= pairs; ++k) {
        pieces.AddRule();
        pieces.AddParagraph(QStringLiteral("Test of: %1 x c%2\n").arg(name).arg(k));
        pieces.AddTable({{"Test", "Power"}, {"t test", QString::number(k)}});
    }
    return pieces;
}

// The captions and tables of the document itself, in order.
QStringList Captions(const CHTMLEdit& edit) {
    QStringList captions;
    for (const QString& line : edit.document()->toPlainText().split(QLatin1Char('\n')))
        if (line.startsWith("Test of:")) captions << line;
    return captions;
}
QStringList TableTexts(const CHTMLEdit& edit) {
    QStringList tables;
    const QString text = edit.document()->toPlainText();
    for (int at = 0;
         (at = static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter, at))) >= 0; ++at) {
        const CHTMLEdit::Table* table = edit.TableAt(at);
        tables << (table ? (*table)[1][1] : QStringLiteral("none"));
    }
    return tables;
}

QString CopyAllByKeys(CHTMLEdit& edit) {
    edit.setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

// A shown view that takes one piece a step, so that the steps do not
// depend on the machine.
class CHTMLEditInSteps : public ::testing::Test {
  protected:
    void SetUp() override {
        edit.resize(300, 200);
        edit.show();
        edit.SetStepTime(std::chrono::nanoseconds(0));
    }
    CHTMLEdit edit;
};

// A large report goes into the document a step at a time between events,
// its beginning at once: every piece comes, in order, and select all and
// copy give all of it even before its end is in the document.
TEST_F(CHTMLEditInSteps, ALargeReportArrivesWholeAndInOrder) {
    edit.Append(Report("a", 300));
    QString whole;
    for (int k = 1; k <= 300; ++k)
        whole += QStringLiteral("%1\n\nTest of: a x c%2\nTest\tPower\nt test\t%2")
                     .arg(k > 1 ? "\n" : "")
                     .arg(k);
    EXPECT_EQ(edit.PlainText(), whole);
    ASSERT_FALSE(edit.Complete());
    EXPECT_LT(edit.document()->blockCount(), 10);
    EXPECT_EQ(CopyAllByKeys(edit), whole);

    ShowWhole(edit);
    // Selected while it came, copied now.
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
    QStringList captions, tables;
    for (int k = 1; k <= 300; ++k) {
        captions << QStringLiteral("Test of: a x c%1").arg(k);
        tables << QString::number(k);
    }
    EXPECT_EQ(Captions(edit), captions);
    EXPECT_EQ(TableTexts(edit), tables);
    EXPECT_EQ(CopyAllByKeys(edit), whole);

    // Part of a selection: from within a caption to past the next table,
    // and the table alone.
    const QString text = edit.document()->toPlainText();
    const int caption = static_cast<int>(text.indexOf("Test of: a x c7"));
    const int table = static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter, caption));
    QTextCursor cursor(edit.document());
    cursor.setPosition(caption + 9);
    cursor.setPosition(table + 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "a x c7\nTest\tPower\nt test\t7");
    cursor.setPosition(table);
    cursor.setPosition(table + 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "Test\tPower\nt test\t7");
}

// A new document while a report is still arriving drops what has not come:
// the next report is shown alone, never mixed with the rest of the last.
// A view deleted while pieces are still due leaves nothing behind.
TEST_F(CHTMLEditInSteps, ANewDocumentDropsTheRestOfTheLast) {
    edit.Append(Report("a", 200));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(edit.Complete());
    edit.NewDocument();
    EXPECT_TRUE(edit.PlainText().isEmpty());
    EXPECT_TRUE(edit.document()->toPlainText().isEmpty());
    edit.Append(Report("b", 50));
    ShowWhole(edit);
    QStringList captions;
    for (int k = 1; k <= 50; ++k) captions << QStringLiteral("Test of: b x c%1").arg(k);
    EXPECT_EQ(Captions(edit), captions);
    EXPECT_EQ(TableTexts(edit).size(), 50);
    EXPECT_FALSE(edit.PlainText().contains("a x"));

    auto gone = std::make_unique<CHTMLEdit>();
    gone->SetStepTime(std::chrono::nanoseconds(0));
    gone->Append(Report("c", 100));
    gone->NewDocument();
    gone->Append(Report("d", 100));
    QCoreApplication::processEvents();
    gone.reset();
    QCoreApplication::processEvents();
}

}  // namespace
