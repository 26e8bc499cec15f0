/*
 * Turns a bare library file name into a path in one of two folders, refusing names that could lead
 * elsewhere.
 */
#include "generator/core/library_names.h"

#include <system_error>

#include "platform/core/folders.h"

namespace vaskoria {

LibraryFolders libraryFolders() {
    return {settingsDir() / "lib", programDir() / "lib"};
}

bool isPlainFileName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path resolveLibraryFile(std::string_view name, const LibraryFolders& folders) {
    if (!isPlainFileName(name)) return {};
    for (const auto* folder : {&folders.user, &folders.program}) {
        // An empty folder would make the path relative to the current directory.
        if (folder->empty()) continue;
        const auto file = *folder / std::filesystem::path(std::string(name));
        std::error_code ec;
        if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::regular)
            return file;
    }
    return {};
}

}  // namespace vaskoria
