#pragma once
// The transient recorder without its window: the recording (Run, Single, start, sample tick,
// stop, demo reads), the time/div and channel controls, the demo signal and the autosave rows.
// Its samples come from the instrument's sample source (recorder/core/recorder_sample_source.h);
// it drives the oscilloscope only through the oscilloscope's front panel, its model state and
// its device seam (control words, DACs); the oscilloscope reaches it through the operations
// under "Scope side".
//
// Time: the window delivers ticks of its sample timer with the steady-clock time of the tick.
// Samples follow the schedule start + n x interval, so a late, early or coalesced tick neither
// loses nor doubles a sample: every overdue sample is taken, each a fresh reading. A tick that
// arrives while another is still waiting for the device (its wait lets other events run) does
// nothing.
//
// What the engine asks of the screen and the window goes through its two ports; an operation
// that needs a port nobody connected stops the program with a message.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "recorder/core/recorder_model.h"
#include "recorder/core/recorder_sample_source.h"
#include "recorder/core/recorder_state.h"

namespace vaskoria {
class EventPump;
class FrontPanel;
class ScopeDevice;
struct ScopeState;
}  // namespace vaskoria

namespace vaskoria::recorder {

class AutosaveFile;
struct RecorderFileProfile;

using RecorderClock = std::chrono::steady_clock;

// The texts at fixed places on the screen. A text is removed by writing it again in the
// background colour.
enum class RecText { Ch1, Ch2, TimeDiv, SampleRate, Demo, AutosaveOn, SavingTo };

// The recorder screen (image and live overlay): drawing that the engine starts.
class RecorderScreenPort {
  public:
    virtual ~RecorderScreenPort() = default;
    virtual void putsataanko() = 0;  // when RecScreenDirty: cleared, grid, drawn flags cleared
    virtual void poisto() = 0;       // the drawn stored traces removed
    virtual void piirrot() = 0;      // the shown stored traces drawn, and the annotation
    virtual void paintbox_1() = 0;   // overlay on, refreshed from the image (live traces wiped)
    virtual void paintbox_0() = 0;   // overlay off
    virtual void note() = 0;         // the annotation drawn again when it is shown
    // One live segment of a channel (1 or 2) on the overlay.
    virtual void liveSegment(int channel, LivePoint from, LivePoint to) = 0;
    // `text` at its place: in the slot's colour, or in the background colour when `erase`.
    virtual void writeText(RecText slot, std::string_view text, bool erase) = 0;
    virtual void tekstit() = 0;        // the screen texts drawn again
    virtual void kursoriaika() = 0;    // time read-out
    virtual void kursorivoltit() = 0;  // voltage read-out
    // Ground marker of a channel (1 or 2) at RecChNGround, drawn by XOR (drawn twice: gone).
    virtual void groundMarker(int channel) = 0;
    // y_viivat: both channels' markers as shown (XOR).
    virtual void groundMarkers() = 0;
    // ch1_dso/ch2_dso's drawing: the channel's trace, text, label colour and voltage markers
    // after RecChNOn changed.
    virtual void channelShown(int channel) = 0;
};

// The recorder window: what it shows beside the screen, its timer and its messages.
class RecorderWindowPort {
  public:
    virtual ~RecorderWindowPort() = default;
    // The state's status text, caption, locks, button states or timer changed.
    virtual void stateChanged() = 0;
    // "NO DATA - CHECK OSCILLOSCOPE CONNECTION!" with one OK button (not modal to the tick).
    virtual void showWarning(std::string_view text) = 0;
    // An autosave write failed (the message of the file); the recording goes on unsaved.
    virtual void showAutosaveError(std::string_view message) = 0;
};

// Where a recording's clock and stamps come from (tests give their own).
struct RecorderClocks {
    std::function<RecorderClock::time_point()> now = [] { return RecorderClock::now(); };
    // Date (short format), tab, time (long format).
    std::function<std::string()> stamp;
};

class RecorderEngine {
  public:
    // Overdue samples taken in one tick; the rest stay due for the next ticks.
    static constexpr int kMaxSamplesPerTick = 100;

    // `model`: the build's recorder (its page, screen places, volts/div rows and colours).
    RecorderEngine(RecorderState& state, ScopeState& scope, ScopeDevice& device, FrontPanel& panel,
                   RecorderSampleSource& samples, EventPump& pump, RecorderClocks clocks = {},
                   const RecorderModel& model = scopeRecorderModel());
    RecorderEngine(const RecorderEngine&) = delete;
    RecorderEngine& operator=(const RecorderEngine&) = delete;
    ~RecorderEngine();

    // --- Ports ------------------------------------------------------------------------
    void connectScreen(RecorderScreenPort& screen) { screen_ = &screen; }
    void connectWindow(RecorderWindowPort& window) { window_ = &window; }
    void disconnectScreen(const RecorderScreenPort* screen);
    void disconnectWindow(const RecorderWindowPort* window);

    RecorderState& state() { return state_; }
    const RecorderState& state() const { return state_; }
    ScopeState& scope() { return scope_; }
    const RecorderModel& model() const { return model_; }

    // --- Window life ------------------------------------------------------------------
    // Creation: the offset sums from the calibration, the oscilloscope's time-base code 0 and
    // both volts/div codes 1 V, the status "Ready", the pager off.
    void FormCreate();
    // A close asks: the recording is stopped; the close may go on only when it has stopped.
    bool FormCloseQuery();

    // --- Recording --------------------------------------------------------------------
    // "Run" and "Single": the button now down (start) or up (stop).
    void SpeedButtonRunClick(bool down);
    void SpeedButtonSingleClick(bool down);
    void aloitus();
    void lopetus();
    // One tick of the sample timer at `now`; nothing while the timer is off or another tick
    // runs.
    void tick(RecorderClock::time_point now);
    void FastTimer1Timer() { tick(clocks_.now()); }
    bool tickRunning() const { return ticking_; }
    void LueDemo();
    void tee_demo_taulut();

    // The autosave file the next recordings write rows into ("&AutoSave Data..." chose it;
    // nothing: off). The engine does not own it.
    void setAutosave(AutosaveFile* file);
    // Samples of the schedule taken since the start (for the window's progress and tests).
    int64_t samplesTaken() const { return samplesTaken_; }

    // --- Time base and channel controls -------------------------------------------------
    // A time/div button of kTimeRows pressed.
    void timeButtonClick(int row);
    void AsetaAika(std::string_view text);
    // A volts/div button of the model's rows pressed on channel 1 or 2.
    void rangeButtonClick(int channel, int row);
    // AC, DC or GND pressed on channel 1 or 2.
    void couplingClick(int channel, RecCoupling coupling);
    // channel 0 applies only the DACs.
    void asetus(std::string_view label, int channel);
    // The position slider of channel 1 or 2 moved to `position` (clamped to -128..127).
    void positionChange(int channel, int position);
    void TrackBar1Change() { positionChange(1, state_.controls.Slider[0]); }
    void TrackBar2Change() { positionChange(2, state_.controls.Slider[1]); }
    // The "On" button of channel 1 or 2 clicked (it is now `on`).
    void channelOnClick(int channel, bool on);
    void tee_demo();
    // The ground level of a channel as the markers use it.
    int32_t groundLevel(int channel) const;
    // The label the volts/div row gives channel 1 or 2 (its x10 form with the probe at x10).
    std::string rangeLabel(int channel, int row) const;

    // --- Scope side -------------------------------------------------------------------
    // The oscilloscope's position handler moved channel 1 or 2 to `position`: the recorder's
    // slider follows and, when it moved, its handler runs.
    void scopePositionMoved(int channel, int position);
    // Opening: the down range buttons of CH1 then CH2, then the down coupling buttons in the
    // order CH1 AC, CH2 AC, CH1 DC, CH2 DC, CH1 GND, CH2 GND.
    void pressRecorderSettings();
    // After a calibration or a switch to demo mode: both position handlers.
    void applyRecorderPositions();
    // "Oscilloscope" (spectrum false) and "Spectrum Analyzer" (true) hand the instrument back:
    // a running recording stops; the oscilloscope's down volts/div buttons (CH1, CH2), down
    // coupling buttons (CH1 AC, CH2 AC, CH1 DC, CH2 DC, CH1 GND, CH2 GND) and, for the
    // oscilloscope, its down time/div button are pressed again; its own time-base code and
    // trigger mode return; SwitchingMode is set, so the recorder's close does not end the
    // program. The window then presses the mode button and closes.
    void handBackToScope(bool spectrum);
    // Colors2Click: default set when chosen, pens, grid, screen marked dirty.
    void Colors2Click(bool brightGrid);

  private:
    RecorderScreenPort& screen(const char* operation);
    RecorderWindowPort& window(const char* operation);
    void takeSample();
    void ch_dso(int channel, bool on);
    void liveDraw();
    void writeAutosaveRow();
    void setTimer(bool enabled);
    void lockWindow(bool locked);
    void stopScopeAcquisition();
    std::string stamp() const;

    RecorderState& state_;
    ScopeState& scope_;
    ScopeDevice& device_;
    FrontPanel& panel_;
    RecorderSampleSource& samples_;
    EventPump& pump_;
    RecorderClocks clocks_;
    const RecorderModel& model_;
    RecorderScreenPort* screen_ = nullptr;
    RecorderWindowPort* window_ = nullptr;
    AutosaveFile* autosave_ = nullptr;
    std::string savingTo_;  // the "SAVING DATA TO FILE: " text on screen

    bool ticking_ = false;
    uint64_t generation_ = 0;  // changes at every start and stop
    bool inPositionChange_ = false;
    RecorderClock::time_point scheduleStart_{};
    int64_t samplesTaken_ = 0;
};

}  // namespace vaskoria::recorder
