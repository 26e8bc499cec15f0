/*
 * Draws the editor's picture in a fixed order of grid, curve and frame, so that the curve cannot
 * cover the frame. The blank picture leaves out the curve and is otherwise built the same way, and
 * an empty table gives the same result. Widths and heights below 1 are raised to 1.
 */
#include "generator/render/wave_preview.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vaskoria {
namespace {

constexpr double kPeriodEntries = 32000.0;
const QColor kGridColour(0x80, 0x80, 0x80);

void drawGrid(QImage& image) {
    const int w = image.width(), h = image.height();
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(kGridColour, 1));
    // Cells are whole pixels: at height 128 they are 16 apart, and the ninth line at y = 128 falls
    // just outside, where the frame marks the edge instead.
    for (int i = 0; i <= 8; ++i) p.drawLine(0, i * (h / 8), w - 1, i * (h / 8));
    for (int j = 0; j <= 10; ++j) p.drawLine(j * (w / 10), 0, j * (w / 10), h - 1);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, h / 2, w - 1, h / 2);
}

void drawFrame(QImage& image) {
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
}

}  // namespace

int editorPreviewY(int32_t v, int height) {
    // The factor 1.5 leaves room at both ends: at height 128, v = 0 gives 16, v = 127 gives 64 and
    // v = 255 gives 112.
    return static_cast<int>(std::nearbyint((v - 127) * 1.5 / 255.0 * height / 2.0 + height / 2.0));
}

QImage editorPreviewBlank(int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    drawGrid(image);
    drawFrame(image);
    return image;
}

QImage editorPreview(std::span<const int32_t> table, int width, int height) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    drawGrid(image);
    // valueAt relies on this check: with an empty table, size() - 1 would wrap round and the index
    // would be out of bounds.
    if (!table.empty()) {
        const auto valueAt = [&table](double c) {
            const auto at = static_cast<size_t>(std::max(0.0, std::nearbyint(c)));
            return table[std::min(at, table.size() - 1)];
        };
        QPainter p(&image);
        p.setPen(QPen(Qt::blue, 2));
        const int h = image.height();
        // At width 160 each column advances 400 entries.
        const double step = 2 * kPeriodEntries / image.width();
        QPoint last(0, editorPreviewY(valueAt(0), h));
        double c = 0;
        // Going to x = width, one past the last column, takes the curve right up to the edge.
        for (int x = 0; x <= image.width(); ++x) {
            const QPoint next(x, editorPreviewY(valueAt(c), h));
            p.drawLine(last, next);
            last = next;
            c += step;
            // The second period starts here. At width 160, c reaches 32000 at x = 80, which is
            // still drawn, and the next step of 32400 goes back to 0 for x = 81.
            if (c > kPeriodEntries) c = 0;
        }
    }
    drawFrame(image);
    return image;
}

}  // namespace vaskoria
