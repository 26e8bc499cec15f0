// The main settings file: creation reads, checked values, and the write pass of the close.
#include "engine/core/main_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "tests/engine/lifecycle_fixture.h"

namespace vaskoria::testing {
namespace {

using SectionKeys = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Sections in the order they appear, each with its keys in order; values by "Section/Key".
struct ParsedIni {
    SectionKeys sections;
    std::map<std::string, std::string> values;
};

ParsedIni parse(const std::string& text) {
    ParsedIni ini;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.front() == '[') {
            ini.sections.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        const auto eq = line.find('=');
        ini.sections.back().second.push_back(line.substr(0, eq));
        ini.values[ini.sections.back().first + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

TEST_F(LifecycleTest, FromAnEmptyFileTheCloseWritesEveryKeyInOrderWithRunningCleared) {
    start();
    ASSERT_TRUE(close());
    const ParsedIni ini = parse(readFile(settingsFile()));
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
    for (const auto& [key, value] : values) EXPECT_EQ(ini.values.at(key), value) << key;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Documents" / "My DQU7700"));
    EXPECT_EQ(state().folders.UserDataFolder, dir.path() / "Documents" / "My DQU7700");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "share" / "Orvanta" / "VASKORIA"));
}

TEST_F(LifecycleTest, CreationReadsMatchKeysWithoutRegardToCase) {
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
        int32_t DisplayState::*value;
        int32_t expected;
    };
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
        TempDir d;
        IniFile ini(d / "Oskira.ini");
        ini.writeString(c.section, c.key, c.stored);
        ScopeState s;
        readThresholdSettings(ini, s);
        readPersistenceDepths(ini, s);
        EXPECT_EQ(s.display.*c.value, c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(LifecycleTest, AProbeKeyOfTenStartsThatChannelWithTheX10ProbeAndNoWarning) {
    writeSettings("[Hardware]\nDemoMode=1\n[ScopeMainForm_7700]\nProbe_CH1=10\nProbe_CH2=1\n");
    start();
    EXPECT_TRUE(hooks.called("pressProbeX10:1"));
    EXPECT_FALSE(hooks.called("pressProbeX10:2"));
    EXPECT_EQ(state().channels.ProbeWarningOff, 1);
    ASSERT_TRUE(close());
    EXPECT_EQ(IniFile(settingsFile()).readInteger("ScopeMainForm_7700", "Probe_CH1", 0), 10);
}

TEST_F(LifecycleTest, ACloseBeforeTheSecondStageKeepsTheKeysOnlyThatStageReads) {
    writeSettings("[ScopeMainForm_7700]\nProbe_CH1=10\n[Persistence]\nDuration=31\n");
    lifecycle().formCreate();
    lifecycle().startupTick();  // first tick only
    ASSERT_TRUE(close());
    IniFile ini(settingsFile());
    EXPECT_EQ(ini.readInteger("ScopeMainForm_7700", "Probe_CH1", 0), 10);
    EXPECT_EQ(ini.readInteger("Persistence", "Duration", 0), 31);
    EXPECT_EQ(ini.readInteger("Status", "Running", 1), 0);
    EXPECT_EQ(ini.readInteger("Calibration_7700", "offs_1", 0), 124);
}

}  // namespace
}  // namespace vaskoria::testing
