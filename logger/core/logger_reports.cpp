/*
 * Packs the four range codes and the run bit into an output report, and unpacks the tick counter
 * and raw bytes of an input report.
 */
#include "logger/core/logger_reports.h"

namespace vaskoria::logger {

namespace {
uint8_t gainOf(uint8_t code) {
    const RangeRow* row = rangeByCode(code);
    return row ? row->gain : kRangeRows[0].gain;
}
}  // namespace

OutputReport buildOutputReport(const std::array<uint8_t, kChannels>& codes, bool run) {
    OutputReport r{};
    r[0] = 0;
    r[1] = 5;
    // CH4's gain is split over two bytes: 5 (6 V) sets bit 6 of r[2] and bit 6 of r[3], and leaves
    // bit 7 of r[3] clear.
    const uint8_t g4 = gainOf(codes[3]);
    r[2] =
        uint8_t(gainOf(codes[0]) | gainOf(codes[1]) << 3 | ((g4 >> 2) & 1) << 6 | (run ? 0x80 : 0));
    r[3] = uint8_t(gainOf(codes[2]) | (g4 & 1) << 6 | ((g4 >> 1) & 1) << 7);
    return r;
}

std::optional<InputReport> parseInputReport(std::span<const uint8_t> report) {
    if (report.size() < kMinInputReport) return std::nullopt;
    InputReport in;
    in.counter = uint16_t(report[1] | report[2] << 8);
    for (int c = 0; c < kChannels; ++c) in.raw[c] = report[3 + c];
    return in;
}

}  // namespace vaskoria::logger
