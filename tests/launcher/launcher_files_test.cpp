// The launcher's files and program starts against temporary settings and program folders.
#include "launcher/core/launcher_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/core/main_settings.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "platform/core/ini_file.h"
#include "platform/core/no_device_link.h"
#include "platform/core/usb_presence.h"
#include "remote/core/program_presence.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A program that leaves a mark when it runs.
void writeStub(const std::filesystem::path& program, const std::filesystem::path& mark) {
    // The parent folder is made first, since a planted folder does not exist yet when its first
    // stub is written.
    std::filesystem::create_directories(program.parent_path());
    // Single quotes keep a space in the mark's path from splitting it into two arguments of touch.
    writeFile(program, "#!/bin/sh\ntouch '" + mark.string() + "'\n");
    ::chmod(program.c_str(), 0700);
}

// Polls up to 300 times with 10 ms between looks, about three seconds, because a started program
// runs on its own time. The last look after the loop gives the answer.
bool appears(const std::filesystem::path& mark) {
    for (int i = 0; i < 300 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(mark);
}

// Fields not set here keep the defaults of LauncherChoice. DemoMode is set to false outright, so
// the saved files must show DemoMode=0.
LauncherChoice choice(int32_t dso, int32_t gen, int32_t recorder) {
    LauncherChoice c;
    c.HW_DSO = dso;
    c.HW_Gen = gen;
    c.USB_Recorder = recorder;
    c.DemoMode = false;
    return c;
}

// Holds an environment variable at a value for the object's scope. The variable belongs to the
// whole process, so the destructor puts it back for the tests that follow.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set is removed again. Setting it to "" would leave it present but
    // empty.
    ~EnvironmentValue() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Not copied: the name must outlive the object, as the string literals passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

// GoogleTest builds a new fixture for each test, so no settings carry over from one to the next.
// dir stays the first member, because the two paths are initialised from it.
struct LauncherFiles : ::testing::Test {
    TempDir dir;
    std::filesystem::path settings = dir / "settings";
    std::filesystem::path programs = dir / "programs";
    void SetUp() override {
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(programs);
    }
};

// Saves 7700/71 over files that already hold other keys: the changed values are replaced in place,
// and comments, foreign keys and foreign sections must survive.
TEST_F(LauncherFiles, WritesKeyByKeyAndKeepsTheOtherPrograms) {
    writeFile(settings / "Oskira.ini",
              "; the oscilloscope's settings\n[Status]\nRunning=0\n[Hardware]\nHW_DSO=0\n"
              "DemoMode=1\n[Menu_7700]\nDot_Join=1\n");
    writeFile(settings / "FGen.ini", "[Hardware]\nHW_Gen=4419\nPort=3\n[Wave]\nShape=2\n");
    // saveStep() works out the plan; carryOutSave() then writes the files and starts the programs,
    // so nothing on disk changes before the second call.
    const auto plan = saveStep(choice(7700, 71, 0), programs);
    const auto result = carryOutSave(plan, settings, programs);
    // A program that is not found gives a message but leaves written true: the settings stay
    // saved.
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.messages, std::vector<std::string>{"Error: DQU7700 not found!"});

    // Comparing the whole file shows that HW_Gen alone went from 4419 to 71.
    EXPECT_EQ(readFile(settings / "FGen.ini"), "[Hardware]\nHW_Gen=71\nPort=3\n[Wave]\nShape=2\n");
    const std::string scope = readFile(settings / "Oskira.ini");
    // rfind from position 0 can match at the very start or not at all, so a result of 0 means
    // "begins with". What the save adds further down is left open here.
    EXPECT_EQ(scope.rfind("; the oscilloscope's settings\n[Status]\nRunning=0\n[Hardware]\n"
                          "HW_DSO=7700\nDemoMode=0\n",
                          0),
              0u)
        << scope;
    // The rest is read back by key, so its place in the file does not matter. Each default differs
    // from the expected value, and a missing key therefore fails the check.
    IniFile written(settings / "Oskira.ini");
    EXPECT_EQ(written.readInteger("Menu_7700", "Dot_Join", 0), 1);
    EXPECT_EQ(written.readString("Path", "FilePath", ""), programs.string());
    EXPECT_EQ(IniFile(settings / "FGen7700.ini").readInteger("Hardware", "HW_Gen", 0), 71);
    EXPECT_EQ(IniFile(settings / "USB_rec.ini").readInteger("Hardware", "DemoMode", 1), 0);
}

TEST_F(LauncherFiles, AReadOnlySettingsFileIsReportedAndNothingStarts) {
    // The program is really there, so a missing mark means it was not started, not that it could
    // not be found.
    const auto mark = dir / "started";
    writeStub(programs / "DQU7700", mark);
    const std::string before = "[Hardware]\nHW_DSO=0\n";
    writeFile(settings / "Oskira.ini", before);
    ::chmod((settings / "Oskira.ini").c_str(), 0444);

    const auto result = carryOutSave(saveStep(choice(7700, 0, 0), programs), settings, programs);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"Unable to write to " + (settings / "Oskira.ini").string()});
    EXPECT_EQ(readFile(settings / "Oskira.ini"), before);
    // A start would run in the background; 200 ms gives a stub started by mistake time to leave
    // its mark before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST_F(LauncherFiles, ProgramsStartFromTheProgramFolderOnly) {
    // Same-named programs in the current folder and on the search path never run.
    const auto planted = dir / "planted";
    // Both planted stubs share one mark, so either of them running is noticed.
    const auto plantedMark = dir / "planted-ran";
    writeStub(planted / "DQ730", plantedMark);
    writeStub(planted / "DQ71_4476", plantedMark);
    // The planted folder comes first in the search, while /usr/bin and /bin stay so that a stub's
    // shell can still find touch.
    EnvironmentValue path("PATH", planted.string() + ":/usr/bin:/bin");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(planted);

    const auto result = carryOutSave(saveStep(choice(730, 0, 1), programs), settings, programs);
    // The working folder belongs to the whole process, so it is put back before the checks.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"Error: DQ730 not found!", "Error: DQ71_4476 not found!"}));

    const auto mark = dir / "recorder-ran";
    // Now one of the two programs exists: the missing DQ730 is still reported, and it must not
    // keep the recorder's program from starting.
    writeStub(programs / "DQ71_4476", mark);
    const auto again = carryOutSave(saveStep(choice(730, 0, 1), programs), settings, programs);
    EXPECT_EQ(again.messages, std::vector<std::string>{"Error: DQ730 not found!"});
    EXPECT_TRUE(appears(mark));
    // Looked at last, after both saves and after the real stub has had its time to run.
    EXPECT_FALSE(std::filesystem::exists(plantedMark));
}

TEST_F(LauncherFiles, StoredChoiceIsReadInRange) {
    EXPECT_EQ(readStoredChoice(settings), LauncherChoice{});  // a first run
    writeFile(settings / "FGen.ini", "[Hardware]\nHW_Gen=71\n");
    writeFile(settings / "Oskira.ini",
              "[Hardware]\nLPT_Port=2\nLPT4=632\nHW_DSO=710\nUSB_Recorder=2\nDemoMode=0\n");
    // HW_Gen comes from FGen.ini, the other values from Oskira.ini.
    auto c = readStoredChoice(settings);
    EXPECT_EQ(c, (LauncherChoice{710, 71, 2, false, 2, 632, false}));

    // Each number here is out of range, and the result is the default and not the nearest allowed
    // value: LPT4=70000, for instance, gives 888 and not 65535.
    writeFile(settings / "FGen.ini", "[Hardware]\nHW_Gen=72\n");
    writeFile(settings / "Oskira.ini",
              "[Hardware]\nLPT_Port=9\nLPT4=70000\nHW_DSO=5\nUSB_Recorder=-1\n");
    EXPECT_EQ(readStoredChoice(settings), LauncherChoice{});
}

TEST_F(LauncherFiles, TheInstallRecordIsWhereTheRemoteLibrariesLook) {
    const auto config = dir / "config" / "Orvanta";  // not made yet
    EnvironmentValue configDir("VASKORIA_CONFIG_DIR", config.string());
    // An empty string means success; otherwise the returned text is the message to show. The two
    // missing folder levels are made on the way.
    EXPECT_EQ(recordInstallFolder(config, programs), "");
    // No folder is passed here: the reader finds the record through VASKORIA_CONFIG_DIR, which
    // must therefore lead to the folder just written.
    EXPECT_EQ(recordedInstallFolder(), programs);

    writeFile(settings / "Vaskoria.ini", "[Install]\nValue1=/old\n");
    ::chmod((settings / "Vaskoria.ini").c_str(), 0444);
    EXPECT_EQ(recordInstallFolder(settings, programs),
              "Unable to write to " + (settings / "Vaskoria.ini").string());
}

// Runs the launcher's writer against the oscilloscope's own reader, so a key renamed on one side
// alone shows up here.
TEST_F(LauncherFiles, TheOscilloscopeReadsTheMenuKeysWritten) {
    struct Case {
        LauncherChoice choice;
        int hideScope, noScope, noGenerator;
    };
    // No oscilloscope (0/7700) hides the scope, no generator (7700/0) sets NoGenerator, and with
    // both (7700/4419) all three flags are 0.
    for (const auto& c : {Case{choice(0, 7700, 0), 1, 1, 0}, Case{choice(7700, 0, 0), 0, 0, 1},
                          Case{choice(7700, 4419, 0), 0, 0, 0}}) {
        // Each case starts without the keys of the one before. remove() does not fail when there
        // is no file, as on the first pass.
        std::filesystem::remove(settings / "Oskira.ini");
        ASSERT_TRUE(carryOutSave(saveStep(c.choice, programs), settings, programs).written);
        ScopeState state;
        readCreationSettings(IniFile(settings / "Oskira.ini"), state, dqu7700Profile());
        EXPECT_EQ(state.flags.HideScope, c.hideScope) << c.choice.HW_DSO << "/" << c.choice.HW_Gen;
        EXPECT_EQ(state.flags.NoScope, c.noScope) << c.choice.HW_DSO << "/" << c.choice.HW_Gen;
        EXPECT_EQ(state.flags.NoGenerator, c.noGenerator)
            << c.choice.HW_DSO << "/" << c.choice.HW_Gen;
        EXPECT_EQ(state.flags.DemoMode, 0);
    }
}

// Answers with whatever the test puts in its fields. The count is filled in even when the status
// is a failure.
struct FakePresence final : UsbPresence {
    FtStatusCode status = FtStatusCode::Ok;
    uint32_t ftdi = 0;
    std::size_t cp210x = 0;
    std::size_t recorders = 0;
    FtStatusCode ftdiCount(uint32_t& count) override {
        count = ftdi;
        return status;
    }
    std::size_t cp210xCount() override { return cp210x; }
    std::size_t recorderCount() override { return recorders; }
};

TEST(UsbPresence, AnyInstrumentTicksTheBox) {
    struct Case {
        uint32_t ftdi;
        std::size_t cp210x, recorders;
        bool detected;
    };
    // Each of the three sources is tried alone, since one of them must be enough to set detected.
    for (const auto& c : {Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{0, 2, 0, true},
                          Case{0, 0, 1, true}, Case{3, 1, 1, true}}) {
        FakePresence presence;
        presence.ftdi = c.ftdi;
        presence.cp210x = c.cp210x;
        presence.recorders = c.recorders;
        const auto reading = readUsbPresence(presence);
        EXPECT_EQ(reading.detected, c.detected) << c.ftdi << c.cp210x << c.recorders;
        EXPECT_EQ(reading.error, "");
    }
    // A recorder is present too, yet the failed count must still be reported.
    FakePresence failing;
    failing.status = FtStatusCode::DeviceNotFound;
    failing.recorders = 1;
    EXPECT_EQ(readUsbPresence(failing).error, "GetFTDeviceCount - Device Not Found.");
}

TEST(UsbPresence, Cp210xInterfacesFromSysfs) {
    TempDir sys;
    EXPECT_EQ(countCp210xInterfaces(sys.path()), 0u);  // no driver folder
    const auto driver = sys / "bus/usb/drivers/cp210x";
    // The driver folder also holds entries that are not interfaces, a folder and the control
    // files; they must not be counted.
    std::filesystem::create_directories(driver / "module");
    for (const char* file : {"bind", "unbind", "new_id", "remove_id", "uevent"})
        writeFile(driver / file, "");
    EXPECT_EQ(countCp210xInterfaces(sys.path()), 0u);
    std::filesystem::create_directories(sys / "devices/usb1/1-1.4/1-1.4:1.0");
    std::filesystem::create_directory_symlink(sys / "devices/usb1/1-1.4/1-1.4:1.0",
                                              driver / "1-1.4:1.0");
    // This link's target does not exist and it still counts, which makes two: the links themselves
    // are counted, not the devices behind them.
    std::filesystem::create_directory_symlink(sys / "devices/gone", driver / "2-3:1.0");
    EXPECT_EQ(countCp210xInterfaces(sys.path()), 2u);
}

// Returns the whole list whatever ids are asked for, so the caller has to compare the ids itself.
struct FakeHidBus final : HidBus {
    std::vector<HidDeviceInfo> devices;
    std::vector<std::pair<uint16_t, uint16_t>> asked;
    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override {
        asked.emplace_back(vendorId, productId);
        return devices;
    }
    std::unique_ptr<HidDevice> open(const HidDeviceInfo&) override {
        // Counting must do with the listing; opening a device fails the test.
        ADD_FAILURE() << "presence opened a HID device";
        return nullptr;
    }
};

TEST(UsbPresence, ARecorderCountsWhereverItIsListed) {
    FakeHidBus bus;
    const HidDeviceInfo recorder{"/dev/hidraw1", 0x2B47, 0x4476, "", "", ""};
    const HidDeviceInfo keyboard{"/dev/hidraw0", 0x046D, 0xC31C, "", "", ""};
    // Differs from the recorder in the product id alone, 0x4477 against 0x4476, so matching the
    // vendor is not enough.
    const HidDeviceInfo sameVendor{"/dev/hidraw2", 0x2B47, 0x4477, "", "", ""};
    EXPECT_EQ(countRecorders(bus), 0u);
    bus.devices = {recorder, keyboard};  // a foreign device listed after the recorder
    EXPECT_EQ(countRecorders(bus), 1u);
    bus.devices = {keyboard, sameVendor};
    EXPECT_EQ(countRecorders(bus), 0u);

    testing::TempDir sys;
    NoDeviceLink ftdi;
    // The system's own reader on an empty sysfs folder and a link without devices: the recorder
    // alone must set detected, and without an error.
    SystemUsbPresence presence(ftdi, sys.path(), bus);
    bus.devices = {recorder, keyboard};
    const auto reading = readUsbPresence(presence);
    EXPECT_TRUE(reading.detected);
    EXPECT_EQ(reading.error, "");
}

}  // namespace
}  // namespace vaskoria
