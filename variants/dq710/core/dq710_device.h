#pragma once
// The DQ710 (and the M4460 kit) behind the device seam. Every setting travels in the two
// control words, composed from the panel state at each send; arming is the reset pulse; a
// capture is ready when the busy line falls; a read first stops the recording (RunBit 0),
// then clocks the 4080 CH1 samples and their fill out of the instrument, post-processes them
// and hands them on in the record layout the shared capture path decodes (CH2 stays at 0).
// The hardware check and the calibration's level measurement are its own operations.

#include <array>
#include <functional>
#include <optional>

#include "engine/core/capture_frame.h"
#include "engine/core/scope_device.h"
#include "variants/dq710/core/dq710_control.h"

namespace vaskoria {

class EventPump;
class ParallelPort;
struct ScopeState;

// The hardware check: idle writes first, then at most this many busy polls over both waits.
inline constexpr int kDq710CheckIdleWrites = 10000;
inline constexpr int kDq710CheckPolls = 10000;

// The panel state as the words carry it; the run and reset bits are the caller's.
Dq710Settings dq710Settings(const ScopeState& state, Dq710Model model, uint8_t runBit,
                            uint8_t resetBit);
// The sample period (1.25 ns) of a time-base code, by its class; 0 for an unknown code.
int32_t dq710TimeValue(uint8_t timeBaseCode);
// CH1 words 0..4095 of `frame` as a record (CH2 all 0), inverted as the decoder expects.
void encodeDq710Record(const CaptureFrame& frame, std::array<uint8_t, kRecordBytes>& record);

class Dq710Device final : public ScopeDevice {
  public:
    // Without a port (none could be opened) the words are composed and nothing is sent.
    Dq710Device(ScopeState& state, Dq710Model model, ParallelPort* port, EventPump& pump);

    // The presence test opens the port first (when `connect` is set) and is the hardware
    // check; the instrument holds no configuration.
    bool findInstrument() override { return (!connect || connect()) && hardwareCheck(); }
    int configure() override { return 0; }
    bool anyDeviceAttached() override { return control_.hasLink(); }

    bool sendControlWords() override;  // asetus_1
    bool sendSettings() override { return sendControlWords(); }
    bool sendTriggerLevel() override { return sendControlWords(); }
    bool rearm() override;  // reset1
    bool resetPulse() override { return rearm(); }
    // A whole record when the busy line is low; nothing is waiting without a port.
    std::optional<std::size_t> queuedBytes() override;
    bool faulted() const override { return false; }
    // Only a whole record: the recording stops, the capture is read and post-processed.
    std::optional<std::span<const uint8_t>> read(std::size_t count) override;
    // The close stops acquisition; the instrument has no power-down word.
    void powerDown() override;

    // test1: the data register idles high, the check runs on the fastest range in free run,
    // the instrument is armed, and the busy line must rise and then fall within
    // kDq710CheckPolls polls counted over both waits. Leaves TimeBaseCode 0 and the trigger
    // off in the panel state, as the check sets them.
    bool hardwareCheck();
    // ReadBytes: the mean level of a short capture; leaves the instrument stopped.
    Dq710Level readBytes(CaptureFrame& frame, int polls = kDq710ReadBytesPolls);
    // A port opened or lost after construction (hardware setup).
    void setPort(ParallelPort* port);

    Dq710Control& control() { return control_; }
    // Whether a generator panel exists and plays noise: the median filter then stays off.
    std::function<bool()> noiseGenerator;
    // Opens the port before the presence test; false when none could be had.
    std::function<bool()> connect;

  private:
    void syncSettings();
    Dq710PostInputs postInputs() const;

    ScopeState& state_;
    EventPump& pump_;
    std::optional<Dq710Link> link_;
    Dq710Control control_;
    CaptureFrame frame_{};
    std::array<uint8_t, kRecordBytes> record_{};
};

}  // namespace vaskoria
