// The drawer opens on the screen that holds the main window, beside it
// wherever the screen is wide enough for both.

#include "app/drawer/drawer_placement.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PlacementCase {
    const char* what;
    QRect frame;
    QRect screen;
    bool mayMoveFrame;
    QPoint frameAt;
    QPoint drawerAt;
};

TEST(DrawerPlacement, BesideTheFrameMovingItWhereOnlyThatMakesRoom) {
    const QSize drawer(380, 560);
    const QRect wide(0, 0, 1920, 1080);
    const QRect laptop(0, 0, 1280, 800);
    const QRect small(0, 0, 800, 600);
    const QRect second(1280, 0, 1280, 800);  // right of a first screen
    const PlacementCase cases[] = {
        {"room on the right", {100, 50, 700, 650}, wide, true, {100, 50}, {800, 74}},
        {"centred at 1920", {657, 40, 606, 700}, wide, true, {657, 40}, {1263, 64}},
        {"right edge exactly reached", {0, 50, 900, 650}, laptop, true, {0, 50}, {900, 74}},
        {"no room right, room left", {700, 40, 526, 700}, laptop, true, {700, 40}, {320, 64}},
        // The window as it opens at 1280x800: the drawer used to cover it.
        {"centred at 1280", {337, 40, 606, 700}, laptop, true, {294, 40}, {900, 64}},
        {"nearer the left move", {360, 40, 606, 700}, laptop, true, {380, 40}, {0, 64}},
        // The drawer covers as little of the frame as it can, on the right
        // where the outputs are, clear of the inputs on the left.
        {"frame that must stay", {337, 40, 606, 700}, laptop, false, {337, 40}, {900, 64}},
        {"screen narrower than both", {100, 40, 606, 500}, small, true, {0, 40}, {420, 40}},
        {"narrower, frame that must stay", {100, 40, 606, 500}, small, false, {100, 40}, {420, 40}},
        {"frame low on the screen", {100, 400, 700, 650}, laptop, true, {100, 400}, {800, 240}},
        {"second screen, centred", {1617, 40, 606, 700}, second, true, {1574, 40}, {2180, 64}},
        {"second screen, no room right",
         {1800, 40, 526, 700},
         second,
         true,
         {1800, 40},
         {1420, 64}},
        {"frame above the screen's top",
         {100, -100, 526, 700},
         laptop,
         true,
         {100, -100},
         {626, 0}},
    };
    for (const PlacementCase& c : cases) {
        const DrawerPlacement at = PlaceDrawer(c.frame, drawer, c.screen, 24, c.mayMoveFrame);
        EXPECT_EQ(at.frame, c.frameAt) << c.what;
        EXPECT_EQ(at.drawer, c.drawerAt) << c.what;
        const QRect placed(at.drawer, drawer);
        EXPECT_EQ(at.covers, placed.intersects(QRect(at.frame, c.frame.size()))) << c.what;
        EXPECT_TRUE(c.screen.contains(placed)) << c.what;
        // A frame that may move is covered only as far as the screen is
        // narrower than both windows side by side.
        const QRect moved(at.frame, c.frame.size());
        if (c.mayMoveFrame) {
            const int covered = std::max(0, moved.intersected(placed).width());
            EXPECT_EQ(covered, std::max(0, c.frame.width() + drawer.width() - c.screen.width()))
                << c.what;
        }
    }
}

// Where the drawer must cover the frame it keeps clear of the field it fills,
// below it where the screen has room, else above; beside the frame, or with
// no room either way, the field does not move it.
TEST(DrawerPlacement, OverTheFrameTheDrawerKeepsClearOfTheField) {
    const QSize drawer(370, 130);
    const QRect tiny(0, 0, 640, 400);  // 1280x800 at scale 2
    const QRect frame(0, 0, 620, 400);
    struct {
        const char* what;
        QRect screen;
        QRect field;
        QPoint drawerAt;
    } cases[] = {
        {"field under the drawer: below it", tiny, {200, 133, 90, 20}, {270, 157}},
        {"no room below: above it", {0, 0, 640, 300}, {200, 140, 90, 40}, {270, 6}},
        {"no room either way", {0, 0, 640, 200}, {200, 60, 90, 20}, {270, 24}},
        {"field clear of the drawer", tiny, {20, 133, 90, 20}, {270, 24}},
        {"no field known", tiny, {}, {270, 24}},
        {"beside the frame", {0, 0, 1280, 800}, {500, 30, 100, 20}, {620, 24}},
    };
    for (const auto& c : cases) {
        const DrawerPlacement at = PlaceDrawer(frame, drawer, c.screen, 24, true, c.field);
        EXPECT_EQ(at.drawer, c.drawerAt) << c.what;
        EXPECT_TRUE(c.screen.contains(QRect(at.drawer, drawer))) << c.what;
    }
}

TEST(DrawerPlacement, ADrawerLargerThanTheScreenStartsAtItsTopLeft) {
    const QRect screen(1280, 0, 300, 200);
    const DrawerPlacement at = PlaceDrawer({1300, 10, 200, 150}, {363, 560}, screen, 24, true);
    EXPECT_EQ(at.drawer, QPoint(1280, 0));
    EXPECT_EQ(at.frame, QPoint(1300, 10));
}

}  // namespace
