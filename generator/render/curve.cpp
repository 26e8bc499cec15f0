/*
 * Turns the generator's output table into a picture: the grid first, then one polyline whose
 * points depend on the waveform code. Square and triangle are built from ideal corner points
 * between the extremes of the first period, the sweep is reduced to one point a column, and other
 * nonzero codes are sampled over two periods. The heights all come from previewY, which applies
 * the amplitude range and the offset.
 */
#include "generator/render/curve.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace vaskoria {

namespace {

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

void drawGrid(QPainter& p, int w, int h) {
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // Multiplying before dividing spreads the remainder over the cells when w is not a multiple of
    // 10.
    for (int i = 1; i < 10; ++i) p.drawLine(i * w / 10, 0, i * w / 10, h - 1);
    for (int i = 1; i < 8; ++i) p.drawLine(0, i * h / 8, w - 1, i * h / 8);
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(Qt::black);
    p.drawLine(0, h / 2, w - 1, h / 2);
}

}  // namespace

// The table value is scaled by the range and then shifted by the offset around the middle. At
// range 7, offset code 127 and height 128, a non-sine v of 255 gives 1 * 128 / 255 * 64 + 64,
// about 96, and a sine v of 255 gives about 32, because the sine is measured the other way up.
// Offset code 255 moves the curve up by about 32.
double previewY(const GeneratorState& state, double v, int height) {
    // The clamp keeps 128 >> range between 64 and 1; a shift of 8 would make the divisor zero.
    const int range = std::clamp<int>(state.GenAmplitudeRange, 1, 7);
    const double s = 1.0 / double(128 >> range);
    const double offset = double(state.GenOffsetCode) - 127.0;
    const double level = is(state.GenWaveform, GenWaveformCode::Sine) ? 128.0 - v : v - 127.0;
    return s * level / 255.0 * height / 2.0 - height / 2.0 * offset / 255.0 + height / 2.0;
}

QImage Curve(const GeneratorState& state, int periodEntries) {
    // At least one entry is needed because the results of minmax_element are dereferenced below,
    // and the upper bound keeps the period within the table.
    periodEntries = std::clamp(periodEntries, 1, kTableEntries);
    const int w = kPreviewWidth, h = kPreviewHeight;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawGrid(p, w, h);
    if (state.GenOutputOff) return image;
    QPen pen(Qt::blue);
    pen.setWidth(2);
    p.setPen(pen);
    const auto& table = state.buffers.GenOutputTable;
    const int32_t waveform = state.GenWaveform;
    QPolygonF line;
    if (is(waveform, GenWaveformCode::Square) || is(waveform, GenWaveformCode::Triangle)) {
        const auto [lo, hi] = std::minmax_element(table.begin(), table.begin() + periodEntries);
        double top = previewY(state, *lo), bottom = previewY(state, *hi);
        if (top > bottom) std::swap(top, bottom);
        // With the flag set the shape is turned over, so the square spends its duty share at the
        // lower level.
        if (state.GenPeakOffset) std::swap(top, bottom);
        const double period = w / 2.0;
        if (is(waveform, GenWaveformCode::Square)) {
            // Limits of 1 and 99 keep both levels visible. At w = 160 a period is 80 pixels, so a
            // duty of 25 gives 20 of them.
            const double high = period * std::clamp(state.GenDutyPercent, 1, 99) / 100.0;
            for (int k = 0; k < 2; ++k) {
                const double x0 = k * period;
                line << QPointF(x0, bottom) << QPointF(x0, top) << QPointF(x0 + high, top)
                     << QPointF(x0 + high, bottom) << QPointF(x0 + period, bottom);
            }
        } else {
            for (int k = 0; k < 2; ++k) {
                const double x0 = k * period;
                line << QPointF(x0, (top + bottom) / 2) << QPointF(x0 + period / 4, top)
                     << QPointF(x0 + 3 * period / 4, bottom)
                     << QPointF(x0 + period, (top + bottom) / 2);
            }
        }
    } else if (is(waveform, GenWaveformCode::Sweep)) {
        // The sweep has no single period, so the whole table is spread over the width, `per`
        // entries to a column.
        const int per = kTableEntries / w;
        for (int x = 0; x < w; ++x) {
            const auto begin = table.begin() + x * per;
            const auto [lo, hi] = std::minmax_element(begin, begin + per);
            double v = (*lo + *hi) / 2.0;
            // A column whose entries cross the middle holds fast oscillation, and its average
            // would be a flat line. Taking the high on even columns and the low on odd ones makes
            // the polyline zigzag and fill the envelope.
            if (*lo < 127 && *hi > 127) v = (x % 2) ? *lo : *hi;
            line << QPointF(x, previewY(state, v));
        }
    } else if (waveform != 0) {
        for (int x = 0; x < w; ++x) {
            // Two periods span the width: with 8192 entries and w = 160, x = 80 reads entry 8192,
            // the start of the second period. The min holds the index at the last entry when two
            // periods are longer than the table.
            const int at = std::min(kTableEntries - 1, x * periodEntries * 2 / w);
            line << QPointF(x, previewY(state, table[at]));
        }
    }
    // Waveform code 0 adds no points, which leaves the bare grid.
    if (!line.isEmpty()) p.drawPolyline(line);
    return image;
}

}  // namespace vaskoria
