// The DQ730's control words, start pattern, reset and DAC loads as frames of port accesses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/acquisition_panel_state.h"
#include "tests/dq730/golden.h"
#include "variants/dq730/core/dq730_tables.h"
#include "variants/dq730/core/dq730_words.h"

namespace vaskoria {
namespace {

// The panel at the DQ730's start-up defaults: 5V on both channels, 0.5 ms code 88, CH1 rising,
// trigger off.
ControlInputs defaults() {
    // Fields left unset here, such as coupling and grounding, keep ControlInputs' own initial
    // values. The expected words below depend on them: each channel's 0x4B is code 11 (0x0B) plus
    // bit 0x40, which is clear once a channel is grounded.
    ControlInputs in;
    in.Ch1VoltsDivCode = 11;
    in.Ch2VoltsDivCode = 11;
    in.TimeBaseCode = 88;
    in.TriggerSource = kTriggerSourceCh1;
    in.TriggerSlope = kTriggerSlopeRising;
    in.TriggerOffCode = kTriggerOff;
    return in;
}

// What the instrument sees of a frame: each select frame decoded from its data writes
// alone, independent of how the frames were built.
struct Decoded {
    std::vector<Dq730Words> words;          // each latched pair, in order
    std::vector<std::pair<int, int>> dacs;  // address, value
};

// Expands the steps into single writes, collects those made between SelectOn and SelectOff, and
// lets close() classify each group by its length and a marker byte. Errors are reported as test
// failures and decoding goes on. Control words and DAC loads land in separate lists, so their
// order relative to each other is not kept.
Decoded decode(const LptFrame& frame) {
    Decoded out;
    std::vector<uint8_t> writes;  // the data writes of the open select frame
    bool open = false;
    auto close = [&] {
        // Control words: every bit as (FE|b) x2, (FC|b) x2; then F7 x2, FF x2.
        if (writes.size() == 32 * 4 + 4 && writes[128] == 0xF7) {
            uint32_t bits = 0;
            for (int i = 0; i < 32; ++i) {
                // Four writes carry one bit: a 1 arrives as FF FF FD FD, a 0 as FE FE FC FC. Bit 0
                // must hold its value while bit 1 goes from high to low.
                const uint8_t* p = &writes[static_cast<std::size_t>(i) * 4];
                EXPECT_EQ(p[0], p[1]);
                EXPECT_EQ(p[2], p[3]);
                EXPECT_EQ(p[0] & 0xFE, 0xFE);
                EXPECT_EQ(p[2] & 0xFE, 0xFC);
                EXPECT_EQ(p[0] & 1, p[2] & 1);
                // Most significant bit first: after 32 rounds the first bit sent stands in bit 31,
                // so the first sixteen bits sent form word1 and the last sixteen word0.
                bits = bits << 1 | (p[0] & 1u);
            }
            out.words.push_back(
                {static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)});
        } else if (writes.size() == 2 + 11 * 4 + 4 && writes[0] == 0xFD) {
            unsigned word = 0;
            for (int i = 0; i < 11; ++i) {
                // Two leading writes precede the bits. The levels run opposite to the control
                // words, FC|b before FE|b, so a 1 arrives as FD FD FF FF.
                const uint8_t* p = &writes[2 + static_cast<std::size_t>(i) * 4];
                EXPECT_EQ(p[0] & 0xFE, 0xFC);
                EXPECT_EQ(p[2] & 0xFE, 0xFE);
                word = word << 1 | (p[0] & 1u);
            }
            // The eleven bits fill writes 2 to 45, so index 46 is the first write of the
            // four-write tail.
            EXPECT_EQ(writes[46], 0xFB);
            // Three address bits precede eight value bits: 0x507 gives address 5, value 7.
            out.dacs.emplace_back(word >> 8, word & 0xFF);
        } else {
            ADD_FAILURE() << "malformed frame of " << writes.size() << " writes";
        }
        // The buffer is shared by all frames; left uncleared, the next frame would have the wrong
        // length and count as malformed.
        writes.clear();
    };
    for (const LptStep& s : frame) {
        switch (s.op) {
            case LptStep::Op::SelectOn:
                EXPECT_EQ(s.count, 2u);
                open = true;
                break;
            case LptStep::Op::SelectOff:
                EXPECT_TRUE(open);
                close();
                open = false;
                break;
            case LptStep::Op::Data:
                // A step stands for count equal writes, so they are expanded to make the lengths
                // and indexes in close() hold. Writes outside a select frame are ignored.
                if (open) writes.insert(writes.end(), s.count, s.value);
                break;
            case LptStep::Op::Status:
                ADD_FAILURE() << "status read in a write frame";
                break;
        }
    }
    // A frame is decoded only at its SelectOff, so without this check an unfinished last frame
    // would vanish unnoticed.
    EXPECT_FALSE(open);
    return out;
}

TEST(Dq730Words, DefaultPanelGivesTheDocumentedWords) {
    Dq730Bits bits;
    const Decoded d = decode(set730Frames(defaults(), bits));
    ASSERT_EQ(d.words.size(), 1u);
    // Bit 15 is the DAC update bit, bits 14 and 13 are start and reset, and the low byte 0x79 is
    // the rate for time base code 88.
    EXPECT_EQ(d.words[0].word1, 0x8979);
    EXPECT_EQ(d.words[0].word0, 0x4B4B);
}

TEST(Dq730Words, FieldsOfBothWords) {
    struct Case {
        const char* name;
        void (*change)(ControlInputs&);
        uint16_t word0;
        uint16_t word1;
    };
    // In word0 the low byte is CH1 and the high byte CH2. Grounding clears 0x40 and sets the low
    // three bits: code 27 (0x1B) becomes 0x1F, code 6 becomes 0x07. AC coupling adds 0x20, so
    // CH2's 0x4B turns into 0x2F. In word1, trigger off is 0x0800 and the edge bit 0x1000, set for
    // CH2 falling but also for EXT rising.
    const Case cases[] = {
        {"CH1 on GND at 15V", [](ControlInputs& in) { in.Ch1VoltsDivCode = 27, in.Ch1NotGnd = 0; },
         0x4B1F, 0x8979},
        {"CH1 on GND at 5mV", [](ControlInputs& in) { in.Ch1VoltsDivCode = 6, in.Ch1NotGnd = 0; },
         0x4B07, 0x8979},
        {"CH2 AC on GND", [](ControlInputs& in) { in.Ch2AcCoupling = 1, in.Ch2NotGnd = 0; }, 0x2F4B,
         0x8979},
        {"EXT rising sets the edge bit",
         [](ControlInputs& in) { in.TriggerSource = kTriggerSourceExt; }, 0x4B4B, 0x9C79},
        {"CH2 falling, trigger on",
         [](ControlInputs& in) {
             in.TriggerSource = kTriggerSourceCh2;
             in.TriggerSlope = kTriggerSlopeFalling;
             in.TriggerOffCode = kTriggerOn;
         },
         0x4B4B, 0x9279},
        {"10us is code 32", [](ControlInputs& in) { in.TimeBaseCode = 32; }, 0x4B4B, 0x8920},
        {"5us is code 0", [](ControlInputs& in) { in.TimeBaseCode = 0; }, 0x4B4B, 0x8900},
        {"6MHz span is code 94", [](ControlInputs& in) { in.TimeBaseCode = 94; }, 0x4B4B, 0x8940},
        {"unknown code keeps the last rate", [](ControlInputs& in) { in.TimeBaseCode = 200; },
         0x4B4B, 0x8979},
    };
    for (const Case& c : cases) {
        ControlInputs in = defaults();
        c.change(in);
        Dq730Bits bits;
        // Preset so that code 200, which has no rate of its own, has a known last rate to fall
        // back on.
        bits.RateByte = 0x79;
        const Decoded d = decode(set730Frames(in, bits));
        ASSERT_EQ(d.words.size(), 1u) << c.name;
        EXPECT_EQ(d.words[0].word0, c.word0) << c.name;
        EXPECT_EQ(d.words[0].word1, c.word1) << c.name;
    }
}

TEST(Dq730Words, StartPatternSendsTwiceAtTheStartRate) {
    Dq730Bits bits;
    // Reset 1 with start 0 is the combination that makes set730Frames send two words instead of
    // one.
    bits.ResetBit = 1;
    bits.StartBit = 0;
    const Decoded start = decode(set730Frames(defaults(), bits));
    ASSERT_EQ(start.words.size(), 2u);
    EXPECT_EQ(start.words[0].word1 & 0xFF, 0x40);
    EXPECT_EQ(start.words[1].word1 & 0xFF, 0x40);
    // The start bit is pulsed: 1 in the first word, back to 0 in the second.
    EXPECT_EQ(start.words[0].word1 >> 14 & 1, 1);
    EXPECT_EQ(start.words[1].word1 >> 14 & 1, 0);
    EXPECT_EQ(start.words[0].word1 >> 13 & 1, 1);

    // Armed: reset 0, start 1, the real rate byte, one send.
    bits.ResetBit = 0;
    bits.StartBit = 1;
    const Decoded armed = decode(set730Frames(defaults(), bits));
    ASSERT_EQ(armed.words.size(), 1u);
    // The default 0x8979 plus the start bit, 0x4000.
    EXPECT_EQ(armed.words[0].word1, 0xC979);
}

TEST(Dq730Words, ResetSendsThreeAndLeavesBothBitsSet) {
    Dq730Bits bits;
    const Decoded d = decode(reset7300Frames(defaults(), bits));
    ASSERT_EQ(d.words.size(), 3u);
    // After the shift, the lower bit is reset and the upper one start. This first word has the
    // same pair that triggers the start pattern in set730Frames, yet here it must go out once and
    // with the real rate.
    EXPECT_EQ(d.words[0].word1 >> 13 & 3, 1);  // reset 1, start 0
    EXPECT_EQ(d.words[1].word1 >> 13 & 3, 2);  // reset 0, start 1
    EXPECT_EQ(d.words[2].word1 >> 13 & 3, 3);
    for (const auto& w : d.words) EXPECT_EQ(w.word1 & 0xFF, 0x79);  // never the start rate
    // The routine writes its final state back into the caller's bits, which later frames are built
    // from.
    EXPECT_EQ(bits.ResetBit, 1);
    EXPECT_EQ(bits.StartBit, 1);
}

TEST(Dq730Words, SetDacsLoadsTheDq730AddressesThenTogglesTheUpdateBit) {
    DacInputs dacs;
    dacs.TriggerSource = kTriggerSourceCh1;
    dacs.TriggerDacValue = 100;
    dacs.Ch1TimeBaseOffset = 3;  // 3 / 1.5 = 2 onto the CH1 trigger
    dacs.offs_1 = 250;
    dacs.Ch1RangeOffset = 10;
    dacs.offs_2 = 128;
    dacs.Ch2PositionOffset = -28;
    Dq730Bits bits;
    bits.ResetBit = 1;
    bits.StartBit = 1;
    const Decoded d = decode(setDacsFrames(defaults(), dacs, bits));
    ASSERT_EQ(d.dacs.size(), 3u);
    EXPECT_EQ(d.dacs[0], std::make_pair(0, 102));
    EXPECT_EQ(d.dacs[1], std::make_pair(5, 7));  // 250 + 10 + 3 wraps
    // The sum is 263, and the DAC takes eight bits: 263 - 256 = 7.
    EXPECT_EQ(d.dacs[2], std::make_pair(7, 100));
    ASSERT_EQ(d.words.size(), 2u);
    // The update bit goes low in one control word and high in the next, and is left at 1 in the
    // caller's bits.
    EXPECT_EQ(d.words[0].word1 >> 15, 0);
    EXPECT_EQ(d.words[1].word1 >> 15, 1);
    EXPECT_EQ(bits.DacUpdateBit, 1);

    dacs.TriggerSource = kTriggerSourceExt;
    const Decoded ext = decode(setDacsFrames(defaults(), dacs, bits));
    EXPECT_EQ(ext.dacs[0], std::make_pair(1, 100));  // EXT: the trigger value alone
}

TEST(Dq730Words, GoldenLogsOfTheWriteRoutines) {
    DacInputs dacs;
    dacs.TriggerDacValue = 128;
    dacs.offs_1 = dacs.offs_2 = 128;
    // One set of bits runs through all four logs, so the order of the calls matters:
    // reset7300Frames leaves reset and start at 1, and setDacsFrames is logged in that state.
    Dq730Bits bits;
    expectGolden("set730", frameLog(set730Frames(defaults(), bits)));
    bits.ResetBit = 1;
    expectGolden("set730_start", frameLog(set730Frames(defaults(), bits)));
    expectGolden("reset7300", frameLog(reset7300Frames(defaults(), bits)));
    expectGolden("set_dacs", frameLog(setDacsFrames(defaults(), dacs, bits)));
}

TEST(Dq730Tables, RowsByIdAndCode) {
    EXPECT_EQ(dq730Range(27)->caption, "15V");
    EXPECT_EQ(dq730Range(6)->offset, Dq730RangeOffset::V5mV);
    // A lookup without a matching row returns null, so callers have to check before dereferencing.
    EXPECT_EQ(dq730Range(1), nullptr);  // the USB model's 2V code
    EXPECT_EQ(dq730TimeBase(TimeBaseId::T10us)->timeBaseCode, 32);
    EXPECT_EQ(dq730TimeBase(TimeBaseId::T2us)->offset, Dq730TimeBaseOffset::F5us);
    EXPECT_TRUE(dq730TimeBase(TimeBaseId::Et002us)->equivalentTime);
    EXPECT_EQ(dq730TimeBase(TimeBaseId::Span6M)->timeBaseCode, kDq730PhaseTimeBaseCode);
    EXPECT_EQ(dq730TimeBase(TimeBaseId::T1s), nullptr);
    // A code without a rate byte would raise no error when sent, as the last rate is simply kept;
    // hence each row of the table is checked here.
    for (const auto& row : kDq730TimeBases)
        EXPECT_TRUE(dq730RateByte(row.timeBaseCode).has_value()) << row.caption;
}

}  // namespace
}  // namespace vaskoria
