#pragma once
// The launcher's choice and what saving it means: the settings every instrument program
// reads, in the order they are written, and the programs started. Pure: nothing here touches
// a file or starts anything.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/port_address.h"

namespace vaskoria {

// The instrument codes (the values of the settings keys).
inline constexpr int32_t kDsoNone = 0;
inline constexpr int32_t kDsoDQU7700 = 7700;
inline constexpr int32_t kDsoDQ730 = 730;
inline constexpr int32_t kDsoDQ710 = 710;
inline constexpr int32_t kDsoM4460 = 4460;
inline constexpr int32_t kGenNone = 0;
inline constexpr int32_t kGenDGU7700 = 7700;
inline constexpr int32_t kGenDG71 = 71;
inline constexpr int32_t kGenM4419 = 4419;
inline constexpr int32_t kRecorderNone = 0;
inline constexpr int32_t kRecorderM4476 = 1;
inline constexpr int32_t kRecorderDQ71 = 2;

// The choice; the names are the settings keys that carry them.
struct LauncherChoice {
    int32_t HW_DSO = kDsoNone;
    int32_t HW_Gen = kGenNone;
    int32_t USB_Recorder = kRecorderNone;
    bool DemoMode = true;
    int32_t LPT_Port = kCustomLptPortIndex;
    int32_t LPT4 = kDefaultLptAddress;
    bool ExtendCalTime = false;
    bool operator==(const LauncherChoice&) const = default;
};

// The settings files the launcher reads and writes, and its own install record.
inline constexpr const char* kParallelGeneratorSettings = "FGen.ini";
inline constexpr const char* kUsbGeneratorSettings = "FGen7700.ini";
inline constexpr const char* kRecorderSettings = "USB_rec.ini";
inline constexpr const char* kScopeSettings = "Oskira.ini";

struct SettingWrite {
    std::string file;  // name in the settings folder
    std::string section;
    std::string key;
    std::string value;
    bool operator==(const SettingWrite&) const = default;
};

struct SavePlan {
    std::vector<SettingWrite> writes;   // in order
    std::vector<std::string> programs;  // names in the program folder, in the order started
};

// The suite program for an oscilloscope and generator choice, or nothing (no instrument, or
// an oscilloscope code without a program).
std::optional<std::string> suiteProgram(int32_t hwDso, int32_t hwGen);
// The recorder/logger program.
inline constexpr const char* kRecorderProgram = "DQ71_4476";

// Saving `choice`; `programFolder` is recorded as "Oskira.ini" [Path] FilePath.
SavePlan saveStep(const LauncherChoice& choice, const std::filesystem::path& programFolder);

// The message of a program that could not be started.
std::string notFoundMessage(const std::string& program);

}  // namespace vaskoria
