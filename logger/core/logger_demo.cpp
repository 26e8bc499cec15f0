/*
 * Builds one 300-entry table per demo signal and converts them to stored entries for the current
 * ranges. build() must run before scale(), and scale() again after a range change, because entry()
 * reads only the scaled copies.
 */
#include "logger/core/logger_demo.h"

#include <cmath>
#include <numbers>

namespace vaskoria::logger {

void DemoTables::build(const std::function<int(int)>& random) {
    constexpr double pi = std::numbers::pi;
    int level = 0;
    int r = 0;
    for (int i = 0; i < kDemoEntries; ++i) {
        const double s1 = std::sin(2 * pi * i / kDemoEntries);
        level += s1 * 1000 >= 0 ? -20 : 20;
        raw_[0][i] = int16_t(level - 100);
        // The random offset holds for 50 entries, so it shifts the sine in six steps per table.
        if (i % 50 == 0) r = random(800);
        raw_[1][i] =
            int16_t(std::nearbyint(std::sin(4 * pi * i / kDemoEntries) * 100 / 3 - 4100) + r);
        raw_[2][i] = int16_t(std::nearbyint(500 * s1 - 4800 +
                                            500 * std::sin(4 * pi * i / kDemoEntries + pi / 2) / 2 +
                                            500 * std::sin(6 * pi * i / kDemoEntries + pi) / 3));
        raw_[3][i] = int16_t(s1 * 1000 >= 0 ? -7000 : -6000);
    }
}

void DemoTables::scale(const std::array<uint8_t, kChannels>& rangeCodes) {
    for (int c = 0; c < kChannels; ++c) {
        const RangeRow* row = rangeByCode(rangeCodes[c]);
        const int divisor = row ? row->demoDivisor : kRangeRows[0].demoDivisor;
        for (int i = 0; i < kDemoEntries; ++i) {
            // With divisor 20, raw -2000 gives -100 + 255 = 155, while -7000 gives -350 + 255 =
            // -95 and is clipped to 0, the entry that stands for raw 255.
            int v = raw_[c][i] / divisor + 255;  // truncated toward zero
            if (v <= 0) v = 0;
            if (v >= 256) v = 255;
            scaled_[c][i] = int16_t(v);
        }
    }
}

}  // namespace vaskoria::logger
