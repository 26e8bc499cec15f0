/*
 * Paints one digit as seven filled rectangles on a widget of fixed size. The setters only store
 * the digit or the colours and call update(), so nothing is drawn until Qt delivers the paint
 * event, where the stored value becomes a bit mask.
 */
#include "logger/ui/seven_segment.h"

#include <QPainter>

namespace vaskoria::logger {

SevenSegmentDigit::SevenSegmentDigit(QWidget* parent) : QWidget(parent) {
    setFixedSize(35, 55);
}

uint8_t SevenSegmentDigit::segments(int digit) {
    static constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                              0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The unsigned cast keeps the index within 0 to 9 even for a negative digit; 12 shows as 2.
    return kSegments[static_cast<unsigned>(digit) % 10];
}

void SevenSegmentDigit::setValue(int digit) {
    value_ = digit;
    update();
}

void SevenSegmentDigit::setColors(QColor lit, QColor unlit) {
    lit_ = lit;
    unlit_ = unlit;
    update();
}

void SevenSegmentDigit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    const int w = width(), h = height();
    // At 35 by 55, t is 4 and mid is 27: upper uprights cover rows 7 to 24, the middle bar 25 to
    // 28, lower uprights 29 to 46.
    const int t = std::max(3, w / 8);  // segment thickness
    const int m = 3;                   // margin
    const int mid = h / 2;
    const QRect bars[7] = {
        {m + t, m, w - 2 * (m + t), t},                    // a
        {w - m - t, m + t, t, mid - m - t - t / 2},        // b
        {w - m - t, mid + t / 2, t, mid - m - t - t / 2},  // c
        {m + t, h - m - t, w - 2 * (m + t), t},            // d
        {m, mid + t / 2, t, mid - m - t - t / 2},          // e
        {m, m + t, t, mid - m - t - t / 2},                // f
        {m + t, mid - t / 2, w - 2 * (m + t), t},          // g
    };
    const uint8_t lit = segments(value_);
    for (int s = 0; s < 7; ++s) p.fillRect(bars[s], (lit >> s) & 1 ? lit_ : unlit_);
}

}  // namespace vaskoria::logger
