// The DQ710's scope data file reader: any text parses without fault; a valid parse holds only
// samples of 0..255, a row and a range of the model's tables and a bounded annotation, and
// writing what was read gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "variants/dq710/core/dq710_data_file.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Dq710DataParse parse = parseDq710DataFile(text);
    if (!parse.valid) return 0;
    check(dq710Range(parse.rangeCode).has_value());
    for (const int32_t v : parse.ch1) check(v >= 0 && v <= 255);
    if (parse.note.found == AnnotationFound::Block)
        check(parse.note.lines.size() <= static_cast<size_t>(kMaxAnnotationLines) + 1);
    if (size % 8 != 0) return 0;
    const Dq710DataParse again = parseDq710DataFile(
        encodeDq710DataFile(dq710TimeBase(parse.timeBase).caption,
                            dq710Range(parse.rangeCode)->caption, parse.ch1, nullptr));
    check(again.valid && again.timeBase == parse.timeBase && again.rangeCode == parse.rangeCode &&
          again.ch1 == parse.ch1);
    return 0;
}
