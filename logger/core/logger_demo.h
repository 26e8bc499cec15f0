#pragma once
// The demo signals: four raw tables of 300 entries (triangle, sine with random steps, sum of
// three sines, square) and their copies scaled to the channels' ranges. A scaled entry is what
// the recording stores (255 minus the raw input), so a demo channel reads -raw / 2550 volts
// whatever its range, clipped at the top of the range.

#include <array>
#include <cstdint>
#include <functional>

#include "logger/core/logger_tables.h"

namespace vaskoria::logger {

inline constexpr int kDemoEntries = 300;

class DemoTables {
  public:
    // `random(n)` gives a whole number in 0..n-1.
    void build(const std::function<int(int)>& random);
    void scale(const std::array<uint8_t, kChannels>& rangeCodes);

    const std::array<int16_t, kDemoEntries>& raw(int channel) const { return raw_[channel]; }
    // The stored entry of `channel` at demo position `position`.
    uint8_t entry(int channel, int64_t position) const {
        return uint8_t(scaled_[channel][std::size_t(position % kDemoEntries)] & 0xFF);
    }

  private:
    std::array<std::array<int16_t, kDemoEntries>, kChannels> raw_{};
    std::array<std::array<int16_t, kDemoEntries>, kChannels> scaled_{};
};

}  // namespace vaskoria::logger
