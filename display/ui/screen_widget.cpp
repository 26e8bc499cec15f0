/*
 * Paints a referenced image pixel for pixel, copying just the rectangle each paint event asks for;
 * the image must outlive the widget.
 */
#include "display/ui/screen_widget.h"

#include <QPaintEvent>
#include <QPainter>

namespace vaskoria {

ScreenWidget::ScreenWidget(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(QStringLiteral("Image1"));
    setFixedSize(image_.size());
    // The image covers the whole widget, so Qt need not erase the background before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
}

}  // namespace vaskoria
