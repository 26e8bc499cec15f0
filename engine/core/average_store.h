#pragma once
// The averaging store: for every frame word a row of 128 one-byte slots holding its recent
// values. The mean of a row covers the first AverageCount slots whatever they hold: slots are
// never cleared, so until AverageCount frames have been stored after a change of count the
// mean includes older values. Each row's sum over the counted slots is kept up to date so that
// a capture costs one update per word instead of a pass over every slot; the slots are stored
// slot after slot, so that storing a frame writes one contiguous run.

#include <cstdint>
#include <vector>

#include "engine/core/capture_frame.h"

namespace vaskoria {

struct AcquisitionPanelState;
struct CaptureState;

class AverageStore {
  public:
    static constexpr int kSlots = 128;

    AverageStore();

    // Stores the low bytes of frame words 0..words-1 into `slot` of their rows.
    void store(const CaptureFrame& frame, int words, int slot);
    // Every frame word k (0..8192) := the truncated mean of the first `count` slots of row k.
    void meanInto(CaptureFrame& frame, int count);

    uint8_t at(int word, int slot) const { return rows_[index(word, slot)]; }

  private:
    static size_t index(int word, int slot) {
        return static_cast<size_t>(slot) * kFrameWords + static_cast<size_t>(word);
    }
    void recomputeSums(int count);

    std::vector<uint8_t> rows_;   // slot-major: one frame's bytes per slot
    std::vector<uint32_t> sums_;  // per word, the sum of slots 0..sumsCount_-1
    int sumsCount_ = 0;           // count the sums were formed for; 0 = none yet
};

// The "Average" menu: 0 is "Off", otherwise one of the counts 2, 4, ..., 128. Sets the check
// mark of the chosen item (and thereby clears the others').
void selectAverage(AcquisitionPanelState& panel, CaptureState& capture, int count);

// Stores the routed samples (frame words 0..words-1) at slot AverageIndex, unless averaging
// is restarting; then they are dropped.
void storeForAveraging(const AcquisitionPanelState& panel, const CaptureState& capture,
                       AverageStore& store, const CaptureFrame& frame, int words);

// The averaging step after a frame has been stored: advance the slot and replace the frame by
// the mean, unless averaging is restarting, in which case the stored frame is dropped.
void finishAveraging(AcquisitionPanelState& panel, CaptureState& capture, AverageStore& store,
                     CaptureFrame& frame);

}  // namespace vaskoria
