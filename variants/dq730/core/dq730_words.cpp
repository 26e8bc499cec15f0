/*
 * Encodes panel settings into two control words and lays out words and DAC values as lists of port
 * steps, without touching a port. The state-level builders first refresh the rate byte, then
 * compose the words and wrap each send in select steps, while appendData folds repeated bytes into
 * one counted step. Dq730Bits carries state from one call to the next: the bits one builder leaves
 * behind decide what the next one sends, so the order of calls matters.
 */
#include "variants/dq730/core/dq730_words.h"

#include <array>
#include <cstdio>
#include <span>

#include "engine/core/acquisition_panel_state.h"

namespace vaskoria {

namespace {

struct RateEntry {
    uint8_t code;
    uint8_t rate;
};

// The instrument's rate generator byte for each time-base code.
constexpr std::array<RateEntry, 15> kRates{{
    {93, 0x60},
    {64, 0x61},
    {65, 0x62},
    {66, 0x70},
    {80, 0x71},
    {81, 0x72},
    {82, 0x78},
    {88, 0x79},
    {89, 0x7A},
    {90, 0x7C},
    {92, 0x7D},
    {85, 0x7E},
    {32, 0x20},
    {0, 0x00},
    {94, 0x40},
}};

constexpr uint32_t kPowerPulseWrites = 10000;

// The shared encodings (engine/core/command_stream.h) give the bytes of each bit; the DQ730
// writes each byte twice.
void appendEachTwice(LptFrame& frame, std::span<const uint8_t> bytes) {
    // Equal neighbouring bytes merge, so two bytes of 0xFE in a row give one step with count 4,
    // not two steps with count 2.
    for (const uint8_t b : bytes) appendData(frame, b, 2);
}

}  // namespace

// The table is not sorted by code, hence the plain scan. Callers treat an empty result as a sign
// to keep the rate byte they already have.
std::optional<uint8_t> dq730RateByte(uint8_t timeBaseCode) {
    for (const auto& entry : kRates)
        if (entry.code == timeBaseCode) return entry.rate;
    return std::nullopt;
}

Dq730Words composeDq730Words(const ControlInputs& in, const Dq730Bits& bits, uint8_t rateField,
                             uint8_t startField) {
    // EXT inverts the slope bit: rising gives 0 on CH1 and CH2 but 1 on EXT.
    uint8_t edge = in.TriggerSlope == kTriggerSlopeRising ? 0 : 1;
    if (in.TriggerSource == kTriggerSourceExt) edge ^= 1;
    const uint8_t off = in.TriggerOffCode == kTriggerOff ? 1 : 0;
    // Any source code other than CH1 and EXT ends up as CH2.
    uint8_t source = 2;  // CH2
    if (in.TriggerSource == kTriggerSourceCh1) source = 1;
    if (in.TriggerSource == kTriggerSourceExt) source = 4;

    // Five bits per range code; a wider value would run into the coupling bit next to it.
    uint8_t ch1 = in.Ch1VoltsDivCode & 0x1F;
    uint8_t ch2 = in.Ch2VoltsDivCode & 0x1F;
    // A grounded input has the low three range bits forced to 1, so code 0x09 is sent as 0x0F, and
    // its not-grounded bit in word0 is 0.
    if (in.Ch1NotGnd == 0) ch1 |= 7;
    if (in.Ch2NotGnd == 0) ch2 |= 7;

    Dq730Words w;
    // With CH1 code 3 on AC, CH2 code 4 on DC, neither grounded and PowerOffBit 0, the halves are
    // 0x63 and 0x44, so word0 is 0x4463.
    w.word0 = static_cast<uint16_t>(ch1 | (in.Ch1AcCoupling & 1) << 5 | (in.Ch1NotGnd & 1) << 6 |
                                    (bits.PowerOffBit & 1) << 7 | ch2 << 8 |
                                    (in.Ch2AcCoupling & 1) << 13 | (in.Ch2NotGnd & 1) << 14);
    // Rate 0x61, source CH1, trigger on, rising slope, and reset, start and DAC update all 1 give
    // 0xE161.
    w.word1 = static_cast<uint16_t>(rateField | source << 8 | off << 11 | edge << 12 |
                                    (bits.ResetBit & 1) << 13 | (startField & 1) << 14 |
                                    (bits.DacUpdateBit & 1) << 15);
    return w;
}

void appendData(LptFrame& frame, uint8_t value, uint32_t count) {
    // Merging changes the number of steps but not the writes made on the port. A select step in
    // between prevents it, so writes never move across a select change.
    if (!frame.empty() && frame.back().op == LptStep::Op::Data && frame.back().value == value) {
        frame.back().count += count;
        return;
    }
    frame.push_back({LptStep::Op::Data, value, count});
}

void appendControlWords(LptFrame& frame, const Dq730Words& words) {
    appendData(frame, 0xFF);
    frame.push_back({LptStep::Op::SelectOn, 0, 2});
    // The short form of the shared encoding is word 1, word 0 and the latch pair.
    std::array<uint16_t, 8> all{};
    // The encoder takes eight words, but only these two are filled; the rest stay zero.
    all[0] = words.word0;
    all[1] = words.word1;
    std::array<uint8_t, kShortFormBytes> bytes{};
    appendEachTwice(frame, std::span(bytes).first(encodeControlWords(all, true, bytes)));
    frame.push_back({LptStep::Op::SelectOff, 0, 1});
}

void appendDacWord(LptFrame& frame, uint8_t value, uint8_t address) {
    frame.push_back({LptStep::Op::SelectOn, 0, 2});
    std::array<uint8_t, kDacWordBytes> bytes{};
    appendEachTwice(frame, std::span(bytes).first(encodeDacWord(value, address, bytes)));
    frame.push_back({LptStep::Op::SelectOff, 0, 1});
}

// Adds no select steps and writes each byte once, so the caller must hold select on around the
// playing of the frame, as phaseRamp does.
void appendFastDacWord(LptFrame& frame, uint8_t value, uint8_t address) {
    std::array<uint8_t, kDacWordBytes> bytes{};
    const std::size_t n = encodeDacWord(value, address, bytes);
    for (std::size_t i = 0; i < n; ++i) appendData(frame, bytes[i]);
}

void appendPowerPulse(LptFrame& frame) {
    frame.push_back({LptStep::Op::SelectOn, 0, 2});
    appendData(frame, 0xFB, kPowerPulseWrites);
    frame.push_back({LptStep::Op::SelectOff, 0, 1});
}

LptFrame set730Frames(const ControlInputs& in, Dq730Bits& bits) {
    // An unknown time-base code leaves RateByte as the previous call set it.
    if (const auto rate = dq730RateByte(in.TimeBaseCode)) bits.RateByte = *rate;
    LptFrame frame;
    // Both sends use the fixed start rate; RateByte has been refreshed but goes out only with the
    // next ordinary send. StartBit itself stays 0.
    if (bits.StartBit == 0 && bits.ResetBit == 1) {
        appendControlWords(frame, composeDq730Words(in, bits, kDq730StartRate, 1));
        appendControlWords(frame, composeDq730Words(in, bits, kDq730StartRate, 0));
    } else {
        appendControlWords(frame, composeDq730Words(in, bits, bits.RateByte, bits.StartBit));
    }
    return frame;
}

LptFrame reset7300Frames(const ControlInputs& in, Dq730Bits& bits) {
    if (const auto rate = dq730RateByte(in.TimeBaseCode)) bits.RateByte = *rate;
    LptFrame frame;
    // Ends with both bits at 1 in the caller's state, so clearing StartBit alone afterwards
    // selects the start pattern in set730Frames.
    constexpr std::array<std::array<uint8_t, 2>, 3> kSteps{{{1, 0}, {0, 1}, {1, 1}}};
    for (const auto& [reset, start] : kSteps) {
        bits.ResetBit = reset;
        bits.StartBit = start;
        appendControlWords(frame, composeDq730Words(in, bits, bits.RateByte, bits.StartBit));
    }
    return frame;
}

LptFrame setDacsFrames(const ControlInputs& in, const DacInputs& dacs, Dq730Bits& bits) {
    const DacValues v = computeDacValues(dacs);
    LptFrame frame;
    appendDacWord(frame, v.trigger,
                  v.triggerAddress == kDacTriggerExt ? kDq730DacTriggerExt : kDq730DacTrigger);
    appendDacWord(frame, v.ch1Offset, kDq730DacCh1Offset);
    appendDacWord(frame, v.ch2Offset, kDq730DacCh2Offset);
    // The bit is read when the words are composed, so each value must be set before its
    // set730Frames call. Sent after the three DAC words, the pair gives word1 bit 15 a 0-to-1
    // change. With StartBit 0 and ResetBit 1, each call would add the whole two-send start
    // pattern.
    bits.DacUpdateBit = 0;
    const LptFrame low = set730Frames(in, bits);
    frame.insert(frame.end(), low.begin(), low.end());
    bits.DacUpdateBit = 1;
    const LptFrame high = set730Frames(in, bits);
    frame.insert(frame.end(), high.begin(), high.end());
    return frame;
}

std::string frameLog(const LptFrame& frame) {
    std::string log;
    // The longest line, a data step with a ten-digit count, takes 17 characters plus the
    // terminator.
    char line[32];
    for (const LptStep& s : frame) {
        switch (s.op) {
            case LptStep::Op::Data:
                std::snprintf(line, sizeof line, "D %02X x%u\n", s.value, s.count);
                break;
            case LptStep::Op::SelectOn:
                std::snprintf(line, sizeof line, "S+ x%u\n", s.count);
                break;
            case LptStep::Op::SelectOff:
                std::snprintf(line, sizeof line, "S- x%u\n", s.count);
                break;
            case LptStep::Op::Status:
                std::snprintf(line, sizeof line, "R x%u\n", s.count);
                break;
        }
        log += line;
    }
    return log;
}

}  // namespace vaskoria
