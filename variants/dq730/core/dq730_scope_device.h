#pragma once
// The DQ730 behind the device seam: settings become its two control words and DAC words on the
// parallel port; readiness is the ready bit; a capture is read after the start pattern has
// stopped the device, as 4096 pairs of nibbles, and handed on in the record layout the shared
// capture path decodes; the equivalent-time sweep is the comparator ramp's phase and the 205
// pairs after 974 skipped ones. The start and close strategy's steps (presence test, the power
// pulse) and the calibrator's reads are here too.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/capture_frame.h"
#include "engine/core/scope_device.h"
#include "variants/dq730/core/dq730_transport.h"

namespace vaskoria {

class EventPump;
struct ScopeState;

// Polls of the presence test, both waits together.
inline constexpr int kDq730PresencePolls = 10000;
// Idle writes before the presence test (settling).
inline constexpr uint32_t kDq730SettleWrites = 50000;
// How long the calibration's reads wait for the ready bit.
inline constexpr std::chrono::milliseconds kDq730ReadyLimit{2000};

class Dq730ScopeDevice final : public ScopeDevice {
  public:
    Dq730ScopeDevice(ScopeState& state, ParallelPort& port, EventPump& pump);

    // The presence test: settle, power pulse, the panel's settings, reset; then the ready bit
    // must fall and rise again within kDq730PresencePolls polls in all.
    // The family's connection runs first (the port opened); false from it is no instrument.
    bool findInstrument() override { return (!connect_ || connect_()) && presenceTest(); }
    int configure() override { return 0; }  // the instrument holds no configuration
    bool anyDeviceAttached() override { return true; }

    bool sendControlWords() override;  // Set730
    bool sendSettings() override;      // Set_DACs
    bool sendTriggerLevel() override;
    // Re-arm after a capture: reset 0 with start 1, then reset 1 and the DACs.
    bool rearm() override;
    bool resetPulse() override;  // Reset7300
    std::optional<std::size_t> queuedBytes() override;
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t count) override;
    // The close: PowerOffBit 1, the power pulse, then the DACs and words with it.
    void powerDown() override;

    // The DQ730's own operations.
    bool presenceTest();
    void powerPulse();  // Power_on_off
    // ReadBytes: CH2 mean in the high byte, CH1's in the low byte; nothing when the device
    // never got ready within kDq730ReadyLimit.
    std::optional<uint16_t> readBytes();
    uint8_t readTrigg();  // 0 or 16

    Dq730Bits& bits() { return bits_; }
    void setConnection(std::function<bool()> connect) { connect_ = std::move(connect); }

  private:
    ControlInputs inputs() const;
    bool slow() const;

    ScopeState& state_;
    Dq730Transport link_;
    EventPump& pump_;
    Dq730Bits bits_;
    std::array<uint8_t, kRecordBytes> record_{};
    std::function<bool()> connect_;
};

}  // namespace vaskoria
