// The real message box, driven by key presses while it waits for an answer.

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/widget_test_main.h"

namespace platform {
namespace {

// Presses Enter in the message box once it is shown.
void PressEnterInMessageBox() {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            PressEnterInMessageBox();  // not shown yet
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
}

TEST(MessageBox, EnterAnswersNoWhereNoIsTheDefault) {
    PressEnterInMessageBox();
    EXPECT_EQ(ShowMessage(nullptr, "Clear?", "Quorix", MessageIcon::Question,
                          MessageButtons::YesNoDefaultNo),
              MessageAnswer::No);
}

// A message breaks its own lines; where they fit on the screen, the box
// shows them as written, never wrapped again into ragged pieces (the box
// wraps at half the width of a small screen by itself).
TEST(MessageBox, KeepsTheLinesOfItsTextWhereTheyFitOnTheScreen) {
    const QString text =
        "The central and noncentral distributions cannot be drawn\nfor these input parameters.";
    int lineHeight = 0, labelHeight = 0, labelWidth = 0, screenWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* label = box ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
        if (label != nullptr) {
            lineHeight = label->fontMetrics().lineSpacing();
            labelHeight = label->height();
            labelWidth = label->width();
            screenWidth = box->screen()->availableGeometry().width();
        }
        if (box != nullptr) box->accept();
    });
    // The offscreen screen is 800 pixels wide: the box on its own would
    // wrap this text's first line.
    ShowMessage(nullptr, text, "Please note", MessageIcon::Information, MessageButtons::Ok);
    ASSERT_GT(lineHeight, 0);
    EXPECT_LT(labelHeight, 3 * lineHeight);
    EXPECT_LE(labelWidth, screenWidth);
}

}  // namespace
}  // namespace platform
