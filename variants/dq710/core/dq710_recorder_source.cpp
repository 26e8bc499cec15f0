/*
 * Takes one recorder sample per call by polling, stopping, reading and re-arming the instrument,
 * with the codes it writes left in the settings of the shared control.
 */
#include "variants/dq710/core/dq710_recorder_source.h"

namespace vaskoria {

Dq710RecorderSource::Dq710RecorderSource(Dq710Control& control, ParallelPort* port)
    : control_(control),
      link_(port ? std::make_unique<Dq710Link>(*port) : nullptr),
      scratch_(std::make_unique<CaptureFrame>()) {}

Dq710RecorderSource::~Dq710RecorderSource() = default;

void Dq710RecorderSource::start() {
    reset();
}

void Dq710RecorderSource::reset() {
    control_.settings().timeBaseCode = kRecorderTimeBaseCode;
    control_.settings().triggerOffCode = kFreeRunCode;
    control_.reset1();
}

recorder::RecorderSampleSource::Outcome Dq710RecorderSource::take(
    recorder::RowEntries& entries, const std::function<bool()>& stopped) {
    // Asked only here, so a stop during the polling below takes effect at the next call.
    if (stopped && stopped()) return Outcome::Abandoned;
    Dq710Link* link = link_ ? link_.get() : control_.link();
    // Even with a link of its own, the source needs the control's, because polling and stopping go
    // through the control.
    if (!link || !control_.hasLink()) return Outcome::Missing;
    bool ready = false;
    for (int i = 0; i < kBusyPolls && !ready; ++i) ready = control_.ready();
    // A busy line that never fell: nothing is read, stopped or armed again.
    if (!ready) return Outcome::Missing;
    control_.stopRecording();
    link->readSamples(*scratch_, 1, kDq710LeadingGroups, kDq710StatusReads);
    const auto level = static_cast<uint8_t>((*scratch_)[std::size_t(kCh1Offset)] & 0xFF);
    // Higher levels give smaller rows: level 200 becomes 55, and 255 becomes 0.
    entries[0] = static_cast<uint8_t>(255 - level);
    // Re-arming comes after the read, so the next call has a new recording to wait for.
    reset();
    return Outcome::Taken;
}

}  // namespace vaskoria
