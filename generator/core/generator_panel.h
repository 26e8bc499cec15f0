#pragma once
// The generator panel's behaviour without its window: ranges, sliders, typed entries, the
// waveform buttons, the options, the apply step `Timer8Timer` and the operations other windows
// call. The window shows what the view interface hands it and forwards its controls here.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "generator/core/generator_device.h"
#include "generator/core/generator_link.h"
#include "generator/core/generator_settings.h"
#include "generator/core/generator_state.h"
#include "generator/core/library_names.h"
#include "generator/core/scope_side.h"
#include "generator/core/wave_library.h"

namespace vaskoria {

// Read-out texts.
std::string offsetReadout(uint8_t offsetCode);  // "0.00  "
double offsetVolts(uint8_t offsetCode);         // (code x 5 - 635) / 127
std::string frequencyReadout(const GeneratorState& state);

// What the panel shows; the window implements it.
class GeneratorPanelWindowPort {
  public:
    enum class Area : uint8_t {
        SweepPanel,
        NoiseNote,
        DcCover,
        Vrms,
        DutyControls,
        FrequencySlider,
        FilterOn,
        MoreFunctionsDialog
    };
    enum class Button : uint8_t { Sine, Square, Triangle, MoreFunctions };
    enum class DialogButton : uint8_t { SinXOverX, Noise, Sweep, Library, PlusDc, MinusDc };
    virtual ~GeneratorPanelWindowPort() = default;
    virtual void showFrequencyText(const std::string& text) = 0;
    virtual void showOffsetText(const std::string& text, bool grey) = 0;
    virtual void showAmplitudeText(const std::string& value, const std::string& label) = 0;
    virtual void showVrmsText(const std::string& text) = 0;
    virtual void showDutyText(const std::string& text) = 0;
    virtual void setAreaVisible(Area area, bool visible) = 0;
    virtual void setButtonDown(Button button, bool down) = 0;
    virtual void setDialogButtonDown(DialogButton button, bool down) = 0;
    virtual void setDcButtonsEnabled(bool enabled) = 0;
    virtual void setOffsetControlsEnabled(bool enabled) = 0;
    virtual void setRangeButtonDown(int32_t code) = 0;
    // Slider positions set without running their handlers.
    virtual void setFrequencySlider(int position) = 0;
    virtual void setOffsetSlider(int position) = 0;
    virtual void setAmplitudeSlider(int position) = 0;
    virtual int frequencySlider() const = 0;
    virtual void setSweepTexts(const std::string& start, const std::string& stop,
                               const std::string& time) = 0;
    // The sweep entries' unit labels (a generator whose ranges carry sweep limits).
    virtual void setSweepUnitLabels(const std::string& /*unit*/) {}
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setFilterLabel(bool visible, bool on) = 0;
    // The computation of a filtered output hides the frequency read-out behind its cover,
    // shown as GenFreqDisplayOn says; uncovered, the read-out is shown as it says.
    virtual void setComputationCover(bool /*covered*/) {}
    virtual void setPanelEnabled(bool enabled) = 0;
    virtual void redrawPreview() = 0;
    virtual void message(const std::string& text) = 0;
    // The open dialog for a library file ("*.lib"), starting in `folder`; nothing when cancelled.
    virtual std::optional<std::filesystem::path> chooseLibraryFile(
        const std::filesystem::path& folder) = 0;
    // The repetition timer (Timer9): runs with `interval`, or stops without one. Each expiry
    // calls GeneratorPanel::Timer9Timer.
    virtual void setRepetitionTimer(std::optional<std::chrono::milliseconds> interval) = 0;
};

class GeneratorPanel final : private GeneratorLinkPort {
  public:
    using Clock = std::chrono::milliseconds;
    static constexpr Clock kApplyDelay{1000};  // Timer8
    static constexpr Clock kBusyLimit{5000};   // longest wait for an apply to finish

    // The panel drives `device`, the generator the program chose, and connects itself to it.
    GeneratorPanel(GeneratorState& state, GeneratorScopePort& scope, GeneratorPanelWindowPort& view,
                   GeneratorDevice& device, EventPump& pump);
    ~GeneratorPanel() override;

    GeneratorState& state() { return state_; }
    GeneratorDevice& device() { return device_; }
    // The device's frequency-range row of `code` (held to 1..8).
    const GenRangeRow& rangeRow(int32_t code) const;
    const GeneratorFileValues& fileValues() const { return fileValues_; }
    GeneratorFileValues& fileValues() { return fileValues_; }

    // Creation (settings file, first apply) and the scope's first call after it.
    void FormCreate();
    void startup();
    // The panel's window is shown again: a link that a close cut short during its start-up, or
    // a generator that could not be reached, is connected again.
    void shown();
    bool unreachable() const { return reconnect_ && !state_.GenAlive; }
    // The close pass: output off with mode 0, settings written. `writePlaces` when the window
    // is in its normal state. Returns whether the panel may go (the wave editor agreed).
    bool FormClose(bool writePlaces);

    void tick(Clock now);

    // Frequency ranges by code 1..8.
    void pressRange(int32_t code);
    void TrackBar1Change(int position);
    void TrackBar2Change(int position);
    void TrackBar3Change(int position);
    void TrackBar4Change(int position);
    bool timer8Running() const { return timer8Due_.has_value(); }

    // Typed entries (Enter). Each returns false when the text was refused.
    bool enterFrequency(const std::string& text);
    void enterOffset(const std::string& text);
    bool enterAmplitude(const std::string& text);
    bool enterVrms(const std::string& text);
    // The sweep edits' texts; rewritten in place.
    void read_edit34(std::string& start, std::string& stop, std::string& time);
    void StartSweepClick();
    void setSweepLog(bool log);

    // Waveform buttons, with the button's new state.
    void SpeedButton10Click(bool down);  // sine
    void SpeedButton11Click(bool down);  // square
    void SpeedButton12Click(bool down);  // triangle
    void SpeedButton1Click(bool down);   // More Functions
    // More Functions dialog buttons.
    void moreFunctionsButton(GeneratorPanelWindowPort::DialogButton button, bool down);

    void CheckBox1Click(bool ticked);    // "-40dB"
    void SpeedButton34Click(bool down);  // "Filter On"
    bool filterButtonDown() const { return filterButtonDown_; }
    void FixedNegativePeak1Click();        // Peak Offset
    void GroundFixedNegativePeak1Click();  // Auto Offset
    void SyncModeMSB1Click();
    void setSweepSelectedWaveform(bool on) { state_.GenSweepSelectedWaveform = on; }
    // Repetition interval text ("ms"); 0 stops. A text that is no whole number is reported and
    // leaves the repetition as it was.
    void setRepetition(bool on, const std::string& text);
    // A repetition tick: a burst trigger, unless noise or sweep plays.
    void Timer9Timer();
    bool repetitionRunning() const { return repetitionRunning_; }

    // Library waveforms. `file1_count` asks for the file (the dialog starts in the user's
    // library folder, made on first use); `file3_count` loads `name`: a plain file name is
    // looked up in the user's and then the program's library folder, an absolute path is taken
    // as it is. Both are true only when the file gave a waveform: the shape holds it,
    // GenLibraryFile names the file. A file that is refused or holds fewer than two data
    // points is reported, one that cannot be opened only by file1_count; all leave the shape
    // and the file name as they were.
    bool file1_count();
    bool file3_count(const std::string& name);
    // After file3_count loaded a file: sine, square and triangle up, "Filter On" and the
    // frequency slider shown, the duty slider hidden; the library waveform plays with the filter
    // as "Filter On" stands. Nothing is sent.
    void selectLibraryWaveform();
    LibraryFolders libraryFolders() const;

    struct SetFg {
        double frequency;  // in the unit of the selected range
        double offset;     // volts
        double amplitude;  // volts peak to peak
    };
    void set_fg(const SetFg& values);
    // The apply step. A call is a full apply (synthesis and upload); only the apply timer's own
    // expiry after an offset change, with nothing else changed since, sends the settings alone.
    void Timer8Timer();
    void Disable();
    // Synthesis and upload (`laske`), waiting while GenBusy is set.
    void laske();
    // Fine Tune's buttons: a new trim, then `laske`.
    void applyTrims(int gainTrim, int offsetTrim);
    // Fine Tune's "Apply" with the sliders' positions: the device's gain of the amplitude
    // slider, the offset trim of the offset slider, then `laske`.
    void applyFineTune(int gainPosition, int offsetPosition);
    const std::string& sweepUnitLabel() const { return sweepUnit_; }

    // Sweep edit texts as the panel holds them.
    const std::string& sweepStartText() const { return sweepStart_; }
    const std::string& sweepStopText() const { return sweepStop_; }
    const std::string& sweepTimeText() const { return sweepTime_; }
    void setSweepTexts(const std::string& start, const std::string& stop, const std::string& time);

  private:
    void linkMessage(const std::string& text) override;
    void linkUnreachable() override;
    void linkStartupEnded() override;

    void startTimer8() { timer8Due_ = now_ + kApplyDelay; }
    // Timer8 for a change the settings alone do not carry (table, range, frequency, amplitude):
    // the pending apply is a full one whatever the offset controls do meanwhile.
    void startTimer8ForChange() {
        state_.GenSettingsOnly = 0;
        fullApplyPending_ = true;
        startTimer8();
    }
    void markOffsetChange() {
        if (!fullApplyPending_) state_.GenSettingsOnly = 1;
    }
    void stopTimer8() { timer8Due_.reset(); }
    void apply();
    void applyOnce();
    void setApplying(bool applying);
    SynthesisHooks synthesisHooks();
    void showComputation();
    void runLaske();
    void waitWhileBusy();
    void drawOffset();
    void drawAmplitude();
    void moveAmplitudeSliderToTyped();
    void drawFrequency();
    void drawVrms();
    double vrms() const;
    void selectBasicWaveform(int32_t code, bool down);
    void moveFrequencySliderKeeping(double frequency);
    // A file the user chose is read through a link, and reported when it cannot be opened; the
    // sequencer and the remote-control service only learn of that from the result.
    bool loadLibrary(const std::filesystem::path& file, LibraryFileSource source);

    GeneratorState& state_;
    GeneratorScopePort& scope_;
    GeneratorPanelWindowPort& view_;
    GeneratorDevice& device_;
    EventPump& pump_;
    std::unique_ptr<IniFile> ini_;
    GeneratorFileValues fileValues_;
    std::mt19937 random_;
    Clock now_{0};
    std::optional<Clock> timer8Due_;
    bool repetitionRunning_ = false;
    bool filterButtonDown_ = true;
    bool applying_ = false;
    bool applyPending_ = false;
    // The output-off request as it was when the panel closed inside a computation: held at 1
    // until the computation has ended.
    std::optional<uint8_t> outputOffHeld_;
    bool attenuated_ = false;
    bool dialogWaveformDown_ = false;
    // A change other than the offset waits for Timer8: its apply must upload.
    bool fullApplyPending_ = false;
    // The next showing of the panel connects the device again.
    bool reconnect_ = false;
    std::string sweepStart_ = "1000", sweepStop_ = "10000", sweepTime_ = "1";
    std::string sweepUnit_ = "kHz";
};

}  // namespace vaskoria
