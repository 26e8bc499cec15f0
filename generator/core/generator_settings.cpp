/*
 * Moves settings between an IniFile and two holders: GeneratorState for what drives the generator,
 * GeneratorFileValues for window places, colours and the phase plot flag. The general pair and the
 * USB pair handle different keys, so a USB generator's settings need both calls in each direction.
 * HW_Gen and COM_Port are read here but not written back. Reading and writing share the same
 * section and colour tables, which keeps the two directions in step.
 */
#include "generator/core/generator_settings.h"

#include <algorithm>

namespace vaskoria {

namespace {

struct PlaceSection {
    const char* section;
    bool hasSize;
};
// Indexed by window number, so the rows must keep the order of GenWindow.
constexpr std::array<PlaceSection, kGenWindowCount> kPlaceSections{{
    {"MainForm", true},
    {"Bode_Plotter", true},
    {"Wave_Sequence", true},
    {"Wave_Editor", true},
    {"More_Functions", false},
}};

// Runs parallel to GeneratorFileValues::colors: key i belongs to colour i, so both must change
// together.
constexpr std::array<const char*, 12> kColorKeys{"Background", "Grid",     "Text",     "Trace",
                                                 "Border",     "F_Marker", "V_Marker", "Trace_1",
                                                 "Trace_2",    "Trace_3",  "Trace_4",  "Trace_5"};

// Window places beyond any screen are kept out; a size must be positive.
constexpr int32_t kPlaceLimit = 100000;

// With Top or Left missing, the window has no stored place at all. Numbers out of range are pulled
// to the limit, not rejected: a Top of 250000 becomes 100000, a Width of -5 becomes 0.
std::optional<GenWindowPlace> readPlace(const IniFile& ini, const PlaceSection& where) {
    if (!ini.hasKey(where.section, "Top") || !ini.hasKey(where.section, "Left"))
        return std::nullopt;
    GenWindowPlace place;
    place.top = std::clamp(ini.readInteger(where.section, "Top", 0), -kPlaceLimit, kPlaceLimit);
    place.left = std::clamp(ini.readInteger(where.section, "Left", 0), -kPlaceLimit, kPlaceLimit);
    if (where.hasSize) {
        place.width = std::clamp(ini.readInteger(where.section, "Width", 0), 0, kPlaceLimit);
        place.height = std::clamp(ini.readInteger(where.section, "Height", 0), 0, kPlaceLimit);
    }
    return place;
}

}  // namespace

GeneratorFileValues readGeneratorSettings(const IniFile& ini, GeneratorState& state) {
    GeneratorFileValues values;
    values.Status = ini.readInteger("MainForm", "Status", 0);
    // A missing key counts as 0 and skips the places; writeGeneratorSettings stores 1, so they are
    // looked for after the first save.
    if (values.Status != 0) {
        for (int i = 0; i < kGenWindowCount; ++i)
            values.places[i] = readPlace(ini, kPlaceSections[i]);
    }
    state.link.HW_Gen = ini.readInteger("Hardware", "HW_Gen", 4419);
    state.GenLptSpeedSlow = ini.readBool("Menu", "LPT_Speed_Slow", false) ? 1 : 0;
    values.PhasePlot = ini.readBool("Menu", "Phase_Plot", false);
    for (std::size_t i = 0; i < kColorKeys.size(); ++i)
        values.colors[i] = ini.readColor("Colors", kColorKeys[i], values.colors[i]);
    state.GenOffsetTrim = std::clamp(ini.readInteger("Calibration", "Offset", 0), -3, 3);
    return values;
}

void readUsbGeneratorSettings(const IniFile& ini, GeneratorState& state) {
    std::string port = ini.readString("Hardware", "COM_Port", state.GenComPort);
    if (port.size() > kComPortMaxLength) port.resize(kComPortMaxLength);
    state.GenComPort = port;
    state.GenSyncMsb = ini.readBool("Menu", "Sync Mode", false) ? 1 : 0;
    state.GenGainTrim = std::clamp(ini.readInteger("Calibration", "Gain", 3), 0, 7);
}

bool writeUsbGeneratorSettings(IniFile& ini, const GeneratorState& state) {
    bool ok = ini.writeBool("Menu", "Sync Mode", state.GenSyncMsb != 0);
    ok &= ini.writeInteger("Calibration", "Gain", state.GenGainTrim);
    return ok;
}

bool writeGeneratorSettings(IniFile& ini, const GeneratorState& state,
                            const GeneratorFileValues& values, bool writePlaces) {
    // The &= below still evaluates its right side once ok is false, so one failed write does not
    // stop the later ones.
    bool ok = true;
    if (writePlaces) {
        for (int i = 0; i < kGenWindowCount; ++i) {
            // A window without a place writes nothing, which leaves its keys in the file as they
            // were.
            if (!values.places[i]) continue;
            const auto& where = kPlaceSections[i];
            const GenWindowPlace& place = *values.places[i];
            ok &= ini.writeInteger(where.section, "Top", place.top);
            ok &= ini.writeInteger(where.section, "Left", place.left);
            if (where.hasSize) {
                ok &= ini.writeInteger(where.section, "Width", place.width);
                ok &= ini.writeInteger(where.section, "Height", place.height);
            }
        }
    }
    ok &= ini.writeInteger("MainForm", "Status", 1);
    ok &= ini.writeBool("Menu", "LPT_Speed_Slow", state.GenLptSpeedSlow != 0);
    ok &= ini.writeBool("Menu", "Phase_Plot", values.PhasePlot);
    for (std::size_t i = 0; i < kColorKeys.size(); ++i)
        ok &= ini.writeColor("Colors", kColorKeys[i], values.colors[i]);
    ok &= ini.writeInteger("Calibration", "Offset", state.GenOffsetTrim);
    return ok;
}

}  // namespace vaskoria
