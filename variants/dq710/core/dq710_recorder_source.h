#pragma once
// The DQ710's samples for the transient recorder: between samples the instrument records in
// free run at the recorder's time-base code; each sample waits for the busy line (at most
// 5000 polls, without pumping), stops the instrument, reads one sample (the recorder's entry
// is the pixel row: 255 minus the level) and arms it again. The words are the scope's own
// (Dq710Control), so the recorder and the scope never disagree on a field.

#include <memory>

#include "recorder/core/recorder_sample_source.h"
#include "variants/dq710/core/dq710_control.h"

namespace vaskoria {

class Dq710RecorderSource final : public recorder::RecorderSampleSource {
  public:
    static constexpr int kBusyPolls = 5000;
    static constexpr uint8_t kRecorderTimeBaseCode = 32;  // time-base class 1
    static constexpr uint8_t kFreeRunCode = 64;

    // `port`: the instrument's parallel port; null: the control's own link, whichever port it
    // has at each sample (without one every sample is missing).
    Dq710RecorderSource(Dq710Control& control, ParallelPort* port = nullptr);
    ~Dq710RecorderSource() override;

    // `reset`: the recorder's start has sent its settings at the recorder's time base.
    void start() override;
    Outcome take(recorder::RowEntries& entries, const std::function<bool()>& stopped) override;

    // `reset`: the recorder's time base in free run, and the reset pulse (two transfers).
    void reset();

  private:
    Dq710Control& control_;
    std::unique_ptr<Dq710Link> link_;
    std::unique_ptr<CaptureFrame> scratch_;
};

}  // namespace vaskoria
