#include "engine/core/scope_data_file.h"

#include <utility>
#include <vector>

#include "engine/core/model_tables.h"

namespace vaskoria {

namespace {

constexpr size_t kDataLineChars = 30;  // data lines are read up to this many characters

// Line-3 texts in search order with their time/div rows. "1s" is recognised as well, so a
// file saved at 1 s/div opens again.
constexpr std::array<std::pair<std::string_view, int>, 18> kTimeTexts{{
    {"1s", 0},      {"500ms", 1},  {"200ms", 2}, {"100ms", 3},  {"50ms", 4},  {"20ms", 5},
    {"10ms", 6},    {"5ms", 7},    {"2ms", 8},   {"1ms", 9},    {"0.5ms", 10}, {"0.2ms", 11},
    {"0.1ms", 12},  {"50us", 13},  {"20us", 14}, {"10us", 16},  {"5us", 17},
    {"0.5us", kScopeDataEquivalentRow},
}};

bool contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

std::string_view field(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

}  // namespace

int scopeDataStepCount(std::string_view text) {
    if (text == "5us" || text == "10us") return 250;
    if (text == "0.5us") return 500;
    return 125;
}

std::optional<int> scopeDataTimeRow(std::string_view line) {
    std::optional<int> row;
    for (const auto& [text, index] : kTimeTexts)
        if (contains(line, text)) row = index;
    return row;
}

std::optional<int> scopeDataRange(std::string_view line) {
    std::optional<int> range;
    for (size_t i = 0; i < kVoltsDivRanges.size(); ++i) {
        const auto& r = kVoltsDivRanges[i];
        if (contains(line, r.captionX1) || contains(line, r.screenTextX10))
            range = static_cast<int>(i);
    }
    return range;
}

bool scopeDataX10(std::string_view line) {
    for (const auto& r : kVoltsDivRanges)
        if (contains(line, r.screenTextX10)) return true;
    return false;
}

std::string scopeDataNotValidText(std::string_view name) {
    return std::string(name) + "  is not a valid Oskira data file.";
}

std::string encodeScopeDataFile(const ScopeDataContent& c) {
    std::string text;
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
    line("GND\t" + std::to_string(255 - c.ch1GroundLevel) + "\t" +
         std::to_string(255 - c.ch2GroundLevel));
    line("N\tCH1\tCH2");
    line("");
    for (int i = 0; i < kScopeDataRows; ++i) {
        const auto at = [i](std::span<const int32_t> s) {
            return static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0;
        };
        line(std::to_string(i) + "\t" + std::to_string(at(c.ch1)) + "\t" +
             std::to_string(at(c.ch2)));
    }
    if (c.note) text += encodeAnnotationBlock(*c.note);
    return text;
}

ScopeDataParse parseScopeDataFile(std::string_view text) {
    ScopeDataParse parse;
    const std::vector<std::string_view> lines = splitLines(text);

    // Lines 1..4106; past the end of the file the last line read counts again.
    std::string_view last;
    const auto dataLine = [&](int number) {
        const auto i = static_cast<size_t>(number - 1);
        if (i < lines.size()) last = lines[i].substr(0, kDataLineChars);
        return last;
    };
    std::optional<int> time, ch1, ch2;
    bool fieldsValid = true;
    for (int number = 1; number <= kScopeDataLines && fieldsValid; ++number) {
        const std::string_view line = dataLine(number);
        if (number == 3) time = scopeDataTimeRow(line);
        if (number == 6) {
            ch1 = scopeDataRange(line);
            parse.ch1X10 = scopeDataX10(line);
        }
        if (number == 7) {
            ch2 = scopeDataRange(line);
            parse.ch2X10 = scopeDataX10(line);
        }
        if (number < 8 || !time || !ch1 || !ch2) continue;
        if (number == 8 && field(line, 0) == "GND") {
            const auto g1 = parseBoundedInt(field(line, 1), 255);
            const auto g2 = parseBoundedInt(field(line, 2), 255);
            if (!g1 || !g2) {
                fieldsValid = false;
                break;
            }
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
    if (!time || !ch1 || !ch2 || !fieldsValid) return parse;
    parse.timeRow = *time;
    parse.ch1Range = *ch1;
    parse.ch2Range = *ch2;

    const auto restStart = std::min(lines.size(), static_cast<size_t>(kScopeDataLines));
    parse.note = readAnnotationBlock(std::span(lines).subspan(restStart));
    parse.status = ScopeDataStatus::Valid;
    return parse;
}

}  // namespace vaskoria
