// The recorder's reads of the oscilloscope: a recording fed whatever the device reports per
// call — queued byte counts of any size, a failed queue look, reads that return short or
// nothing, packets of arbitrary bytes — with ticks at arbitrary times, stops and restarts.
// The record's index never leaves the screen, the end of the drawn trace stays within it,
// entries past a stopped recording's end are empty, a wait never polls past its bound.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "recorder/scope/recorder_engine.h"
#include "recorder/scope/usb_packet_source.h"

namespace {

using namespace vaskoria;
using namespace vaskoria::recorder;

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG; libFuzzer reports
// the abort as a crash with its input.
void check(bool condition) {
    if (!condition) std::abort();
}

// One cursor shared by the fuzz loop and the device, so the device's answers come from the same
// byte stream as the operations, in the order the engine asks. Once the bytes run out all reads
// give 0, which the device turns into a failed rearm, an empty queue and a failed read.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

class FuzzDevice final : public ScopeDevice {
  public:
    explicit FuzzDevice(Input& in) : in_(in) {}
    bool findInstrument() override { return true; }
    int configure() override { return 0; }
    bool anyDeviceAttached() override { return true; }
    bool sendControlWords() override { return true; }
    bool sendSettings() override { return true; }
    bool sendTriggerLevel() override { return true; }
    // Fails for one byte value in eight: 0, 8, 16 and so on.
    bool rearm() override { return (in_.next() & 7) != 0; }
    bool resetPulse() override { return true; }
    std::optional<std::size_t> queuedBytes() override {
        // Counted before the outcome is known, so failed looks also count against the poll bound
        // checked after a tick.
        ++polls;
        const uint8_t b = in_.next();
        if (b == 0xFF) return std::nullopt;
        // 0xF0 to 0xFE give shifts of 16 to 30, so counts from 65536 up to 1073741824; smaller
        // bytes are the count itself, 0 to 239.
        if (b >= 0xF0) return std::size_t{1} << (b & 0x1F);  // absurd counts
        return std::size_t{b};
    }
    bool faulted() const override { return false; }
    std::optional<std::span<const uint8_t>> read(std::size_t count) override {
        const uint8_t b = in_.next();
        if (b == 0) return std::nullopt;
        // At most 15 bytes, so buffer_ can't overflow whatever count is asked. A byte of 16 gives
        // an empty but successful read, unlike the nullopt for 0.
        const std::size_t n = std::min<std::size_t>(count, b % 16);
        for (std::size_t i = 0; i < n; ++i) buffer_[i] = in_.next();
        // The span views buffer_, so its bytes last only until the next read.
        return std::span<const uint8_t>(buffer_.data(), n);
    }
    void powerDown() override {}
    long polls = 0;

  private:
    Input& in_;
    std::array<uint8_t, 16> buffer_{};
};

class NoWaitPump final : public EventPump {
  public:
    // Asks the condition once and never sleeps, so a wait that would time out fails at once and
    // the run spends no real time.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        return done();
    }
    void processPending() override {}
};

struct NullScreen final : RecorderScreenPort {
    void putsataanko() override {}
    void poisto() override {}
    void piirrot() override {}
    void paintbox_1() override {}
    void paintbox_0() override {}
    void note() override {}
    // The left limit is checked on from and the right one on to, which relies on segments running
    // left to right; the height is checked at to.
    void liveSegment(int channel, LivePoint from, LivePoint to) override {
        check(channel == 1 || channel == 2);
        check(from.x >= RecLeft && to.x <= RecLeft + 2 * kLiveColumns);
        check(to.y >= RecTop && to.y <= RecTop + 255);
    }
    void writeText(RecText, std::string_view, bool) override {}
    void tekstit() override {}
    void kursoriaika() override {}
    void kursorivoltit() override {}
    void groundMarker(int) override {}
    void groundMarkers() override {}
    void channelShown(int) override {}
};

struct NullWindow final : RecorderWindowPort {
    void stateChanged() override {}
    void showWarning(std::string_view) override {}
    void showAutosaveError(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    ScopeState scope;
    FuzzDevice device(in);
    NoWaitPump pump;
    FrontPanel panel(dqu7700Profile(), scope, device, pump);
    RecorderState state;
    // The engine's clock reads this variable by reference, so it agrees with the time handed to
    // tick().
    RecorderClock::time_point now{};
    UsbPacketSource samples(device, pump);
    RecorderEngine engine(state, scope, device, panel, samples, pump,
                          RecorderClocks{[&] { return now; }, [] { return std::string("-"); }});
    NullScreen screen;
    NullWindow window;
    engine.connectScreen(screen);
    engine.connectWindow(window);
    engine.FormCreate();
    engine.timeButtonClick(in.next() % 16);

    // The step limit keeps long inputs from slowing the fuzzer; an input may also run out inside a
    // step.
    for (int steps = 0; steps < 400 && !in.done(); ++steps) {
        const uint8_t op = in.next();
        switch (op % 8) {
            case 0:
                engine.SpeedButtonRunClick(state.RecStopped != 0);
                break;
            case 1:
                engine.SpeedButtonSingleClick(state.RecStopped != 0);
                break;
            case 2:
                // The top bit picks the channel: 2 moves channel 1, 130 moves channel 2. The
                // position is an even number from -256 to 254.
                engine.positionChange(1 + (op >> 7), static_cast<int8_t>(in.next()) * 2);
                break;
            // Five of the eight remainders land here, so most operation values are ticks.
            default: {
                const long before = device.polls;
                // The step is the byte times op >> 3: op 27 with byte 100 gives 3 * 100 = 300 ms.
                // It can be 0, a tick with no time passed, and at most 255 * 31 = 7905 ms, which
                // makes the engine catch up on many samples at once.
                now += std::chrono::milliseconds(in.next() * (op >> 3));
                engine.tick(now);
                // Measured around this one tick, because clicks may poll the device too. A tick
                // may take at most kMaxSamplesPerTick samples, each with at most kPacketPolls
                // looks at the queue.
                check(device.polls - before <=
                      static_cast<long>(RecorderEngine::kMaxSamplesPerTick) *
                          UsbPacketSource::kPacketPolls);
            }
        }
        check(state.SampleIndex <= scopeRecorderModel().sweepFull());
        check(state.TraceEnd >= 0 && state.TraceEnd <= scopeRecorderModel().sweepFull());
        // From the index to the end of the scratch area, both included, no old sample may remain:
        // stopped at 40, entries 40 and up must be kNoSample. An index of 0 or 1 is left out.
        if (state.RecStopped && state.SampleIndex > 1)
            for (int i = state.SampleIndex; i <= scopeRecorderModel().scratchEnd(); ++i)
                check(state.RecCh1Samples[i] == kNoSample && state.RecCh2Samples[i] == kNoSample);
    }
    return 0;
}
