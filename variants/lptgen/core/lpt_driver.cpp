/*
 * Bit-bangs control words and waveform samples into the generator through the port's data and
 * control registers. A transfer takes the current control lines, holds the strobe low for a long
 * run of writes, shifts its bits out with strobe pulses and finally returns the lines to idle.
 * asetus packs the panel state into the two control words that timer66 and timer77 send, so those
 * words must be packed before either runs. GenBusy is cleared at the end of each transfer and
 * keeps the periodic Timer6Timer writes away while it is set.
 */
#include "variants/lptgen/core/lpt_driver.h"

#include <algorithm>

#include "generator/core/synthesis.h"

namespace vaskoria {

namespace {

constexpr int kStopDelay = 10000;  // pairs of control writes before a transfer
constexpr int kKeepAliveWrites = 5000;
constexpr int kControlOnlyClose = 5000;  // closing bytes after the words alone
constexpr uint8_t kStrobe = kLptControlStrobe;
constexpr uint8_t kSelectIn = kLptControlSelectIn;

}  // namespace

void packControlWords(const GeneratorState& state, LptGeneratorState& lpt) {
    // Run is bit 8, table mode bit 9, the clock code bits 10 to 12 and the amplitude range bits 13
    // to 15. Run 1, table mode 0, clock 3 and range 2 add 0x4D00 to the offset byte.
    lpt.GenControlWord0 = offsetByte(state) + 256u * (lpt.GenRunBit & 1u) +
                          512u * (lpt.GenTableModeBit & 1u) + 1024u * (lpt.GenClockCode & 7u) +
                          8192u * (state.GenAmplitudeRange & 7u);
    // The start address counts back from the end of memory, so a count of kLptFullMemory starts at
    // 0. The mask keeps it in 15 bits, below the filter bit.
    const uint32_t start = static_cast<uint32_t>(kLptFullMemory - lpt.GenSampleCount) & 0x7FFFu;
    lpt.GenControlWord1 = start + 32768u * (state.GenFilterOn & 1u);
}

LptGeneratorDriver::LptGeneratorDriver(GeneratorState& state, LptGeneratorState& lpt,
                                       ParallelPort& port, const uint8_t& portDriverError)
    : state_(state), lpt_(lpt), port_(port), portDriverError_(portDriverError) {}

bool LptGeneratorDriver::gateOpen() const {
    return state_.link.HW_Gen > 0 && portDriverError_ == 0 && !demo_;
}

// Prepares the two levels of a strobe pulse: c0_ with strobe low, c1_ with strobe high, both with
// select-in set and the other lines as just read. It must run before c0_ or c1_ is written, or
// stale line states would go out.
void LptGeneratorDriver::readControl() {
    c0_ = static_cast<uint8_t>((port_.readControl() | kSelectIn) & ~kStrobe);
    c1_ = c0_ | kStrobe;
}

void LptGeneratorDriver::data(uint8_t value, int times) {
    for (int i = 0; i < times; ++i) port_.writeData(value);
}

void LptGeneratorDriver::control(uint8_t value, int times) {
    for (int i = 0; i < times; ++i) port_.writeControl(value);
}

// Every write of a word send is doubled, in both speed modes.
void LptGeneratorDriver::sendWords(uint32_t word0) {
    data(kLptGenOne, 2);
    readControl();
    control(c1_, 2);
    control(c0_, 2);
    // Word 1 goes first, highest bit first, so the filter bit leads and the lowest bit of word 0
    // comes last.
    const uint32_t words = ((lpt_.GenControlWord1 & 0xFFFFu) << 16) | (word0 & 0xFFFFu);
    for (int bit = 31; bit >= 0; --bit) {
        // The data value is in place before the strobe goes low and then high for this bit.
        data(((words >> bit) & 1u) ? kLptGenOne : kLptGenZero, 2);
        control(c0_, 2);
        control(c1_, 2);
    }
    data(kLptGenLatch, 2);
    control(c0_, 2);
    control(c1_, 2);
}

// The closing bytes, then the control lines idle (strobe and select-in low, the rest as read).
void LptGeneratorDriver::closeLoad(int closingWrites) {
    data(kLptGenClose, closingWrites);
    control(static_cast<uint8_t>(port_.readControl() & ~(kStrobe | kSelectIn)));
}

void LptGeneratorDriver::timer99() {
    if (gateOpen()) {
        readControl();
        data(kLptGenZero, 2);
        // kStopDelay counts pairs, so this is 20000 writes with the strobe held low.
        control(c0_, 2 * kStopDelay);
        data(kLptGenOne, 2);
        readControl();
        control(c1_, 2);
        control(static_cast<uint8_t>(c0_ & ~kSelectIn));
    }
    // Cleared even when the gate is closed, so a request that sent nothing does not leave the
    // generator marked busy.
    state_.GenBusy = 0;
}

// Unlike timer99, strobes once with the zero still on the data lines before switching them to one.
void LptGeneratorDriver::Disable() {
    if (gateOpen()) {
        readControl();
        data(kLptGenZero);
        control(c0_, 2 * kStopDelay);
        control(c1_, 2);
        control(c0_);
        data(kLptGenOne, 2);
        readControl();
        control(c1_, 2);
        control(static_cast<uint8_t>(c0_ & ~kSelectIn));
    }
    state_.GenBusy = 0;
}

void LptGeneratorDriver::timer66() {
    if (gateOpen()) {
        readControl();
        data(kLptGenZero, 2);
        control(c0_, 2 * kStopDelay);
        sendWords(lpt_.GenControlWord0);
        closeLoad(kControlOnlyClose);
    }
    state_.GenBusy = 0;
}

void LptGeneratorDriver::timer77() {
    if (gateOpen()) {
        const int s = state_.GenLptSpeedSlow ? 2 : 1;
        // A full-memory count maps to every entry; others are clamped, so 0 or less sends padding
        // only and the table is never read past kLptMemoryEntries.
        const int32_t n = lpt_.GenSampleCount == kLptFullMemory
                              ? kLptMemoryEntries
                              : std::clamp(lpt_.GenSampleCount, 0, kLptMemoryEntries);
        readControl();
        data(kLptGenZero, 2);
        control(c0_, s * kStopDelay);
        // Bit 8 is the run bit: the words go out once with it cleared, then as packed, all before
        // the first memory entry.
        sendWords(lpt_.GenControlWord0 & ~0x100u);
        sendWords(lpt_.GenControlWord0);
        // Padding comes first so that the samples fill the last n entries, in line with the start
        // address counted back from the end.
        for (int32_t i = 0; i < kLptMemoryEntries - n; ++i) {
            data(kLptGenZero, s);
            control(c0_, s);
            control(c1_, s);
            data(kLptGenPadStore, s);
            control(c0_, s);
            control(c1_, s);
        }
        const auto& table = state_.buffers.GenOutputTable;
        for (int32_t i = 0; i < n; ++i) {
            // Only the low byte of a table entry is sent.
            const uint8_t sample = static_cast<uint8_t>(table[i] & 0xFF);
            data(kLptGenOne, s);
            control(c0_, s);
            for (int bit = 7; bit >= 0; --bit) {
                // The strobe is low before the data changes and rises once the bit is set; eight
                // bits and the store step make nine rising edges per sample.
                control(c0_, s);
                data(((sample >> bit) & 1u) ? kLptGenOne : kLptGenZero, s);
                control(c1_, s);
            }
            data(kLptGenStore, s);
            control(c0_, s);
            control(c1_, s);
        }
        closeLoad(2);
    }
    state_.GenBusy = 0;
}

void LptGeneratorDriver::asetus() {
    // Packed even when the output is off, so a later transfer sends the current settings.
    packControlWords(state_, lpt_);
    if (state_.GenOutputOff) {
        state_.GenBusy = 0;
        return;
    }
    timer66();
}

void LptGeneratorDriver::Timer6Timer() {
    // Leaves the port alone while a transfer is marked busy, since extra strobe writes would fall
    // in the middle of its bits.
    if (!gateOpen() || state_.GenBusy) return;
    readControl();
    data(kLptGenZero, 2);
    control(c0_, kKeepAliveWrites);
    // Select-in goes low while the data lines still hold zero; one is written only afterwards.
    control(static_cast<uint8_t>(c0_ & ~kSelectIn), 2);
    data(kLptGenOne);
}

}  // namespace vaskoria
