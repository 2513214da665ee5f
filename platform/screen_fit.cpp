#include "platform/screen_fit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#if QUORIX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <map>
#include <string>
#endif

namespace platform {

namespace {

// How long after the window manager framed a window its placement may still
// move it (its own placement, a frame that grows): meanwhile the whole frame
// is kept inside the screen. A user's move afterwards stays.
constexpr int kSettleMs = 2000;
// A window manager that keeps putting a window back is not fought for ever.
constexpr int kMaxCorrections = 8;
// How long after the window manager restored a window from maximised its
// place is still the one the user left it at: the window manager's own
// moves, Qt's requests from a place it still believes and the program's
// fitting may all come late.
constexpr int kRestoreMs = 1000;

// What the window manager tells an X11 client about its windows, read from
// the server: it is current before Qt has handled the events that announce
// it, which is what lets a window be placed by its real frame.
class X11Window {
  public:
#if QUORIX_HAVE_XCB
    explicit X11Window(const QWidget* window) {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        connection_ = x11 ? x11->connection() : nullptr;
        if (connection_ && window && window->windowHandle() && window->windowHandle()->handle())
            id_ = static_cast<xcb_window_t>(window->internalWinId());
    }

    bool Valid() const {
        return connection_ && id_;
    }

    // Frame extents announced by the window manager, in device pixels.
    std::optional<QMargins> FrameExtents() const {
        const std::vector<uint32_t> v = Cardinals(Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        if (v.size() != 4) return std::nullopt;
        // left, right, top, bottom
        return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                        static_cast<int>(v[3]));
    }

    // The client area's top-left corner on the screen in device pixels, as
    // the server has it.
    std::optional<QPoint> ClientOrigin() const {
        if (!Valid()) return std::nullopt;
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id_, Root(), 0, 0), nullptr);
        std::optional<QPoint> at;
        if (reply) at = QPoint(reply->dst_x, reply->dst_y);
        std::free(reply);
        return at;
    }

    // The client area's size in device pixels, as the server has it.
    std::optional<QSize> ClientSize() const {
        if (!Valid()) return std::nullopt;
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id_), nullptr);
        std::optional<QSize> size;
        if (reply) size = QSize(reply->width, reply->height);
        std::free(reply);
        return size;
    }

    // The frame's top-left corner and the client area's size in device
    // pixels, as the server has them; none before the frame is announced.
    std::optional<QRect> FramePlace() const {
        const std::optional<QPoint> origin = ClientOrigin();
        const std::optional<QMargins> extents = origin ? FrameExtents() : std::nullopt;
        const std::optional<QSize> size = extents ? ClientSize() : std::nullopt;
        if (!size) return std::nullopt;
        return QRect(*origin - QPoint(extents->left(), extents->top()), *size);
    }

    // Asks the window manager to put the frame's top-left corner at
    // `place`'s and to size the client area to `place`'s size, in device
    // pixels; false where it does not take such requests.
    bool RequestFramePlace(const QRect& place) const {
        const xcb_atom_t request = Atom("_NET_MOVERESIZE_WINDOW");
        if (!Valid() || request == XCB_ATOM_NONE || !Supported(request)) return false;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id_;
        message.type = request;
        // North-west gravity (the frame's corner is given), x, y, width and
        // height given, sent by an application.
        constexpr uint32_t kNorthWest = 1;
        message.data.data32[0] = kNorthWest | (0xfu << 8) | (1u << 12);
        message.data.data32[1] = static_cast<uint32_t>(place.x());
        message.data.data32[2] = static_cast<uint32_t>(place.y());
        message.data.data32[3] = static_cast<uint32_t>(place.width());
        message.data.data32[4] = static_cast<uint32_t>(place.height());
        xcb_send_event(connection_, 0, Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        return true;
    }

    // Maximised, full screen or minimised in the window manager's state.
    bool SizedByWindowManager() const {
        const std::vector<uint32_t> states = Cardinals(Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"}) {
            if (std::find(states.begin(), states.end(), Atom(name)) != states.end()) return true;
        }
        return false;
    }

    static xcb_atom_t Atom(const char* name) {
        // Interned once per name for the run; used on the interface thread only.
        static std::map<std::string, xcb_atom_t> atoms;
        if (auto it = atoms.find(name); it != atoms.end()) return it->second;
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return XCB_ATOM_NONE;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::string(name).size()), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        atoms.emplace(name, atom);
        return atom;
    }

  private:
    xcb_window_t Root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    // Whether the window manager names `atom` among what it supports.
    bool Supported(xcb_atom_t atom) const {
        const std::vector<uint32_t> atoms =
            Cardinals(Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, Root(), 4096);
        return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
    }

    std::vector<uint32_t> Cardinals(xcb_atom_t property, xcb_atom_t type) const {
        return Cardinals(property, type, id_, 64);
    }

    std::vector<uint32_t> Cardinals(xcb_atom_t property, xcb_atom_t type, xcb_window_t window,
                                    uint32_t length) const {
        if (!Valid() || property == XCB_ATOM_NONE) return {};
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, length),
            nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->type == type && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t id_ = 0;
#else
    explicit X11Window(const QWidget*) {}
    bool Valid() const {
        return false;
    }
    std::optional<QMargins> FrameExtents() const {
        return std::nullopt;
    }
    std::optional<QPoint> ClientOrigin() const {
        return std::nullopt;
    }
    std::optional<QSize> ClientSize() const {
        return std::nullopt;
    }
    std::optional<QRect> FramePlace() const {
        return std::nullopt;
    }
    bool RequestFramePlace(const QRect&) const {
        return false;
    }
    bool SizedByWindowManager() const {
        return false;
    }
#endif
};

// The device pixels that lie wholly inside `area`, given in pixels at `scale`.
QRect DevicePixels(const QRect& area, double scale) {
    const int left = static_cast<int>(std::ceil(area.left() * scale - 1e-9));
    const int top = static_cast<int>(std::ceil(area.top() * scale - 1e-9));
    const int right = static_cast<int>(std::floor((area.left() + area.width()) * scale + 1e-9));
    const int bottom = static_cast<int>(std::floor((area.top() + area.height()) * scale + 1e-9));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

double ScaleOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->devicePixelRatio() : window->devicePixelRatioF();
}

// The frame the window manager announced for the shown `window`, in its
// pixels; none before it did (or off X11).
std::optional<QMargins> AnnouncedFrame(const QWidget* window) {
    if (!window->isVisible()) return std::nullopt;
    const std::optional<QMargins> native = X11Window(window).FrameExtents();
    if (!native) return std::nullopt;
    return ScaledFrame(*native, ScaleOf(window));
}

// The frame of the shown `window` as Qt reports it.
QMargins ReportedFrame(const QWidget* shown) {
    const QRect outer = shown->frameGeometry();
    const QRect inner = shown->geometry();
    return QMargins(
        std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
        std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

// The frame of a shown window: announced, else reported; none while the
// window is not framed yet.
std::optional<QMargins> ShownFrame(const QWidget* window) {
    if (!window->isVisible()) return std::nullopt;
    if (std::optional<QMargins> announced = AnnouncedFrame(window)) return announced;
    const QMargins reported = ReportedFrame(window);
    if (reported.isNull()) return std::nullopt;
    return reported;
}

int ScrollBarExtent(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

// What the contents of a scroller may shrink to: their minimum size where
// one is set, else their whole `size`.
QSize ContentsMinimum(const QWidget* contents, const QSize& size) {
    const QSize set = contents->minimumSize();
    return {set.width() > 0 ? std::min(set.width(), size.width()) : size.width(),
            set.height() > 0 ? std::min(set.height(), size.height()) : size.height()};
}

struct Natural {
    QSize window;  // the window's size
    QSize beside;  // what the window holds beside the scroller: menus, bars
};

Natural NaturalGeometry(QWidget* window, ScreenScroller* scroller, const QSize& room) {
    scroller->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    scroller->updateGeometry();
    if (window->layout()) window->layout()->activate();
    const QSize contents = scroller->sizeHint();
    const QSize minimum =
        scroller->widget() ? ContentsMinimum(scroller->widget(), contents) : contents;
    const QSize beside = (window->sizeHint() - contents).expandedTo(QSize(0, 0));
    const QSize shown = ScrolledSize(contents, minimum, (room - beside).expandedTo(QSize(1, 1)),
                                     ScrollBarExtent(scroller))
                            .expandedTo(QSize(1, 1));
    return {shown + beside, beside};
}

// Maximised, full screen or minimised: the window manager gives the size.
// Its own state counts before Qt has heard of it: a window manager sizes a
// window before it announces the state, and a size asked for meanwhile
// would become the size the window is restored to.
bool SizedByWindowManager(const QWidget* window) {
    return window->isMaximized() || window->isFullScreen() || window->isMinimized() ||
           (window->isVisible() && X11Window(window).SizedByWindowManager());
}

// The direct child of `window` of class T, or null (the classes here carry
// no meta-object of their own, so qobject_cast would take any QObject).
template <class T>
T* ChildOf(const QWidget* window) {
    for (QObject* child : window->children()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// Runs a window's fitting when it is shown and whenever the window manager's
// frame around it or its screen changes; a move or sizing by the user alone
// leaves the window where the user put it, with its title bar on the screen.
class ScreenKeeper : public QObject {
  public:
    ScreenKeeper(QWidget* window, std::function<void()> fit)
        : QObject(window), window_(window), fit_(std::move(fit)) {
        window->installEventFilter(this);
        settle_.setSingleShot(true);
        settle_.setInterval(kSettleMs);
        connect(&settle_, &QTimer::timeout, this, [this] { settling_ = false; });
        restore_.setSingleShot(true);
        restore_.setInterval(kRestoreMs);
        connect(&restore_, &QTimer::timeout, this, [this] {
            restoring_ = false;
            Schedule(false);
        });
    }

    void SetFit(std::function<void()> fit) { fit_ = std::move(fit); }

    // Looks again once the events at hand are handled: the frame of a
    // window being shown is known only later.
    void Schedule(bool force) {
        force_ = force_ || force;
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Check();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                settling_ = true;
                corrections_ = 0;
                Schedule(true);
                break;
            case QEvent::Hide:
                // Shown again, the window is framed anew.
                framed_ = false;
                settle_.stop();
                break;
            case QEvent::Resize:
                // Sized by the window system, not by the program.
                sizedOutside_ = event->spontaneous();
                Schedule(false);
                break;
            case QEvent::Move:
            case QEvent::WindowActivate:
            case QEvent::WindowStateChange:
            case QEvent::ScreenChangeInternal:
                Schedule(false);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void Check() {
        bool force = std::exchange(force_, false);
        if (!window_ || !window_->isVisible()) return;
        const bool managed = SizedByWindowManager(window_);
        const bool restored = managed_ && !managed;
        managed_ = managed;
        if (managed) {
            restoring_ = false;
            restore_.stop();
            return;
        }
        if (restored && normalPlace_) {
            // Restored from maximised, the window goes back to the place and
            // the size that the window manager last reported for it before,
            // to the device pixel; neither Qt's idea of where it is nor the
            // program's fitting moves it meanwhile.
            restoring_ = true;
            putBacks_ = 0;
            restore_.start();
        } else if (restored) {
            // Where the window system tells no place, the size at least
            // comes back, whatever size the window manager gives.
            if (normalSize_.isValid() && window_->size() != normalSize_)
                window_->resize(normalSize_);
            force = true;
        }
        if (restoring_) {
            PutBack();
            return;
        }
        SyncSize();
        const QSize decoration = FrameDecoration(window_);
        const QScreen* screen = window_->screen();
        // Framed at last, the window lies where the window manager put it,
        // which may be partly off the screen for a window that was larger
        // when it was placed.
        const bool framed = IsFramed(window_);
        const bool firstFramed = framed && !framed_;
        framed_ = framed;
        if (firstFramed) {
            settling_ = true;
            settle_.start();
        }
        // Sized by the window system larger than the area with its frame:
        // the window manager's answer to an earlier placement can undo a
        // size asked for since. The program's own sizes are its business.
        const QRect area = AvailableArea(window_);
        const bool oversize = framed && sizedOutside_ && !area.isEmpty() &&
                              (window_->width() + decoration.width() > area.width() ||
                               window_->height() + decoration.height() > area.height());
        const bool changed = force || firstFramed || decoration != decoration_ || screen != screen_;
        if (changed || (oversize && corrections_ < kMaxCorrections)) {
            corrections_ = changed ? 0 : corrections_ + 1;
            decoration_ = decoration;
            screen_ = screen;
            if (fit_) {
                fit_();
            } else {
                FitToScreen(window_, ChildOf<ScreenScroller>(window_));
            }
        }
        if (!window_) return;
        KeepFrameInside();
        if (SizedByWindowManager(window_)) return;
        normalSize_ = window_->size();
        if (std::optional<QRect> place = X11Window(window_).FramePlace()) normalPlace_ = place;
    }

    // Asks for the place from before maximising again while the window
    // manager, or anyone, has the restored window elsewhere.
    void PutBack() {
        const X11Window x11(window_);
        const std::optional<QRect> place = x11.FramePlace();
        if (!place || *place == *normalPlace_ || putBacks_ >= kMaxCorrections) return;
        ++putBacks_;
        if (x11.RequestFramePlace(*normalPlace_)) return;
        // A window manager that takes no such request restores the window
        // itself; the size is made sure of as without a known place.
        restoring_ = false;
        restore_.stop();
        if (normalSize_.isValid() && window_->size() != normalSize_) window_->resize(normalSize_);
    }

    // Qt keeps the size it asked for when the window manager answered an
    // earlier request with another: it then takes the window to fit where it
    // does not, and a request for its size again would never be sent. Told
    // the size the server has, it fits the window from there.
    void SyncSize() {
        const std::optional<QSize> native = X11Window(window_).ClientSize();
        if (!native) return;
        const double scale = ScaleOf(window_);
        const QSize size(static_cast<int>(std::lround(native->width() / scale)),
                         static_cast<int>(std::lround(native->height() / scale)));
        const QSize believed = window_->size();
        if (std::abs(size.width() - believed.width()) <= 1 &&
            std::abs(size.height() - believed.height()) <= 1)
            return;
        window_->resize(size);
        sizedOutside_ = true;
    }

    // The frame as the window manager drew it lies inside the area: wholly
    // while the window settles, later at least its title bar.
    void KeepFrameInside() {
        if (!framed_ || corrections_ >= kMaxCorrections) return;
        const std::optional<QMargins> frame = ShownFrame(window_);
        if (!frame) return;
        const QRect area = AvailableArea(window_);
        if (area.isEmpty()) return;
        const QRect believed = window_->geometry();
        QRect client = believed;
        bool outside = false;
        // Judged in device pixels where the server tells where the window
        // is: Qt keeps the place it asked for when the window manager put
        // the window elsewhere without telling it.
        const X11Window x11(window_);
        const std::optional<QPoint> origin = x11.ClientOrigin();
        const std::optional<QMargins> extents = x11.FrameExtents();
        if (origin && extents) {
            const double scale = ScaleOf(window_);
            const QSize size(static_cast<int>(std::lround(client.width() * scale)),
                             static_cast<int>(std::lround(client.height() * scale)));
            const QRect outer = QRect(*origin, size).marginsAdded(*extents);
            const QRect screen = DevicePixels(area, scale);
            outside = settling_ ? !screen.contains(outer) : outer.top() < screen.top();
            client.moveTopLeft(QPoint(static_cast<int>(std::floor(origin->x() / scale)),
                                      static_cast<int>(std::floor(origin->y() / scale))));
        } else {
            const QRect outer = client.marginsAdded(*frame);
            outside = settling_ ? !area.contains(outer) : outer.top() < area.top();
        }
        if (!outside) return;
        const QPoint at = ClientInside(client, *frame, area);
        ++corrections_;
        // Where Qt takes the window to be there already, a request for the
        // same place would never reach the window manager.
        if (at == believed.topLeft())
            window_->setGeometry(QRect(at + QPoint(0, 1), believed.size()));
        window_->setGeometry(QRect(at, believed.size()));
    }

    QPointer<QWidget> window_;
    std::function<void()> fit_;
    QSize decoration_{-1, -1};
    const QScreen* screen_ = nullptr;
    QSize normalSize_;  // the size before the window manager last sized it
    // The frame's corner and the client's size (device pixels) before the
    // window manager last sized the window.
    std::optional<QRect> normalPlace_;
    QTimer settle_;
    QTimer restore_;
    bool restoring_ = false;
    int putBacks_ = 0;
    bool pending_ = false;
    bool force_ = false;
    bool framed_ = false;
    bool settling_ = false;
    bool sizedOutside_ = false;  // the last size came from the window system
    int corrections_ = 0;
    bool managed_ = false;  // maximised, full screen or minimised when last seen
};

ScreenKeeper* KeeperOf(const QWidget* window) {
    return ChildOf<ScreenKeeper>(window);
}

// Tells a window's keeper when the window manager announces its frame or
// changes its state: Qt hands neither on as an event.
class FrameAnnouncements : public QAbstractNativeEventFilter {
  public:
    static void Install() {
#if QUORIX_HAVE_XCB
        static FrameAnnouncements* filter = nullptr;
        if (filter || !qApp || !X11Window::Atom("_NET_FRAME_EXTENTS")) return;
        filter = new FrameAnnouncements;
        qApp->installNativeEventFilter(filter);
#endif
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
#if QUORIX_HAVE_XCB
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom != X11Window::Atom("_NET_FRAME_EXTENTS") &&
            notify->atom != X11Window::Atom("_NET_WM_STATE"))
            return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() != notify->window) continue;
            if (ScreenKeeper* keeper = KeeperOf(window)) keeper->Schedule(false);
            break;
        }
#else
        (void)type;
        (void)message;
#endif
        return false;
    }
};

// Gives every window that shows without a keeper the plain one.
class KeeperForEveryWindow : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || KeeperOf(window)) return false;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool)
            return false;
        (new ScreenKeeper(window, {}))->Schedule(true);
        return false;
    }
};

// Holds a resizable window within the screen's area: see HoldWithinScreen.
class ScreenHolder : public QObject {
  public:
    explicit ScreenHolder(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

    void Fit() {
        if (!window_ || SizedByWindowManager(window_)) return;
        const QRect area = AvailableArea(window_);
        if (area.isEmpty()) return;
        const QSize room = (area.size() - FrameDecoration(window_)).expandedTo(QSize(1, 1));
        // The layout's own minimum, capped at the room and set explicitly:
        // left to the layout, a later pass would raise the minimum, and the
        // window with it, beyond the screen again.
        QSize minimum = window_->minimumSize();
        if (QLayout* layout = window_->layout()) {
            layout->activate();
            minimum = minimum.expandedTo(layout->totalMinimumSize());
        }
        window_->setMinimumSize(minimum.boundedTo(room).expandedTo(QSize(1, 1)));
        FitToScreen(window_);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                corrections_ = 0;
                Schedule();
                break;
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                Schedule();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void Schedule() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Check();
        });
    }

    // Grown beyond the area, by whatever means: sized and placed within it
    // again. Only the size is watched; where the user moves the window is
    // the keeper's business.
    void Check() {
        if (!window_ || !window_->isVisible() || SizedByWindowManager(window_) ||
            corrections_ >= kMaxCorrections)
            return;
        const QRect area = AvailableArea(window_);
        if (area.isEmpty()) return;
        const QSize outer = window_->size() + FrameDecoration(window_);
        std::optional<QSize> native = X11Window(window_).ClientSize();
        const double scale = ScaleOf(window_);
        // The size the server has, where it tells one: the window manager
        // may have kept a size Qt believes changed.
        const QSize served = native
                                 ? QSize(static_cast<int>(std::lround(native->width() / scale)),
                                         static_cast<int>(std::lround(native->height() / scale))) +
                                       FrameDecoration(window_)
                                 : outer;
        if (outer.width() <= area.width() && outer.height() <= area.height() &&
            served.width() <= area.width() && served.height() <= area.height())
            return;
        ++corrections_;
        Fit();
        // Where Qt takes the window to have its size already, a request for
        // the same size would never reach the window manager.
        if (served != outer) {
            const QSize size = window_->size();
            window_->resize(size - QSize(0, 1));
            window_->resize(size);
        }
    }

    QPointer<QWidget> window_;
    bool pending_ = false;
    int corrections_ = 0;
};

}  // namespace

void HoldWithinScreen(QWidget* window) {
    if (!window || ChildOf<ScreenHolder>(window)) return;
    auto* holder = new ScreenHolder(window);
    holder->Fit();
    KeepOnScreen(window, [holder] { holder->Fit(); });
}

bool IsSizedByWindowManager(const QWidget* window) {
    return window && SizedByWindowManager(window);
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = nullptr;
    if (window) {
        // A dialog not shown yet opens over its parent, on the parent's screen.
        const QWidget* parent = window->parentWidget();
        screen = !window->isVisible() && parent ? parent->screen() : window->screen();
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? InsideWholePixels(screen->availableGeometry(), screen->devicePixelRatio())
                  : QRect();
}

QRect InsideWholePixels(const QRect& area, double scale) {
    if (!(scale > 0) || scale == std::floor(scale)) return area;
    // The far edge stands for at least (edge - 1/2) * scale device pixels.
    auto inside = [scale](int edge) {
        const double device = std::ceil((edge - 0.5) * scale - 1e-9);
        return static_cast<int>(std::floor(device / scale + 1e-9));
    };
    const int right = inside(area.left() + area.width());
    const int bottom = inside(area.top() + area.height());
    return {area.left(), area.top(), std::max(0, right - area.left()),
            std::max(0, bottom - area.top())};
}

QMargins FrameMargins(const QWidget* window) {
    if (const std::optional<QMargins> frame = ShownFrame(window)) return *frame;
    auto framedOf = [](const QWidget* other) { return ShownFrame(other); };
    if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible()) {
        if (std::optional<QMargins> frame = framedOf(parent->window())) return *frame;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip) {
            if (std::optional<QMargins> frame = framedOf(other)) return *frame;
        }
    }
    return {};
}

QSize FrameDecoration(const QWidget* window) {
    const QMargins m = FrameMargins(window);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

bool IsFramed(const QWidget* window) {
    return window && ShownFrame(window).has_value();
}

QRect OuterGeometry(const QWidget* window) {
    return window->geometry().marginsAdded(FrameMargins(window));
}

void MoveOuter(QWidget* window, const QPoint& at) {
    // Not shown yet, the window keeps the size Qt gives it when it shows;
    // its frame is Qt's guess until the window manager has framed it.
    if (!window->isVisible()) {
        window->move(at);
        return;
    }
    const QMargins frame = FrameMargins(window);
    const QPoint client = at + QPoint(frame.left(), frame.top());
    if (client != window->geometry().topLeft() || !window->testAttribute(Qt::WA_Moved))
        window->setGeometry(QRect(client, window->size()));
}

QMargins ScaledFrame(const QMargins& native, double scale) {
    if (!(scale > 0)) return native;
    auto up = [scale](int pixels) { return static_cast<int>(std::ceil(pixels / scale - 1e-9)); };
    return {up(native.left()), up(native.top()), up(native.right()), up(native.bottom())};
}

QPoint ClientInside(const QRect& client, const QMargins& frame, const QRect& area) {
    const QRect outer = client.marginsAdded(frame);
    return FitInside(outer, area).topLeft() + QPoint(frame.left(), frame.top());
}

QRect FitInside(const QRect& outer, const QRect& area) {
    const QSize size = outer.size().boundedTo(area.size());
    const int x =
        std::max(area.left(), std::min(outer.left(), area.left() + area.width() - size.width()));
    const int y =
        std::max(area.top(), std::min(outer.top(), area.top() + area.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

QSize ScrolledSize(const QSize& contents, const QSize& minimum, const QSize& room, int scrollBar) {
    bool tall = minimum.height() > room.height();
    bool wide = minimum.width() > room.width();
    // A scroll bar across one dimension takes room from the other, which may
    // then overflow as well.
    if (tall && !wide) wide = minimum.width() + scrollBar > room.width();
    if (wide && !tall) tall = minimum.height() + scrollBar > room.height();
    return {std::min(room.width(), contents.width() + (tall ? scrollBar : 0)),
            std::min(room.height(), contents.height() + (wide ? scrollBar : 0))};
}

ScreenScroller::ScreenScroller(QWidget* contents, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a control: the focus goes to the contents, and a control that
    // takes it from the keyboard is scrolled into view.
    setFocusPolicy(Qt::NoFocus);
    // The window's own background shows around the contents, as without
    // the scroller.
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    setWidget(contents);
}

QSize ScreenScroller::sizeHint() const {
    const QWidget* contents = widget();
    if (!contents) return {0, 0};
    const QSize size = contents->sizeHint()
                           .expandedTo(contents->minimumSize())
                           .boundedTo(contents->maximumSize())
                           .expandedTo(QSize(0, 0));
    // Limited, the scroller asks for the room of the scroll bar it shows.
    return ScrolledSize(size, ContentsMinimum(contents, size), maximumSize(),
                        ScrollBarExtent(this));
}

QSize NaturalSize(QWidget* window, ScreenScroller* scroller, const QSize& room) {
    return NaturalGeometry(window, scroller, room).window;
}

void FitToScreen(QWidget* window, ScreenScroller* scroller) {
    if (window) FitToScreen(window, scroller, FrameDecoration(window));
}

void FitToScreen(QWidget* window, ScreenScroller* scroller, const QSize& decoration) {
    if (!window || SizedByWindowManager(window)) return;
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) return;
    const QSize room = (area.size() - decoration).expandedTo(QSize(1, 1));
    // A window sized to its contents is limited through its scroller; one
    // that the user may size only needs to be no larger than the room.
    const QLayout* layout = window->layout();
    const bool fixed = (layout && layout->sizeConstraint() == QLayout::SetFixedSize) ||
                       window->minimumSize() == window->maximumSize();
    if (scroller && fixed) {
        const Natural natural = NaturalGeometry(window, scroller, room);
        scroller->setMaximumSize((natural.window - natural.beside).expandedTo(QSize(1, 1)));
        scroller->updateGeometry();
        if (window->layout()) window->layout()->activate();
        window->setFixedSize(window->sizeHint());
    } else if (fixed) {
        window->setFixedSize(window->size().boundedTo(room));
    } else {
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(window->size().boundedTo(room));
    }
    if (window->isVisible() || window->testAttribute(Qt::WA_Moved)) {
        const QRect outer(OuterGeometry(window).topLeft(), window->size() + decoration);
        const QPoint at = FitInside(outer, area).topLeft();
        if (at != outer.topLeft()) MoveOuter(window, at);
    }
}

void KeepOnScreen(QWidget* window, std::function<void()> fit) {
    if (!window) return;
    FrameAnnouncements::Install();
    if (ScreenKeeper* keeper = KeeperOf(window)) {
        keeper->SetFit(std::move(fit));
    } else {
        new ScreenKeeper(window, std::move(fit));
    }
}

void KeepEveryWindowOnScreen() {
    static QPointer<KeeperForEveryWindow> keeper;
    if (keeper || !qApp) return;
    FrameAnnouncements::Install();
    keeper = new KeeperForEveryWindow;
    keeper->setParent(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace platform
