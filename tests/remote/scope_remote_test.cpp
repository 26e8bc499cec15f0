// The scope library's client: command handshake with its time limit, start and stop of the
// program, the status read-back.
#include "remote/core/scope_remote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "remote/core/remote_values.h"
#include "tests/remote/fake_presence.h"
#include "tests/remote/recording_words.h"
#include "tests/support/fake_event_pump.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Block = TScopeLinkBlock;
using testing::FakePresence;
using testing::RecordingWords;

class ScopeRemoteTest : public ::testing::Test {
  protected:
    RecordingWords words{Block::kWords};
    FakePresence presence;
    testing::FakeEventPump pump;
    std::vector<std::string> reports;
    ScopeRemote remote{dqu7700Profile(), &words, presence, pump,
                       [this](std::string_view m) { reports.emplace_back(m); }};

    // The program's interpreter, ticking while the library waits: it takes the command,
    // carries it out and echoes its sequence number.
    bool serving = true;
    std::vector<std::pair<int32_t, int32_t>> taken;

    void serve() {
        if (!serving || words.word(Block::kCommand) == 0) return;
        taken.emplace_back(words.word(Block::kCommand), words.word(Block::kArgument));
        words.serverSets(Block::kCommand, 0);
        words.serverSets(Block::kDone, words.word(Block::kSequence));
    }
    void SetUp() override {
        pump.onStep = [this] { serve(); };
    }
    void startRunning() {
        presence.runningTitles.insert(std::string(dqu7700Profile().mainCaption));
        ASSERT_TRUE(remote.Start_DQU7700());
    }
};

TEST_F(ScopeRemoteTest, ACommandWritesTheArgumentFirstAndWaitsUntilTheProgramCarriedItOut) {
    startRunning();
    words.serverSets(Block::kSequence, 41);  // the last number another client used
    EXPECT_TRUE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    const std::vector<std::pair<std::size_t, int32_t>> order = {{1, 3}, {2, 0}, {3, 42}, {0, 1}};
    EXPECT_EQ(words.writes, order);
    EXPECT_EQ(taken, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
    EXPECT_EQ(words.word(Block::kCommand), 0);
    EXPECT_EQ(words.word(Block::kDone), 42);

    // The numbers wrap past zero, which no command carries.
    words.serverSets(Block::kSequence, -1);
    EXPECT_TRUE(remote.command(Block::Cmd::kRun, 1));
    EXPECT_EQ(words.word(Block::kDone), 1);
}

// A cleared command word is no answer: the program clears it when it starts serving, before
// its panel is set, and only the echo of the command's number says it was carried out.
TEST_F(ScopeRemoteTest, ACommandClearedButNeverCarriedOutIsNotReportedDone) {
    startRunning();
    pump.onStep = [&] { words.serverSets(Block::kCommand, 0); };
    EXPECT_FALSE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    EXPECT_GE(pump.now, 2 * ScopeRemote::kCommandLimit);
    EXPECT_LT(pump.now, 2 * ScopeRemote::kCommandLimit + 100ms);
}

TEST_F(ScopeRemoteTest, BooleanArgumentsSendOnlyTheirLowByte) {
    startRunning();
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0x100, 0}, {0x101, 1}, {1, 1},
                                                            {0, 0},     {2, 2},     {-1, 255}};
    for (const auto& [argument, sent] : cases) {
        taken.clear();
        EXPECT_TRUE(remote.booleanCommand(Block::Cmd::kRun, argument));
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].second, sent) << argument;
    }
}

TEST_F(ScopeRemoteTest, BeforeStartACommandIsWrittenButNotWaitedForAndNothingIsRead) {
    int32_t settings[11] = {};
    EXPECT_FALSE(remote.GetSettings(settings));
    EXPECT_FALSE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    EXPECT_EQ(words.word(Block::kCommand), 1);
    EXPECT_EQ(pump.now, 0ms) << "no wait";
}

TEST_F(ScopeRemoteTest, GetSettingsCopiesTheElevenStatusWordsOnceStarted) {
    for (std::size_t i = 0; i < Block::kWords; ++i)
        words.serverSets(i, static_cast<int32_t>(100 + i));
    startRunning();
    EXPECT_TRUE(presence.starts.empty()) << "a running program is not started again";
    int32_t settings[12];
    std::fill(std::begin(settings), std::end(settings), -7);
    EXPECT_TRUE(remote.GetSettings(settings));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(settings[i], 110 + i);
    EXPECT_EQ(settings[11], -7) << "nothing beyond the eleven entries";
    EXPECT_FALSE(remote.GetSettings(nullptr));
    // The program died: its last words are no settings.
    presence.runningTitles.clear();
    EXPECT_FALSE(remote.GetSettings(settings));
}

// Starts take turns: a start waits for another starter's turn to end (and gives up after its
// limit), and one that started the program holds the turn until the program can be found.
TEST_F(ScopeRemoteTest, StartsTakeTurnsAndHoldTheTurnUntilTheProgramIsFound) {
    presence.startsHeld = true;
    EXPECT_FALSE(remote.Start_DQU7700());
    EXPECT_TRUE(presence.starts.empty());
    EXPECT_GE(pump.now, ScopeRemote::kStartTurnLimit);
    ASSERT_EQ(reports.size(), 1u);

    presence.startsHeld = false;
    pump.now = 0ms;
    presence.titleOnStart = std::string(dqu7700Profile().mainCaption);
    // The program is found at once after its start: the turn ends there.
    EXPECT_TRUE(remote.Start_DQU7700());
    EXPECT_EQ(presence.starts.size(), 1u);
    EXPECT_EQ(pump.now, 0ms);
    EXPECT_TRUE(remote.Start_DQU7700());
    EXPECT_EQ(presence.starts.size(), 1u) << "the second start finds the first's program";
    EXPECT_EQ(presence.startTurns, 2);
}

TEST_F(ScopeRemoteTest, StartStartsTheProgramAndAFailedStartLeavesTheLibraryUnstarted) {
    EXPECT_TRUE(remote.Start_DQU7700());
    ASSERT_EQ(presence.starts.size(), 1u);
    EXPECT_EQ(presence.starts[0], (std::vector<std::string>{"DQU7700", "DQU7700DG"}));
    EXPECT_TRUE(remote.ScopeStarted());
    // It never showed its title: the start waited its limit for it.
    EXPECT_EQ(pump.now, ScopeRemote::kStartLimit);
    pump.now = 0ms;

    presence.startResult = {false, "DQU7700 or DQU7700DG not found in /opt/x"};
    EXPECT_FALSE(remote.Start_DQU7700());
    EXPECT_FALSE(remote.ScopeStarted());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not found in /opt/x"), std::string::npos);
    int32_t settings[11];
    EXPECT_FALSE(remote.GetSettings(settings));
    // No spinning for a program that never came.
    EXPECT_FALSE(remote.command(Block::Cmd::kRun, 1));
    EXPECT_EQ(pump.now, 0ms);
}

TEST_F(ScopeRemoteTest, ACommandNobodyTakesEndsAtTheLimitAndIsWithdrawn) {
    startRunning();
    serving = false;
    EXPECT_FALSE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    EXPECT_GE(pump.now, ScopeRemote::kCommandLimit);
    EXPECT_LT(pump.now, ScopeRemote::kCommandLimit + 100ms);
    EXPECT_EQ(words.word(Block::kCommand), 0) << "a late program must not act on it";

    // Taken at the limit: its end is waited for.
    pump.onStep = [&] {
        if (pump.now >= ScopeRemote::kCommandLimit) words.serverSets(Block::kCommand, 0);
        if (pump.now >= ScopeRemote::kCommandLimit + 500ms)
            words.serverSets(Block::kDone, words.word(Block::kSequence));
    };
    pump.now = 0ms;
    EXPECT_TRUE(remote.command(Block::Cmd::kRun, 1));

    // Another client's command in the word is not ours to withdraw.
    pump.now = 0ms;
    pump.onStep = [&] { words.serverSets(Block::kCommand, Block::Cmd::kShow); };
    EXPECT_FALSE(remote.command(Block::Cmd::kRun, 1));
    EXPECT_EQ(words.word(Block::kCommand), Block::Cmd::kShow);
}

TEST_F(ScopeRemoteTest, StopAsksTheProgramToCloseAndEndsTheWaiting) {
    startRunning();
    EXPECT_TRUE(remote.Stop_DQU7700());
    EXPECT_EQ(presence.closeRequests, std::vector<std::string>{"Oscilloscope DQU7700"});
    int32_t settings[11];
    EXPECT_FALSE(remote.GetSettings(settings));
    serving = false;
    EXPECT_FALSE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    EXPECT_EQ(pump.now, 0ms) << "written, returned at once";
    EXPECT_EQ(words.word(Block::kCommand), 1);

    presence.runningTitles.clear();
    EXPECT_FALSE(remote.Stop_DQU7700()) << "no program to ask";
}

TEST(ScopeRemoteWithoutBlock, EveryCallDoesNothingAndAnswersFalse) {
    FakePresence presence;
    presence.runningTitles.insert(std::string(dqu7700Profile().mainCaption));
    testing::FakeEventPump pump;
    ScopeRemote remote(dqu7700Profile(), nullptr, presence, pump, {});
    int32_t settings[11];
    EXPECT_FALSE(remote.Start_DQU7700());
    EXPECT_FALSE(remote.command(Block::Cmd::kCh1VoltsDiv, 3));
    EXPECT_FALSE(remote.GetSettings(settings));
    EXPECT_FALSE(remote.Stop_DQU7700());
    EXPECT_TRUE(presence.starts.empty());
    EXPECT_TRUE(presence.closeRequests.empty());
}

TEST(RemoteValues, ValuesCrossAsThousandthsRoundedHalfToEven) {
    const std::vector<std::pair<float, int32_t>> cases = {
        {1000.0f, 1000000},  {2.5f, 2500},          {-0.5f, -500},          {0.0625f, 62},
        {0.1875f, 188},      {-0.0625f, -62},       {-0.1875f, -188},       {1e12f, INT32_MAX},
        {-1e12f, INT32_MIN}, {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN}, {NAN, 0},
    };
    for (const auto& [value, word] : cases) EXPECT_EQ(milliWord(value), word) << value;
}

}  // namespace
}  // namespace vaskoria
