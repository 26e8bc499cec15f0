// The DQ730's scope data file reader: any text parses without fault; a valid parse has every
// row, samples and levels of 0..255, rows and ranges of the DQ730 and no probe, and writing what
// was read with the DQ730's texts gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/model_profile.h"
#include "variants/dq730/core/dq730_data_file.h"
#include "variants/dq730/core/dq730_profile.h"

namespace {
void check(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "check failed on line %d\n", line);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ModelProfile& model = dq730Profile();
    const ScopeDataParse parse = parseDq730DataFile(text, model);
    if (parse.status != ScopeDataStatus::Valid) return 0;
    check(model.timeBase(parse.timeBase) != nullptr);
    check(model.range(parse.ch1RangeCode) != nullptr && model.range(parse.ch2RangeCode) != nullptr);
    check(!parse.ch1X10 && !parse.ch2X10);
    for (size_t i = 0; i < parse.ch1.size(); ++i)
        check(parse.ch1[i] >= 0 && parse.ch1[i] <= 255 && parse.ch2[i] >= 0 && parse.ch2[i] <= 255);
    if (parse.note.found == AnnotationFound::Block)
        check(parse.note.lines.size() <= static_cast<size_t>(kMaxAnnotationLines) + 1);

    // Writing costs more than reading: only every 8th input size takes this path.
    if (size % 8 != 0) return 0;
    const std::string_view timeText = parse.timeBase == kScopeDataEquivalentTimeBase
                                          ? std::string_view("0.5us")
                                          : model.timeBase(parse.timeBase)->caption;
    Annotation note;
    if (parse.note.found == AnnotationFound::Block) {
        note.lines = parse.note.lines;
        note.x = parse.note.x.value_or(11);
        note.y = parse.note.y.value_or(20);
    }
    const ScopeDataParse again =
        parseDq730DataFile(encodeDq730DataFile(timeText, model.range(parse.ch1RangeCode)->captionX1,
                                               model.range(parse.ch2RangeCode)->captionX1,
                                               255 - parse.loadedCh1Ground.value_or(0),
                                               255 - parse.loadedCh2Ground.value_or(0), parse.ch1,
                                               parse.ch2, note.lines.empty() ? nullptr : &note),
                           model);
    check(again.status == ScopeDataStatus::Valid);
    check(again.timeBase == parse.timeBase && again.ch1RangeCode == parse.ch1RangeCode &&
          again.ch2RangeCode == parse.ch2RangeCode);
    check(again.ch1 == parse.ch1 && again.ch2 == parse.ch2);
    if (parse.note.found == AnnotationFound::Block && !note.lines.empty())
        check(again.note.lines == parse.note.lines);
    return 0;
}
