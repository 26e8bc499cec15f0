/*
 * Converts a CH1 capture to text and back. The writer folds the time/div into one of seven time
 * lines and copies the volts/div text as it is; the reader searches those two lines for known
 * captions and then takes the samples by row position. The reader's result stays invalid until its
 * last step, so each early return rejects the file as a whole.
 */
#include "variants/dq710/core/dq710_data_file.h"

#include <optional>
#include <utility>
#include <vector>

namespace vaskoria {

namespace {

// 10 + 4079 = 4089, so a usable file has at least 4088 lines.
constexpr int kRowsEnd = kDq710DataFirstRowLine + kDq710DataRows;  // first line after the rows

// Line 3 by substring, a later match overriding an earlier one.
constexpr std::pair<std::string_view, Dq710TimeBaseId> kTimeTexts[] = {
    {"100ms", Dq710TimeBaseId::T100ms}, {"10ms", Dq710TimeBaseId::T20ms},
    {"1ms", Dq710TimeBaseId::T2ms},     {"0.1ms", Dq710TimeBaseId::T02ms},
    {"10us", Dq710TimeBaseId::T20us},   {"5us", Dq710TimeBaseId::T10us},
    {"2.5us", Dq710TimeBaseId::T4us},
};
// Line 6 likewise.
constexpr std::pair<std::string_view, uint8_t> kRangeTexts[] = {
    {"3V", 13}, {"1V", 5}, {"0.3V", 9}, {"0.1V", 14}, {"30mV", 6}, {"10mV", 10},
};

}  // namespace

// Several time/divs share a line, so a round trip gives back one representative of the group: 4ms
// is written as "80 = 10ms" and read as T20ms. Text that matches no case falls through to the
// 2.5us line.
std::string_view dq710DataTimeLine(std::string_view t) {
    if (t == "100ms" || t == "40ms") return "80 = 100ms";
    if (t == "20ms" || t == "10ms" || t == "4ms") return "80 = 10ms";
    if (t == "2ms" || t == "1ms" || t == "0.4ms") return "80 = 1ms";
    if (t == "0.2ms" || t == "0.1ms" || t == "40us") return "80 = 0.1ms";
    if (t == "20us") return "80 = 10us";
    if (t == "10us") return "80 = 5us";
    return "80 = 2.5us";
}

std::string encodeDq710DataFile(std::string_view timeDivText, std::string_view voltsDivText,
                                std::span<const int32_t> ch1, const Annotation* note) {
    std::string out;
    out.reserve(kDq710DataRows * 10 + 128);
    const auto line = [&out](std::string_view text) {
        out += text;
        out += "\r\n";
    };
    line("");
    line("TIME STEP:");
    line(dq710DataTimeLine(timeDivText));
    line("");
    line("VOLTAGE STEP:");
    line("32 = " + std::string(voltsDivText));
    line("");
    line("N\tCH1");
    line("");
    // Rows count from 1 and samples from 0, so row 1 holds ch1[0]. A shorter span ends the rows
    // early, and the reader then lacks lines it requires.
    for (int n = 1; n <= kDq710DataRows && static_cast<std::size_t>(n) <= ch1.size(); ++n)
        line(std::to_string(n) + "\t" + std::to_string(ch1[static_cast<std::size_t>(n - 1)]));
    if (note && !note->lines.empty()) out += encodeAnnotationBlock(*note);
    return out;
}

Dq710DataParse parseDq710DataFile(std::string_view text) {
    Dq710DataParse parse;
    if (text.size() > kDq710DataMaxBytes) return parse;
    const std::vector<std::string_view> lines = splitLines(text);
    // This minimum also keeps the fixed indexes below, lines[2], lines[5] and the rows, within the
    // vector.
    if (lines.size() < static_cast<std::size_t>(kRowsEnd - 1)) return parse;
    std::optional<Dq710TimeBaseId> timeBase;
    // The loop must run to the end: "80 = 0.1ms" first matches "1ms" and is then corrected by
    // "0.1ms", which stands later in the table. The range loop relies on the same order for "3V"
    // and "0.3V".
    for (const auto& [needle, id] : kTimeTexts)
        if (lines[2].find(needle) != std::string_view::npos) timeBase = id;
    std::optional<uint8_t> range;
    for (const auto& [needle, code] : kRangeTexts)
        if (lines[5].find(needle) != std::string_view::npos) range = code;
    if (!timeBase || !range) return parse;
    for (int i = 0; i < kDq710DataRows; ++i) {
        const std::string_view row =
            lines[static_cast<std::size_t>(kDq710DataFirstRowLine - 1 + i)];
        // Only the text after the first tab counts. The row number is not compared, so the line's
        // place decides the sample index.
        const auto tab = row.find('\t');
        if (tab == std::string_view::npos) return parse;
        const auto value = parseBoundedInt(row.substr(tab + 1), 255);
        if (!value) return parse;
        parse.ch1[static_cast<std::size_t>(i)] = *value;
    }
    // Index 4088 is the first line after the rows; with exactly 4088 lines the remainder is empty.
    const auto rest =
        std::span<const std::string_view>(lines).subspan(static_cast<std::size_t>(kRowsEnd - 1));
    // What the annotation reader finds travels in the note and does not affect valid.
    parse.note = readAnnotationBlock(rest);
    parse.timeBase = *timeBase;
    parse.rangeCode = *range;
    parse.valid = true;
    return parse;
}

}  // namespace vaskoria
