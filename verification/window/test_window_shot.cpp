// Chooses a test from the Tests menu as a user would, and the type of power
// analysis whose name starts with the text given, and saves a picture of
// the main window with the frame the window manager draws, to look at its
// inputs' labels and lists. Prints the text of every list the window shows.
// Usage (on a display with a window manager, see run_test_window_shot.sh):
//   test_window_shot <test id> <type or -> out.png

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "analysis/catalogue.h"
#include "app/forms/selection_form.h"
#include "app/frame/frame_test_support.h"
#include "app/frame/main_frame.h"
#include "app/frame/quorix_app.h"
#include "platform/environment.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <test id> <type or -> out.png\n", argv[0]);
        return 2;
    }
    const int testId = std::atoi(argv[1]);
    auto application = platform::CreateApplication(argc, argv);
    CQuorixNTApp app;
    if (!app.InitInstance()) return 1;
    CMainFrame* frame = app.MainFrame();
    auto settle = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    settle(500);
    QAction* item = nullptr;
    for (const TestMenuEntry& entry : TestMenu())
        if (entry.testId == testId)
            item = frame_test::TestsMenuItem(frame->menuBar(), entry.item.commandId);
    if (!item) {
        std::fprintf(stderr, "no menu item of test %d\n", testId);
        return 1;
    }
    item->trigger();
    settle(300);
    const QString type = QString::fromLocal8Bit(argv[2]);
    if (type != QLatin1String("-")) {
        QComboBox* types = frame->TestSelectionForm()->List(CTestSelectCompForm::kTypeList);
        const int index = types->findText(type, Qt::MatchStartsWith);
        if (index < 0) {
            std::fprintf(stderr, "no type %s\n", argv[2]);
            return 1;
        }
        types->setCurrentIndex(index);
        emit types->activated(index);
    }
    settle(1000);
    for (QComboBox* list : frame->findChildren<QComboBox*>()) {
        if (!list->isVisible()) continue;
        std::printf("list %dx%d:", list->width(), list->height());
        for (int i = 0; i < list->count(); ++i)
            std::printf(" [%s]", list->itemText(i).toUtf8().constData());
        std::printf("\n");
    }
    const QRect box = frame->frameGeometry();
    return frame->screen()
                   ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                   .save(QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
