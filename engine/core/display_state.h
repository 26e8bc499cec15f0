#pragma once
// Display, marker, spectrum and text state of the main screen with the start-up defaults.

#include <cstdint>
#include <string>

#include "engine/core/screen_geometry.h"

namespace vaskoria {

// The three mutually exclusive spectrum-marker items of the View menu.
enum class FftMarkerItem : uint8_t {
    None,
    Level,       // "M&arkers (FFT)  f && V"
    Difference,  // "Ma&rkers (FFT)  f && dV"
    Density,     // "Markers (FFT)  f && Spectral Density  dBV/sqrt(Hz)"
};

struct DisplayState {
    ScreenGeometry geometry = screenGeometryFor(kScreenImageWidth, kScreenImageHeight);

    int32_t FftMarkerBin = 0;
    int32_t FftZoomStep = 8;
    uint8_t SpectrumMode = 0;
    uint8_t FftLogScale = 0;
    uint8_t FftMarkerLineOn = 0;
    uint8_t FftVectorAverage = 0;
    double FftAvgWeight = 0.05;
    double FftAvgKeep = 0.95;

    uint8_t Ch1On = 1;
    uint8_t Ch2On = 1;
    uint8_t NoMath = 1;
    uint8_t MathXY = 0;
    uint8_t MathSum = 0;
    uint8_t MathDiff = 0;
    uint8_t InvertCh1 = 0;
    uint8_t InvertCh2 = 0;
    uint8_t DsoMarkersOn = 0;
    uint8_t FftMarkersFv = 0;
    FftMarkerItem FftMarkerChoice = FftMarkerItem::None;  // the ticked spectrum-marker item
    uint8_t GridDrawn = 0;
    uint8_t Ch1TraceDrawn = 0;
    uint8_t Ch2TraceDrawn = 0;
    uint8_t PrintGrid = 0;
    uint8_t PrintColors = 0;
    uint8_t ShowRms = 0;         // stored
    uint8_t ShowDbm = 0;         // stored
    uint8_t ShowSampleRate = 0;  // stored
    uint8_t DotJoin = 1;         // stored
    uint8_t BigScreenOn = 0;
    uint8_t ScreenDirty = 0;   // clear and redraw the whole screen at the next redraw
    uint8_t CaptureShown = 0;  // a capture is on screen (can be saved)

    uint8_t PersistenceMode = 1;
    int32_t PersistenceLowColor = 1;
    int32_t PersistenceHighColor = 32;
    // Stored; checked on reading: they bound the persistence rings (32 and 256 entries).
    int32_t PersistenceDepthMask = 15;
    int32_t PersistenceDuration = 31;
    uint8_t PersistenceReset = 1;

    // Stored; checked on reading: indexes into the threshold lists of the measurements.
    int32_t Ch1RiseFallThreshold = 0;  // 0 = 10 %/90 %, 1 = 20 %/80 %
    int32_t Ch2RiseFallThreshold = 0;
    int32_t Ch1WidthThreshold = 5;  // into 5 %, 10 %, 20 % .. 90 %, 95 %
    int32_t Ch2WidthThreshold = 5;

    uint8_t ShowHistoryHint = 1;         // stored
    uint8_t SaveRecallLastSettings = 0;  // stored

    std::string SampleRateText = "125kS/s";
    std::string TimeDivText = "1ms";
    std::string Ch1VoltsDivText = "1V";
    std::string Ch2VoltsDivText = "1V";
    std::string VoltMarkerText = "0.0V";
    // The RMS read-out's values, which the circuit analyser reads after it: AC RMS and mean in
    // the read-out unit (V or mV), the mean sample and the AC RMS in counts; and the math
    // scale of the sum and difference.
    double RmsValue = 0;
    double MeanValue = 0;
    int32_t RmsTraceLevel = 0;
    double RmsCounts = 0;
    double Ch1MvPerDiv = 1000;
    double Ch2MvPerDiv = 1000;
    double MathScaleRatio = 1;
    std::string RmsReadoutText = "     ";
    std::string DbmReadoutText = "     ";
    // The texts as last drawn, so that a change can erase the old text first.
    std::string PrevTimeDivText = "1ms";
    std::string PrevCh1VoltsDivText = "1V";
    std::string PrevCh2VoltsDivText = "1V";
};

// Valid ranges of the stored values that index tables.
inline constexpr int32_t kMaxPersistenceDepthMask = 31;
inline constexpr int32_t kMaxPersistenceDuration = 255;
inline constexpr int32_t kMaxRiseFallThreshold = 1;
inline constexpr int32_t kMaxWidthThreshold = 10;

}  // namespace vaskoria
