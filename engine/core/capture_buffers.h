#pragma once
// The large buffers of the capture path, allocated once by the engine and kept until it ends:
// the capture frame, the spectrum input frame, the noise-reject frame and ring, the raw words
// of the logic-analyser display, the averaging store and the history ring (about 9.5 MB).

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/average_store.h"
#include "engine/core/capture_frame.h"
#include "engine/core/capture_stages.h"
#include "engine/core/history_ring.h"

namespace vaskoria {

class CaptureBuffers {
  public:
    CaptureBuffers();
    CaptureBuffers(const CaptureBuffers&) = delete;
    CaptureBuffers& operator=(const CaptureBuffers&) = delete;

    // Ch2Samples (words 0..4095) and Ch1Samples (4096..8191): the capture on screen.
    CaptureFrame& frame() { return frames_->frame; }
    const CaptureFrame& frame() const { return frames_->frame; }
    // Ch2SpectrumSamples then Ch1SpectrumSamples, written instead of the capture frame while
    // the spectrum analyser is shown.
    CaptureFrame& spectrumFrame() { return frames_->spectrum; }
    const CaptureFrame& spectrumFrame() const { return frames_->spectrum; }
    // Where each record is decoded: the frame the noise-reject filter judges.
    CaptureFrame& noiseRejectFrame() { return frames_->noiseRejectFrame; }
    NoiseRejectRing& noiseRejectRing() { return frames_->noiseRejectRing; }
    // LogicWords: frame words 0..8191 as read, before the lanes overwrite the frame.
    std::array<int32_t, kSampleWords>& logicWords() { return frames_->logicWords; }
    const std::array<int32_t, kSampleWords>& logicWords() const { return frames_->logicWords; }
    AverageStore& averages() { return averages_; }
    HistoryRing& history() { return history_; }
    const HistoryRing& history() const { return history_; }

  private:
    struct Frames {
        CaptureFrame frame{};
        CaptureFrame spectrum{};
        CaptureFrame noiseRejectFrame{};
        NoiseRejectRing noiseRejectRing{};
        std::array<int32_t, kSampleWords> logicWords{};
    };
    std::unique_ptr<Frames> frames_;
    AverageStore averages_;
    HistoryRing history_;
};

}  // namespace vaskoria
