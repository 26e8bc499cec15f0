#pragma once
// Self-calibration of the USB oscilloscope with its inputs disconnected: the offset-DAC base
// of each channel, the offset corrections of two range groups and of the fastest time bases,
// three position-DAC points per channel and the trigger-DAC thresholds of CH1, CH2 and EXT.
// Each result is checked against its limits and reported; the report goes to
// "Calibration.log" in the user data folder and to the results list.
//
// A state machine over the device and the front panel: start() prepares, each tick() makes
// one step (one pass of a servo, one DAC step of a search). Every measurement has a time
// limit; a device that stops answering ends the calibration with a message, keeps the
// previous calibration and gives the window back. Each result that passes its limits is
// applied; a result that fails them is reported and the item keeps its previous value, which
// the message and the log say.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/calibration_log.h"
#include "engine/core/calibration_state.h"
#include "engine/core/message_place.h"
#include "engine/core/model_tables.h"

namespace vaskoria {

class Acquisition;
class CaptureBuffers;
class CommandStream;
class FrontPanel;
struct ScopeState;

// What calibration needs of the instrument and the capture path.
class CalibrationDevicePort {
  public:
    virtual ~CalibrationDevicePort() = default;
    // The three DACs and the control words. False when the link failed.
    virtual bool setDacs() = 0;
    // The reset pulse: the device restarts so that the next probe sees only later events.
    virtual bool rearm() = 0;
    // The short read: CH1's mean level in the low byte, CH2's in the high byte; nothing when
    // the device did not answer within its limit.
    virtual std::optional<uint16_t> shortRead() = 0;
    // The device has triggered since the last re-arm.
    virtual bool triggered() = 0;
    // One Single capture and the sum of the channel's 100 samples 100..199; nothing when no
    // capture came within its limit.
    virtual std::optional<int> captureSum(int channel) = 0;
    // Run and Single released and both acquisition loops asked to stop.
    virtual void stopAcquisition() = 0;
};

// What calibration needs of the windows.
class CalibrationWindowPort {
  public:
    virtual ~CalibrationWindowPort() = default;
    // Panel texts white, math traces off and the "Ch1 + Ch2" button hidden, spectrum mode
    // left, "Calibrating - Please wait..." shown on both windows, the main window disabled.
    virtual void begin() = 0;
    // A question with OK and Cancel before a model's calibration starts (its user prepares the
    // input first); true for OK.
    virtual bool confirm(std::string_view question, MessagePlace place) = 0;
    virtual void progress(std::string_view text) = 0;
    // The big-screen panel hidden and the main window enabled (before the last presses).
    virtual void release() = 0;
    virtual void showMessage(MessageKind kind, std::string_view text, MessagePlace place) = 0;
    // Panel texts navy, the main window's panel hidden, the screen redrawn in full; the
    // report for the results list.
    virtual void end(const CalibrationReport& report) = 0;
};

inline constexpr std::string_view kCalibrationFailedMessage =
    "CALIBRATION FAILED.\rThe results out of their limits were not applied: those items keep "
    "their previous values.\rPlease check 'Calibration.log' file for more details";
inline constexpr std::string_view kCalibrationSucceededMessage =
    "Calibration completed successfully.";
inline constexpr std::string_view kCalibrationNoAnswerMessage =
    "CALIBRATION FAILED.\rThe oscilloscope stopped answering; the previous calibration is kept.";
inline constexpr std::string_view kCalibrationLogWriteMessage =
    "Calibration.log could not be written to the data folder.";
inline constexpr MessagePlace kCalibrationFailedPlace{200, 200};
inline constexpr MessagePlace kCalibrationSucceededPlace{238, 200};

// A calibration procedure as the program runs it: started from the menu or the first-run check,
// ticked to its end with the window's events in between. The shared one is Calibration below; a
// device family whose instrument calibrates otherwise brings its own (ScopeBackEnd).
class CalibrationProcedure {
  public:
    virtual ~CalibrationProcedure() = default;
    // Starts it; false when one already runs.
    virtual bool start() = 0;
    virtual void tick() = 0;
    virtual bool running() const = 0;
    // Ticks until the end; `between` runs after every tick (pending window messages).
    virtual void runToEnd(const std::function<void()>& between = {}) = 0;
    virtual const CalibrationReport& report() const = 0;
};

class Calibration final : public CalibrationProcedure {
  public:
    // Servo limits: passes and unchanged passes that end it.
    static constexpr int kBasePasses = 51;
    static constexpr int kBaseUnchanged = 2;
    static constexpr int kRangePasses = 51;
    static constexpr int kRangeUnchanged = 1;
    static constexpr int kFastPasses = 201;
    static constexpr int kFastUnchanged = 2;
    static constexpr int kBaseStart = 123;
    static constexpr int kSumLow = 12500;
    static constexpr int kSumHigh = 12700;
    static constexpr int kLevelTarget = 128;
    static constexpr int kCh2DiscardedReads = 101;

    Calibration(ScopeState& state, FrontPanel& panel, CalibrationDevicePort& device,
                CalibrationWindowPort& window);

    bool start() override;
    void tick() override;
    bool running() const override { return at_ < steps_.size(); }
    void runToEnd(const std::function<void()>& between = {}) override;

    const CalibrationReport& report() const override { return report_; }
    // The last calibration ended because the device stopped answering.
    bool abandoned() const { return abandoned_; }

  private:
    enum class Step { Again, Next, Abort };
    using StepFn = std::function<Step()>;

    struct Servo {
        int maxPasses = 0;
        int unchangedLimit = 0;
        int passes = 0;
        int unchanged = 0;
    };

    void buildSteps();
    void prepare();
    void neutral();
    void add(StepFn step) { steps_.push_back(std::move(step)); }
    void once(std::function<void()> action);
    // Servo of the capture mean on one channel's offset base.
    void addBaseServo(int channel);
    // Servo of both channels' short-read levels on a pair of corrections.
    void addLevelServo(int32_t& ch1, int32_t& ch2, int passes, int unchanged);
    void addLevelSearch(int channel, int level);
    void addEdgeSearch(bool rising, std::string_view edgeLabel);
    // A result line and the stored item it gives; a failed one keeps the item's previous value.
    void result(std::string_view label, int value, bool ok, int32_t CalibrationState::*item);
    void restore();
    void finish();
    void abort();
    void progress(int percent);
    void pressRange(uint8_t code);  // both channels
    void pressTimeRow(TimeBaseId id);
    int32_t& positionTerm(int channel);

    ScopeState& state_;
    FrontPanel& panel_;
    CalibrationDevicePort& device_;
    CalibrationWindowPort& window_;
    CalibrationReport report_;
    CalibrationState previous_;
    std::vector<std::pair<std::string_view, int32_t CalibrationState::*>> failedItems_;
    std::vector<StepFn> steps_;
    std::size_t at_ = 0;
    bool inTick_ = false;
    bool abandoned_ = false;

    // Working values of the searches.
    int level_ = 0;
    int rising_ = 0;
    int falling_ = 0;
    int discards_ = 0;
    int32_t savedOffs1_ = 0;
    int32_t savedOffs2_ = 0;
};

// The instrument through the command stream and Run/Single acquisition.
class EngineCalibrationDevice final : public CalibrationDevicePort {
  public:
    EngineCalibrationDevice(ScopeState& state, CommandStream& commands, Acquisition& acquisition,
                            CaptureBuffers& buffers, FrontPanel& panel)
        : state_(state),
          commands_(commands),
          acquisition_(acquisition),
          buffers_(buffers),
          panel_(panel) {}
    bool setDacs() override;
    bool rearm() override;
    std::optional<uint16_t> shortRead() override;
    bool triggered() override;
    std::optional<int> captureSum(int channel) override;
    void stopAcquisition() override;

  private:
    ScopeState& state_;
    CommandStream& commands_;
    Acquisition& acquisition_;
    CaptureBuffers& buffers_;
    FrontPanel& panel_;
};

}  // namespace vaskoria
