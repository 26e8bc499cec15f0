#pragma once
// What the generator panel needs of the oscilloscope program: its folders and flags, its main
// window, the recorder's visibility, the "Logic Analyzer" box, the Fine Tune window and the wave
// editor. The program connects one implementation; the panel reaches the scope through nothing
// else.

#include <filesystem>
#include <stdexcept>

namespace vaskoria {

class GeneratorScopeSide {
  public:
    virtual ~GeneratorScopeSide() = default;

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
    virtual bool generatorCreated() const = 0;
    virtual void setGeneratorCreated(bool created) = 0;
    // Shows the wave editor ("&Tools", "&Wave Editor") on the generator's state. A program
    // without the editor fails loudly when it is asked for.
    virtual void showWaveEditor() {
        throw std::logic_error("GeneratorScopeSide::showWaveEditor is not connected");
    }
};

}  // namespace vaskoria
