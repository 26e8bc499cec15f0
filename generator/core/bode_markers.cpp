/*
 * Keeps marker positions in image pixels and turns them into read-out text. A click on a mode
 * decides which markers count, a press then takes the nearest one, moves shift it within the plot
 * and a release ends the drag. The read-outs map pixels back to frequency, level or phase through
 * the current settings, so they need the geometry the marker state was made with.
 */
#include "generator/core/bode_markers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vaskoria::bode {
namespace {

std::string fixed(double value, int decimals, std::size_t width) {
    char buffer[64];
    auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string t = r.ec == std::errc{} ? std::string(buffer, r.ptr) : "0";
    if (t.size() < width) t.insert(0, width - t.size(), ' ');
    return t;
}

std::string number(double v) {
    return fixed(v, v >= 100 ? 0 : v >= 10 ? 1 : 2, 2);
}

}  // namespace

MarkerState MarkerState::initial(const PlotGeometry& g) {
    MarkerState m;
    m.fx = g.M + 13;
    m.y1 = g.M + 13;
    m.y2 = g.height - g.M - 13;
    m.left = g.M;
    m.top = g.M;
    m.right = g.width - g.M;
    m.bottom = g.height - g.M;
    return m;
}

void markerModeClick(MarkerState& m, MarkerMode mode, const PlotGeometry& g) {
    const bool wasTicked = m.ticked == mode;
    m.phase = mode == MarkerMode::FPh;
    m.ticked = wasTicked ? std::nullopt : std::optional(mode);
    m.on = m.ticked.has_value();
    // At -300 y2 lies above top, which tells levelReadout that a single level marker is in use.
    // FdV brings it back to 13 pixels above the lower edge.
    if (m.on) m.y2 = mode == MarkerMode::FdV ? g.height + m.top - 2 * g.M - 13 : -300;
}

MarkerKind markerPress(MarkerState& m, int x, int y, bool sweepRunning) {
    if (!m.active() || sweepRunning) return MarkerKind::None;
    const int df = std::abs(x - m.fx), d1 = std::abs(y - m.y1), d2 = std::abs(y - m.y2);
    // A tie goes to the frequency marker: with fx 100 and y1 50 nearest, a press at (110, 55)
    // takes Level1, one at (105, 55) takes Frequency.
    m.kind = std::min(d1, d2) < df ? (d2 < d1 ? MarkerKind::Level2 : MarkerKind::Level1)
                                   : MarkerKind::Frequency;
    m.dragging = true;
    // The drag starts from the marker and not from the pointer, so a release without a move writes
    // the same place back.
    m.dragX = m.fx;
    m.dragY = m.kind == MarkerKind::Level2 ? m.y2 : m.y1;
    return m.kind;
}

bool markerMove(MarkerState& m, int x, int y, const PlotGeometry& g) {
    if (!m.dragging) return false;
    if (m.kind == MarkerKind::Frequency) {
        if (x == m.dragX) return false;
        m.dragX = std::clamp(x, m.left, m.left + g.W);
        m.fx = m.dragX;
        return true;
    }
    if (y == m.dragY) return false;
    m.dragY = std::clamp(y, m.top, m.top + g.H);
    (m.kind == MarkerKind::Level2 ? m.y2 : m.y1) = m.dragY;
    return true;
}

bool markerRelease(MarkerState& m) {
    if (!m.dragging) return false;
    m.dragging = false;
    if (m.kind == MarkerKind::Frequency) {
        m.fx = m.dragX;
        return true;
    }
    (m.kind == MarkerKind::Level2 ? m.y2 : m.y1) = m.dragY;
    return false;
}

std::string frequencyReadout(const MarkerState& m, const BodeSettings& s, const PlotGeometry& g,
                             bool dragging) {
    const double p = m.fx - m.left;
    const double end = s.BodeEndFreq / 10.0;
    const double ratio = std::max(s.BodeRatio, 1);
    // On the log scale the left edge is end / ratio and the right edge is end: with 10000 Hz,
    // ratio 1000 and W 500, pixel 250 gives 10^1.5 * 10, about 316 Hz.
    double f =
        s.BodeLogScale ? std::pow(10.0, std::log10(ratio) * p / g.W) * end / ratio : end * p / g.W;
    std::string unit = "Hz     ";
    if (f >= 1000) {
        f /= 1000;
        unit = "kHz     ";
    }
    std::string text = number(f) + unit;
    if (dragging)
        text += ' ';
    else
        text = text.substr(0, 10);
    return "f: " + text;
}

std::string levelReadout(const MarkerState& m, const BodeSettings& s, const PlotGeometry& g,
                         const CurrentRange& range) {
    const std::string unit = range.millivolts ? "mVrms     " : "Vrms     ";
    // A parked marker counts as lying at the top edge, so d becomes the other marker's distance
    // from the top.
    const int a1 = std::max(m.y1, m.top), a2 = std::max(m.y2, m.top);
    const double d = std::abs(a1 - a2);
    const bool one = m.y1 < m.top || m.y2 < m.top;
    // The middle of the plot is 0 degrees, the top +180 and the bottom -180.
    const auto phaseText = [&] { return "ph: " + fixed((0.5 - d / g.H) * 360, 1, 0) + "deg   "; };
    if (s.BodeVScale == 0) {
        if (one) {
            if (m.y1 > m.bottom && m.y2 > m.bottom) return {};
            if (m.phase) return phaseText();
            const double v = range.fullScale - d * range.fullScale / g.H;
            return "V: " + fixed(v, v < 10 ? 2 : 1, 2) + unit;
        }
        const double v = range.fullScale * d / g.H;
        return "dV: " + fixed(v, v < 10 ? 2 : 1, 2) + unit;
    }
    // A division is a tenth of H: 54 pixels of 270 at 10 dB per division make 20.0 dB.
    const double k = s.BodeVScale;
    if (!one) return "dV: " + fixed(d * k / (g.H / 10.0), 1, 0) + "dB   ";
    if (m.phase) return phaseText();
    return "V: " + fixed(range.dbvTop - d * k / (g.H / 10.0), 1, 0) + "dBV   ";
}

}  // namespace vaskoria::bode
