#pragma once

#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <functional>

namespace platform {

// Windows are laid out in pixels of their forms' dialog units, which grow
// with the display's scale; on a small or strongly scaled screen a window can
// be larger than the screen. These helpers keep every window inside the part
// of its screen that windows may take, frame included, scrolling its
// contents where it had to shrink, so that no control ends up off the screen.

// The area that windows may take (the screen less its panels) on the screen
// that shows `window`, else on the primary screen; empty without a screen.
// At a fractional display scale it ends at the last whole pixel inside the
// screen.
QRect AvailableArea(const QWidget* window);

// `area` as Qt gives it at display scale `scale`, rounded to the nearest
// pixel, cut to the whole pixels that surely lie inside the device pixels
// it stands for: 1366 device pixels at scale 1.5 are given as 911 pixels,
// of which only 910 fit.
QRect InsideWholePixels(const QRect& area, double scale);

// The window manager's frame (title bar and borders) around the client area
// of the top-level `window`: as the window manager announces it once it has
// framed the window (on X11 the _NET_FRAME_EXTENTS it sets, in the
// window's pixels and rounded outward, so that a frame kept inside the
// screen is inside to the last device pixel at any display scale; else what
// the window system reports); until then that of a window already framed
// (its parent's first), as a window manager frames its windows alike.
QMargins FrameMargins(const QWidget* window);
// The size that frame adds to the client area.
QSize FrameDecoration(const QWidget* window);
// Whether the window manager has framed the shown `window` (announced or
// reported a frame around it).
bool IsFramed(const QWidget* window);
// The window's frame rectangle: its client area (geometry) with FrameMargins
// around it; Qt's own frameGeometry lags behind a frame announced late.
QRect OuterGeometry(const QWidget* window);
// Moves the window so that its frame's top-left corner lies at `at`.
void MoveOuter(QWidget* window, const QPoint& at);

// Frame margins of `native` device pixels on a display scale of `scale`, in
// the window's pixels: rounded outward, never less than the frame.
QMargins ScaledFrame(const QMargins& native, double scale);

// The top-left corner of the client area `client` moved the shortest way so
// that its frame `frame` lies inside `area`; a framed window larger than the
// area goes to its top-left corner, title bar and close box in view.
QPoint ClientInside(const QRect& client, const QMargins& frame, const QRect& area);

// `outer` no larger than `area` and moved the shortest way into it; as it is
// where it lies inside already.
QRect FitInside(const QRect& outer, const QRect& area);

// The size of a scroll area showing `contents` within `room`: the contents'
// own size where it fits; else `room` across the dimension that overflows,
// and across the other the contents plus the scroll bar (`scrollBar`) that
// the overflow brings, as far as `room` allows. Contents that may shrink to
// `minimum` overflow only where even that does not fit.
QSize ScrolledSize(const QSize& contents, const QSize& minimum, const QSize& room, int scrollBar);

// Holds a window's contents. While the window has room it takes exactly the
// contents' size, with no frame and no scroll bars, so the window looks as
// if the contents lay in it directly; limited by FitToScreen, it scrolls.
// The contents keep at least their minimum size and take any room beyond it.
class ScreenScroller : public QScrollArea {
  public:
    explicit ScreenScroller(QWidget* contents, QWidget* parent = nullptr);
    // The contents' size, not capped as a plain scroll area's hint is;
    // within the maximum size, with the scroll bars that it brings.
    QSize sizeHint() const override;
};

// The size at which `window` shows the contents of `scroller` whole with
// its menus and bars, where a client area of `room` allows; else `room`
// across what overflows, the contents scrolling.
QSize NaturalSize(QWidget* window, ScreenScroller* scroller, const QSize& room);

// Maximised, full screen or minimised: sized by the window manager, by Qt's
// account or already by the window manager's own (which comes first).
bool IsSizedByWindowManager(const QWidget* window);

// Keeps the top-level `window` inside AvailableArea together with a frame
// of `decoration` (FrameDecoration unless given): a window sized to its
// contents is limited through `scroller` (if any), a window without one
// that is too large is sized down, and a window that the user may size
// keeps its size where it fits. A window that is shown or was placed is then
// moved the shortest way into the area; one not yet shown is left to the
// window system (or its dialog's centring), which keeps it on the screen.
// A maximised, full-screen or minimised window is the window manager's.
void FitToScreen(QWidget* window, ScreenScroller* scroller = nullptr);
void FitToScreen(QWidget* window, ScreenScroller* scroller, const QSize& decoration);

// The window manager frames a window only after it is shown, and the frame
// can change later: `fit` (which should call FitToScreen or place the window
// itself) runs each time `window` is shown, and again whenever the frame
// around it or its screen changes. Replaces what an earlier call set.
// Whatever `fit` did, a window whose frame the window manager has announced
// is then moved until its frame lies inside the area: every time while it
// settles after showing, and later whenever its title bar would be above
// the area. A window restored from maximised goes back to the place and the
// size it had before, frame and all, to the device pixel where the window
// system tells them, and is not fitted meanwhile: where the user left it.
void KeepOnScreen(QWidget* window, std::function<void()> fit);

// For a resizable window whose size its own layout, Qt or the window manager
// may change after it is shown, such as a file dialog (its lists fill in,
// its layout asks again, and the window manager may answer an earlier
// size): sized within AvailableArea with its frame now, before it is shown,
// so that it is mapped whole; kept on the screen as KeepOnScreen does, sized
// again each time it is shown; and brought back within the area whenever it
// has grown beyond it, whatever made it grow.
void HoldWithinScreen(QWidget* window);

// Every top-level window and dialog that is shown without KeepOnScreen of
// its own is kept on the screen by FitToScreen, with the ScreenScroller that
// holds its contents where it has one: message boxes, file and print
// dialogs as well as the program's own.
void KeepEveryWindowOnScreen();

}  // namespace platform
