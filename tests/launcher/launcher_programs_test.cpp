// End to end: the launcher's window starts the real programs of the suite from a temporary
// program folder, with temporary settings; and the real launcher program, headless.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "launcher/ui/launcher_window.h"
#include "platform/core/ini_file.h"
#include "platform/core/no_device_link.h"
#include "platform/core/rendezvous.h"
#include "platform/core/usb_presence.h"
#include "tests/support/gui_app.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn so that the
// launcher gets the variables set by Installation.
extern char** environ;

namespace vaskoria::launcher {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The programs' windows are found and closed by these titles, so they must follow what the
// programs show. The blank at the start belongs to the title.
constexpr const char* kScopeTitle = "Oscilloscope DQU7700";
constexpr const char* kLoggerTitle = " Recorder / Logger";

// Asks done() first and then looks at the clock, so a condition that already holds succeeds
// without a wait. Qt's events are handled between the looks, because the test's own window lives
// in this thread. done() runs on every pass and may have effects of its own, as the waitpid call
// below has.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::filesystem::path binDir() {
    const char* dir = std::getenv("VASKORIA_BIN_DIR");
    // An empty path stands for a variable that is not set; the tests assert on it before they use
    // the folder.
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Sets environment variables for the test's life (the started programs inherit them).
class Environment {
  public:
    // The old value is copied before it is overwritten. The name is kept as a pointer, so it has
    // to be a literal or something else that outlives the object.
    void set(const char* name, const std::string& value) {
        const char* old = ::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~Environment() {
        // Backwards, so that a variable set twice ends at its first value: with A replaced by B
        // and then C, the list holds A, B, and undoing it from the end gives B, then A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A private home, settings, data and runtime folder for the launcher and what it starts.
struct Installation {
    testing::RuntimeDir runtime;
    TempDir dir;
    // Declared after dir and so destroyed before it: the variables are restored before the folder
    // they point into goes away.
    Environment env;
    std::filesystem::path settings = dir / "settings";
    std::filesystem::path programs = dir / "programs";
    // The program folder alone is made here; a test that needs the settings folder beforehand
    // makes it itself.
    Installation() {
        std::filesystem::create_directories(programs);
        env.set("HOME", dir.path().string());
        env.set("VASKORIA_CONFIG_DIR", settings.string());
        env.set("XDG_CONFIG_HOME", (dir / "xdg-config").string());
        env.set("XDG_DATA_HOME", (dir / "xdg-data").string());
        // Qt's offscreen platform needs no display, so the started programs can run on a build
        // machine.
        env.set("QT_QPA_PLATFORM", "offscreen");
    }
    // The built program, as a file of the program folder.
    void install(const std::string& name) {
        std::error_code ec;
        // A hard link is quick and makes the program a real file of this folder, where a symbolic
        // link would lead back to the build's folder. It cannot cross file systems; the error code
        // then leads to a copy, which throws if it fails too.
        std::filesystem::create_hard_link(binDir() / name, programs / name, ec);
        if (ec) std::filesystem::copy_file(binDir() / name, programs / name);
    }
};

// Reports no instruments and no error, so the result does not depend on what is plugged into the
// test machine.
struct NoUsb final : UsbPresence {
    FtStatusCode ftdiCount(uint32_t& count) override {
        count = 0;
        return FtStatusCode::Ok;
    }
    std::size_t cp210xCount() override { return 0; }
    std::size_t recorderCount() override { return 0; }
};

TEST(LauncherPrograms, DemoModeStartsTheChosenProgramsFromTheProgramFolder) {
    ASSERT_FALSE(binDir().empty()) << "VASKORIA_BIN_DIR names the build's bin folder";
    // Qt needs its application object before a widget is created.
    testing::ensureGuiApp();
    Installation suite;
    // Choosing both the 7700 oscilloscope and the 7700 generator starts this program, not DQU7700.
    suite.install("DQU7700DG");
    suite.install("DQ71_4476");
    // Same-named programs in the current folder and on the search path never run.
    const auto planted = suite.dir / "planted";
    const auto plantedMark = suite.dir / "planted-ran";
    for (const char* name : {"DQU7700DG", "DQ71_4476"}) {
        std::filesystem::create_directories(planted);
        writeFile(planted / name, "#!/bin/sh\ntouch '" + plantedMark.string() + "'\n");
        ::chmod((planted / name).c_str(), 0700);
    }
    // The planted folder is searched first, and the old PATH follows so that the usual tools are
    // still found.
    suite.env.set("PATH", planted.string() + ":" + (::getenv("PATH") ? ::getenv("PATH") : ""));
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(planted);

    NoUsb usb;
    std::vector<QString> messages;
    // Messages are collected in the vector, so no dialog can hold up the test waiting for an
    // answer.
    TForm1 window(
        usb, {suite.settings, suite.programs},
        [&](QWidget*, MessageKind, const QString& text) { messages.push_back(text); },
        [](const std::filesystem::path&) { return true; });
    window.show();
    for (auto b : {LauncherButton::DQU7700, LauncherButton::DGU7700, LauncherButton::M4476})
        window.button(b)->click();
    window.GrSpeedButton1->click();  // "Demo Mode"
    // The click has carried out the save and the starts by now, so the working folder can be put
    // back.
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(window.isVisible());
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

    ASSERT_TRUE(waitFor([] { return findWindow(kScopeTitle); }, 90s))
        << "the oscilloscope never showed its window";
    const auto scopeFile = suite.settings / "Oskira.ini";
    EXPECT_EQ(IniFile(scopeFile).readInteger("Status", "Running", 0), 1);
    ASSERT_TRUE(askToClose(kScopeTitle));
    ASSERT_TRUE(waitFor([&] { return !findWindow(kScopeTitle); }, 60s));
    // The window goes before the file is finished, hence a second wait. The file is opened anew on
    // each look to see the latest contents, and the default of 1 makes a missing key count as
    // still running.
    ASSERT_TRUE(
        waitFor([&] { return IniFile(scopeFile).readInteger("Status", "Running", 1) == 0; }, 30s));
    // The recorder/logger program started beside it, in demo mode; its close dismisses the demo
    // message and writes its close pass.
    ASSERT_TRUE(waitFor([] { return findWindow(kLoggerTitle); }, 90s))
        << "the recorder/logger never showed its window";
    const auto loggerFile = suite.settings / "USB_rec.ini";
    EXPECT_EQ(IniFile(loggerFile).readInteger("Status", "Running", 0), 1);
    ASSERT_TRUE(askToClose(kLoggerTitle));
    ASSERT_TRUE(waitFor([&] { return !findWindow(kLoggerTitle); }, 60s));
    ASSERT_TRUE(
        waitFor([&] { return IniFile(loggerFile).readInteger("Status", "Running", 1) == 0; }, 30s));
    // Both programs have shown their windows and closed by now, so a planted one would have had
    // time to leave its mark.
    EXPECT_FALSE(std::filesystem::exists(plantedMark));

    // The launcher's writes stay beside the oscilloscope's close pass.
    IniFile scope(scopeFile);
    // The defaults are the opposite of what is expected, or at least different, so a key that was
    // lost fails the check.
    EXPECT_EQ(scope.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_EQ(scope.readInteger("Hardware", "HW_DSO", 0), 7700);
    EXPECT_EQ(scope.readInteger("Hardware", "USB_Recorder", 0), 1);
    EXPECT_EQ(scope.readString("Path", "FilePath", ""), suite.programs.string());
    EXPECT_EQ(scope.readInteger("Menu_7700", "No_Gen", 1), 0);
    EXPECT_EQ(scope.readInteger("Menu_7700", "No_Scope", 1), 0);
    // A key from the program's close, found beside the launcher's keys in the same file, shows
    // that neither writer dropped the other's.
    EXPECT_TRUE(scope.hasKey("ScopeMainForm_7700", "Left")) << readFile(scopeFile);
    EXPECT_EQ(IniFile(suite.settings / "FGen7700.ini").readInteger("Hardware", "HW_Gen", 0), 7700);
    IniFile logger(loggerFile);
    EXPECT_EQ(logger.readInteger("Hardware", "DemoMode", 0), 1);
    EXPECT_TRUE(logger.hasKey("ScopeMainForm_usb", "Status")) << readFile(loggerFile);
}

// Runs the launcher as a process of its own. It must record its folder at the start, and closing
// its window from outside must save no choice.
TEST(LauncherPrograms, TheLauncherProgramRecordsItsFolderAndClosesFromOutside) {
    ASSERT_FALSE(binDir().empty()) << "VASKORIA_BIN_DIR names the build's bin folder";
    Installation suite;
    std::filesystem::create_directories(suite.settings);
    // Holds a comment and a stored choice, so that any rewriting of the file on close would show
    // in the comparison at the end.
    const std::string scopeSettings = "; mine\n[Hardware]\nHW_DSO=730\nLPT4=632\n";
    writeFile(suite.settings / "Oskira.ini", scopeSettings);

    const std::string program = (binDir() / "Vaskoria").string();
    // posix_spawn wants a list of char pointers ended by a null pointer. program must stay alive
    // as long as the list points into it.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), ::environ), 0);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the launcher runs and its pid once it has ended. That
    // call also collects the process, so it must not be repeated after it has returned true;
    // waitFor() stops there.
    auto exited = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
    const bool shown = waitFor([&] { return findWindow(kLauncherCaption); }, 60s);
    // ASSERT_TRUE leaves the test at once, so the launcher is ended first and does not stay
    // behind.
    if (!shown) ::kill(pid, SIGKILL);
    ASSERT_TRUE(shown) << "the launcher never showed its window";
    EXPECT_EQ(IniFile(suite.settings / "Vaskoria.ini").readString("Install", "Value1", ""),
              binDir().string());

    ASSERT_TRUE(askToClose(kLauncherCaption));
    const bool ended = waitFor(exited, 60s);
    // After the kill a blocking waitpid collects the process, so that no zombie is left.
    if (!ended) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0);
    ASSERT_TRUE(ended);
    // The exit code has a meaning only if the process ended by itself, so WIFEXITED is asked
    // first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(suite.settings / "Oskira.ini"), scopeSettings);
    EXPECT_FALSE(std::filesystem::exists(suite.settings / "FGen.ini"));
}

}  // namespace
}  // namespace vaskoria::launcher
