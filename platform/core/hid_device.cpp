/*
 * Works out from a report descriptor how long a device's input reports are and whether they carry
 * ids, and gives received reports a common layout with the id in front. The parser walks the items
 * once, holds the current global values and adds up input bits per report id; its `numbered`
 * result has the meaning of the flag that the second function takes.
 */
#include "platform/core/hid_device.h"

#include <algorithm>
#include <array>
#include <map>

namespace vaskoria {

namespace {

// The longest report the HID class allows is far below this; larger totals are clamped.
constexpr uint64_t kMaxReportBits = 8ull * 4096;
constexpr std::size_t kMaxGlobalStack = 16;

struct Globals {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

uint32_t itemValue(std::span<const uint8_t> data) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < data.size(); ++i) v |= uint32_t(data[i]) << (8 * i);
    return v;
}

}  // namespace

HidReportLayout parseHidReportDescriptor(std::span<const uint8_t> d) {
    HidReportLayout layout;
    Globals g;
    std::vector<Globals> stack;
    std::map<uint32_t, uint64_t> inputBits;  // per report id
    std::size_t i = 0;
    while (i < d.size()) {
        const uint8_t prefix = d[i];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i + 1 >= d.size()) break;
            i += 3 + std::size_t(d[i + 1]);
            continue;
        }
        // Size code 3 stands for four bytes. The bytes 0x75 0x08 read as size 1, type 1, tag 7, so
        // the report size becomes 8.
        static constexpr std::array<std::size_t, 4> kSizes{0, 1, 2, 4};
        const std::size_t size = kSizes[prefix & 3];
        // An item cut off by the end stops the walk; what was counted before it stands.
        if (i + 1 + size > d.size()) break;
        const uint32_t value = itemValue(d.subspan(i + 1, size));
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        if (type == 1) {  // global
            switch (tag) {
                case 7:
                    g.reportSize = value;
                    break;
                case 8:
                    g.reportId = value;
                    layout.numbered = true;
                    break;
                case 9:
                    g.reportCount = value;
                    break;
                case 10:
                    // Pushes past the cap are ignored, as are pops of an empty stack.
                    if (stack.size() < kMaxGlobalStack) stack.push_back(g);
                    break;
                case 11:
                    if (!stack.empty()) {
                        g = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        } else if (type == 0 && tag == 8) {  // main: Input
            uint64_t& bits = inputBits[g.reportId];
            // The product of two 32-bit values plus at most 32768 fits in 64 bits, so the clamp
            // sees the true sum.
            bits = std::min(kMaxReportBits, bits + uint64_t(g.reportSize) * g.reportCount);
        }
        i += 1 + size;
    }
    // The longest report decides: 64 fields of 8 bits are 512 bits, so 64 bytes and the id byte
    // give 65.
    for (const auto& [id, bits] : inputBits)
        layout.inputReportLength =
            std::max<std::size_t>(layout.inputReportLength, 1 + (bits + 7) / 8);
    return layout;
}

std::vector<uint8_t> normaliseHidInputReport(std::span<const uint8_t> received, bool numbered) {
    std::vector<uint8_t> report;
    report.reserve(received.size() + 1);
    if (!numbered) report.push_back(0);
    report.insert(report.end(), received.begin(), received.end());
    return report;
}

}  // namespace vaskoria
