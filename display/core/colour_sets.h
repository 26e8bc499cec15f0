#pragma once
// The colour dialog's two complete default sets and the choice of the trace pens by the math
// mode. The eight colours are kept in their stored order: background, CH1, CH2, math 1,
// math 2, dark grid, bright grid, time marker.

#include <array>
#include <cstdint>

#include "engine/core/display_state.h"
#include "engine/core/screen_colors.h"

namespace vaskoria {

using ColourSet = std::array<uint32_t, 8>;

// A channel label shown grey (the channel switched off) keeps its grey through a colour change.
inline constexpr uint32_t kGreyLabelColour = 0x808080;

inline constexpr ColourSet kBrightScreenSet{0xF5FFFF, 0xDC0000, 0x0000DC, 0xFF0080,
                                            0xFF00FF, 0xC0C0C0, 0x808080, 0x400080};
inline constexpr ColourSet kBlackScreenSet{0x000000, 0x00FFFF, 0x00FF00, 0xFFFFFF,
                                           0xFF00FF, 0x800000, 0xFF0000, 0xFFFF00};

ColourSet coloursOf(const ScreenColors& colors);
void setColours(ScreenColors& colors, const ColourSet& set);

// The two trace pens by the math mode, tested in this order with the last that applies
// winning: a math trace (sum, difference, XY) Math1/Ch2, "Invert CH2" Ch1/Math2, "Invert CH1"
// Math2/Ch2, no math shown Ch1/Ch2.
void chooseTracePens(ScreenColors& colors, const DisplayState& display);

// Every pen again from the colours: the XOR and grid pens, the grid colour by the
// "Bright Grid" tick and the trace pens by the math mode.
void deriveScreenPens(ScreenColors& colors, const DisplayState& display, bool brightGrid);

// The colour a pixel shows when an XOR pen is drawn on the background: the pen's own colour.
constexpr uint32_t trueColour(uint32_t pen, uint32_t background) {
    return ~(pen ^ background) & 0xFFFFFFu;
}

}  // namespace vaskoria
