// The real oscilloscope program in generator-only mode against the simulated USB generator:
// the program is linked into a temporary program folder beside a configuration file made for
// the test, its generator settings name the pseudo-terminal as the port, a client of
// "ShareGenvoData" asks for a 1 kHz sine, and a close through the window title switches the
// output off and writes the generator's settings.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/link_blocks.h"
#include "platform/core/rendezvous.h"
#include "platform/core/shared_block.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using GenBlock = TGenLinkBlock;

std::vector<uint8_t> streamFor(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

class GeneratorOnlyEndToEnd : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::vector<uint8_t> body = testing::syntheticFpgaBody(71);
    testing::SimulatedGenerator sim{streamFor(body)};
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    std::string savedRuntime;

    void SetUp() override {
        SharedBlock::unlink(GenBlock::kName);
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = runtime;
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        SharedBlock::unlink(GenBlock::kName);
        if (savedRuntime.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    }

    // Serves the generator while waiting for `done`, with a time limit.
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        for (;;) {
            sim.service(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
            if (done()) return true;
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    bool running() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
    std::string log() const { return testing::readFile(dir / "program.log"); }

    // Starts the program from its temporary folder; false when it is not built.
    bool startProgram() {
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        const auto built = std::filesystem::path(binDir ? binDir : ".") / "DQU7700DG";
        if (!std::filesystem::exists(built)) return false;
        for (const char* sub : {"program", "config", "data", "home", "run"})
            std::filesystem::create_directories(dir / sub);
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
        const auto program = dir / "program" / "DQU7700DG";
        std::error_code ec;
        std::filesystem::create_hard_link(built, program, ec);
        if (ec) std::filesystem::copy_file(built, program);
        const auto file = testing::buildConfigurationFile(body, 3);
        testing::writeFile(dir / "program" / "dgu7701.bit", std::string(file.begin(), file.end()));
        testing::writeFile(dir / "config" / "Oskira.ini", "[Menu_7700]\r\nHide_scope=1\r\n");
        testing::writeFile(dir / "config" / "FGen7700.ini",
                           "[Hardware]\r\nCOM_Port=" + sim.portPath() + "\r\n");

        std::vector<std::string> env;
        const std::vector<std::pair<std::string, std::filesystem::path>> overrides = {
            {"VASKORIA_CONFIG_DIR", dir / "config"}, {"XDG_CONFIG_HOME", dir / "config"},
            {"XDG_DATA_HOME", dir / "data"},         {"HOME", dir / "home"},
            {"XDG_RUNTIME_DIR", dir / "run"},        {"QT_QPA_PLATFORM", "offscreen"},
        };
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool overridden = false;
            for (const auto& o : overrides) overridden |= entry.rfind(o.first + "=", 0) == 0;
            if (!overridden) env.push_back(entry);
        }
        for (const auto& [key, value] : overrides) env.push_back(key + "=" + value.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // This process speaks to the program's rendezvous and blocks in the same runtime folder.
        ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string logPath = (dir / "program.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, (dir / "home").c_str());
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return true;
    }
};

TEST_F(GeneratorOnlyEndToEnd, ConfiguresTakesAClientsSineAndClosesWithTheOutputOff) {
    if (!startProgram()) GTEST_SKIP() << "program not built";
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(serveUntil([&] { return sim.device().answeredAlive > 0 || !running(); }, 60s))
        << "the generator was never configured\n"
        << log();
    ASSERT_TRUE(running()) << log();
    EXPECT_TRUE(sim.device().configured);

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
    ASSERT_TRUE(
        serveUntil([&] { return sim.device().runs > 0 && sim.device().outputMode == 2; }, 20s))
        << log();
    // The server puts 1 kHz in the "10k" range: its filter code 6 is in the settings block.
    EXPECT_EQ(sim.device().settings, (std::vector<uint8_t>{0x7F, 0x76, 0x23, 0x00}));
    EXPECT_EQ(sim.device().sweepBlock,
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(sim.device().frequencyBlock,
              (std::vector<uint8_t>{0x88, 0xB5, 0xF8, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x86,
                                    0x01, 0x00}));
    EXPECT_EQ(sim.device().waveform.size(), 8192u);

    ASSERT_TRUE(askToClose("Oscilloscope DQU7700")) << log();
    int status = -1;
    ASSERT_TRUE(serveUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20s)) << log();
    pid = -1;
    serveUntil([] { return false; }, 50ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log();
    EXPECT_EQ(sim.device().outputMode, 0);
    EXPECT_EQ(sim.device().amplitudeRange, 0);
    IniFile settings(dir / "config" / "FGen7700.ini");
    EXPECT_EQ(settings.readInteger("MainForm", "Status", 0), 1);
    EXPECT_EQ(settings.readString("Hardware", "COM_Port", ""), sim.portPath());
}

}  // namespace
}  // namespace vaskoria
