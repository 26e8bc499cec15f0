#pragma once
// "Function Generator": the USB generator's panel window. It shows the panel's state and hands
// every control to the panel core (generator/core/generator_panel.h); the oscilloscope drives it
// through GeneratorPanelPort. Made on first use and kept until the program ends.

#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/generator_panel_port.h"
#include "generator/core/generator_panel.h"
#include "generator/core/sequencer_ops.h"

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace vaskoria {

class TAboutBox_fgen;
class TBtnBottomDlg1_fgen;
class TBtnBottomDlg_fgen;

// The panel serves the oscilloscope (GeneratorPanelPort) and the wave sequencer (SequencerPort)
// with the same operations; where both name one, one implementation serves both.
class TForm1_fgen : public QMainWindow,
                    public GeneratorPanelWindowPort,
                    public GeneratorPanelPort,
                    public SequencerPort {
    Q_OBJECT
  public:
    struct Wiring {
        GeneratorState& state;
        GeneratorScopePort& scope;
        EventPump& pump;
        GeneratorDevice& device;                       // the generator the panel drives
        TBtnBottomDlg1_fgen* moreFunctions = nullptr;  // the program's dialog; made here if null
        // The clock of the link's timers; null: the pump's time.
        std::function<std::chrono::milliseconds()> clock = nullptr;
        // The program's About box and speed dialog; made here if null.
        TAboutBox_fgen* about = nullptr;
        TBtnBottomDlg_fgen* speed = nullptr;
        // Tools "Wave &Sequence": shows the program's wave sequencer.
        std::function<void()> showWaveSequence = nullptr;
        // The wave sequencer's and the wave editor's windows, whose places the panel's settings
        // file keeps (either may be null).
        QWidget* waveSequencer = nullptr;
        QWidget* waveEditor = nullptr;
    };
    explicit TForm1_fgen(const Wiring& wiring, QWidget* parent = nullptr);
    ~TForm1_fgen() override;

    GeneratorPanel& core() { return *panel_; }
    TBtnBottomDlg1_fgen* moreFunctionsDialog() const { return moreFunctions_; }

    // Controls (designer names).
    std::map<int32_t, QToolButton*> rangeButtons;  // by range code 1..8
    QToolButton* SpeedButton10 = nullptr;          // sine
    QToolButton* SpeedButton11 = nullptr;          // square
    QToolButton* SpeedButton12 = nullptr;          // triangle
    QToolButton* SpeedButton1 = nullptr;           // More Functions
    QToolButton* SpeedButton34 = nullptr;          // "Filter On"
    QSlider* TrackBar1 = nullptr;                  // frequency
    QSlider* TrackBar2 = nullptr;                  // offset
    QSlider* TrackBar3 = nullptr;                  // amplitude
    QSlider* TrackBar4 = nullptr;                  // duty cycle
    QLabel* Image5 = nullptr;                      // frequency read-out
    QLabel* Image5Cover = nullptr;                 // its cover during the computation
    QLabel* Image7 = nullptr;                      // offset read-out
    QLabel* Image8 = nullptr;                      // amplitude read-out
    QLabel* Image1 = nullptr;                      // Vrms read-out
    QLabel* preview = nullptr;                     // the preview screen
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QWidget* Panel6 = nullptr;  // sweep
    QWidget* Panel5 = nullptr;  // noise note, or the noise range buttons
    // The noise and sweep panels' range buttons, where the generator has them.
    std::vector<QToolButton*> noiseRangeButtons, sweepRangeButtons;
    QLabel* Label17 = nullptr;  // the sweep start's unit
    QLabel* Label18 = nullptr;  // the sweep stop's unit
    QWidget* Panel8 = nullptr;  // DC cover
    QWidget* Panel9 = nullptr;  // Vrms
    QWidget* dutyControls = nullptr;
    QRadioButton* Lin = nullptr;
    QRadioButton* Log = nullptr;
    QPushButton* StartSweep = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "-40dB"
    QCheckBox* CheckBox2 = nullptr;  // "Sweep selected waveform"
    QLabel* Label22 = nullptr;       // "Filter is On"
    QLabel* amplitudeLabel = nullptr;
    QLabel* dutyValue = nullptr;
    QLabel* attenuationNote1 = nullptr;
    QLabel* attenuationNote2 = nullptr;
    std::vector<QLabel*> scaleLabels;
    QAction* HideOscilloscope1 = nullptr;
    QAction* Calibrate1 = nullptr;
    QAction* FixedNegativePeak1 = nullptr;
    QAction* GroundFixedNegativePeak1 = nullptr;
    QAction* SyncModeMSB1 = nullptr;
    QAction* HardwareSetup1 = nullptr;  // "Hardware &Setup...", where the generator has it
    QAction* Contents1 = nullptr;       // Help "&Contents"
    QAction* BodePlot1 = nullptr;
    QAction* WaveSequence1 = nullptr;  // Tools "Wave &Sequence"
    QAction* About1 = nullptr;         // Help "&About"
    QAction* Exit1 = nullptr;
    QTimer* Timer9 = nullptr;  // the repetition (burst) timer

    // Help "&About": the About box, modal.
    void About1Click();
    // The parallel-port speed dialog, modal; no menu of this panel calls it.
    void HardwareSetup1Click();

    // GeneratorPanelWindowPort
    void showFrequencyText(const std::string& text) override;
    void showOffsetText(const std::string& text, bool grey) override;
    void showAmplitudeText(const std::string& value, const std::string& label) override;
    void showVrmsText(const std::string& text) override;
    void showDutyText(const std::string& text) override;
    void setAreaVisible(Area area, bool visible) override;
    void setButtonDown(GeneratorPanelWindowPort::Button button, bool down) override;
    void setDialogButtonDown(DialogButton button, bool down) override;
    void setDcButtonsEnabled(bool enabled) override;
    void setOffsetControlsEnabled(bool enabled) override;
    void setRangeButtonDown(int32_t code) override;
    void setFrequencySlider(int position) override;
    void setOffsetSlider(int position) override;
    void setAmplitudeSlider(int position) override;
    int frequencySlider() const override;
    void setSweepTexts(const std::string& start, const std::string& stop,
                       const std::string& time) override;
    void setSweepUnitLabels(const std::string& unit) override;
    void setCaption(const std::string& caption) override;
    void setFilterLabel(bool visible, bool on) override;
    void setComputationCover(bool covered) override;
    void setPanelEnabled(bool enabled) override;
    void redrawPreview() override;
    void message(const std::string& text) override;
    std::optional<std::filesystem::path> chooseLibraryFile(
        const std::filesystem::path& folder) override;
    void setRepetitionTimer(std::optional<std::chrono::milliseconds> interval) override;

    // GeneratorPanelPort
    bool GeneratorCreated() const override { return true; }
    void setSequenceLibFile(const std::string& path) override { sequenceLibFile_ = path; }
    void setButtonDown(GeneratorPanelPort::Button button, bool down) override;
    void clickButton(GeneratorPanelPort::Button button) override;
    void pressRange(GeneratorPanelPort::FrequencyRange range) override;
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
    bool buttonDown(GeneratorPanelPort::Button button) const override;
    void Calibrate1Click() override;
    void setMenuItemEnabled(MenuItem item, bool enabled) override;
    void closePanel() override;
    void sine_count() override;
    void dcn_count() override;
    void dcp_count() override;
    void pressRangeFromZero(GeneratorPanelPort::FrequencyRange range) override;
    void setGenFrequency(double value) override;
    double GenAmplitudeVpp() const override { return state_.GenAmplitudeVpp; }
    void showReadout(Readout readout, bool shown) override;

    // SequencerPort (the rest is shared with GeneratorPanelPort above)
    void setScopeRunSingleEnabled(bool enabled) override;
    void showWarning(std::string_view text) override;
    bool autoOffsetOn() const override { return state_.GenAutoOffset != 0; }
    void GroundFixedNegativePeak1Click() override;
    bool peakOffsetOn() const override { return state_.GenPeakOffset != 0; }
    void FixedNegativePeak1Click() override;
    void releaseWaveformButtons() override;
    void pressWaveform(Waveform waveform) override;
    void selectLibraryWaveform() override;

    // Help "&Contents": opens the generator's help file; set by tests, otherwise the desktop's.
    std::function<void(const std::filesystem::path&)> helpOpener;
    // Messages go here when set (tests); otherwise to a message box.
    std::function<void(const std::string&)> messageSink;
    // The library file dialog's answer when set (tests); otherwise the dialog.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>
        libraryFileSink;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QToolButton* panelRangeButton(QWidget* panel, const GenRangePanelButton& button,
                                  QHBoxLayout* row);
    QAbstractButton* buttonFor(GeneratorPanelPort::Button button) const;
    void clickWaveform(GeneratorPanelPort::Button button, bool down);
    void buildMenu();
    void connectMoreFunctions();
    void applyAttenuationLabels(bool attenuated);
    void readSweepEdits();
    GeneratorFileValues& places();

    GeneratorState& state_;
    GeneratorScopePort& scope_;
    EventPump& pump_;
    GeneratorDevice& device_;
    std::unique_ptr<GeneratorPanel> panel_;
    TBtnBottomDlg1_fgen* moreFunctions_ = nullptr;
    TAboutBox_fgen* about_ = nullptr;
    TBtnBottomDlg_fgen* speed_ = nullptr;
    std::function<void()> showWaveSequence_;
    QPointer<QWidget> waveSequencer_;
    QPointer<QWidget> waveEditor_;
    QTimer* tickTimer_ = nullptr;
    std::function<std::chrono::milliseconds()> clock_;
    std::string sequenceLibFile_;
    bool closing_ = false;
};

}  // namespace vaskoria
