#pragma once
// The DQ710's (and the M4460 kit's) device family: the instrument over the program's parallel
// port, opened at the settings' address when the instrument is first looked for (never in
// demo mode; one that cannot be had is reported with the device and the reason and counts as
// no instrument), its own demo device, and the model's own calibration over the two control
// words and the short reads. The instrument has no power-down word and the port stays the
// program's, so the close only stops acquisition.

#include <memory>

#include "engine/core/scope_back_end.h"
#include "variants/dq710/core/dq710_demo.h"
#include "variants/dq710/core/dq710_device.h"
#include "variants/dq710/core/dq710_lifecycle.h"

namespace vaskoria {

class PpdevParallelPort;

class Dq710BackEnd final : public ScopeBackEnd {
  public:
    // The port is the one `connection` opens.
    Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model,
                 Dq710ConnectionPort& connection, Dq710Demo::RandomBit randomBit);
    // Over the program's ppdev port, opened at [Hardware] LPT4.
    Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model, PpdevParallelPort& port,
                 Dq710Demo::RandomBit randomBit);
    // Over a port already open (null: none could be had).
    Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model, ParallelPort* port,
                 Dq710Demo::RandomBit randomBit);
    ~Dq710BackEnd() override;

    ScopeDevice& instrument() override { return device_; }
    ScopeDevice& demo() override { return demo_; }
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext& context) override;
    std::unique_ptr<CalibrationProcedure> makeCalibration(const CalibrationContext& context,
                                                          CalibrationWindowPort& window) override;
    void powerOff() override;
    void sendPowerDownWord() override {}
    void closeLink() override {}
    void connectWindow(ScopeDeviceWindowPort* window) override { window_ = window; }
    InstrumentStartStrategy* startStrategy() override { return &lifecycle_; }

    Dq710Device& device() { return device_; }
    Dq710DemoDevice& demoDevice() { return demo_; }
    Dq710Model model() const { return model_; }

  private:
    bool connect();
    void creationDefaults();

    ScopeState& state_;
    EventPump& pump_;
    Dq710Model model_;
    std::unique_ptr<Dq710ConnectionPort> ownConnection_;
    Dq710ConnectionPort& connection_;
    Dq710Device device_;
    Dq710DemoDevice demo_;
    Dq710Lifecycle lifecycle_{state_, connection_, device_, model_};
    ScopeDeviceWindowPort* window_ = nullptr;
};

// The makers of the family for ScopeCore: over the program's ppdev port, opened at [Hardware]
// LPT4; over any port `connection` opens (a test's simulated instrument).
ScopeBackEndMaker dq710BackEnd(Dq710Model model, PpdevParallelPort& port,
                               Dq710Demo::RandomBit randomBit);
ScopeBackEndMaker dq710BackEnd(Dq710Model model, Dq710ConnectionPort& connection,
                               Dq710Demo::RandomBit randomBit);

}  // namespace vaskoria
