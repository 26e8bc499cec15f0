// Starting programs, finding them by window title and the single-instance lock.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/folders.h"
#include "platform/core/instance_lock.h"
#include "platform/core/program_start.h"
#include "platform/core/rendezvous.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;

class EnvVar {
  public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(Folders, FollowTheEnvironment) {
    TempDir dir;
    EnvVar home("HOME", dir.path().string());
    EnvVar config("XDG_CONFIG_HOME", (dir / "cfg").string());
    EnvVar data("XDG_DATA_HOME", (dir / "data").string());
    ::unsetenv("VASKORIA_CONFIG_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(settingsDir(), dir / "cfg" / "Orvanta" / "Vaskoria");
    EXPECT_EQ(localAppDataDir(), dir / "data");
    EXPECT_EQ(documentsDir(), dir / "Documents");
    std::filesystem::create_directories(dir / "cfg");
    testing::writeFile(dir / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(documentsDir(), dir / "Dokumente");
    {
        EnvVar override("VASKORIA_CONFIG_DIR", (dir / "tests").string());
        EXPECT_EQ(settingsDir(), dir / "tests");
    }
    EnvVar relative("XDG_CONFIG_HOME", "relative/path");  // ignored, as XDG says
    EXPECT_EQ(settingsDir(), dir / ".config" / "Orvanta" / "Vaskoria");
    EXPECT_TRUE(std::filesystem::exists(programDir() / "platform_tests"));
}

TEST(ProgramStart, StartsByAbsolutePathWithArgumentsAndNoShell) {
    TempDir dir;
    const auto out = dir / "out.txt";
    // The arguments reach the program as they are: no shell sees the ";".
    const auto result = startProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(),
                                                 "a b", "; touch " + (dir / "x").string()});
    ASSERT_TRUE(result.started) << result.error;
    ASSERT_TRUE(waitFor([&] { return readFile(out).size() > 0; }));
    EXPECT_EQ(readFile(out), "a b|; touch " + (dir / "x").string() + "|");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(ProgramStart, RefusesRelativeAndMissingPrograms) {
    TempDir dir;
    EXPECT_FALSE(startProgram("sh", {}).started);
    const auto missing = startProgram(dir / "Vaskoria", {});
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("Vaskoria"), std::string::npos);
}

TEST(Rendezvous, FindsAWindowByTitleAndAsksItToClose) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_FALSE(findWindow("Oscilloscope DQU7700"));
    EXPECT_FALSE(askToClose("Oscilloscope DQU7700"));

    int closes = 0;
    WindowRendezvous server;
    ASSERT_TRUE(server.registerTitle("Oscilloscope DQU7700", [&](auto) { ++closes; }));
    EXPECT_TRUE(findWindow("Oscilloscope DQU7700"));
    EXPECT_FALSE(findWindow("Oscilloscope"));  // titles match whole
    server.handlePending();
    EXPECT_EQ(closes, 0);  // finding is no request

    EXPECT_TRUE(askToClose("Oscilloscope DQU7700"));
    server.handlePending();
    EXPECT_EQ(closes, 1);

    WindowRendezvous second;  // a second copy cannot take the title of a live one
    EXPECT_FALSE(second.registerTitle("Oscilloscope DQU7700", [](auto) {}));
    server.unregister();
    EXPECT_FALSE(findWindow("Oscilloscope DQU7700"));
}

TEST(Rendezvous, ATitleLeftByACrashedProgramIsTakenOver) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    // A child registers the title and ends without unregistering, as a killed program would.
    const pid_t child = ::fork();
    if (child == 0) {
        static WindowRendezvous crashed;
        ::_exit(crashed.registerTitle("DQ-I/O", [](auto) {}) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::is_empty(rendezvousDir()));
    EXPECT_FALSE(findWindow("DQ-I/O"));
    WindowRendezvous next;
    EXPECT_TRUE(next.registerTitle("DQ-I/O", [](auto) {}));
    EXPECT_TRUE(findWindow("DQ-I/O"));
}

TEST(Rendezvous, RefusesAFolderOthersCanWrite) {
    TempDir dir;
    EnvVar runtime("XDG_RUNTIME_DIR", dir.path().string());
    std::filesystem::create_directory(rendezvousDir());
    std::filesystem::permissions(rendezvousDir(), std::filesystem::perms::all);
    WindowRendezvous server;
    EXPECT_FALSE(server.registerTitle("Oscilloscope DQU7700", [](auto) {}));
}

TEST(InstanceLock, OneHolderAtATimeAndFreedWhenTheHolderEnds) {
    TempDir dir;
    const auto file = dir / "DQU7700DG.lock";
    {
        InstanceLock first(file);
        EXPECT_EQ(first.tryAcquire(), InstanceLock::Result::Acquired);
        InstanceLock second(file);
        EXPECT_EQ(second.tryAcquire(), InstanceLock::Result::HeldByOther);
    }
    InstanceLock again(file);
    EXPECT_EQ(again.tryAcquire(), InstanceLock::Result::Acquired);
    InstanceLock nowhere(dir / "missing" / "x.lock");
    EXPECT_EQ(nowhere.tryAcquire(), InstanceLock::Result::Unavailable);
}

}  // namespace
}  // namespace vaskoria
