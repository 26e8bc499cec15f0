/*
 * Plays the instrument's side of a parallel port, where the select line frames the traffic and
 * status reads return either a busy flag or two sample bits. Falling clock edges shift in a 32-bit
 * word, and a falling load edge hands it to latch(), which sets the range and may arm or stop a
 * capture. While armed, complete() looks for the trigger as simulated time passes; stop() then
 * computes the memory that later read frames clock out. Protocol errors go to violation(), which
 * keeps only the first.
 */
#include "tests/support/simulated_dq710.h"

#ifndef VASKORIA_SIMULATOR_STANDALONE
#include <gtest/gtest.h>
#endif

#include <algorithm>
#include <cmath>

namespace vaskoria::testing {

namespace {

// Every register access moves time on by this much, so a polling loop makes progress even when no
// clock is set.
constexpr double kAccessSeconds = 1e-6;
constexpr uint8_t kSelect = 0x02;
constexpr uint8_t kClock = 0x02;  // data bit 1
constexpr uint8_t kLoad = 0x04;   // data bit 2
constexpr uint8_t kBusy = 0x20;
constexpr uint8_t kHigh = 0x40;
constexpr uint8_t kAbsentStatus = 0x7F;
constexpr int kWordBits = 32;
// Of the 4096 samples, 1024 lie before the trigger and 3072 from it on. The leading groups come
// before them all and must be clocked past.
constexpr int kCaptureSamples = 4096;
constexpr int kPreTrigger = 1024;
constexpr int kLeading = 16;
constexpr int kMaxSearchSteps = 200000;

// Gain codes per volts/div row ("3V" .. "10mV").
constexpr std::array<uint8_t, 6> kDq710Gains{5, 13, 3, 11, 0, 8};
constexpr std::array<uint8_t, 6> kM4460Gains{11, 3, 13, 5, 14, 6};
constexpr std::array<double, 6> kVoltsPerDiv{3.0, 1.0, 0.3, 0.1, 0.03, 0.01};
constexpr std::array<double, 7> kRates{32e6, 16e6, 8e6, 800e3, 80e3, 8e3, 800};

// The sample bits status bits 6 and 5 show, by data bits 1..0.
struct Select {
    int high;
    int low;
};
constexpr std::array<Select, 4> kSelects{{
    {5, 1},  // 00: 0xFC
    {7, 3},  // 01: 0xFD
    {4, 0},  // 10: 0xFE
    {6, 2},  // 11: 0xFF
}};

}  // namespace

SimulatedDq710::SimulatedDq710(Model model) : model_(model) {}

double SimulatedDq710::sampleRateHz(int timeBaseClass) {
    return kRates[static_cast<std::size_t>(std::clamp(timeBaseClass, 0, 6))];
}

double SimulatedDq710::now() const {
    const double base = clock ? static_cast<double>(clock().count()) / 1000.0 : 0.0;
    return base + static_cast<double>(accesses_) * kAccessSeconds;
}

void SimulatedDq710::violation(const std::string& what) {
    // The first one tells what went wrong; the rest of a broken frame would only repeat it.
    if (violated_) return;
    violated_ = true;
    faults_.push_back("DQ710 protocol violation: " + what);
#ifndef VASKORIA_SIMULATOR_STANDALONE
    ADD_FAILURE() << faults_.back();
#endif
}

double SimulatedDq710::input(double t) const {
    return ch1 ? ch1(t) : 0.0;
}

double SimulatedDq710::levelExact(double volts) const {
    const int row = rangeRow_;
    // Row -1 is ground: the signal is dropped, but the error of row 0 or 1 still applies.
    const int errors = rangeError[static_cast<std::size_t>(row >= 0 ? row : gndErrorRow_)] +
                       timeBaseError[static_cast<std::size_t>(timeBaseClass())];
    const double offset = (offsetByte() - offsetZero - errors) * countsPerOffsetStep;
    const double signal =
        row >= 0 ? volts / kVoltsPerDiv[static_cast<std::size_t>(row)] * countsPerDiv : 0.0;
    return 128.0 + offset + signal;
}

uint8_t SimulatedDq710::level(double volts) const {
    // Limits to the byte range after rounding, so 300 becomes 255 and -3 becomes 0. The trigger
    // search uses levelExact() and so sees values beyond these limits.
    return static_cast<uint8_t>(std::clamp(std::lround(levelExact(volts)), 0L, 255L));
}

int SimulatedDq710::leadingGroups() const {
    return kLeading + (timeBaseClass() == 6 && (b_ & 0x10) ? 1 : 0);
}

void SimulatedDq710::writeControl(uint8_t value) {
    ++accesses_;
    control_ = value & kLptControlLines;
    if (absent) return;
    const bool select = (value & kSelect) != 0;
    if (select && !selected_) {
        frame_ = Frame::Open;
        shift_ = 0;
        bits_ = 0;
        edges_ = 0;
    }
    if (!select && selected_) {
        if (bits_ != 0 && frame_ != Frame::Read) {
            violation("frame closed with " + std::to_string(bits_) +
                      " bits shifted and not loaded");
        }
        frame_ = Frame::Idle;
    }
    selected_ = select;
}

void SimulatedDq710::writeData(uint8_t value) {
    ++accesses_;
    const uint8_t before = data_;
    data_ = value;
    if (absent || !selected_) return;
    if (frame_ == Frame::Poll) violation("data written inside a busy poll");
    // Bits arrive highest first on data bit 0. The clock is handled before the load, so one write
    // that drops both lines still counts its bit before the word is latched.
    if ((before & kClock) && !(value & kClock)) {
        ++edges_;
        if (frame_ != Frame::Read) {
            shift_ = shift_ << 1 | (value & 1);
            ++bits_;
        }
    }
    if ((before & kLoad) && !(value & kLoad)) {
        if (frame_ == Frame::Read) {
            violation("load pulse inside a memory read");
        } else if (bits_ != kWordBits) {
            violation("words latched after " + std::to_string(bits_) + " bits");
        } else {
            latch();
        }
        bits_ = 0;
        edges_ = 0;
    }
}

uint8_t SimulatedDq710::readStatus() {
    ++accesses_;
    if (absent) return kAbsentStatus;
    if (!selected_) {
        violation("status read outside a frame");
        return kAbsentStatus;
    }
    // The first status read decides the frame's kind: with no edge since the frame opened or the
    // last load it is a busy poll, otherwise a memory read.
    if (frame_ == Frame::Open && edges_ == 0 && bits_ == 0) frame_ = Frame::Poll;
    if (frame_ == Frame::Poll) {
        ++polls_;
        // Until the rise delay has passed the flag reads 0, just as it does after a finished
        // capture, so a caller that polls too early takes the capture for done.
        if (armed_ && now() < armTime_ + std::chrono::duration<double>(riseDelay).count()) return 0;
        return complete() ? 0 : kBusy;
    }
    if (frame_ == Frame::Open) {
        // Edges made before this read are kept and count toward the leading groups.
        frame_ = Frame::Read;
        bits_ = 0;
        if (b_ & 0x40) violation("memory read while the device records");
        if (memory_.empty()) violation("memory read before any capture");
    }
    // With 16 leading groups, edge 16 gives sample 0 and edge 4111 gives sample 4095.
    const int index = edges_ - leadingGroups();
    if (index < 0 || index >= kCaptureSamples || memory_.empty()) {
        violation("sample " + std::to_string(index) + " read outside the capture");
        return 0;
    }
    samplesRead_ = std::max(samplesRead_, index + 1);
    const auto m = static_cast<std::size_t>(index + leadingGroups());
    // The leading count may have changed since the capture: 4112 stored bytes read with 17 leading
    // groups end one short, and that sample reads 0.
    const uint8_t sample = m < memory_.size() ? memory_[m] : 0;
    // Data bit 1 is also the clock, so a sample's selections 00 and 01 must be read before 10 and
    // 11; going back down moves to the next sample. Sample 0x80 under 01 returns 0x40.
    const Select s = kSelects[data_ & 3];
    return static_cast<uint8_t>((sample >> s.high & 1 ? kHigh : 0) |
                                (sample >> s.low & 1 ? kBusy : 0));
}

void SimulatedDq710::latch() {
    const auto a = static_cast<uint16_t>(shift_ >> 16);
    const auto b = static_cast<uint16_t>(shift_);
    latches_.push_back(shift_);
    if (a & 0xFF00) violation("word A has high bits set");
    const uint8_t gain = a & 0x0F;
    const auto& gains = model_ == Model::Dq710 ? kDq710Gains : kM4460Gains;
    // -2 means no match, -1 ground, and 0 upward a volts/div row. An unknown code is reported and
    // then treated as row 1, which keeps the table indexes valid.
    int row = -2;
    if (model_ == Model::Dq710 && (gain & 7) == 7) {
        row = -1;
        gndErrorRow_ = (gain & 8) ? 1 : 0;
    }
    for (std::size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] == gain) row = static_cast<int>(i);
    }
    if (row == -2) violation("unknown gain code " + std::to_string(gain));
    if ((a >> 5 & 7) == 7) violation("unknown time-base class 7");
    a_ = a;
    b_ = b;
    rangeRow_ = row == -2 ? 1 : row;

    const bool run = (b & 0x40) != 0;
    const bool reset = (b & 0x80) != 0;
    // Arming takes two words: one with reset low, then one with reset high and run set, such as
    // 0x40 followed by 0xC0 in word B. Releasing reset without run uses up the reset. A low reset
    // also disarms before the stop check, so memory keeps the earlier capture.
    if (!reset) {
        resetHeld_ = true;
        armed_ = false;
    } else if (resetHeld_) {
        resetHeld_ = false;
        if (run) arm();
    }
    if (!run && armed_) stop();
}

std::vector<uint8_t> SimulatedDq710::capture() const {
    if (memory_.empty()) return {};
    // Counting from the end drops the leading groups, whether 16 or 17.
    return {memory_.end() - kCaptureSamples, memory_.end()};
}

void SimulatedDq710::arm() {
    armed_ = true;
    ++captures_;
    armTime_ = now();
    triggered_ = false;
    // No trigger is sought until the pre-trigger samples have passed: 32 µs at 32 MHz, 1.28 s at
    // 800 Hz.
    searchedTo_ = armTime_ + kPreTrigger / sampleRateHz(timeBaseClass());
}

bool SimulatedDq710::complete() {
    if (!armed_ || busyNever) return false;
    const double rate = sampleRateHz(timeBaseClass());
    const double t = now();
    // With this bit set no level is sought, and the trigger falls right after the pre-trigger
    // part. At 32 MHz the capture is then done 128 µs after arming, plus the ready delay.
    if (!triggered_ && (b_ & 0x10)) {
        triggered_ = true;
        triggerTime_ = armTime_ + kPreTrigger / rate;
    }
    if (!triggered_) {
        // The low four bits count downward: 15 gives level 0, 8 gives 112 and 0 gives 240.
        const double threshold = (15 - (b_ & 0x0F)) * 16.0;
        const bool rising = (b_ & 0x20) == 0;
        // Resumes where the last poll ended, so a crossing between two polls is still found. After
        // a long jump in time only the latest 200000 steps are searched, 6.25 ms at 32 MHz.
        double from = std::max(searchedTo_, t - kMaxSearchSteps / rate);
        double previous = levelExact(input(from));
        for (double s = from + 1 / rate; s <= t; s += 1 / rate) {
            const double v = levelExact(input(s));
            // The previous sample must lie strictly on the other side, so a signal that already
            // sits at or past the level does not trigger.
            if (rising ? previous < threshold && v >= threshold
                       : previous > threshold && v <= threshold) {
                triggered_ = true;
                triggerTime_ = s;
                break;
            }
            previous = v;
            searchedTo_ = s;
        }
        if (!triggered_) return false;
    }
    const double done = triggerTime_ + (kCaptureSamples - kPreTrigger) / rate +
                        std::chrono::duration<double>(readyDelay).count();
    return t >= done;
}

void SimulatedDq710::stop() {
    const double rate = sampleRateHz(timeBaseClass());
    // Must come before triggerTime_ is read, since this call may itself find the trigger. latch()
    // has already stored the stopping word, so its bits set the rate, trigger and leading count
    // used here.
    const bool done = complete();
    // A capture stopped early gets a trigger 3072 samples back, so that its window ends at the
    // moment of the stop.
    const double trigger = done ? triggerTime_ : now() - (kCaptureSamples - kPreTrigger) / rate;
    const int leading = leadingGroups();
    memory_.assign(static_cast<std::size_t>(leading + kCaptureSamples), 0);
    for (int m = 0; m < leading + kCaptureSamples; ++m) {
        memory_[static_cast<std::size_t>(m)] =
            level(input(trigger + (m - leading - kPreTrigger) / rate));
    }
    armed_ = false;
}

}  // namespace vaskoria::testing
