// Finding, closing and starting the suite's programs: by window title, and by absolute path from
// the recorded install folder or the library's folder, never by bare name.
#include "remote/core/program_presence.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/rendezvous.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::TempDir;

// Sets an environment variable for the life of the object and then puts the former state back, so
// one test's folders or PATH do not reach the next. The name is kept as a pointer and must outlive
// the object; the callers here pass literals.
class EnvVar {
  public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        // A variable that was unset before is removed again, since an empty value is not the same
        // as none.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A program that leaves a mark (its own path) in `marks` when it runs.
void writeMarkingProgram(const std::filesystem::path& file, const std::filesystem::path& marks) {
    std::filesystem::create_directories(file.parent_path());
    // Appending keeps one line per run, so a test can also see how many programs ran.
    testing::writeFile(file, "#!/bin/sh\necho \"$0\" >> '" + marks.string() + "'\n");
    ::chmod(file.c_str(), 0700);
}

// Waits until the program has written its whole mark (one line).
bool waitForMark(const std::filesystem::path& file) {
    // echo ends its line with the newline, so text without one at the end is still being written.
    const auto written = [&] {
        const std::string text = testing::readFile(file);
        return !text.empty() && text.back() == '\n';
    };
    for (int i = 0; i < 1000 && !written(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Looks once more, so a mark that arrived during the last of the 1000 sleeps of 10 ms (about
    // 10 s) still counts.
    return written();
}

// Members are built in order: config and marks use dir, so dir has to stay first.
class ProgramPresenceTest : public ::testing::Test {
  protected:
    TempDir dir;
    EnvVar config{"VASKORIA_CONFIG_DIR", (dir / "config").string()};
    std::filesystem::path marks = dir / "marks";

    void recordInstallFolder(const std::string& folder) {
        std::filesystem::create_directories(dir / "config");
        testing::writeFile(dir / "config" / kInstallRecordFile,
                           "[Install]\r\nValue1=" + folder + "\r\n");
    }
};

TEST_F(ProgramPresenceTest, TheRecordedInstallFolderCountsOnlyWhenItIsAnAbsoluteFolder) {
    const auto library = dir / "lib";
    EXPECT_EQ(installFolder(library), library) << "nothing recorded";
    std::filesystem::create_directories(dir / "install");
    recordInstallFolder((dir / "install").string());
    EXPECT_EQ(installFolder(library), dir / "install");
    recordInstallFolder("install");
    EXPECT_EQ(installFolder(library), library) << "a relative record depends on the current folder";
    recordInstallFolder((dir / "missing").string());
    EXPECT_EQ(installFolder(library), library);
}

TEST_F(ProgramPresenceTest, ProgramsAreFoundInOrderAndOnlyAsExecutableFiles) {
    const auto folder = dir / "install";
    writeMarkingProgram(folder / "DQU7700DG", marks);
    const std::array<std::string_view, 2> names = {"DQU7700", "DQU7700DG"};
    // The first name has no file yet, so the second is taken; once both exist, the order of the
    // names decides.
    EXPECT_EQ(findProgram(folder, names), folder / "DQU7700DG");
    writeMarkingProgram(folder / "DQU7700", marks);
    EXPECT_EQ(findProgram(folder, names), folder / "DQU7700");
    ::chmod((folder / "DQU7700").c_str(), 0600);
    EXPECT_EQ(findProgram(folder, names), folder / "DQU7700DG") << "not executable";
    // A folder normally carries execute permission too, so a check of that bit alone would take it
    // for a program.
    std::filesystem::create_directories(folder / "Genvo");
    EXPECT_EQ(findProgram(folder, std::array<std::string_view, 1>{"Genvo"}), std::nullopt);
    EXPECT_EQ(findProgram("install", names), std::nullopt) << "relative folder";
}

TEST_F(ProgramPresenceTest, StartsFromTheInstallFolderNeverFromThePathOrTheCurrentFolder) {
    // A program of that name where a bare-name start would find it.
    writeMarkingProgram(dir / "bin" / "Genvo", marks);
    writeMarkingProgram(dir / "cwd" / "Genvo", marks);
    EnvVar path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir / "cwd");

    // Built before any folder is recorded, yet the last start below must use the record: the
    // install folder has to be looked up at start, not kept from construction.
    RendezvousPresence presence(dir / "lib");
    const std::array<std::string_view, 1> genvo = {"Genvo"};
    const StartResult missing = presence.start(genvo);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find((dir / "lib").string()), std::string::npos) << missing.error;

    writeMarkingProgram(dir / "lib" / "Genvo", marks);
    EXPECT_TRUE(presence.start(genvo).started) << "from the library's folder";
    ASSERT_TRUE(waitForMark(marks));
    std::filesystem::create_directories(dir / "install");
    writeMarkingProgram(dir / "install" / "Genvo", marks);
    recordInstallFolder((dir / "install").string());
    // Without this, the line left by the first start would satisfy the next wait at once.
    std::filesystem::remove(marks);
    EXPECT_TRUE(presence.start(genvo).started) << "from the recorded folder";
    ASSERT_TRUE(waitForMark(marks));
    std::filesystem::current_path(oldCwd);
    // Exactly one line, with the recorded folder's path, shows that neither the library's copy nor
    // the two decoys ran on this start.
    EXPECT_EQ(testing::readFile(marks), (dir / "install" / "Genvo").string() + "\n");
}

TEST_F(ProgramPresenceTest, FindsAndClosesARunningProgramByItsWindowTitle) {
    std::filesystem::create_directories(dir / "run");
    ::chmod((dir / "run").c_str(), 0700);
    // A private runtime folder keeps the test from finding, or closing, a program the user has
    // open.
    EnvVar runtime("XDG_RUNTIME_DIR", (dir / "run").string());
    RendezvousPresence presence(dir / "lib");
    EXPECT_FALSE(presence.running("Genvo_Generator"));
    EXPECT_FALSE(presence.askToClose("Genvo_Generator"));

    WindowRendezvous window;
    int closes = 0;
    ASSERT_TRUE(window.registerTitle("Genvo_Generator", [&](auto) { ++closes; }));
    EXPECT_TRUE(presence.running("Genvo_Generator"));
    EXPECT_FALSE(presence.running("Oscilloscope DQU7700"));
    EXPECT_TRUE(presence.askToClose("Genvo_Generator"));
    window.handlePending();
    EXPECT_EQ(closes, 1);
}

TEST(LibraryFolder, IsTheFolderOfTheObjectHoldingTheAddress) {
    // Static storage places it inside this executable's image; a local on the stack would belong
    // to no loaded object.
    static int inThisProgram;
    char self[4096] = {};
    // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(folderOfObjectAt(&inThisProgram), std::filesystem::path(self).parent_path());
}

}  // namespace
}  // namespace vaskoria
