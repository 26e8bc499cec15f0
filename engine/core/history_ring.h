#pragma once
// The history ring: the last 1001 captures as records of 8193 bytes (byte k is the low byte
// of frame word k). The ring is stored sample-major: the byte of word k for slot r lies at
// k x 1002 + r, so one capture touches one byte in each of 8193 short rows and replay of one
// word across the ring reads a contiguous run.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/capture_frame.h"

namespace vaskoria {

struct AcquisitionPanelState;

class HistoryRing {
  public:
    static constexpr int kSlots = 1001;
    static constexpr int kStride = 1002;

    HistoryRing();

    void write(int slot, const CaptureFrame& frame);
    // One record in slot order: 8193 bytes.
    void readRecord(int slot, std::span<uint8_t, kFrameWords> record) const;
    void writeRecord(int slot, std::span<const uint8_t, kFrameWords> record);
    uint8_t at(int word, int slot) const { return bytes_[index(word, slot)]; }
    // Word k of every slot, slots 0..1000 in order (whole-ring file reads and writes).
    const uint8_t* wordRow(int word) const { return &bytes_[index(word, 0)]; }
    uint8_t* wordRow(int word) { return &bytes_[index(word, 0)]; }

  private:
    static size_t index(int word, int slot) {
        return static_cast<size_t>(word) * kStride + static_cast<size_t>(slot);
    }
    std::vector<uint8_t> bytes_;
};

// The history step of a capture: record the frame at HistoryCount when HistoryValid allows
// it, advance the counters (slot 1000 is written before the ring wraps), then allow the next.
void recordHistory(AcquisitionPanelState& state, HistoryRing& ring, const CaptureFrame& frame);

}  // namespace vaskoria
