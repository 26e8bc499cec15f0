// libFuzzer target: wave library text, read as the generator panel and the wave editor read it.
// Checks that the shape stays within full scale, that nothing past one period is written, that a
// text giving no waveform (or a refused one) changes nothing, and the position limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "generator/core/wave_library.h"

namespace {

constexpr int16_t kUntouched = 32767;  // outside full scale, so any write shows

void check(bool condition) {
    if (!condition) std::abort();
}

// The check of every entry is left out of the coverage feedback: its comparisons say nothing about
// the reader and would slow each run down many times.
__attribute__((no_sanitize("coverage"))) void checkShape(const std::vector<int16_t>& shape,
                                                         const vaskoria::LibraryReading& r,
                                                         int16_t rest) {
    using namespace vaskoria;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (r.shapeWritten && i < static_cast<size_t>(kShapePeriod)) {
            // Trailing ramp marks may leave the end of the period unwritten.
            check(shape[i] == rest ||
                  (shape[i] >= -kShapeFullScale && shape[i] <= kShapeFullScale));
        } else {
            check(shape[i] == (i < 32767 ? rest : kUntouched));
        }
    }
}

void readAs(std::string_view text, const vaskoria::LibraryReadOptions& options) {
    using namespace vaskoria;
    std::vector<int16_t> shape(32768, kUntouched);
    const LibraryReading r = readWaveLibrary(text, shape, options);
    check(r.shapeWritten == (r.refusal == LibraryRefusal::None && r.positions > 1));
    check(r.refusal != LibraryRefusal::None || r.positions <= kLibraryMaxPositions);
    check(r.refusal != LibraryRefusal::TooManyPositions || r.positions > kLibraryMaxPositions);
    checkShape(shape, r, options.preset ? *options.preset : kUntouched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs(text, vaskoria::kPanelReading);
    readAs(text, vaskoria::kEditorReading);
    return 0;
}
