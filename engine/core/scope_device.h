#pragma once
// The seam between the oscilloscope's core and an instrument: the detection finds and
// configures it, the front panel sends its settings, and acquisition arms, waits for and reads
// its captures, only through ScopeDevice.
// The USB back-end (UsbScopeDevice), the demo back-end (DemoScopeDevice) and, later, the
// parallel-port back-ends implement it; SelectedScopeDevice follows the program's demo mode.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vaskoria {

struct ScopeState;

class ScopeDevice {
  public:
    virtual ~ScopeDevice() = default;

    // Configuration: the instrument holds none of its own, so every connection finds it and
    // loads it before anything else is sent. A device failure during either step fails that
    // step and starts no recovery of its own (the detection's caller falls back to demo).

    // Whether the instrument is among the attached devices (every device is listed).
    virtual bool findInstrument() = 0;
    // Loads the instrument's configuration (the FPGA image): 0 when it is ready for settings
    // and captures, -1 when it failed (the instrument is then left closed).
    virtual int configure() = 0;
    // Whether any device is attached at all, counted without reporting a failure (a failing
    // count counts as none): the recovery of a failed link re-detects only then.
    virtual bool anyDeviceAttached() = 0;

    // Settings: each composes the control words from the panel state before it sends, so the
    // state holds the words in force whether or not anything was sent. False when a transfer
    // failed.
    virtual bool sendControlWords() = 0;  // the control words alone
    virtual bool sendSettings() = 0;      // trigger and offset DACs, then the control words
    virtual bool sendTriggerLevel() = 0;  // the trigger DAC alone

    // Arming: discards whatever the device sent before and starts a new capture. False when
    // the device failed on the way (the caller abandons the capture).
    virtual bool rearm() = 0;
    virtual bool resetPulse() = 0;  // the reset pulse of calibration

    // Readiness: bytes of the capture waiting now; nothing once the device has failed.
    virtual std::optional<std::size_t> queuedBytes() = 0;
    virtual bool faulted() const = 0;

    // Reads exactly `count` bytes of a capture; nothing when they could not all be read. The
    // bytes stay valid until the next call on the device.
    virtual std::optional<std::span<const uint8_t>> read(std::size_t count) = 0;

    // Power: the first step of the close (stops Run and Single at shut-down stage 1).
    virtual void powerDown() = 0;

    // A demo device of a family that captures its own demo signal: acquisition then arms,
    // polls and reads it like an instrument instead of playing the shared demo signals.
    virtual bool playsDemo() const { return false; }
};

// No instrument: the words are composed and nothing is sent; no capture ever waits (the demo
// signals stand in for captures).
class DemoScopeDevice final : public ScopeDevice {
  public:
    explicit DemoScopeDevice(ScopeState& state) : state_(state) {}

    // The demo signals need no instrument and no configuration: the demo is always there and
    // ready, and there is nothing to load.
    bool findInstrument() override { return true; }
    int configure() override { return 0; }
    bool anyDeviceAttached() override { return true; }

    bool sendControlWords() override;
    bool sendSettings() override;
    bool sendTriggerLevel() override { return true; }
    bool rearm() override;
    bool resetPulse() override;
    std::optional<std::size_t> queuedBytes() override { return std::size_t{0}; }
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t) override { return std::nullopt; }
    void powerDown() override {}

  private:
    ScopeState& state_;
};

// The instrument's back-end, or the demo back-end while the program runs in demo mode
// (DemoMode changes at run time: a detection that finds no instrument falls back to demo).
class SelectedScopeDevice final : public ScopeDevice {
  public:
    SelectedScopeDevice(const ScopeState& state, ScopeDevice& instrument, ScopeDevice& demo)
        : state_(state), instrument_(instrument), demo_(demo) {}

    bool findInstrument() override { return current().findInstrument(); }
    int configure() override { return current().configure(); }
    bool anyDeviceAttached() override { return current().anyDeviceAttached(); }
    bool sendControlWords() override { return current().sendControlWords(); }
    bool sendSettings() override { return current().sendSettings(); }
    bool sendTriggerLevel() override { return current().sendTriggerLevel(); }
    bool rearm() override { return current().rearm(); }
    bool resetPulse() override { return current().resetPulse(); }
    std::optional<std::size_t> queuedBytes() override { return current().queuedBytes(); }
    bool faulted() const override { return current().faulted(); }
    std::optional<std::span<const uint8_t>> read(std::size_t count) override {
        return current().read(count);
    }
    void powerDown() override { current().powerDown(); }
    bool playsDemo() const override { return current().playsDemo(); }

  private:
    ScopeDevice& current() const;

    const ScopeState& state_;
    ScopeDevice& instrument_;
    ScopeDevice& demo_;
};

}  // namespace vaskoria
