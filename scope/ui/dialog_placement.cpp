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

}  // namespace vaskoria
