// Sequence lines as a file or a serial peer writes them.

#include <gtest/gtest.h>

#include <string>

#include "generator/core/wave_sequence.h"

namespace vaskoria {
namespace {

using Kind = SequenceLineKind;

TEST(SequenceLines, Fields) {
    struct Case {
        std::string line;
        Kind kind;
        double function, frequency, offset, amplitude, time;
        std::string file;
    };
    // Blanks inside a number are dropped, so "1 0 0" reads as 100, but only five of them: the
    // sixth is an error. In the last row the first five fields and their tabs take 13 characters,
    // which leaves 100 - 13 = 87 for the file name.
    const Case cases[] = {
        {"1\t125.5\t-4.5\t7.5\t10", Kind::Step, 1, 125.5, -4.5, 7.5, 10, ""},
        {"4\t400\t0\t8\t10\tburst01.lib", Kind::Step, 4, 400, 0, 8, 10, "burst01.lib"},
        // Field 6 is taken unchanged, blanks and tabs included.
        {"4\t400\t0\t8\t10\t my\twave.lib ", Kind::Step, 4, 400, 0, 8, 10, " my\twave.lib "},
        {"4\t400\t0\t8\t10", Kind::Step, 4, 400, 0, 8, 10, ""},
        {"2\t1,5\t-0,5\t1\t0", Kind::Step, 2, 1.5, -0.5, 1, 0, ""},
        {"0\t1 0 0\t0\t7\t 1", Kind::Step, 0, 100, 0, 7, 1, ""},
        // Without a 4 in field 1, the rest of the line is the time.
        {"1\t400\t0\t8\t10\tx.lib", Kind::NumberError, 0, 0, 0, 0, 0, ""},
        {"1\t4 0 0 0 0 0 0\t0\t8\t1", Kind::NumberError, 0, 0, 0, 0, 0, ""},  // sixth blank
        {"1\tabc\t0\t8\t1", Kind::NumberError, 0, 0, 0, 0, 0, ""},
        {"1\t100\t0\t8\t1e7", Kind::NumberError, 0, 0, 0, 0, 0, ""},  // time beyond a timer
        {"1\t100\t0\t8\t-1e300", Kind::NumberError, 0, 0, 0, 0, 0, ""},
        {"1\t100\t0\t8\tnan", Kind::NumberError, 0, 0, 0, 0, 0, ""},
        {"1 125.5 -4.5 7.5 10", Kind::MissingSeparator, 0, 0, 0, 0, 0, ""},
        {"1\t125.5\t-4.5 7.5 10", Kind::MissingSeparator, 0, 0, 0, 0, 0, ""},
        {"1\t2\t3\t4", Kind::EndOfTable, 0, 0, 0, 0, 0, ""},  // 7 characters
        {"", Kind::EndOfTable, 0, 0, 0, 0, 0, ""},
        // Cut to 100 characters.
        {"4\t400\t0\t8\t10\t" + std::string(100, 'w'), Kind::Step, 4, 400, 0, 8, 10,
         std::string(87, 'w')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SequenceLine parsed = parseSequenceLine(c.line);
        ASSERT_EQ(parsed.kind, c.kind);
        // Only a Step has values to compare. The zeros in the other rows are fillers and are not
        // checked.
        if (c.kind != Kind::Step) continue;
        const SequenceStep& s = parsed.step;
        EXPECT_EQ(s.function, c.function);
        EXPECT_EQ(s.frequency, c.frequency);
        EXPECT_EQ(s.offset, c.offset);
        EXPECT_EQ(s.amplitude, c.amplitude);
        EXPECT_EQ(s.time, c.time);
        EXPECT_EQ(s.libraryFile, c.file);
    }
}

TEST(SequenceLines, ReadoutTextsAndCuts) {
    const SequenceLine parsed = parseSequenceLine("1\t  125,5\t" + std::string(30, '9') + "\tx\t1");
    // The x in the amplitude field makes the line an error, yet the texts of the fields are filled
    // for the readouts. Leading blanks are gone, the comma has become a point, and the 30 nines
    // are cut to 20.
    ASSERT_EQ(parsed.kind, Kind::NumberError);
    EXPECT_EQ(parsed.step.texts[1], "125.5");
    EXPECT_EQ(parsed.step.texts[2], std::string(20, '9'));
    EXPECT_EQ(parsed.step.texts[3], "x");
    // A double far outside the range of an int must be limited before it is converted, since that
    // conversion is undefined in C++. The fraction of 2.5 is dropped.
    EXPECT_EQ(functionCode(1e300), 1000000);
    EXPECT_EQ(functionCode(2.5), 2);
}

TEST(SequenceLines, FileTable) {
    // CR LF, a plain LF and a last line without an end all separate lines. The empty line stays in
    // the table, because it counts as the end of the table when the sequence reaches it.
    const auto table = sequenceTableFromText("1\t1\t0\t1\t1\r\n\r\n2\t1\t0\t1\t1\n3\t1\t0\t1\t1");
    ASSERT_TRUE(table);
    EXPECT_EQ(*table,
              (std::vector<std::string>{"1\t1\t0\t1\t1", "", "2\t1\t0\t1\t1", "3\t1\t0\t1\t1"}));
    // One byte over the limit gives no table at all, not a shortened one.
    EXPECT_FALSE(sequenceTableFromText(std::string(kSequenceFileMaxBytes + 1, 'x')));
}

}  // namespace
}  // namespace vaskoria
