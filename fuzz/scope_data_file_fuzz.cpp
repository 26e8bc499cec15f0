// The scope data file reader with its annotation block: any text parses without fault; a
// valid parse holds only samples and levels of 0..255, table indexes in range and a bounded
// annotation, and writing what was read gives a file that reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/model_tables.h"
#include "engine/core/scope_data_file.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScopeDataParse parse = parseScopeDataFile(text);
    if (parse.status != ScopeDataStatus::Valid) return 0;
    check(parse.timeRow >= 0 && parse.timeRow < static_cast<int>(kTimeBaseRows.size()));
    check(parse.ch1Range >= 0 && parse.ch1Range < 9 && parse.ch2Range >= 0 && parse.ch2Range < 9);
    for (size_t i = 0; i < parse.ch1.size(); ++i)
        check(parse.ch1[i] >= 0 && parse.ch1[i] <= 255 && parse.ch2[i] >= 0 && parse.ch2[i] <= 255);
    if (parse.note.found == AnnotationFound::Block)
        check(parse.note.lines.size() <= static_cast<size_t>(kMaxAnnotationLines) + 1);

    // Written again with the texts of the rows it selected, it reads back the same. Writing
    // costs more than reading, so only every 8th input size takes this path.
    if (size % 8 != 0) return 0;
    const auto& row = kTimeBaseRows[static_cast<size_t>(parse.timeRow)];
    const std::string_view timeText =
        parse.timeRow == kScopeDataEquivalentRow ? std::string_view("0.5us") : row.caption;
    const auto rangeText = [](int range, bool x10) {
        const auto& r = kVoltsDivRanges[static_cast<size_t>(range)];
        return x10 ? r.screenTextX10 : r.captionX1;
    };
    Annotation note;
    if (parse.note.found == AnnotationFound::Block) {
        note.lines = parse.note.lines;
        note.x = parse.note.x.value_or(11);
        note.y = parse.note.y.value_or(20);
    }
    ScopeDataContent content{timeText,
                             rangeText(parse.ch1Range, parse.ch1X10),
                             rangeText(parse.ch2Range, parse.ch2X10),
                             255 - parse.loadedCh1Ground.value_or(0),
                             255 - parse.loadedCh2Ground.value_or(0),
                             parse.ch1,
                             parse.ch2,
                             note.lines.empty() ? nullptr : &note};
    const ScopeDataParse again = parseScopeDataFile(encodeScopeDataFile(content));
    check(again.status == ScopeDataStatus::Valid);
    check(again.timeRow == parse.timeRow && again.ch1Range == parse.ch1Range &&
          again.ch2Range == parse.ch2Range && again.ch1X10 == parse.ch1X10 &&
          again.ch2X10 == parse.ch2X10);
    check(again.ch1 == parse.ch1 && again.ch2 == parse.ch2);
    return 0;
}
