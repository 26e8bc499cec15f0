#pragma once
// The circuit analyser's small dialogs without their windows: the frequency step and wait
// time choosers and the colour rules.

#include <optional>
#include <string_view>

#include "generator/core/bode_settings.h"

namespace vaskoria::bode {

// A typed frequency step: the first "," read as ".", the first "%" removed, the rest a whole
// number (leading blanks allowed), in per cent. Nothing for a text that is not a number, and
// for 0, a negative or a non-finite step, which would never advance a sweep.
std::optional<double> parseStepPercent(std::string_view text);

// The Frequency Step box's change: the row's step (0..8), then the typed text when it reads.
void frequencyStepChanged(BodeSettings& s, int row, std::string_view text);
// The row shown for the current step, when it is one of the list's.
std::optional<int> frequencyStepRow(double step);

// The Wait Time list's change: the row's seconds; 0 stops the timer and marks the wait done.
void waitTimeChanged(BodeSettings& s, int row);
std::optional<int> waitTimeRow(int32_t seconds);

// Marker pens: (NOT (background XOR colour)) AND $FFFFFF.
constexpr uint32_t markerPen(uint32_t background, uint32_t colour) {
    return ~(background ^ colour) & 0xFFFFFFu;
}

// After the colour dialog: "Default Colors" restores the seven plot colours (not the trace
// colours); with multiple traces the trace colour goes to the current trace's slot.
struct MarkerPens {
    uint32_t vMarker = 0xFF0000, fMarker = 0xFF0000;
};
void coloursChosen(BodeSettings& s, MarkerPens& pens, bool ok, bool defaults);

}  // namespace vaskoria::bode
