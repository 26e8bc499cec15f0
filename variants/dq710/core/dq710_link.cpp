/*
 * Clocks control words out and samples in through fixed counts of direct register writes and
 * reads. Each public transfer turns select on, does its work and turns select off again, using the
 * two private helpers. Nothing waits or times out here: readyPoll answers for one moment, so
 * repeating it and giving up are the caller's part.
 */
#include "variants/dq710/core/dq710_link.h"

#include <array>

namespace vaskoria {

namespace {

constexpr uint8_t kIdle = 0xFF;
constexpr uint8_t kClockHigh = 0xFE;  // + the bit
constexpr uint8_t kClockLow = 0xFC;   // + the bit
constexpr uint8_t kLoad = 0xFB;
constexpr uint8_t kGroupA = 0xFF;  // a leading group: 0xFF twice, 0xFD twice
constexpr uint8_t kGroupB = 0xFD;

constexpr int kWordSelectWrites = 10;
constexpr int kReadSelectWrites = 5;
constexpr int kPollSelectOffWrites = 2;

// Select patterns in the order they are written, and the sample bits status bits 6 and 5 give.
struct Pattern {
    uint8_t data;
    uint8_t highBit;
    uint8_t lowBit;
};
// The bit numbers follow the write order, not a falling sequence, so a row has to move as a whole.
constexpr std::array<Pattern, 4> kPatterns{{
    {0xFD, 7, 3},
    {0xFC, 5, 1},
    {0xFF, 6, 2},
    {0xFE, 4, 0},
}};

}  // namespace

int dq710LeadingGroups(Dq710Words words) {
    const bool slowest = (words.a >> 5 & 0x07) == kDq710SlowestClass;
    const bool freeRun = (words.b & kDq710TriggerOffBit) != 0;
    return kDq710LeadingGroups + (slowest && freeRun ? 1 : 0);
}

void Dq710Link::select(bool on, int writes) {
    const uint8_t control = port_.readControl();
    const auto value =
        static_cast<uint8_t>(on ? control | kDq710SelectBit : control & ~kDq710SelectBit);
    // The register is read once and the same value written each time, so the repeats only hold the
    // level longer.
    for (int i = 0; i < writes; ++i) port_.writeControl(value);
}

void Dq710Link::data(uint8_t value, int writes) {
    for (int i = 0; i < writes; ++i) port_.writeData(value);
}

void Dq710Link::sendWords(Dq710Words words) {
    data(kIdle);
    select(true, kWordSelectWrites);
    for (const uint16_t word : {words.a, words.b}) {
        for (int bit = 15; bit >= 0; --bit) {
            const auto b = static_cast<uint8_t>(word >> bit & 1);
            // A 1 goes out as 0xFF then 0xFD, a 0 as 0xFE then 0xFC: data bit 0 is the same in
            // both writes, so it is steady while the clock bit falls.
            data(static_cast<uint8_t>(kClockHigh + b));
            data(static_cast<uint8_t>(kClockLow + b));
        }
    }
    data(kLoad);
    data(kIdle);
    select(false, 1);
}

bool Dq710Link::readyPoll() {
    select(true, kReadSelectWrites);
    const uint8_t status = port_.readStatus();
    select(false, kPollSelectOffWrites);
    return (status & kDq710BusyBit) == 0;
}

uint32_t Dq710Link::readSamples(CaptureFrame& frame, int count, int leadingGroups,
                                int statusReads) {
    select(true, kReadSelectWrites);
    for (int g = 0; g < leadingGroups; ++g) {
        data(kGroupA, 2);
        data(kGroupB, 2);
    }
    uint32_t sum = 0;
    const auto store = [&frame](int sample, uint32_t value) {
        int32_t& word = frame[static_cast<std::size_t>(kCh1Offset + sample)];
        word = static_cast<int32_t>((static_cast<uint32_t>(word) & 0xFFFF0000U) | (value & 0xFFFF));
    };
    for (int i = 0; i < count; ++i) {
        uint8_t sample = 0;
        for (const Pattern& p : kPatterns) {
            data(p.data, 2);
            uint8_t status = 0;
            // Only the last read counts; the earlier ones just pass time after the pattern change.
            for (int r = 0; r < statusReads; ++r) status = port_.readStatus();
            if (status & kDq710HighBit) sample |= static_cast<uint8_t>(1U << p.highBit);
            if (status & kDq710BusyBit) sample |= static_cast<uint8_t>(1U << p.lowBit);
        }
        store(i, sample);
        sum += sample;
    }
    // For 4080 samples the shift comes close to the mean: all at 128 they sum to 522240, which
    // gives 127. For 100 samples it is far below it: 12800 gives 3. The frame needs room for count
    // + 16 elements.
    for (int i = 0; i < kDq710FillSamples; ++i) store(count + i, sum >> 12);
    data(kIdle);
    select(false, 1);
    return sum;
}

}  // namespace vaskoria
