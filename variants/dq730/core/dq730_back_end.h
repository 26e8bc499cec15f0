#pragma once
// The DQ730's device family: the back-end over the program's parallel port, the port opened
// at the settings' address when the instrument is first looked for (never in demo mode), the
// close's power pulse with the power-off bit, and the calibration's device side over the
// back-end's short reads, trigger reads and DAC loads.

#include <memory>

#include "engine/core/scope_back_end.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/dq730/core/dq730_scope_device.h"

namespace vaskoria {

class ParallelPort;
class PpdevParallelPort;

class Dq730ScopeBackEnd final : public ScopeBackEnd {
  public:
    // `port` is the registers; `connection` opens it for the settings in force.
    Dq730ScopeBackEnd(ScopeState& state, EventPump& pump, ParallelPort& port,
                      Dq730ConnectionPort& connection);
    // Over the program's ppdev port, opened at [Hardware] LPT4.
    Dq730ScopeBackEnd(ScopeState& state, EventPump& pump, PpdevParallelPort& port);

    ScopeDevice& instrument() override { return device_; }
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext& context) override;
    // The DQ730's own calibrator (Dq730Calibration) on the program's calibration windows.
    std::unique_ptr<CalibrationProcedure> makeCalibration(const CalibrationContext& context,
                                                          CalibrationWindowPort& window) override;
    // Run and Single stopped, PowerOffBit 1 and the power pulse, then the DACs and words.
    void powerOff() override;
    // The close after "&Calibrate && Exit" skips powerOff(): the pulse goes out here then.
    void sendPowerDownWord() override { powerOff(); }
    // The port stays claimed until the program ends.
    void closeLink() override {}
    void connectWindow(ScopeDeviceWindowPort* window) override { window_ = window; }

    Dq730ScopeDevice& device() { return device_; }

  private:
    // Opens the port before the first presence test; a port that cannot be had is reported
    // ("Load Error ") and counts as no instrument.
    bool connect();

    ScopeState& state_;
    EventPump& pump_;
    std::unique_ptr<Dq730ConnectionPort> ownConnection_;
    Dq730ConnectionPort& connection_;
    Dq730ScopeDevice device_;
    ScopeDeviceWindowPort* window_ = nullptr;
    bool poweredOff_ = false;
};

// The maker of the DQ730's family for ScopeCore, over the program's ppdev port.
ScopeBackEndMaker dq730ScopeBackEnd(PpdevParallelPort& port);
// The same over any port, opened by `connection` (a test's simulated instrument).
ScopeBackEndMaker dq730ScopeBackEnd(ParallelPort& port, Dq730ConnectionPort& connection);

}  // namespace vaskoria
