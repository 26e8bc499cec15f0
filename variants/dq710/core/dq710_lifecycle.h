#pragma once
// The DQ710's device side of start-up: the port at the settings' address opened outside demo
// mode (one that cannot be had is the "Load Error " message, naming the device and the reason,
// and demo mode), the hardware check (again once when it fails, then the "No hardware
// response!" dialog), the calibration the check runs when one was asked for (on the DQ710 with
// ExtendCalTime set, after the "Extended calibration time" wait), and the hardware setup's
// re-connection. The question when the previous run did not close is the shared
// start-up's, asked before any of this.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scope_back_end.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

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

// The device steps of the program's start-up, "&Calibrate && Exit" and the hardware setup, run
// by the program's windows in place of the shared detection.
class Dq710Lifecycle final : public InstrumentStartStrategy {
  public:
    Dq710Lifecycle(ScopeState& state, Dq710ConnectionPort& connection, Dq710Device& device,
                   Dq710Model model);

    // The port at the settings' address, then the hardware check. A port that cannot be had is
    // the "Load Error " box and demo mode, with no check and no "No hardware response!".
    void start(InstrumentStartWindowPort& window) override;
    // The hardware check, again once when the instrument does not answer, then the "No
    // hardware response!" dialog; the calibration when one is asked for (HWdialog) and the
    // instrument answered, on the DQ710 with ExtendCalTime set the "Extended calibration time"
    // wait instead (its close calibrates); "1ms" down whatever the check found.
    void presenceTest(InstrumentStartWindowPort& window) override;
    // The port again at the address the dialog left, then a calibrating check.
    void afterHardwareSetup(InstrumentStartWindowPort& window) override;

  private:
    // False (after the "Load Error " box and the switch to demo mode) when the port cannot
    // be had, and in demo mode.
    bool openPort(InstrumentStartWindowPort& window);
    bool check(InstrumentStartWindowPort& window);

    ScopeState& state_;
    Dq710ConnectionPort& connection_;
    Dq710Device& device_;
    Dq710Model model_;
};

}  // namespace vaskoria
