#pragma once
// What the model state holds for the spectrum analyser: the FFT window choice and its constants,
// the three cross-capture options, the counters of the averages and the restart flag, and what
// the spectrum mode keeps of the oscilloscope while it is shown. The axis, zoom, marker, mode
// flag and vector-average weights sit in DisplayState, the view positions in
// AcquisitionPanelState; the engine's buffers belong to the FFT engine (display/core).

#include <cstdint>
#include <string>

#include "engine/core/display_state.h"

namespace vaskoria {

// The items of the "FFT &Window" menu, in menu order.
enum class FftWindowKind : uint8_t { Rectangle, Bartlett, Hamming, Hanning, Blackman, FlatTop };

struct SpectrumState {
    // Start-up selects Hamming; these are its constants.
    FftWindowKind FftWindowChoice = FftWindowKind::Hamming;
    double FftWindowGain = 1.852;   // amplitude correction of the window
    double FftDensityCorrDb = 1.0;  // spectral-density correction of the window

    // Preparations still to come that take the raw samples instead of the vector average.
    int32_t FftVecRestart = 3;
    // RMS ring slot the last transform wrote (advanced before each transform).
    int32_t FftRmsSlot = 0;
    // Transforms still to come that write their magnitudes into all eight ring slots.
    int32_t FftRmsFill = 3;

    // "&Maximum", "RMS &Average" ("Vector Average" is DisplayState::FftVectorAverage); at
    // most one of the three is set.
    uint8_t FftMaximum = 0;
    uint8_t FftRmsAverage = 0;
    // A restart of the averages and of the peak hold is due: set by every change of the
    // settings, the time base or span, Run/Single start, autoset, the mode and axis switches
    // and the options; cleared only by the Run chain.
    uint8_t FftRefresh = 0;

    // What the oscilloscope keeps while the spectrum is shown (its trace is kept by the
    // spectrum analyser's buffers).
    int32_t ScopeHorizontalPos = 0;
    int32_t ScopeViewStart = 1024;
    uint8_t SavedCh1On = 1;
    uint8_t SavedCh2On = 1;
    // The time/div button that was down when the spectrum was entered.
    std::string ScopeTimeDivButton;
};

// A capture read while FftRefresh is set restarts the smoothing before its transform. The
// demo generator restarts the same way but leaves the RMS fill count alone
// (restartRmsFill = false).
inline void restartSpectrumSmoothing(SpectrumState& spectrum, DisplayState& display,
                                     bool restartRmsFill = true) {
    display.FftAvgWeight = 0.5;
    display.FftAvgKeep = 0.5;
    spectrum.FftVecRestart = 3;
    if (restartRmsFill) spectrum.FftRmsFill = 2;
}

}  // namespace vaskoria
