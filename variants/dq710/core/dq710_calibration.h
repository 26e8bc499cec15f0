#pragma once
// Self-calibration of the DQ710 with its input grounded (GND; on the M4460 kit the user shorts
// the probe): the offset base on "3V" (a coarse servo on level measurements, a fine one on
// captures), the correction of the "1V" group, the three position points, and on the DQ710 the
// corrections of "20us", "10us" and "4us" and faster. Each result is checked against its limits
// and reported in the results list and "Calibration.log".
//
// A state machine over the DQ710 back-end: start() prepares, each tick() makes one step (one
// servo pass or one position step). Every loop is bounded; an instrument whose busy line stops
// falling ends the calibration at once with the items not measured reported "FAIL". A result
// out of its limits is not applied: the item keeps its previous value, listed in the report.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/calibration_log.h"
#include "engine/core/calibration_state.h"
#include "variants/dq710/core/dq710_tables.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

class Dq710Device;
class EventPump;
struct ScopeState;

// What the calibrator asks of the windows.
class Dq710CalibrationWindowPort {
  public:
    virtual ~Dq710CalibrationWindowPort() = default;
    // The M4460's question before it starts (OK and Cancel); true for OK.
    virtual bool confirm(std::string_view question) = 0;
    // Run and Single released, the oscilloscope face, "OFF" down (and "GND" on the DQ710),
    // "Calibrating - please wait ..." shown, the main window disabled.
    virtual void begin() = 0;
    // The panel's buttons follow the range or time/div the calibrator chose.
    virtual void showPanel() = 0;
    // The wait panel hidden, the window enabled, "DC", "1V" and "1ms" down, the capture frame
    // at level 128, the spectrum frame empty, the screen cleared and scrolled to 0.
    virtual void release() = 0;
    // The results list and the closing message at (left + dx, top + dy).
    virtual void end(const CalibrationReport& report, bool failed, std::string_view message, int dx,
                     int dy) = 0;
};

inline constexpr std::string_view kDq710ShortProbe =
    "Please short circuit the oscilloscipe probe tip to the probe ground\rbefore the "
    "calibration.";
inline constexpr std::string_view kDq710CalibrationFailed =
    "CALIBRATION FAILED.\rPlease check 'Calibration.log' file for more details";
inline constexpr std::string_view kDq710CalibrationComplete = "The calibration is complete.";
inline constexpr std::string_view kDq710CalibrationLogNotWritten =
    "CALIBRATION FAILED.\rCalibration.log could not be written.";
inline constexpr std::string_view kDq710CalibrationNoAnswer =
    "CALIBRATION FAILED.\rThe oscilloscope did not answer.";

namespace dq710_label {
inline constexpr std::string_view kOffset3V = "Offset at 3V/div   :\t";
inline constexpr std::string_view kOffset1V = "Offset at 1V/div   :\t";
inline constexpr std::string_view kCorrection20us = "CH1 correction at 20us/div :\t";
inline constexpr std::string_view kCorrection10us = "CH1 correction at 10us/div :\t";
inline constexpr std::string_view kCorrection4us = "CH1 correction at 4us/div  :\t";
}  // namespace dq710_label

constexpr bool dq710OffsetOk(int value) {
    return value >= 101 && value <= 155;
}
constexpr bool dq710CorrectionOk(int value) {
    return value > -50 && value < 50;
}

class Dq710Calibration {
  public:
    // `logFolder` is where the program keeps "Calibration.log".
    Dq710Calibration(ScopeState& state, Dq710Model model, Dq710Device& device, EventPump& pump,
                     Dq710CalibrationWindowPort& window, std::filesystem::path logFolder);

    // False when the calibration did not start (the M4460's question was cancelled).
    bool start();
    // One step; false once the calibration has finished (or was never started).
    bool tick();
    bool running() const { return running_; }
    // start() and every tick to the end; false when it did not start.
    bool run();

    const CalibrationReport& report() const { return report_; }

  private:
    enum class Step { Again, Next };
    using Stage = std::function<Step()>;

    void build();
    Stage action(std::function<void()> f);
    // Level-measurement servo on `variable` towards 128.
    Stage levelServo(int32_t& variable, int maxPasses);
    // Capture servo on offs_1: the sum of samples 100..199 within 12500..12700.
    Stage captureServo();
    Stage positionPoint(int32_t CalibrationState::*level, int32_t CalibrationState::*term,
                        int below, int target, int above);
    Stage result(std::string_view label, int32_t CalibrationState::*value,
                 std::function<bool(int)> ok);
    std::optional<int> level();
    std::optional<int> captureSum();
    void pressRange(uint8_t code);
    void pressTimeBase(Dq710TimeBaseId id);
    void send();
    void finish();

    ScopeState& state_;
    Dq710Model model_;
    Dq710Device& device_;
    EventPump& pump_;
    Dq710CalibrationWindowPort& window_;
    std::filesystem::path logFolder_;

    std::vector<Stage> stages_;
    std::size_t at_ = 0;
    bool running_ = false;
    bool noAnswer_ = false;
    CalibrationReport report_;
    CalibrationState previous_;
    std::vector<std::pair<std::string_view, int>> kept_;  // failed items, previous values

    int passes_ = 0;
    int unchanged_ = 0;
    bool rising_ = false;  // the position step goes up in the term
    int32_t mean_ = 0;
    int32_t keptOffs1_ = 128;
};

}  // namespace vaskoria
