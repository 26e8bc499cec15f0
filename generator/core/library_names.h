#pragma once
// Where library waveform files (".lib") are found. The program folder is read-only, so a user's
// own files live in a "lib" folder of their own, beside "data" in the settings folder; a name
// is looked up there first and then in the program's "lib" folder.
//
// Names that arrive from a sequence file, a serial peer or another process may only pick a
// file inside those folders: a plain file name, nothing else.

#include <filesystem>
#include <string_view>

namespace vaskoria {

struct LibraryFolders {
    std::filesystem::path user;     // settings folder / "lib"
    std::filesystem::path program;  // program folder / "lib"
};

// The folders of the running program (docs/platform.md).
LibraryFolders libraryFolders();

// True for a file name without any folder part: not empty, no "/" or "\", no NUL, and not
// "." or "..".
bool isPlainFileName(std::string_view name);

// The file `name` in the user's library folder, else in the program's. Empty when the name is
// not plain or neither folder holds a regular file of that name (a symbolic link is not taken).
std::filesystem::path resolveLibraryFile(std::string_view name, const LibraryFolders& folders);

}  // namespace vaskoria
