// Fuzz target of the circuit analyser's data file reader: the whole file parsed (table and
// annotation block), then every table line read back as the redraw reads it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generator/core/bode_file.h"
#include "generator/core/bode_plot_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria::bode;
    std::string error;
    const auto file = parseDataFile({reinterpret_cast<const char*>(data), size}, error);
    if (!file) return 0;
    BodeSettings s;
    s.BodeMultiTraces = size % 2 == 1;
    s.BodeLogScale = size % 3 != 0;
    s.BodeVScale = size % 5 == 0 ? 1 : 0;
    const auto plan =
        planTraces(file->table, s, PlotGeometry::of(530, 300), currentRange(6, 10, 20));
    (void)plan;
    (void)encodeDataFile(file->table, file->note);
    return 0;
}
