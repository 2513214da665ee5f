// The real file dialog as the program sets it up: where it opens and what it
// offers as the name to save under.

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/screen_fit.h"
#include "platform/widget_test_main.h"

namespace platform {
namespace {

TEST(FileDialog, OpensInAnExistingFolderAndOffersTheRequestedName) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString home = QDir(temp.path()).filePath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    struct Case {
        const char* what;
        QString folder;
        QString fileName;
        QString expectedFolder;
    };
    const Case cases[] = {
        {"documents folder exists", home, "*.rtf", home},
        // A documents folder that was never made: the name field used to
        // read "Documents", and Save wrote a file of that name.
        {"documents folder missing", QDir(home).filePath("Documents"), "*.emf", home},
        {"two levels missing", QDir(home).filePath("a/b"), "test.dat", home},
        {"no name asked for", QDir(home).filePath("models"), "", home},
    };
    for (const Case& c : cases) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        PrepareFileDialog(&dialog, {"Name of protocol file", c.folder, "", "rtf", c.fileName});
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(c.expectedFolder).absolutePath())
            << c.what;
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr) << c.what;
        EXPECT_EQ(name->text(), c.fileName) << c.what;
    }
}

// Whether `window` and the controls a user needs at its bottom (the type
// list and Cancel) lie within `area`; what lies outside, else empty.
QString OutsideOf(const QWidget* window, const QRect& area) {
    if (!area.contains(window->frameGeometry()))
        return QStringLiteral("window %1x%2").arg(window->width()).arg(window->height());
    auto* types = window->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* buttons = window->findChild<QDialogButtonBox*>();
    QWidget* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    if (!types || !cancel) return QStringLiteral("no type list or Cancel");
    for (const QWidget* control : {static_cast<QWidget*>(types), cancel}) {
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (!control->isVisible() || !area.contains(at) ||
            !window->rect().contains(QRect(control->mapTo(window, QPoint(0, 0)), at.size())))
            return control == cancel ? QStringLiteral("Cancel") : QStringLiteral("Files of type");
    }
    return {};
}

// The program's own file dialog, opened through the service as the program
// opens it, lies within the screen; grown beyond it after it is shown (as
// its layout or the window manager may do), it comes back within it.
TEST(FileDialog, LiesWithinTheScreenWhenShownAndAfterwards) {
    const QRect area = AvailableArea(nullptr);
    ASSERT_FALSE(area.isEmpty());
    QString opened = QStringLiteral("not shown");
    QString grown = QStringLiteral("not shown");
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        widget_test::RunEventsUntil(
            [&] {
                return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
            },
            5000);
        if (!dialog) return;
        widget_test::RunEventsUntil([&] { return OutsideOf(dialog, area).isEmpty(); }, 2000);
        opened = OutsideOf(dialog, area);
        // A layout pass that raises the minimum grows the window past the
        // screen's bottom and right.
        dialog->setMinimumSize(area.size() * 5 / 4);
        widget_test::RunEventsUntil([&] { return OutsideOf(dialog, area).isEmpty(); }, 2000);
        grown = OutsideOf(dialog, area);
        dialog->close();
    });
    const std::optional<QString> chosen = FileDialogs().SaveFileName(
        nullptr,
        {"Name of protocol file", QDir::homePath(), "Rich Text Format (*.rtf)", "rtf", "*.rtf"});
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(opened.toStdString(), "") << "as it opened";
    EXPECT_EQ(grown.toStdString(), "") << "after it grew";
}

}  // namespace
}  // namespace platform
