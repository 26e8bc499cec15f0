// The launcher's window with its real controls, a fake USB presence and temporary folders.
#include "launcher/ui/launcher_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <thread>

#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"
#include "platform/core/usb_presence.h"
#include "tests/support/gui_app.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::launcher {
namespace {

using testing::TempDir;
using testing::writeFile;

// Both members are read afresh on each ftdiCount call, so a test changes what the open window sees
// simply by assigning them between two timer calls. The count is filled in even when the status
// reports a failure.
struct FakePresence final : UsbPresence {
    FtStatusCode status = FtStatusCode::Ok;
    uint32_t ftdi = 0;
    int ftdiCalls = 0;
    FtStatusCode ftdiCount(uint32_t& count) override {
        ++ftdiCalls;
        count = ftdi;
        return status;
    }
    std::size_t cp210xCount() override { return 0; }
    std::size_t recorderCount() override { return 0; }
};

// The window is declared last and so destroyed first, while the lists its callbacks append to
// still exist. Keep it below them when adding members.
struct LauncherWindow : ::testing::Test {
    testing::RuntimeDir runtime;
    TempDir dir;
    LauncherFolders folders{dir / "settings", dir / "programs"};
    FakePresence presence;
    std::vector<QString> messages;
    std::vector<std::filesystem::path> opened;
    std::unique_ptr<TForm1> window;

    // Qt needs its application object before the first widget is built. Both folders start without
    // settings or programs, so a test that writes none sees a first start.
    void SetUp() override {
        testing::ensureGuiApp();
        std::filesystem::create_directories(folders.settings);
        std::filesystem::create_directories(folders.programs);
    }
    // Kept apart from SetUp so that a test can put ini files in place before the constructor runs,
    // or open a second window later. Messages go into a list instead of a modal box, which would
    // block the test.
    void open() {
        window = std::make_unique<TForm1>(
            presence, folders,
            [this](QWidget*, MessageKind, const QString& text) { messages.push_back(text); },
            [this](const std::filesystem::path& file) {
                opened.push_back(file);
                return true;
            });
        window->show();
    }
    void click(LauncherButton b) { window->button(b)->click(); }
    // Lets the window's queued work run (zero-delay timers, the rendezvous socket).
    void settle() {
        // Twenty rounds of 5 ms give queued work at least 100 ms.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(LauncherWindow, CreationRecordsTheFolderAndShowsTheStoredChoice) {
    // LPT4 is stored in decimal and shown in hexadecimal: 4660 is 0x1234, hence the "1234"
    // expected in C_Box.
    writeFile(folders.settings / "Oskira.ini", "[Hardware]\nHW_DSO=7700\nLPT4=4660\n");
    writeFile(folders.settings / "FGen.ini", "[Hardware]\nHW_Gen=71\n");
    open();
    EXPECT_EQ(window->windowTitle(), "Welcome to Orvanta VASKORIA v4.07");
    EXPECT_EQ(IniFile(folders.settings / "Vaskoria.ini").readString("Install", "Value1", ""),
              folders.programs.string());
    EXPECT_TRUE(window->button(LauncherButton::DQU7700)->isChecked());
    EXPECT_TRUE(window->button(LauncherButton::DG71)->isChecked());
    EXPECT_FALSE(window->button(LauncherButton::UsbNone)->isChecked());
    EXPECT_EQ(window->C_Box->currentText(), "1234");
    EXPECT_TRUE(window->C_Box->isEnabled());
    EXPECT_FALSE(window->RegistryEdit->isEnabled());
    EXPECT_FALSE(window->CheckBox1->isEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LauncherWindow, TheDetectedBoxFollowsTheFtdiCountEverySecond) {
    open();
    EXPECT_TRUE(window->Timer2->isActive());
    EXPECT_LE(window->Timer2->interval(), 1000);
    // The handler is called directly, so the test need not wait for the timer and sees each new
    // count at once.
    window->Timer2Timer();
    EXPECT_FALSE(window->CheckBox1->isChecked());
    presence.ftdi = 1;
    window->Timer2Timer();
    EXPECT_TRUE(window->CheckBox1->isChecked());
    presence.ftdi = 0;
    window->Timer2Timer();
    EXPECT_FALSE(window->CheckBox1->isChecked());
}

TEST_F(LauncherWindow, AFailingFtdiCountShowsOneBoxAndCloses) {
    open();
    presence.status = FtStatusCode::IoError;
    window->Timer2Timer();
    EXPECT_EQ(messages, std::vector<QString>{"GetFTDeviceCount - General IO Error."});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Timer2->isActive());
    // The count still fails while the queued work runs, so a timer left active or a second close
    // path could add another message here.
    settle();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(LauncherWindow, NoneIsPressedAgainInAnEmptyBox) {
    open();
    click(LauncherButton::DQU7700);
    EXPECT_FALSE(window->button(LauncherButton::UsbNone)->isChecked());
    // The second click releases the button and leaves nothing pressed in the box. None comes back
    // with the next Timer3Timer call, not with the click itself.
    click(LauncherButton::DQU7700);
    EXPECT_FALSE(window->button(LauncherButton::UsbNone)->isChecked());
    window->Timer3Timer();
    EXPECT_TRUE(window->button(LauncherButton::UsbNone)->isChecked());
    EXPECT_TRUE(window->Timer3->isActive());
}

TEST_F(LauncherWindow, AWrongAddressIsShownAndOkWaitsForIt) {
    open();
    click(LauncherButton::DQ730);
    EXPECT_TRUE(window->C_Box->isEnabled());
    // G is no hexadecimal digit, so the text cannot be an address. OK must then neither close the
    // window nor write a file.
    window->C_Box->setEditText("37G");
    EXPECT_EQ(window->Label2->text(), "Error!");
    EXPECT_TRUE(window->Label2->styleSheet().contains("red"));
    window->Button4->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(folders.settings / "Oskira.ini"));
    window->C_Box->setCurrentIndex(2);  // "3BC"
    EXPECT_EQ(window->Label2->text(), "");
    window->Button4->click();
    EXPECT_FALSE(window->isVisible());
    // 0x3BC is 3*256 + 11*16 + 12 = 956, the decimal form kept in the file.
    EXPECT_EQ(IniFile(folders.settings / "Oskira.ini").readInteger("Hardware", "LPT4", 0), 956);
    // The programs folder is empty, so the start fails, but by then the settings are saved and the
    // window is closed.
    EXPECT_EQ(messages, std::vector<QString>{"Error: DQ730 not found!"});
}

TEST_F(LauncherWindow, OkStartsTheChosenProgramByPath) {
    const auto mark = dir / "started";
    // A shell script stands in for the program and leaves a file behind as proof that it ran. A
    // generator chosen alone starts DQU7700DG.
    writeFile(folders.programs / "DQU7700DG", "#!/bin/sh\ntouch '" + mark.string() + "'\n");
    ::chmod((folders.programs / "DQU7700DG").c_str(), 0700);
    open();
    click(LauncherButton::DGU7700);
    window->Button4->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.empty());
    // The program runs in its own process, so its mark is awaited for up to 300 * 10 ms = 3 s.
    for (int i = 0; i < 300 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(mark));
    IniFile scope(folders.settings / "Oskira.ini");
    // Each default differs from the expected value, so a key that was never written fails the
    // check too.
    EXPECT_EQ(scope.readInteger("Menu_7700", "Hide_Scope", 0), 1);
    EXPECT_EQ(scope.readInteger("Hardware", "DemoMode", 1), 0);
}

TEST_F(LauncherWindow, CancelAndACloseFromOutsideWriteNothing) {
    open();
    click(LauncherButton::DQU7700);
    window->Button1->click();
    EXPECT_FALSE(window->isVisible());
    // The first window is gone before the second is made, so the caption search below can be
    // answered by the second alone.
    window.reset();
    open();
    click(LauncherButton::DQU7700);
    ASSERT_TRUE(findWindow(kLauncherCaption));
    ASSERT_TRUE(askToClose(kLauncherCaption));
    // The request is handled in this thread's event loop, so the window cannot close until events
    // are processed.
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(findWindow(kLauncherCaption));
    EXPECT_FALSE(std::filesystem::exists(folders.settings / "Oskira.ini"));
}

TEST_F(LauncherWindow, HelpOpensTheStartupFileByPath) {
    open();
    window->Button2->click();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(messages.size(), 1u);
    std::filesystem::create_directories(folders.programs / "Info");
    writeFile(folders.programs / "Info" / "Startup.chm", "help");
    window->Button2->click();
    // Comparing the whole list also shows that the first click, made while the file was absent,
    // opened nothing.
    EXPECT_EQ(opened,
              std::vector<std::filesystem::path>{folders.programs / "Info" / "Startup.chm"});
}

}  // namespace
}  // namespace vaskoria::launcher
