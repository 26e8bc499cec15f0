/*
 * Paints the image of a borrowed recorder screen at 0,0 in a widget kept at exactly that image's
 * size, so mouse positions passed to the callbacks are image pixels too. Without a screen it
 * paints white.
 */
#include "recorder/ui/recorder_screen_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "recorder/render/recorder_screen.h"

namespace vaskoria::recorder {

RecorderScreenWidget::RecorderScreenWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    const auto& profile = scopeRecorderScreen();
    setFixedSize(profile.imageWidth, profile.imageHeight);
    // Qt skips clearing the background, so paintEvent() has to cover the whole widget in either
    // branch.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RecorderScreenWidget::setScreen(RecorderScreen* screen) {
    screen_ = screen;
    if (screen != nullptr)
        setFixedSize(screen->profile().imageWidth, screen->profile().imageHeight);
    update();
}

void RecorderScreenWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (screen_ == nullptr) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.drawImage(0, 0, screen_->shownImage());
}

void RecorderScreenWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // An unset callback is skipped, as calling an empty std::function would throw.
    if (event->button() == Qt::LeftButton && leftDown) leftDown(p.x(), p.y());
    if (event->button() == Qt::RightButton && rightDown) rightDown(p.x(), p.y());
}

void RecorderScreenWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (moved) moved(p.x(), p.y());
}

void RecorderScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && leftUp) leftUp();
}

}  // namespace vaskoria::recorder
