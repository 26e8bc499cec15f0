#pragma once
// What the wave sequencer drives: the generator panel's published operations and the
// oscilloscope window's Run and Single buttons. The program's generator panel implements it.
// Operations that both this and GeneratorPanelPort name (set_fg, Disable, Timer8Timer,
// file3_count, setSequenceLibFile, pressRange, setGenOutputOff) have the same meaning and
// argument order in both, so one implementation serves both.

#include <string>
#include <string_view>

#include "engine/core/generator_panel_port.h"

namespace vaskoria {

class SequencerPort {
  public:
    using FrequencyRange = GeneratorPanelPort::FrequencyRange;
    enum class Waveform { Sine, Square, Triangle };

    virtual ~SequencerPort() = default;

    // The oscilloscope's "Run" and "Single" buttons, disabled while a step is applied.
    virtual void setScopeRunSingleEnabled(bool enabled) = 0;
    // A warning with OK.
    virtual void showWarning(std::string_view text) = 0;

    // "Auto Offset" and "Peak Offset" of the panel's menu; the click handlers toggle them.
    virtual bool autoOffsetOn() const = 0;
    virtual void GroundFixedNegativePeak1Click() = 0;
    virtual bool peakOffsetOn() const = 0;
    virtual void FixedNegativePeak1Click() = 0;

    // Releases the sine, square, triangle and More Functions buttons without running a handler.
    virtual void releaseWaveformButtons() = 0;
    // Presses the waveform's button down and runs its click handler.
    virtual void pressWaveform(Waveform waveform) = 0;
    // Presses a frequency-range button (its click handler runs).
    virtual void pressRange(FrequencyRange range) = 0;
    // Frequency in the unit of the selected range, offset in V, amplitude in Vpp; sends nothing.
    virtual void set_fg(const GeneratorPanelPort::SetFg& values) = 0;
    virtual void setGenOutputOff(bool off) = 0;
    virtual void Disable() = 0;      // output off
    virtual void Timer8Timer() = 0;  // applies the present settings

    // SequenceLibFile: the library file that file3_count loads, a full path.
    virtual void setSequenceLibFile(const std::string& path) = 0;
    virtual bool file3_count() = 0;  // false when the file cannot be opened
    // After a library file has loaded: release sine, square and triangle; show "Filter On" and
    // the frequency slider, hide the duty slider; GenOutputOff 0, GenWaveform 7 (library),
    // GenFilterOn as "Filter On" stands, GenNoiseOrSweep 0.
    virtual void selectLibraryWaveform() = 0;
};

}  // namespace vaskoria
