#include "engine/core/main_settings.h"

#include <string>
#include <string_view>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

constexpr const char* kCalibration = "Calibration_7700";
constexpr const char* kMainForm = "ScopeMainForm_7700";
constexpr const char* kMenu = "Menu_7700";
constexpr const char* kPersistence = "Persistence";
constexpr const char* kHardware = "Hardware";
constexpr const char* kColors = "Colors_7700";
constexpr const char* kStatus = "Status";
constexpr const char* kBigScreen = "Big_Screen";
constexpr const char* kBigScreenCtrl = "Big_Screen_ctrl";
constexpr const char* kThreshold = "ThresholdOptions";
constexpr const char* kWaveParameters = "Wave_Parameters";
constexpr const char* kEditForm = "EditForm_7700";
constexpr const char* kEditFormRec = "EditForm_730rec";

uint8_t flag(const IniFile& ini, std::string_view section, std::string_view key, uint8_t fallback) {
    return ini.readBool(section, key, fallback != 0) ? 1 : 0;
}

int32_t bounded(const IniFile& ini, std::string_view section, std::string_view key,
                int32_t fallback, int32_t low, int32_t high) {
    const int32_t value = ini.readInteger(section, key, fallback);
    return value < low || value > high ? fallback : value;
}

void readBounds(const IniFile& ini, std::string_view section, WindowBounds& b, bool place,
                bool size) {
    if (place) {
        b.Top = ini.readInteger(section, "Top", b.Top);
        b.Left = ini.readInteger(section, "Left", b.Left);
    }
    if (size) {
        b.Width = ini.readInteger(section, "Width", b.Width);
        b.Height = ini.readInteger(section, "Height", b.Height);
    }
}

// Collects the result of a whole pass of writes.
class Writer {
  public:
    explicit Writer(IniFile& ini) : ini_(ini) {}
    void integer(std::string_view section, std::string_view key, int32_t value) {
        ok_ = ini_.writeInteger(section, key, value) && ok_;
    }
    void boolean(std::string_view section, std::string_view key, bool value) {
        ok_ = ini_.writeBool(section, key, value) && ok_;
    }
    void text(std::string_view section, std::string_view key, const std::string& value) {
        ok_ = ini_.writeString(section, key, value) && ok_;
    }
    void color(std::string_view section, std::string_view key, uint32_t value) {
        ok_ = ini_.writeColor(section, key, value) && ok_;
    }
    void bounds(std::string_view section, const WindowBounds& b, bool place, bool size) {
        if (place) {
            integer(section, "Top", b.Top);
            integer(section, "Left", b.Left);
        }
        if (size) {
            integer(section, "Width", b.Width);
            integer(section, "Height", b.Height);
        }
    }
    bool ok() const { return ok_; }

  private:
    IniFile& ini_;
    bool ok_ = true;
};

struct ColorKey {
    const char* key;
    uint32_t ScreenColors::*value;
};
constexpr ColorKey kColorKeys[] = {
    {"Background", &ScreenColors::ColorBackground},
    {"Ch1", &ScreenColors::ColorCh1},
    {"Ch2", &ScreenColors::ColorCh2},
    {"Math1", &ScreenColors::ColorMath1},
    {"Math2", &ScreenColors::ColorMath2},
    {"Dark_Grid", &ScreenColors::ColorDarkGrid},
    {"Bright_Grid", &ScreenColors::ColorBrightGrid},
    {"Time_Marker", &ScreenColors::ColorTimeMarker},
};

}  // namespace

void readCreationSettings(const IniFile& ini, ScopeState& s) {
    for (const auto& k : kCalibrationKeys)
        s.calibration.*k.value = ini.readInteger(kCalibration, k.key, s.calibration.*k.value);

    readBounds(ini, kMainForm, s.places.mainWindow, true, true);

    auto& f = s.flags;
    auto& d = s.display;
    f.BrightGridRec = flag(ini, kMenu, "BrightGrid_rec", f.BrightGridRec);
    s.menu.BrightGridDso = ini.readBool(kMenu, "BrightGrid_dso", s.menu.BrightGridDso);
    d.DotJoin = flag(ini, kMenu, "Dot_Join", d.DotJoin);
    f.HWdialog = flag(ini, kMenu, "HWdialog", f.HWdialog);
    f.FolderCreated = flag(ini, kMenu, "FolderCreated", f.FolderCreated);
    f.HideScope = flag(ini, kMenu, "Hide_scope", f.HideScope);
    f.NoScope = flag(ini, kMenu, "No_scope", f.NoScope);
    d.ShowRms = flag(ini, kMenu, "RMS_on", d.ShowRms);
    d.ShowDbm = flag(ini, kMenu, "dBm_on", d.ShowDbm);
    d.ShowSampleRate = flag(ini, kMenu, "Rate_on", d.ShowSampleRate);
    f.NoNote = flag(ini, kMenu, "NoNote", f.NoNote);
    f.NoGenerator = flag(ini, kMenu, "No_Gen", f.NoGenerator);
    f.LptSpeedSlow = flag(ini, kMenu, "LPT_Speed_Slow", f.LptSpeedSlow);
    d.SaveRecallLastSettings = flag(ini, kMenu, "SaveRecallLastSettings", d.SaveRecallLastSettings);
    d.ShowHistoryHint = flag(ini, kMenu, "ShowHistoryHint", d.ShowHistoryHint);
    s.panel.ClearDisplay = flag(ini, kMenu, "ClearDisplay", s.panel.ClearDisplay);

    auto& m = s.menu;
    m.NormalPersistence = ini.readBool(kPersistence, "NormalPersistence", m.NormalPersistence);
    m.PersistenceWithIntensityGrading = ini.readBool(
        kPersistence, "Persistence_with_Intensity_Grading", m.PersistenceWithIntensityGrading);
    m.VariablePersistence =
        ini.readBool(kPersistence, "VariablePersistence", m.VariablePersistence);

    f.DemoMode = flag(ini, kHardware, "DemoMode", f.DemoMode);
    f.LptPortIndex = ini.readInteger(kHardware, "LPT_Port", f.LptPortIndex);
    f.LptCustomAddress = ini.readInteger(kHardware, "LPT4", f.LptCustomAddress);
    f.ExtendCalTime = flag(ini, kHardware, "ExtendCalTime", f.ExtendCalTime);

    for (const auto& c : kColorKeys)
        s.colors.*c.value = ini.readColor(kColors, c.key, s.colors.*c.value);
}

bool markRunning(IniFile& ini, ScopeState& s) {
    const bool running = ini.readBool(kStatus, "Running", false);
    s.lifecycle.RunningAtStart = (running || s.lifecycle.OtherInstanceRunning) ? 1 : 0;
    s.flags.NoNoteSession = s.flags.NoNote;
    s.lifecycle.RunningFlag = 1;
    return ini.writeBool(kStatus, "Running", true);
}

void readProbeSettings(const IniFile& ini, ScopeState& s) {
    auto& c = s.channels;
    c.Ch1ProbeFactor = ini.readInteger(kMainForm, "Probe_CH1",
                                       static_cast<int32_t>(roundHalfEven(c.Ch1ProbeFactor)));
    c.Ch2ProbeFactor = ini.readInteger(kMainForm, "Probe_CH2",
                                       static_cast<int32_t>(roundHalfEven(c.Ch2ProbeFactor)));
}

void readThresholdSettings(const IniFile& ini, ScopeState& s) {
    auto& d = s.display;
    d.Ch1RiseFallThreshold = bounded(ini, kMenu, "Ch1RiseFallThreshold", d.Ch1RiseFallThreshold, 0,
                                     kMaxRiseFallThreshold);
    d.Ch2RiseFallThreshold = bounded(ini, kMenu, "Ch2RiseFallThreshold", d.Ch2RiseFallThreshold, 0,
                                     kMaxRiseFallThreshold);
    d.Ch1WidthThreshold =
        bounded(ini, kMenu, "Ch1WidthThreshold", d.Ch1WidthThreshold, 0, kMaxWidthThreshold);
    d.Ch2WidthThreshold =
        bounded(ini, kMenu, "Ch2WidthThreshold", d.Ch2WidthThreshold, 0, kMaxWidthThreshold);
    readBounds(ini, kThreshold, s.places.thresholdOptions, true, false);
}

void readBigScreenPlace(const IniFile& ini, ScopeState& s) {
    readBounds(ini, kBigScreen, s.places.bigScreen, true, true);
}

void readPersistenceEdits(const IniFile& ini, ScopeState& s) {
    s.menu.NumberOfAcquisitions =
        ini.readString(kPersistence, "Number_of_Acquisitions", s.menu.NumberOfAcquisitions);
    s.menu.LowColor = ini.readString(kPersistence, "LowColor", s.menu.LowColor);
}

void readPersistenceHighColor(const IniFile& ini, ScopeState& s) {
    s.menu.HighColor = ini.readString(kPersistence, "HighColor", s.menu.HighColor);
}

void readPersistenceDepths(const IniFile& ini, ScopeState& s) {
    auto& d = s.display;
    d.PersistenceDepthMask =
        bounded(ini, kPersistence, "Duration", d.PersistenceDepthMask, 0, kMaxPersistenceDepthMask);
    d.PersistenceDuration =
        bounded(ini, kPersistence, "Duration2", d.PersistenceDuration, 0, kMaxPersistenceDuration);
}

void readBigScreenPanelPlace(const IniFile& ini, ScopeState& s) {
    readBounds(ini, kBigScreenCtrl, s.places.bigScreenCtrl, true, true);
}

void readBigScreenVisible(const IniFile& ini, ScopeState& s) {
    s.places.bigScreenVisible = ini.readBool(kBigScreen, "Visible", s.places.bigScreenVisible);
}

void readDialogPlaces(const IniFile& ini, ScopeState& s) {
    readBounds(ini, kEditForm, s.places.editForm7700, false, true);
    readBounds(ini, kEditFormRec, s.places.editForm730rec, false, true);
    readBounds(ini, kWaveParameters, s.places.waveParameters, true, true);
}

bool writeCloseSettings(IniFile& ini, ScopeState& s) {
    Writer w(ini);
    const auto& p = s.places;
    const bool secondStageRan = s.lifecycle.StartupFinished;
    w.bounds(kMainForm, p.mainWindow, true, true);
    if (secondStageRan) {
        w.bounds(kEditForm, p.editForm7700, false, true);
        w.bounds(kEditFormRec, p.editForm730rec, false, true);
        w.bounds(kBigScreen, p.bigScreen, true, true);
        w.bounds(kBigScreenCtrl, p.bigScreenCtrl, true, true);
        w.boolean(kBigScreen, "Visible", s.display.BigScreenOn != 0);
        w.bounds(kThreshold, p.thresholdOptions, true, false);
        w.bounds(kWaveParameters, p.waveParameters, true, true);
    }

    // Another copy that still runs keeps the file saying "running".
    s.lifecycle.RunningFlag = s.lifecycle.OtherInstanceRunning ? 1 : 0;
    s.flags.NoNote = s.flags.NoNoteSession;

    for (const auto& k : kCalibrationKeys) w.integer(kCalibration, k.key, s.calibration.*k.value);

    const auto& f = s.flags;
    const auto& d = s.display;
    w.boolean(kMenu, "BrightGrid_rec", f.BrightGridRec != 0);
    w.boolean(kMenu, "BrightGrid_dso", s.menu.BrightGridDso);
    w.boolean(kMenu, "Dot_Join", d.DotJoin != 0);
    w.boolean(kMenu, "HWdialog", f.HWdialog != 0);
    w.boolean(kMenu, "FolderCreated", f.FolderCreated != 0);
    w.boolean(kMenu, "RMS_on", d.ShowRms != 0);
    w.boolean(kMenu, "dBm_on", d.ShowDbm != 0);
    w.boolean(kMenu, "Rate_on", d.ShowSampleRate != 0);
    w.boolean(kMenu, "Hide_Scope", f.HideScope != 0);
    w.boolean(kStatus, "Running", s.lifecycle.RunningFlag != 0);
    w.boolean(kMenu, "NoNote", f.NoNote != 0);
    w.boolean(kMenu, "LPT_Speed_Slow", f.LptSpeedSlow != 0);
    w.boolean(kMenu, "SaveRecallLastSettings", d.SaveRecallLastSettings != 0);
    w.boolean(kMenu, "ShowHistoryHint", d.ShowHistoryHint != 0);
    w.boolean(kMenu, "ClearDisplay", s.panel.ClearDisplay != 0);

    const auto& m = s.menu;
    w.boolean(kPersistence, "NormalPersistence", m.NormalPersistence);
    w.boolean(kPersistence, "Persistence_with_Intensity_Grading",
              m.PersistenceWithIntensityGrading);
    w.boolean(kPersistence, "VariablePersistence", m.VariablePersistence);
    if (secondStageRan) {
        w.text(kPersistence, "Number_of_Acquisitions", m.NumberOfAcquisitions);
        w.text(kPersistence, "LowColor", m.LowColor);
        w.text(kPersistence, "HighColor", m.HighColor);
        w.integer(kPersistence, "Duration", d.PersistenceDepthMask);
        w.integer(kPersistence, "Duration2", d.PersistenceDuration);
        w.integer(kMenu, "Ch1RiseFallThreshold", d.Ch1RiseFallThreshold);
        w.integer(kMenu, "Ch2RiseFallThreshold", d.Ch2RiseFallThreshold);
        w.integer(kMenu, "Ch1WidthThreshold", d.Ch1WidthThreshold);
        w.integer(kMenu, "Ch2WidthThreshold", d.Ch2WidthThreshold);
        w.integer(kMainForm, "Probe_CH1",
                  static_cast<int32_t>(roundHalfEven(s.channels.Ch1ProbeFactor)));
        w.integer(kMainForm, "Probe_CH2",
                  static_cast<int32_t>(roundHalfEven(s.channels.Ch2ProbeFactor)));
    }
    w.integer(kMainForm, "Status", 1);
    w.integer(kHardware, "LPT_Port", f.LptPortIndex);
    w.integer(kHardware, "LPT4", f.LptCustomAddress);
    w.boolean(kHardware, "DemoMode", f.DemoMode != 0);

    w.boolean(kColors, "DefaultColors", s.colors.DefaultColorsChosen != 0);
    for (const auto& c : kColorKeys) w.color(kColors, c.key, s.colors.*c.value);
    return w.ok();
}

}  // namespace vaskoria
