#pragma once
// The recorder's reports. Output: 9 bytes, [0] id 0, [1] 5, [2] CH1 gain (bits 0-2), CH2 gain
// (bits 3-5), bit 2 of CH4's gain (bit 6), run (bit 7); [3] CH3 gain (bits 0-2), bit 0 of CH4's
// gain (bit 6), bit 1 of CH4's gain (bit 7). Input: [0] id, [1..2] 10 ms tick counter (low
// first), [3..6] CH1..CH4 as 0..255 of the range (255: at or over range).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "logger/core/logger_tables.h"

namespace vaskoria::logger {

using OutputReport = std::array<uint8_t, 9>;

// Gain codes of the four range codes (unknown codes count as 30 V).
OutputReport buildOutputReport(const std::array<uint8_t, kChannels>& rangeCodes, bool run);

struct InputReport {
    uint16_t counter = 0;
    std::array<uint8_t, kChannels> raw{};
};
inline constexpr std::size_t kMinInputReport = 7;

// Nothing for a report under 7 bytes.
std::optional<InputReport> parseInputReport(std::span<const uint8_t> report);

}  // namespace vaskoria::logger
