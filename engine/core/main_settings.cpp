/*
 * Loads the stored settings into ScopeState in several steps and writes them back at the close.
 * Each read passes the value already in the state as its fallback, so the state must hold its
 * defaults beforehand, and a missing or refused entry leaves them standing. Integers, apart from a
 * profile's own calibration keys, are checked against one table of ranges, and Sections turns base
 * section names into those of the file. readCreationSettings has to come before markRunning, which
 * copies a flag it reads; the smaller readers let a caller take the rest step by step.
 * writeCloseSettings sends its values through Writer, which gathers failures into one result.
 */
#include "engine/core/main_settings.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/hardware_setup.h"
#include "engine/core/model_profile.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

// Sections of the model carry its suffix ("Menu_7700"); the others are shared by every build.
constexpr const char* kCalibration = "Calibration";
constexpr const char* kMainForm = "ScopeMainForm";
constexpr const char* kMenu = "Menu";
constexpr const char* kPersistence = "Persistence";
constexpr const char* kHardware = "Hardware";
constexpr const char* kColors = "Colors";
constexpr const char* kStatus = "Status";
constexpr const char* kBigScreen = "Big_Screen";
constexpr const char* kBigScreenCtrl = "Big_Screen_ctrl";
constexpr const char* kThreshold = "ThresholdOptions";
constexpr const char* kWaveParameters = "Wave_Parameters";
constexpr const char* kEditForm = "EditForm";
constexpr const char* kEditFormRec = "EditForm_730rec";

// The section names of one model: a model section's base name gets the model's suffix.
class Sections {
  public:
    explicit Sections(const ModelProfile& profile) : profile_(profile) {}
    // Takes the base name only: a name that already carries the suffix matches no entry and comes
    // back unchanged. With the suffix of the 7700, "Menu" gives "Menu_7700", while "Hardware" and
    // "EditForm_730rec" stay as they are.
    std::string operator()(std::string_view base) const {
        for (std::string_view modelSection : {kCalibration, kMainForm, kMenu, kColors, kEditForm})
            if (base == modelSection) return profile_.section(base);
        return std::string(base);
    }

  private:
    // Held by reference, so the profile must outlive this object; the functions below keep theirs
    // as a local beside the caller's profile.
    const ModelProfile& profile_;
};

// Gives exactly 0 or 1 for the byte flags of the state. The fallback counts as true when it is not
// zero, so a fallback of 2 comes back as 1.
uint8_t flag(const IniFile& ini, std::string_view section, std::string_view key, uint8_t fallback) {
    return ini.readBool(section, key, fallback != 0) ? 1 : 0;
}

// Every stored number that sizes, places or computes, with the range it is read in: a value
// outside it (or no number) takes the default of the read, the value in force.
struct StoredNumber {
    // The base name without the model suffix, or empty for the four window keys that the window
    // sections share.
    std::string_view section;
    std::string_view key;
    int32_t low;
    int32_t high;
    // Null in rows outside [Calibration]. The calibration loops of the read and the write pick
    // their rows by this pointer, so a row that sets it is both loaded and saved.
    int32_t CalibrationState::*calibration = nullptr;  // the model's [Calibration] keys
};

constexpr int32_t kDacHigh = 255;          // DAC values and ADC levels are bytes
constexpr int32_t kCorrectionLimit = 255;  // offset corrections, added to a DAC value
constexpr int32_t kPlaceLimit = 16384;     // window places, either side of the desktop origin
constexpr int32_t kSizeHigh = 16384;       // window sizes (0: the window keeps its own)

using C = CalibrationState;
// The order of the calibration rows is also the order in which writeCloseSettings writes them when
// the profile brings no keys of its own. A key read through readStored needs a row here, or
// storedNumber ends the program.
constexpr StoredNumber kStoredNumbers[] = {
    // [Calibration_<model>], in the order of the file.
    {kCalibration, "trg_ch1_min", 0, kDacHigh, &C::trg_ch1_min},
    {kCalibration, "trg_ch1_mid", 0, kDacHigh, &C::trg_ch1_mid},
    {kCalibration, "trg_ch1_max", 0, kDacHigh, &C::trg_ch1_max},
    {kCalibration, "trg_ch2_min", 0, kDacHigh, &C::trg_ch2_min},
    {kCalibration, "trg_ch2_mid", 0, kDacHigh, &C::trg_ch2_mid},
    {kCalibration, "trg_ch2_max", 0, kDacHigh, &C::trg_ch2_max},
    {kCalibration, "trg_ext_mid", 0, kDacHigh, &C::trg_ext_mid},
    {kCalibration, "offs_1", 0, kDacHigh, &C::offs_1},
    {kCalibration, "offs_2", 0, kDacHigh, &C::offs_2},
    {kCalibration, "v5_offs1", -kCorrectionLimit, kCorrectionLimit, &C::v5_offs1},
    {kCalibration, "v5_offs2", -kCorrectionLimit, kCorrectionLimit, &C::v5_offs2},
    {kCalibration, "v15mv_offs1", -kCorrectionLimit, kCorrectionLimit, &C::v15mv_offs1},
    {kCalibration, "v15mv_offs2", -kCorrectionLimit, kCorrectionLimit, &C::v15mv_offs2},
    {kCalibration, "v5mv_offs1", -kCorrectionLimit, kCorrectionLimit, &C::v5mv_offs1},
    {kCalibration, "v5mv_offs2", -kCorrectionLimit, kCorrectionLimit, &C::v5mv_offs2},
    {kCalibration, "f5us_offs1", -kCorrectionLimit, kCorrectionLimit, &C::f5us_offs1},
    {kCalibration, "f10us_offs1", -kCorrectionLimit, kCorrectionLimit, &C::f10us_offs1},
    {kCalibration, "f20us_offs1", -kCorrectionLimit, kCorrectionLimit, &C::f20us_offs1},
    {kCalibration, "f5us_offs2", -kCorrectionLimit, kCorrectionLimit, &C::f5us_offs2},
    {kCalibration, "f10us_offs2", -kCorrectionLimit, kCorrectionLimit, &C::f10us_offs2},
    {kCalibration, "f20us_offs2", -kCorrectionLimit, kCorrectionLimit, &C::f20us_offs2},
    {kCalibration, "Ch1_pos0", 0, kDacHigh, &C::Ch1_pos0},
    {kCalibration, "Ch1_pos1", 0, kDacHigh, &C::Ch1_pos1},
    {kCalibration, "Ch1_pos2", 0, kDacHigh, &C::Ch1_pos2},
    {kCalibration, "Ch2_pos0", 0, kDacHigh, &C::Ch2_pos0},
    {kCalibration, "Ch2_pos1", 0, kDacHigh, &C::Ch2_pos1},
    {kCalibration, "Ch2_pos2", 0, kDacHigh, &C::Ch2_pos2},
    {kCalibration, "Ch1_ad0", 0, kDacHigh, &C::Ch1_ad0},
    {kCalibration, "Ch1_ad1", 0, kDacHigh, &C::Ch1_ad1},
    {kCalibration, "Ch1_ad2", 0, kDacHigh, &C::Ch1_ad2},
    {kCalibration, "Ch2_ad0", 0, kDacHigh, &C::Ch2_ad0},
    {kCalibration, "Ch2_ad1", 0, kDacHigh, &C::Ch2_ad1},
    {kCalibration, "Ch2_ad2", 0, kDacHigh, &C::Ch2_ad2},
    // Window places of every window section.
    {"", "Top", -kPlaceLimit, kPlaceLimit},
    {"", "Left", -kPlaceLimit, kPlaceLimit},
    {"", "Width", 0, kSizeHigh},
    {"", "Height", 0, kSizeHigh},
    // The rest.
    {kMainForm, "Probe_CH1", 1, 10},
    {kMainForm, "Probe_CH2", 1, 10},
    {kMenu, "Ch1RiseFallThreshold", 0, kMaxRiseFallThreshold},
    {kMenu, "Ch2RiseFallThreshold", 0, kMaxRiseFallThreshold},
    {kMenu, "Ch1WidthThreshold", 0, kMaxWidthThreshold},
    {kMenu, "Ch2WidthThreshold", 0, kMaxWidthThreshold},
    {kPersistence, "Duration", 0, kMaxPersistenceDepthMask},
    {kPersistence, "Duration2", 0, kMaxPersistenceDuration},
    {kHardware, "LPT_Port", 1, kCustomLptPortIndex},
    {kHardware, "LPT4", 0, 0xFFFF},  // an I/O port address
};

// A new section that stores a window's place or size has to be added here; otherwise its Top,
// Left, Width and Height do not find the shared rows.
bool isWindowSection(std::string_view section) {
    for (std::string_view s : {kMainForm, kBigScreen, kBigScreenCtrl, kThreshold, kWaveParameters,
                               kEditForm, kEditFormRec})
        if (s == section) return true;
    return false;
}

// Finds the range row by base section and key. The four window keys are looked up under the empty
// section, other keys under their own: "Big_Screen" with "Left" finds the shared row of
// -16384..16384, while "ScopeMainForm" with "Probe_CH1" keeps its section and finds 1..10.
const StoredNumber& storedNumber(std::string_view section, std::string_view key) {
    const std::string_view rowSection =
        isWindowSection(section) &&
                (key == "Top" || key == "Left" || key == "Width" || key == "Height")
            ? std::string_view{}
            : section;
    for (const auto& row : kStoredNumbers)
        if (row.section == rowSection && row.key == key) return row;
    // No row means that the code asks for a key the table does not list, whatever the file holds.
    // The message names the key, and the program stops before an unchecked number can be used.
    std::fprintf(stderr, "settings key %.*s/%.*s has no range\n", static_cast<int>(section.size()),
                 section.data(), static_cast<int>(key.size()), key.data());
    std::abort();
}

// `section` is the base name; the file's section is the model's.
int32_t readStored(const IniFile& ini, const Sections& sections, std::string_view section,
                   std::string_view key, int32_t fallback) {
    const auto& row = storedNumber(section, key);
    const int32_t value = ini.readInteger(sections(section), key, fallback);
    // An outside value is replaced by the fallback, not clamped: a Probe_CH1 of 25 with 1 in force
    // gives 1, not 10. The fallback itself is not checked against the row, which readsStored
    // relies on.
    return value < row.low || value > row.high ? fallback : value;
}

// Whether the file holds a usable value of `key` (a missing or bad one leaves the default).
bool readsStored(const IniFile& ini, const Sections& sections, std::string_view section,
                 std::string_view key) {
    // Lies below the low end of every row, so it can come back from readStored only as the
    // fallback. A Top of 20000 is past 16384, gives kNone and therefore counts as not stored.
    constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
    return ini.hasKey(sections(section), key) &&
           readStored(ini, sections, section, key, kNone) != kNone;
}

// Each number is judged by itself, so a bad Top does not discard a good Left. The two switches let
// a caller take only the place or only the size, and the fields left out stay untouched.
void readBounds(const IniFile& ini, const Sections& sections, std::string_view section,
                WindowBounds& b, bool place, bool size) {
    if (place) {
        b.Top = readStored(ini, sections, section, "Top", b.Top);
        b.Left = readStored(ini, sections, section, "Left", b.Left);
    }
    if (size) {
        b.Width = readStored(ini, sections, section, "Width", b.Width);
        b.Height = readStored(ini, sections, section, "Height", b.Height);
    }
}

// Collects the result of a whole pass of writes.
class Writer {
  public:
    Writer(IniFile& ini, const Sections& sections) : ini_(ini), sections_(sections) {}
    void integer(std::string_view section, std::string_view key, int32_t value) {
        // The write stands before ok_ in the condition, so it is carried out even after an earlier
        // one failed. With the operands the other way round, the first failure would keep all
        // later keys from being written.
        ok_ = ini_.writeInteger(sections_(section), key, value) && ok_;
    }
    void boolean(std::string_view section, std::string_view key, bool value) {
        ok_ = ini_.writeBool(sections_(section), key, value) && ok_;
    }
    void text(std::string_view section, std::string_view key, const std::string& value) {
        ok_ = ini_.writeString(sections_(section), key, value) && ok_;
    }
    void color(std::string_view section, std::string_view key, uint32_t value) {
        ok_ = ini_.writeColor(sections_(section), key, value) && ok_;
    }
    // Counterpart of readBounds with the same two switches; a window should use the same pair in
    // both, so that what is written is also read back.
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
    const Sections& sections_;
    bool ok_ = true;
};

struct ColorKey {
    const char* key;
    uint32_t ScreenColors::*value;
};
// One table for both directions: readCreationSettings and writeCloseSettings walk it, so a colour
// added here is loaded and saved under the same key.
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

void readCreationSettings(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    // A profile without its own calibration keys uses the calibration rows of kStoredNumbers.
    // Otherwise the loop below takes the profile's list, and these rows are left alone.
    if (profile.calibrationKeys.empty()) {
        for (const auto& row : kStoredNumbers)
            if (row.calibration)
                s.calibration.*row.calibration =
                    readStored(ini, n, kCalibration, row.key, s.calibration.*row.calibration);
    }
    for (const CalibrationKey& k : profile.calibrationKeys) {
        int32_t& value = s.calibration.*k.value;
        // The profile's keys bring their own limits and do not pass through storedNumber. A number
        // outside low..high leaves the value in force, as readStored would.
        const int32_t read = ini.readInteger(n(kCalibration), k.key, value);
        if (read >= k.low && read <= k.high) value = read;
    }

    readBounds(ini, n, kMainForm, s.places.mainWindow, true, true);
    // One usable coordinate is enough: with a good Left and no Top the place counts as stored, and
    // Top keeps its default. This cannot be told from the bounds read above, where a stored value
    // may equal the default.
    s.places.mainWindowPlaceStored =
        readsStored(ini, n, kMainForm, "Top") || readsStored(ini, n, kMainForm, "Left");

    auto& f = s.flags;
    auto& d = s.display;
    f.BrightGridRec = flag(ini, n(kMenu), "BrightGrid_rec", f.BrightGridRec);
    s.menu.BrightGridDso = ini.readBool(n(kMenu), "BrightGrid_dso", s.menu.BrightGridDso);
    d.DotJoin = flag(ini, n(kMenu), "Dot_Join", d.DotJoin);
    f.HWdialog = flag(ini, n(kMenu), "HWdialog", f.HWdialog);
    f.FolderCreated = flag(ini, n(kMenu), "FolderCreated", f.FolderCreated);
    f.HideScope = flag(ini, n(kMenu), "Hide_scope", f.HideScope);
    // No_scope, No_Gen and ExtendCalTime are taken from the file here but are not among the keys
    // of writeCloseSettings, so a change of these flags during the run is not saved by the close.
    f.NoScope = flag(ini, n(kMenu), "No_scope", f.NoScope);
    d.ShowRms = flag(ini, n(kMenu), "RMS_on", d.ShowRms);
    d.ShowDbm = flag(ini, n(kMenu), "dBm_on", d.ShowDbm);
    d.ShowSampleRate = flag(ini, n(kMenu), "Rate_on", d.ShowSampleRate);
    f.NoNote = flag(ini, n(kMenu), "NoNote", f.NoNote);
    f.NoGenerator = flag(ini, n(kMenu), "No_Gen", f.NoGenerator);
    f.LptSpeedSlow = flag(ini, n(kMenu), "LPT_Speed_Slow", f.LptSpeedSlow);
    d.SaveRecallLastSettings =
        flag(ini, n(kMenu), "SaveRecallLastSettings", d.SaveRecallLastSettings);
    d.ShowHistoryHint = flag(ini, n(kMenu), "ShowHistoryHint", d.ShowHistoryHint);
    s.panel.ClearDisplay = flag(ini, n(kMenu), "ClearDisplay", s.panel.ClearDisplay);

    auto& m = s.menu;
    // Read whatever the profile's features say, whereas the close writes these three keys only for
    // a profile with persistence modes.
    m.NormalPersistence = ini.readBool(n(kPersistence), "NormalPersistence", m.NormalPersistence);
    m.PersistenceWithIntensityGrading = ini.readBool(
        n(kPersistence), "Persistence_with_Intensity_Grading", m.PersistenceWithIntensityGrading);
    m.VariablePersistence =
        ini.readBool(n(kPersistence), "VariablePersistence", m.VariablePersistence);

    // Has to come before the read, which takes it as its fallback: a file without the key then
    // starts such a profile in demo mode, while a stored false still turns it off.
    if (profile.demoModeByDefault) f.DemoMode = 1;
    f.DemoMode = flag(ini, n(kHardware), "DemoMode", f.DemoMode);
    f.LptPortIndex = readStored(ini, n, kHardware, "LPT_Port", f.LptPortIndex);
    f.LptCustomAddress = readStored(ini, n, kHardware, "LPT4", f.LptCustomAddress);
    f.ExtendCalTime = flag(ini, n(kHardware), "ExtendCalTime", f.ExtendCalTime);

    for (const auto& c : kColorKeys)
        s.colors.*c.value = ini.readColor(n(kColors), c.key, s.colors.*c.value);
}

// OtherInstanceRunning must already be set and readCreationSettings done, since both feed the
// values set here. The result tells only whether the mark was written; the state is changed either
// way.
bool markRunning(IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    // Read before the write at the end, which would otherwise make this copy find its own mark. A
    // true value found here means that no close has cleared the mark since it was last set.
    const bool running = ini.readBool(n(kStatus), "Running", false);
    s.lifecycle.RunningAtStart = (running || s.lifecycle.OtherInstanceRunning) ? 1 : 0;
    // Holds the session's own copy of NoNote. The close puts it back into NoNote before writing,
    // so a change made to NoNote alone does not reach the file.
    s.flags.NoNoteSession = s.flags.NoNote;
    s.lifecycle.RunningFlag = 1;
    return ini.writeBool(n(kStatus), "Running", true);
}

void readProbeSettings(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    auto& c = s.channels;
    // The factor in force is rounded to a whole number to serve as the fallback, halves going to
    // the even side: 2.5 gives 2 and 3.5 gives 4. So the factor is a whole number after this call
    // even when the key is missing.
    c.Ch1ProbeFactor = readStored(ini, n, kMainForm, "Probe_CH1",
                                  static_cast<int32_t>(roundHalfEven(c.Ch1ProbeFactor)));
    c.Ch2ProbeFactor = readStored(ini, n, kMainForm, "Probe_CH2",
                                  static_cast<int32_t>(roundHalfEven(c.Ch2ProbeFactor)));
}

void readThresholdSettings(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    auto& d = s.display;
    d.Ch1RiseFallThreshold =
        readStored(ini, n, kMenu, "Ch1RiseFallThreshold", d.Ch1RiseFallThreshold);
    d.Ch2RiseFallThreshold =
        readStored(ini, n, kMenu, "Ch2RiseFallThreshold", d.Ch2RiseFallThreshold);
    d.Ch1WidthThreshold = readStored(ini, n, kMenu, "Ch1WidthThreshold", d.Ch1WidthThreshold);
    d.Ch2WidthThreshold = readStored(ini, n, kMenu, "Ch2WidthThreshold", d.Ch2WidthThreshold);
    // Only the place is taken; the close likewise writes no size for this window.
    readBounds(ini, n, kThreshold, s.places.thresholdOptions, true, false);
}

void readBigScreenPlace(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    readBounds(ini, n, kBigScreen, s.places.bigScreen, true, true);
}

void readPersistenceEdits(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    // Both entries are kept as text and are not checked here, so whoever turns them into numbers
    // has to deal with bad content.
    s.menu.NumberOfAcquisitions =
        ini.readString(n(kPersistence), "Number_of_Acquisitions", s.menu.NumberOfAcquisitions);
    s.menu.LowColor = ini.readString(n(kPersistence), "LowColor", s.menu.LowColor);
}

void readPersistenceHighColor(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    s.menu.HighColor = ini.readString(n(kPersistence), "HighColor", s.menu.HighColor);
}

void readPersistenceDepths(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    auto& d = s.display;
    // The key names do not match the fields: "Duration" holds the depth mask and "Duration2" the
    // duration, each with its own upper limit. The close uses the same pairing, so swapping one
    // side alone would load each value into the other's field.
    d.PersistenceDepthMask = readStored(ini, n, kPersistence, "Duration", d.PersistenceDepthMask);
    d.PersistenceDuration = readStored(ini, n, kPersistence, "Duration2", d.PersistenceDuration);
}

void readBigScreenPanelPlace(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    readBounds(ini, n, kBigScreenCtrl, s.places.bigScreenCtrl, true, true);
}

void readBigScreenVisible(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    // Goes to places.bigScreenVisible, while the close writes this key from display.BigScreenOn.
    // Setting the field read here therefore does not by itself change what is stored.
    s.places.bigScreenVisible = ini.readBool(n(kBigScreen), "Visible", s.places.bigScreenVisible);
}

void readDialogPlaces(const IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    // The two edit forms store only a size, the wave parameters window both place and size.
    readBounds(ini, n, kEditForm, s.places.editForm7700, false, true);
    readBounds(ini, n, kEditFormRec, s.places.editForm730rec, false, true);
    readBounds(ini, n, kWaveParameters, s.places.waveParameters, true, true);
}

// Gathers the whole state into one pass over the file and gives true only when each write and the
// final replace succeeded. It also changes the state: RunningFlag and NoNote are set here before
// they are written.
bool writeCloseSettings(IniFile& ini, ScopeState& s, const ModelProfile& profile) {
    const Sections n(profile);
    IniFile::Pass pass(ini);  // one reading and one replace of the file
    Writer w(ini, n);
    const auto& p = s.places;
    // What is written under this condition is not loaded by readCreationSettings but by the later
    // readers. If the program closes before the second stage has ended, the state may still hold
    // defaults, and writing them would overwrite the user's stored values.
    const bool secondStageRan = s.lifecycle.StartupFinished;
    // A minimized or maximized main window keeps the places of its last normal state where
    // the build says so.
    const bool mainPlaces = !profile.placesOnlyInNormalState || p.mainWindowNormal;
    if (mainPlaces) w.bounds(kMainForm, p.mainWindow, true, true);
    if (secondStageRan) {
        // The sizes of the two edit forms are held back together with the main window's bounds;
        // the other windows below are written whatever state the main window is in.
        if (mainPlaces) {
            w.bounds(kEditForm, p.editForm7700, false, true);
            w.bounds(kEditFormRec, p.editForm730rec, false, true);
        }
        w.bounds(kBigScreen, p.bigScreen, true, true);
        w.bounds(kBigScreenCtrl, p.bigScreenCtrl, true, true);
        w.boolean(kBigScreen, "Visible", s.display.BigScreenOn != 0);
        w.bounds(kThreshold, p.thresholdOptions, true, false);
        w.bounds(kWaveParameters, p.waveParameters, true, true);
    }

    // Another copy that still runs keeps the file saying "running".
    s.lifecycle.RunningFlag = s.lifecycle.OtherInstanceRunning ? 1 : 0;
    // Must precede the write of "NoNote" further down, which then stores the session's copy.
    s.flags.NoNote = s.flags.NoNoteSession;

    // Makes the same choice as readCreationSettings, so the keys written are the ones the next
    // start reads for this profile.
    if (profile.calibrationKeys.empty()) {
        for (const auto& row : kStoredNumbers)
            if (row.calibration) w.integer(kCalibration, row.key, s.calibration.*row.calibration);
    }
    for (const CalibrationKey& k : profile.calibrationKeys)
        w.integer(kCalibration, k.key, s.calibration.*k.value);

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
    // Takes the flag set above, not a plain false: when another copy is running the file keeps
    // true, and that copy's mark survives this close.
    w.boolean(kStatus, "Running", s.lifecycle.RunningFlag != 0);
    w.boolean(kMenu, "NoNote", f.NoNote != 0);
    w.boolean(kMenu, "LPT_Speed_Slow", f.LptSpeedSlow != 0);
    w.boolean(kMenu, "SaveRecallLastSettings", d.SaveRecallLastSettings != 0);
    w.boolean(kMenu, "ShowHistoryHint", d.ShowHistoryHint != 0);
    w.boolean(kMenu, "ClearDisplay", s.panel.ClearDisplay != 0);

    // A build without the persistence modes keeps no persistence keys.
    const auto& m = s.menu;
    const bool persistence = profile.features.persistenceModes;
    if (persistence) {
        w.boolean(kPersistence, "NormalPersistence", m.NormalPersistence);
        w.boolean(kPersistence, "Persistence_with_Intensity_Grading",
                  m.PersistenceWithIntensityGrading);
        w.boolean(kPersistence, "VariablePersistence", m.VariablePersistence);
    }
    if (secondStageRan) {
        if (persistence) {
            w.text(kPersistence, "Number_of_Acquisitions", m.NumberOfAcquisitions);
            w.text(kPersistence, "LowColor", m.LowColor);
            w.text(kPersistence, "HighColor", m.HighColor);
            w.integer(kPersistence, "Duration", d.PersistenceDepthMask);
            w.integer(kPersistence, "Duration2", d.PersistenceDuration);
        }
        w.integer(kMenu, "Ch1RiseFallThreshold", d.Ch1RiseFallThreshold);
        w.integer(kMenu, "Ch2RiseFallThreshold", d.Ch2RiseFallThreshold);
        w.integer(kMenu, "Ch1WidthThreshold", d.Ch1WidthThreshold);
        w.integer(kMenu, "Ch2WidthThreshold", d.Ch2WidthThreshold);
        // Stored as a whole number with the same rounding as in readProbeSettings, whose row
        // accepts 1..10 at the next start.
        w.integer(kMainForm, "Probe_CH1",
                  static_cast<int32_t>(roundHalfEven(s.channels.Ch1ProbeFactor)));
        w.integer(kMainForm, "Probe_CH2",
                  static_cast<int32_t>(roundHalfEven(s.channels.Ch2ProbeFactor)));
    }
    // A key named "Status" in the main window's section, not to be confused with the [Status]
    // section that holds "Running".
    w.integer(kMainForm, "Status", 1);
    w.integer(kHardware, "LPT_Port", f.LptPortIndex);
    w.integer(kHardware, "LPT4", f.LptCustomAddress);
    w.boolean(kHardware, "DemoMode", f.DemoMode != 0);

    w.boolean(kColors, "DefaultColors", s.colors.DefaultColorsChosen != 0);
    for (const auto& c : kColorKeys) w.color(kColors, c.key, s.colors.*c.value);
    // Called on its own line so that the pass is ended even when a write has failed; placed after
    // w.ok() in the return expression it would then be skipped.
    const bool stored = pass.end();
    return w.ok() && stored;
}

}  // namespace vaskoria
