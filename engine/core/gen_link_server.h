#pragma once
// The server of "ShareGenvoData", polled by the main window every 50 ms: start and stop codes
// open the generator panel and switch its output off (each acts once per change of the code);
// a change of function, frequency, amplitude or offset is applied to the panel through its
// range, waveform, sweep and library-file operations (a new library-file name alone counts as a
// change); word 5 reads 56 after every poll.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/generator_panel_port.h"
#include "platform/core/event_pump.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"

namespace vaskoria {

// What the server last saw and applied; all 0 at start. Frequency, amplitude and offset hold
// the raw x 1000 words.
struct GenLinkState {
    int32_t GenLinkLastControl = 0;
    int32_t GenLinkLastFunction = 0;
    int32_t GenLinkLastFrequency = 0;
    int32_t GenLinkLastAmplitude = 0;
    int32_t GenLinkLastOffset = 0;
};

// The frequency-range button for a frequency in Hz (each lower bound belongs to its range).
GeneratorPanelPort::FrequencyRange generatorRangeFor(double hertz);

// The library-file name of words 30..80 as a path inside `libraryFolder`: the length is taken
// as 0..50, and only a plain file name is accepted (no folder part, not "." or ".."); anything
// else, and an empty name, gives an empty path, which no file answers to.
std::string libraryFileFromBlock(const SharedBlock& block,
                                 const std::filesystem::path& libraryFolder);

// Decimal text of a value as the sweep edits show it: the shortest form that reads back the same,
// with "." and without an exponent.
std::string sweepEditText(double value);

class GenLinkServer {
  public:
    // `pressFunctionGenerator` is the main window's "Function Generator" button: it creates the
    // panel on first use and shows it. `libraryFolder` holds the library waveform files.
    // `panel` finds the generator panel: null while it has not been made.
    using PanelFinder = std::function<GeneratorPanelPort*()>;
    GenLinkServer(SharedBlock& block, PanelFinder panel, EventPump& pump,
                  std::function<void()> pressFunctionGenerator,
                  std::filesystem::path libraryFolder);
    // A panel that is always there.
    GenLinkServer(SharedBlock& block, GeneratorPanelPort& panel, EventPump& pump,
                  std::function<void()> pressFunctionGenerator,
                  std::filesystem::path libraryFolder);

    // One poll of the block. A panel operation that lets pending events run may start another
    // poll meanwhile; that inner poll does nothing.
    void poll();

    const GenLinkState& state() const { return state_; }

  private:
    struct Settings {
        int32_t function, frequency, amplitude, offset, sweepStop, sweepTime;
    };
    void stop();
    void apply(const Settings& words);
    void releaseLastFunction();
    void applySweep(double frequency, double sweepStop, double sweepTime, double offset,
                    double amplitude);
    void applyWaveform(int32_t function, double frequency, double offset, double amplitude);

    GeneratorPanelPort& panel() { return *current_; }
    bool panelCreated() const { return current_ != nullptr && current_->GeneratorCreated(); }

    SharedBlock& block_;
    PanelFinder findPanel_;
    GeneratorPanelPort* current_ = nullptr;  // the panel during a poll
    EventPump& pump_;
    std::function<void()> pressFunctionGenerator_;
    std::filesystem::path libraryFolder_;
    GenLinkState state_;
    std::string lastLibraryFile_;  // the file of the last applied library waveform
    bool busy_ = false;
};

}  // namespace vaskoria
