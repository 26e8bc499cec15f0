#pragma once
// The annotation block ("COMMENT") that the "Add Text" tools append to scope, recorder and
// circuit-analyser data files after their data rows, CR LF line ends:
//   COMMENT / n (memo lines, at least 1) / x / y / "1" or "0" (transparent) /
//   the n memo lines / one empty line.
// Pure functions over text; each file's reader hands over the lines after its data rows.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

struct Annotation {
    std::vector<std::string> lines;  // the memo, one entry per line
    int x = 0;                       // NoteX, NoteY: top-left of the first line, in pixels
    int y = 0;
    bool transparent = false;
};

// The most memo lines a block may carry; a block that claims more is not read.
inline constexpr int kMaxAnnotationLines = 1000;
// The drawing shows at most this many characters of a line.
inline constexpr size_t kAnnotationDrawChars = 50;

// The block for a memo of at least one line; "" for an empty memo (no block is written).
std::string encodeAnnotationBlock(const Annotation& note);

enum class AnnotationFound {
    FileEnded,  // nothing after the data rows: a shown text is removed
    NoBlock,    // more lines, but no valid block: the present text stays
    Block,      // a block: it replaces the text and is shown
};

struct AnnotationRead {
    AnnotationFound found = AnnotationFound::FileEnded;
    // The n memo lines; the closing line only when it is not empty, so that a text saved and
    // opened again does not grow by an empty line each time.
    std::vector<std::string> lines;
    std::optional<int> x;             // nothing: the graticule's left edge
    std::optional<int> y;             // nothing: the graticule's top edge
    std::optional<bool> transparent;  // nothing: the present setting stays
};

// Reads the block from the lines that follow the data rows (line ends already removed).
// Lines are taken whole; missing text lines at the end of the file read as empty.
AnnotationRead readAnnotationBlock(std::span<const std::string_view> rest);

// Splits a file's text into lines at LF, each without its CR; a last line without a line end
// counts, the empty rest after a final line end does not.
std::vector<std::string_view> splitLines(std::string_view text);

// A decimal integer of 0..limit and nothing else (surrounding blanks allowed), or nothing.
std::optional<int> parseBoundedInt(std::string_view text, int limit);

}  // namespace vaskoria
