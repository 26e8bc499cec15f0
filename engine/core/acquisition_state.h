#pragma once
// Run and Single acquisition's part of the model state: the two state machines, the status
// shown, the redraw and read-out cycles, demo pacing, the texts of the capture on screen and
// the timers the machines switch. The stop requests and AcquisitionIdle, which other windows
// use, sit in AcquisitionPanelState.

#include <cstdint>
#include <string>

namespace vaskoria {

struct AcquisitionState {
    // Run: 0 arm on the next tick, 1 capture taken, 2 waiting, 3 only inside a tick, 5 stopped.
    int32_t RunState = 5;
    // Single: 0 start, 1 and 2 waiting, 5 finished or stopped.
    int32_t SingleState = 5;
    uint8_t CaptureReady = 0;        // 0x10 when the current poll found a complete capture
    uint8_t RunningShown = 0;        // the status label already reads "Running"
    uint8_t TriggerWaitSeconds = 0;  // ticks of the 1 s timer since the wait began
    uint16_t EtRedrawCounter = 0;    // 1 GS/s: every 5th capture is drawn
    uint8_t EtRedrawDue = 0;
    uint8_t ReadoutCounter = 10;  // captures since the read-outs were refreshed
    int32_t RunTrigCount = 0;     // trigger-correction counters of the Run timer
    int32_t RunTrigPasses = 0;
    uint16_t DemoPacing = 0;  // 0 idle, 1 waiting for Timer4, 2 or more ready

    // The time/div and volts/div texts of the capture on screen (the data-file writer).
    std::string FrameTimeDivText;
    std::string FrameCh1VoltsDivText;
    std::string FrameCh2VoltsDivText;

    // Set by the data-file loader while a loaded file is shown; the next Run or Single
    // restores the window caption.
    std::string LoadedFileName;
    uint8_t LoadedFileShown = 0;
    // Set by calibration while it runs: GND channels are not flattened and Single does not
    // move the positions.
    uint8_t CalibrationRunning = 0;
    // Steps of the extended-calibration window advanced by the read-out refresh.
    int32_t ExtendedCalStep = 0;

    // Timers the machines switch; the window's timers follow these.
    bool FastTimer1Enabled = false;  // Run, 20 ms
    bool FastTimer2Enabled = false;  // Single, 20 ms
    bool Timer2Enabled = true;       // trigger wait, 1 s
    bool Timer4Enabled = true;       // demo pacing
    int32_t Timer4IntervalMs = 100;
};

}  // namespace vaskoria
