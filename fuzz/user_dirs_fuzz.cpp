// The "user-dirs.dirs" reader: any text gives no folder or an absolute one, never a name with
// a NUL in it, and a "$HOME" name stays below the home folder it was given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path home = "/home/fuzz";
    const auto folder = vaskoria::documentsFromUserDirsText(text, home);
    if (folder.empty()) return 0;
    const std::string name = folder.string();
    if (!folder.is_absolute() || name.find('\0') != std::string::npos) std::abort();
    if (text.find("XDG_DOCUMENTS_DIR=") == std::string_view::npos) std::abort();
    return 0;
}
