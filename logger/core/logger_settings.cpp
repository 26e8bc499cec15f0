/*
 * Moves the logger's settings between a LoggerSettings and the ini file. The running flag ties the
 * calls together: markRunning sets it and writeLoggerSettings clears it at the close, so a later
 * read that finds it set follows a run that did not get that far. The settings therefore have to
 * be read before markRunning, or wasRunning would report the present run.
 */
#include "logger/core/logger_settings.h"

namespace vaskoria::logger {

namespace {
constexpr std::string_view kMain = "ScopeMainForm_usb";
constexpr std::string_view kEdit = "EditForm_usb";
constexpr std::string_view kHardware = "Hardware";
constexpr std::string_view kColors = "Colors_usb";
constexpr std::string_view kStatus = "Status";
// Indexed by channel, so the order must match LoggerColors::channel.
constexpr std::array<std::string_view, kChannels> kChannelKeys{"Ch1", "Ch2", "Ch3", "Ch4"};

// A window place is bounded so that a stored value cannot make the window absurd.
int bounded(int value, int low, int high) {
    // With the limits 100 and 10000, a stored width of 20 becomes 100 and 750 stays as it is.
    return value < low ? low : value > high ? high : value;
}
}  // namespace

LoggerSettings readLoggerSettings(const IniFile& ini) {
    LoggerSettings s;
    const WindowPlace d;
    s.place.top = bounded(ini.readInteger(kMain, "Top", d.top), -10000, 10000);
    s.place.left = bounded(ini.readInteger(kMain, "Left", d.left), -10000, 10000);
    s.place.width = bounded(ini.readInteger(kMain, "Width", d.width), 100, 10000);
    s.place.height = bounded(ini.readInteger(kMain, "Height", d.height), 100, 10000);
    s.demoMode = ini.readBool(kHardware, "DemoMode", false);
    s.defaultColors = ini.readBool(kColors, "DefaultColors", true);
    // While the defaults are on, stored colours are ignored and s.colors keeps the values of
    // LoggerColors.
    if (!s.defaultColors) {
        const LoggerColors def;
        s.colors.background = ini.readColor(kColors, "Background", def.background);
        for (int c = 0; c < kChannels; ++c)
            s.colors.channel[c] = ini.readColor(kColors, kChannelKeys[c], def.channel[c]);
        s.colors.darkGrid = ini.readColor(kColors, "Dark_Grid", def.darkGrid);
        s.colors.brightGrid = ini.readColor(kColors, "Bright_Grid", def.brightGrid);
        s.colors.timeMarker = ini.readColor(kColors, "Time_Marker", def.timeMarker);
    }
    s.wasRunning = ini.readBool(kStatus, "Running", false);
    return s;
}

void readEditSize(const IniFile& ini, LoggerSettings& s) {
    // A missing key leaves the optional as it was; when it is empty, the close writes no size
    // either.
    if (ini.hasKey(kEdit, "Width"))
        s.editWidth = bounded(ini.readInteger(kEdit, "Width", 0), 50, 5000);
    if (ini.hasKey(kEdit, "Height"))
        s.editHeight = bounded(ini.readInteger(kEdit, "Height", 0), 50, 5000);
}

bool markRunning(IniFile& ini) {
    return ini.writeBool(kStatus, "Running", true);
}

bool writeLoggerSettings(IniFile& ini, const LoggerSettings& s) {
    IniFile::Pass pass(ini);
    bool ok = true;
    // &= does not short-circuit, so one failed write still lets the later keys be written.
    ok &= ini.writeInteger(kMain, "Top", s.place.top);
    ok &= ini.writeInteger(kMain, "Left", s.place.left);
    ok &= ini.writeInteger(kMain, "Width", s.place.width);
    ok &= ini.writeInteger(kMain, "Height", s.place.height);
    // A key of the window's section, not the [Status] section that holds Running.
    ok &= ini.writeInteger(kMain, "Status", 1);
    if (s.editWidth) ok &= ini.writeInteger(kEdit, "Width", *s.editWidth);
    if (s.editHeight) ok &= ini.writeInteger(kEdit, "Height", *s.editHeight);
    ok &= ini.writeBool(kHardware, "DemoMode", s.demoMode);
    ok &= ini.writeBool(kColors, "DefaultColors", s.defaultColors);
    ok &= ini.writeColor(kColors, "Background", s.colors.background);
    for (int c = 0; c < kChannels; ++c)
        ok &= ini.writeColor(kColors, kChannelKeys[c], s.colors.channel[c]);
    ok &= ini.writeColor(kColors, "Dark_Grid", s.colors.darkGrid);
    ok &= ini.writeColor(kColors, "Bright_Grid", s.colors.brightGrid);
    ok &= ini.writeColor(kColors, "Time_Marker", s.colors.timeMarker);
    ok &= ini.writeBool(kStatus, "Running", false);
    // pass.end() stands first so that it runs even when a write has failed.
    return pass.end() && ok;
}

}  // namespace vaskoria::logger
