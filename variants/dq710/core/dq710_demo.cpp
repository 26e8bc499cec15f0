/*
 * Plays a waveform table as if it were an instrument. Each readiness poll runs the trigger search,
 * which sets the step, repeat and start position that the next capture uses, so a search has to
 * precede a read. The device reports a record once the search succeeds and the pacing time has
 * passed; the read then fills the frame, encodes it and ends the pacing. In free run the start
 * position comes from the phase, which moves on with each capture.
 */
#include "variants/dq710/core/dq710_demo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "variants/dq710/core/dq710_device.h"

namespace vaskoria {

namespace {

constexpr int kSearchBudget = 299;  // entries, both scans together
// 20 bytes are 10 entries, so the phase is back at its start after 30 captures.
constexpr int kPhaseAdvance = 20;   // bytes per capture
constexpr int kPeriodPerStep = 25;

// One playback rate: step is the distance in table bytes between groups, repeat the number of
// frame words each group fills.
struct Plan {
    int32_t r;
    uint16_t step;
    uint16_t repeat;
};
// r = TimeValue / 25 rounded: the byte step and the repeat count of each entry.
constexpr std::array<Plan, 7> kPlans{{
    {1, 2, 1},
    {2, 4, 1},
    {4, 2, 50},
    {40, 2, 5},
    {400, 4, 1},
    {4000, 40, 1},
    {40000, 200, 1},
}};

// A table position in bytes moved by `delta`, kept in 0..599.
uint16_t wrapPosition(int position) {
    while (position >= kDq710DemoBytes) position -= kDq710DemoBytes;
    while (position < 0) position += kDq710DemoBytes;
    // The loops bring the position into range before the cast, so a negative value is never
    // narrowed to 16 bits.
    return static_cast<uint16_t>(position);
}

// Two byte positions share an entry, so 62 and 63 both read entry 31. Positions past the end of
// the table read as 0.
uint8_t lowByte(std::span<const int16_t> table, int bytePosition) {
    const auto entry = static_cast<std::size_t>(bytePosition / 2);
    return entry < table.size() ? static_cast<uint8_t>(table[entry]) : 0;
}

}  // namespace

bool Dq710Demo::searchTrigger(std::span<const int16_t> ch1, const Dq710DemoInputs& in) {
    // Rounds to the nearest multiple of 25: a time value of 100 gives r = 4, hence step 2 and
    // repeat 50.
    const int32_t r = static_cast<int32_t>(in.timeValue / double{kPeriodPerStep} + 0.5);
    for (const Plan& p : kPlans) {
        if (p.r == r) {
            step_ = p.step;
            repeat_ = p.repeat;
        }
    }
    if (!in.triggerOn) {
        position_ = phase_ >= kDq710DemoBytes ? 0 : phase_;
        triggered_ = true;
        return true;
    }
    // Nibble 7 gives 8 * 16 = 128; nibble 15 gives 256, which wraps to 0. Other levels than 0 may
    // gain a random 1, which makes the crossing jitter.
    int level = ((in.levelNibble + 1) * 16) % 256;
    if (level != 0 && level != 255) level += randomBit_ ? (randomBit_() & 1) : 0;
    // Both comparisons are strict, so a sample equal to the level counts for neither side, and a
    // trace resting on the level does not trigger.
    const auto before = [&](uint8_t v) { return in.risingEdge ? v < level : v > level; };
    const auto after = [&](uint8_t v) { return in.risingEdge ? v > level : v < level; };
    const int entries = std::min<int>(kSearchBudget, static_cast<int>(ch1.size()));
    // The index is shared: the second scan goes on where the first found a sample before the edge,
    // so a crossing needs both in that order.
    int i = 0;
    while (i < entries && !before(static_cast<uint8_t>(ch1[static_cast<std::size_t>(i)]))) ++i;
    while (i < entries && !after(static_cast<uint8_t>(ch1[static_cast<std::size_t>(i)]))) ++i;
    triggered_ = i < entries;
    // A failed search leaves the old position in place.
    if (!triggered_) return false;
    // The entry after the crossing, moved back so that the edge lands near CH1 sample 0.
    int position = 2 * (i + 1);
    // Steps back by the groups that fill the lead-in. With repeat 50 and step 2 that is 1024 / 50
    // = 20 groups or 40 bytes, so position 62 becomes 22.
    for (int n = 0; n < kTriggerSample / repeat_; ++n) position = wrapPosition(position - step_);
    position_ = wrapPosition(position);
    return true;
}

void Dq710Demo::capture(std::span<const int16_t> ch1, CaptureFrame& frame) {
    phase_ = wrapPosition(phase_ + kPhaseAdvance);
    int position = position_;
    std::size_t word = kDq710DemoFirstWord;
    // Whole groups only: with repeat 50, 102 groups fill 5100 of the 5120 words and the last 20
    // keep their former values.
    const int groups = kDq710DemoWords / repeat_;
    for (int g = 0; g < groups; ++g) {
        const uint8_t value = lowByte(ch1, position);
        for (int k = 0; k < repeat_ && word < frame.size(); ++k) frame[word++] = value;
        position = wrapPosition(position + step_);
    }
}

Dq710DemoDevice::Dq710DemoDevice(ScopeState& state, Dq710Model model, EventPump& pump,
                                 Dq710Demo::RandomBit randomBit)
    : state_(state), pump_(pump), control_(model, nullptr), demo_(std::move(randomBit)) {}

std::span<const int16_t> Dq710DemoDevice::table() const {
    return std::span<const int16_t>(state_.demo.DemoTable).first(kDq710DemoEntries);
}

bool Dq710DemoDevice::sendControlWords() {
    const Dq710Settings& now = control_.settings();
    // The settings are rebuilt from the panel, but the run and reset bits exist only in the
    // control and must be carried over.
    control_.settings() = dq710Settings(state_, control_.model(), now.runBit, now.resetBit);
    control_.sendWords();
    return true;
}

bool Dq710DemoDevice::rearm() {
    // Only marks the pacing as not started; the next queuedBytes call sets the ready time.
    pacing_ = false;
    return true;
}

std::optional<std::size_t> Dq710DemoDevice::queuedBytes() {
    const auto& panel = state_.panel;
    Dq710DemoInputs in;
    in.timeValue = dq710TimeValue(panel.TimeBaseCode);
    in.triggerOn = panel.TriggerOffCode == kTriggerOn;
    in.risingEdge = panel.TriggerSlope == kTriggerSlopeRising;
    in.levelNibble = dq710LevelNibble(panel.TriggerLevel);
    const bool triggered = demo_.searchTrigger(table(), in);
    if (!pacing_) {
        // Timer4: the time/div in milliseconds + 1, none on the fast ranges.
        pacing_ = true;
        // A time value of 100000 gives 10 and a wait of 11 ms; 1000 rounds to 0 and is ready at
        // once.
        const auto n = std::lround(in.timeValue / 10000.0);
        readyAt_ = pump_.time() + std::chrono::milliseconds(n > 0 ? n + 1 : 0);
    }
    const bool paced = pump_.time() >= readyAt_;
    return triggered && paced ? static_cast<std::size_t>(kRecordBytes) : 0;
}

std::optional<std::span<const uint8_t>> Dq710DemoDevice::read(std::size_t count) {
    if (count != static_cast<std::size_t>(kRecordBytes)) return std::nullopt;
    demo_.capture(table(), frame_);
    encodeDq710Record(frame_, record_);
    // The next poll starts a new wait even without a rearm. The returned span refers to record_,
    // which the next read overwrites.
    pacing_ = false;
    return std::span<const uint8_t>(record_);
}

}  // namespace vaskoria
