// The simulated instrument's analog side: offset and position DACs, range groups, the input
// signal and the trigger comparators (see SimAnalogModel).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/command_stream.h"
#include "engine/core/model_profile.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria::testing {

namespace {

// Defaults stand wherever decodeRelays finds no match: direct coupling, group 0 and 2 V per
// division.
struct ChannelInput {
    bool grounded = false;
    bool ac = false;
    int group = 0;  // index into rangeGroupError
    double voltsPerDiv = 2.0;
};

// What the relay byte of a channel selects. The group relays survive the GND and AC masks.
ChannelInput decodeRelays(int channel, uint8_t byte) {
    ChannelInput in;
    if (channel == 1) {
        in.grounded = (byte & 0x07) == 0;
        in.ac = (byte & 0x20) == 0;
        const uint8_t group = byte & 0x48;
        // Tests both bits together: 0x08 gives group 1, 0x48 group 2, and 0x40 alone falls back to
        // group 0 like 0x00.
        in.group = group == 0x08 ? 1 : group == 0x48 ? 2 : 0;
    } else {
        in.grounded = (byte & 0x0E) == 0;
        in.ac = (byte & 0x40) == 0;
        const uint8_t group = byte & 0x11;
        in.group = group == 0x10 ? 1 : group == 0x11 ? 2 : 0;
    }
    // Drops the channel's AC bit (0x20 on channel 1, 0x40 on channel 2) and bit 7, so coupling
    // does not affect the range match. With no break, the last matching row wins.
    const uint8_t mask = channel == 1 ? 0x5F : 0x3F;
    for (const auto& range : dqu7700Profile().voltsDivRanges) {
        const uint8_t relay = channel == 1 ? range.ch1RelayByte : range.ch2RelayByte;
        if ((relay & mask) == (byte & mask)) in.voltsPerDiv = range.voltsPerDiv;
    }
    return in;
}

// Sample rate of the register byte the instrument received (calibration-read bit ignored).
double sampleRate(uint8_t modeRegister) {
    const uint8_t reg = modeRegister & 0x7F;
    const ModelProfile& model = dqu7700Profile();
    for (const auto& row : model.timeBaseRows) {
        // Equivalent-time rows are skipped, so their register bytes end at the 1 MHz fallback
        // unless a real-time row shares the byte.
        if (row.kind == TimeBaseKind::EquivalentTime) continue;
        if (timeBaseRegisterByte(row.timeBaseCode) == reg)
            return model.sampleRateHz(row.timeBaseCode).value_or(1e6);
    }
    return 1e6;
}

}  // namespace

void SimulatedScope::useAnalogModel(SimAnalogModel model) {
    analog_ = std::move(model);
}

// The raw count runs against the input: 32 counts less per division of positive volts. With the
// DAC at dacZero, no error terms and 2 V per division, 2 V gives 128 - 32 = 96, which analogSignal
// turns into sample 159. It dereferences analog_, so useAnalogModel must come first.
double SimulatedScope::analogRaw(int channel, double volts) const {
    const SimAnalogChannel& c = channel == 1 ? analog_->ch1 : analog_->ch2;
    const ChannelInput in =
        decodeRelays(channel, channel == 1 ? applied_.ch1RelayByte() : applied_.ch2RelayByte());
    const uint8_t dac = applied_.dac(channel == 1 ? kDacCh1Offset : kDacCh2Offset).value_or(0);
    const bool fast = (applied_.modeRegister() & 0x7F) == 0;
    double raw = 128 + analog_->countsPerDacStep * (dac - c.dacZero) +
                 c.rangeGroupError[static_cast<std::size_t>(in.group)] +
                 (fast ? c.fastTimeBaseError : 0.0);
    // Grounding removes the signal and dcVolts but keeps the DAC and error terms, so offset errors
    // still show. AC coupling drops only dcVolts.
    if (!in.grounded) raw -= (volts + (in.ac ? 0.0 : c.dcVolts)) / in.voltsPerDiv * 32;
    // The clamp models the converter's limits and keeps 255 - raw within a byte for the casts in
    // analogSignal.
    return std::clamp(std::nearbyint(raw), 0.0, 255.0);
}

int SimulatedScope::analogRawLevel(int channel) const {
    return static_cast<int>(analogRaw(channel, 0));
}

// At cornerHz the magnitude is gain / √2, with the phase at -45 degrees for low pass and +45 for
// high pass, given a positive gain. At 0 Hz low pass returns gain and high pass 0. cornerHz must
// not be zero.
std::complex<double> SimFirstOrderCircuit::response(double hertz) const {
    const std::complex<double> jx(0.0, hertz / cornerHz);
    return gain * (highPass ? jx / (1.0 + jx) : 1.0 / (1.0 + jx));
}

SimSignal SimulatedScope::analogSignal() const {
    SimSignal signal;
    const double period = 1.0 / sampleRate(applied_.modeRegister());
    // Each capture starts at another point of the input's cycle.
    const double start = capturesSent_ * 0.000137;
    std::function<double(double)> wired[2];
    if (analog_->generator) {
        SimSine sine = analog_->generator();
        // Loading scales the drive before the circuit, so both channels see the reduced sine.
        sine.peakVolts *= analog_->loading;
        sine.offsetVolts *= analog_->loading;
        const std::complex<double> h = analog_->circuit.response(sine.hertz);
        const double dcGain = std::real(analog_->circuit.response(0.0));
        const double w = 2 * std::numbers::pi * sine.hertz;
        // Channel 1 gets the circuit's output, channel 2 the drive itself. The offset passes
        // through the 0 Hz gain, so a high pass blocks it.
        wired[0] = [sine, h, dcGain, w](double t) {
            return sine.offsetVolts * dcGain +
                   sine.peakVolts * std::abs(h) * std::sin(w * t + std::arg(h));
        };
        wired[1] = [sine, w](double t) {
            return sine.offsetVolts + sine.peakVolts * std::sin(w * t);
        };
    }
    for (int channel = 1; channel <= 2; ++channel) {
        const SimAnalogChannel& c = channel == 1 ? analog_->ch1 : analog_->ch2;
        // A generator overrides the inputs of both channels.
        const auto& input = analog_->generator ? wired[channel - 1] : c.input;
        auto& out = channel == 1 ? signal.ch1 : signal.ch2;
        if (!input) {
            std::fill(out.begin(), out.end(), static_cast<uint8_t>(255 - analogRaw(channel, 0)));
            continue;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double volts = input(start + static_cast<double>(i) * period);
            out[i] = static_cast<uint8_t>(255 - analogRaw(channel, volts));
        }
    }
    return signal;
}

bool SimulatedScope::analogTriggerFires() const {
    if (applied_.triggerOff()) return true;
    const bool rising = !applied_.triggerSlopeBit();
    const uint8_t bits = applied_.triggerSourceBits();
    double comparator = 0;
    if (bits == 1) {
        comparator = analog_->extTriggerThreshold;
    } else {
        // Source bits other than 1 and 2 select channel 1.
        const int channel = bits == 2 ? 2 : 1;
        const SimAnalogChannel& c = channel == 1 ? analog_->ch1 : analog_->ch2;
        double raw = analogRaw(channel, 0);
        if (c.input || analog_->generator) {
            const SimSignal signal = analogSignal();
            const auto& samples = channel == 1 ? signal.ch1 : signal.ch2;
            const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
            // A spread of up to 2 counts is treated as a steady level and goes on to the
            // comparator.
            if (*hi - *lo > 2) return true;  // a moving signal crosses the level somewhere
            // Back from sample to raw scale: the lowest sample is the highest raw count, so 127
            // becomes 128.
            raw = 255 - *lo;
        }
        comparator = analog_->triggerBase + analog_->triggerPerCount * raw;
    }
    const double dac = applied_.dac(bits == 1 ? kDacTriggerExt : kDacTrigger).value_or(0);
    // Equality fires on either slope. A trigger DAC that was never set counts as 0.
    return rising ? dac >= comparator : dac <= comparator;
}

}  // namespace vaskoria::testing
