#pragma once
// The parallel-port generator's back-end: the synthesis and the transfer of the panel's
// settings to the DG71 or M4419, and the keep-alive pulse every 100 ms.

#include <chrono>
#include <optional>

#include "variants/lptgen/core/lpt_driver.h"
#include "variants/lptgen/core/lpt_synthesis.h"

namespace vaskoria {

// What a computation shows on the panel.
class LptGeneratorPort {
  public:
    virtual ~LptGeneratorPort() = default;
    // The frequency read-out is covered by "BUSY" while the table is computed and sent.
    virtual void showComputing(bool computing) = 0;
    virtual void redrawPreview() = 0;
    // The message queue may run once (between the computation and the transfer).
    virtual void letEventsRun() = 0;
};

class LptGenerator {
  public:
    static constexpr std::chrono::milliseconds kKeepAliveInterval{100};  // Timer6

    LptGenerator(GeneratorState& state, LptGeneratorState& lpt, ParallelPort& port,
                 const uint8_t& portDriverError, LptGeneratorPort& view);

    GeneratorState& state() { return state_; }
    LptGeneratorState& lpt() { return lpt_; }
    LptGeneratorDriver& driver() { return driver_; }

    // Computes the table and loads it (or stops the output when it is off). GenBusy is 0 on
    // return.
    void laske();
    // The apply step's part before the read-outs: noise and sweep take their N, a sweep sends
    // its words with the run bit off; the run bit ends set.
    void prepareApply();
    // The load of the apply step for the selected waveform: noise and sweep set their N first
    // (a sweep sends its words with the run bit off before the load); an offset change alone
    // sends the words only. GenBusy is 0 on return.
    void applyLoad();
    // Output off with one more pulse, then the preview is redrawn.
    void Disable();
    void asetus() { driver_.asetus(); }
    // In demo mode nothing is written, whatever HW_Gen says.
    void setDemoMode(bool demo) { driver_.setDemoMode(demo); }
    void Timer6Timer() { driver_.Timer6Timer(); }
    void sweep_count() { lpt_sweep_count(state_, lpt_); }
    void laske_1();

    // Timer6: a keep-alive pulse every 100 ms from the first tick on.
    void tick(std::chrono::milliseconds now);

  private:
    void keepAlive() { driver_.Timer6Timer(); }

    GeneratorState& state_;
    LptGeneratorState& lpt_;
    LptGeneratorDriver driver_;
    LptGeneratorPort& view_;
    std::optional<std::chrono::milliseconds> nextKeepAlive_;
};

}  // namespace vaskoria
