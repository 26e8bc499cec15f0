#pragma once
// The DQ710's device side of start-up and close: the port at the settings' address opened
// outside demo mode (one that cannot be had is the "Load Error " message, naming the device and
// the reason, and demo mode), the question when the previous run did not close, the hardware
// check (again once when it fails, then the "No hardware response!" dialog), the calibration
// the check runs when one was asked for, "&Calibrate && Exit" and the hardware setup's
// re-connection. A start the user refused ("No") ends the program without touching the
// instrument or the settings file: they may belong to the other copy.

#include <optional>
#include <string>
#include <string_view>

#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

class Dq710Calibration;
class Dq710Device;
class ParallelPort;
class PpdevParallelPort;
struct ScopeState;

inline constexpr std::string_view kDq710LoadErrorCaption = "Load Error ";
inline constexpr std::string_view kDq710OtherCopyQuestion =
    "Other Oskira software may be active.\rSimultaneous use will cause problems.\rRun anyway?";

// The port's opening: the ppdev port at the settings' address, or a test's stand-in.
class Dq710ConnectionPort {
  public:
    virtual ~Dq710ConnectionPort() = default;
    // Opens the port for the settings in force, never in demo mode; why it failed.
    virtual std::optional<std::string> open(ScopeState& state) = 0;
    // The open port, or null.
    virtual ParallelPort* port() = 0;
};

class PpdevDq710Connection final : public Dq710ConnectionPort {
  public:
    explicit PpdevDq710Connection(PpdevParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override;
    ParallelPort* port() override;

  private:
    PpdevParallelPort& port_;
};

// What start-up asks of the windows.
class Dq710LifecycleWindowPort {
  public:
    virtual ~Dq710LifecycleWindowPort() = default;
    // A Yes/No question; true for Yes.
    virtual bool ask(std::string_view text) = 0;
    // The "Load Error " message box.
    virtual void loadError(std::string_view text) = 0;
    virtual void checkingPanel(bool shown) = 0;  // "Checking the hardware ..."
    virtual void noHardwareResponse() = 0;       // the "No hardware response!" dialog
    virtual void closeMainWindow() = 0;
    // "1ms" down after a check (the panel follows the state).
    virtual void showPanel() = 0;
};

class Dq710Lifecycle {
  public:
    Dq710Lifecycle(ScopeState& state, Dq710Model model, Dq710ConnectionPort& connection,
                   Dq710Device& device, Dq710Calibration& calibration,
                   Dq710LifecycleWindowPort& window);

    // At the main window's creation: the port at the settings' address (not in demo mode).
    void openPort();
    // The device steps of the start-up timer's second tick. `previousRunOpen`: the settings
    // file said the last run did not close.
    void startDevice(bool previousRunOpen);
    // "&Calibrate && Exit": outside demo mode calibrates at the next check, then closes.
    void calibrateAndExit();
    // After the hardware setup dialog: the port again at its address, then a calibrating check.
    void afterHardwareSetup();

    // Whether the close may write the settings file (not after a refused start).
    bool writeSettingsAtClose() const { return !refused_; }
    // A calibration ran since the recorder was last shown (it takes the new position then).
    bool calibratedSinceRecorder() const { return calibrated_; }
    void recorderShown() { calibrated_ = false; }

  private:
    bool driverCheck();
    bool check();
    void connect();

    ScopeState& state_;
    Dq710Model model_;
    Dq710ConnectionPort& connection_;
    Dq710Device& device_;
    Dq710Calibration& calibration_;
    Dq710LifecycleWindowPort& window_;
    std::string openError_;
    bool refused_ = false;
    bool calibrated_ = false;
};

}  // namespace vaskoria
