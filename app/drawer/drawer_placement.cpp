#include "app/drawer/drawer_placement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Between the field the drawer keeps clear of and the drawer.
constexpr int kGap = 4;

// `start` moved so that [start, start + length) lies in [low, high); a span
// longer than the range starts at `low`.
int KeepInside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

DrawerPlacement PlaceDrawer(const QRect& frame, const QSize& drawer, const QRect& screen, int inset,
                            bool mayMoveFrame, const QRect& keepClear) {
    const int screenRight = screen.left() + screen.width();
    const int frameRight = frame.left() + frame.width();
    int frameLeft = frame.left();
    int x = 0;
    bool covers = false;
    if (frameRight + drawer.width() <= screenRight) {
        x = frameRight;
    } else if (frame.left() - drawer.width() >= screen.left()) {
        x = frame.left() - drawer.width();
    } else if (mayMoveFrame && frame.width() + drawer.width() <= screen.width()) {
        // The frame's left edge that puts the drawer just inside the screen
        // on the right, and the one that does so on the left; the frame
        // itself stays inside the screen with either.
        const int leftForRight = screenRight - drawer.width() - frame.width();
        const int leftForLeft =
            std::min(screen.left() + drawer.width(), screenRight - frame.width());
        if (std::abs(leftForRight - frame.left()) <= std::abs(leftForLeft - frame.left())) {
            frameLeft = leftForRight;
            x = frameLeft + frame.width();
        } else {
            frameLeft = leftForLeft;
            x = frameLeft - drawer.width();
        }
    } else {
        // The drawer must cover part of the frame: as little as it can, from
        // the screen's right edge, over the outputs rather than the inputs
        // on the frame's left, the effect size among them; a frame that may
        // move gives it the room up to the screen's left edge.
        x = screenRight - drawer.width();
        if (mayMoveFrame && drawer.width() < screen.width()) frameLeft = screen.left();
        covers = true;
    }
    const int screenBottom = screen.top() + screen.height();
    x = KeepInside(x, drawer.width(), screen.left(), screenRight);
    int y = KeepInside(frame.top() + inset, drawer.height(), screen.top(), screenBottom);
    if (covers && !keepClear.isEmpty()) {
        // keepClear is where the frame stood; it moves with the frame.
        const QRect field = keepClear.translated(frameLeft - frame.left(), 0);
        if (QRect(QPoint(x, y), drawer).intersects(field)) {
            const int below = field.top() + field.height() + kGap;
            const int above = field.top() - kGap - drawer.height();
            if (below + drawer.height() <= screenBottom) {
                y = below;
            } else if (above >= screen.top()) {
                y = above;
            }
        }
    }
    const QPoint frameAt(frameLeft, frame.top());
    return {frameAt, QPoint(x, y),
            QRect(QPoint(x, y), drawer).intersects(QRect(frameAt, frame.size()))};
}
