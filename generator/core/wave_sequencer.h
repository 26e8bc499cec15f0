#pragma once
// The wave sequencer: runs the generator through the steps of its table, one step per expiry of
// its step timer. A step sets waveform, frequency, offset and amplitude through the generator
// panel and then lasts its time; a time of 0 waits for "Next Step" (from a file) or for the next
// line (from a serial peer). The table ends at a short line; "Repeat " starts it again, as long as
// the pass before applied a step. At the end the generator output is switched off.
//
// The timers are advanced from outside (tick), so a step never starts inside another: a tick that
// arrives while a step lets pending events run only moves the clock. The sequencer itself never
// waits; the panel's apply waits for its upload within the panel's own limit.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generator/core/library_names.h"
#include "generator/core/sequencer_ops.h"
#include "generator/core/serial_line.h"
#include "generator/core/wave_sequence.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

inline constexpr double kSequencerMaxFrequency = 2000000;  // Hz, the USB generator
// Lines from a serial peer that the table keeps; older lines already applied make room first.
inline constexpr std::size_t kSerialTableMax = 1000;

// What the sequencer window shows.
struct SequencerDisplay {
    std::array<std::string, 5> readouts{"0", "0", "0", "0", "0"};  // Function .. Time
    bool nextStepVisible = false;
    bool runEnabled = true;   // "Run" and "Open..."
    long long countdown = 0;  // seconds left of the step
};

class WaveSequencer {
  public:
    using Ms = std::chrono::milliseconds;
    static constexpr Ms kIdleInterval{50};

    WaveSequencer(SequencerPort& ops, EventPump& pump, LibraryFolders folders,
                  double maxFrequency = kSequencerMaxFrequency);

    void setTable(std::vector<std::string> lines) { table_ = std::move(lines); }
    const std::vector<std::string>& table() const { return table_; }

    void setRepeat(bool repeat) { repeat_ = repeat && !serial_; }  // "Repeat "
    // Lines come from the serial port: "Repeat " is off and cannot be set meanwhile.
    void setSerialMode(bool serial);

    void run();       // "Run"
    void exit();      // "Exit": the next tick ends the sequence
    void nextStep();  // "Next Step"
    // Bytes from the serial peer; each whole line joins the table and wakes a waiting sequence.
    void receive(std::string_view bytes);
    // The window closes: a running sequence ends now (or, when the close comes from inside a
    // step, with the next tick).
    void close();

    // Moves the sequencer's clock on by `elapsed`, counts the step's seconds down and runs the
    // step that is due.
    void tick(Ms elapsed);

    bool stopped() const { return stopped_; }
    bool stepTimerRunning() const { return stepRunning_; }
    Ms stepInterval() const { return stepInterval_; }
    double maxFrequency() const { return maxFrequency_; }  // Hz
    // Time until the step timer fires; only meaningful while it runs.
    Ms stepDueIn() const { return stepDue_ - now_; }
    std::size_t lineIndex() const { return index_; }
    const SequencerDisplay& display() const { return display_; }

  private:
    void runStep();
    bool applyLine(bool& numberFailed);
    void apply(const SequenceStep& step);
    void schedule(double time);
    void end();
    void startStepTimer();
    void stopTimers();
    void keepSerialTableBounded();

    SequencerPort& ops_;
    EventPump& pump_;
    LibraryFolders folders_;
    double maxFrequency_;
    SerialLineAssembler serialLines_;

    std::vector<std::string> table_;
    std::size_t index_ = 0;
    bool stopped_ = true;
    bool repeat_ = false;
    bool serial_ = false;
    bool appliedThisPass_ = false;
    bool inStep_ = false;

    Ms now_{0};
    bool stepRunning_ = false;
    Ms stepInterval_ = kIdleInterval;
    Ms stepDue_{0};
    bool countdownRunning_ = false;
    Ms countdownDue_{0};
    SequencerDisplay display_;
};

}  // namespace vaskoria
