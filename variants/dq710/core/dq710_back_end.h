#pragma once
// The DQ710's (and the M4460 kit's) device family: the instrument over the program's parallel
// port (none when it could not be opened), its own demo device, and the calibration's device
// side over the two control words and the short reads. The instrument has no power-down word
// and the port stays the program's, so the close only stops acquisition.

#include <memory>

#include "engine/core/scope_back_end.h"
#include "variants/dq710/core/dq710_demo.h"
#include "variants/dq710/core/dq710_device.h"

namespace vaskoria {

class Dq710BackEnd final : public ScopeBackEnd {
  public:
    Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model, ParallelPort* port,
                 Dq710Demo::RandomBit randomBit);

    ScopeDevice& instrument() override { return device_; }
    ScopeDevice& demo() override { return demo_; }
    std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext& context) override;
    void powerOff() override;
    void sendPowerDownWord() override {}
    void closeLink() override {}
    void connectWindow(ScopeDeviceWindowPort*) override {}

    Dq710Device& device() { return device_; }
    Dq710DemoDevice& demoDevice() { return demo_; }
    Dq710Model model() const { return model_; }

  private:
    ScopeState& state_;
    EventPump& pump_;
    Dq710Model model_;
    Dq710Device device_;
    Dq710DemoDevice demo_;
};

// The maker of the family for ScopeCore, over the program's port (null: none could be had).
ScopeBackEndMaker dq710BackEnd(Dq710Model model, ParallelPort* port,
                               Dq710Demo::RandomBit randomBit);

}  // namespace vaskoria
