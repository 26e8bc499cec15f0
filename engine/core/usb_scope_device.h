#pragma once
// The USB oscilloscope behind the device seam: settings go out through the command stream,
// readiness is the link's receive queue, captures are read from the link.

#include "engine/core/command_stream.h"
#include "engine/core/scope_device.h"

namespace vaskoria {

class UsbLink;

class UsbScopeDevice final : public ScopeDevice {
  public:
    UsbScopeDevice(ScopeState& state, UsbLink& link) : link_(link), commands_(state, link) {}

    bool sendControlWords() override { return commands_.Set730(); }
    bool sendSettings() override { return commands_.Set_DACs(); }
    bool sendTriggerLevel() override { return commands_.Set_trg_dac(); }
    bool rearm() override { return commands_.rearm(); }
    bool resetPulse() override { return commands_.Resetoi_730(); }
    std::optional<std::size_t> queuedBytes() override;
    bool faulted() const override;
    std::optional<std::span<const uint8_t>> read(std::size_t count) override;
    void powerDown() override { commands_.Power_on_off(); }

    CommandStream& commands() { return commands_; }

  private:
    UsbLink& link_;
    CommandStream commands_;
};

}  // namespace vaskoria
