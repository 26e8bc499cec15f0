#include "engine/core/scope_data_file.h"

#include <utility>
#include <vector>

#include "engine/core/model_tables.h"

namespace vaskoria {

namespace {

// The longest row of samples up to 255, "4095", tab, "255", tab, "255", takes 12 characters, so
// the cut loses nothing of it.
constexpr size_t kDataLineChars = 30;  // data lines are read up to this many characters

// Line-3 texts in search order with their time/div rows. "1s" is recognised as well, so a
// file saved at 1 s/div opens again on a model that has the row; so is the screen text
// "1000ms", which earlier builds wrote for that row.
using T = TimeBaseId;
// A text contained in another must come before it, because a later match replaces an earlier one:
// "0.5ms" also contains "5ms", and "0.5us" contains "5us".
constexpr std::array<std::pair<std::string_view, TimeBaseId>, 19> kTimeTexts{{
    {"1s", T::T1s},
    {"1000ms", T::T1s},
    {"500ms", T::T500ms},
    {"200ms", T::T200ms},
    {"100ms", T::T100ms},
    {"50ms", T::T50ms},
    {"20ms", T::T20ms},
    {"10ms", T::T10ms},
    {"5ms", T::T5ms},
    {"2ms", T::T2ms},
    {"1ms", T::T1ms},
    {"0.5ms", T::T05ms},
    {"0.2ms", T::T02ms},
    {"0.1ms", T::T01ms},
    {"50us", T::T50us},
    {"20us", T::T20us},
    {"10us", T::T10us},
    {"5us", T::T5us},
    {"0.5us", kScopeDataEquivalentTimeBase},
}};

// An empty text is found in every line.
bool contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// Skips `index` tabs and returns what stands before the next one: field 1 of "7\t130\t90" is
// "130". A line with too few tabs gives an empty view.
std::string_view field(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

}  // namespace

// Compares whole texts, so "0.5us" is not taken for "5us". The count is only written; the parser
// never uses it.
int scopeDataStepCount(std::string_view text) {
    if (text == "5us" || text == "10us") return 250;
    if (text == "0.5us") return 500;
    return 125;
}

// Captions of all rows are tried before any screen text, so a text that is already a caption is
// never translated. An unknown text comes back unchanged. The result views either `frameText` or
// the model's table.
std::string_view scopeDataTimeText(std::string_view frameText, const ModelProfile& model) {
    for (const auto& row : model.timeBaseRows)
        if (row.caption == frameText) return frameText;
    for (const auto& row : model.timeBaseRows)
        if (!row.caption.empty() && row.screenText == frameText) return row.caption;
    return frameText;
}

// Runs through the whole table without stopping at a match; rows the model lacks are passed over.
std::optional<TimeBaseId> scopeDataTimeBase(std::string_view line, const ModelProfile& model) {
    std::optional<TimeBaseId> row;
    for (const auto& [text, id] : kTimeTexts)
        if (contains(line, text) && model.timeBase(id)) row = id;
    return row;
}

std::optional<uint8_t> scopeDataRange(std::string_view line, const ModelProfile& model) {
    std::optional<uint8_t> range;
    const auto look = [&](const VoltsDivRange& r) {
        if (contains(line, r.captionX1) || contains(line, r.screenTextX10)) range = r.code;
    };
    // The model's own search order replaces the table order where it has one, since overlapping
    // texts are settled by whichever is looked up last. Codes without a range are skipped.
    if (model.dataFileRangeOrder.empty()) {
        for (const auto& r : model.voltsDivRanges) look(r);
    } else {
        for (const uint8_t code : model.dataFileRangeOrder)
            if (const VoltsDivRange* r = model.range(code)) look(*r);
    }
    return range;
}

bool scopeDataX10(std::string_view line, const ModelProfile& model) {
    for (const auto& r : model.voltsDivRanges)
        if (contains(line, r.screenTextX10)) return true;
    return false;
}

std::string scopeDataNotValidText(std::string_view name) {
    return std::string(name) + "  is not a valid Oskira data file.";
}

std::string encodeScopeDataFile(const ScopeDataContent& c) {
    std::string text;
    // 4096 rows of at most 14 bytes, line end included, come to 57344 for samples up to 255, so a
    // file without a long note needs no regrowth.
    text.reserve(64 * 1024);
    const auto line = [&text](std::string_view part) {
        text += part;
        text += "\r\n";
    };
    line("");
    line("TIME STEP:");
    line(std::to_string(scopeDataStepCount(c.timeDivText)) + " = " + std::string(c.timeDivText));
    line("");
    line("VOLTAGE STEP:");
    line("CH1:  32 = " + std::string(c.ch1VoltsDivText));
    line("CH2:  32 = " + std::string(c.ch2VoltsDivText));
    // Levels are mirrored here and mirrored back by the parser: row 100 is written as 155 and read
    // as 255 - 155 = 100.
    line("GND\t" + std::to_string(255 - c.ch1GroundLevel) + "\t" +
         std::to_string(255 - c.ch2GroundLevel));
    line("N\tCH1\tCH2");
    line("");
    for (int i = 0; i < kScopeDataRows; ++i) {
        // A span shorter than the row count is filled up with 0, which keeps the annotation block
        // at its fixed line.
        const auto at = [i](std::span<const int32_t> s) {
            return static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0;
        };
        line(std::to_string(i) + "\t" + std::to_string(at(c.ch1)) + "\t" +
             std::to_string(at(c.ch2)));
    }
    if (c.note) text += encodeAnnotationBlock(*c.note);
    return text;
}

ScopeDataParse parseScopeDataFile(std::string_view text, const ModelProfile& model) {
    ScopeDataParse parse;
    const std::vector<std::string_view> lines = splitLines(text);

    // Lines 1..4106; past the end of the file the last line read counts again.
    std::string_view last;
    const auto dataLine = [&](int number) {
        const auto i = static_cast<size_t>(number - 1);
        if (i < lines.size()) last = lines[i].substr(0, kDataLineChars);
        return last;
    };
    std::optional<TimeBaseId> time;
    std::optional<uint8_t> ch1, ch2;
    bool fieldsValid = true;
    for (int number = 1; number <= kScopeDataLines && fieldsValid; ++number) {
        const std::string_view line = dataLine(number);
        if (number == 3) time = scopeDataTimeBase(line, model);
        if (number == 6) {
            ch1 = scopeDataRange(line, model);
            parse.ch1X10 = scopeDataX10(line, model);
        }
        if (number == 7) {
            ch2 = scopeDataRange(line, model);
            parse.ch2X10 = scopeDataX10(line, model);
        }
        // Without a recognised time/div and both ranges nothing further is decoded, and the result
        // stays NotValid.
        if (number < 8 || !time || !ch1 || !ch2) continue;
        if (number == 8 && field(line, 0) == "GND") {
            const auto g1 = parseBoundedInt(field(line, 1), 255);
            const auto g2 = parseBoundedInt(field(line, 2), 255);
            if (!g1 || !g2) {
                fieldsValid = false;
                break;
            }
            // Both levels are set together or not at all; ScopeDataLoader tests only the first
            // before using both.
            parse.loadedCh1Ground = 255 - *g1;
            parse.loadedCh2Ground = 255 - *g2;
        }
        if (number >= 11) {
            const auto s1 = parseBoundedInt(field(line, 1), 255);
            const auto s2 = parseBoundedInt(field(line, 2), 255);
            if (!s1 || !s2) {
                fieldsValid = false;
                break;
            }
            parse.ch1[static_cast<size_t>(number - 11)] = *s1;
            parse.ch2[static_cast<size_t>(number - 11)] = *s2;
        }
    }
    // `status` still holds its initial NotValid here, though some fields may already be filled.
    if (!time || !ch1 || !ch2 || !fieldsValid) return parse;
    parse.timeBase = *time;
    parse.ch1RangeCode = *ch1;
    parse.ch2RangeCode = *ch2;

    // The limit makes a short file yield an empty rest instead of a span starting past its end.
    const auto restStart = std::min(lines.size(), static_cast<size_t>(kScopeDataLines));
    parse.note = readAnnotationBlock(std::span(lines).subspan(restStart));
    parse.status = ScopeDataStatus::Valid;
    return parse;
}

}  // namespace vaskoria
