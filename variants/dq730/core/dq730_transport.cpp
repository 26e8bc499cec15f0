/*
 * Carries out the instrument's exchanges as single register accesses on the parallel port, each
 * routine blocking until its accesses are done. Prepared frames go through play, while the read
 * routines drive the port themselves: they raise the select bit, choose a channel and nibble with
 * a data write, and keep the last of several status reads. dq730ReadBytes chains both kinds: reset
 * frame, wait for ready, start frame, short read, re-arm frame. No sample or bit state is kept
 * here between calls; what lasts lives in the port's registers and in the caller's Dq730Bits.
 */
#include "variants/dq730/core/dq730_transport.h"

#include "platform/core/event_pump.h"

namespace vaskoria {

namespace {

// Data-register values of a pair read: channel A high, A low, B high, B low, advance.
constexpr uint8_t kChannelAHigh = 0xFF;
constexpr uint8_t kChannelALow = 0xFE;
constexpr uint8_t kChannelBHigh = 0xFD;
constexpr uint8_t kChannelBLow = 0xFC;
constexpr uint8_t kAdvance = 0xFB;
// Same byte as kChannelAHigh, so an idle write also leaves channel A's high nibble selected.
constexpr uint8_t kIdle = 0xFF;

constexpr uint32_t kTriggReads = 50;
constexpr uint32_t kPresenceReads = 3;
constexpr uint32_t kCoarseReads = 100;
constexpr uint32_t kFineReads = 50;

uint8_t nibble(uint8_t status) {
    // The shift binds before the mask: status 0x58 becomes 0x0B, and then the mask drops status
    // bit 7.
    return static_cast<uint8_t>(status >> 3 & 0x0F);
}

}  // namespace

void Dq730Transport::selectOn(uint32_t writes) {
    // The register is read once, so all the repeated writes carry the same value and the other
    // control bits survive.
    const auto value = static_cast<uint8_t>(port_.readControl() | kDq730SelectBit);
    for (uint32_t i = 0; i < writes; ++i) port_.writeControl(value);
}

void Dq730Transport::selectOff(uint32_t writes) {
    const auto value = static_cast<uint8_t>(port_.readControl() & ~kDq730SelectBit);
    for (uint32_t i = 0; i < writes; ++i) port_.writeControl(value);
}

void Dq730Transport::data(uint8_t value, uint32_t writes) {
    for (uint32_t i = 0; i < writes; ++i) port_.writeData(value);
}

// Earlier reads are discarded and only the last counts; with zero reads the result is 0xFF, which
// has every status bit set.
uint8_t Dq730Transport::status(uint32_t reads) {
    uint8_t value = 0xFF;
    for (uint32_t i = 0; i < reads; ++i) value = port_.readStatus();
    return value;
}

void Dq730Transport::play(const LptFrame& frame) {
    for (const LptStep& s : frame) {
        switch (s.op) {
            case LptStep::Op::Data:
                data(s.value, s.count);
                break;
            case LptStep::Op::SelectOn:
                selectOn(s.count);
                break;
            case LptStep::Op::SelectOff:
                selectOff(s.count);
                break;
            case LptStep::Op::Status:
                status(s.count);
                break;
        }
    }
}

// Select is dropped again before returning, so events handled between two polls never run inside
// an open transaction.
bool Dq730Transport::readyPoll() {
    selectOn(2);
    const uint8_t s = status(1);
    selectOff(2);
    return (s & kDq730ReadyBit) != 0;
}

uint8_t Dq730Transport::presencePoll() {
    selectOn(2);
    const uint8_t s = status(kPresenceReads);
    selectOff(2);
    return s;
}

uint8_t Dq730Transport::readTrigg() {
    selectOn(2);
    const uint8_t s = status(kTriggReads);
    selectOff(2);
    return s & kDq730ReadyBit;
}

void Dq730Transport::idle(uint32_t count) {
    data(kIdle, count);
}

// Needs select already on and does not step to the next pair; the caller writes kAdvance for that.
// Nibbles 0xA and 0x5 combine to 0xA5.
std::pair<uint8_t, uint8_t> Dq730Transport::readPair(uint32_t writes, uint32_t reads) {
    data(kChannelAHigh, writes);
    const uint8_t aHigh = nibble(status(reads));
    data(kChannelALow, writes);
    const uint8_t aLow = nibble(status(reads));
    data(kChannelBHigh, writes);
    const uint8_t bHigh = nibble(status(reads));
    data(kChannelBLow, writes);
    const uint8_t bLow = nibble(status(reads));
    return {static_cast<uint8_t>(aHigh << 4 | aLow), static_cast<uint8_t>(bHigh << 4 | bLow)};
}

void Dq730Transport::readCapture(std::span<uint8_t, kDq730CapturePairs> ch1,
                                 std::span<uint8_t, kDq730CapturePairs> ch2, bool slow) {
    // One pair with its advance costs 5 writes and 8 reads at normal speed, 10 writes and 12 reads
    // when slow.
    const uint32_t writes = slow ? 2 : 1;
    const uint32_t reads = slow ? 3 : 2;
    selectOn(writes);
    // Writing 0xFF first puts data bit 2 high, so the 0xFB after it makes a real high-to-low
    // change.
    data(kIdle, writes);
    data(kAdvance, writes);
    for (int i = 0; i < kDq730CapturePairs; ++i) {
        const auto [a, b] = readPair(writes, reads);
        // The complement is computed as an int, and the cast keeps its low byte: 0x5A is stored as
        // 0xA5.
        ch1[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~a);
        ch2[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~b);
        data(kAdvance, writes);
    }
    // Data bit 2 goes back high before select is released.
    data(kIdle, 1);
    selectOff(1);
}

Dq730ShortRead Dq730Transport::readShort() {
    Dq730ShortRead out;
    selectOn(2);
    for (int i = 0; i < kDq730ShortPairs; ++i) {
        const auto [a, b] = readPair(2, 2);
        out.ch1[static_cast<std::size_t>(i)] = a;
        out.ch2[static_cast<std::size_t>(i)] = b;
        data(kAdvance, 2);
    }
    data(kIdle, 1);
    selectOff(1);
    return out;
}

void Dq730Transport::readEquivalentTime(std::span<uint8_t, kDq730EtPairs> ch1,
                                        std::span<uint8_t, kDq730EtPairs> ch2, bool slow) {
    const uint32_t writes = slow ? 2 : 1;
    const uint32_t reads = slow ? 3 : 2;
    selectOn(writes);
    // No readPair comes between these advances to raise data bit 2 again, so the idle write does
    // it; without it the repeated 0xFB would be one long low level instead of 974 pulses.
    for (int i = 0; i < kDq730EtSkippedPairs; ++i) {
        data(kAdvance, 2);
        data(kIdle, 2);
    }
    for (int i = 0; i < kDq730EtPairs; ++i) {
        const auto [a, b] = readPair(writes, reads);
        ch1[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~a);
        ch2[static_cast<std::size_t>(i)] = static_cast<uint8_t>(~b);
        data(kAdvance, writes);
    }
    data(kIdle, 1);
    selectOff(1);
}

// Select stays on for the whole ramp because the fast DAC word carries no select steps. If the
// comparator first reads low at 40 and high again at 38, the coarse loop leaves v at 50, the fine
// loop starts from 41, and 37 is returned, since v is lowered before the comparator is read.
uint8_t Dq730Transport::phaseRamp() {
    LptFrame dacWord;
    auto loadThreshold = [&](int value) {
        dacWord.clear();
        appendFastDacWord(dacWord, static_cast<uint8_t>(value), kDq730DacThreshold);
        play(dacWord);
    };
    selectOn(2);
    int v = 0;
    for (;;) {
        loadThreshold(v);
        v += 10;
        // After 250 has been loaded v is 260 and the loop ends without a comparator read; the fine
        // ramp then starts at 251.
        if (v > 255) break;
        if ((status(kCoarseReads) & kDq730ComparatorBit) == 0) break;
    }
    v -= 9;
    for (;;) {
        loadThreshold(v);
        v -= 1;
        // Keeps v from going below 0 when the comparator stays low; the result is then 0.
        if (v == 0) break;
        if ((status(kFineReads) & kDq730ComparatorBit) != 0) break;
    }
    selectOff(1);
    return static_cast<uint8_t>(v & 0xFF);
}

std::optional<uint16_t> dq730ReadBytes(Dq730Transport& link, const ControlInputs& in,
                                       Dq730Bits& bits, EventPump& pump,
                                       std::chrono::milliseconds limit) {
    link.play(reset7300Frames(in, bits));
    // The instrument has no answer of its own but the ready bit: a device that never raises
    // it ends the wait after `limit` instead of holding the calibration for ever.
    if (!pump.waitUntil([&] { return link.readyPoll(); }, limit)) return std::nullopt;
    // The reset frames left ResetBit at 1, so clearing StartBit makes set730Frames send its start
    // pattern. On a timeout above, both bits stay at 1.
    bits.StartBit = 0;
    link.play(set730Frames(in, bits));
    const Dq730ShortRead r = link.readShort();
    bits.StartBit = 1;
    link.play(set730Frames(in, bits));
    unsigned sum1 = 0;
    unsigned sum2 = 0;
    // Sample 0 is skipped, which leaves exactly 64 samples for the division below.
    for (int i = 1; i < kDq730ShortPairs; ++i) {
        sum1 += r.ch1[static_cast<std::size_t>(i)];
        sum2 += r.ch2[static_cast<std::size_t>(i)];
    }
    // Each sum is at most 64 * 255 = 16320, so each truncated mean fits its byte: means of 0x80 on
    // CH1 and 0x7F on CH2 give 0x7F80.
    return static_cast<uint16_t>((sum2 / 64) << 8 | sum1 / 64);
}

}  // namespace vaskoria
