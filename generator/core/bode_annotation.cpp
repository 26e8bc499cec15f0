/*
 * Turns an annotation into the lines of its block and back. The decoder works in two stages: it
 * first reads and checks all four numbers and the announced line count, and only then writes to
 * the caller's note, so a failed read leaves the note as it was.
 */
#include "generator/core/bode_annotation.h"

#include <charconv>
#include <limits>
#include <optional>

namespace vaskoria::bode {
namespace {

constexpr std::size_t kMaxNoteLines = 10000;

std::optional<long> integer(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus sign, so a plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a" stops before the end and is refused, as is a
    // value too large for long.
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> encodeAnnotationBlock(const Annotation& note) {
    std::vector<std::string> out{"COMMENT", std::to_string(note.lines.size()),
                                 std::to_string(note.x), std::to_string(note.y),
                                 note.transparent ? "1" : "0"};
    out.insert(out.end(), note.lines.begin(), note.lines.end());
    out.emplace_back();
    return out;
}

bool decodeAnnotationBlock(std::span<const std::string> lines, Annotation& note,
                           std::string& error) {
    if (lines.size() < 5) {
        error = "The annotation block is incomplete.";
        return false;
    }
    const auto count = integer(lines[1]);
    const auto x = integer(lines[2]);
    const auto y = integer(lines[3]);
    const auto flag = integer(lines[4]);
    if (!count || !x || !y || !flag) {
        error = "The annotation block holds a value that is not a whole number.";
        return false;
    }
    constexpr long lo = std::numeric_limits<int16_t>::min();
    constexpr long hi = std::numeric_limits<int16_t>::max();
    // The limits are checked while the values are still long, as the casts to int16_t below would
    // silently change 40000 to another number.
    if (*count < 0 || std::size_t(*count) > kMaxNoteLines || *x < lo || *x > hi || *y < lo ||
        *y > hi || (*flag != 0 && *flag != 1)) {
        error = "The annotation block holds a value out of range.";
        return false;
    }
    // At least five lines are known to exist, so the subtraction cannot wrap. With 6 lines and a
    // count of 2, only 1 text line is there and the block is refused.
    if (lines.size() - 5 < std::size_t(*count)) {
        error = "The annotation block is incomplete: it announces " + std::to_string(*count) +
                " lines and holds " + std::to_string(lines.size() - 5) + ".";
        return false;
    }
    note.lines.assign(lines.begin() + 5, lines.begin() + 5 + *count);
    note.x = int16_t(*x);
    note.y = int16_t(*y);
    note.transparent = *flag == 1;
    return true;
}

}  // namespace vaskoria::bode
