/*
 * Converts a memo to and from the text lines stored after a data file's rows. Reading works on
 * views: splitLines cuts the text, and readAnnotationBlock copies the memo lines out of those
 * views, so the text must outlive only the reading. A bad heading or line count rejects the block,
 * while a bad position or flag merely leaves that field unset.
 */
#include "engine/core/annotation_block.h"

#include <algorithm>

namespace vaskoria {

namespace {
constexpr int kMaxCoordinate = 65535;  // NoteX and NoteY are 16-bit

// Leading blanks are skipped, so " 12" passes while "0", "-5" and "" fail. Only the first digit is
// tested; parseBoundedInt rejects the likes of "12abc".
bool startsWithNonZeroDigit(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line[first] >= '1' && line[first] <= '9';
}
}  // namespace

std::string encodeAnnotationBlock(const Annotation& note) {
    if (note.lines.empty()) return {};
    std::string text = "COMMENT\r\n";
    text += std::to_string(note.lines.size()) + "\r\n";
    text += std::to_string(note.x) + "\r\n";
    text += std::to_string(note.y) + "\r\n";
    text += note.transparent ? "1\r\n" : "0\r\n";
    // Line ends inside an entry would shift the lines counted by the heading, so each CR or LF
    // becomes one space.
    for (const auto& line : note.lines) {
        // A memo line never holds a line end of its own.
        for (char c : line) text += (c == '\r' || c == '\n') ? ' ' : c;
        text += "\r\n";
    }
    text += "\r\n";
    return text;
}

std::optional<int> parseBoundedInt(std::string_view text, int limit) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    // Ten digits at most keep the sum below within long long, before the limit is checked.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return std::nullopt;
    return static_cast<int>(value);
}

AnnotationRead readAnnotationBlock(std::span<const std::string_view> rest) {
    AnnotationRead read;
    if (rest.empty()) return read;
    read.found = AnnotationFound::NoBlock;
    if (rest.size() < 2 || rest[0] != "COMMENT" || !startsWithNonZeroDigit(rest[1])) return read;
    const auto count = parseBoundedInt(rest[1], kMaxAnnotationLines);
    if (!count) return read;

    const auto line = [&rest](size_t i) { return i < rest.size() ? rest[i] : std::string_view(); };
    // A stored 0 gives nothing, as do negative numbers and values above 65535.
    const auto coordinate = [](std::string_view text) -> std::optional<int> {
        if (!startsWithNonZeroDigit(text)) return std::nullopt;
        return parseBoundedInt(text, kMaxCoordinate);
    };
    read.x = coordinate(line(2));
    read.y = coordinate(line(3));
    if (const auto flag = parseBoundedInt(line(4), 1)) read.transparent = *flag == 1;
    // A memo line holds no line end of its own: a lone CR inside one reads as the space the
    // writer puts in its place.
    const auto memoLine = [](std::string_view text) {
        std::string out(text);
        std::replace(out.begin(), out.end(), '\r', ' ');
        return out;
    };
    // With a count of 2, the memo is at indexes 5 and 6 and the closing line at 7.
    for (size_t i = 0; i < static_cast<size_t>(*count); ++i)
        read.lines.push_back(memoLine(line(5 + i)));
    // The block closes with an empty line; text there (a block written by hand) is kept.
    if (!line(5 + static_cast<size_t>(*count)).empty())
        read.lines.push_back(memoLine(line(5 + static_cast<size_t>(*count))));
    read.found = AnnotationFound::Block;
    return read;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Stepping past the LF ends the loop after a final line end: "a\n" gives one line, "a\n\n"
        // gives "a" and "".
        start = end + 1;
    }
    return lines;
}

}  // namespace vaskoria
