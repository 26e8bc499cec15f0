#pragma once
// The logger's settings file "USB_rec.ini": window place, the Add Text window's size, demo
// mode, colours and the running flag.

#include <optional>

#include "logger/core/logger_tables.h"
#include "platform/core/ini_file.h"

namespace vaskoria::logger {

inline constexpr const char* kLoggerSettingsFile = "USB_rec.ini";
inline constexpr const char* kLoggerLockFile = "DQ71_4476.lock";

struct WindowPlace {
    int top = 6;
    int left = 5;
    int width = 750;
    int height = 528;
    bool operator==(const WindowPlace&) const = default;
};

struct LoggerSettings {
    WindowPlace place;
    std::optional<int> editWidth;  // the Add Text window's size, when stored
    std::optional<int> editHeight;
    bool demoMode = false;
    bool defaultColors = true;
    LoggerColors colors;
    bool wasRunning = false;
};

// Creation: everything but the Add Text size; colours only when DefaultColors is 0.
LoggerSettings readLoggerSettings(const IniFile& ini);
// The Add Text window's size (read at the start-up tick).
void readEditSize(const IniFile& ini, LoggerSettings& settings);
// [Status] Running = 1.
bool markRunning(IniFile& ini);
// The close: place, Status, Add Text size, demo flag, colours, Running = 0.
bool writeLoggerSettings(IniFile& ini, const LoggerSettings& settings);

}  // namespace vaskoria::logger
