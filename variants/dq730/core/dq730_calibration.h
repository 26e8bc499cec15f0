#pragma once
// Self-calibration of the DQ730 with its inputs disconnected: the offset-DAC base of each
// channel at 15V, the corrections of the "5V" group, "15mV" and "5mV", the time-base
// corrections of "20us", "10us" and "5us" and faster, three position points per channel with
// the trigger-DAC value at each, and the EXT trigger at 0 V. Every result is checked against
// its limits, reported in the results list and written to "Calibration.log".
//
// A state machine over the DQ730 back-end: start() prepares, each tick() makes one step (one
// servo pass, one ramp step). Every servo and ramp is bounded; a device that stops raising the
// ready bit ends the calibration at once with the remaining items reported "FAIL". The values
// found stay in force (they reach the settings file at close).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/calibration_log.h"
#include "engine/core/calibration_state.h"
#include "engine/core/model_tables.h"

namespace vaskoria {

class Dq730ScopeDevice;
class EventPump;
struct ScopeState;

// What the calibrator asks of the windows.
class Dq730CalibrationWindowPort {
  public:
    virtual ~Dq730CalibrationWindowPort() = default;
    // Run and Single released, math and the spectrum view off, trigger "OFF" on CH1 rising,
    // both channels on and on "GND", "Calibrating - Please wait..." shown, the main window
    // disabled.
    virtual void begin() = 0;
    // The volts/div and time/div buttons the calibrator presses (each handler applies its
    // row and sends the settings).
    virtual void pressRange(int channel, uint8_t code) = 0;
    virtual void pressTimeBase(TimeBaseId id) = 0;
    // The wait panel hidden, the window enabled, the trigger-level slider applied, both
    // inputs "DC", "15V" and "1ms" down, the screen redrawn.
    virtual void release() = 0;
    // The results list and the closing message (warning or information at its place).
    virtual void end(const CalibrationReport& report, bool failed, std::string_view message, int dx,
                     int dy) = 0;
};

inline constexpr std::string_view kDq730CalibrationFailed =
    "CALIBRATION FAILED.\rPlease check 'Calibration.log' file for more details";
inline constexpr std::string_view kDq730CalibrationComplete = "The calibration is complete.";
inline constexpr std::string_view kDq730CalibrationLogNotWritten =
    "CALIBRATION FAILED.\rCalibration.log could not be written.";

namespace dq730_label {
inline constexpr std::string_view kCh1Offset15V = "CH1 offset at 15V/div      :\t";
inline constexpr std::string_view kCh2Offset15V = "CH2 offset at 15V/div      :\t";
inline constexpr std::string_view kCh1Offset5V = "CH1 offset at 5V/div   :\t";
inline constexpr std::string_view kCh2Offset5V = "CH2 offset at 5V/div   :\t";
inline constexpr std::string_view kCh1Offset15mV = "CH1 offset at 15mV/div :\t";
inline constexpr std::string_view kCh2Offset15mV = "CH2 offset at 15mV/div :\t";
inline constexpr std::string_view kCh1Offset5mV = "CH1 offset at 5mV/div  :\t";
inline constexpr std::string_view kCh2Offset5mV = "CH2 offset at 5mV/div  :\t";
inline constexpr std::string_view kCh1Offset20us = "CH1 offset at 20us/div :\t";
inline constexpr std::string_view kCh2Offset20us = "CH2 offset at 20us/div :\t";
inline constexpr std::string_view kCh1Offset10us = "CH1 offset at 10us/div :\t";
inline constexpr std::string_view kCh2Offset10us = "CH2 offset at 10us/div :\t";
inline constexpr std::string_view kCh1Offset5us = "CH1 offset at 5us/div  :\t";
inline constexpr std::string_view kCh2Offset5us = "CH2 offset at 5us/div  :\t";
}  // namespace dq730_label

// Pass limits of the DQ730's trigger points (the offsets and corrections share the USB
// model's limits).
constexpr bool dq730TriggerOk(int value) {
    return value >= 51 && value <= 199;
}

// The DQ730's calibration defaults (section Calibration_730).
void resetDq730Calibration(ScopeState& state);

// The check after the settings are read: two equal position-DAC values of one channel mean
// the previous calibration failed; both channels' position points then take their defaults.
// Returns whether it failed ("Previous calibration failed." is shown at start-up).
bool checkDq730PositionCalibration(CalibrationState& calibration);

class Dq730Calibration {
  public:
    // `logFolder` is where the program keeps "Calibration.log"; empty: the user data folder
    // the program has chosen when the calibration ends.
    Dq730Calibration(ScopeState& state, Dq730ScopeDevice& device, EventPump& pump,
                     Dq730CalibrationWindowPort& window, std::filesystem::path logFolder);

    void start();
    // One step; false once the calibration has finished (or was never started).
    bool tick();
    bool running() const { return running_; }
    // start() and every tick to the end.
    void run();

    const CalibrationReport& report() const { return report_; }

  private:
    enum class Step { Again, Next };
    using Stage = std::function<Step()>;

    void build();
    // Servo passes: each adjusts its variables by one towards the target.
    Stage readBytesServo(int32_t& v1, int32_t& v2, int maxPasses, int unchangedToEnd);
    Stage captureServo(int channel, int32_t& variable, int upper, int lower);
    Stage action(std::function<void()> f);
    Stage positionRamp(int channel, int point);
    Stage triggerRamp(bool up, int& result);
    Stage report(std::string_view label, std::function<int()> value, std::function<bool(int)> ok);
    void addOffsetStep(uint8_t code, int32_t CalibrationState::*ch1, int32_t CalibrationState::*ch2,
                       std::string_view label1, std::string_view label2, bool captureLoops);
    void addTimeBaseStep(TimeBaseId id, int32_t CalibrationState::*ch1,
                         int32_t CalibrationState::*ch2, std::string_view label1,
                         std::string_view label2);
    void addPoints(int channel);
    std::optional<uint16_t> readBytes();
    std::optional<int> captureSum(int channel);
    void finish();

    ScopeState& state_;
    Dq730ScopeDevice& device_;
    EventPump& pump_;
    Dq730CalibrationWindowPort& window_;
    std::filesystem::path logFolder_;

    std::vector<Stage> stages_;
    std::size_t at_ = 0;
    bool running_ = false;
    bool noAnswer_ = false;  // the device stopped raising the ready bit
    CalibrationReport report_;

    // Loop counters of the stage in progress.
    int passes_ = 0;
    int unchanged_ = 0;
    bool rampDown_ = false;
    int mean_ = 0;
    int up_ = 0;
    int down_ = 0;
    bool offsKept_ = false;
    int32_t keptOffs1_ = 128;
    int32_t keptOffs2_ = 128;
    std::array<int, 3> triggerPoints_{};
};

}  // namespace vaskoria
