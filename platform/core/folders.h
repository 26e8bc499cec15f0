#pragma once
// Where the suite keeps its files on Linux (docs/platform.md):
// - settingsDir: the per-user folder of every settings file ("Oskira.ini", ...):
//   $VASKORIA_CONFIG_DIR when set, else $XDG_CONFIG_HOME/Orvanta/Vaskoria
//   ($XDG_CONFIG_HOME defaults to ~/.config).
// - localAppDataDir: $XDG_DATA_HOME (default ~/.local/share), the local application-data
//   folder; settings snapshots go below it.
// - documentsDir: the user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, default
//   ~/Documents).
// - programDir: the folder of the running executable, where program files are read.
// Nothing here creates a folder.

#include <filesystem>
#include <string_view>

namespace vaskoria {

std::filesystem::path homeDir();
std::filesystem::path settingsDir();
std::filesystem::path localAppDataDir();
std::filesystem::path documentsDir();
std::filesystem::path programDir();

// The documents folder that the text of a user-dirs.dirs names (XDG_DOCUMENTS_DIR="$HOME/..."
// or an absolute path; the first such line counts), `home` standing for $HOME. Empty when it
// names none.
std::filesystem::path documentsFromUserDirsText(std::string_view text,
                                                const std::filesystem::path& home);

// Creates `folder` with every missing parent; true when it exists afterwards.
bool makeFolders(const std::filesystem::path& folder);

}  // namespace vaskoria
