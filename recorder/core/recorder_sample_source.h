#pragma once
// Where a recording's samples come from: the instrument behind the recorder. The recorder
// engine asks for one sample of every channel per sample of its schedule; how the instrument
// is waited for, read and armed again is the source's (a USB packet, a parallel-port nibble
// read, an HID report). Demo samples are the engine's own and never come from here.

#include <functional>

#include "recorder/core/recorder_file.h"

namespace vaskoria::recorder {

class RecorderSampleSource {
  public:
    enum class Outcome {
        Taken,      // `entries` holds the sample; the instrument records the next one
        Missing,    // the instrument did not answer within the source's bound
        Abandoned,  // the recording stopped during the wait; nothing was read
    };

    virtual ~RecorderSampleSource() = default;

    // The recorder is about to send its first settings of a recording (nothing in demo mode).
    virtual void prepare() {}
    // A recording starts (its settings went out): the instrument is armed to record.
    virtual void start() = 0;
    // Waits for the instrument's next sample, reads it into `entries` in channel order (each
    // entry the pixel row below the top of the grid: 0 top, 255 bottom; channels the
    // instrument lacks are left alone) and arms the instrument for the one after.
    // `stopped` is asked while waiting: once it is true the wait ends as Abandoned.
    virtual Outcome take(RowEntries& entries, const std::function<bool()>& stopped) = 0;
};

}  // namespace vaskoria::recorder
