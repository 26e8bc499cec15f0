#pragma once
// Run and Single acquisition. Two state machines advanced by the window's 20 ms timers (Run:
// FastTimer1Timer, Single: FastTimer2Timer) arm the instrument, wait for a complete capture
// without blocking the window, read it (real time, 1 GS/s sweep or demo signal), re-arm, and
// hand the frame to the read-outs, the spectrum analyser, the shared capture block and the
// drawing. RunClick and SingleClick do the same as blocking routines for other windows (the
// circuit analyser, autoset, calibration, the data-file loader); they wait through the one
// EventPump. Other windows stop acquisition with StopRun/StopSingle and wait for
// AcquisitionIdle.
//
// Timers are state: the machines switch AcquisitionState's timer flags and tell the views;
// the window's timers follow and forward their ticks.

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/capture_reader.h"
#include "engine/core/demo_signals.h"

namespace vaskoria {

class CaptureBuffers;
class EventPump;
class FrontPanel;
class ScopeDevice;
struct ScopeState;

inline constexpr std::string_view kStatusRunning = "Running";
inline constexpr std::string_view kStatusWaiting = "Waiting for trigger";
inline constexpr std::string_view kStatusStopped = "Stopped";
inline constexpr std::string_view kStatusAcquiring = "Acquiring data";
inline constexpr std::string_view kStatusTrigged = "Trigged";
inline constexpr std::string_view kStatusReady = "Ready";

// What acquisition asks of the windows after each capture, in the order of the calls. A view
// overrides what it serves; the screen, the spectrum analyser, the capture publication and the
// main window each connect here. The screen routines keep the names of the front panel's view
// (FrontPanelScreenPort), so one screen class can serve both.
class AcquisitionPort {
  public:
    virtual ~AcquisitionPort() = default;
    virtual void putsataanko() {}  // clear and redraw the screen when dirty
    virtual void poisto() {}       // erase the traces
    virtual void piirrot() {}      // draw the capture
    virtual void rms_out() {}      // RMS/dBm read-outs
    virtual void measure() {}      // the waveform parameters, while their window is visible
    // Spectrum analyser shown: the transform of the new capture and its options (in Run,
    // `continuous`: the RMS average, maximum and refresh steps while FftRefresh is clear).
    virtual void spectrumCapture(bool /*continuous*/) {}
    virtual void SaveShareData() {}  // publish the capture in the shared block
    // A loaded file's name leaves the caption: set it to `scopeCaption` when the caption
    // contains "Osc", else to "Spectrum analyzer".
    virtual void resetCaption(std::string_view /*scopeCaption*/) {}
    // The demo set in use ("DEMO 1" or "DEMO 2"), drawn at (ScreenX0 + 307, 3) in the bright
    // grid colour.
    virtual void showDemoSetName(std::string_view /*name*/) {}
    // Extended calibration: progress of its wait window; `finished` hides and closes it.
    virtual void extendedCalibrationStep(int /*step*/, bool /*finished*/) {}
    // The timer flags of AcquisitionState changed.
    virtual void timersChanged() {}
};

class Acquisition {
  public:
    // The blocking Single's wait for its capture: this long plus kSingleWaitDivisions times
    // the time per division, so that the slowest time bases still complete.
    static constexpr std::chrono::milliseconds kSingleWaitBase{5000};
    static constexpr int kSingleWaitDivisions = 40;
    // The blocking Run waits in slices of this length between checks of its stop request.
    static constexpr std::chrono::milliseconds kRunWaitSlice{1000};

    Acquisition(ScopeState& state, CaptureBuffers& buffers, ScopeDevice& device, FrontPanel& panel,
                EventPump& pump);
    ~Acquisition();
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    void addView(AcquisitionPort& view);
    void removeView(AcquisitionPort& view);

    // The Run and Single buttons (control::kRun, control::kSingle in the panel's controls,
    // shared with the big-screen panel). They are pressed through the front panel, which runs
    // these handlers (FrontPanel::press, pressDown).
    void SpeedButtonRunClick();
    void SpeedButtonSingleClick();

    // Ticks of the window's timers.
    void FastTimer1Timer();  // Run, 20 ms
    void FastTimer2Timer();  // Single, 20 ms
    void Timer2Timer();      // 1 s: trigger-wait seconds
    void Timer4Timer();      // demo pacing

    // Blocking continuous acquisition until StopRun is set.
    void RunClick();
    // Blocking single capture. Returns true when a capture was processed (or a loaded file
    // redrawn); false when StopSingle ended it, no capture came within the wait limit, or the
    // read was abandoned (nothing of it is shown as "Ready" or "Trigged").
    bool SingleClick();

    // Ends a Run machine that lost its button without its handler (the close, another
    // window): the machine stops at once and, when nothing else acquires, AcquisitionIdle
    // reads 1. Does nothing while Run is not running.
    void endRunMachine();
    // Stops all acquisition for a procedure that takes the instrument (calibration, autoset):
    // the Run and Single buttons come up without their handlers, both stop requests are set
    // and a Run machine ends at once.
    void stopAll();

    // View menu "Clear Display on Run/Single Click".
    void ClearDisplayonRunSingleClick1Click();
    // The "Average" menu: 0 "Off", else 2, 4, ..., 128.
    void averageMenuClick(int count);
    void Off1Click() { averageMenuClick(0); }
    void N21Click() { averageMenuClick(2); }
    void N41Click() { averageMenuClick(4); }
    void N81Click() { averageMenuClick(8); }
    void N161Click() { averageMenuClick(16); }
    void N321Click() { averageMenuClick(32); }
    void N641Click() { averageMenuClick(64); }
    void N1281Click() { averageMenuClick(128); }

    // Demo mode: prepare the waveforms (ranges 1 V/div, 1 ms/div, positions -20 and +20), and
    // rebuild the display tables for the current panel.
    void tee_demo_taulut();
    void tee_demo();

    // The close turns the Run timer off first; the machine ends when its button is released.
    void disableFastTimer();
    // Timer2 on or off, its count zeroed (the trigger buttons).
    void setTriggerWaitTimer(bool enabled);
    // A panel change: the next capture refreshes the read-outs.
    void refreshReadoutsNextCapture();
    // When a frozen shift is nonzero: erase the traces, set both shifts to 0, draw again.
    void frozenShiftReset();

    CaptureReader& reader() { return reader_; }
    DemoSignals& demo() { return demo_; }

  private:
    bool demoMode() const;
    // Demo mode on the shared demo signals (not a family's own demo device).
    bool sharedDemo() const;
    bool triggerOn() const;
    bool equivalentTimeSampling() const;
    void setStatus(std::string_view text);
    void timers();

    // Common sub-steps.
    void arm();
    bool readinessPoll(bool run);
    void captionReset(std::string_view scopeCaption);
    void frameParameters(bool run);
    bool read(bool run);
    void texts();
    void releaseRunButtons();
    void releaseSingleButtons();
    void resetHistorySliders();
    // Single always captures in real time: bit 15 set, bit 14 clear (a 1 GS/s Run may have
    // left the other pair, and the settings' DAC write sets bit 15 again).
    void realTimeSamplingBits();

    // Ending a machine. Whatever stopped it (its button, a stop request, the other machine
    // starting, the close), the machine's own button comes up; AcquisitionIdle returns to 1,
    // the label to "Stopped" and the history slider to the end only when neither the other
    // machine nor a blocking routine still acquires.
    bool othersIdle() const;
    void settleIdle();
    void finishMachine(bool run);
    void finishRun() { finishMachine(/*run=*/true); }
    void finishSingle() { finishMachine(/*run=*/false); }
    void endSingleMachine();

    // Run steps.
    bool runStart(bool buttonTest, std::string_view scopeCaption);
    void waitStart();
    bool runPollStep();
    void runCaptureStep();
    void processRunCapture(uint16_t& etCounter, uint8_t& etDue, int32_t& trigCount,
                           int32_t& trigPasses);
    // Single steps.
    // Both Singles before they arm: the panel's settings sent again and Run stopped.
    void singleSettings();
    // True when the capture was read (or a loaded file redrawn); false when the read was
    // abandoned.
    bool processSingleCapture();
    void singleEnd();

    void each(void (AcquisitionPort::*routine)());

    ScopeState& state_;
    CaptureBuffers& buffers_;
    ScopeDevice& device_;
    FrontPanel& panel_;
    EventPump& pump_;
    CaptureReader reader_;
    DemoSignals demo_;
    std::vector<AcquisitionPort*> views_;
    bool blockingRun_ = false;
    bool blockingSingle_ = false;
};

}  // namespace vaskoria
