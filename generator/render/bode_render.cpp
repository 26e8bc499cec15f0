/*
 * Paints the plot in layers on an image held by reference, so what one call draws stays for the
 * next. Each drawing method opens its own QPainter and lets it end on return; an image takes only
 * one active painter at a time, so no method calls another while its own painter lives. The usual
 * order is graticule, texts, freezeStrips, traces, restoreStrips: traces may run out of the plot
 * area, and the strips saved beforehand cover the overrun. Marker lines come after that, because
 * their pixels depend on what already lies beneath them.
 */
#include "generator/render/bode_render.h"

#include <QFont>
#include <QPainter>
#include <vector>

namespace vaskoria::bode {

// Red sits in the lowest byte, so 0x0000FF becomes QColor(255, 0, 0) and 0xFF0000 becomes
// QColor(0, 0, 255). Bits above the 24th are dropped.
QColor qcolour(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {
QFont plotFont() {
    QFont f(QStringLiteral("Sans Serif"));
    // A size in pixels, unlike one in points, does not vary with the image's resolution setting.
    f.setPixelSize(11);
    return f;
}
}  // namespace

void BodeCanvas::graticule(const BodeSettings& s, const PlotGeometry& g) {
    image_.fill(qcolour(s.BodeColBackground));
    QPainter p(&image_);
    p.setPen(QPen(qcolour(s.BodeColGrid), 1));
    // The bode:: prefix is needed: inside the class the member of the same name hides the free
    // function.
    const auto grid = bode::graticule(s, g);
    for (int y : grid.rows) p.drawLine(g.M, y, g.M + g.W, y);
    for (int x : grid.columns) p.drawLine(x, g.M, x, g.M + g.H);
    p.setPen(QPen(qcolour(s.BodeColBorder), 1));
    // Drawn after the grid so that the border covers the ends of the grid lines. With a one-pixel
    // pen the right and bottom edges fall on g.M + g.W and g.M + g.H.
    p.drawRect(g.M, g.M, g.W, g.H);
}

void BodeCanvas::frame(const BodeSettings& s, const PlotGeometry& g) {
    QPainter p(&image_);
    p.setPen(QPen(qcolour(s.BodeColBorder), 1));
    p.drawRect(g.M, g.M, g.W, g.H);
}

void BodeCanvas::texts(const BodeSettings& s, const std::vector<AxisText>& texts) {
    QPainter p(&image_);
    p.setFont(plotFont());
    p.setPen(qcolour(s.BodeColText));
    const QFontMetrics fm(p.font());
    for (const auto& t : texts) {
        const QString q = QString::fromStdString(t.text);
        // For right-aligned text t.x is where the text ends: at t.x = 40 a text 25 pixels wide
        // starts at 15.
        const int x = t.rightAligned ? t.x - fm.horizontalAdvance(q) : t.x;
        // drawText wants the baseline while t.y is the top of the text, hence the added ascent.
        p.drawText(x, t.y + fm.ascent(), q);
    }
}

void BodeCanvas::line(uint32_t colour, bool dotted, int x0, int y0, int x1, int y1) {
    QPainter p(&image_);
    p.setPen(QPen(qcolour(colour), 1, dotted ? Qt::DotLine : Qt::SolidLine));
    p.drawLine(x0, y0, x1, y1);
}

// One painter for the whole plan: a table of many rows is drawn in one pass. Each segment is
// its own line, as `line` draws it, so the dots of a phase trace start again at each point.
void BodeCanvas::traces(const BodeSettings&, const std::vector<TracePlan>& plan, bool phase) {
    QPainter p(&image_);
    std::vector<QLine> lines;
    for (const auto& t : plan) {
        // A segment needs two points, so an empty or one-point trace draws nothing.
        if (t.points.size() < 2) continue;
        lines.clear();
        for (std::size_t i = 1; i < t.points.size(); ++i)
            lines.emplace_back(t.points[i - 1].x, t.points[i - 1].y, t.points[i].x, t.points[i].y);
        p.setPen(QPen(qcolour(t.colour), 1, Qt::SolidLine));
        p.drawLines(lines.data(), int(lines.size()));
        if (!phase) continue;
        lines.clear();
        for (std::size_t i = 1; i < t.points.size(); ++i)
            lines.emplace_back(t.points[i - 1].x, t.points[i - 1].phaseY, t.points[i].x,
                               t.points[i].phaseY);
        p.setPen(QPen(qcolour(t.colour), 1, Qt::DotLine));
        p.drawLines(lines.data(), int(lines.size()));
    }
}

// The top and bottom strips take the full width and the side strips only the height between them,
// so no pixel is stored twice. With w = 530, h = 300 and m = 20 the bottom strip starts at y = 280
// and the right one is 20 x 260 at (510, 20).
std::array<QImage, 4> BodeCanvas::freezeStrips(const PlotGeometry& g) const {
    const int w = image_.width(), h = image_.height(), m = g.M;
    return {image_.copy(0, h - m, w, m), image_.copy(0, 0, w, m),
            image_.copy(w - m, m, m, h - 2 * m), image_.copy(0, m, m, h - 2 * m)};
}

// The indexes must keep the order of freezeStrips, and the image size and g.M must be the same as
// when the strips were taken, or they land in the wrong place.
void BodeCanvas::restoreStrips(const PlotGeometry& g, const std::array<QImage, 4>& strips) {
    const int w = image_.width(), h = image_.height(), m = g.M;
    QPainter p(&image_);
    p.drawImage(0, h - m, strips[0]);
    p.drawImage(0, 0, strips[1]);
    p.drawImage(w - m, m, strips[2]);
    p.drawImage(0, m, strips[3]);
}

void BodeCanvas::markerLine(const MarkerState& m, MarkerKind kind, uint32_t pen, bool solid) {
    QPainter p(&image_);
    // The result is NOT pen XOR pixel: a black pen inverts the pixel and a white one leaves it
    // alone. Removing a line takes the same ends, colour and dot style as drawing it; a dotted
    // line does not remove a solid one.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(qcolour(pen), 1, solid ? Qt::SolidLine : Qt::DotLine));
    if (kind == MarkerKind::Frequency)
        p.drawLine(m.fx, m.top + 1, m.fx, m.bottom);
    else
        p.drawLine(m.left + 1, kind == MarkerKind::Level1 ? m.y1 : m.y2, m.right,
                   kind == MarkerKind::Level1 ? m.y1 : m.y2);
}

void BodeCanvas::markerLines(const MarkerState& m, uint32_t vPen, uint32_t fPen, bool solid) {
    if (!m.active()) return;
    markerLine(m, MarkerKind::Level1, vPen, solid);
    // A y2 of zero or less means that there is no second level line.
    if (m.y2 > 0) markerLine(m, MarkerKind::Level2, vPen, solid);
    markerLine(m, MarkerKind::Frequency, fPen, solid);
}

void BodeCanvas::text(uint32_t colour, int x, int y, const std::string& t, bool transparent,
                      uint32_t background) {
    QPainter p(&image_);
    p.setFont(plotFont());
    const QFontMetrics fm(p.font());
    const QString q = QString::fromStdString(t);
    // The box is measured with the font set above, so it fits this text only; a longer text drawn
    // there earlier would stick out.
    if (!transparent) p.fillRect(x, y, fm.horizontalAdvance(q), fm.height(), qcolour(background));
    p.setPen(qcolour(colour));
    p.drawText(x, y + fm.ascent(), q);
}

void BodeCanvas::annotation(const Annotation& note, uint32_t colour, uint32_t background) {
    // Lines are 13 pixels apart, so the third line starts at note.y + 26.
    for (std::size_t i = 0; i < note.lines.size(); ++i)
        text(colour, note.x, note.y + 13 * int(i), note.lines[i], note.transparent, background);
}

}  // namespace vaskoria::bode
