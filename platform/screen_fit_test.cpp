// A window that is larger than its screen's free area is kept inside it,
// scrolling its contents where it had to shrink.

#include "platform/screen_fit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/widget_test_main.h"

namespace {

TEST(ScreenFit, FitInsideMovesTheShortestWayAndShrinksOnlyWhatIsTooLarge) {
    const QRect area(0, 30, 1280, 770);  // a panel across the top
    struct Case {
        const char* what;
        QRect outer;
        QRect fitted;
    } const cases[] = {
        {"inside already", {100, 100, 606, 600}, {100, 100, 606, 600}},
        {"under the top panel", {0, 0, 606, 600}, {0, 30, 606, 600}},
        {"past the right and bottom", {1000, 500, 606, 600}, {674, 200, 606, 600}},
        {"left of the screen", {-50, 100, 606, 600}, {0, 100, 606, 600}},
        {"taller than the area", {100, 40, 606, 1440}, {100, 30, 606, 770}},
        {"larger than the area", {300, 300, 1400, 900}, {0, 30, 1280, 770}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FitInside(c.outer, area), c.fitted) << c.what;
        EXPECT_TRUE(area.contains(platform::FitInside(c.outer, area))) << c.what;
    }
    // An area on a second screen, right of the first.
    EXPECT_EQ(platform::FitInside({100, 100, 400, 300}, {1280, 0, 1920, 1080}),
              QRect(1280, 100, 400, 300));
}

// A frame announced in device pixels, in the window's pixels at a display
// scale: rounded down, a title bar of 20 device pixels at scale 1.5 would
// leave the window a pixel too high, its title bar cut at the screen's top.
TEST(ScreenFit, AnAnnouncedFrameIsScaledOutward) {
    const QMargins openbox(1, 20, 1, 4);  // left, top, right, bottom
    struct Case {
        double scale;
        QMargins native;
        QMargins scaled;
    } const cases[] = {
        {1.0, openbox, openbox},
        {1.25, openbox, {1, 16, 1, 4}},
        {1.5, openbox, {1, 14, 1, 3}},
        {2.0, openbox, {1, 10, 1, 2}},
        {2.0, {1, 21, 1, 5}, {1, 11, 1, 3}},  // an odd title bar at scale 2
        {1.5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QMargins scaled = platform::ScaledFrame(c.native, c.scale);
        EXPECT_EQ(scaled, c.scaled) << c.scale << " " << c.native.top();
        EXPECT_GE(scaled.top() * c.scale, c.native.top()) << c.scale;
    }
}

// Qt rounds a screen's size at a fractional scale to the nearest pixel; a
// window fitted to the rounded size would end past the screen's edge.
TEST(ScreenFit, TheAreaEndsAtItsLastWholePixel) {
    struct Case {
        QRect area;  // as Qt gives it
        double scale;
        QRect inside;
    } const cases[] = {
        {{0, 0, 911, 512}, 1.5, {0, 0, 910, 512}},  // 1366x768
        {{0, 0, 853, 533}, 1.5, {0, 0, 852, 532}},  // 1280x800
        {{0, 0, 1024, 640}, 1.25, {0, 0, 1024, 640}}, {{0, 0, 640, 400}, 2.0, {0, 0, 640, 400}},
        {{0, 0, 1280, 800}, 1.0, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        const QRect inside = platform::InsideWholePixels(c.area, c.scale);
        EXPECT_EQ(inside, c.inside) << c.area.width() << " at " << c.scale;
    }
}

// The client area goes where its frame lies inside the area: a window whose
// client area the window manager left at the screen's top gets its title bar
// back on the screen.
TEST(ScreenFit, AFramedWindowIsMovedUntilItsFrameIsInside) {
    const QRect area(0, 0, 853, 533);  // 1280x800 at scale 1.5
    const QMargins frame(1, 14, 1, 3);
    struct Case {
        const char* what;
        QRect client;
        QPoint at;
    } const cases[] = {
        {"title bar above the screen", {100, 0, 400, 300}, {100, 14}},
        {"inside already", {100, 50, 400, 300}, {100, 50}},
        {"past the right edge", {600, 100, 400, 300}, {452, 100}},
        {"past the bottom", {100, 400, 400, 300}, {100, 230}},
        {"larger than the area", {50, 50, 900, 600}, {1, 14}},
    };
    for (const Case& c : cases) {
        const QPoint at = platform::ClientInside(c.client, frame, area);
        EXPECT_EQ(at, c.at) << c.what;
        if (c.client.width() + 2 <= area.width() && c.client.height() + 17 <= area.height()) {
            EXPECT_TRUE(area.contains(QRect(at, c.client.size()).marginsAdded(frame))) << c.what;
        }
    }
}

TEST(ScreenFit, ScrolledSizeAddsTheScrollBarThatAnOverflowBrings) {
    const int bar = 16;
    struct Case {
        const char* what;
        QSize contents;
        QSize minimum;
        QSize room;
        QSize scrolled;
    } const cases[] = {
        {"fits", {606, 700}, {606, 700}, {640, 700}, {606, 700}},
        {"too tall, room for the bar", {606, 700}, {606, 700}, {640, 350}, {622, 350}},
        {"too tall, the bar makes it too wide", {630, 700}, {630, 700}, {640, 350}, {640, 350}},
        {"too wide, room for the bar", {800, 300}, {800, 300}, {640, 350}, {640, 316}},
        {"too wide, the bar makes it too tall", {800, 340}, {800, 340}, {640, 350}, {640, 350}},
        {"both", {1212, 1440}, {1212, 1440}, {640, 380}, {640, 380}},
        // Contents that may shrink take the room without a scroll bar.
        {"too tall, shrinks to fit", {606, 700}, {606, 300}, {640, 350}, {606, 350}},
        {"too tall even shrunk", {606, 700}, {606, 400}, {640, 350}, {622, 350}},
        {"too wide, shrinks to room for the bar", {800, 340}, {800, 200}, {640, 350}, {640, 350}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ScrolledSize(c.contents, c.minimum, c.room, bar), c.scrolled) << c.what;
}

// A window of `contents` in a scroller, shown at the top-left of the screen.
struct ScrolledWindow {
    explicit ScrolledWindow(QSize contents, bool fixed) {
        auto* inner = new QWidget;
        inner->setFixedSize(contents);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroller = new platform::ScreenScroller(inner, &window);
        layout->addWidget(scroller);
        if (fixed) window.setFixedSize(contents);
        window.move(platform::AvailableArea(&window).topLeft());
        window.show();
    }
    QWidget window;
    platform::ScreenScroller* scroller = nullptr;
};

// The window manager's frame, which the offscreen platform does not draw,
// given as the window system would report it: the window and the frame lie
// on the screen together, the contents a scroll away where they must be.
TEST(ScreenFit, AWindowAndItsFrameLieOnTheScreen) {
    const QRect area = platform::AvailableArea(nullptr);
    ASSERT_FALSE(area.isEmpty());
    const QSize frame(2, 25);  // borders of 1 px, a title bar of 20 and a handle of 4
    struct Case {
        const char* what;
        QSize contents;
        bool fixed;
        bool scrolls;
    } const cases[] = {
        {"fixed, fits", area.size() / 2, true, false},
        {"fixed, taller than the screen", {area.width() / 2, area.height() * 2}, true, true},
        {"fixed, as high as the screen", {area.width() / 2, area.height()}, true, true},
        {"sizable, as high as the screen", {area.width() / 2, area.height()}, false, true},
        {"sizable, larger than the screen", area.size() * 2, false, true},
    };
    for (const Case& c : cases) {
        ScrolledWindow shown(c.contents, c.fixed);
        QWidget& window = shown.window;
        if (!c.fixed) {
            const QSize room = area.size() - frame;
            window.resize(platform::NaturalSize(&window, shown.scroller, room));
        }
        platform::FitToScreen(&window, shown.scroller, frame);
        widget_test::RunEventsFor(20);
        EXPECT_TRUE(area.contains(QRect(window.pos(), window.size() + frame)))
            << c.what << ": " << window.width() << "x" << window.height() << " at " << window.x()
            << "," << window.y();
        EXPECT_EQ(shown.scroller->verticalScrollBar()->isVisible() ||
                      shown.scroller->horizontalScrollBar()->isVisible(),
                  c.scrolls)
            << c.what;
        if (!c.scrolls) {
            EXPECT_EQ(window.size(), c.contents) << c.what;
        }
    }
}

TEST(ScreenFit, TheKeeperFitsOnShowingAndLeavesAWindowTheUserMoved) {
    QWidget window;
    window.resize(200, 100);
    int fits = 0;
    platform::KeepOnScreen(&window, [&fits] { ++fits; });
    window.show();
    ASSERT_TRUE(widget_test::RunEventsUntil([&fits] { return fits == 1; }, 2000));
    window.move(window.pos() + QPoint(30, 40));
    widget_test::RunEventsFor(50);
    EXPECT_EQ(fits, 1) << "a move of the user's was undone";
    window.hide();
    window.show();
    EXPECT_TRUE(widget_test::RunEventsUntil([&fits] { return fits == 2; }, 2000));
}

// A dialog of Qt's own, here the file dialog, that opens larger than the
// screen is fitted to it when shown, with its type list and Cancel in view.
TEST(ScreenFit, EveryDialogIsKeptOnTheScreen) {
    platform::KeepEveryWindowOnScreen();
    const QRect area = platform::AvailableArea(nullptr);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(area.size() * 5 / 4);
    dialog.show();
    EXPECT_TRUE(
        widget_test::RunEventsUntil([&] { return area.contains(dialog.frameGeometry()); }, 2000))
        << dialog.width() << "x" << dialog.height();
    widget_test::RunEventsFor(20);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(types && buttons && buttons->button(QDialogButtonBox::Cancel));
    for (const QWidget* control :
         {static_cast<QWidget*>(types),
          static_cast<QWidget*>(buttons->button(QDialogButtonBox::Cancel))}) {
        const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(control->isVisible() && area.contains(at)) << at.y() << " " << at.height();
    }
}

}  // namespace
