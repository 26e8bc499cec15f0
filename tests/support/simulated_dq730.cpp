/*
 * Decodes what a host writes to the parallel port and answers its status reads from a modelled
 * capture. A rise of the select bit opens a frame, the first writes settle its kind, and the fall
 * closes it and reports unfinished words. Control and DAC words change the stored settings; a
 * latch with reset low, then one with reset and start high, arms a capture, and arm() looks for
 * the trigger and fills the sample memory in one go. Polls compare simulated time with the
 * computed end of that capture.
 */
#include "tests/support/simulated_dq730.h"

#ifndef VASKORIA_SIMULATOR_STANDALONE
#include <gtest/gtest.h>
#endif

#include <algorithm>
#include <cmath>

namespace vaskoria::testing {

namespace {

constexpr uint8_t kSelect = 0x02;
constexpr uint8_t kLatch = 0xF7;
constexpr uint8_t kDacStart = 0xFD;
constexpr uint8_t kAdvance = 0xFB;
constexpr uint8_t kIdle = 0xFF;
constexpr int kMemoryPairs = 4200;
constexpr int kPreTrigger = 1024;
constexpr int kCapture = 4096;
constexpr double kAccessSeconds = 1e-6;
constexpr uint64_t kPowerPulseWrites = 1000;
constexpr double kTriggerWindow = 0.75;  // trigger-DAC steps around a steady input
constexpr double kExtVoltsPerStep = 0.1;
constexpr double kTriggerSearchSeconds = 0.2;
constexpr int kTriggerSearchSteps = 200000;

double voltsPerDiv(uint8_t code) {
    switch (code) {
        case 27:
            return 15;
        case 11:
            return 5;
        case 29:
            return 1.5;
        case 13:
            return 0.5;
        case 30:
            return 0.15;
        case 14:
            return 0.05;
        case 22:
            return 0.015;
        case 6:
            return 0.005;
        default:
            return 0;
    }
}

}  // namespace

// Const with a mutable list because const queries such as sampleRateHz() report faults too.
// ADD_FAILURE doesn't stop the test, so callers must carry on with a usable state.
void SimulatedDq730::fault(const std::string& what) const {
    // A protocol fault fails the running test; in the ppdev shim it goes to its report.
    faults_.push_back("DQ730: " + what);
#ifndef VASKORIA_SIMULATOR_STANDALONE
    ADD_FAILURE() << faults_.back();
#endif
}

SimulatedDq730::SimulatedDq730() {
    for (auto& m : memory_) m.assign(kMemoryPairs, 0x80);
}

// Accesses count even while deselected or absent, so a polling loop moves time on by itself: 1000
// accesses add 1 ms.
double SimulatedDq730::now() const {
    const double base = clock ? static_cast<double>(clock().count()) / 1000.0 : 0.0;
    return base + static_cast<double>(accesses_) * kAccessSeconds;
}

double SimulatedDq730::sampleRateHz(uint8_t rate) const {
    switch (rate) {
        case 0x60:
            return 1250;
        case 0x61:
            return 2500;
        case 0x62:
            return 6250;
        case 0x70:
            return 12500;
        case 0x71:
            return 25000;
        case 0x72:
            return 62500;
        case 0x78:
            return 125000;
        case 0x79:
            return 250000;
        case 0x7A:
            return 625000;
        case 0x7C:
            return 1250000;
        case 0x7D:
            return 2500000;
        case 0x7E:
            return 6250000;
        case 0x20:
            return 25000000;
        case 0x00:
            return 50000000;
        case 0x40:
            return 12500000;
        default:
            fault(std::string("unknown rate byte ") + std::to_string(int(rate)));
            return 1000000;
    }
}

double SimulatedDq730::input(int channel, double t) const {
    const Signal& s = channel == 1 ? ch1 : ch2;
    return s ? s(t) : 0.0;
}

double SimulatedDq730::levelExact(int channel, double volts) const {
    const int c = channel - 1;
    const auto half = static_cast<uint8_t>(channel == 1 ? word0_ & 0xFF : word0_ >> 8);
    const uint8_t code = half & 0x1F;
    const bool notGnd = (half & 0x40) != 0;
    // An armed capture keeps the rate it was started with; a later latch may already hold another
    // rate byte.
    const uint8_t rate = armed_ ? armRate_ : rateByte();
    int error = rangeError[static_cast<std::size_t>(c)][static_cast<std::size_t>(code >> 3 & 3)];
    for (const RateError& e : rateErrors)
        if (e.rate == rate) error += e.steps[static_cast<std::size_t>(c)];
    const int offsetDac = dac(channel == 1 ? 5 : 7);
    double counts =
        128.0 + countsPerDacStep * (offsetDac - offsetZero[static_cast<std::size_t>(c)] - error);
    const double vdiv = voltsPerDiv(code);
    // A higher voltage gives a lower level: code 11 is 5 V per division, so +5 V takes 32 counts
    // off, 128 to 96. An unknown code gives 0 V per division and drops the input instead of
    // dividing by zero.
    if (notGnd && vdiv > 0) counts -= volts / vdiv * 32.0;
    return counts;
}

int SimulatedDq730::level(int channel, double volts) const {
    return std::clamp(static_cast<int>(std::lround(levelExact(channel, volts))), 0, 255);
}

void SimulatedDq730::writeControl(uint8_t value) {
    ++accesses_;
    const bool was = selected_;
    control_ = value & 0x0F;
    selected_ = (control_ & kSelect) != 0;
    if (absent) return;
    if (!was && selected_) startFrame();
    if (was && !selected_) endFrame();
}

void SimulatedDq730::startFrame() {
    mode_ = Mode::None;
    frame_.clear();
    frameBlockWrites_ = 0;
    frameOnlyAdvance_ = true;
    frameAdvances_ = 0;
}

void SimulatedDq730::endFrame() {
    switch (mode_) {
        case Mode::Pending:
            fault(std::string("a frame of idle writes only"));
            break;
        case Mode::Control:
            // A complete latch clears frame_ and returns to Mode::None, so leftovers here mean
            // that the words stopped short or were malformed.
            if (!frame_.empty()) fault(std::string("control words without a latch"));
            break;
        case Mode::Dac:
            if (!frame_.empty()) fault(std::string("DAC word without a load"));
            break;
        case Mode::Read:
            // A status read clears frameOnlyAdvance_, so a long read isn't taken for a power
            // pulse, which is at least 1000 writes of 0xFB and nothing else.
            if (frameOnlyAdvance_ && frameBlockWrites_ >= kPowerPulseWrites) {
                ++powerPulses_;
                events.push_back("power");
            } else if (frameAdvances_ > 0) {
                events.push_back("read " + std::to_string(frameAdvances_));
            }
            break;
        case Mode::None:
            break;
    }
    mode_ = Mode::None;
    frame_.clear();
}

void SimulatedDq730::writeData(uint8_t value) {
    ++accesses_;
    const uint8_t previous = data_;
    data_ = value;
    if (absent || !selected_) return;
    if (value == kAdvance)
        ++frameBlockWrites_;
    else
        frameOnlyAdvance_ = false;
    // The write that settles the mode is also handled in that mode below, so its bit isn't lost.
    if (mode_ == Mode::None || mode_ == Mode::Pending) decide(value);
    switch (mode_) {
        case Mode::Control:
            controlWrite(value);
            break;
        case Mode::Dac:
            dacWrite(value);
            break;
        case Mode::Read:
            // Only a fall of bit 2 advances, so repeated 0xFB writes count once. The pointer stops
            // at the last pair, which keeps readStatus() inside memory_.
            if ((previous & 0x04) && !(value & 0x04)) {
                pointer_ = std::min(pointer_ + 1, kMemoryPairs - 1);
                ++frameAdvances_;
                ++pairsRead_;
            }
            if ((value | 0x07) != 0xFF)
                fault(std::string("write ") + std::to_string(int(value)) + " inside a read");
            break;
        default:
            break;
    }
}

void SimulatedDq730::decide(uint8_t value) {
    if (mode_ == Mode::None) {
        if (value == kDacStart) {
            mode_ = Mode::Dac;
        } else if (value == 0xFE) {
            mode_ = Mode::Control;
        } else if (value == kAdvance) {
            mode_ = Mode::Read;
        } else if (value == kIdle) {
            mode_ = Mode::Pending;
            // Idle bytes are kept since 0xFF 0xFF is also the first half of a control bit 1,
            // completed by 0xFD 0xFD.
            frame_.push_back(value);
        } else {
            fault(std::string("frame opened with ") + std::to_string(int(value)));
            mode_ = Mode::Read;
        }
        return;
    }
    // Pending: idle writes so far; a control word's first bit 1 or a read.
    if (value == kIdle) {
        frame_.push_back(value);
    } else if (value == kDacStart) {
        mode_ = Mode::Control;
    } else {
        frame_.clear();
        mode_ = Mode::Read;
    }
}

void SimulatedDq730::controlWrite(uint8_t value) {
    frame_.push_back(value);
    // 32 bits of four writes each and four closing writes make 132; nothing takes effect before
    // the last one.
    if (frame_.size() != 32 * 4 + 4) return;
    uint32_t bits = 0;
    bool ok = true;
    for (int i = 0; i < 32; ++i) {
        const uint8_t* p = &frame_[static_cast<std::size_t>(i) * 4];
        const uint8_t b = p[0] & 1;
        // A bit 1 arrives as FF FF FD FD, a bit 0 as FE FE FC FC, highest bit first.
        ok = ok && p[0] == (0xFE | b) && p[1] == p[0] && p[2] == (0xFC | b) && p[3] == p[2];
        bits = bits << 1 | b;
    }
    ok = ok && frame_[128] == kLatch && frame_[129] == kLatch && frame_[130] == kIdle &&
         frame_[131] == kIdle;
    if (!ok) {
        fault(std::string("malformed control words"));
        return;
    }
    frame_.clear();
    mode_ = Mode::None;
    latch(bits);
}

void SimulatedDq730::dacWrite(uint8_t value) {
    if (frame_.empty()) {
        // Between words: the load's second write and the idle byte, or the next word.
        if (value == kDacStart)
            frame_.push_back(value);
        else if (value != kAdvance && value != kIdle)
            fault(std::string("write ") + std::to_string(int(value)) + " between DAC words");
        return;
    }
    // The write with bit 2 low loads the word and isn't stored, so a good frame_ holds 46 writes
    // in the normal form or 23 in the fast one.
    if (!(value & 0x04)) {
        loadDac(frame_);
        frame_.clear();
        return;
    }
    frame_.push_back(value);
}

void SimulatedDq730::loadDac(const std::vector<uint8_t>& w) {
    // Normal form: FD FD, then per bit (FC|b) x2, (FE|b) x2. Fast form: FD, (FC|b), (FE|b).
    const bool normal = w.size() == 2 + 11 * 4;
    const bool fast = w.size() == 1 + 11 * 2;
    if (!normal && !fast) {
        fault(std::string("DAC word of ") + std::to_string(w.size()) + " writes");
        return;
    }
    const std::size_t per = normal ? 4 : 2;
    const std::size_t first = normal ? 2 : 1;
    unsigned word = 0;
    for (std::size_t i = 0; i < 11; ++i) {
        const uint8_t* p = &w[first + i * per];
        const uint8_t b = p[0] & 1;
        const bool ok =
            normal ? p[0] == (0xFC | b) && p[1] == p[0] && p[2] == (0xFE | b) && p[3] == p[2]
                   : p[0] == (0xFC | b) && p[1] == (0xFE | b);
        if (!ok) {
            fault(std::string("malformed DAC word"));
            return;
        }
        word = word << 1 | b;
    }
    // Three address bits come first, then eight value bits: 0x580 puts 0x80 into DAC 5.
    dacs_[word >> 8 & 7] = static_cast<uint8_t>(word & 0xFF);
    ++dacLoads_;
    // A new threshold or offset may let a waiting capture trigger, so the search is repeated from
    // the present time.
    if (armed_ && !triggered_) arm();
}

void SimulatedDq730::latch(uint32_t bits) {
    word1_ = static_cast<uint16_t>(bits >> 16);
    word0_ = static_cast<uint16_t>(bits & 0xFFFF);
    ++latches_;
    const bool reset = (word1_ >> 13 & 1) != 0;
    const bool start = (word1_ >> 14 & 1) != 0;
    events.push_back(std::string(reset ? "R1" : "R0") + (start ? "S1" : "S0") +
                     (rateByte() == 0x40 ? "*" : ""));
    // The order of the branches matters: reset low disarms whatever the start bit says, and only a
    // start after it arms a new capture. A start bit that drops with reset high rewinds the
    // memory; other latches repeat the search of a waiting capture.
    if (!reset) {
        resetHeld_ = true;
        armed_ = false;
    } else if (start && resetHeld_) {
        resetHeld_ = false;
        armed_ = true;
        triggered_ = false;
        armRate_ = rateByte();
        armTime_ = now();
        ++captures_;
        arm();
    } else if (!start && previousStart_) {
        freeze();
    } else if (armed_ && !triggered_) {
        arm();
    }
    previousStart_ = start;
}

void SimulatedDq730::arm() {
    // Looks for the trigger from now on with the settings in force: free run at once; a
    // steady input when the threshold meets it; otherwise the first crossing on the edge.
    const double rate = sampleRateHz(armRate_);
    // The trigger can't come before 1024 samples precede it: at 1.25 MS/s that is 0.8192 ms after
    // arming.
    const double earliest = std::max(now(), armTime_ + kPreTrigger / rate);
    const bool off = (word1_ >> 11 & 1) != 0;
    const int source = word1_ >> 8 & 7;
    const bool edgeBit = (word1_ >> 12 & 1) != 0;
    auto triggerLevel = [&](double t) {
        if (source == 4) return extTriggerMid + (ext ? ext(t) : 0.0) / kExtVoltsPerStep;
        const int ch = source == 1 ? 1 : 2;
        // With the default settings, level 32 gives 128 + (32 - 128) / 3.43 = 100 trigger-DAC
        // steps.
        return triggerMid[static_cast<std::size_t>(ch - 1)] +
               (levelExact(ch, input(ch, t)) - 128) / triggerCountsPerStep;
    };
    // The input rises on the screen as its ADC level falls; EXT's edge bit is inverted.
    const bool rising = source == 4 ? edgeBit : !edgeBit;
    const double threshold = source == 1 || source == 2 ? dac(0) : dac(1);
    double found = -1;
    // A channel on GND or without a signal is steady: it never crosses.
    const uint16_t half = source == 1 ? word0_ & 0xFF : word0_ >> 8;
    const bool steady = source == 4 ? !ext : ((half & 0x40) == 0 || !(source == 1 ? ch1 : ch2));
    if (off) {
        found = earliest;
    } else if (steady) {
        // One look is enough for a constant level; a miss leaves the capture waiting for the next
        // latch or DAC load.
        if (std::abs(triggerLevel(earliest) - threshold) < kTriggerWindow) found = earliest;
    } else {
        // Sample by sample from `earliest`, the crossing placed between two samples.
        const double step = 1.0 / rate;
        // The search spans 0.2 s, but the cap shortens it at high rates: at 50 MS/s, 200000 steps
        // are 4 ms.
        const int steps =
            std::min(kTriggerSearchSteps, static_cast<int>(kTriggerSearchSeconds * rate) + 2);
        double previous = triggerLevel(earliest);
        for (int i = 1; i <= steps; ++i) {
            const double t = earliest + i * step;
            const double l = triggerLevel(t);
            // The trigger level rises with the ADC level, against the input.
            const bool up = previous > threshold && l <= threshold;
            const bool down = previous < threshold && l >= threshold;
            // Edge bit 0 fires on a rising voltage for CH1, CH2 and EXT alike: the inversion for
            // EXT makes up for its trigger level rising with the voltage.
            if ((rising && up) || (!rising && down)) {
                // From 130 to 126 with the threshold at 128, the crossing lies half a period
                // before t. The two levels differ whenever an edge is found, so the divisor isn't
                // zero.
                found = t - step + step * (previous - threshold) / (previous - l);
                break;
            }
            previous = l;
        }
        // A steady input that never crosses fires on the noise when the threshold meets it.
        if (found < 0 && std::abs(triggerLevel(earliest) - threshold) < kTriggerWindow)
            found = earliest;
    }
    if (found < 0) return;
    triggered_ = true;
    triggerTime_ = found;
    doneTime_ =
        found + (kCapture - kPreTrigger) / rate + std::chrono::duration<double>(readyDelay).count();
    const double start = found - kPreTrigger / rate;
    // The sample clock runs from time 0, so the capture starts on the next whole sample: a start
    // at 100.25 periods gives grid 101 and phase 0.75.
    const double grid = std::ceil(start * rate);
    phase_ = grid - start * rate;
    for (int k = 0; k < kMemoryPairs; ++k) {
        // Entry 0 lies one period before the grid start; a read frame opening with 0xFB after idle
        // data has already moved on to entry 1 at its first status read. The samples are computed
        // at once with the settings in force, so later DAC writes don't change this capture.
        const double t = (grid + k - 1) / rate;
        for (int ch = 1; ch <= 2; ++ch)
            memory_[static_cast<std::size_t>(ch - 1)][static_cast<std::size_t>(k)] =
                static_cast<uint8_t>(level(ch, input(ch, t)));
    }
}

// Only rewinds: arm() has already filled the memory.
void SimulatedDq730::freeze() {
    pointer_ = 0;
}

bool SimulatedDq730::ready() {
    return armed_ && triggered_ && !readyNever && now() >= doneTime_;
}

uint8_t SimulatedDq730::pollStatus() {
    uint8_t s = 0;
    if (ready()) s |= 0x10;
    // At phase 0.5 the defaults give 30 + 95 = 125, so DAC 3 at 124 sets the bit and at 125 leaves
    // it clear; stepping the DAC finds the phase.
    const double p = phaseLow + phase_ * phaseSpan;
    if (!comparatorStuckLow && dac(3) < p) s |= 0x20;
    return s;
}

uint8_t SimulatedDq730::readStatus() {
    ++accesses_;
    if (absent) return 0xFF;
    if (!selected_) return 0;
    // A status read after idle writes starts a memory read at the present pair, without an
    // advance.
    if (mode_ == Mode::Pending) {
        frame_.clear();
        mode_ = Mode::Read;
    }
    if (mode_ != Mode::Read) return pollStatus();
    frameOnlyAdvance_ = false;
    const bool channelA = (data_ & 0x02) != 0;
    const bool high = (data_ & 0x01) != 0;
    const uint8_t byte = memory_[channelA ? 0 : 1][static_cast<std::size_t>(pointer_)];
    const uint8_t nibble = high ? byte >> 4 : byte & 0x0F;
    // The nibble goes out on status bits 3 to 6: byte 0xA5 gives 0x50 for its high half and 0x28
    // for its low one.
    return static_cast<uint8_t>(nibble << 3);
}

}  // namespace vaskoria::testing
