/*
 * Encodes the generator's state into the bytes its commands carry. frequencyBlock is the centre:
 * it writes the frequency word, borrows the middle bytes of sweepBlock during a sweep and closes
 * with the word from timeWordFor. These encoders only read the state, so they can be called in any
 * order once it is set. buildFpgaStream stands apart and works on a file's bytes alone.
 */
#include "generator/core/protocol.h"

#include <algorithm>
#include <cmath>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr double kTwoTo40 = 1099511627776.0;
constexpr std::size_t kSyncStart = 66;
constexpr std::size_t kSyncWindow = 26;
constexpr int kSweepTimeScale = 10000;

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

void putLittleEndian(GenBlock& block, std::size_t at, uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A non-negative real's integer part as an unsigned value (0 for NaN, saturated above).
uint64_t wholePart(double value) {
    // Written as a negated test so that NaN also ends here; casting NaN, a negative or a too large
    // double to an unsigned integer would be undefined.
    if (!(value > 0.0)) return 0;
    if (value >= 18446744073709549568.0) return UINT64_MAX;
    return static_cast<uint64_t>(value);
}

bool sweeping(const GeneratorState& state) {
    return is(state.GenWaveform, GenWaveformCode::Sweep);
}

// The scale m depends on linear, logarithmic up or logarithmic down. A time of zero or less counts
// as 0.001, which avoids a division by zero, and the result is at least 1. Linear from 1000 to
// 2000 in a time of 1 gives 36893488147.
double sweepIncrement(const GeneratorState& state) {
    const bool down = state.GenSweepStop < state.GenSweepStart;
    const double m = !state.GenSweepLog ? 1048576.0 : down ? 4194304.0 : 32768.0;
    const double time = state.GenSweepTime > 0.0 ? state.GenSweepTime : 0.001;
    const double increment =
        std::floor(std::fabs(kFrequencyWordPerHz * (state.GenSweepStop - state.GenSweepStart) * m /
                             (time * kSweepTimeScale)));
    return std::max(increment, 1.0);
}

// Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, 0x40, 0x80.
uint8_t bitReversed(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

double frequencyInHertz(const GeneratorState& state) {
    const double f = state.GenFrequency[0];
    if (state.GenRangeCode <= 1) return f / 1000.0;
    if (state.GenRangeCode >= 7) return f * 1000.0;
    return f;
}

bool burstApplies(const GeneratorState& state) {
    return state.GenBurstOn && !is(state.GenWaveform, GenWaveformCode::Noise) && !sweeping(state);
}

GenBlock sweepBlock(const GeneratorState& state) {
    GenBlock block{};
    block[13] = block[14] = block[15] = 0xFF;
    if (!sweeping(state)) {
        block[12] = burstApplies(state) ? 0x10 : 0xF0;
        return block;
    }
    const double increment = sweepIncrement(state);
    // The increment is split at 40 bits: the low part fills bytes 0..4, the high part bytes 6..10,
    // and byte 5 stays 0.
    const double high = std::floor(increment / kTwoTo40);
    putLittleEndian(block, 0, wholePart(increment - high * kTwoTo40), 5);
    putLittleEndian(block, 6, wholePart(high), 5);
    block[11] = 1;
    uint8_t mode = state.GenSweepLog ? 0xF1 : 0xF0;
    // A downward sweep clears the upper nibble: 0xF1 becomes 0x01, 0xF0 becomes 0x00.
    if (state.GenSweepStop < state.GenSweepStart) mode &= 0x0F;
    block[12] = mode;
    return block;
}

int32_t timeWordFor(const GeneratorState& state) {
    if (sweeping(state)) {
        // The upper limit keeps the word within int32_t: 200000 * 10000 is 2000000000. A time of
        // 1.5 gives 15000, or 1875 when logarithmic.
        const double time = std::clamp(state.GenSweepTime, 0.0, 200000.0);
        int64_t word = roundHalfEven(time * kSweepTimeScale);
        if (state.GenSweepLog) word /= 8;
        return static_cast<int32_t>(word);
    }
    if (is(state.GenWaveform, GenWaveformCode::Noise)) return 0;
    return 100000;
}

GenBlock frequencyBlock(const GeneratorState& state) {
    GenBlock block{};
    const double hertz = sweeping(state) ? state.GenSweepStart : frequencyInHertz(state);
    // GenSweepStart is taken as hertz, without the range conversion. 1000 Hz gives 351843720,
    // stored as 88 B5 F8 14 00 00.
    putLittleEndian(block, 0, wholePart(kFrequencyWordPerHz * hertz) & 0xFFFFFFFFFFFFull, 6);
    if (sweeping(state)) {
        const GenBlock sweep = sweepBlock(state);
        for (std::size_t i = 6; i < 12; ++i) block[i] = sweep[i];
    }
    putLittleEndian(block, 12, static_cast<uint32_t>(timeWordFor(state)), 4);
    return block;
}

FpgaStream buildFpgaStream(std::span<const uint8_t> file) {
    FpgaStream stream;
    std::size_t at = kSyncStart;
    int run = 0;
    // A file shorter than 66 bytes never enters the loop and fails the sync test, so the
    // subtraction of at from the size below cannot wrap.
    const std::size_t windowEnd = std::min(file.size(), kSyncStart + kSyncWindow);
    while (at < windowEnd && run < 3) {
        run = file[at] == 0xFF ? run + 1 : 0;
        ++at;
    }
    if (run < 3) {
        stream.error = "no sync pattern at the start of the file";
        return stream;
    }
    if (file.size() - at < static_cast<std::size_t>(kFpgaPayloadBytes)) {
        stream.error = "the file is too short";
        return stream;
    }
    stream.payload.reserve(kFpgaPayloadBytes);
    stream.payload.insert(stream.payload.end(), {0xFF, 0xFF, 0xFF});
    for (int i = 0; i < kFpgaPayloadBytes - 3; ++i)
        stream.payload.push_back(bitReversed(file[at + i]));
    return stream;
}

}  // namespace vaskoria
