// The DQ710's and M4460's control words from the panel state, the position clamp, and the
// model tables checked against the word encodings they feed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "variants/dq710/core/dq710_tables.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {
namespace {

// Checks the step from panel settings to the two 16-bit control words, and the tables that step
// relies on. Each composition takes a settings object plus a Dq710Fields object passed by
// reference, which carries the last recognised gain, time-base and trigger fields from one call to
// the next. The first two tests pin that path, first with fresh fields and then with reused ones.
// The later tests cover the offset byte's position limit and compare the range and time-base rows
// with the code look-ups.
struct WordCase {
    const char* name;
    Dq710Model model;
    std::function<void(Dq710Settings&)> set;
    uint16_t a;
    uint16_t b;
};

// In word a, bits 5 to 7 hold the time-base class, bit 4 is AC coupling and the gain sits below.
// Word b has the offset in its high byte, the run bit at 0x40 and the trigger level in its low
// nibble. The default 0x008D is therefore class 4 with gain 0xD.
TEST(Dq710Words, ComposeFromThePanelState) {
    const WordCase cases[] = {
        {"defaults", Dq710Model::Dq710, [](Dq710Settings&) {}, 0x008D, 0x80D7},
        {"kit defaults", Dq710Model::M4460, [](Dq710Settings&) {}, 0x0083, 0x80D7},
        {"10mV with GND", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.voltsDivCode = 10;
             // Grounding forces the low three gain bits to 1, giving 0x8F here. The kit row below
             // sets the same flag and keeps gain 6.
             s.gndOn = true;
         },
         0x008F, 0x80D7},
        {"kit ignores GND", Dq710Model::M4460,
         [](Dq710Settings& s) {
             s.voltsDivCode = 10;
             s.gndOn = true;
         },
         0x0086, 0x80D7},
        {"3V AC at 4us", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.voltsDivCode = 13;
             s.acCoupling = true;
             // Code 0 selects class 0, so only the AC bit 0x10 and gain 5 remain: 0x15.
             s.timeBaseCode = 0;
         },
         0x0015, 0x80D7},
        {"30mV at 10us", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.voltsDivCode = 6;
             s.timeBaseCode = 32;
         },
         0x0020, 0x80D7},
        {"kit 0.1V at 20us", Dq710Model::M4460,
         [](Dq710Settings& s) {
             s.voltsDivCode = 14;
             s.timeBaseCode = 94;
         },
         0x0045, 0x80D7},
        {"0.3V at 40us", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.voltsDivCode = 9;
             s.timeBaseCode = 93;
         },
         0x0063, 0x80D7},
        {"20ms", Dq710Model::Dq710, [](Dq710Settings& s) { s.timeBaseCode = 66; }, 0x00AD, 0x80D7},
        {"100ms, trigger on, falling, slider 15", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.timeBaseCode = 64;
             s.triggerOffCode = 0;
             s.triggerEdgeCode = 0;
             s.triggerLevelNibble = dq710LevelNibble(15);
         },
         0x00CD, 0x80E0},
        {"slider 1, stopped", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.triggerLevelNibble = dq710LevelNibble(1);
             // Clearing the run bit takes 0x40 out of 0xD7, and level 1 becomes nibble 14, which
             // together give 0x9E.
             s.runBit = 0;
         },
         0x008D, 0x809E},
        {"offset sum 300", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.offs1 = 200;
             s.rangeOffset = 60;
             // The terms add up to 300 and only the low eight bits are kept: 300 - 256 = 44, or
             // 0x2C.
             s.timeBaseOffset = 40;
         },
         0x008D, 0x2CD7},
        {"negative terms", Dq710Model::Dq710,
         [](Dq710Settings& s) {
             s.offs1 = 100;
             // 100 - 120 = -20, which wraps to 236, or 0xEC.
             s.positionOffset = -120;
         },
         0x008D, 0xECD7},
    };
    for (const WordCase& c : cases) {
        Dq710Settings s;
        c.set(s);
        // Fresh fields for each row, so an unrecognised code could not pass on values kept from
        // the row before.
        Dq710Fields fields;
        const Dq710Words w = composeDq710Words(c.model, s, fields);
        EXPECT_EQ(w.a, c.a) << c.name;
        EXPECT_EQ(w.b, c.b) << c.name;
    }
}

TEST(Dq710Words, UnknownCodesKeepTheLastFields) {
    Dq710Settings s;
    // These codes give fields that differ from the defaults (gain 5, class 6), so falling back to
    // defaults would not pass for keeping the last ones.
    s.voltsDivCode = 13;
    s.timeBaseCode = 64;
    s.triggerOffCode = 0;
    s.triggerEdgeCode = 0;
    Dq710Fields fields;
    const Dq710Words known = composeDq710Words(Dq710Model::Dq710, s, fields);
    s.voltsDivCode = 77;
    s.timeBaseCode = 77;
    s.triggerOffCode = 7;
    s.triggerEdgeCode = 7;
    EXPECT_EQ(composeDq710Words(Dq710Model::Dq710, s, fields), known);
    // GND on an unknown code still grounds the kept gain.
    s.gndOn = true;
    EXPECT_EQ(composeDq710Words(Dq710Model::Dq710, s, fields).a, known.a | 7);
    // ... and releasing GND gives the range back.
    s.gndOn = false;
    // This holds only if grounding is applied to the word and never stored in the kept fields:
    // 0xC7 returns to 0xC5.
    EXPECT_EQ(composeDq710Words(Dq710Model::Dq710, s, fields), known);
}

TEST(Dq710Words, PositionNeverWrapsTheOffsetByte) {
    struct Case {
        int32_t offs1;
        int32_t range;
        int32_t slider;
        int32_t position;
    };
    const Case cases[] = {
        {128, 0, 127, 127}, {200, 0, 100, 55},     {20, 0, -100, -20},
        {300, 0, -50, -44}, {128, 20, -128, -128}, {128, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Dq710Settings s;
        s.offs1 = c.offs1;
        s.rangeOffset = c.range;
        EXPECT_EQ(clampDq710Position(s, c.slider), c.position) << c.offs1 << " " << c.slider;
        s.positionOffset = clampDq710Position(s, c.slider);
        // The base is reduced to a byte before the slider is added. For 300 it is 44, so a slider
        // of -50 is limited to -44 and the sum stops at 0; for 200, a slider of 100 stops at 55,
        // giving 255.
        const int sum = (c.offs1 + c.range) % 256 + s.positionOffset;
        EXPECT_EQ(dq710OffsetByte(s), sum) << "the byte is the unwrapped sum";
    }
    // The nibble runs opposite to the slider, as 15 minus its value.
    EXPECT_EQ(dq710LevelNibble(15), 0);
    EXPECT_EQ(dq710LevelNibble(1), 14);
    EXPECT_EQ(dq710LevelNibble(8), 7);
}

TEST(Dq710Tables, RowsAgreeWithTheWords) {
    // Every range has a gain code on both models, and distinct codes.
    for (const Dq710Range& r : kDq710Ranges) {
        EXPECT_TRUE(dq710GainCode(Dq710Model::Dq710, r.code)) << r.caption;
        EXPECT_TRUE(dq710GainCode(Dq710Model::M4460, r.code)) << r.caption;
        // Two rows sharing a code would both look up the same row, and one caption would then
        // differ.
        EXPECT_EQ(dq710Range(r.code)->caption, r.caption);
    }
    EXPECT_EQ(dq710Range(5)->offset, Dq710RangeOffset::V1);
    EXPECT_EQ(dq710Range(6)->offset, Dq710RangeOffset::None);
    EXPECT_FALSE(dq710Range(7));

    // A time-base code's class runs at the rate the row's TimeValue says.
    constexpr int32_t kClassTimeValue[] = {25, 50, 100, 1000, 10000, 100000, 1000000};
    for (std::size_t i = 0; i < kDq710TimeBases.size(); ++i) {
        const Dq710TimeBase& t = kDq710TimeBases[i];
        EXPECT_EQ(static_cast<std::size_t>(t.id), i) << t.caption;
        // Comparing addresses shows that the look-up returns the table's own row, not a copy.
        EXPECT_EQ(&dq710TimeBase(t.id), &t) << t.caption;
        const auto cls = dq710TimeBaseClass(t.timeBaseCode);
        // Must stop the test on failure, because the class is dereferenced as an array index next.
        ASSERT_TRUE(cls) << t.caption;
        EXPECT_EQ(kClassTimeValue[*cls], t.timeValue) << t.caption;
        // Checked in both directions: rows of the three fastest classes carry an offset, and
        // slower rows have none.
        EXPECT_EQ(t.offset != Dq710TimeBaseOffset::None, t.timeValue <= 100) << t.caption;
    }
    const Dq710TimeBase& t4us = dq710TimeBase(Dq710TimeBaseId::T4us);
    EXPECT_EQ(t4us.caption, "4us");
    EXPECT_EQ(t4us.sampleStepFactor, 8);
    EXPECT_EQ(dq710SampleRateHz(t4us.timeValue), 32e6);
    EXPECT_EQ(dq710TimeBase(Dq710TimeBaseId::T01us).zoomStep, 10);
    EXPECT_EQ(dq710TimeBase(Dq710TimeBaseId::T40ms).timeValue, 1000000);
    EXPECT_EQ(dq710TimeBase(Dq710TimeBaseId::T40ms).timeBaseCode, 65);
}

}  // namespace
}  // namespace vaskoria
