#pragma once
// The capture path's own part of the model state: averaging restart and menu mark, the
// noise-reject ring's counters and the automatic trigger-level correction. The shared
// acquisition settings (averaging count, noise-reject switch, history counters, stop flags)
// sit in AcquisitionPanelState; the large buffers these counters index live in CaptureBuffers.

#include <cstdint>

namespace vaskoria {

struct CaptureState {
    // Cleared when averaging must restart ("Off", the spectrum analyser button, the logic
    // analyser box) and set again by the first frame read after that.
    uint8_t AveragingOn = 0;
    // The checked item of the "Average" menu in both windows: 0 for "Off", else the count.
    int32_t AverageMenuMark = 0;

    // Noise reject: a three-frame ring of accepted captures.
    int32_t NoiseRejectWriteSlot = 0;
    int32_t NoiseRejectReadSlot = 0;
    int32_t NoiseRejectLastStep = 0;

    // Automatic trigger-level correction per channel and edge, each -5..5, kept for the run.
    int32_t TrigCorrCh1Rising = 0;
    int32_t TrigCorrCh1Falling = 0;
    int32_t TrigCorrCh2Rising = 0;
    int32_t TrigCorrCh2Falling = 0;
    int32_t TrigCorrectionSum = 0;
    uint8_t TrigCorrectionSource = 0;  // source and edge seen last
    uint8_t TrigCorrectionSlope = 0;
    uint8_t TriggerLevelMoved = 0;  // set when the trigger-level slider moves
};

}  // namespace vaskoria
