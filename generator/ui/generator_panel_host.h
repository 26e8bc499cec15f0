#pragma once
// The oscilloscope program's handle on the generator panel: it holds the generator's state
// (allocated once, kept until the program ends), the serial port and the port lister, makes
// the panel window on first use and hands the scope's calls to it. Before the panel exists only
// GeneratorCreated answers; any other call then is a fault of the caller and fails loudly. The
// panel window goes with the handle at the latest.

#include <QPointer>
#include <filesystem>
#include <memory>

#include "engine/core/generator_panel_port.h"
#include "generator/core/generator_state.h"
#include "generator/core/scope_side.h"
#include "platform/core/event_pump.h"
#include "platform/serial/qt/qt_serial_port.h"

namespace vaskoria {

class TAboutBox_fgen;
class TBtnBottomDlg1_fgen;
class TBtnBottomDlg_fgen;
class TForm1_fgen;
class TForm900;

// The program's windows the panel shows and the sequencer it drives (any may be null; the
// panel then makes its own dialogs, and Tools "Wave &Sequence" has no window to show).
struct GeneratorPanelWindows {
    TBtnBottomDlg1_fgen* moreFunctions = nullptr;
    TAboutBox_fgen* about = nullptr;
    TBtnBottomDlg_fgen* speed = nullptr;
    TForm900* sequencer = nullptr;
    std::filesystem::path dataFolder;  // where the sequencer's file dialogs start
};

class GeneratorPanelHost final : public GeneratorPanelPort {
  public:
    GeneratorPanelHost(GeneratorLinkState& link, std::unique_ptr<GeneratorScopePort> scope,
                       EventPump& pump);
    ~GeneratorPanelHost() override;

    // The panel window, made on the first call; the sequencer is connected to it.
    TForm1_fgen* create(const GeneratorPanelWindows& windows);
    TForm1_fgen* window() const;
    GeneratorState& state() { return *state_; }

    bool GeneratorCreated() const override;
    void setSequenceLibFile(const std::string& path) override;
    void setButtonDown(Button button, bool down) override;
    void clickButton(Button button) override;
    void pressRange(FrequencyRange range) override;
    void setVisible(Control control, bool visible) override;
    void writePreview(int x, int y, std::string_view text) override;
    void setSweepEdits(const std::string& start, const std::string& stop,
                       const std::string& time) override;
    void setGenOutputOff(bool off) override;
    void setGenWaveform(int32_t waveform) override;
    void setGenNoiseOrSweep(bool on) override;
    void setGenFilterOn(bool on) override;
    void set_fg(const SetFg& values) override;
    void Disable() override;
    void StartSweepClick() override;
    void Timer8Timer() override;
    bool file3_count() override;
    void startup() override;
    void laske() override;
    bool GenBusy() const override;
    void TrackBar2Change(int position) override;
    void TrackBar4Change(int position) override;
    int trackBarPosition(char which) const override;
    bool buttonDown(Button button) const override;
    void Calibrate1Click() override;
    void setMenuItemEnabled(MenuItem item, bool enabled) override;
    void closePanel() override;
    void sine_count() override;
    void dcn_count() override;
    void dcp_count() override;
    void pressRangeFromZero(FrequencyRange range) override;
    void setGenFrequency(double value) override;
    double GenAmplitudeVpp() const override;
    void showReadout(Readout readout, bool shown) override;

  private:
    TForm1_fgen& panel() const;

    std::unique_ptr<GeneratorState> state_;
    std::unique_ptr<GeneratorScopePort> scope_;
    EventPump& pump_;
    QtSerialPort port_;
    QtSerialPortLister lister_;
    QPointer<TForm1_fgen> window_;
};

}  // namespace vaskoria
