#pragma once
// Drawing of the circuit analyser's plot on its image: graticule, axis texts, traces from the
// table's plan, the frame strips frozen during a sweep, marker lines in not-XOR (drawing one
// twice removes it) and the annotation.

#include <QImage>
#include <array>
#include <string>
#include <vector>

#include "generator/core/bode_annotation.h"
#include "generator/core/bode_markers.h"
#include "generator/core/bode_plot_model.h"

namespace vaskoria::bode {

QColor qcolour(uint32_t bgr);  // 24-bit colour with blue in the high byte

class BodeCanvas {
  public:
    explicit BodeCanvas(QImage& image) : image_(image) {}

    void graticule(const BodeSettings& s, const PlotGeometry& g);
    void texts(const BodeSettings& s, const std::vector<AxisText>& texts);
    void traces(const BodeSettings& s, const std::vector<TracePlan>& plan, bool phase);
    void line(uint32_t colour, bool dotted, int x0, int y0, int x1, int y1);
    void frame(const BodeSettings& s, const PlotGeometry& g);
    // The four frame strips (bottom, top, right, left) copied out of the image, and back.
    std::array<QImage, 4> freezeStrips(const PlotGeometry& g) const;
    void restoreStrips(const PlotGeometry& g, const std::array<QImage, 4>& strips);
    // Not-XOR marker lines: vertical from the plot top + 1 to the bottom, horizontal from the
    // left + 1 to the right.
    void markerLines(const MarkerState& m, uint32_t vPen, uint32_t fPen, bool solid);
    void markerLine(const MarkerState& m, MarkerKind kind, uint32_t pen, bool solid);
    void text(uint32_t colour, int x, int y, const std::string& text, bool transparent = true,
              uint32_t background = 0xFFFFFF);
    void annotation(const Annotation& note, uint32_t colour, uint32_t background);

  private:
    QImage& image_;
};

}  // namespace vaskoria::bode
