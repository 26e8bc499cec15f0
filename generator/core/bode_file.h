#pragma once
// The circuit analyser's data file: the result table, one line per table line (CR LF), and
// with an annotation on the plot an empty line and the annotation block after it. Reading
// parses the whole file before anything changes; a file that does not parse changes nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/core/bode_annotation.h"

namespace vaskoria::bode {

struct BodeDataFile {
    std::vector<std::string> table;
    std::optional<Annotation> note;  // shown annotation, when the file carries one
};

inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;
// A result line is a few dozen characters; a longer line read from a file is cut to this.
inline constexpr std::size_t kMaxDataFileLine = 1024;

// The file's bytes. An annotation with no lines is not written.
std::string encodeDataFile(const std::vector<std::string>& table,
                           const std::optional<Annotation>& note);

// Parses a file's bytes, each line cut to kMaxDataFileLine; nothing, with `error` set, when the
// annotation block is short or not numeric.
std::optional<BodeDataFile> parseDataFile(std::string_view bytes, std::string& error);

// Reads and parses a file (at most kMaxDataFileBytes).
std::optional<BodeDataFile> readDataFile(const std::filesystem::path& file, std::string& error);

// Writes through a temporary file in the same folder and a rename: the old file stays whole
// when the write fails. False with `error` set.
bool writeDataFile(const std::filesystem::path& file, const std::vector<std::string>& table,
                   const std::optional<Annotation>& note, std::string& error);

}  // namespace vaskoria::bode
