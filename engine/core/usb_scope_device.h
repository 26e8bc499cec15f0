#pragma once
// The USB oscilloscope behind the device seam: configuration finds the instrument among the
// attached FTDI devices and streams the FPGA image through the chip's bit-bang mode (DCLK,
// nCONFIG and DATA0 driven, nSTATUS read back), then sets the link up for normal transfers;
// settings go out through the command stream, readiness is the link's receive queue,
// captures are read from the link.

#include <cstdint>
#include <vector>

#include "engine/core/command_stream.h"
#include "engine/core/scope_device.h"

namespace vaskoria {

class EventPump;
class UsbLink;

// Bit-bang pins of the chip's data bus.
inline constexpr uint8_t kPinMaskOutputs = 0x07;  // DCLK, nCONFIG, DATA0
inline constexpr uint8_t kPinNConfig = 0x02;
inline constexpr uint8_t kPinNStatus = 0x08;

// Link settings for normal transfers after configuration.
inline constexpr uint32_t kResetPipeRetryCount = 1000;
inline constexpr uint8_t kLatencyTimerMs = 1;
inline constexpr uint32_t kUsbInTransferSize = 8460;
inline constexpr uint32_t kUsbOutTransferSize = 256;

class UsbScopeDevice final : public ScopeDevice {
  public:
    // `pump` lets the windows repaint between the writes of the FPGA image.
    UsbScopeDevice(ScopeState& state, UsbLink& link, EventPump& pump, const ModelProfile& profile);

    // Finding and configuring hold the link in its detection mode: a failing driver call is
    // reported once and fails the step instead of starting the link's recovery.
    bool findInstrument() override;
    int configure() override;  // LoadUSB
    bool anyDeviceAttached() override;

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

    // Reads and checks the configuration file, then configures: 0 on success, -1 on failure.
    int LoadUSB();
    // Opens the instrument, configures the FPGA from FpgaImage and sets up the link.
    int LoadUSB_data();
    void SetNCONFIG(int level);
    bool GetNSTATUS();
    const std::vector<uint8_t>& FpgaImage() const { return image_; }

  private:
    int failLoad();
    bool sendImage();

    ScopeState& state_;
    UsbLink& link_;
    EventPump& pump_;
    CommandStream commands_;
    std::vector<uint8_t> image_;
};

}  // namespace vaskoria
