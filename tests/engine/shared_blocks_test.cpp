/*
 * Checks the three memory blocks through which the program talks to its peers: their names, their
 * sizes, and what becomes of their contents when a new copy opens them. A block outlives the
 * object that opened it, so a later open may find words from an earlier run. Opening therefore
 * changes nothing, and clearRequests is a separate step that a copy takes when it starts serving.
 * Tests that open blocks use names of their own.
 */
#include "engine/core/shared_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/link_blocks.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

class SharedBlocksTest : public ::testing::Test {
  protected:
    testing::RuntimeDir runtime;  // the blocks of this test only
    // The process id keeps test processes that run at the same time from opening each other's
    // blocks.
    const std::string prefix = "VaskoriaTest_" + std::to_string(::getpid()) + "_";
    const SharedBlocks::Names names{prefix + "Gen", prefix + "Dso", prefix + "Dqu"};
    // Blocks stay after their views are gone, so they are removed by name, also when a test has
    // failed.
    void TearDown() override {
        for (const auto& n : {names.genLink, names.sharedCapture, names.scopeLink})
            SharedBlock::unlink(n);
    }
};

// Peers find the blocks by these exact names, so changing one cuts them off.
TEST(SharedBlockNames, TheProgramUsesTheProtocolNames) {
    const auto n = SharedBlocks::programNames();
    EXPECT_EQ(n.genLink, "ShareGenvoData");
    EXPECT_EQ(n.sharedCapture, "ShareDSOData");
    EXPECT_EQ(n.scopeLink, "ShareDQUData");
}

TEST_F(SharedBlocksTest, BlocksHaveTheirSizes) {
    const SharedBlocks blocks = SharedBlocks::open(names);
    EXPECT_EQ(blocks.GenLinkView->sizeBytes(), 1000u);
    EXPECT_EQ(blocks.SharedCaptureView->sizeBytes(), 40000u);
    EXPECT_EQ(blocks.ScopeLinkView->sizeBytes(), 400u);
}

TEST_F(SharedBlocksTest, ABlockLeftBehindDoesNotReplayItsCommandOrControlCode) {
    {
        // A client's requests that a crashed program never served.
        const SharedBlocks before = SharedBlocks::open(names);
        before.ScopeLinkView->setWord(TScopeLinkBlock::kArgument, 2);
        before.ScopeLinkView->setWord(TScopeLinkBlock::kCommand, TScopeLinkBlock::Cmd::kRun);
        before.GenLinkView->setWord(TGenLinkBlock::kFunction, 2);
        before.GenLinkView->setWord(TGenLinkBlock::kControl, TGenLinkBlock::kControlStart);
        before.SharedCaptureView->setWord(TSharedCapture::kNewData, 1);
    }
    SharedBlocks after = SharedBlocks::open(names);
    // False means that the open attached to the existing block, without which the checks below
    // would prove nothing.
    EXPECT_FALSE(after.ScopeLinkView->created());
    // Opening alone leaves the words as they are: they may belong to a copy that runs now.
    EXPECT_EQ(after.ScopeLinkView->word(TScopeLinkBlock::kCommand), TScopeLinkBlock::Cmd::kRun);
    EXPECT_EQ(after.GenLinkView->word(TGenLinkBlock::kControl), TGenLinkBlock::kControlStart);
    after.clearRequests();  // this copy starts serving
    EXPECT_EQ(after.ScopeLinkView->word(TScopeLinkBlock::kCommand), 0);
    EXPECT_EQ(after.GenLinkView->word(TGenLinkBlock::kControl), 0);
    // Settings and data stay as the peers left them.
    EXPECT_EQ(after.ScopeLinkView->word(TScopeLinkBlock::kArgument), 2);
    EXPECT_EQ(after.GenLinkView->word(TGenLinkBlock::kFunction), 2);
    EXPECT_EQ(after.SharedCaptureView->word(TSharedCapture::kNewData), 1);
}

TEST_F(SharedBlocksTest, ABlockThatCannotBeOpenedStopsWithTheStartUpError) {
    SharedBlocks::Names bad = names;
    bad.scopeLink = "no/slash";
    try {
        SharedBlocks::open(bad);
        // Reached just when no exception came. It records the failure and returns, so the handler
        // below is not involved.
        FAIL() << "opened a block with an invalid name";
    } catch (const SharedBlockError& e) {
        EXPECT_STREQ(e.what(), "Error creating memory mapped file");
    }
}

}  // namespace
}  // namespace vaskoria
