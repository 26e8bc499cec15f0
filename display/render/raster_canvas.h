#pragma once
// A bitmap with a pen, drawn pixel by pixel so that every drawing covers exactly the same
// pixels: lines go from their start point up to but not including their end point, a
// polyline draws each shared vertex once, and in not-xor mode a second identical drawing
// restores every pixel. Texts use a fixed font without antialiasing in an opaque cell, so a
// text written again in the background colour leaves nothing behind.

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "display/core/trace_point.h"

namespace vaskoria {

// Colours as stored: 24-bit 0x00BBGGRR.
using Color = uint32_t;
inline constexpr Color kColorMask = 0xFFFFFF;

enum class PenMode : uint8_t { Copy, NotXor };

class RasterCanvas {
  public:
    RasterCanvas(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }

    // Replaces the picture by a blank (white) one of the same size.
    void blank();

    void setPenColor(Color colour) { penColor_ = colour & kColorMask; }
    Color penColor() const { return penColor_; }
    void setPenMode(PenMode mode) { penMode_ = mode; }
    PenMode penMode() const { return penMode_; }
    void setPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    int penWidth() const { return penWidth_; }

    // Canvas-style line drawing: the pen position moves to the end point, which is not drawn.
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2) {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }
    void polyline(std::span<const TracePoint> points);

    // One pixel in the pen colour and mode.
    void plot(int x, int y);
    // One pixel in the given colour, whatever the pen.
    void setPixel(int x, int y, Color colour);
    Color pixel(int x, int y) const;

    // Copies `picture` unscaled onto the bitmap with its top-left corner at (0, 0): a larger
    // picture is cut at the bitmap's edges, a smaller one leaves the rest as it was.
    void drawImage(const QImage& picture);

    // Paints `fill` into every pixel 4-connected to (x, y) that is not of the colour `border`.
    void floodFillBorder(int x, int y, Color border, Color fill);

    // Writes `text` with its top-left corner at (x, y), the cell filled with `background`;
    // without a background the pixels between the letters stay as they are (transparent text).
    void drawText(const QString& text, int x, int y, Color colour, std::optional<Color> background);
    void setFontPixelSize(int pixels);
    int fontPixelSize() const { return fontPixels_; }

    // The screen font: DejaVu Sans, no antialiasing.
    static QFont screenFont(int pixelSize);

  private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint32_t* pixels();
    uint32_t* row(int y) { return bits_ + static_cast<qsizetype>(y) * stride_; }
    void plotThin(int x, int y);
    void thinLine(int x1, int y1, int x2, int y2);

    QImage image_;
    int width_ = 0;
    int height_ = 0;
    std::optional<Color> blankColour_;  // set while the image is one colour after blank()
    uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0;
    Color penColor_ = 0;
    PenMode penMode_ = PenMode::Copy;
    int penWidth_ = 1;
    int penX_ = 0;
    int penY_ = 0;
    const QFont& font();
    int fontPixels_ = 11;
    std::optional<QFont> font_;
};

// Conversions between the stored 0x00BBGGRR colours and the image's pixels.
constexpr uint32_t toPixel(Color c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr Color fromPixel(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

}  // namespace vaskoria
