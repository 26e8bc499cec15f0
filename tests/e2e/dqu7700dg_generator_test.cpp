// The real oscilloscope program in generator-only mode against the simulated USB generator:
// the program is linked into a temporary program folder beside a configuration file made for
// the test, its generator settings name the pseudo-terminal as the port, a client of
// "ShareGenvoData" asks for a 1 kHz sine, and a close through the window title switches the
// output off and writes the generator's settings.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
#include "tests/support/generator_only_program.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using GenBlock = TGenLinkBlock;

class GeneratorOnlyEndToEnd : public ::testing::Test {
  protected:
    testing::GeneratorOnlyProgram program;
    const testing::SimGeneratorDevice& device() const { return program.device(); }
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return program.serveUntil(done, limit);
    }
    std::string log() const { return program.log(); }
};

TEST_F(GeneratorOnlyEndToEnd, ConfiguresTakesAClientsSineAndClosesWithTheOutputOff) {
    if (!program.start()) GTEST_SKIP() << "program not built";
    ASSERT_TRUE(program.serveUntilAlive(60s)) << "the generator was never configured\n" << log();
    EXPECT_TRUE(device().configured);

    auto block = SharedBlock::openOrCreate(GenBlock::kName, GenBlock::kBytes);
    ASSERT_TRUE(block);
    // Once the alive reply is in, the panel's first apply switches the output off; then the
    // client's settings.
    serveUntil([] { return false; }, 500ms);
    block->setWord(GenBlock::kFunction, 1);
    block->setWord(GenBlock::kFrequency, 1000000);
    block->setWord(GenBlock::kAmplitude, 5000);
    block->setWord(GenBlock::kOffset, 0);
    block->setWord(GenBlock::kHandshake, GenBlock::kHandshakeNewSettings);
    // Opening the panel may first play what it had: the wait is for the 1 kHz frequency word.
    ASSERT_TRUE(serveUntil(
        [&] {
            return device().runs > 0 && device().outputMode == 2 &&
                   device().frequencyWord == 351843720u;
        },
        20s))
        << log();
    serveUntil([] { return false; }, 300ms);  // whatever the apply still sends
    // The server puts 1 kHz in the "10k" range: its filter code 6 is in the settings block.
    EXPECT_EQ(device().settings, (std::vector<uint8_t>{0x7F, 0x76, 0x23, 0x00}));
    EXPECT_EQ(device().sweepBlock,
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(device().frequencyBlock, (std::vector<uint8_t>{0x88, 0xB5, 0xF8, 0x14, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0xA0, 0x86, 0x01, 0x00}));
    EXPECT_EQ(device().waveform.size(), 8192u);

    ASSERT_TRUE(askToClose("Oscilloscope DQU7700")) << log();
    const std::optional<int> status = program.serveUntilExit(20s);
    ASSERT_TRUE(status) << log();
    serveUntil([] { return false; }, 50ms);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << log();
    EXPECT_EQ(device().outputMode, 0);
    EXPECT_EQ(device().amplitudeRange, 0);
    IniFile settings(program.settingsFolder() / "FGen7700.ini");
    EXPECT_EQ(settings.readInteger("MainForm", "Status", 0), 1);
    EXPECT_EQ(settings.readString("Hardware", "COM_Port", ""), program.generator().portPath());
}

}  // namespace
}  // namespace vaskoria
