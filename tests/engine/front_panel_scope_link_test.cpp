// The remote-control interpreter in front of the real front panel: each command presses the
// panel's handler and the next tick's status words read the new setting back.

#include "engine/core/front_panel_scope_link.h"

#include <unistd.h>

#include "platform/core/link_blocks.h"
#include "tests/engine/front_panel_fixture.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

using Block = TScopeLinkBlock;

// Puts a ScopeLinkServer and a FrontPanelScopeLink in front of the test panel and talks to them
// through a shared block, as a remote program would. A command is written into the block, one tick
// carries it out on the panel, and a second tick writes the resulting state back as status words.
// Run, single and show end in callbacks that only record their calls. The members depend on their
// order: the name before the block, and the counters, block and link before the server that uses
// them.
class FrontPanelScopeLinkTest : public testing::FrontPanelFixture {
  protected:
    testing::RuntimeDir runtime;  // the blocks of this test only
    // The process id keeps test programs running at the same time from opening each other's block.
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_PanelLink";
    std::unique_ptr<SharedBlock> block = SharedBlock::openOrCreate(name, Block::kBytes);
    int runClicks = 0;
    int singleClicks = 0;
    std::vector<bool> shows;
    FrontPanelScopeLink link{panel,
                             {[this] { ++runClicks; }, [this] { ++singleClicks; },
                              [this](bool show) { shows.push_back(show); }}};
    ScopeLinkServer server{*block, link, dqu7700Profile()};

    // The body runs before the members are destroyed, so the name and the runtime directory still
    // exist when the block is unlinked.
    ~FrontPanelScopeLinkTest() override { SharedBlock::unlink(name); }

    // The command word is written last, so its argument is already in place when the code appears.
    // A zero there after the first tick means the server has taken the command. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void command(int32_t code, int32_t argument) {
        block->setWord(Block::kArgument, argument);
        block->setWord(Block::kReserved, 0);
        block->setWord(Block::kCommand, code);
        server.tick();
        ASSERT_EQ(block->word(Block::kCommand), 0);
        server.tick();  // reports the state after the command
    }
};

// reads differs from argument where the panel limits the value, as with position 300, which reads
// back as 127, the end of the slider.
struct RoundTrip {
    const char* what;
    int32_t code, argument;
    std::size_t word;
    int32_t reads;
};

// The cases share one panel and build on each other, so their order matters. Position -1000 is
// held at -128 and trigger level 255 at 254.
TEST_F(FrontPanelScopeLinkTest, EachCommandPressesThePanelAndTheStatusReadsItBack) {
    const RoundTrip cases[] = {
        {"CH1 0.5 V/div", Block::Cmd::kCh1VoltsDiv, 2, Block::kCh1Range, 2},
        {"CH2 5 mV/div", Block::Cmd::kCh2VoltsDiv, 8, Block::kCh2Range, 8},
        {"100 ms/div", Block::Cmd::kTimeDiv, 0, Block::kTimeBase, 0},
        {"1 ms/div", Block::Cmd::kTimeDiv, 6, Block::kTimeBase, 6},
        {"2 us/div", Block::Cmd::kTimeDiv, 14, Block::kTimeBase, 14},
        {"0.1 us/div at 1 GS/s", Block::Cmd::kTimeDiv, 16, Block::kTimeBase, 16},
        {"back to 10 us/div", Block::Cmd::kTimeDiv, 12, Block::kTimeBase, 12},
        {"CH1 position 300", Block::Cmd::kCh1Position, 300, Block::kCh1Position, 127},
        {"CH2 position -1000", Block::Cmd::kCh2Position, -1000, Block::kCh2Position, -128},
        {"trigger on", Block::Cmd::kTriggerOnOff, 1, Block::kTriggerOn, 1},
        {"trigger level 255", Block::Cmd::kTriggerLevel, 255, Block::kTriggerLevel, 254},
        {"source Ext", Block::Cmd::kTriggerSource, 2, Block::kTriggerSource, 2},
        {"source Ch2", Block::Cmd::kTriggerSource, 1, Block::kTriggerSource, 1},
        {"falling edge", Block::Cmd::kTriggerEdge, 0, Block::kTriggerEdge, 0},
        {"rising edge", Block::Cmd::kTriggerEdge, 1, Block::kTriggerEdge, 1},
        {"CH1 GND", Block::Cmd::kCh1Coupling, 2, Block::kCh1Coupling, 2},
        {"CH2 AC", Block::Cmd::kCh2Coupling, 0, Block::kCh2Coupling, 0},
        {"trigger off", Block::Cmd::kTriggerOnOff, 0, Block::kTriggerOn, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        command(c.code, c.argument);
        EXPECT_EQ(block->word(c.word), c.reads);
    }
    // The state holds range and time base codes, not the indexes sent: index 2 is code 11, index 8
    // is code 6, and the last time/div command, index 12, is code 94.
    EXPECT_EQ(state.panel.Ch1VoltsDivCode, 11);
    EXPECT_EQ(state.panel.Ch2VoltsDivCode, 6);
    EXPECT_EQ(state.panel.TimeBaseCode, 94);
}

TEST_F(FrontPanelScopeLinkTest, TheDefaultPanelReportsItsDesignState) {
    // A tick without a command still fills in the status words, which is how the starting state
    // can be read.
    server.tick();
    EXPECT_EQ(block->word(Block::kCh1Range), 1);  // 1 V/div
    EXPECT_EQ(block->word(Block::kCh2Range), 1);
    EXPECT_EQ(block->word(Block::kTimeBase), 6);  // 1 ms/div
    EXPECT_EQ(block->word(Block::kCh1Coupling), 1);
    EXPECT_EQ(block->word(Block::kTriggerOn), 0);
    EXPECT_EQ(block->word(Block::kTriggerSource), 0);
    EXPECT_EQ(block->word(Block::kTriggerEdge), 1);
    EXPECT_EQ(block->word(Block::kTriggerLevel), 128);
}

TEST_F(FrontPanelScopeLinkTest, RunSingleAndShowGoToTheMainWindowsHandlers) {
    // The callbacks only count, so the button position must come from the link itself. Argument 1
    // leaves Run down and argument 2 leaves it up, with one handler call for each.
    command(Block::Cmd::kRun, 1);
    EXPECT_EQ(runClicks, 1);
    EXPECT_TRUE(panel.controls().down("SpeedButtonRun"));
    command(Block::Cmd::kRun, 2);
    EXPECT_EQ(runClicks, 2);
    EXPECT_FALSE(panel.controls().down("SpeedButtonRun"));
    command(Block::Cmd::kSingle, 1);
    EXPECT_EQ(singleClicks, 1);
    EXPECT_TRUE(panel.controls().down("SpeedButtonSingle"));
    command(Block::Cmd::kShow, 1);
    command(Block::Cmd::kShow, 0);
    EXPECT_EQ(shows, (std::vector<bool>{true, false}));
}

TEST_F(FrontPanelScopeLinkTest, CommandsWaitWhileAutosetOrCalibrationRuns) {
    EXPECT_FALSE(link.holdCommands());
    state.panel.AutosetRunning = 1;
    EXPECT_TRUE(link.holdCommands());
    // The autoset flag is cleared first, so the last check proves that calibration alone is enough
    // to hold commands.
    state.panel.AutosetRunning = 0;
    state.acquisition.CalibrationRunning = 1;
    EXPECT_TRUE(link.holdCommands());
}

}  // namespace
}  // namespace vaskoria
