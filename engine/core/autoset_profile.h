#pragma once
// Where a model's autoset (autoset.h) searches differently: the rows it starts on, the time/div
// ladder and the refinement past its fastest step, how the runs are counted and how the trigger
// level is chosen. The defaults are the DQU7700's.

#include <cstdint>
#include <span>

#include "engine/core/model_tables.h"

namespace vaskoria {

// Past the ladder's last row: a run shorter than `below` presses `row` (each test on its own).
struct AutosetRefinement {
    int below;
    TimeBaseId row;
};

enum class AutosetTriggerLevel : uint8_t {
    MidSignal,  // the 0..254 slider at 255 minus the signal's middle
    Nibble,     // the 1..15 slider at 16 minus the middle over 16, "AC" pressed before "ON"
};

struct AutosetProfile {
    TimeBaseId startRow = TimeBaseId::T2ms;  // pressed with the widest range
    TimeBaseId timeStart = TimeBaseId::T5us;
    TimeBaseId timeStartDemo = TimeBaseId::T20us;
    std::span<const TimeBaseId> timeSteps{};  // slowest first; empty: 100ms .. 2us by 1-2-5
    TimeBaseId refineFrom = TimeBaseId::T2us;
    std::span<const AutosetRefinement> refinement{};  // empty: 1us .. 0.1us below 40 .. 10
    // On rows of 1000 and more `timeValue` a sample counts 10 / sampleStepFactor (rounded).
    bool runsPerDrawnPoint = false;
    AutosetTriggerLevel triggerLevel = AutosetTriggerLevel::MidSignal;
    // An instrument found missing is looked for again (the family's presence test, its "No
    // hardware response!" when it still does not answer) before the autoset starts.
    bool recheckHardware = false;
};

}  // namespace vaskoria
