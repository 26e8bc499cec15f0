#pragma once
// What a model's settings snapshots hold beside the keys its panel decides
// (settings_snapshot.h): the span keys and the sections and keys of the windows and menus a
// build may lack. The defaults are the DQU7700's files.

#include <span>
#include <string_view>

#include "engine/core/model_tables.h"

namespace vaskoria {

// A [FFT] key and the row whose span button it stores.
struct SnapshotSpanKey {
    std::string_view key;
    TimeBaseId row;
};

struct SnapshotFormat {
    // [FFT] keys; empty: the DQU7700's ("120Hz" .. "25MHz").
    std::span<const SnapshotSpanKey> spanKeys{};
    bool persistence = true;    // [Persistence] and its dialog
    bool average = true;        // [Average] and [Trigger] HF_Reject
    bool dotJoin = true;        // [View] DotJoin
    bool vectorAverage = true;  // [FFT_Options] VectorAverage
    bool ch1Invert = true;      // [Math] CH1_Invert
    // [CH1] lists the volts/div keys before the coupling keys.
    bool rangesFirst = false;
    // [Trigger] CH1 and CH2 hold the "AC" and "DC" buttons' states: written, never recalled.
    bool couplingAsTriggerSource = false;
    // The generator's [Signal] Symmetry goes to its slider last, after the range, the wave,
    // the frequency, the amplitude and the offset (else first, right after the panel opens).
    bool generatorSymmetryLast = false;
};

}  // namespace vaskoria
