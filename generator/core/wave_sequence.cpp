/*
 * Turns sequence text into steps the sequencer can apply. sequenceTableFromText splits a whole
 * file into raw lines without judging them; parseSequenceLine takes one line, cuts it, splits it
 * at tabs and converts the first five fields to numbers. The outcome travels in the line's kind,
 * and two message functions word the warnings. No state is kept between calls.
 */
#include "generator/core/wave_sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/numeric.h"

namespace vaskoria {
namespace {

constexpr int kCommasRead = 5;  // decimal commas turned into points
constexpr int kBlanksRemoved = 5;

// The cut to the field length comes before blanks are removed, so blanks use up room in it. The
// counter is captured by reference because std::erase_if may copy its predicate.
std::string fieldText(std::string_view raw) {
    std::string text(raw.substr(0, kSequenceFieldMax));
    int removed = 0;
    std::erase_if(text, [&removed](char c) { return c == ' ' && removed++ < kBlanksRemoved; });
    return text;
}

}  // namespace

// Looks at characters, not at the value: "14" counts as a library line although functionCode gives
// 14, and "3.6" does not.
bool selectsLibraryFile(std::string_view functionField) {
    return functionField.find('4') != std::string_view::npos;
}

int functionCode(double function) {
    return static_cast<int>(roundHalfEven(std::clamp(function, -1e6, 1e6)));
}

SequenceLine parseSequenceLine(std::string_view raw) {
    SequenceLine parsed;
    std::string line(raw.substr(0, kSequenceLineMax));
    if (line.size() <= kSequenceEndLine) return parsed;
    int commas = 0;
    for (char& c : line)
        if (c == ',' && commas++ < kCommasRead) c = '.';

    std::array<std::string_view, 5> fields;
    const std::string_view text(line);
    size_t pos = 0;
    for (size_t f = 0; f < 4; ++f) {
        const size_t tab = text.find('\t', pos);
        if (tab == std::string_view::npos) {
            parsed.kind = SequenceLineKind::MissingSeparator;
            return parsed;
        }
        fields[f] = text.substr(pos, tab - pos);
        pos = tab + 1;
    }
    fields[4] = text.substr(pos);
    SequenceStep& step = parsed.step;
    if (selectsLibraryFile(fields[0])) {
        if (const size_t tab = text.find('\t', pos); tab != std::string_view::npos) {
            fields[4] = text.substr(pos, tab - pos);
            step.libraryFile = std::string(text.substr(tab + 1));
        }
    }
    for (size_t f = 0; f < fields.size(); ++f) step.texts[f] = fieldText(fields[f]);

    double* const values[] = {&step.function, &step.frequency, &step.offset, &step.amplitude,
                              &step.time};
    // Set in advance, so that both early returns below report a number error; the texts are
    // already filled for the read-outs.
    parsed.kind = SequenceLineKind::NumberError;
    for (size_t f = 0; f < fields.size(); ++f) {
        const auto value = parseNumber(step.texts[f]);
        if (!value) return parsed;
        *values[f] = *value;
    }
    if (std::abs(step.time) > kSequenceTimeMax) return parsed;
    parsed.kind = SequenceLineKind::Step;
    return parsed;
}

std::optional<std::vector<std::string>> sequenceTableFromText(std::string_view text) {
    if (text.size() > kSequenceFileMaxBytes) return std::nullopt;
    std::vector<std::string> table;
    size_t pos = 0;
    // "a\r\nb" gives two entries, since CR LF is consumed as one end. An empty line stays as an
    // empty entry, which keeps the line numbers of messages in step with the file.
    while (pos < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
        table.emplace_back(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
    }
    return table;
}

std::string missingSeparatorMessage(std::size_t line) {
    return "Missing data or missing separator (Tab) on the line " + std::to_string(line) +
           " of the input data.";
}

std::string lineErrorMessage(std::size_t line) {
    return "Error on line " + std::to_string(line) + " of the input data.";
}

}  // namespace vaskoria
