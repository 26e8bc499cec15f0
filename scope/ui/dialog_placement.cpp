#include "scope/ui/dialog_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vaskoria {

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

WindowBounds windowBounds(const QWidget* window) {
    if (window == nullptr) return {};
    // The frame's corner, the one moveFrame() takes; geometry() would be the inside's.
    const QPoint corner = framePlace(window);
    return {corner.y(), corner.x(), window->width(), window->height()};
}

void applyWindowBounds(QWidget* window, const WindowBounds& bounds, bool place, bool size) {
    if (window == nullptr) return;
    if (place) window->move(bounds.Left, bounds.Top);
    if (size && bounds.Width > 0 && bounds.Height > 0) window->resize(bounds.Width, bounds.Height);
}

QMargins frameMargins(const QWidget* window) {
    if (window == nullptr) return {};
    // A shown window's margins are read afresh from the window manager: the widget's copy is
    // renewed only when the window moves, so it misses a frame put round a window already
    // shown (a window manager started after the program). A hidden window has no frame now:
    // the widget's copy keeps the one it had.
    const QWindow* native = window->windowHandle();
    if (native && window->isVisible()) return native->frameMargins();
    const QRect inside = window->geometry();
    const QRect frame = window->frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

QPoint framePlace(const QWidget* window) {
    if (window == nullptr) return {};
    const QMargins frame = frameMargins(window);
    if (frame.isNull() || !window->isVisible()) return window->pos();
    return window->geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void moveFrame(QWidget* window, const QPoint& corner) {
    if (window == nullptr) return;
    const QMargins frame = frameMargins(window);
    if (frame.isNull() || !window->isVisible()) {
        window->move(corner);
        return;
    }
    // The inside is placed itself: move() would go by the widget's own copy of the margins.
    const QRect inside(corner + QPoint(frame.left(), frame.top()), window->size());
    if (inside != window->geometry()) window->setGeometry(inside);
}

QRect frameRect(const QWidget* window, const QMargins& frame) {
    return {framePlace(window), window->size().grownBy(frame)};
}

QRect titleBarRect(const QRect& frameRect, const QMargins& frame) {
    return {frameRect.topLeft(), QSize(frameRect.width(), std::max(frame.top(), 1))};
}

bool keepInside(QWidget* window, const QRect& area, const QMargins& frame) {
    if (window == nullptr || !area.isValid()) return false;
    const QRect now = frameRect(window, frame);
    // The far edges first, so that a frame larger than the area keeps its top-left corner in.
    int x = std::min(now.left(), area.right() + 1 - now.width());
    int y = std::min(now.top(), area.bottom() + 1 - now.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    if (x == now.left() && y == now.top()) return false;
    moveFrame(window, {x, y});
    return true;
}

FramedPlaceCheck::FramedPlaceCheck(std::function<bool(const QWidget*)> framed, QObject* parent)
    : QObject(parent), framed_(std::move(framed)) {}

FramedPlaceCheck::~FramedPlaceCheck() {
    cancel();
}

bool FramedPlaceCheck::await(const std::vector<QWidget*>& windows, std::function<void()> check) {
    cancel();
    for (QWidget* window : windows)
        if (window) windows_.emplace_back(window);
    if (allFramed()) {
        windows_.clear();
        return false;
    }
    check_ = std::move(check);
    for (const auto& window : windows_) window->installEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(this);
        nativeFilter_ = true;
    }
    return true;
}

void FramedPlaceCheck::cancel() {
    for (const auto& window : windows_)
        if (window) window->removeEventFilter(this);
    windows_.clear();
    check_ = nullptr;
    if (nativeFilter_) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        nativeFilter_ = false;
    }
}

void FramedPlaceCheck::runIfFramed() {
    if (!check_ || !allFramed()) return;
    // Dropped before it runs: the check moves the windows it watched.
    auto check = std::move(check_);
    cancel();
    check();
}

// A window manager may frame a window without moving, resizing or exposing it (one started
// after the program frames the windows already shown where they are): the frame is looked
// for again once the window system's events at hand have been handled.
bool FramedPlaceCheck::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    if (check_ && !lookPending_) {
        lookPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                lookPending_ = false;
                runIfFramed();
            },
            Qt::QueuedConnection);
    }
    return false;
}

bool FramedPlaceCheck::allFramed() const {
    return std::all_of(windows_.begin(), windows_.end(),
                       [this](const QPointer<QWidget>& w) { return w && framed_(w); });
}

bool FramedPlaceCheck::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint:
            runIfFramed();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void placeTopRight(QWidget* window, const QWidget* owner) {
    if (window == nullptr || owner == nullptr) return;
    const QRect frame = owner->frameGeometry();
    window->move(frame.right() + 1 - window->frameGeometry().width(), frame.top());
}

}  // namespace vaskoria
