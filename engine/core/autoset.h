#pragma once
// Autoset of one channel: finds a volts/div range at which the signal spans more than the
// middle four divisions without clipping, a time base at which the longest stretches above
// and below the screen's mid level are 50 to 200 samples long, and a trigger level in the
// middle of the signal; then starts Run. It works only through the front panel's handlers and
// single captures.
//
// A state machine: start() prepares the panel, each tick() makes one step (one round of the
// range search, one capture of the time search, the trigger capture, the end). Every capture
// has a time limit; a capture that does not come ends autoset with a message and gives the
// window back.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/model_tables.h"

namespace vaskoria {

class Acquisition;
class CaptureBuffers;
class FrontPanel;
struct ScopeState;

// What autoset needs of the capture path and the instrument.
class AutosetCapturePort {
  public:
    virtual ~AutosetCapturePort() = default;
    // The oscilloscope is present and configured, or demo mode is on.
    virtual bool instrumentReady() const = 0;
    // One Single capture, its wait limited. False when none came.
    virtual bool singleCapture() = 0;
    // The channel's 4096 samples of the capture on screen.
    virtual std::span<const int32_t> samples(int channel) const = 0;
    // Run and Single released on both windows and both acquisition loops asked to stop.
    virtual void stopAcquisition() = 0;
    // Run down and its handler.
    virtual void startRun() = 0;
};

// What autoset needs of the windows.
class AutosetWindowPort {
  public:
    virtual ~AutosetWindowPort() = default;
    // "AUTOSET - Please wait..." on the main and big-screen windows, both disabled; or hidden
    // and enabled again.
    virtual void showBusy(bool shown) = 0;
    // The RMS read-out refreshed once, shown whatever its menu setting.
    virtual void refreshRms() = 0;
    // The RMS and dBm read-outs wiped where their menu items hide them.
    virtual void wipeHiddenReadouts() = 0;
    virtual void showMessage(std::string_view text) = 0;
};

// The capture path of the program: blocking Single captures of Acquisition (each with its
// own wait limit) and the capture frame.
class AcquisitionAutosetCapture final : public AutosetCapturePort {
  public:
    AcquisitionAutosetCapture(ScopeState& state, Acquisition& acquisition, CaptureBuffers& buffers,
                              FrontPanel& panel)
        : state_(state), acquisition_(acquisition), buffers_(buffers), panel_(panel) {}
    bool instrumentReady() const override;
    bool singleCapture() override;
    std::span<const int32_t> samples(int channel) const override;
    void stopAcquisition() override;
    void startRun() override;

  private:
    ScopeState& state_;
    Acquisition& acquisition_;
    CaptureBuffers& buffers_;
    FrontPanel& panel_;
};

inline constexpr std::string_view kAutosetNoCapture =
    "Autoset stopped: the oscilloscope delivered no capture.";

class Autoset {
  public:
    // Fixed values of the search.
    static constexpr int kFirstSample = 4;
    static constexpr int kLastSample = 4004;
    static constexpr int kSpanHigh = 192;
    static constexpr int kSpanLow = 64;
    static constexpr int kRangeRounds = 10;
    static constexpr int kMidLevel = 128;
    static constexpr int kRunMin = 50;
    static constexpr int kRunMax = 200;
    static constexpr int kTimeCaptures = 15;
    static constexpr int kTriggerSpan = 16;
    static constexpr int kSettleMs = 500;
    static constexpr int kNormalSettleMs = 50;

    Autoset(ScopeState& state, FrontPanel& panel, AutosetCapturePort& capture,
            AutosetWindowPort& window);

    // Starts autoset of channel 1 or 2; it ends at once without an instrument outside demo
    // mode. False when autoset already runs.
    bool start(int channel);
    // One step; nothing when autoset is not running.
    void tick();
    bool running() const { return phase_ != Phase::Idle; }
    // Steps until the end (tests, and callers that must return only when autoset is done).
    void runToEnd();

    // The longest run of samples at or above the mid level and below it, over samples 4..4004.
    struct Runs {
        int high = 0;
        int low = 0;
    };
    static Runs longestRuns(std::span<const int32_t> samples);

  private:
    enum class Phase { Idle, Range, TimeStart, Time, Trigger };

    bool capture();
    void minMax(int& minimum, int& maximum) const;
    void prepare();
    void rangeRound();
    void timeStep();
    void refine(const Runs& runs);
    void trigger();
    void finish(bool startRun);
    void abort();
    // Range index steps: +1 more sensitive, -1 less sensitive; nothing past either end.
    void rangeStep(int direction);
    // Time/div steps by TimeDiv10ns: +1 faster, -1 slower.
    void timeStepBy(int direction);
    void pressTimeRow(TimeBaseId id);
    // The runs as the model counts them on the time base in force.
    Runs countedRuns(Runs runs) const;

    ScopeState& state_;
    FrontPanel& panel_;
    AutosetCapturePort& capture_;
    AutosetWindowPort& window_;
    Phase phase_ = Phase::Idle;
    int channel_ = 1;
    int rounds_ = 0;
    int captures_ = 0;
    bool ch1HiddenBefore_ = false;
    bool inTick_ = false;
};

}  // namespace vaskoria
