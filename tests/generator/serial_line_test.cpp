// Sequence lines assembled from serial chunks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/core/serial_line.h"

namespace vaskoria {
namespace {

// The chunks show how receive carries an unfinished line from call to call: only a CR ends a line,
// an LF is skipped, and the CR is not part of the line returned. Each case gets its own assembler,
// so nothing left over reaches the next case.
TEST(SerialLines, ChunksBecomeLines) {
    const std::string step = "1\t1000\t0\t5\t0";  // 12 characters
    const std::string longest(79, 'x');           // 80 with its CR
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    // Both length limits are tried: 7 characters before the CR are dropped and 8 are kept, while
    // 79 are still kept. In the last case the overlong line runs through several chunks, and its
    // CR must still end it.
    const Case cases[] = {
        {"one line in pieces", {"1\t10", "00\t0\t", "5\t0\r"}, {step}},
        {"several lines in one chunk", {step + "\r" + step + "\r" + "1\t2"}, {step, step}},
        {"CR LF and a CR split from its LF", {step + "\r", "\n" + step + "\r\n"}, {step, step}},
        {"no line without CR", {step, "\n"}, {}},
        {"short lines are dropped", {"1234567\r12345678\r\r"}, {"12345678"}},
        {"80 characters with the CR", {longest + "\r"}, {longest}},
        {"a longer line is dropped, the next gets through",
         {longest, "y", std::string(500, 'z'), "\r" + step + "\r"},
         {step}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLineAssembler assembler;
        std::vector<std::string> got;
        for (const auto& chunk : c.chunks)
            for (auto& line : assembler.receive(chunk)) got.push_back(line);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(SerialLines, ClearForgetsAPartialLine) {
    SerialLineAssembler assembler;
    // Without clear, the next CR would end an overlong line and the ten good characters would be
    // dropped with it.
    assembler.receive(std::string(100, 'x'));
    assembler.clear();
    EXPECT_EQ(assembler.receive("2\t50\t1\t2\t0\r"), std::vector<std::string>{"2\t50\t1\t2\t0"});
}

}  // namespace
}  // namespace vaskoria
