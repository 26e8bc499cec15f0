#pragma once
// The DQ730's device side of start-up and close: the port opened outside demo mode, the
// driver check, the question when the previous run did not close, the presence test (again
// once when it fails, then the "No hardware response!" dialog), the first-run calibration (or
// the extended wait before it), "&Calibrate && Exit", the hardware setup's re-connection and
// the close's power pulse. A start the user refused ("No") ends the program without touching
// the instrument or the settings file: they may belong to the other copy.

#include <optional>
#include <string>
#include <string_view>

namespace vaskoria {

class Dq730Calibration;
class Dq730ScopeDevice;
class PpdevParallelPort;
struct ScopeState;

inline constexpr std::string_view kDq730OtherCopyQuestion =
    "Other Oskira software may be active.\rSimultaneous use will cause problems.\rRun anyway?";
inline constexpr std::string_view kDq730DisconnectInputs =
    "Please make sure that all the oscilloscope inputs CH1, CH2 and EXT\rare disconnected from "
    "external circuits.";

// The port's opening: the ppdev port at the settings' address (PpdevDq730Connection), or a
// test's stand-in.
class Dq730ConnectionPort {
  public:
    virtual ~Dq730ConnectionPort() = default;
    // Opens the port for the settings in force, never in demo mode; the reason it failed.
    virtual std::optional<std::string> open(ScopeState& state) = 0;
    virtual bool isOpen() const = 0;
};

class PpdevDq730Connection final : public Dq730ConnectionPort {
  public:
    explicit PpdevDq730Connection(PpdevParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override;
    bool isOpen() const override;

  private:
    PpdevParallelPort& port_;
};

// What start-up and close ask of the windows.
class Dq730LifecycleWindowPort {
  public:
    virtual ~Dq730LifecycleWindowPort() = default;
    // A Yes/No or OK/Cancel question; true for Yes or OK.
    virtual bool ask(std::string_view text) = 0;
    // The "Load Error " message box.
    virtual void loadError(std::string_view text) = 0;
    virtual void checkingPanel(bool shown) = 0;  // "Checking the hardware..."
    virtual void noHardwareResponse() = 0;       // the "No hardware response!" dialog
    // The "Extended calibration time" window with its wait started (the calibration runs
    // when it closes).
    virtual void extendedCalibrationWait() = 0;
    virtual void closeMainWindow() = 0;
};

class Dq730Lifecycle {
  public:
    Dq730Lifecycle(ScopeState& state, Dq730ConnectionPort& port, Dq730ScopeDevice& device,
                   Dq730Calibration& calibration, Dq730LifecycleWindowPort& window);

    // At the main window's creation: the port at the settings' address (not in demo mode).
    void openPort();
    // The device steps of the start-up timer's second tick. `previousRunOpen`: the settings
    // file said the last run did not close.
    void startDevice(bool previousRunOpen);
    // "&Calibrate && Exit" after the user confirmed: calibrates at the next presence test,
    // then closes.
    void calibrateAndExit();
    // After the hardware setup dialog: the port again at its address, then as at start.
    void afterHardwareSetup();
    // The first step of the close: stops acquisition and sends the power pulse with the
    // power-off bit, unless the start was refused.
    void close();

    // Whether the close may write the settings file (not after a refused start).
    bool writeSettingsAtClose() const { return !refused_; }

  private:
    void connect();
    bool presence();

    ScopeState& state_;
    Dq730ConnectionPort& port_;
    Dq730ScopeDevice& device_;
    Dq730Calibration& calibration_;
    Dq730LifecycleWindowPort& window_;
    std::string openError_;
    bool refused_ = false;
};

}  // namespace vaskoria
