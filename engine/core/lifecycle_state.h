#pragma once
// Life-cycle state of the oscilloscope program: start-up stage, running flag, device presence,
// shut-down stage and the mode switches between the instruments of the suite.

#include <cstdint>

namespace vaskoria {

// The display bit set's bits (DisplayStateBits after start-up).
inline constexpr int32_t kCaptureShownBit = 4;  // a live capture of the scope is on screen
inline constexpr int32_t kRecordShownBit = 8;   // a stopped recorder record is on screen

struct LifecycleState {
    // During start-up the tick counter of the two-tick start-up timer (0 after creation and
    // again after the second stage); afterwards the display bit set of the screen.
    int32_t DisplayStateBits = 0;
    // The value written as [Status] Running: 1 from creation until the close clears it.
    uint8_t RunningFlag = 0;
    // [Status] Running as found at creation, or another copy holding the instance lock.
    uint8_t RunningAtStart = 0;
    // Another running copy of the program holds the instance lock.
    bool OtherInstanceRunning = false;
    // Cleared when the user declines to run beside another copy: that close writes nothing.
    bool WriteSettingsOnClose = true;
    // The stored position calibration was unusable and was replaced by defaults.
    uint8_t CalibrationFailed = 0;
    // 1 = the last detection found no instrument; 0 = found and configured.
    uint8_t DeviceMissing = 0;
    // The device is open and its FPGA configured.
    uint8_t UsbConfigured = 0;
    // 0 in operation; 1 and 2 during the device shut-down of the close; 3 = leave the device
    // alone (after a forced close or "&Calibrate && Exit").
    uint8_t ShutdownStage = 0;
    // A calibration or a switch to demo mode happened since the recorder last applied its
    // position sliders.
    uint8_t RecPositionsStale = 0;
    // The recorder's demo tables have been made (once per run).
    uint8_t RecDemoPrepared = 0;
    // 1 when the floating-point unit passed the start-up test.
    uint16_t FpuPresent = 0;
    // The generator panel exists.
    uint8_t GeneratorCreated = 0;
    // Set while the recorder hands control back; cleared by the recorder button.
    uint8_t SwitchingMode = 0;
    // The parallel-port driver could not be opened (set only by the parallel-port build).
    uint8_t PortDriverError = 0;
    // Two-stage start-up finished (the second stage has run to its end).
    bool StartupFinished = false;
};

}  // namespace vaskoria
