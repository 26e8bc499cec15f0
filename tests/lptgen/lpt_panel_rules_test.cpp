/*
 * Checks the panel's rules that need no window: how a typed sweep limit is fitted to a range, what
 * the range table holds, and how the gain, offset and speed settings pass through FGen.ini. The
 * sweep cases take their limits from the range table, and the trim cases write a file, read it
 * through IniFile and compare the result.
 */
#include "variants/lptgen/core/lpt_panel_rules.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;
using testing::writeFile;

TEST(LptSweepEntry, BringsTheLimitIntoTheSelectedRangeByDecades) {
    struct Case {
        const char* text;
        bool kHz;
        int32_t range;
        double hz;
        const char* shown;
    };
    // A value outside the range moves by factors of ten until it fits, and the text follows in the
    // field's unit: 9 kHz is above 5000 Hz and becomes 900 Hz, shown as 0.9. The last case climbs
    // three decades, from 0.00001 to 0.01.
    const Case cases[] = {
        {"3", true, 5, 3000, "3"},       // "0.1k-5k"
        {"9", true, 5, 900, "0.9"},      // above 5000 Hz: a decade down
        {"2", true, 8, 20000, "20"},     // "5k-1M": below 5 x 1000 Hz
        {"1000", false, 4, 100, "100"},  // "10-500Hz"
        {"0,2", true, 5, 200, "0.2"},    // a typed comma
        {"x", true, 5, 1000, "1"},       // no number counts as 1
        {"0", true, 5, 1000, "1"},       // zero, negative and endless ones too
        {"-4", false, 3, 1, "1"},        //
        {"1e400", false, 2, 1, "1"},     //
        {"0.00001", false, 1, 0.01, "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LptRangeRow& row = *lptRange(c.range);
        // Only a range with sweep limits may be used here, because the optionals are dereferenced
        // unchecked; range 7 has none.
        const LptSweepEntry entry =
            readSweepEntry(c.text, c.kHz, c.range, *row.sweepMinimum, *row.sweepMaximum);
        EXPECT_NEAR(entry.hz, c.hz, c.hz * 1e-12);
        EXPECT_EQ(entry.text, c.shown);
    }
}

TEST(LptRanges, CarryTheirClockCodesAndSweepLimits) {
    EXPECT_EQ(lptRange(0), nullptr);
    EXPECT_EQ(lptRange(9), nullptr);
    EXPECT_STREQ(lptRange(8)->caption, "1M");
    EXPECT_EQ(lptRange(8)->clockCode, 0);
    EXPECT_EQ(lptRange(5)->clockCode, 1);
    EXPECT_FALSE(lptRange(7)->sweepMinimum.has_value());
    for (int code = 1; code <= 8; ++code) EXPECT_EQ(lptRange(code)->rangeCode, code);
    for (const auto& b : kLptSweepButtons) EXPECT_NE(lptRange(b.rangeCode), nullptr);
}

TEST(LptStoredTrims, GainAndOffsetAreReadInTheirRanges) {
    struct Case {
        const char* file;
        double gain;
        int offset;
    };
    // Gain and offset fall back separately: an unreadable gain gives 0.95 and still keeps the
    // offset of 3. Offsets of -3 and 3 are accepted, -4 and 9 give 0.
    const Case cases[] = {
        {"", 0.95, 0},
        {"[Calibration]\nGain=0,97\nOffset=-3\n", 0.97, -3},
        {"[Calibration]\nGain=x\nOffset=3\n", 0.95, 3},
        // A gain of 2 would push the table past a byte; an offset of 9 past the slider.
        {"[Calibration]\nGain=2.0\nOffset=9\n", 0.95, 0},
        {"[Calibration]\nGain=0.89\nOffset=-4\n", 0.95, 0},
        {"[Calibration]\nGain=0.9700000000000000000x\n", 0.97, 0},  // cut to 20 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        writeFile(dir / "FGen.ini", c.file);
        IniFile ini(dir / "FGen.ini");
        const LptStoredTrims trims = readLptGeneratorSettings(ini);
        EXPECT_DOUBLE_EQ(trims.gainFactor, c.gain);
        EXPECT_EQ(trims.offsetTrim, c.offset);
    }
    // A slider step is 0.0025 of gain counted from 0.90, so 0.97 is (0.97 - 0.90) / 0.0025 = 28.
    EXPECT_EQ(fineTuneGainPosition(0.97), 28);
    EXPECT_EQ(fineTuneGainPosition(0.95), 20);
    EXPECT_DOUBLE_EQ(fineTuneGainFactor(0), 0.90);
    EXPECT_DOUBLE_EQ(fineTuneGainFactor(40), 1.00);
}

TEST(LptStoredTrims, AreWrittenBack) {
    TempDir dir;
    IniFile ini(dir / "FGen.ini");
    ASSERT_TRUE(writeLptGeneratorSettings(ini, {1, -2, 0.95}));
    const std::string text = testing::readFile(dir / "FGen.ini");
    // Four decimals are enough to keep a slider step of 0.0025 exact in the file.
    EXPECT_NE(text.find("Gain=0.9500"), std::string::npos) << text;
    EXPECT_NE(text.find("Offset=-2"), std::string::npos) << text;
    EXPECT_NE(text.find("LPT_Speed_Slow=1"), std::string::npos) << text;
    const LptStoredTrims back = readLptGeneratorSettings(ini);
    EXPECT_EQ(back.lptSpeedSlow, 1);
    EXPECT_EQ(back.offsetTrim, -2);
    EXPECT_DOUBLE_EQ(back.gainFactor, 0.95);
}

}  // namespace
}  // namespace vaskoria
