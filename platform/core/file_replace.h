#pragma once
// The one way a file is saved whole: the contents go to a new file beside it under a random
// name, are synced to the disk, and that file is renamed over the old one, whose folder is
// synced in turn. A reader never sees half a file, a power loss leaves the old file or the
// new one (never an empty one), and a temporary file left by a killed run never stands in
// the way of a later save.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace vaskoria {

// Replaces `file` by a file holding `contents`. A symbolic link at `file` is itself replaced,
// never followed. `mode`: the new file's permission bits (under the process's umask). False
// when it could not be written, with errno saying why; `file` is then as it was and no
// temporary file is left.
bool replaceFile(const std::filesystem::path& file, std::string_view contents, mode_t mode);

}  // namespace vaskoria
