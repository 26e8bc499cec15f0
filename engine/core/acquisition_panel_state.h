#pragma once
// The front panel's acquisition settings with their start-up defaults (1 ms/div, 1 V/div on
// both channels, DC coupling, trigger off on CH1 rising).

#include <cstdint>

namespace vaskoria {

// Trigger sources and edges as the panel state holds them.
inline constexpr uint8_t kTriggerSourceCh1 = 16;
inline constexpr uint8_t kTriggerSourceCh2 = 0;
inline constexpr uint8_t kTriggerSourceExt = 1;
inline constexpr uint8_t kTriggerSlopeRising = 0x20;
inline constexpr uint8_t kTriggerSlopeFalling = 0;
inline constexpr uint8_t kTriggerOn = 0;
inline constexpr uint8_t kTriggerOff = 64;

struct AcquisitionPanelState {
    uint8_t TimeBaseCode = 82;     // the 1 ms/div code
    int32_t TimeDiv10ns = 100000;  // 1 ms
    int32_t TraceTimeDiv10ns = 100000;
    int32_t PixelsPerSample = 5;  // the 1 ms/div value
    double SampleStepPx = 5.0;
    int32_t ZoomStep = 2;
    int32_t InterpolationMode = 0;

    uint8_t Ch1VoltsDivCode = 27;  // 1 V/div
    uint8_t Ch2VoltsDivCode = 27;
    uint8_t Ch1AcCoupling = 0;  // DC
    uint8_t Ch2AcCoupling = 0;
    uint8_t Ch1NotGnd = 1;
    uint8_t Ch2NotGnd = 1;

    uint8_t TriggerSource = kTriggerSourceCh1;
    uint8_t TriggerSlope = kTriggerSlopeRising;
    uint8_t TriggerOffCode = kTriggerOff;
    uint8_t TriggerLevel = 128;  // trigger-level slider position 0..254
    uint8_t InvertedTriggerLevel = 0x80;
    // The control-word bits (TriggerSourceBits, StartBit, ...) live in CommandStreamState.
    uint8_t TriggerDacValue = 0;

    // Unsigned: the holdoff reaches 4.2e9 x 10 ns and the event count 4e9.
    uint32_t Holdoff10ns = 0;
    uint32_t HorizontalDelay10ns = 0;
    uint32_t DelayEventCount = 0;
    uint8_t CalibrationReadMode = 0;
    uint8_t EquivalentTimeMode = 0;
    uint8_t LogicAnalyzerMode = 0;
    uint8_t DigitalDisplay = 0;

    // Acquisition between windows: a running Run or Single stops when its flag is set;
    // AcquisitionIdle reads 1 when no acquisition loop runs.
    uint8_t StopRun = 0;
    uint8_t StopSingle = 0;
    // Asks whatever acquires to stop: both machines and the blocking routines end at their
    // next step.
    void requestStop() {
        StopRun = 1;
        StopSingle = 1;
    }
    uint8_t AcquisitionIdle = 1;
    int32_t CapturesSinceChange = 0;

    int32_t ViewStartSample = 1024;
    int32_t CapturedViewStart = 1024;
    int32_t SpectrumHorizontalPos = 0;
    int32_t SpectrumViewStart = 0;
    int32_t DrawSampleCount = 4096;

    uint8_t AveragingEnabled = 0;
    int32_t AverageIndex = 0;
    int32_t AverageCount = 2;
    uint8_t NoiseReject = 0;

    int32_t HistoryLength = 1000;
    int32_t HistoryCount = 0;
    int32_t HistoryIndex = 0;
    uint8_t HistoryValid = 1;
    uint8_t HistoryReplayAllowed = 1;
    uint8_t TracesShown = 1;
    uint8_t ClearDisplay = 0;  // "Clear Display on Run/Single Click" (stored)
    uint8_t ReplayingFile = 0;
    uint8_t AutosetRunning = 0;

    static constexpr int32_t kNoLoadedGround = 10000;
    int32_t LoadedCh1Ground = kNoLoadedGround;
    int32_t LoadedCh2Ground = kNoLoadedGround;
    int32_t Ch1FrozenShift = 0;
    int32_t Ch2FrozenShift = 0;

    uint8_t SavedTimeBaseCode = 82;  // kept while the transient recorder owns the device
    uint8_t SavedTriggerOffCode = 64;
};

}  // namespace vaskoria
