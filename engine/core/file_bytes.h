#pragma once
// Whole-file reads and writes for the data files the user picks (history, scope data,
// settings snapshots). A read refuses a file larger than the reader's limit, so a wrong pick
// never fills the memory; a write is replaceFile's (platform/core/file_replace.h), so a failed
// write leaves the old file as it was and a power loss never leaves an empty one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaskoria {

// The file's bytes, or nothing when it cannot be opened or read or is larger than maxBytes.
std::optional<std::string> readFileBytes(const std::filesystem::path& path, size_t maxBytes);

// Replaces the file with `bytes`. False when anything failed (the old file is unchanged).
bool writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vaskoria
