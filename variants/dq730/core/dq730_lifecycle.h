#pragma once
// The DQ730's start-up: the port opened at the settings' address (a port that cannot be had is
// the "Load Error " box naming the device node and the reason, then demo mode); the presence
// test, again once when it fails, then the "No hardware response!" dialog, after which the
// program runs on without demo signals; the first-run calibration (or the extended wait before
// it); "5V" on both channels and "1ms" in every case. After the hardware setup the same with
// a new calibration. The other-copy question and the close's power pulse are the program's and
// the family's (Dq730ScopeBackEnd).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scope_back_end.h"
#include "variants/dq730/core/dq730_model_data.h"

namespace vaskoria {

class Dq730ScopeDevice;
class PpdevParallelPort;
struct ScopeState;

// The port's opening: the ppdev port at the settings' address (PpdevDq730Connection), or a
// test's stand-in.
class Dq730ConnectionPort {
  public:
    virtual ~Dq730ConnectionPort() = default;
    // Opens the port for the settings in force (closing an earlier one), never in demo mode;
    // the reason it failed.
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

class Dq730Lifecycle final : public InstrumentStartStrategy {
  public:
    Dq730Lifecycle(ScopeState& state, Dq730ConnectionPort& port, Dq730ScopeDevice& device);

    void start(InstrumentStartWindowPort& window) override;
    void presenceTest(InstrumentStartWindowPort& window) override;
    void afterHardwareSetup(InstrumentStartWindowPort& window) override;

  private:
    // Opens the port; false (after the "Load Error " box and the switch to demo mode) when it
    // cannot be had.
    bool openPort(InstrumentStartWindowPort& window);
    bool presence(InstrumentStartWindowPort& window);

    ScopeState& state_;
    Dq730ConnectionPort& port_;
    Dq730ScopeDevice& device_;
};

}  // namespace vaskoria
