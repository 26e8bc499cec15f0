/*
 * Plays both ends of a shared block of words through which a client program operates the front
 * panel. The fixture's send() writes a command as a client would, server.tick() serves it, and
 * RecordingPanel stands in for the panel and keeps the presses. Within a tick the server reads the
 * panel and publishes its status, takes the command and clears its word, presses the control, and
 * then echoes the sequence number. The tests pin that order by running code from inside the panel
 * callbacks, where a second client or a nested timer could interfere.
 */
#include "engine/core/scope_link_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/link_blocks.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

using Block = TScopeLinkBlock;
using Control = ScopePanelPress::Control;

// A front panel that records the presses and reports a state the test sets.
class RecordingPanel : public ScopeLinkPanelPort {
  public:
    ScopeLinkPanelState current;
    std::vector<ScopePanelPress> presses;
    std::function<void()> whileReading;  // runs while the server reads the panel
    // Runs inside press(), after the press was recorded, so a test can look at the block or call
    // tick() again in the middle of a command.
    std::function<void()> whilePressing;

    ScopeLinkPanelState state() const override {
        // The callback comes before the copy is returned, so whatever it changes in current is
        // already part of the state the server sees.
        if (whileReading) whileReading();
        return current;
    }
    void press(const ScopePanelPress& p) override {
        presses.push_back(p);
        if (whilePressing) whilePressing();
    }
    // While true the server leaves the command in its word and presses nothing.
    bool hold = false;
    bool holdCommands() const override { return hold; }
};

class ScopeLinkServerTest : public ::testing::Test {
  protected:
    // Members are built in this order: the runtime directory has to exist before the block is
    // opened in it, and the server needs both the block and the panel.
    testing::RuntimeDir runtime;  // the blocks of this test only
    // The process id keeps test programs running at the same time from sharing a block.
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_ScopeLink";
    std::unique_ptr<SharedBlock> block = SharedBlock::openOrCreate(name, Block::kBytes);
    RecordingPanel panel;
    ScopeLinkServer server{*block, panel, dqu7700Profile()};

    void TearDown() override { SharedBlock::unlink(name); }

    // What a client library writes: argument and word 2 first, the code last.
    void send(int32_t code, int32_t argument) {
        // The server acts as soon as the command word is not 0. Writing the code last means a tick
        // in between finds no command instead of a new code with an old argument.
        block->setWord(Block::kArgument, argument);
        block->setWord(Block::kReserved, 0);
        block->setWord(Block::kCommand, code);
    }
};

struct CommandCase {
    const char* what;
    int32_t code;
    int32_t argument;
    // Empty means that the command is consumed without a press.
    std::optional<ScopePanelPress> press;
};

TEST_F(ScopeLinkServerTest, EachCommandIsTakenInOneTickAndPressesItsControlWithClampedArguments) {
    // Range and time indices are refused outside 0..8 and 0..18, because there is no nearest range
    // to assume. Other arguments are brought into range: positions to -128..127, the trigger level
    // to 0..254, source and coupling to 0..2. Run, Single and Show count only an exact 1 as on, so
    // 2 and 256 give 0, while the trigger switch and the edge take any value other than 0 as 1.
    const CommandCase cases[] = {
        {"CH1 range index 9 is outside the set", Block::Cmd::kCh1VoltsDiv, 9, std::nullopt},
        {"CH1 range index -1", Block::Cmd::kCh1VoltsDiv, -1, std::nullopt},
        {"CH1 0.2 V/div", Block::Cmd::kCh1VoltsDiv, 3, ScopePanelPress{Control::Ch1VoltsDiv, 3}},
        {"CH2 5 mV/div", Block::Cmd::kCh2VoltsDiv, 8, ScopePanelPress{Control::Ch2VoltsDiv, 8}},
        {"time index 19 is outside the set", Block::Cmd::kTimeDiv, 19, std::nullopt},
        {"time 100 ms/div", Block::Cmd::kTimeDiv, 0, ScopePanelPress{Control::TimeDiv, 0}},
        {"time 0.02 us/div at 1 GS/s", Block::Cmd::kTimeDiv, 18,
         ScopePanelPress{Control::TimeDiv, 18}},
        {"Run with 2 releases the button", Block::Cmd::kRun, 2, ScopePanelPress{Control::Run, 0}},
        {"Run with 1 presses it down", Block::Cmd::kRun, 1, ScopePanelPress{Control::Run, 1}},
        {"Single with 1", Block::Cmd::kSingle, 1, ScopePanelPress{Control::Single, 1}},
        {"Single with 256", Block::Cmd::kSingle, 256, ScopePanelPress{Control::Single, 0}},
        {"CH1 position 300", Block::Cmd::kCh1Position, 300,
         ScopePanelPress{Control::Ch1Position, 127}},
        {"CH1 position -1000", Block::Cmd::kCh1Position, -1000,
         ScopePanelPress{Control::Ch1Position, -128}},
        {"CH2 position -7", Block::Cmd::kCh2Position, -7,
         ScopePanelPress{Control::Ch2Position, -7}},
        {"trigger on with 5", Block::Cmd::kTriggerOnOff, 5, ScopePanelPress{Control::Trigger, 1}},
        {"trigger off", Block::Cmd::kTriggerOnOff, 0, ScopePanelPress{Control::Trigger, 0}},
        {"trigger level 0", Block::Cmd::kTriggerLevel, 0,
         ScopePanelPress{Control::TriggerLevel, 0}},
        {"trigger level 255", Block::Cmd::kTriggerLevel, 255,
         ScopePanelPress{Control::TriggerLevel, 254}},
        {"trigger level -3", Block::Cmd::kTriggerLevel, -3,
         ScopePanelPress{Control::TriggerLevel, 0}},
        {"source 7 is Ext", Block::Cmd::kTriggerSource, 7,
         ScopePanelPress{Control::TriggerSource, 2}},
        {"source -1 is Ch1", Block::Cmd::kTriggerSource, -1,
         ScopePanelPress{Control::TriggerSource, 0}},
        {"edge 0 falling", Block::Cmd::kTriggerEdge, 0, ScopePanelPress{Control::TriggerEdge, 0}},
        {"edge -4 rising", Block::Cmd::kTriggerEdge, -4, ScopePanelPress{Control::TriggerEdge, 1}},
        {"CH1 coupling -5 is AC", Block::Cmd::kCh1Coupling, -5,
         ScopePanelPress{Control::Ch1Coupling, 0}},
        {"CH2 coupling 9 is GND", Block::Cmd::kCh2Coupling, 9,
         ScopePanelPress{Control::Ch2Coupling, 2}},
        {"show", Block::Cmd::kShow, 1, ScopePanelPress{Control::Show, 1}},
        {"hide with 2", Block::Cmd::kShow, 2, ScopePanelPress{Control::Show, 0}},
        {"code 15 is unknown", 15, 1, std::nullopt},
        {"code -1 is unknown", -1, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Panel and server are shared by all cases, so presses of the previous case have to go
        // first.
        panel.presses.clear();
        send(c.code, c.argument);
        server.tick();
        // The word returns to 0 for refused and unknown codes too; otherwise a bad command would
        // block the client for good.
        EXPECT_EQ(block->word(Block::kCommand), 0);
        if (c.press) {
            // Stops the test here if nothing was pressed, since the next line reads the first
            // element.
            ASSERT_EQ(panel.presses.size(), 1u);
            EXPECT_EQ(panel.presses[0], *c.press);
        } else {
            EXPECT_TRUE(panel.presses.empty());
        }
    }
}

TEST_F(ScopeLinkServerTest, AnIdleTickPressesNothing) {
    server.tick();
    EXPECT_TRUE(panel.presses.empty());
    EXPECT_EQ(block->word(Block::kCommand), 0);
}

// While autoset or calibration drives the panel a command waits in the block, unanswered, and
// is carried out on the first tick after.
TEST_F(ScopeLinkServerTest, ACommandWaitsWhileTheProcedureRunsAndIsCarriedOutAfter) {
    send(8, 1);
    panel.hold = true;
    server.tick();
    // A second held tick shows that the command outlasts more than one round of waiting.
    server.tick();
    EXPECT_TRUE(panel.presses.empty());
    EXPECT_EQ(block->word(Block::kCommand), 8);
    panel.hold = false;
    server.tick();
    ASSERT_EQ(panel.presses.size(), 1u);
    EXPECT_EQ(panel.presses[0].control, ScopePanelPress::Control::Trigger);
    EXPECT_EQ(block->word(Block::kCommand), 0);
}

// The command's sequence number comes back only once its press is over, also for a command
// that does nothing; a held command is not answered.
TEST_F(ScopeLinkServerTest, TheSequenceNumberIsEchoedAfterThePress) {
    // Done and Sequence start out different (6 and 7), so an echo that comes too early is visible.
    block->setWord(Block::kDone, 6);
    block->setWord(Block::kSequence, 7);
    send(8, 1);
    panel.hold = true;
    server.tick();
    EXPECT_EQ(block->word(Block::kDone), 6);
    panel.hold = false;
    int32_t seenWhilePressing = 0;
    // Samples the done word during the press. It must still read 6, or a client would take the
    // command as finished while its control is being worked.
    panel.whilePressing = [&] { seenWhilePressing = block->word(Block::kDone); };
    server.tick();
    EXPECT_EQ(seenWhilePressing, 6);
    EXPECT_EQ(block->word(Block::kDone), 7);

    block->setWord(Block::kSequence, 8);
    // An unknown code adds no press but is answered with its number 8, so a client waiting for the
    // echo does not hang.
    send(99, 0);  // no such command
    server.tick();
    EXPECT_EQ(panel.presses.size(), 1u);
    EXPECT_EQ(block->word(Block::kDone), 8);
}

// Another process cuts the block short: the tick grows it back instead of ending the program
// with a bus error, and serves on.
TEST_F(ScopeLinkServerTest, ABlockCutShortByAnotherProcessIsGrownBackAndServed) {
    // Touching a mapped page that lies beyond the end of its file raises a bus error, and a length
    // of 0 puts the whole block in that position.
    ASSERT_EQ(::truncate(SharedBlock::location(name).c_str(), 0), 0);
    server.tick();
    // Reads the last status word, which carries the trigger level, to show that the block is back
    // at its full length and not just at its start.
    EXPECT_EQ(block->word(Block::kLastStatus), panel.state().triggerLevel);
    send(Block::Cmd::kTriggerLevel, 40);
    server.tick();
    EXPECT_EQ(block->word(Block::kCommand), 0);
    EXPECT_EQ(panel.presses.size(), 1u);
}

struct StatusCase {
    const char* what;
    // Changes one or two fields of a default panel state; the rest keep their defaults.
    std::function<void(ScopeLinkPanelState&)> set;
    std::size_t word;
    int32_t expected;
};

TEST_F(ScopeLinkServerTest, StatusWordsReportThePanelInTheBlocksTerms) {
    // Panel codes are not ordered like the block's indices, so each is looked up: volts code 11
    // becomes index 2, code 6 index 8, time code 82 index 6. A time base that the link cannot
    // select reports kScopeLinkNoIndex instead of a neighbouring range.
    const StatusCase cases[] = {
        {"CH1 0.5 V/div", [](auto& s) { s.ch1VoltsDivCode = 11; }, Block::kCh1Range, 2},
        {"CH2 5 mV/div", [](auto& s) { s.ch2VoltsDivCode = 6; }, Block::kCh2Range, 8},
        {"CH1 2 V/div", [](auto& s) { s.ch1VoltsDivCode = 1; }, Block::kCh1Range, 0},
        {"1 ms/div", [](auto& s) { s.timeBaseCode = 82; }, Block::kTimeBase, 6},
        {"100 ms/div", [](auto& s) { s.timeBaseCode = 93; }, Block::kTimeBase, 0},
        {"10 us/div", [](auto& s) { s.timeBaseCode = 94; }, Block::kTimeBase, 12},
        {"real-time 0.5 us/div shares the 2 us code", [](auto& s) { s.timeBaseCode = 0; },
         Block::kTimeBase, 14},
        {"0.1 us/div at 1 GS/s",
         [](auto& s) {
             s.timeBaseCode = 0;
             // Time code 0 alone is ambiguous. With no button set it reports index 14, with button
             // 16 it reports index 16.
             s.gigasampleButton = 16;
         },
         Block::kTimeBase, 16},
        {"200 ms/div has no index", [](auto& s) { s.timeBaseCode = 2; }, Block::kTimeBase,
         kScopeLinkNoIndex},
        {"recorder code", [](auto& s) { s.timeBaseCode = 153; }, Block::kTimeBase,
         kScopeLinkNoIndex},
        {"CH1 position", [](auto& s) { s.ch1Position = -128; }, Block::kCh1Position, -128},
        {"CH2 position", [](auto& s) { s.ch2Position = 127; }, Block::kCh2Position, 127},
        {"CH1 on GND", [](auto& s) { s.ch1Coupling = 2; }, Block::kCh1Coupling, 2},
        {"CH2 on AC", [](auto& s) { s.ch2Coupling = 0; }, Block::kCh2Coupling, 0},
        {"trigger off", [](auto& s) { s.triggerOn = false; }, Block::kTriggerOn, 0},
        {"source Ext", [](auto& s) { s.triggerSource = 2; }, Block::kTriggerSource, 2},
        {"falling edge", [](auto& s) { s.risingEdge = false; }, Block::kTriggerEdge, 0},
        {"level", [](auto& s) { s.triggerLevel = 254; }, Block::kTriggerLevel, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from the defaults, so that a button or code set by an earlier case
        // cannot change the result.
        panel.current = {};
        c.set(panel.current);
        server.tick();
        EXPECT_EQ(block->word(c.word), c.expected);
    }
}

TEST_F(ScopeLinkServerTest, StatusOfATickShowsThePanelBeforeItsCommand) {
    panel.current.ch1VoltsDivCode = 27;
    panel.whilePressing = [&] { panel.current.ch1VoltsDivCode = 11; };
    send(Block::Cmd::kCh1VoltsDiv, 2);
    server.tick();
    // Code 27 is index 1, and that is still reported although the press has meanwhile set code 11.
    // The next tick publishes index 2, so a client sees the effect of its command one tick later.
    EXPECT_EQ(block->word(Block::kCh1Range), 1);
    panel.whilePressing = nullptr;
    server.tick();
    EXPECT_EQ(block->word(Block::kCh1Range), 2);
}

TEST_F(ScopeLinkServerTest, ACommandWrittenWhileATickRunsIsTakenNotWiped) {
    // A second client writes its command after the server has read word 0 and before it has
    // cleared it: the newer command and its own argument are the ones carried out.
    send(Block::Cmd::kCh1Position, 10);
    panel.whileReading = [&] {
        panel.whileReading = nullptr;
        send(Block::Cmd::kTriggerLevel, 77);
    };
    server.tick();
    // The block holds one command, not a queue: the position command with 10 is overwritten and
    // lost, and the level 77 is pressed once.
    ASSERT_EQ(panel.presses.size(), 1u);
    EXPECT_EQ(panel.presses[0], (ScopePanelPress{Control::TriggerLevel, 77}));
    EXPECT_EQ(block->word(Block::kCommand), 0);
}

TEST_F(ScopeLinkServerTest, AnotherTickInsideAPressTakesNothing) {
    send(Block::Cmd::kRun, 1);
    panel.whilePressing = [&] {
        panel.whilePressing = nullptr;
        send(Block::Cmd::kTriggerOnOff, 1);
        server.tick();  // a timer firing while the press lets events run
    };
    server.tick();
    EXPECT_EQ(panel.presses.size(), 1u);
    // The nested command is still in its word, which shows two things: the inner tick left it
    // alone, and the outer tick cleared the word before its press and not after. Clearing
    // afterwards would wipe a command that arrived meanwhile.
    EXPECT_EQ(block->word(Block::kCommand), Block::Cmd::kTriggerOnOff);
    server.tick();
    EXPECT_EQ(panel.presses.size(), 2u);
}

TEST(ScopeLinkTimeBaseTable, IndicesSelectTheRangesOfTheirCodes) {
    // The position in the list is the remote index and the value is the panel's time code, the
    // reverse of the lookup in the status test: index 6 gives 82 there and here, index 12 gives
    // 94.
    const uint8_t codes[] = {93, 64, 65, 66, 80, 81, 82, 88, 89, 90, 92, 85, 94, 32, 0};
    const ModelProfile& profile = dqu7700Profile();
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(profile.timeBase(*profile.remoteTimeBase(i))->timeBaseCode, codes[i]) << i;
    // Indices 15 to 18 are checked by kind and not by code, because a code does not tell these
    // ranges apart; the button does, as the last check shows for index 16.
    for (int32_t i = 15; i < 19; ++i)
        EXPECT_EQ(profile.timeBase(*profile.remoteTimeBase(i))->kind, TimeBaseKind::EquivalentTime)
            << i;
    EXPECT_EQ(profile.timeBase(*profile.remoteTimeBase(16))->control, "SpeedButton33");
}

}  // namespace
}  // namespace vaskoria
