#pragma once
// The "COMMENT" block that carries an "Add Text" annotation after the data of a data file:
// "COMMENT", the line count N, x, y, "1" or "0" (transparent), the N text lines and one
// empty line. The recorder files meet the annotation through these two functions only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vaskoria::recorder {

// An annotation as written: its text lines (none means nothing is written), position and
// background.
struct Annotation {
    std::vector<std::string> lines;
    int x = 0;
    int y = 0;
    bool transparent = false;

    bool operator==(const Annotation&) const = default;
};

// An annotation as read back. A position the file does not give is left to the caller (the
// graticule's edge); a transparency it does not give leaves the flag as it is.
struct AnnotationRead {
    std::vector<std::string> lines;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<bool> transparent;
};

// The most text lines a block may announce; a larger count is cut to it.
inline constexpr int kMaxAnnotationLines = 1000;

// The lines to append after the data; none when the annotation has no line.
std::vector<std::string> annotationBlockLines(const Annotation& annotation);

// Reads a block from the lines that follow a line equal to "COMMENT"; `nextLine` gives the
// next whole line, or nothing at the end of the file, which ends the block. Nothing when the
// count line does not announce at least one line.
std::optional<AnnotationRead> readAnnotationBlock(
    const std::function<std::optional<std::string>()>& nextLine);

}  // namespace vaskoria::recorder
