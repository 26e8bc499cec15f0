/*
 * Checks the byte blocks sent to the generator and the stream made from its configuration file,
 * without a device. The block tests set fields of a shared state, call the block builders and
 * compare the result byte by byte, low byte first. The frequency word is hertz x 2^44 / 50 MHz,
 * and K in the sweep sums is that factor for one hertz, about 351843.72. The configuration tests
 * build synthetic files and move the sync pattern to the edges of the accepted window.
 */
#include "generator/core/protocol.h"

#include <gtest/gtest.h>

#include "generator/core/synthesis.h"

namespace vaskoria {
namespace {

// Bytes not listed stay zero. The list must not be longer than a block, since the index is not
// checked.
GenBlock block(std::initializer_list<int> bytes) {
    GenBlock b{};
    std::size_t i = 0;
    for (int v : bytes) b[i++] = static_cast<uint8_t>(v);
    return b;
}

struct ProtocolFixture : ::testing::Test {
    GeneratorLinkState link;
    GeneratorState state{link};
    // The tests start from a sine; those for noise and sweep set another waveform themselves.
    ProtocolFixture() { state.GenWaveform = 1; }
};

TEST_F(ProtocolFixture, OneKilohertzSineWithoutSweepOrBurst) {
    // For 1000 Hz the frequency word is 351843720 = 0x14F8B588, hence 88 B5 F8 14. The time word
    // in bytes 12 to 15 is 100000 = 0x000186A0.
    EXPECT_EQ(sweepBlock(state),
              block({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(frequencyBlock(state),
              block({0x88, 0xB5, 0xF8, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x86, 0x01, 0x00}));
}

TEST_F(ProtocolFixture, FrequencyUnitFollowsTheRange) {
    struct Case {
        int rangeCode;
        double value;
        double hertz;
    };
    // Code 1 counts in millihertz (50 gives 0.05 Hz), codes 2 and 6 in hertz, 7 and 8 in kilohertz
    // (2000 gives 2 MHz).
    const Case cases[] = {{1, 50.0, 0.05},
                          {2, 0.5, 0.5},
                          {6, 1500.0, 1500.0},
                          {7, 50.0, 50000.0},
                          {8, 2000.0, 2000000.0}};
    for (const Case& c : cases) {
        state.GenRangeCode = c.rangeCode;
        state.GenFrequency[0] = c.value;
        EXPECT_DOUBLE_EQ(frequencyInHertz(state), c.hertz) << c.rangeCode;
    }
    state.GenRangeCode = 6;
    state.GenFrequency[0] = 1500.0;
    const GenBlock f = frequencyBlock(state);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 6),
              (std::vector<uint8_t>{0x4D, 0x10, 0x75, 0x1F, 0x00, 0x00}));
}

TEST_F(ProtocolFixture, BurstModeMarksTheSweepBlockExceptForNoiseAndSweep) {
    state.GenBurstOn = 1;
    EXPECT_EQ(sweepBlock(state)[12], 0x10);
    EXPECT_TRUE(burstApplies(state));
    // Burst stays switched on here; noise alone brings byte 12 back from 0x10 to 0xF0.
    state.GenWaveform = 5;
    EXPECT_EQ(sweepBlock(state)[12], 0xF0);
    EXPECT_FALSE(burstApplies(state));
    EXPECT_EQ(frequencyBlock(state)[12], 0);  // noise: time word 0
}

TEST_F(ProtocolFixture, LogarithmicSweepDownwards) {
    state.GenWaveform = 6;
    state.GenSweepLog = true;
    state.GenSweepStart = 10000;
    state.GenSweepStop = 100;
    state.GenSweepTime = 1;
    // I = |K x (100 - 10000) x 2^22 / 10000| = 1460982130637
    EXPECT_EQ(sweepBlock(state), block({0xCD, 0x27, 0x52, 0x29, 0x54, 0, 0x01, 0, 0, 0, 0, 1, 0x01,
                                        0xFF, 0xFF, 0xFF}));
    // Start frequency, the sweep block's bytes 6..11, time word 10000 / 8.
    EXPECT_EQ(frequencyBlock(state),
              block({0x58, 0x17, 0xB7, 0xD1, 0, 0, 0x01, 0, 0, 0, 0, 1, 0xE2, 0x04, 0, 0}));
}

TEST_F(ProtocolFixture, LogarithmicSweepUpwards) {
    state.GenWaveform = 6;
    state.GenSweepLog = true;
    state.GenSweepStart = 100;
    state.GenSweepStop = 10000;
    state.GenSweepTime = 2;
    // I = K x 9900 x 2^15 / 20000 = 5706961447
    EXPECT_EQ(sweepBlock(state),
              block({0x27, 0x52, 0x29, 0x54, 0x01, 0, 0, 0, 0, 0, 0, 1, 0xF1, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(timeWordFor(state), 2500);  // 20000 / 8
}

TEST_F(ProtocolFixture, LinearSweepUpwards) {
    state.GenWaveform = 6;
    state.GenSweepStart = 1000;
    state.GenSweepStop = 10000;
    state.GenSweepTime = 2;
    // I = K x 9000 x 2^20 / 20000 = 166020696663
    EXPECT_EQ(sweepBlock(state),
              block({0x57, 0xCA, 0x9A, 0xA7, 0x26, 0, 0, 0, 0, 0, 0, 1, 0xF0, 0xFF, 0xFF, 0xFF}));
    // A linear sweep uses the full 20000 for 2 seconds, where the logarithmic one divides it by 8.
    EXPECT_EQ(timeWordFor(state), 20000);
    state.GenSweepStop = state.GenSweepStart;  // no change of frequency: the increment is 1
    EXPECT_EQ(sweepBlock(state)[0], 1);
}

// Makes a file with three FF ending at syncEnd, which must be at least 2, followed by a known
// pattern. The pattern starts 1, 8, 15 and reaches FF first at i = 146 (1023 mod 256), never twice
// in a row, so it cannot pass for a second sync.
std::vector<uint8_t> configurationFile(std::size_t syncEnd, std::size_t after) {
    std::vector<uint8_t> file(syncEnd + 1 + after, 0x00);
    for (std::size_t i = syncEnd - 2; i <= syncEnd; ++i) file[i] = 0xFF;
    for (std::size_t i = 0; i < after; ++i) file[syncEnd + 1 + i] = static_cast<uint8_t>(i * 7 + 1);
    return file;
}

TEST(ConfigurationStream, SyncWindowEdgesAndLength) {
    struct Case {
        std::size_t syncEnd;  // offset of the sync pattern's last FF
        std::size_t after;
        bool accepted;
    };
    const Case cases[] = {
        {68, 54907, true},   // earliest: FF at 66, 67, 68
        {91, 54907, true},   // latest: the window ends at 91
        {92, 54907, false},  // past the window
        {67, 54907, false},  // starts before offset 66: only two FF are read
        {80, 54906, false},  // one byte short
        {80, 60000, true},
    };
    for (const Case& c : cases) {
        const auto file = configurationFile(c.syncEnd, c.after);
        const FpgaStream stream = buildFpgaStream(file);
        // The 54907 bytes include the three leading FF, so the file's own data starts at
        // payload[3]. With 60000 bytes after the sync the surplus is dropped.
        EXPECT_EQ(stream.payload.size() == 54907, c.accepted) << c.syncEnd << " " << c.after;
        EXPECT_EQ(stream.error.empty(), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(stream.payload[0], 0xFF);
        EXPECT_EQ(stream.payload[2], 0xFF);
        EXPECT_EQ(stream.payload[3], 0x80);  // 0x01 bit-reversed
        EXPECT_EQ(stream.payload[4], 0x10);  // 0x08 bit-reversed
    }
    EXPECT_FALSE(buildFpgaStream({}).error.empty());
}

}  // namespace
}  // namespace vaskoria
