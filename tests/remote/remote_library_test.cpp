// What a loaded library holds: its block opened at load, or, when that fails, one report and a
// library whose every call answers false.
#include "remote/core/remote_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/core/shared_block.h"
#include "remote/core/genvoi_block.h"

namespace vaskoria {
namespace {

// Both libraries share one report function, so the two expected messages are one from each
// constructor. The count is compared again after the calls, which must fail without reporting
// anything more.
TEST(RemoteLibrary, ABlockThatCannotBeOpenedIsReportedOnceAndEveryCallAnswersFalse) {
    std::vector<std::string> reports;
    const auto report = [&](std::string_view m) { reports.emplace_back(m); };
    // A name no block can carry.
    ScopeLibrary scope(dqu7700Profile(), "no/such/block", "/nonexistent", report);
    GenLibrary gen("no/such/block", GenRemote::Partner::ExternalGenerator, "/nonexistent", report);
    EXPECT_EQ(reports, (std::vector<std::string>{"Error creating memory mapped file",
                                                 "Error creating memory mapped file"}));

    int32_t settings[11];
    EXPECT_FALSE(scope.remote.Start_DQU7700());
    EXPECT_FALSE(scope.remote.command(TScopeLinkBlock::Cmd::kCh1VoltsDiv, 3));
    EXPECT_FALSE(scope.remote.GetSettings(settings));
    EXPECT_FALSE(scope.remote.Stop_DQU7700());
    EXPECT_FALSE(gen.remote.OpenGen());
    EXPECT_FALSE(gen.remote.SetGen(1, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(gen.remote.GenStatus(), 0);
    EXPECT_EQ(reports.size(), 2u) << "reported once, at load";
}

// The process id in the name keeps test runs at the same time from sharing a block.
TEST(RemoteLibrary, WritesReachTheNamedSharedBlock) {
    const std::string name = "VaskoriaRemoteLibraryTest_" + std::to_string(::getpid());
    {
        GenLibrary gen(name, GenRemote::Partner::SuitePanel, "/nonexistent", {});
        ASSERT_TRUE(gen.remote.SetGen(1, 1000.0f, 2.5f, -0.5f));
        // A second opening of the same name stands for the other side: it must see what SetGen
        // wrote, such as 1000.0 stored in thousandths as 1000000.
        auto block = SharedBlock::openOrCreate(name, TGenLinkBlock::kBytes);
        EXPECT_EQ(block->word(2), 1000000);
        EXPECT_EQ(block->word(5), 67);
        // Changing word 5 from 67 to 56 from this side is what GenReady has to notice.
        block->setWord(5, 56);
        EXPECT_TRUE(gen.remote.GenReady());
    }
    // The inner scope has ended by now, so the library and the second opening are gone before the
    // name is removed.
    SharedBlock::unlink(name);
}

}  // namespace
}  // namespace vaskoria
