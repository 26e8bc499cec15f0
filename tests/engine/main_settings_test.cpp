// The main settings file: creation reads, checked values, and the write pass of the close.
#include "engine/core/main_settings.h"
#include "engine/core/model_profile.h"
#include "engine/core/usb_back_end.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sstream>
#include <utility>

#include "tests/engine/lifecycle_fixture.h"

namespace vaskoria::testing {
namespace {

using SectionKeys = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Sections in the order they appear, each with its keys in order; values by "Section/Key".
struct ParsedIni {
    // A vector and not a map, because the tests compare the order of sections and keys as well as
    // their presence.
    SectionKeys sections;
    std::map<std::string, std::string> values;
};

// Handles blank lines, [section] lines and key=value lines. A key needs a section line above it,
// since it is filed under the last section read. Comment lines are not recognised.
ParsedIni parse(const std::string& text) {
    ParsedIni ini;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            // size() - 2 drops both brackets: "[Status]" has 8 characters and gives the 6 of
            // "Status".
            ini.sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        const auto eq = line.find('=');
        ini.sections.back().second.push_back(line.substr(0, eq));
        // The value runs from the first '=' to the end of the line, so a further '=' stays part of
        // it.
        ini.values[ini.sections.back().first + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

TEST_F(LifecycleTest, FromAnEmptyFileTheCloseWritesEveryKeyInOrderWithRunningCleared) {
    start();
    ASSERT_TRUE(close());
    const ParsedIni ini = parse(readFile(settingsFile()));
    // The whole lists are compared, so a missing, extra, doubled or moved key fails. A key added
    // to the write pass has to be added here at the same place.
    const SectionKeys expected = {
        {"Status", {"Running"}},
        {"ScopeMainForm_7700",
         {"Top", "Left", "Width", "Height", "Probe_CH1", "Probe_CH2", "Status"}},
        {"EditForm_7700", {"Width", "Height"}},
        {"EditForm_730rec", {"Width", "Height"}},
        {"Big_Screen", {"Top", "Left", "Width", "Height", "Visible"}},
        {"Big_Screen_ctrl", {"Top", "Left", "Width", "Height"}},
        {"ThresholdOptions", {"Top", "Left"}},
        {"Wave_Parameters", {"Top", "Left", "Width", "Height"}},
        {"Calibration_7700",
         {"trg_ch1_min", "trg_ch1_mid", "trg_ch1_max", "trg_ch2_min", "trg_ch2_mid", "trg_ch2_max",
          "trg_ext_mid", "offs_1",      "offs_2",      "v5_offs1",    "v5_offs2",    "v15mv_offs1",
          "v15mv_offs2", "v5mv_offs1",  "v5mv_offs2",  "f5us_offs1",  "f10us_offs1", "f20us_offs1",
          "f5us_offs2",  "f10us_offs2", "f20us_offs2", "Ch1_pos0",    "Ch1_pos1",    "Ch1_pos2",
          "Ch2_pos0",    "Ch2_pos1",    "Ch2_pos2",    "Ch1_ad0",     "Ch1_ad1",     "Ch1_ad2",
          "Ch2_ad0",     "Ch2_ad1",     "Ch2_ad2"}},
        {"Menu_7700",
         {"BrightGrid_rec", "BrightGrid_dso", "Dot_Join", "HWdialog", "FolderCreated", "RMS_on",
          "dBm_on", "Rate_on", "Hide_Scope", "NoNote", "LPT_Speed_Slow", "SaveRecallLastSettings",
          "ShowHistoryHint", "ClearDisplay", "Ch1RiseFallThreshold", "Ch2RiseFallThreshold",
          "Ch1WidthThreshold", "Ch2WidthThreshold"}},
        {"Persistence",
         {"NormalPersistence", "Persistence_with_Intensity_Grading", "VariablePersistence",
          "Number_of_Acquisitions", "LowColor", "HighColor", "Duration", "Duration2"}},
        {"Hardware", {"LPT_Port", "LPT4", "DemoMode"}},
        {"Colors_7700",
         {"DefaultColors", "Background", "Ch1", "Ch2", "Math1", "Math2", "Dark_Grid", "Bright_Grid",
          "Time_Marker"}},
    };
    EXPECT_EQ(ini.sections, expected);

    const std::pair<const char*, const char*> values[] = {
        {"Status/Running", "0"},
        {"ScopeMainForm_7700/Top", "5"},
        {"ScopeMainForm_7700/Width", "809"},
        {"ScopeMainForm_7700/Probe_CH1", "1"},
        {"ScopeMainForm_7700/Status", "1"},
        {"Calibration_7700/trg_ch1_mid", "93"},
        {"Calibration_7700/offs_2", "124"},
        {"Calibration_7700/Ch2_ad2", "164"},
        {"Menu_7700/Dot_Join", "1"},
        {"Menu_7700/HWdialog", "1"},       // no instrument: nothing was calibrated
        {"Menu_7700/FolderCreated", "1"},  // made on this first run
        {"Menu_7700/Hide_Scope", "0"},
        {"Menu_7700/ShowHistoryHint", "1"},
        {"Menu_7700/Ch1WidthThreshold", "5"},
        {"Persistence/NormalPersistence", "1"},
        {"Persistence/Number_of_Acquisitions", "0"},
        {"Persistence/HighColor", "32"},
        {"Persistence/Duration", "15"},
        {"Persistence/Duration2", "31"},
        {"Hardware/LPT4", "888"},
        {"Hardware/DemoMode", "1"},  // no instrument answered
        {"Colors_7700/Background", "16121855"},
        {"Colors_7700/Ch1", "14417920"},
        {"Colors_7700/Time_Marker", "4194432"},
    };
    // at() throws for a key the file lacks, so a missing key cannot pass as an empty value.
    for (const auto& [key, value] : values) EXPECT_EQ(ini.values.at(key), value) << key;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Documents" / "My DQU7700"));
    EXPECT_EQ(state().folders.UserDataFolder, dir.path() / "Documents" / "My DQU7700");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "share" / "Orvanta" / "VASKORIA"));
}

TEST_F(LifecycleTest, CreationReadsMatchKeysWithoutRegardToCase) {
    // MENU_7700, HIDE_SCOPE and hardware must find what the close writes as Menu_7700, Hide_Scope
    // and Hardware. LPT4 is stored in decimal: 4660 is 0x1234, while the setup dialog takes
    // hexadecimal.
    writeSettings(
        "[MENU_7700]\nHIDE_SCOPE=1\nno_gen=1\nRate_on=1\nBrightGrid_dso=1\n"
        "[hardware]\nDemoMode=1\nLPT4=4660\n[Colors_7700]\nCh1=255\n"
        "[Calibration_7700]\noffs_1=130\nCh1_pos1=40\n[ScopeMainForm_7700]\nLeft=100\n");
    lifecycle().formCreate();
    const auto& s = state();
    EXPECT_EQ(s.flags.HideScope, 1);
    EXPECT_EQ(s.flags.NoGenerator, 1);
    EXPECT_EQ(s.display.ShowSampleRate, 1);
    EXPECT_EQ(s.flags.DemoMode, 1);
    EXPECT_EQ(s.flags.LptCustomAddress, 4660);
    EXPECT_EQ(s.colors.ColorCh1, 255u);
    EXPECT_EQ(s.colors.GridColor, s.colors.ColorBrightGrid);  // "Bright Grid" ticked
    EXPECT_EQ(s.calibration.offs_1, 130);
    // Creation also carries offs_1 into Ch1OffsetBase, so both must hold the stored 130.
    EXPECT_EQ(s.channels.Ch1OffsetBase, 130);
    EXPECT_EQ(s.calibration.Ch1_pos1, 40);
    EXPECT_EQ(s.places.mainWindow.Left, 100);
    EXPECT_EQ(s.places.mainWindow.Top, 5);  // missing: the designed place
}

TEST_F(LifecycleTest, StoredValuesThatIndexTablesAreCheckedOnReading) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        // A pointer to member names the field to check, so one loop covers several fields of
        // DisplayState.
        int32_t DisplayState::*value;
        int32_t expected;
    };
    // Pairs of rows straddle a limit: Duration is kept up to 31, Duration2 up to 255, a rise and
    // fall threshold up to 1 and a width threshold up to 10. One beyond gives the default, as do a
    // Duration of -1 and a width that is not a number.
    const Case cases[] = {
        {"Persistence", "Duration", "8", &DisplayState::PersistenceDepthMask, 8},
        {"Persistence", "Duration", "31", &DisplayState::PersistenceDepthMask, 31},
        {"Persistence", "Duration", "32", &DisplayState::PersistenceDepthMask, 15},
        {"Persistence", "Duration", "-1", &DisplayState::PersistenceDepthMask, 15},
        {"Persistence", "Duration2", "255", &DisplayState::PersistenceDuration, 255},
        {"Persistence", "Duration2", "256", &DisplayState::PersistenceDuration, 31},
        {"Menu_7700", "Ch1RiseFallThreshold", "1", &DisplayState::Ch1RiseFallThreshold, 1},
        {"Menu_7700", "Ch2RiseFallThreshold", "2", &DisplayState::Ch2RiseFallThreshold, 0},
        {"Menu_7700", "Ch1WidthThreshold", "10", &DisplayState::Ch1WidthThreshold, 10},
        {"Menu_7700", "Ch2WidthThreshold", "11", &DisplayState::Ch2WidthThreshold, 5},
        {"Menu_7700", "Ch1WidthThreshold", "x", &DisplayState::Ch1WidthThreshold, 5},
    };
    for (const Case& c : cases) {
        // A fresh folder and state for each row, so a value read earlier cannot pass for the
        // default.
        TempDir d;
        IniFile ini(d / "Oskira.ini");
        ini.writeString(c.section, c.key, c.stored);
        ScopeState s;
        readThresholdSettings(ini, s, dqu7700Profile());
        readPersistenceDepths(ini, s, dqu7700Profile());
        EXPECT_EQ(s.display.*c.value, c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(LifecycleTest, AProbeKeyOfTenStartsThatChannelWithTheX10ProbeAndNoWarning) {
    // A factor of 10 is acted on by pressing the probe button, not just by storing the number;
    // Probe_CH2=1 must press nothing.
    writeSettings("[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\nProbe_CH1=10\nProbe_CH2=1\n");
    start();
    EXPECT_TRUE(hooks.called("pressProbeX10:1"));
    EXPECT_FALSE(hooks.called("pressProbeX10:2"));
    EXPECT_EQ(state().channels.ProbeWarningOff, 1);
    ASSERT_TRUE(close());
    // 0 is the default passed in, so a 10 can only come from the file.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("ScopeMainForm_7700", "Probe_CH1", 0), 10);
}

TEST_F(LifecycleTest, ACloseBeforeTheSecondStageKeepsTheKeysOnlyThatStageReads) {
    writeSettings("[ScopeMainForm_7700]\nProbe_CH1=10\n[Persistence]\nDuration=31\n");
    lifecycle().formCreate();
    lifecycle().startupTick();  // first tick only
    // Probe_CH1 and Duration have not been read yet, so the state still holds its defaults of 1
    // and 15. Writing those would replace the user's 10 and 31; the close must leave both keys as
    // they are.
    ASSERT_TRUE(close());
    IniFile ini(settingsFile());
    EXPECT_EQ(ini.readInteger("ScopeMainForm_7700", "Probe_CH1", 0), 10);
    EXPECT_EQ(ini.readInteger("Persistence", "Duration", 0), 31);
    // The fallback is 1 here, so the 0 proves that the close did write the key.
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    // Calibration is read at creation, so its keys are written even in this short run; 124 is the
    // default, as the file had none.
    EXPECT_EQ(ini.readInteger("Calibration_7700", "offs_1", 0), 124);
}

// A calibration key left out here is never written to the file, so its value would be the default
// anyway and go unchecked.
const char* const kCalibrationKeyNames[] = {
    "trg_ch1_min", "trg_ch1_mid", "trg_ch1_max", "trg_ch2_min", "trg_ch2_mid", "trg_ch2_max",
    "trg_ext_mid", "offs_1",      "offs_2",      "v5_offs1",    "v5_offs2",    "v15mv_offs1",
    "v15mv_offs2", "v5mv_offs1",  "v5mv_offs2",  "f5us_offs1",  "f10us_offs1", "f20us_offs1",
    "f5us_offs2",  "f10us_offs2", "f20us_offs2", "Ch1_pos0",    "Ch1_pos1",    "Ch1_pos2",
    "Ch2_pos0",    "Ch2_pos1",    "Ch2_pos2",    "Ch1_ad0",     "Ch1_ad1",     "Ch1_ad2",
    "Ch2_ad0",     "Ch2_ad1",     "Ch2_ad2"};

// Every calibration value at the ends of 32 bits: each takes its default, so nothing that
// computes with them (the DAC values, the trigger level, the ground level) can overflow.
TEST_F(LifecycleTest, CalibrationValuesOutOfRangeTakeTheirDefaults) {
    // 256 is the first value past 255, which the second half of the test shows to be accepted for
    // trg_ch1_max.
    for (const char* stored : {"2147483647", "-2147483648", "256"}) {
        SCOPED_TRACE(stored);
        TempDir d;
        IniFile ini(d / "Oskira.ini");
        for (const char* key : kCalibrationKeyNames)
            ini.writeString("Calibration_7700", key, stored);
        ScopeState s;
        readCreationSettings(ini, s, dqu7700Profile());
        // Compares the whole structure with a fresh one, whose values are the defaults.
        EXPECT_TRUE(s.calibration == CalibrationState{});
    }
    TempDir d;
    IniFile ini(d / "Oskira.ini");
    // Values inside the ranges must pass unchanged, including a negative offset and a zero; a
    // check that refused everything would fail here.
    ini.writeString("Calibration_7700", "trg_ch1_max", "255");
    ini.writeString("Calibration_7700", "v5_offs1", "-49");
    ini.writeString("Calibration_7700", "Ch1_ad2", "0");
    ScopeState s;
    readCreationSettings(ini, s, dqu7700Profile());
    EXPECT_EQ(s.calibration.trg_ch1_max, 255);
    EXPECT_EQ(s.calibration.v5_offs1, -49);
    EXPECT_EQ(s.calibration.Ch1_ad2, 0);
}

// Places, sizes and the other numbers that place or compute: out of range, the default (the
// value in force); in range, the stored value. Read through the whole start-up.
TEST_F(LifecycleTest, StoredPlacesSizesAndAddressesAreBoundedOnReading) {
    // Some values sit right at a limit of 16384: Big_Screen Top=-16384 and Big_Screen_ctrl
    // Height=16384 are kept, while Left=16385 gives 20 and Width=-1 gives 0. LPT4=70000 does not
    // fit a 16-bit address and gives 888.
    writeSettings(
        "[Hardware]\nDemoMode=1\nLPT4=70000\nLPT_Port=9\n"
        "[ScopeMainForm_7700]\nTop=2147483647\nLeft=-2147483648\nWidth=2147483647\n"
        "Height=2147483647\nProbe_CH1=2147483647\nProbe_CH2=-1\n"
        "[Big_Screen]\nTop=-16384\nLeft=16385\nWidth=2147483647\nHeight=480\n"
        "[Big_Screen_ctrl]\nWidth=-1\nHeight=16384\n"
        "[ThresholdOptions]\nTop=99999\nLeft=12\n"
        "[Wave_Parameters]\nTop=-2147483648\nWidth=2147483647\n"
        "[EditForm_7700]\nWidth=2147483647\nHeight=300\n"
        "[EditForm_730rec]\nWidth=320\nHeight=-5\n");
    start();
    const auto& p = state().places;
    const std::pair<const char*, int64_t> cases[] = {
        {"main Top", p.mainWindow.Top},
        {"main Left", p.mainWindow.Left},
        {"main Width", p.mainWindow.Width},
        {"main Height", p.mainWindow.Height},
        {"big Top", p.bigScreen.Top},
        {"big Left", p.bigScreen.Left},
        {"big Width", p.bigScreen.Width},
        {"big Height", p.bigScreen.Height},
        {"ctrl Width", p.bigScreenCtrl.Width},
        {"ctrl Height", p.bigScreenCtrl.Height},
        {"threshold Top", p.thresholdOptions.Top},
        {"threshold Left", p.thresholdOptions.Left},
        {"params Top", p.waveParameters.Top},
        {"params Width", p.waveParameters.Width},
        {"edit Width", p.editForm7700.Width},
        {"edit Height", p.editForm7700.Height},
        {"rec Width", p.editForm730rec.Width},
        {"rec Height", p.editForm730rec.Height},
        {"LPT4", state().flags.LptCustomAddress},
        {"LPT_Port", state().flags.LptPortIndex},
        {"Probe_CH1", static_cast<int64_t>(state().channels.Ch1ProbeFactor)},
        {"Probe_CH2", static_cast<int64_t>(state().channels.Ch2ProbeFactor)},
    };
    const std::map<std::string, int64_t> expected = {
        {"main Top", 5},     {"main Left", 6},       {"main Width", 809},  {"main Height", 588},
        {"big Top", -16384}, {"big Left", 20},       {"big Width", 1009},  {"big Height", 480},
        {"ctrl Width", 0},   {"ctrl Height", 16384}, {"threshold Top", 0}, {"threshold Left", 12},
        {"params Top", 0},   {"params Width", 0},    {"edit Width", 0},    {"edit Height", 300},
        {"rec Width", 320},  {"rec Height", 0},      {"LPT4", 888},        {"LPT_Port", 1},
        {"Probe_CH1", 1},    {"Probe_CH2", 1},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(value, expected.at(name)) << name;
    // The dialog gets the corrected address: 888 is 378 in hexadecimal.
    EXPECT_TRUE(hooks.called("hardwareSetup:demo:378"));
}

// A settings file the user made unreadable or read-only keeps every line: the running flag
// at creation and the write pass at close both fail with the message, and replace nothing.
TEST_F(LifecycleTest, AnUnreadableOrReadOnlySettingsFileKeepsTheUsersLines) {
    // Mode 0200 allows writing but not reading, 0444 reading but not writing; each must be enough
    // to keep the file from being replaced. The system does not enforce these modes for root.
    for (mode_t mode : {mode_t{0200}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        // The comment line and the section [Mine] are not among those the close writes; a
        // rewritten file could lose them, and the comparison at the end would show it.
        const std::string text = "; my notes\n[Hardware]\nDemoMode=1\n[Mine]\nA=1\n";
        TempDir d;
        NoDeviceLink noDevice;
        FakeEventPump events;
        // Built here and not taken from the fixture, which holds one life cycle per test, while
        // this loop needs a new one for each mode.
        ScopeCore scope{usbScopeBackEnd(noDevice, dqu7700Profile()), events, dqu7700Profile()};
        RecordingHooks recorded;
        auto env = environment();
        env.settingsDir = d.path();
        writeFile(d / "Oskira.ini", text);
        ASSERT_EQ(::chmod((d / "Oskira.ini").c_str(), mode), 0);
        ScopeLifecycle life(scope, recorded.ports(), env);
        life.formCreate();
        life.startupTick();
        life.startupTick();
        ASSERT_TRUE(life.formCloseQuery() && life.formClose());
        const std::string message = "Unable to write to " + (d / "Oskira.ini").string() + "@0,200";
        // Exactly two: a message for each key that could not be written would fail here.
        EXPECT_EQ(std::count(recorded.messages.begin(), recorded.messages.end(), message), 2);
        ::chmod((d / "Oskira.ini").c_str(), 0600);
        // Mode 0600 is restored first, because a file with mode 0200 could not be read back.
        EXPECT_EQ(readFile(d / "Oskira.ini"), text);
    }
}

// Start-up and close read the file once per pass, not once per key: a large file cannot
// hold them up. The opens of the file are counted as the system reports them.
TEST_F(LifecycleTest, EachPassOpensTheSettingsFileOnce) {
    // The file is written before the watch starts, so this write is not counted.
    writeSettings("[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\nProbe_CH1=10\n");
    // Non-blocking, so read returns at once when no event is waiting; the counting loop ends on
    // that.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched and not the file: if a save puts a new file in its place, a watch on
    // the old one would miss later opens.
    ASSERT_GE(::inotify_add_watch(watch, (dir.path() / "config").c_str(), IN_OPEN), 0);
    // Drains the queue, so each call counts only the opens since the previous call.
    const auto opens = [&] {
        int n = 0;
        // The bytes are read through an inotify_event pointer, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(watch, buffer, sizeof buffer);
            if (got <= 0) break;
            // One read can return several events of different length: each is a fixed header plus
            // len bytes of name, and at moves by both.
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string(event->name) == "Oskira.ini") ++n;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return n;
    };
    lifecycle().formCreate();
    EXPECT_EQ(opens(), 1) << "creation";
    // The two ticks are counted together: one open must serve both.
    lifecycle().startupTick();
    lifecycle().startupTick();
    EXPECT_EQ(opens(), 1) << "second stage";
    ASSERT_TRUE(close());
    EXPECT_EQ(opens(), 1) << "close";
    ::close(watch);
    // Read only after the last count, since this check opens the file itself.
    EXPECT_EQ(IniFile(settingsFile()).readInteger("ScopeMainForm_7700", "Probe_CH1", 0), 10);
}

}  // namespace
}  // namespace vaskoria::testing
