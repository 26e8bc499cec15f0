// Wave library files: the reading of values, repeats, ramps and jumps into one period of the
// shape, and the limits that keep a hostile file from writing past the shape or expanding
// without end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/core/wave_library.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// Fills the shape before a reading. An entry that still holds it was not written, which is how the
// tests find writes past the period and changes after a refusal.
constexpr int16_t kUntouched = 4321;
// The ends of the scale: 0 in a file becomes kMin and 255 becomes kMax. The two are symmetric, so
// the middle of a full ramp is exactly 0.
constexpr int kMin = -kShapeFullScale;
constexpr int kMax = kShapeFullScale;

// One period fills the first 32000 entries. The 768 behind them must keep the marker, apart from
// the editor's preset.
std::vector<int16_t> freshShape() {
    return std::vector<int16_t>(32768, kUntouched);
}

// Ends each line with CR LF, the last one too. Texts with other line ends are written out by hand
// in the cases.
std::string lines(std::initializer_list<std::string_view> values) {
    std::string text;
    for (auto v : values) (text += v) += "\r\n";
    return text;
}

struct Probe {
    int index;
    int value;
};

struct LibraryCase {
    const char* name;
    std::string text;
    int positions;
    bool numberError;
    std::vector<Probe> probes;
};

// A ramp from -32766 to +32766 over the whole period: entry m is -32766 + nearest(m x 65532 /
// 32000).
const std::vector<Probe> kFullRamp = {{0, kMin},  {1, kMin + 2},  {15999, -2},
                                      {16000, 0}, {31999, 32764}, {32000, kUntouched}};

TEST(WaveLibrary, ReadsValuesRepeatsRampsAndJumps) {
    // N positions divide the 32000 entries into N - 1 stretches. With 0, 0, 255 there are two of
    // 16000, and the second climbs 65532 / 16000 = 4.096 per entry: entry 16001 is kMin + 4 and
    // entry 31999 is 32762. A whole number is scaled from 0..255, so 128 gives -32766 + 128 x
    // 65532 / 255 = 128; a number with a separator is a fraction of full scale, so 0,5 gives
    // 16383.
    const LibraryCase cases[] = {
        {"two values ramp once", lines({"0", "255"}), 2, false, kFullRamp},
        {"jump makes a square",
         lines({"0", "0", "(0)", "255"}),
         3,
         false,
         {{0, kMin}, {15999, kMin}, {16000, kMax}, {31999, kMax}, {32000, kUntouched}}},
        {"without the jump the second half ramps",
         lines({"0", "0", "255"}),
         3,
         false,
         {{15999, kMin}, {16000, kMin}, {16001, kMin + 4}, {31999, 32762}}},
        {"a jump after one value is ignored", lines({"0", "(0)", "255"}), 2, false, kFullRamp},
        {"repeat counts positions",
         lines({"0(2)", "255"}),
         3,
         false,
         {{0, kMin}, {15999, kMin}, {16000, kMin}, {16001, kMin + 4}, {31999, 32762}}},
        {"ramp length spans the period", lines({"0", "(4)", "255"}), 5, false, kFullRamp},
        {"lines without a digit are ignored anywhere",
         lines({"; a comment", "0", "", "middle", "255", "end"}), 2, false, kFullRamp},
        {"integer 128 is 128", lines({"128", "128"}), 2, false, {{0, 128}, {31999, 128}}},
        {"decimal comma", lines({"0,5", "0,5"}), 2, false, {{0, 16383}, {31999, 16383}}},
        {"second separator dropped, clamped",
         lines({"1.2.3", "1.2.3"}),
         2,
         false,
         {{0, kMax}, {31999, kMax}}},
        {"an e before the number is the exponent mark",
         lines({"level 0.5", "level 0.5"}),
         2,
         true,
         {{0, 0}, {31999, 0}}},
        {"unreadable count marks an error, writes nothing", lines({"0", "5(x)", "255"}), 2, true,
         kFullRamp},
        {"LF and lone CR end lines too", "0\n\n255\r", 2, false, kFullRamp},
        {"lines with one bracket are dropped", lines({"0", "7)", "(9", ")(3", "255"}), 2, false,
         kFullRamp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = freshShape();
        const LibraryReading r = readWaveLibrary(c.text, shape);
        EXPECT_EQ(r.refusal, LibraryRefusal::None);
        EXPECT_EQ(r.positions, c.positions);
        // An unreadable number is reported beside the result, not as a refusal, so the shape is
        // still written in those cases.
        EXPECT_EQ(r.numberError, c.numberError);
        EXPECT_TRUE(r.shapeWritten);
        for (const auto& p : c.probes) EXPECT_EQ(shape[p.index], p.value) << "entry " << p.index;
    }
}

// A curve needs two positions. A ramp length with no value before it adds none, so (5) and 200
// make one position, and a repeat count of 0 makes none at all.
TEST(WaveLibrary, FewerThanTwoPositionsLeaveTheShape) {
    for (const std::string& text : {std::string(), lines({"no digits"}), lines({"200"}),
                                    lines({"(5)", "200"}), lines({"0(0)"})}) {
        SCOPED_TRACE(text);
        auto shape = freshShape();
        const LibraryReading r = readWaveLibrary(text, shape);
        EXPECT_FALSE(r.shapeWritten);
        EXPECT_EQ(r.refusal, LibraryRefusal::None);
        // The whole shape is compared, so even a single write before the decision would show.
        EXPECT_EQ(shape, freshShape());
    }
}

TEST(WaveLibrary, EditorPresetsAFlatLine) {
    auto shape = freshShape();
    const LibraryReading r = readWaveLibrary("x\r\n", shape, kEditorReading);
    EXPECT_FALSE(r.shapeWritten);
    EXPECT_EQ(shape[0], 127);
    // The preset covers entries 0 to 32766 and leaves the last one alone. It is made even when the
    // text gives no curve.
    EXPECT_EQ(shape[32766], 127);
    EXPECT_EQ(shape[32767], kUntouched);

    readWaveLibrary(lines({"0", "255"}), shape, kEditorReading);
    EXPECT_EQ(shape[31999], 32764);
    // The ramp overwrites the first 32000 entries only; behind them the flat line stays.
    EXPECT_EQ(shape[32000], 127);
}

TEST(WaveLibrary, PositionLimit) {
    struct Limit {
        std::string text;
        bool accepted;
        int last;  // entry 31999 when accepted
    };
    // A ramp length n between two values makes n + 1 positions, as (4) makes 5 above, so (32000)
    // just fits and (32001) does not. The counts of two thousand million must be refused before
    // they are expanded, and the one of 23 digits does not even fit a 64-bit integer.
    const Limit limits[] = {
        {lines({"0(16000)", "255(16000)"}), true, kMax},  // 32000 positions: steps of 1.00003
        {lines({"0(16000)", "255(16001)"}), true, kMax},  // 32001: one entry per position
        {lines({"0(16000)", "255(16002)"}), false, 0},    // 32002
        {lines({"0", "(32000)", "255"}), true, 32764},    // 32001 with a ramp over all of them
        {lines({"0", "(32001)", "255"}), false, 0},
        {lines({"0(2000000000)", "255"}), false, 0},
        {lines({"0", "(2000000000)", "255"}), false, 0},
        {lines({"0(99999999999999999999999)"}), false, 0},
    };
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.text);
        auto shape = freshShape();
        const LibraryReading r = readWaveLibrary(limit.text, shape);
        if (limit.accepted) {
            EXPECT_EQ(r.refusal, LibraryRefusal::None);
            EXPECT_TRUE(r.shapeWritten);
            EXPECT_EQ(shape[31999], limit.last);
            // Even 32001 positions write only 32000 entries: the last position is the end of the
            // period and has no entry of its own.
            EXPECT_EQ(shape[32000], kUntouched);
        } else {
            EXPECT_EQ(r.refusal, LibraryRefusal::TooManyPositions);
            EXPECT_FALSE(r.shapeWritten);
            EXPECT_EQ(shape, freshShape());
        }
    }
}

TEST(WaveLibrary, EveryPositionOnItsOwnLine) {
    std::string text;
    // 32001 lines, 0 on the even ones and 255 on the odd ones. With one entry per position, entry
    // 31999 is odd and holds kMax.
    for (int i = 0; i <= 32000; ++i) text += i % 2 ? "255\r\n" : "0\r\n";
    auto shape = freshShape();
    EXPECT_EQ(readWaveLibrary(text, shape).positions, 32001);
    EXPECT_EQ(shape[0], kMin);
    EXPECT_EQ(shape[31999], kMax);
    EXPECT_EQ(shape[32000], kUntouched);
    // One more line makes 32002, so the limit also holds when positions come one by one and not
    // from a count.
    text += "0\r\n";
    EXPECT_EQ(readWaveLibrary(text, shape).refusal, LibraryRefusal::TooManyPositions);
}

TEST(WaveLibrary, FileLoading) {
    testing::TempDir dir;
    const auto good = dir / "wave.lib";
    testing::writeFile(good, lines({"0", "255"}));

    auto shape = freshShape();
    LibraryFileLoad load = loadWaveLibraryFile(good, shape);
    EXPECT_TRUE(load.opened);
    EXPECT_TRUE(load.reading.shapeWritten);
    // The middle of the ramp: -32766 + 16000 x 65532 / 32000 = 0.
    EXPECT_EQ(shape[16000], 0);

    const auto link = dir / "link.lib";
    // The link points to the good file, so its refusal can only come from its being a link.
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    const auto big = dir / "big.lib";
    // One byte above the limit. The file is opened and refused for its size, while the other three
    // count as not opened.
    testing::writeFile(big, std::string(kLibraryMaxBytes + 1, '\n'));
    for (const auto& refused : {dir / "missing.lib", link, dir.path(), big}) {
        SCOPED_TRACE(refused);
        shape = freshShape();
        load = loadWaveLibraryFile(refused, shape);
        EXPECT_EQ(load.opened, refused == big);
        EXPECT_FALSE(load.reading.shapeWritten);
        EXPECT_EQ(shape, freshShape());
    }
    // Reads the result of the last pass through the loop, so the oversized file must stay last in
    // the list.
    EXPECT_EQ(load.reading.refusal, LibraryRefusal::TooLarge);
    EXPECT_FALSE(libraryRefusalMessage(LibraryRefusal::TooLarge).empty());
}

}  // namespace
}  // namespace vaskoria
