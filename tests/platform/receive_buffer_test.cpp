/*
 * Runs ReceiveBuffer against a simulated chip and clock, so time limits are checked exactly and
 * without real waiting. Tests queue bytes with send() for a given time, and the source passes each
 * read on to the chip, which hands out only what has arrived by then. The buffer takes its time
 * from the chip, and its pause callback moves that clock on.
 */
#include "platform/ftdi/receive_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <vector>

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// The chip: bytes become available at given times and leave in USB packets.
struct FakeChip {
    std::chrono::steady_clock::time_point now{};
    std::deque<std::pair<std::chrono::milliseconds, uint8_t>> arriving;  // (time, byte)
    // The most one read returns, so 300 bytes take five reads: 4 * 62 + 52.
    std::size_t packet = 62;
    bool failing = false;

    // Calls must come in rising order of time, as read() looks only at the front of the queue.
    // Values wrap after 255.
    void send(std::chrono::milliseconds at, std::size_t count, uint8_t first = 0) {
        for (std::size_t i = 0; i < count; ++i)
            arriving.emplace_back(at, static_cast<uint8_t>(first + i));
    }
    int read(std::span<uint8_t> dest) {
        if (failing) return -1;
        std::size_t n = 0;
        while (n < std::min(dest.size(), packet) && !arriving.empty() &&
               std::chrono::steady_clock::time_point{} + arriving.front().first <= now) {
            dest[n++] = arriving.front().second;
            arriving.pop_front();
        }
        return static_cast<int>(n);
    }
};

class ReceiveBufferTest : public ::testing::Test {
  protected:
    FakeChip chip;
    int pauses = 0;
    ReceiveBuffer buffer{1024, [this] { return chip.now; },
                         [this] {
                             ++pauses;
                             // Time passes only here during a read; without this step a time limit
                             // would never be reached.
                             chip.now += 1ms;
                         }};
    ReceiveBuffer::Source source = [this](std::span<uint8_t> d) { return chip.read(d); };
};

TEST_F(ReceiveBufferTest, QueueCountsWhatTheChipHasSentUpToTheCapacity) {
    chip.send(0ms, 300);
    ASSERT_TRUE(buffer.fill(source));
    EXPECT_EQ(buffer.size(), 300u);

    chip.send(0ms, 2000);
    ASSERT_TRUE(buffer.fill(source));
    EXPECT_EQ(buffer.size(), 1024u);
    EXPECT_EQ(chip.arriving.size(), 300u + 2000u - 1024u);  // the chip holds the rest

    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
}

TEST_F(ReceiveBufferTest, ReadTakesQueuedBytesFirstThenWaitsForTheRest) {
    chip.send(0ms, 100, 0);
    ASSERT_TRUE(buffer.fill(source));
    chip.send(5ms, 100, 100);

    std::vector<uint8_t> dest(200);
    std::size_t got = 0;
    ASSERT_TRUE(buffer.read(dest, 50ms, source, got));
    EXPECT_EQ(got, 200u);
    std::vector<uint8_t> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(dest, expected);
    // The second half arrives at 5 ms and each pause lasts 1 ms, so the read ends long before its
    // limit.
    EXPECT_EQ(pauses, 5);
}

TEST_F(ReceiveBufferTest, ReadStopsAtTheTimeLimitAndLaterBytesStayQueued) {
    chip.send(0ms, 10);
    chip.send(30ms, 50);
    std::vector<uint8_t> dest(60);
    std::size_t got = 0;
    // Reaching the limit is no error: the result is true and got tells how many bytes came.
    ASSERT_TRUE(buffer.read(dest, 20ms, source, got));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(chip.now - std::chrono::steady_clock::time_point{}, 20ms);

    chip.now += 10ms;
    ASSERT_TRUE(buffer.fill(source));
    EXPECT_EQ(buffer.size(), 50u);
}

TEST_F(ReceiveBufferTest, AUsbErrorEndsTheReadWithWhatCameBefore) {
    chip.send(0ms, 40);
    std::vector<uint8_t> dest(100);
    std::size_t got = 0;
    ASSERT_TRUE(buffer.fill(source));
    // Set after fill(), so 40 bytes are already queued and must be delivered although the read
    // fails.
    chip.failing = true;
    EXPECT_FALSE(buffer.read(dest, 20ms, source, got));
    EXPECT_EQ(got, 40u);
    EXPECT_FALSE(buffer.fill(source));
}

}  // namespace
}  // namespace vaskoria
