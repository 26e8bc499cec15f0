#pragma once
// Demo signals: without a device the oscilloscope plays two fixed sets of waveforms ("DEMO 1"
// for 20 us/div and slower, "DEMO 2" for faster time bases), scaled by the volts/div ranges,
// shifted by the position sliders, triggered in software on the trigger level and edge. The
// Run and Single machines drive it through the trigger search (their readiness test) and the
// frame writer (their read).

#include <cstdint>
#include <random>
#include <string_view>

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/capture_frame.h"

namespace vaskoria {

class CaptureBuffers;
struct DemoState;
struct ScopeState;

inline constexpr std::string_view kDemoSet1 = "DEMO 1";
inline constexpr std::string_view kDemoSet2 = "DEMO 2";

struct ModelProfile;
struct VoltsDivRange;

// The divisor of the source values at a range: a hundred times its volts per division, at
// least 1 (2 V: 200, 1 V: 100 ... 10 mV and 5 mV: 1), so the signal keeps its volts on every
// range of every model; 100 without a range.
int demoDivisor(const VoltsDivRange* range);

// What the display tables follow.
struct DemoTableInputs {
    int ch1Divisor = 100;  // demoDivisor of the channels' ranges
    int ch2Divisor = 100;
    int ch1Position = 0;  // the position sliders TrackBar1, TrackBar2
    int ch2Position = 0;
    int32_t timeDiv10ns = 100000;
};

// What the trigger search follows.
struct DemoTriggerInputs {
    uint8_t source = kTriggerSourceCh1;    // TriggerSource
    uint8_t triggerOffCode = kTriggerOff;  // TriggerOffCode
    uint8_t slope = kTriggerSlopeRising;   // TriggerSlope
    uint8_t invertedLevel = 0x80;          // InvertedTriggerLevel
};

class DemoSignals {
  public:
    explicit DemoSignals(DemoState& demo);

    // The level dither and the spectrum noise draw from this generator; start-up seeds it
    // from the clock, tests with a fixed value.
    void seed(uint32_t value) { random_.seed(value); }
    int randomBit() { return static_cast<int>(random_() & 1u); }

    // The four source waveforms (the table's entries 600..1799).
    void fillSources();
    // The two display tables for the current ranges, positions and time base. Returns the
    // name of the set in use.
    std::string_view buildDisplayTables(const DemoTableInputs& in);
    // Step and hold for the time base; a time base without values keeps the previous ones.
    void chooseStepAndHold(int32_t timeDiv10ns);
    // Sets DemoStart and DemoTriggered. With the trigger on, the trigger entry lands on frame
    // sample 1024.
    void searchTrigger(const DemoTriggerInputs& in);
    // Writes one frame into `target` (CH2 words 0..4095, CH1 4096..8191) from DemoStart and
    // advances the roll. With `noise`, a random 0 or 1 is added to every word written (held
    // at 255).
    void writeFrame(CaptureFrame& target, bool noise);

  private:
    DemoState& demo_;
    std::minstd_rand random_;
};

// The panel's inputs of the two steps, read from the model state.
DemoTableInputs demoTableInputs(const ScopeState& state, const ModelProfile& profile,
                                int ch1Position, int ch2Position);
DemoTriggerInputs demoTriggerInputs(const ScopeState& state);

// The demo read: restart the spectrum smoothing when due, write the frame into the spectrum
// frame (with noise) while the spectrum analyser is shown, else into the capture frame and
// the history ring.
void luedemo(ScopeState& state, CaptureBuffers& buffers, DemoSignals& generator);

}  // namespace vaskoria
