#include "variants/dq730/core/dq730_data_file.h"

#include "engine/core/model_profile.h"

namespace vaskoria {

std::string_view dq730RangeCaption(std::string_view text) {
    const auto end = text.find_first_of(" ~");
    return text.substr(0, end);
}

std::string encodeDq730DataFile(std::string_view frameTimeDivText, std::string_view ch1Text,
                                std::string_view ch2Text, int ch1GroundLevel, int ch2GroundLevel,
                                std::span<const int32_t> ch1, std::span<const int32_t> ch2,
                                const Annotation* note) {
    return encodeScopeDataFile({frameTimeDivText, dq730RangeCaption(ch1Text),
                                dq730RangeCaption(ch2Text), ch1GroundLevel, ch2GroundLevel, ch1,
                                ch2, note});
}

ScopeDataParse parseDq730DataFile(std::string_view text, const ModelProfile& model) {
    // Every row must be there: a short file would mix the samples on screen with the file's.
    if (splitLines(text).size() < static_cast<size_t>(kScopeDataLines)) return {};
    ScopeDataParse parse = parseScopeDataFile(text, model);
    // The DQ730 has no probe setting: whatever a line says, nothing is multiplied.
    parse.ch1X10 = parse.ch2X10 = false;
    return parse;
}

}  // namespace vaskoria
