/*
 * Converts between the screen's named colours and an eight-entry set, and picks the pen for each
 * channel's trace from the display mode.
 */
#include "display/core/colour_sets.h"

namespace vaskoria {

ColourSet coloursOf(const ScreenColors& c) {
    return {c.ColorBackground, c.ColorCh1,      c.ColorCh2,        c.ColorMath1,
            c.ColorMath2,      c.ColorDarkGrid, c.ColorBrightGrid, c.ColorTimeMarker};
}

// Indices follow the order coloursOf writes; the mask drops the top byte, so 0xFF102030 is stored
// as 0x102030.
void setColours(ScreenColors& c, const ColourSet& set) {
    c.ColorBackground = set[0] & 0xFFFFFFu;
    c.ColorCh1 = set[1] & 0xFFFFFFu;
    c.ColorCh2 = set[2] & 0xFFFFFFu;
    c.ColorMath1 = set[3] & 0xFFFFFFu;
    c.ColorMath2 = set[4] & 0xFFFFFFu;
    c.ColorDarkGrid = set[5] & 0xFFFFFFu;
    c.ColorBrightGrid = set[6] & 0xFFFFFFu;
    c.ColorTimeMarker = set[7] & 0xFFFFFFu;
}

// Later tests override earlier ones: with InvertCh2 and InvertCh1 both set, channel 1 gets
// Math2XorPen and channel 2 Ch2XorPen. With no flag set, both trace pens keep their previous
// values.
void chooseTracePens(ScreenColors& c, const DisplayState& d) {
    if (d.MathSum || d.MathDiff || d.MathXY) {
        c.Ch1TracePen = c.Math1XorPen;
        c.Ch2TracePen = c.Ch2XorPen;
    }
    if (d.InvertCh2) {
        c.Ch1TracePen = c.Ch1XorPen;
        c.Ch2TracePen = c.Math2XorPen;
    }
    if (d.InvertCh1) {
        c.Ch1TracePen = c.Math2XorPen;
        c.Ch2TracePen = c.Ch2XorPen;
    }
    if (d.NoMath) {
        c.Ch1TracePen = c.Ch1XorPen;
        c.Ch2TracePen = c.Ch2XorPen;
    }
}

// The trace pens are copies of the XOR pens, so derivePens has to run first.
void deriveScreenPens(ScreenColors& c, const DisplayState& d, bool brightGrid) {
    derivePens(c, brightGrid);
    chooseTracePens(c, d);
}

}  // namespace vaskoria
