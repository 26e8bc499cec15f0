#include "scope/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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
    // pos() is the frame's corner, the one move() takes; geometry() would be the inside's.
    const QPoint corner = window->pos();
    return {corner.y(), corner.x(), window->width(), window->height()};
}

void applyWindowBounds(QWidget* window, const WindowBounds& bounds, bool place, bool size) {
    if (window == nullptr) return;
    if (place) window->move(bounds.Left, bounds.Top);
    if (size && bounds.Width > 0 && bounds.Height > 0) window->resize(bounds.Width, bounds.Height);
}

QMargins frameMargins(const QWidget* window) {
    if (window == nullptr) return {};
    const QRect inside = window->geometry();
    const QRect frame = window->frameGeometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

QRect frameRect(const QWidget* window, const QMargins& frame) {
    return {window->pos(), window->size().grownBy(frame)};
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
    window->move(x, y);
    return true;
}

namespace {
constexpr int kFrameChecks = 30;
constexpr int kFrameCheckMs = 100;

void checkFrame(QPointer<QWidget> window, QPoint corner, int checksLeft) {
    if (!window || !window->isVisible()) return;
    if (frameMargins(window).isNull()) {
        if (checksLeft > 0)
            QTimer::singleShot(kFrameCheckMs, window, [window, corner, checksLeft] {
                checkFrame(window, corner, checksLeft - 1);
            });
        return;
    }
    if (window->pos() != corner) window->move(corner);
    // A place stored off this screen (a smaller screen, a title bar above the top) comes back
    // only as far as it must to be wholly on it.
    if (const QScreen* screen = window->screen())
        keepInside(window, screen->availableGeometry(), frameMargins(window));
}
}  // namespace

void placeFrameOnceFramed(QWidget* window, QPoint corner) {
    if (window == nullptr) return;
    checkFrame(QPointer<QWidget>(window), corner, kFrameChecks);
}

void placeTopRight(QWidget* window, const QWidget* owner) {
    if (window == nullptr || owner == nullptr) return;
    const QRect frame = owner->frameGeometry();
    window->move(frame.right() + 1 - window->frameGeometry().width(), frame.top());
}

}  // namespace vaskoria
