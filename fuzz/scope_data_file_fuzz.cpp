// The scope data file reader with its annotation block: any text parses without fault; a
// valid parse holds only samples and levels of 0..255, rows and ranges of the model and a bounded
// annotation, and writing what was read gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/model_profile.h"
#include "engine/core/scope_data_file.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ModelProfile& model = dqu7700Profile();
    const ScopeDataParse parse = parseScopeDataFile(text, model);
    if (parse.status != ScopeDataStatus::Valid) return 0;
    check(model.timeBase(parse.timeBase) != nullptr);
    check(model.range(parse.ch1RangeCode) != nullptr && model.range(parse.ch2RangeCode) != nullptr);
    for (size_t i = 0; i < parse.ch1.size(); ++i)
        check(parse.ch1[i] >= 0 && parse.ch1[i] <= 255 && parse.ch2[i] >= 0 && parse.ch2[i] <= 255);
    if (parse.note.found == AnnotationFound::Block)
        check(parse.note.lines.size() <= static_cast<size_t>(kMaxAnnotationLines) + 1);

    // Written again with the texts of the rows it selected, it reads back the same. Writing
    // costs more than reading, so only every 8th input size takes this path.
    if (size % 8 != 0) return 0;
    const std::string_view timeText = parse.timeBase == kScopeDataEquivalentTimeBase
                                          ? std::string_view("0.5us")
                                          : model.timeBase(parse.timeBase)->caption;
    const auto rangeText = [&model](uint8_t code, bool x10) {
        const VoltsDivRange& r = *model.range(code);
        return x10 ? r.screenTextX10 : r.captionX1;
    };
    Annotation note;
    if (parse.note.found == AnnotationFound::Block) {
        note.lines = parse.note.lines;
        note.x = parse.note.x.value_or(11);
        note.y = parse.note.y.value_or(20);
    }
    ScopeDataContent content{timeText,
                             rangeText(parse.ch1RangeCode, parse.ch1X10),
                             rangeText(parse.ch2RangeCode, parse.ch2X10),
                             255 - parse.loadedCh1Ground.value_or(0),
                             255 - parse.loadedCh2Ground.value_or(0),
                             parse.ch1,
                             parse.ch2,
                             note.lines.empty() ? nullptr : &note};
    const ScopeDataParse again = parseScopeDataFile(encodeScopeDataFile(content), model);
    check(again.status == ScopeDataStatus::Valid);
    check(again.timeBase == parse.timeBase && again.ch1RangeCode == parse.ch1RangeCode &&
          again.ch2RangeCode == parse.ch2RangeCode && again.ch1X10 == parse.ch1X10 &&
          again.ch2X10 == parse.ch2X10);
    check(again.ch1 == parse.ch1 && again.ch2 == parse.ch2);
    return 0;
}
