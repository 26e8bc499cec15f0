#pragma once
// What the oscilloscope reads and sets of the generator panel, the circuit analyser and the
// transient recorder (their own state lives with them).

#include <cstdint>

#include "engine/core/screen_colors.h"

namespace vaskoria {

struct GeneratorLinkState {
    int32_t HW_Gen = 0;            // generator hardware code; 0 disables all sending
    uint8_t GenOutputMode = 1;     // 1 idle/off, 2 on
    uint8_t WaveEditorClosed = 1;  // cleared when the user cancels the wave editor's close
    uint8_t BodeStop = 0;          // stop request of the circuit analyser's sweep
    uint8_t BodeRunning = 0;       // the sweep runs
    uint8_t BodeVRangeLocked = 0;  // the analyser holds the CH1 range
    uint8_t GenApplying = 0;       // the generator panel computes or sends its output
};

struct RecorderLinkState {
    // Copy of the scope's colours as the recorder was last told of them; black until the
    // scope's start-up hands them over.
    ScreenColors RecColors{0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t RecScreenDirty = 0;
};

}  // namespace vaskoria
