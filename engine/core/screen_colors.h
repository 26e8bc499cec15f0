#pragma once
// The eight screen colours (24-bit, 0xBBGGRR as stored) and the pens derived from them.

#include <cstdint>

namespace vaskoria {

struct ScreenColors {
    uint32_t ColorBackground = 0xF5FFFF;
    uint32_t ColorCh1 = 0xDC0000;
    uint32_t ColorCh2 = 0x0000DC;
    uint32_t ColorMath1 = 0xFF0080;
    uint32_t ColorMath2 = 0xFF00FF;
    uint32_t ColorDarkGrid = 0xC0C0C0;
    uint32_t ColorBrightGrid = 0x808080;
    uint32_t ColorTimeMarker = 0x400080;

    uint32_t Ch1XorPen = 0;
    uint32_t Ch2XorPen = 0;
    uint32_t Math1XorPen = 0;
    uint32_t Math2XorPen = 0;
    uint32_t MarkerXorPen = 0;
    uint32_t DarkGridPen = 0;
    uint32_t BrightGridPen = 0;
    uint32_t GridColor = 0;
    uint32_t Ch1TracePen = 0;
    uint32_t Ch2TracePen = 0;

    uint8_t BrightScreenDefaults = 0;
    // Set only by the colour dialog's default-set buttons: starting at 0 keeps the first
    // "Cancel" from replacing the user's stored colours with a default set.
    uint8_t DefaultColorsChosen = 0;
};

// An XOR pen shows `colour` on `background` when drawn in not-xor mode.
constexpr uint32_t xorPen(uint32_t colour, uint32_t background) {
    return ~(colour ^ background) & 0xFFFFFFu;
}

// Derives the XOR, trace and grid pens from the colours; the grid colour follows the
// "Bright Grid" choice.
constexpr void derivePens(ScreenColors& c, bool brightGrid) {
    c.Ch1XorPen = xorPen(c.ColorCh1, c.ColorBackground);
    c.Ch2XorPen = xorPen(c.ColorCh2, c.ColorBackground);
    c.Math1XorPen = xorPen(c.ColorMath1, c.ColorBackground);
    c.Math2XorPen = xorPen(c.ColorMath2, c.ColorBackground);
    c.MarkerXorPen = xorPen(c.ColorTimeMarker, c.ColorBackground);
    c.Ch1TracePen = c.Ch1XorPen;
    c.Ch2TracePen = c.Ch2XorPen;
    c.DarkGridPen = c.ColorDarkGrid;
    c.BrightGridPen = c.ColorBrightGrid;
    c.GridColor = brightGrid ? c.BrightGridPen : c.DarkGridPen;
}

}  // namespace vaskoria
