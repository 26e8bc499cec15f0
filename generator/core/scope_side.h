#pragma once
// What the generator panel needs of the oscilloscope program: its folders and flags, its main
// window and its Run and Single buttons, the recorder's visibility, the "Logic Analyzer" box,
// the Fine Tune window and the wave editor. The program connects one implementation; the panel
// reaches the scope through nothing else.

#include <filesystem>
#include <stdexcept>

#include "generator/core/generator_profile.h"
#include "generator/core/generator_settings.h"

namespace vaskoria {

class GeneratorScopePort {
  public:
    virtual ~GeneratorScopePort() = default;

    virtual std::filesystem::path programDir() const = 0;      // program files (read only)
    virtual std::filesystem::path settingsDir() const = 0;     // "FGen7700.ini"
    virtual std::filesystem::path settingsFolder() const = 0;  // the copy of the configuration
    virtual bool demoMode() const = 0;
    virtual bool hideScope() const = 0;
    virtual void setHideScope(bool hide) = 0;
    virtual bool noScope() const = 0;

    virtual void showScopeWindow(bool show) = 0;
    virtual void closeScopeWindow() = 0;  // ends the program
    virtual bool recorderVisible() const = 0;
    virtual void clearLogicAnalyzer() = 0;  // untick "Logic Analyzer" and apply it
    virtual void showFineTune() = 0;
    // The Fine Tune window's track bars: gain 7 - GenGainTrim, offset GenOffsetTrim + 3.
    virtual void setFineTunePositions(int gainPosition, int offsetPosition) = 0;
    // The range and labels of the Fine Tune window's amplitude slider for this generator.
    virtual void setFineTuneGainScale(const GenFineTuneGainScale& /*scale*/) {}
    // The oscilloscope's "Run" and "Single" buttons (the wave sequencer disables them while it
    // applies a step).
    virtual void setRunSingleEnabled(bool enabled) = 0;
    virtual bool generatorCreated() const = 0;
    virtual void setGeneratorCreated(bool created) = 0;
    // Shows the wave editor ("&Tools", "&Wave Editor") on the generator's state. A program
    // without the editor fails loudly when it is asked for.
    virtual void showWaveEditor() {
        throw std::logic_error("GeneratorScopePort::showWaveEditor is not connected");
    }

    // The panel's close closes the wave editor, which asks about unsaved text and may refuse
    // (it then clears WaveEditorClosed and stays), and the circuit analyser.
    virtual void closeWaveEditorAndCircuitAnalyser() = 0;

    // "&Bode Plotter": the circuit analyser redraws its texts and shows itself, its annotation
    // dialog beside it.
    virtual void showCircuitAnalyser() = 0;

    // The circuit analyser's colours, place and "Phase Plot", which the generator's settings
    // file keeps for it: handed over once the file is read, and collected before the close
    // writes it (its place only when `placeToo`). Without an analyser the values read are
    // written back as they were.
    virtual void circuitAnalyserSettingsRead(const GeneratorFileValues& /*values*/) {}
    virtual void circuitAnalyserSettingsToWrite(GeneratorFileValues& /*values*/,
                                                bool /*placeToo*/) {}
};

}  // namespace vaskoria
