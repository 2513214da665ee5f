#include "platform/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

QSize FrameOf(const QWidget* shown) {
    return (shown->frameGeometry().size() - shown->size()).expandedTo(QSize(0, 0));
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
bool SizedByWindowManager(const QWidget* window) {
    return window->isMaximized() || window->isFullScreen() || window->isMinimized();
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
// leaves the window where the user put it.
class ScreenKeeper : public QObject {
  public:
    ScreenKeeper(QWidget* window, std::function<void()> fit)
        : QObject(window), window_(window), fit_(std::move(fit)) {
        window->installEventFilter(this);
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
                Schedule(true);
                break;
            case QEvent::Hide:
                // Shown again, the window is framed anew.
                framed_ = false;
                break;
            case QEvent::Move:
            case QEvent::Resize:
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
        // Restored from maximised, the window takes whatever size the window
        // manager gives back, which may be the whole screen's.
        const bool managed = SizedByWindowManager(window_);
        force = force || std::exchange(managed_, managed);
        if (managed) return;
        const QSize decoration = FrameDecoration(window_);
        const QScreen* screen = window_->screen();
        // Framed at last, the window lies where the window manager put it,
        // which may be partly off the screen for a window that was larger
        // when it was placed.
        const bool framed = !FrameOf(window_).isNull();
        const bool firstFramed = framed && !framed_;
        framed_ = framed;
        if (!force && !firstFramed && decoration == decoration_ && screen == screen_) return;
        decoration_ = decoration;
        screen_ = screen;
        if (fit_) {
            fit_();
        } else {
            FitToScreen(window_, ChildOf<ScreenScroller>(window_));
        }
    }

    QPointer<QWidget> window_;
    std::function<void()> fit_;
    QSize decoration_{-1, -1};
    const QScreen* screen_ = nullptr;
    bool pending_ = false;
    bool force_ = false;
    bool framed_ = false;
    bool managed_ = false;  // maximised, full screen or minimised when last seen
};

ScreenKeeper* KeeperOf(const QWidget* window) {
    return ChildOf<ScreenKeeper>(window);
}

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

}  // namespace

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = nullptr;
    if (window) {
        // A dialog not shown yet opens over its parent, on the parent's screen.
        const QWidget* parent = window->parentWidget();
        screen = !window->isVisible() && parent ? parent->screen() : window->screen();
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize FrameDecoration(const QWidget* window) {
    if (window->isVisible() && !FrameOf(window).isNull()) return FrameOf(window);
    if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
        return FrameOf(parent->window());
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->windowType() != Qt::Popup &&
            other->windowType() != Qt::ToolTip)
            return FrameOf(other);
    }
    return {0, 0};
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
        const QRect outer(window->pos(), window->size() + decoration);
        const QPoint at = FitInside(outer, area).topLeft();
        if (at != outer.topLeft()) window->move(at);
    }
}

void KeepOnScreen(QWidget* window, std::function<void()> fit) {
    if (!window) return;
    if (ScreenKeeper* keeper = KeeperOf(window)) {
        keeper->SetFit(std::move(fit));
    } else {
        new ScreenKeeper(window, std::move(fit));
    }
}

void KeepEveryWindowOnScreen() {
    static QPointer<KeeperForEveryWindow> keeper;
    if (keeper || !qApp) return;
    keeper = new KeeperForEveryWindow;
    keeper->setParent(qApp);
    qApp->installEventFilter(keeper);
}

}  // namespace platform
