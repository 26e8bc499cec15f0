#pragma once
// The DQ710's demo capture: the simulated trigger searches the CH1 demo waveform for the
// crossing of the trigger level on the selected edge and places it near CH1 sample 0; the
// capture repeats each table entry k times and steps s bytes through the 600-byte table, both
// chosen by the sample period. Without the trigger the capture rolls with the demo phase.
// Dq710DemoDevice puts it behind the device seam, paced like the instrument at the slow time
// bases: a capture is ready no sooner than the time/div in milliseconds + 1 after its arming.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/core/capture_frame.h"
#include "engine/core/scope_device.h"
#include "variants/dq710/core/dq710_control.h"

namespace vaskoria {

class EventPump;
struct ScopeState;

// The CH1 waveform: 300 entries, 600 bytes of positions.
inline constexpr int kDq710DemoEntries = 300;
inline constexpr int kDq710DemoBytes = 2 * kDq710DemoEntries;
// Where the demo capture starts in the frame: 1024 words before CH1 sample 0.
inline constexpr int kDq710DemoFirstWord = kCh1Offset - kTriggerSample;
inline constexpr int kDq710DemoWords = 5120;

struct Dq710DemoInputs {
    int32_t timeValue = 10000;  // sample period in 1.25 ns
    bool triggerOn = false;
    bool risingEdge = true;
    uint8_t levelNibble = 7;
};

class Dq710Demo {
  public:
    using RandomBit = std::function<int()>;
    explicit Dq710Demo(RandomBit randomBit) : randomBit_(std::move(randomBit)) {}

    // triggaa_demo: step and repeat for the sample period (a period without values keeps
    // the previous ones), then the trigger position. True when the capture may be taken.
    bool searchTrigger(std::span<const int16_t> ch1, const Dq710DemoInputs& in);
    // luedemo: advances the phase and writes the capture from the trigger position.
    void capture(std::span<const int16_t> ch1, CaptureFrame& frame);

    uint16_t phase() const { return phase_; }
    uint16_t triggerPosition() const { return position_; }
    uint16_t step() const { return step_; }
    uint16_t repeat() const { return repeat_; }
    bool triggered() const { return triggered_; }

  private:
    RandomBit randomBit_;
    uint16_t phase_ = 0;
    uint16_t position_ = 0;
    uint16_t step_ = 2;
    uint16_t repeat_ = 1;
    bool triggered_ = false;
};

// Demo mode behind the device seam: settings compose the words and send nothing; readiness is
// the simulated trigger and the pacing; a read hands the demo capture on in the record layout.
class Dq710DemoDevice final : public ScopeDevice {
  public:
    Dq710DemoDevice(ScopeState& state, Dq710Model model, EventPump& pump,
                    Dq710Demo::RandomBit randomBit);

    bool findInstrument() override { return true; }
    int configure() override { return 0; }
    bool anyDeviceAttached() override { return true; }
    bool playsDemo() const override { return true; }

    bool sendControlWords() override;
    bool sendSettings() override { return sendControlWords(); }
    bool sendTriggerLevel() override { return sendControlWords(); }
    // Arming starts the pacing of the next capture.
    bool rearm() override;
    bool resetPulse() override { return rearm(); }
    std::optional<std::size_t> queuedBytes() override;
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t count) override;
    void powerDown() override {}

    Dq710Demo& demo() { return demo_; }
    Dq710Control& control() { return control_; }

  private:
    std::span<const int16_t> table() const;

    ScopeState& state_;
    EventPump& pump_;
    Dq710Control control_;
    Dq710Demo demo_;
    CaptureFrame frame_{};
    std::array<uint8_t, kRecordBytes> record_{};
    bool pacing_ = false;
    std::chrono::milliseconds readyAt_{0};
};

}  // namespace vaskoria
