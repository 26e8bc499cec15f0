// The DQ710's scope data file: what it writes, what a file reloads as, and the files the
// reader refuses whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "variants/dq710/core/dq710_data_file.h"

namespace vaskoria {
namespace {

// Sample i is 7i mod 256, so sample 1 is 7 and sample 37 is 259 - 256 = 3. The pattern repeats
// only after 256 samples, so a capture shifted by a row fails the comparison, and its values stay
// within the reader's 0 to 255.
std::vector<int32_t> ramp() {
    std::vector<int32_t> ch1(4096);
    for (int i = 0; i < 4096; ++i) ch1[static_cast<std::size_t>(i)] = (i * 7) % 256;
    return ch1;
}

TEST(Dq710DataFile, SavedCaptureReloadsInPlaceWithItsRanges) {
    struct Row {
        const char* time;
        const char* volts;
        Dq710TimeBaseId reloaded;
        uint8_t code;
    };
    const std::vector<int32_t> ch1 = ramp();
    // The time base read back need not carry the label that was written: "40ms" reloads as T100ms
    // and "0.1us" as T4us.
    for (const Row& r : {Row{"40ms", "3V", Dq710TimeBaseId::T100ms, 13},
                         Row{"4ms", "0.3V", Dq710TimeBaseId::T20ms, 9},
                         Row{"0.4ms", "0.1V~", Dq710TimeBaseId::T2ms, 14},
                         Row{"40us", "30mV", Dq710TimeBaseId::T02ms, 6},
                         Row{"20us", "10mV", Dq710TimeBaseId::T20us, 10},
                         Row{"10us", "1V", Dq710TimeBaseId::T10us, 5},
                         Row{"0.1us", "1V", Dq710TimeBaseId::T4us, 5}}) {
        SCOPED_TRACE(r.time);
        const std::string text = encodeDq710DataFile(r.time, r.volts, ch1, nullptr);
        const Dq710DataParse parse = parseDq710DataFile(text);
        ASSERT_TRUE(parse.valid);
        EXPECT_EQ(parse.timeBase, r.reloaded);
        EXPECT_EQ(parse.rangeCode, r.code);
        // The ramp is longer than the file's rows, so only the samples that were written are
        // compared.
        for (int i = 0; i < kDq710DataRows; ++i)
            ASSERT_EQ(parse.ch1[static_cast<std::size_t>(i)], ch1[static_cast<std::size_t>(i)]);
        // With no annotation the search for one runs to the end of the text, and the capture is
        // still valid.
        EXPECT_EQ(parse.note.found, AnnotationFound::FileEnded);
    }
    const std::string text = encodeDq710DataFile("1ms", "1V~", ch1, nullptr);
    // The header up to row 1 is exactly 62 characters, so it is compared byte for byte.
    EXPECT_EQ(text.substr(0, 62),
              "\r\nTIME STEP:\r\n80 = 1ms\r\n\r\nVOLTAGE STEP:\r\n32 = 1V~\r\n\r\nN\tCH1\r\n\r\n");
    // Rows count from 1: row 1 holds sample 0 and row 2 holds sample 1, which is 7.
    EXPECT_NE(text.find("\r\n1\t0\r\n2\t7\r\n"), std::string::npos);
    // Row 4079 therefore holds sample 4078, 28546 mod 256 = 130.
    EXPECT_NE(text.find("\r\n4079\t" + std::to_string(ch1[4078]) + "\r\n"), std::string::npos);
}

TEST(Dq710DataFile, AnAnnotationTravelsWithTheCapture) {
    Annotation note;
    note.lines = {"first", "second"};
    note.x = 40;
    note.y = 50;
    const std::string text = encodeDq710DataFile("1ms", "1V", ramp(), &note);
    EXPECT_NE(text.find("4079\t"), std::string::npos);
    // The block gives the line count first, then x and y, and the text lines come last.
    EXPECT_NE(text.find("COMMENT\r\n2\r\n40\r\n50\r\n0\r\nfirst\r\nsecond\r\n"), std::string::npos);
    const Dq710DataParse parse = parseDq710DataFile(text);
    ASSERT_TRUE(parse.valid);
    EXPECT_EQ(parse.note.found, AnnotationFound::Block);
    EXPECT_EQ(parse.note.x, 40);
    EXPECT_EQ(parse.note.lines[0], "first");
}

TEST(Dq710DataFile, AFileThatCannotBeUsedIsRefusedWhole) {
    const std::string good = encodeDq710DataFile("1ms", "1V", ramp(), nullptr);
    // If the searched text is absent, find returns npos and replace throws, so a case cannot run
    // on an unspoilt file by mistake.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each text has one defect; 256 and -1 lie just outside the sample range at either end.
    for (const std::string& text :
         {replaced("80 = 1ms", "80 = 1s"), replaced("32 = 1V", "32 = 2V"),
          replaced("\r\n2\t7\r\n", "\r\n2\tseven\r\n"), replaced("\r\n2\t7\r\n", "\r\n2\t256\r\n"),
          replaced("\r\n2\t7\r\n", "\r\n2\t-1\r\n"), replaced("\r\n2\t7\r\n", "\r\n2 7\r\n"),
          good.substr(0, good.size() / 2), std::string()}) {
        // Eighty characters reach past the header into row 2, so a failure shows which text was
        // accepted.
        EXPECT_FALSE(parseDq710DataFile(text).valid) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace vaskoria
