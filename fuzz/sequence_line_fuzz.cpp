// libFuzzer target: wave sequence lines and sequence files. Checks the field limits, that every
// step's numbers are finite with a time a timer can hold, and that table lines carry no line ends.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "generator/core/wave_sequence.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkLine(std::string_view line) {
    using namespace vaskoria;
    const SequenceLine parsed = parseSequenceLine(line);
    if (parsed.kind == SequenceLineKind::EndOfTable) check(line.size() <= kSequenceEndLine);
    if (parsed.kind != SequenceLineKind::Step && parsed.kind != SequenceLineKind::NumberError)
        return;
    for (const auto& text : parsed.step.texts) check(text.size() <= kSequenceFieldMax);
    check(parsed.step.libraryFile.size() < kSequenceLineMax);
    if (parsed.kind != SequenceLineKind::Step) return;
    const SequenceStep& s = parsed.step;
    for (double v : {s.function, s.frequency, s.offset, s.amplitude, s.time})
        check(std::isfinite(v));
    check(std::abs(s.time) <= kSequenceTimeMax);
    const int code = functionCode(s.function);
    check(code >= -1000000 && code <= 1000000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkLine(text);
    if (const auto table = vaskoria::sequenceTableFromText(text)) {
        for (const auto& line : *table) {
            check(line.find_first_of("\r\n") == std::string_view::npos);
            checkLine(line);
        }
    }
    return 0;
}
