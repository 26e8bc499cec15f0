#pragma once
// The circuit analyser's module state that outlives a sweep: the choices of the window and its
// dialogs, the colours and the flags the generator panel and the scope read.

#include <array>
#include <cstdint>

namespace vaskoria::bode {

struct BodeSettings {
    int32_t BodeEndFreq = 100000;  // 0.1 Hz units
    int32_t BodeRatio = 1000;
    int32_t BodeVScale = 0;  // 0 volts, 10, 5 or 1 dB per division
    double BodeFreqStep = 1.0;
    int32_t BodeWaitTime = 0;  // seconds
    int32_t stepRow = 0;       // the Frequency Step list's row, -1 for a typed value
    bool BodeLogScale = true;
    bool BodeLogSteps = true;
    bool BodeStartFromDC = false;
    bool BodePhasePlot = false;
    bool BodeAutoScale = false;
    bool BodeNormalize = false;
    bool BodeMultiTraces = false;
    bool BodeAudioRange = false;
    bool allowAveraging = false;
    bool BodePaused = false;
    bool BodeWaitDone = true;
    bool BodeStop = false;
    bool BodeRunning = false;
    bool BodeVRangeLocked = false;

    uint32_t BodeColBackground = 0xFFFFFF;
    uint32_t BodeColGrid = 0xC0C0C0;
    uint32_t BodeColBorder = 0;
    uint32_t BodeColText = 0;
    uint32_t BodeColTrace = 0;
    uint32_t BodeColVMarker = 0xFF0000;
    uint32_t BodeColFMarker = 0xFF0000;
    std::array<uint32_t, 101> BodeTraceColors{0, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF};
    int32_t BodeTraceIndex = 0;
};

}  // namespace vaskoria::bode
