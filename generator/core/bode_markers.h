#pragma once
// The circuit analyser's markers without the window: the three modes, which marker a press
// takes, the limits of a drag and the read-out texts.

#include <optional>
#include <string>

#include "generator/core/bode_plot_model.h"
#include "generator/core/bode_settings.h"

namespace vaskoria::bode {

enum class MarkerMode : uint8_t { FV, FdV, FPh };  // "f && V", "f && dV", "f && ph"
enum class MarkerKind : uint8_t { None = 0, Frequency = 1, Level1 = 3, Level2 = 4 };

struct MarkerState {
    std::optional<MarkerMode> ticked;
    bool on = false;     // BodeMarkersOn
    bool phase = false;  // BodeMarkersPhase
    int fx = 0, y1 = 0, y2 = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool dragging = false;
    MarkerKind kind = MarkerKind::None;
    int dragX = 0, dragY = 0;
    bool foreign = false;  // BodeForeignImage
    static MarkerState initial(const PlotGeometry& g);
    bool active() const { return on && !foreign; }
};

// A mode menu item: the other two unticked, this one toggled.
void markerModeClick(MarkerState& m, MarkerMode mode, const PlotGeometry& g);

// Left button down: the marker taken (None when markers are off, a sweep runs or the plot
// shows a foreign image).
MarkerKind markerPress(MarkerState& m, int x, int y, bool sweepRunning);
// Move while dragging: true when the marker moved.
bool markerMove(MarkerState& m, int x, int y, const PlotGeometry& g);
// Left button up: true when the frequency marker was released (the scope's spectrum marker
// line flag is then set).
bool markerRelease(MarkerState& m);

// "f: " + frequency at the marker; `dragging`: the drag form (one more blank, not cut).
std::string frequencyReadout(const MarkerState& m, const BodeSettings& s, const PlotGeometry& g,
                             bool dragging = false);
// The level, difference or phase read-out; empty when nothing is to be written.
std::string levelReadout(const MarkerState& m, const BodeSettings& s, const PlotGeometry& g,
                         const CurrentRange& range);

}  // namespace vaskoria::bode
