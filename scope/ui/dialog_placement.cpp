#include "scope/ui/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

void placeTopRight(QWidget* window, const QWidget* owner) {
    if (window == nullptr || owner == nullptr) return;
    const QRect frame = owner->frameGeometry();
    window->move(frame.right() + 1 - window->frameGeometry().width(), frame.top());
}

}  // namespace vaskoria
