/*
 * Builds the control words and DAC values from the scope state, serialises them into bytes that
 * carry one data bit each, and writes them to the USB link. Set730 composes the words from the
 * panel and picks the long or short message; the DAC writes, re-arming and power switching are
 * built on top of it. CommandStreamState persists between calls, so fields whose panel code is not
 * recognised keep their previous value. In demo mode nothing is sent and the send methods report
 * success.
 */
#include "engine/core/command_stream.h"

#include <algorithm>

#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

struct TimeBaseRegisterEntry {
    uint8_t code;
    uint8_t registerByte;
};

// Register byte the device's rate generator takes for each time-base code.
constexpr std::array<TimeBaseRegisterEntry, 19> kTimeBaseRegisters{{
    {0, 0x00},  {2, 0x63},  {5, 0x64},  {16, 0x65}, {32, 0x20},  {64, 0x61}, {65, 0x62},
    {66, 0x70}, {80, 0x71}, {81, 0x72}, {82, 0x78}, {85, 0x7E},  {88, 0x79}, {89, 0x7A},
    {90, 0x7C}, {92, 0x7D}, {93, 0x60}, {94, 0x40}, {153, 0x02},
}};

// Word 1 bit positions.
constexpr int kSourceShift = 8;
// The source field takes bits 8 and 9, and bit 10 stays 0.
constexpr int kOffShift = 11;
constexpr int kSlopeShift = 12;
constexpr int kStartShift = 13;
constexpr int kBit14Shift = 14;
constexpr int kBit15Shift = 15;

constexpr uint8_t kControlEnd[2] = {0xF7, 0xFF};
constexpr uint8_t kDacStart = 0xFD;
constexpr uint8_t kDacEnd[2] = {0xFB, 0xFF};

uint16_t lowHalf(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
uint16_t highHalf(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}

}  // namespace

// Channel 1 selects the CH1 byte and any other number the CH2 byte. An empty result lets the
// caller keep the relay setting it already has.
std::optional<uint8_t> relayByte(std::span<const VoltsDivRange> ranges, int channel,
                                 uint8_t voltsDivCode) {
    for (const VoltsDivRange& range : ranges)
        if (range.code == voltsDivCode)
            return channel == 1 ? range.ch1RelayByte : range.ch2RelayByte;
    return std::nullopt;
}

std::optional<uint8_t> timeBaseRegisterByte(uint8_t timeBaseCode) {
    for (const auto& entry : kTimeBaseRegisters)
        if (entry.code == timeBaseCode) return entry.registerByte;
    return std::nullopt;
}

void composeControlWords(const ControlInputs& in, CommandStreamState& w,
                         std::span<const VoltsDivRange> ranges) {
    if (const auto reg = timeBaseRegisterByte(in.TimeBaseCode)) w.TimeBaseRegister = *reg;
    // The flag is set in TimeBaseRegister itself, so the comparison in Set730 that picks the
    // message form sees it too.
    if (in.CalibrationReadMode) w.TimeBaseRegister |= 0x80;
    // Power-down replaces only the mode byte of word 1. TimeBaseRegister keeps the rate, and
    // Set730 still chooses the message form by it.
    w.ModeRegister = in.ShutdownStage == 2 ? kPowerDownMode : w.TimeBaseRegister;

    if (in.TriggerSlope == kTriggerSlopeRising) w.TriggerSlopeBit = 0;
    if (in.TriggerSlope == kTriggerSlopeFalling) w.TriggerSlopeBit = 1;
    // The external input uses the opposite polarity: a falling edge gives 1 for CH1 or CH2 but 0
    // for the external source.
    if (in.TriggerSource == kTriggerSourceExt) w.TriggerSlopeBit ^= 1;

    if (in.TriggerOffCode == kTriggerOn) w.TriggerOffBit = 0;
    if (in.TriggerOffCode == kTriggerOff) w.TriggerOffBit = 1;

    if (in.TriggerSource == kTriggerSourceCh1) w.TriggerSourceBits = 0;
    if (in.TriggerSource == kTriggerSourceExt) w.TriggerSourceBits = 1;
    if (in.TriggerSource == kTriggerSourceCh2) w.TriggerSourceBits = 2;

    // Both bytes start from the last composed word, so a volts/div code missing from the table
    // leaves the relays as they were.
    uint8_t ch1 = static_cast<uint8_t>(w.ControlWords[0] >> 8);
    uint8_t ch2 = static_cast<uint8_t>(w.ControlWords[0] & 0xFF);
    ch2 = relayByte(ranges, 2, in.Ch2VoltsDivCode).value_or(ch2);
    ch1 = relayByte(ranges, 1, in.Ch1VoltsDivCode).value_or(ch1);
    // Grounding sets one bit and clears the three lowest range bits of that channel's byte, bits 1
    // to 3 for CH2 and 0 to 2 for CH1. It must follow the table lookup, which replaces the whole
    // byte. A CH2 byte of 0x4E becomes 0x60.
    if (in.Ch2NotGnd == 0) ch2 = (ch2 | 0x20) & 0xF1;
    if (in.Ch1NotGnd == 0) ch1 = (ch1 | 0x10) & 0xF8;
    if (in.Ch2AcCoupling) ch2 &= 0x3F;
    if (in.Ch1AcCoupling) ch1 &= 0x5F;
    // Bit 7 of each byte doubles as a mode flag. The AC masks above clear that bit, so the flags
    // have to be set after them.
    if (in.EquivalentTimeMode && in.TimeDiv10ns == 1) ch2 |= 0x80;
    if (in.LogicAnalyzerMode) ch1 |= 0x80;

    auto& words = w.ControlWords;
    words[0] = static_cast<uint16_t>(ch1 << 8 | ch2);
    // For example, mode byte 0x65, source CH2, trigger on, rising edge, start bit 1, bit 14 low
    // and bit 15 high give 0xA265.
    words[1] = static_cast<uint16_t>(
        w.ModeRegister | (w.TriggerSourceBits & 3) << kSourceShift |
        (w.TriggerOffBit & 1) << kOffShift | (w.TriggerSlopeBit & 1) << kSlopeShift |
        (w.StartBit & 1) << kStartShift | (w.ControlBit14 & 1) << kBit14Shift |
        (w.ControlBit15 & 1) << kBit15Shift);
    // Each 32-bit value takes two words, low half first: 100000 (0x186A0) is stored as 0x86A0 and
    // then 1.
    words[2] = lowHalf(in.Holdoff10ns);
    words[3] = highHalf(in.Holdoff10ns);
    words[4] = lowHalf(in.HorizontalDelay10ns);
    words[5] = highHalf(in.HorizontalDelay10ns);
    words[6] = lowHalf(in.DelayEventCount);
    words[7] = highHalf(in.DelayEventCount);
    // Delay and event count are zeroed in equivalent-time mode or with the trigger off; the
    // holdoff in words 2 and 3 stays.
    if (in.EquivalentTimeMode == 1 || in.TriggerOffCode == kTriggerOff)
        std::fill(words.begin() + 4, words.end(), uint16_t{0});
}

// Sends the highest word first and each word from its top bit down. Every data bit takes two bytes
// with the data in bit 0, while bit 1 goes high and then low. The long form needs 8 * 32 + 2 = 258
// bytes and the short form 2 * 32 + 2 = 66; out must have that room, as nothing here checks it.
std::size_t encodeControlWords(const std::array<uint16_t, 8>& words, bool shortForm,
                               std::span<uint8_t> out) {
    std::size_t n = 0;
    auto encodeWord = [&](uint16_t word) {
        for (int bit = 15; bit >= 0; --bit) {
            const auto b = static_cast<uint8_t>((word >> bit) & 1);
            out[n++] = 0xFE | b;
            out[n++] = 0xFC | b;
        }
    };
    if (shortForm) {
        encodeWord(words[1]);
        encodeWord(words[0]);
    } else {
        for (int i = 7; i >= 0; --i) encodeWord(words[static_cast<std::size_t>(i)]);
    }
    out[n++] = kControlEnd[0];
    out[n++] = kControlEnd[1];
    return n;
}

// Sends eleven bits, three of address above eight of value, so address 2 with value 0x80 is the
// word 0x280. Here bit 1 goes low and then high, the reverse of the control words. The message
// takes 1 + 22 + 2 = 25 bytes, which out must be able to hold.
std::size_t encodeDacWord(uint8_t value, uint8_t address, std::span<uint8_t> out) {
    std::size_t n = 0;
    out[n++] = kDacStart;
    const unsigned word = (address & 7u) << 8 | value;
    for (int bit = 10; bit >= 0; --bit) {
        const auto b = static_cast<uint8_t>((word >> bit) & 1);
        out[n++] = 0xFC | b;
        out[n++] = 0xFE | b;
    }
    out[n++] = kDacEnd[0];
    out[n++] = kDacEnd[1];
    return n;
}

DacValues computeDacValues(const DacInputs& in) {
    constexpr float kTimeBaseOffsetDivisor = 1.5f;
    int64_t trigger = in.TriggerDacValue;
    // The trigger follows the time-base offset of its source channel, scaled down by 1.5: an
    // offset of 3 adds 2. An external source gets no such term.
    if (in.TriggerSource == kTriggerSourceCh1)
        trigger += roundHalfEven(in.Ch1TimeBaseOffset / kTimeBaseOffsetDivisor);
    else if (in.TriggerSource == kTriggerSourceCh2)
        trigger += roundHalfEven(in.Ch2TimeBaseOffset / kTimeBaseOffsetDivisor);
    DacValues v;
    v.trigger = static_cast<uint8_t>(trigger & 0xFF);
    v.triggerAddress = in.TriggerSource == kTriggerSourceExt ? kDacTriggerExt : kDacTrigger;
    // Only the low eight bits of the sum are kept, so a total of 260 is sent as 4.
    v.ch1Offset = static_cast<uint8_t>(
        (in.offs_1 + in.Ch1RangeOffset + in.Ch1TimeBaseOffset + in.Ch1PositionOffset) & 0xFF);
    v.ch2Offset = static_cast<uint8_t>(
        (in.offs_2 + in.Ch2RangeOffset + in.Ch2TimeBaseOffset + in.Ch2PositionOffset) & 0xFF);
    return v;
}

CommandStream::CommandStream(ScopeState& state, UsbLink& link, const ModelProfile& profile)
    : state_(state), link_(link), profile_(profile) {}

ControlInputs controlInputs(const ScopeState& state) {
    const auto& p = state.panel;
    ControlInputs in;
    in.Ch1VoltsDivCode = p.Ch1VoltsDivCode;
    in.Ch2VoltsDivCode = p.Ch2VoltsDivCode;
    in.Ch1NotGnd = p.Ch1NotGnd;
    in.Ch2NotGnd = p.Ch2NotGnd;
    in.Ch1AcCoupling = p.Ch1AcCoupling;
    in.Ch2AcCoupling = p.Ch2AcCoupling;
    in.TimeBaseCode = p.TimeBaseCode;
    in.TriggerSource = p.TriggerSource;
    in.TriggerSlope = p.TriggerSlope;
    in.TriggerOffCode = p.TriggerOffCode;
    in.EquivalentTimeMode = p.EquivalentTimeMode;
    in.TimeDiv10ns = p.TimeDiv10ns;
    in.LogicAnalyzerMode = p.LogicAnalyzerMode;
    in.CalibrationReadMode = p.CalibrationReadMode;
    in.ShutdownStage = state.lifecycle.ShutdownStage;
    in.Holdoff10ns = p.Holdoff10ns;
    in.HorizontalDelay10ns = p.HorizontalDelay10ns;
    in.DelayEventCount = p.DelayEventCount;
    return in;
}

DacInputs dacInputs(const ScopeState& state) {
    DacInputs in;
    in.TriggerSource = state.panel.TriggerSource;
    in.TriggerDacValue = state.panel.TriggerDacValue;
    in.offs_1 = state.calibration.offs_1;
    in.offs_2 = state.calibration.offs_2;
    in.Ch1RangeOffset = state.frontPanel.Ch1RangeOffset;
    in.Ch2RangeOffset = state.frontPanel.Ch2RangeOffset;
    in.Ch1TimeBaseOffset = state.frontPanel.Ch1TimeBaseOffset;
    in.Ch2TimeBaseOffset = state.frontPanel.Ch2TimeBaseOffset;
    in.Ch1PositionOffset = state.channels.Ch1PositionOffset;
    in.Ch2PositionOffset = state.channels.Ch2PositionOffset;
    return in;
}

bool CommandStream::demo() const {
    return state_.flags.DemoMode != 0;
}

// Expects the message to be in the link's write buffer already, with count as its length. A short
// write counts as failure even if the status is Ok.
bool CommandStream::send(std::size_t count) {
    // Before the FPGA is configured the message is encoded and dropped.
    if (!state_.lifecycle.UsbConfigured) return true;
    const std::size_t written = link_.WriteFTBuffer(count);
    return written == count && link_.FtStatus == FtStatusCode::Ok;
}

bool CommandStream::asetus_1() {
    if (demo()) return true;
    return send(
        encodeControlWords(state_.commandStream.ControlWords, false, link_.FtWriteBuffer()));
}

bool CommandStream::asetus_2() {
    if (demo()) return true;
    return send(encodeControlWords(state_.commandStream.ControlWords, true, link_.FtWriteBuffer()));
}

bool CommandStream::dac(uint8_t value, uint8_t address) {
    if (demo()) return true;
    return send(encodeDacWord(value, address, link_.FtWriteBuffer()));
}

// The words are composed before the demo check, so ControlWords follows the panel in demo mode as
// well.
bool CommandStream::Set730() {
    auto& words = state_.commandStream;
    composeControlWords(controlInputs(), words, profile_.voltsDivRanges);
    if (demo()) return true;
    // The short form carries only words 1 and 0, so holdoff, delay and event count are not sent
    // with it.
    return words.TimeBaseRegister == kShortFormRegister ? asetus_2() : asetus_1();
}

bool CommandStream::Set_trg_dac() {
    const DacValues v = computeDacValues(dacInputs());
    return dac(v.trigger, v.triggerAddress);
}

bool CommandStream::Set_DACs() {
    const DacValues v = computeDacValues(dacInputs());
    // A failed write refuses the rest at the link; the sequence still ends with bit 15 high.
    bool ok = dac(v.trigger, v.triggerAddress);
    // The call stands to the left of the && so that it runs even after an earlier failure;
    // swapping the operands would skip it.
    ok = dac(v.ch1Offset, kDacCh1Offset) && ok;
    ok = dac(v.ch2Offset, kDacCh2Offset) && ok;
    // Bit 15 is sent low and then high after the three DAC writes. It ends at 1 whatever it was
    // before, so a caller that needs it low must clear it again afterwards.
    state_.commandStream.ControlBit15 = 0;
    ok = Set730() && ok;
    state_.commandStream.ControlBit15 = 1;
    ok = Set730() && ok;
    return ok;
}

// Drops the start bit, empties the receive queue and raises the start bit again, so the next bytes
// read belong to the new capture.
bool CommandStream::rearm() {
    auto& words = state_.commandStream;
    words.StartBit = 0;
    bool ok = Set730();
    if (!demo() && state_.lifecycle.UsbConfigured && ok) {
        // Everything the device sent before the start bit rises again belongs to no capture.
        if (link_.GetFTQueueStatus() != FtStatusCode::Ok) ok = false;
        // The queue length is taken once, which bounds the loop; it is read in pieces no larger
        // than the link's buffer, and a short read ends it.
        std::size_t left = link_.FtQueueBytes;
        while (ok && left > 0) {
            const std::size_t chunk = std::min(left, UsbLink::kBufferSize);
            if (link_.ReadFTBuffer(chunk) != chunk) ok = false;
            left -= chunk;
        }
    }
    // The start bit goes back to 1 in the state even on failure, so a later Set730 does not send
    // it low by accident.
    words.StartBit = 1;
    if (!ok) return false;
    return Set730();
}

bool CommandStream::Resetoi_730() {
    const bool first = rearm();
    // The second re-arm runs even if the first failed, but success needs both.
    return rearm() && first;
}

void CommandStream::Power_on_off() {
    if (demo()) return;
    // Stage 1 stops acquisition before the settings are written; at stage 2 the same Set_DACs call
    // sends the power-down mode, because composeControlWords checks the stage.
    if (state_.lifecycle.ShutdownStage == 1) {
        state_.panel.requestStop();
        if (releaseRunAndSingle) releaseRunAndSingle();
    }
    Set_DACs();
}

}  // namespace vaskoria
