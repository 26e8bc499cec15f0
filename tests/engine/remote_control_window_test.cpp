// The "DQ-I/O" window serves the remote-control block on its 10 ms timer from its creation
// until it is asked to close.
#include "scope/ui/remote_control_window.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "engine/core/scope_link_server.h"
#include "platform/core/link_blocks.h"
#include "tests/support/gui_app.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

using Block = TScopeLinkBlock;

// The condition is asked before the first event is processed and once more after the time is up,
// so a change made by the last event still counts. With a condition that is never true the call is
// a plain wait that keeps timers running.
bool runEventsUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class CountingPanel : public ScopeLinkPanelPort {
  public:
    int presses = 0;
    ScopeLinkPanelState state() const override { return {}; }
    void press(const ScopePanelPress&) override { ++presses; }
};

class TFormx1Test : public ::testing::Test {
  protected:
    TFormx1Test() { testing::ensureGuiApp(); }
    ~TFormx1Test() override { SharedBlock::unlink(name); }
    testing::RuntimeDir runtime;  // the blocks of this test only
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_Formx1";
    std::unique_ptr<SharedBlock> block = SharedBlock::openOrCreate(name, Block::kBytes);
    CountingPanel panel;
    ScopeLinkServer server{*block, panel};

    // The argument goes in before the command, because a non-zero command word is what the server
    // takes as a request; the other order could let it act on the previous argument.
    void send(int32_t code, int32_t argument) {
        block->setWord(Block::kArgument, argument);
        block->setWord(Block::kCommand, code);
    }
};

TEST_F(TFormx1Test, AMinimisedWindowWhoseTimerServesTheBlockUntilItCloses) {
    TFormx1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("DQ-I/O"));
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form.FastTimer1->isActive());
    EXPECT_EQ(form.FastTimer1->interval(), 10);
    form.setServer(&server);

    send(Block::Cmd::kTriggerLevel, 40);
    ASSERT_TRUE(runEventsUntil([&] { return block->word(Block::kCommand) == 0; }, 2000));
    EXPECT_EQ(panel.presses, 1);
    EXPECT_TRUE(form.FastTimer1->isActive());  // on again after the tick

    form.close();
    EXPECT_FALSE(form.FastTimer1->isActive());
    send(Block::Cmd::kTriggerLevel, 41);
    // At 10 ms a tick, 100 ms leaves room for about ten ticks. A timer still running would have
    // cleared the command word and raised the count of presses.
    runEventsUntil([] { return false; }, 100);
    EXPECT_EQ(block->word(Block::kCommand), Block::Cmd::kTriggerLevel);
    EXPECT_EQ(panel.presses, 1);
}

}  // namespace
}  // namespace vaskoria
