// Two processes: the real oscilloscope program, headless in demo mode with a settings and runtime
// folder of its own, and this test as a remote-control client that maps "ShareDQUData" and
// "ShareDSOData" as the client libraries do, drives the front panel and watches the captures.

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

#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Link = TScopeLinkBlock;
using Capture = TSharedCapture;

// Polls `done` every millisecond until it holds or `limit` has passed.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return done();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The program under test, started with a private settings, data and runtime folder.
class ScopeProgram {
  public:
    explicit ScopeProgram(const testing::TempDir& dir) : log_(dir / "program.log") {
        const char* binDir = std::getenv("VASKORIA_BIN_DIR");
        const std::filesystem::path program =
            std::filesystem::path(binDir ? binDir : ".") / "DQU7700DG";
        if (!std::filesystem::exists(program)) {
            missing_ = program.string();
            return;
        }
        for (const char* sub : {"config", "data", "home", "run"})
            std::filesystem::create_directories(dir / sub);
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
        // Demo mode chosen in the settings: the program makes its demo signals at start.
        testing::writeFile(dir / "config" / "Oskira.ini", "[Hardware]\r\nDemoMode=1\r\n");

        std::vector<std::string> env;
        const std::vector<std::pair<std::string, std::filesystem::path>> overrides = {
            {"VASKORIA_CONFIG_DIR", dir / "config"}, {"XDG_CONFIG_HOME", dir / "config"},
            {"XDG_DATA_HOME", dir / "data"},         {"HOME", dir / "home"},
            {"XDG_RUNTIME_DIR", dir / "run"},        {"QT_QPA_PLATFORM", "offscreen"},
        };
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool overridden = std::any_of(overrides.begin(), overrides.end(), [&](auto& o) {
                return entry.rfind(o.first + "=", 0) == 0;
            });
            if (!overridden) env.push_back(entry);
        }
        for (const auto& [key, value] : overrides) env.push_back(key + "=" + value.string());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, (dir / "home").c_str());
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ScopeProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 5s)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }

    const std::string& missing() const { return missing_; }
    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string log() const { return testing::readFile(log_); }

  private:
    std::filesystem::path log_;
    std::string missing_;
    pid_t pid_ = -1;
};

class RemoteControlEndToEnd : public ::testing::Test {
  protected:
    testing::TempDir dir;

    // A client library's command: argument and word 2 first, then the code; then the wait for
    // word 0 to read 0 again. False when the program did not take it in time.
    static bool send(SharedBlock& link, int32_t code, int32_t argument) {
        link.setWord(Link::kArgument, argument);
        link.setWord(Link::kReserved, 0);
        link.setWord(Link::kCommand, code);
        return waitFor([&] { return link.word(Link::kCommand) == 0; }, 2s);
    }
};

TEST_F(RemoteControlEndToEnd, AClientSetsTheRangesStartsRunAndReadsTheCaptures) {
    ScopeProgram program(dir);
    if (!program.missing().empty()) GTEST_SKIP() << "program not built: " << program.missing();
    ASSERT_TRUE(program.started());

    // The program's blocks are the files of their names in its runtime folder, which this test
    // shares with it and with no one else.
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    auto link = SharedBlock::openOrCreate(Link::kName, Link::kBytes);
    auto capture = SharedBlock::openOrCreate(Capture::kName, Capture::kBytes);
    EXPECT_EQ(SharedBlock::location(Link::kName), (dir / "run" / Link::kName).string());

    // The block is served once the start-up has prepared the demo signals and set the panel
    // for them (CH2 position +20 among others): a client's settings count after that. (The
    // program clears any command it finds when it starts serving.)
    const bool prepared =
        waitFor([&] { return !program.running() || link->word(Link::kCh2Position) == 20; }, 60s);
    ASSERT_TRUE(program.running()) << program.log();
    ASSERT_TRUE(prepared) << "the program never served ShareDQUData\n" << program.log();

    ASSERT_TRUE(send(*link, Link::Cmd::kCh1Position, 5));
    ASSERT_TRUE(send(*link, Link::Cmd::kCh1VoltsDiv, 2));  // 0.5 V/div
    ASSERT_TRUE(send(*link, Link::Cmd::kTimeDiv, 6));      // 1 ms/div
    ASSERT_TRUE(send(*link, Link::Cmd::kRun, 1));

    // The status words of the ticks after the commands.
    EXPECT_TRUE(waitFor([&] { return link->word(Link::kCh1Range) == 2; }, 1s));
    EXPECT_TRUE(waitFor([&] { return link->word(Link::kTimeBase) == 6; }, 1s));
    EXPECT_EQ(link->word(Link::kCh1Position), 5);

    // New captures keep arriving: the client clears the new-data word, the program sets it.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        capture->setWord(Capture::kNewData, 0);
        ASSERT_TRUE(waitFor([&] { return capture->word(Capture::kNewData) == 1; }, 10s))
            << "no capture published\n"
            << program.log();
        EXPECT_EQ(capture->word(Capture::kCh1Section + Capture::kFullScale), 4000);
        EXPECT_EQ(capture->word(Capture::kCh2Section + Capture::kFullScale), 8000);  // 1 V/div
        EXPECT_EQ(capture->word(Capture::kCh1Section + Capture::kRate), 125000);
        EXPECT_EQ(capture->word(Capture::kCh2Section + Capture::kRate), 125000);
        for (std::size_t i = 0; i < Capture::kSamplesPerChannel; i += 97) {
            const int32_t s = capture->word(Capture::kCh1Section + Capture::kSamples + i);
            ASSERT_TRUE(s >= 0 && s <= 255) << i << ": " << s;
        }
    }

    ASSERT_TRUE(send(*link, Link::Cmd::kRun, 0));
    EXPECT_TRUE(program.running()) << program.log();
}

}  // namespace
}  // namespace vaskoria
