#include "scope/ui/dialog_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

FramedPlaceCheck::FramedPlaceCheck(std::function<bool(const QWidget*)> framed, QObject* parent)
    : QObject(parent), framed_(std::move(framed)) {}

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
    return true;
}

void FramedPlaceCheck::cancel() {
    for (const auto& window : windows_)
        if (window) window->removeEventFilter(this);
    windows_.clear();
    check_ = nullptr;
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
            if (check_ && allFramed()) {
                // Dropped before it runs: the check moves the windows it watched.
                auto check = std::move(check_);
                cancel();
                check();
            }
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
