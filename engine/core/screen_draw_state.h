#pragma once
// Drawing state of the oscilloscope screen beyond the display defaults: the read-out texts the
// marker and spectrum routines produce for the screen, and the acquisition count of
// persistence ("Number of acquisitions"), which the continuous acquisition counts down.

#include <cstdint>
#include <string>

namespace vaskoria {

struct ScreenDrawState {
    // Read-outs written under the graticule: the two time markers, and in spectrum mode the
    // span, the level marker and the frequency marker.
    std::string TimeMarker1Text;
    std::string TimeMarker2Text;
    std::string SpanText;
    std::string FftLevelMarkerText;
    std::string FftFrequencyMarkerText;

    // Run stops after this many captures while "Persist" is down; 0 = no limit.
    uint32_t PersistenceAcquisitions = 0;
    uint32_t PersistenceCountdown = 0;
};

}  // namespace vaskoria
