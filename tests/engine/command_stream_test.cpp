/*
 * Checks the path from panel settings to the bytes sent over USB. The first tests call the single
 * steps directly: settings are composed into eight 16-bit control words, the words are encoded as
 * byte pairs, and DAC values are computed and encoded. The fixture at the end joins a
 * CommandStream to a simulated instrument, which turns the written bytes back into messages, and
 * checks what is sent, in which order, and when nothing may be sent. Composition keeps state
 * between calls, so one test reuses a single state object on purpose.
 */
#include "engine/core/command_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria {
namespace {

using testing::FakeUsbLinkPort;
using testing::SimMessage;
using testing::SimulatedScope;

// Each call starts from a fresh state, so the remembered register byte cannot leak from one case
// into the next.
std::array<uint16_t, 8> compose(const ControlInputs& in) {
    CommandStreamState words;
    composeControlWords(in, words, dqu7700Profile().voltsDivRanges);
    return words.ControlWords;
}

std::vector<uint8_t> encode(const std::array<uint16_t, 8>& words, bool shortForm) {
    std::vector<uint8_t> out(kLongFormBytes);
    out.resize(encodeControlWords(words, shortForm, out));
    return out;
}

// Reference encoding, separate from the encoder under test: highest bit first, two bytes a bit. A
// 1 gives 0xFF 0xFD and a 0 gives 0xFE 0xFC, so a word takes 32 bytes.
std::vector<uint8_t> pairsOf(uint16_t word) {
    std::vector<uint8_t> out;
    for (int bit = 15; bit >= 0; --bit) {
        const uint8_t b = (word >> bit) & 1;
        out.push_back(0xFE | b);
        out.push_back(0xFC | b);
    }
    return out;
}

TEST(ControlWords, DefaultsGiveTheDocumentedWords) {
    const auto words = compose(ControlInputs{});
    // Word 0 holds the relay bytes, CH1 high and CH2 low; the low byte of word 1 is the time base
    // register.
    EXPECT_EQ(words[0], 0x2C58);
    EXPECT_EQ(words[1], 0x8878);
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(words[i], 0) << "word " << i;
}

TEST(ControlWords, LongFormRunsFromWordSevenAndEndsWithTheEndPair) {
    std::array<uint16_t, 8> words{0x2C58, 0x8878, 0x1234, 0, 0, 0, 0, 0xA5C3};
    const auto bytes = encode(words, false);
    // Eight words of 32 bytes and the end pair: 8 x 32 + 2 = 258. Word 7 is at offset 0 and word 0
    // at 7 x 32 = 224.
    ASSERT_EQ(bytes.size(), 258u);
    const auto word7 = pairsOf(0xA5C3);
    EXPECT_TRUE(std::equal(word7.begin(), word7.end(), bytes.begin()));
    // A zero word is sixteen pairs 0xFE 0xFC.
    for (std::size_t i = 32; i < 64; i += 2) {
        EXPECT_EQ(bytes[i], 0xFE);
        EXPECT_EQ(bytes[i + 1], 0xFC);
    }
    const auto word0 = pairsOf(0x2C58);
    EXPECT_TRUE(std::equal(word0.begin(), word0.end(), bytes.begin() + 7 * 32));
    EXPECT_EQ(bytes[256], 0xF7);
    EXPECT_EQ(bytes[257], 0xFF);
}

TEST(ControlWords, ShortFormIsWordOneThenWordZero) {
    // The sevens mark words 2 to 7, which must not show up in the output: 2 x 32 + 2 = 66 bytes.
    std::array<uint16_t, 8> words{0x2C58, 0x8802, 7, 7, 7, 7, 7, 7};
    const auto bytes = encode(words, true);
    ASSERT_EQ(bytes.size(), 66u);
    auto expected = pairsOf(0x8802);
    const auto word0 = pairsOf(0x2C58);
    expected.insert(expected.end(), word0.begin(), word0.end());
    expected.push_back(0xF7);
    expected.push_back(0xFF);
    EXPECT_EQ(bytes, expected);
}

TEST(DacWord, ValueAndAddressEncodeAsDocumented) {
    std::vector<uint8_t> bytes(kDacWordBytes);
    // A start byte, eleven bits of two bytes and an end pair: 1 + 22 + 2 = 25. The three address
    // bits of 7 come first, then 0x80 from its highest bit, which makes four ones and seven zeros.
    // Within a pair bit 1 is low and then high, the reverse of the control words.
    ASSERT_EQ(encodeDacWord(0x80, 7, bytes), 25u);
    std::vector<uint8_t> expected{0xFD};
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {0xFD, 0xFF});
    for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {0xFC, 0xFE});
    expected.insert(expected.end(), {0xFB, 0xFF});
    EXPECT_EQ(bytes, expected);
}

struct RelayCase {
    const char* name;
    ControlInputs in;
    uint8_t ch1;
    uint8_t ch2;
};

// Applies one change to the defaults, so a case lists only what differs from them: both channels
// at 1 V/div, neither grounded nor AC coupled.
ControlInputs with(auto change) {
    ControlInputs in;
    change(in);
    return in;
}

TEST(ControlWords, RelayBytesWithCouplingMasks) {
    // The two channels have different bit layouts, so equal settings give different bytes: the
    // defaults are 0x2C and 0x58, and code 6 on both gives 0x6A and 0x53.
    const std::vector<RelayCase> cases{
        {"CH1 GND at 0.5 V", with([](ControlInputs& in) {
             in.Ch1VoltsDivCode = 11;
             in.Ch1NotGnd = 0;
         }),
         0x78, 0x58},
        {"CH2 AC at 2 V", with([](ControlInputs& in) {
             in.Ch2VoltsDivCode = 1;
             in.Ch2AcCoupling = 1;
         }),
         0x2C, 0x08},
        {"CH2 GND at 1 V", with([](ControlInputs& in) { in.Ch2NotGnd = 0; }), 0x2C, 0x70},
        {"CH1 AC at 1 V", with([](ControlInputs& in) { in.Ch1AcCoupling = 1; }), 0x0C, 0x58},
        {"5 mV both", with([](ControlInputs& in) { in.Ch1VoltsDivCode = in.Ch2VoltsDivCode = 6; }),
         0x6A, 0x53},
        {"equivalent time marks CH2", with([](ControlInputs& in) {
             // Bit 7 of the CH2 byte is the mark, 0x58 + 0x80 = 0xD8, and it needs both fields;
             // the next case sets the mode alone and stays at 0x58.
             in.EquivalentTimeMode = 1;
             in.TimeDiv10ns = 1;
         }),
         0x2C, 0xD8},
        {"equivalent time needs 1 GS/s range",
         with([](ControlInputs& in) { in.EquivalentTimeMode = 1; }), 0x2C, 0x58},
        {"logic analyser marks CH1", with([](ControlInputs& in) { in.LogicAnalyzerMode = 1; }),
         0xAC, 0x58},
    };
    for (const auto& c : cases) {
        const auto words = compose(c.in);
        EXPECT_EQ(words[0] >> 8, c.ch1) << c.name;
        EXPECT_EQ(words[0] & 0xFF, c.ch2) << c.name;
    }
}

TEST(ControlWords, TriggerFieldsOfWordOne) {
    struct Case {
        const char* name;
        uint8_t source, slope, off;
        uint16_t word1;
    };
    // In the high byte of word 1, bit 12 is the slope, bit 11 is set when the trigger is off, and
    // bits 9 and 8 are the source: 0 for CH1, 2 for CH2, 1 for EXT. Falling sets the slope bit for
    // CH1 but clears it for EXT, hence 0x90 against 0x81.
    const std::vector<Case> cases{
        {"CH1 rising, off", kTriggerSourceCh1, kTriggerSlopeRising, kTriggerOff, 0x8878},
        {"CH1 falling, on", kTriggerSourceCh1, kTriggerSlopeFalling, kTriggerOn, 0x9078},
        {"CH2 rising, on", kTriggerSourceCh2, kTriggerSlopeRising, kTriggerOn, 0x8278},
        {"EXT rising sends slope 1", kTriggerSourceExt, kTriggerSlopeRising, kTriggerOn, 0x9178},
        {"EXT falling sends slope 0", kTriggerSourceExt, kTriggerSlopeFalling, kTriggerOn, 0x8178},
    };
    for (const auto& c : cases) {
        ControlInputs in;
        in.TriggerSource = c.source;
        in.TriggerSlope = c.slope;
        in.TriggerOffCode = c.off;
        EXPECT_EQ(compose(in)[1], c.word1) << c.name;
    }
}

TEST(ControlWords, DelaysAreZeroedWithTriggerOffOrEquivalentTimeButHoldoffStays) {
    struct Case {
        const char* name;
        uint8_t off;
        uint8_t equivalentTime;
        bool delaysSent;
    };
    const std::vector<Case> cases{
        {"trigger on", kTriggerOn, 0, true},
        {"trigger off", kTriggerOff, 0, false},
        {"equivalent time", kTriggerOn, 1, false},
    };
    for (const auto& c : cases) {
        ControlInputs in;
        in.TriggerOffCode = c.off;
        in.EquivalentTimeMode = c.equivalentTime;
        // Each 32-bit value fills two words, low half first: 0x00030002 becomes 2 in word 2 and 3
        // in word 3. The halves differ so that a swap would show.
        in.Holdoff10ns = 0x00030002;
        in.HorizontalDelay10ns = 0x00050004;
        in.DelayEventCount = 0x00070006;
        const auto words = compose(in);
        EXPECT_EQ(words[2], 2) << c.name;
        EXPECT_EQ(words[3], 3) << c.name;
        const std::array<uint16_t, 4> delays{4, 5, 6, 7};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(words[4 + i], c.delaysSent ? delays[i] : 0) << c.name << " word " << 4 + i;
    }
}

TEST(ControlWords, RegisterByteRules) {
    // One state object serves the calls below, since the rule for unknown codes depends on what
    // the earlier call stored.
    CommandStreamState words;
    ControlInputs in;
    in.TimeBaseCode = 90;
    composeControlWords(in, words, dqu7700Profile().voltsDivRanges);
    EXPECT_EQ(words.ControlWords[1] & 0xFF, 0x7C);

    // A code outside the table keeps the byte of the previous call.
    in.TimeBaseCode = 17;
    composeControlWords(in, words, dqu7700Profile().voltsDivRanges);
    EXPECT_EQ(words.ControlWords[1] & 0xFF, 0x7C);

    // The power-down word carries 5 whatever the time base.
    in.TimeBaseCode = 82;
    in.ShutdownStage = 2;
    composeControlWords(in, words, dqu7700Profile().voltsDivRanges);
    EXPECT_EQ(words.ControlWords[1] & 0xFF, kPowerDownMode);
    // The override touches only the word; the stored register still follows code 82. The next step
    // adds bit 7 to that value: 0x78 + 0x80 = 0xF8.
    EXPECT_EQ(words.TimeBaseRegister, 0x78);

    // The calibration short read sets bit 7 of the register byte.
    in.ShutdownStage = 0;
    in.CalibrationReadMode = 1;
    composeControlWords(in, words, dqu7700Profile().voltsDivRanges);
    EXPECT_EQ(words.ControlWords[1] & 0xFF, 0xF8);
}

TEST(DacValues, TriggerCorrectionAddressAndWrapping) {
    // The trigger value is corrected by the time base offset of its source channel divided by 1.5,
    // while the channel offsets take theirs whole. EXT has no such channel, so its value stays at
    // 100.
    DacInputs in;
    in.TriggerDacValue = 100;
    in.Ch1TimeBaseOffset = 3;   // 3 / 1.5 = 2
    in.Ch2TimeBaseOffset = -4;  // -2.67 -> -3
    in.offs_1 = 250;
    in.Ch1RangeOffset = 10;  // 250 + 10 + 3 wraps to 7
    in.offs_2 = 2;
    in.Ch2PositionOffset = -5;  // 2 - 4 - 5 wraps to 249

    auto v = computeDacValues(in);
    EXPECT_EQ(v.trigger, 102);
    EXPECT_EQ(v.triggerAddress, kDacTrigger);
    EXPECT_EQ(v.ch1Offset, 7);
    EXPECT_EQ(v.ch2Offset, 249);

    // 100 - 3 = 97; cutting -2.67 towards zero would give 98.
    in.TriggerSource = kTriggerSourceCh2;
    EXPECT_EQ(computeDacValues(in).trigger, 97);

    in.TriggerSource = kTriggerSourceExt;
    v = computeDacValues(in);
    EXPECT_EQ(v.trigger, 100);
    EXPECT_EQ(v.triggerAddress, kDacTriggerExt);

    in.TriggerSource = kTriggerSourceCh1;
    // 255 + 2 = 257 wraps to 1; the value is not held at the top of the range.
    in.TriggerDacValue = 255;
    EXPECT_EQ(computeDacValues(in).trigger, 1);
}

// The command stream against the simulated instrument.
class CommandStreamOnDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(scope.openBySerial(testing::simulatedInstrumentSerial()), FtStatusCode::Ok);
        // Both the simulated instrument and the state must count as configured, because with
        // UsbConfigured at 0 the stream writes nothing.
        scope.markConfigured();
        state.lifecycle.UsbConfigured = 1;
    }
    std::vector<SimMessage::Kind> kinds() const {
        std::vector<SimMessage::Kind> out;
        for (const auto& m : scope.messages()) out.push_back(m.kind);
        return out;
    }

    SimulatedScope scope;
    FakeUsbLinkPort host;
    UsbLink link{scope, host};
    ScopeState state;
    CommandStream stream{state, link, dqu7700Profile()};
};

TEST_F(CommandStreamOnDevice, RandomSettingsReachTheInstrumentUnchanged) {
    // The fixed seed repeats the same fifty settings in each run. The words decoded by the
    // instrument are compared with the words composed, so this covers encoding and transport, not
    // composition.
    std::mt19937 random(42);
    const std::array<uint8_t, 9> codes{1, 27, 11, 29, 13, 30, 14, 22, 6};
    const std::array<uint8_t, 3> sources{kTriggerSourceCh1, kTriggerSourceCh2, kTriggerSourceExt};
    for (int i = 0; i < 50; ++i) {
        auto& p = state.panel;
        p.Ch1VoltsDivCode = codes[random() % 9];
        p.Ch2VoltsDivCode = codes[random() % 9];
        p.Ch1NotGnd = random() % 2;
        p.Ch2AcCoupling = random() % 2;
        p.TimeBaseCode = 82;
        p.TriggerSource = sources[random() % 3];
        p.TriggerOffCode = random() % 2 ? kTriggerOn : kTriggerOff;
        p.Holdoff10ns = static_cast<uint32_t>(random());
        p.HorizontalDelay10ns = static_cast<uint32_t>(random());
        ASSERT_TRUE(stream.Set730());
        EXPECT_EQ(scope.applied().controlWords, state.commandStream.ControlWords) << i;
    }
    EXPECT_EQ(scope.messages().size(), 50u);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(CommandStreamOnDevice, RecorderTimeBaseSendsTheShortForm) {
    state.panel.TimeBaseCode = kRecorderTimeBaseCode;
    ASSERT_TRUE(stream.Set730());
    ASSERT_EQ(kinds(), std::vector{SimMessage::Kind::ShortControl});
    EXPECT_EQ(scope.applied().modeRegister(), 0x02);

    // The power-down word goes out in the long form, except on the recorder's time base.
    state.lifecycle.ShutdownStage = 2;
    stream.Set730();
    EXPECT_EQ(scope.messages().back().kind, SimMessage::Kind::ShortControl);
    state.panel.TimeBaseCode = 82;
    stream.Set730();
    EXPECT_EQ(scope.messages().back().kind, SimMessage::Kind::LongControl);
    EXPECT_EQ(scope.applied().modeRegister(), kPowerDownMode);
}

TEST_F(CommandStreamOnDevice, SetDacsSendsThreeDacsThenTheWordsTwice) {
    state.calibration.offs_1 = 120;
    state.calibration.offs_2 = 130;
    state.panel.TriggerDacValue = 93;
    ASSERT_TRUE(stream.Set_DACs());
    using K = SimMessage::Kind;
    ASSERT_EQ(kinds(), (std::vector{K::Dac, K::Dac, K::Dac, K::LongControl, K::LongControl}));
    const auto& m = scope.messages();
    EXPECT_EQ(m[0].dacAddress, kDacTrigger);
    EXPECT_EQ(m[0].dacValue, 93);
    EXPECT_EQ(m[1].dacAddress, kDacCh1Offset);
    EXPECT_EQ(m[1].dacValue, 120);
    EXPECT_EQ(m[2].dacAddress, kDacCh2Offset);
    EXPECT_EQ(m[2].dacValue, 130);
    // The words go out first with bit 15 low and then with it high, so the instrument sees the bit
    // rise; the state is left at 1.
    EXPECT_EQ(m[3].words[1] >> 15, 0);
    EXPECT_EQ(m[4].words[1] >> 15, 1);
    EXPECT_EQ(state.commandStream.ControlBit15, 1);
}

TEST_F(CommandStreamOnDevice, NothingIsWrittenInDemoModeOrBeforeConfiguration) {
    state.flags.DemoMode = 1;
    state.panel.Ch1VoltsDivCode = 6;
    stream.Set_DACs();
    stream.rearm();
    EXPECT_EQ(state.commandStream.ControlWords[0] >> 8, 0x6A);  // composed all the same
    EXPECT_EQ(scope.calls(testing::SimCall::Write), 0);

    state.flags.DemoMode = 0;
    state.lifecycle.UsbConfigured = 0;
    stream.Set_DACs();
    stream.rearm();
    // The counts run on from the demo part, since nothing clears them, so zero here covers both
    // halves of the test.
    EXPECT_EQ(scope.calls(testing::SimCall::Write), 0);
    EXPECT_EQ(scope.calls(testing::SimCall::QueueStatus), 0);
}

TEST_F(CommandStreamOnDevice, RearmDiscardsWhatWasQueuedAndArmsANewCapture) {
    ASSERT_TRUE(stream.rearm());
    EXPECT_EQ(scope.capturesSent(), 1);
    uint32_t queued = 0;
    scope.queueStatus(queued);
    EXPECT_EQ(queued, testing::kCaptureRecordBytes);

    // The old capture is flushed before the start bit rises again.
    ASSERT_TRUE(stream.rearm());
    EXPECT_EQ(scope.capturesSent(), 2);
    // Without the flush two records would be queued here.
    scope.queueStatus(queued);
    EXPECT_EQ(queued, testing::kCaptureRecordBytes);
    EXPECT_EQ(state.commandStream.StartBit, 1);
}

TEST_F(CommandStreamOnDevice, PowerDownStopsAcquisitionAtStageOne) {
    int released = 0;
    stream.releaseRunAndSingle = [&] { ++released; };
    state.lifecycle.ShutdownStage = 1;
    stream.Power_on_off();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(state.panel.StopRun, 1);
    EXPECT_EQ(state.panel.StopSingle, 1);
    // Five is the length of one Set_DACs() sequence: three DAC words and the control words twice.
    EXPECT_EQ(scope.messages().size(), 5u);

    state.flags.DemoMode = 1;
    scope.clearMessages();
    stream.Power_on_off();
    // In demo mode the same stage neither calls the hook again nor writes, so the count stays at
    // 1.
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(scope.messages().empty());
}

TEST_F(CommandStreamOnDevice, AFailedWriteIsReportedOnceAndTheRestIsNotSent) {
    // The first write gets through and the second fails, out of the five of a full sequence; hence
    // two calls but one message below.
    scope.failCall(testing::SimCall::Write, FtStatusCode::IoError, 1);
    EXPECT_FALSE(stream.Set_DACs());
    EXPECT_EQ(host.errors, std::vector<std::string>{"FT_Write - General IO Error."});
    EXPECT_EQ(scope.calls(testing::SimCall::Write), 2);  // the rest never reached the driver
    EXPECT_EQ(scope.messages().size(), 1u);
    // Bit 15 reads 1 in the state although no control word reached the instrument.
    EXPECT_EQ(state.commandStream.ControlBit15, 1);
}

}  // namespace
}  // namespace vaskoria
