#pragma once
// The folders the program works with (see docs/platform.md for where they are on disk).

#include <filesystem>

namespace vaskoria {

struct ProgramFolders {
    // Folder of the running executable: program files are read from here, nothing is written.
    std::filesystem::path ProgramDir;
    // Per-user folder of settings snapshots and the copied FPGA file.
    std::filesystem::path SettingsFolder;
    // Initial folder of the file dialogs: the documents folder, or its "My DQU7700" once made.
    std::filesystem::path UserDataFolder;
};

// The launcher, started from the program folder by the "Exit to Menu" items.
inline constexpr const char* kLauncherProgram = "Vaskoria";

}  // namespace vaskoria
