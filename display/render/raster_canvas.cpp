#include "display/render/raster_canvas.h"

#include "display/core/line_walk.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vaskoria {

namespace {
constexpr const char* kScreenFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

QFont RasterCanvas::screenFont(int pixelSize) {
    static const bool registered = [] {
        if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) return true;
        return QFontDatabase::addApplicationFont(QString::fromLatin1(kScreenFontFile)) >= 0;
    }();
    (void)registered;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

RasterCanvas::RasterCanvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32), width_(width), height_(height) {
    blank();
}

void RasterCanvas::blank() {
    image_.fill(QColor(255, 255, 255));
    blankColour_ = 0xFFFFFF;
}

// The font needs the GUI application; it is made at the first text.
const QFont& RasterCanvas::font() {
    if (!font_) font_ = screenFont(fontPixels_);
    return *font_;
}

void RasterCanvas::setFontPixelSize(int pixels) {
    fontPixels_ = pixels;
    font_.reset();
}

// The writable buffer, taken again only when the image is shared (a shallow copy was made)
// or its buffer has changed. Each public drawing operation calls it once; the inner loops
// then address rows directly.
uint32_t* RasterCanvas::pixels() {
    blankColour_.reset();
    if (!image_.isDetached() || bits_ != reinterpret_cast<const uint32_t*>(image_.constBits())) {
        bits_ = reinterpret_cast<uint32_t*>(image_.bits());
        stride_ = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(uint32_t));
    }
    return bits_;
}

void RasterCanvas::setPixel(int x, int y, Color colour) {
    if (!inside(x, y)) return;
    pixels();
    row(y)[x] = toPixel(colour);
}

void RasterCanvas::drawImage(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(width_, source.width());
    const int h = std::min(height_, source.height());
    if (w <= 0 || h <= 0) return;
    pixels();
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        uint32_t* to = row(y);
        for (int x = 0; x < w; ++x) to[x] = 0xFF000000u | from[x];
    }
}

Color RasterCanvas::pixel(int x, int y) const {
    if (!inside(x, y)) return 0;
    return fromPixel(reinterpret_cast<const uint32_t*>(image_.constScanLine(y))[x]);
}

void RasterCanvas::plotThin(int x, int y) {
    if (!inside(x, y)) return;
    uint32_t& p = row(y)[x];
    const uint32_t pen = toPixel(penColor_);
    if (penMode_ == PenMode::Copy)
        p = pen;
    else
        p = 0xFF000000u | (~(pen ^ p) & 0x00FFFFFFu);  // the same in either byte order
}

void RasterCanvas::plot(int x, int y) {
    plotThin(x, y);
}

void RasterCanvas::thinLine(int x1, int y1, int x2, int y2) {
    walkLine(x1, y1, x2, y2, [this](int x, int y) { plotThin(x, y); });
}

void RasterCanvas::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::lineTo(int x, int y) {
    pixels();
    if (penWidth_ <= 1) {
        thinLine(penX_, penY_, x, y);
    } else {
        // A wide pen is drawn as parallel thin lines across the minor axis, so no pixel is
        // covered twice: columns x-1, x for width 2 on a steep line, rows for a flat one.
        const bool steep = std::abs(y - penY_) >= std::abs(x - penX_);
        const int first = -(penWidth_ / 2);
        for (int k = first; k < first + penWidth_; ++k) {
            if (steep)
                thinLine(penX_ + k, penY_, x + k, y);
            else
                thinLine(penX_, penY_ + k, x, y + k);
        }
    }
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::polyline(std::span<const TracePoint> points) {
    if (points.empty()) return;
    moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
}

void RasterCanvas::floodFillBorder(int x, int y, Color border, Color fill) {
    if (!inside(x, y)) return;
    // On a blank image every pixel is connected to every other: the fill paints all of it,
    // or nothing when the blank is of the border colour.
    if (blankColour_) {
        const Color blankColour = *blankColour_;
        if ((blankColour & kColorMask) != (border & kColorMask)) {
            image_.fill(QColor::fromRgb(toPixel(fill)));
            blankColour_ = fill & kColorMask;
        }
        return;
    }
    const uint32_t borderPixel = toPixel(border);
    const uint32_t fillPixel = toPixel(fill);
    const int w = width_;
    const int h = height_;
    pixels();
    // A painted pixel of the border colour closes itself; only a fill of another colour needs
    // a mark to keep the fill from running over it again.
    const bool mark = fillPixel != borderPixel;
    std::vector<uint8_t> done(mark ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0, 0);
    const auto open = [&](const uint32_t* line, int px, int py) {
        return line[px] != borderPixel &&
               !(mark &&
                 done[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)]);
    };
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        const auto [sx, sy] = stack.back();
        stack.pop_back();
        uint32_t* line = row(sy);
        if (!open(line, sx, sy)) continue;
        int left = sx;
        while (left > 0 && open(line, left - 1, sy)) --left;
        int right = sx;
        while (right + 1 < w && open(line, right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            line[px] = fillPixel;
            if (mark)
                done[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(px)] =
                    1;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            const uint32_t* next = row(ny);
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool o = open(next, px, ny);
                if (o && !inRun) stack.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
}

void RasterCanvas::drawText(const QString& text, int x, int y, Color colour,
                            std::optional<Color> background) {
    if (text.isEmpty()) return;
    blankColour_.reset();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (background) painter.fillRect(cell, QColor::fromRgb(toPixel(*background)));
    painter.setPen(QColor::fromRgb(toPixel(colour)));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace vaskoria
