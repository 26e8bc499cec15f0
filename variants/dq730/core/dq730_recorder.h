#pragma once
// The DQ730 builds' transient recorder: its screen as data (17 divisions of 32 px, 1700 samples
// a page, the DQ730's default colours with fixed pens) and its samples over the DQ730's
// parallel port. Each tick waits for the ready bit (at most 500 polls, without pumping), stops
// the instrument with the start pattern, reads one pair through the nibble interface (the
// entries as read: the pixel rows) and arms it again with the real rate and its DACs. The
// power pulse goes out before the recorder's first settings.

#include "recorder/core/recorder_model.h"
#include "recorder/core/recorder_sample_source.h"
#include "recorder/core/recorder_screen_profile.h"

namespace vaskoria {

class Dq730ScopeDevice;
class ParallelPort;

const recorder::RecorderScreenProfile& dq730RecorderScreen();
// The DQ730 builds' recorder: that screen, the 1700-row data file, the DQ730's eight volts/div
// buttons per channel (no x10 probe), its one default colour set, and its saved and printed
// pictures in black on white.
const recorder::RecorderModel& dq730RecorderModel();

class Dq730RecorderSource final : public recorder::RecorderSampleSource {
  public:
    static constexpr int kReadyPolls = 500;

    // `port`: the instrument's registers, shared with the device.
    Dq730RecorderSource(Dq730ScopeDevice& device, ParallelPort& port);

    void prepare() override;  // Power_on_off
    void start() override {}
    // A ready bit that never rose: nothing is read, stopped or armed, and no row is made.
    Outcome take(recorder::RowEntries& entries, const std::function<bool()>& stopped) override;

    // LueData: one pair, CH1 then CH2, as read.
    std::pair<uint8_t, uint8_t> readPair();

  private:
    void data(uint8_t value, int writes);
    uint8_t nibble(int reads);

    Dq730ScopeDevice& device_;
    ParallelPort& port_;
};

}  // namespace vaskoria
