#pragma once
// The oscilloscope without its windows. ScopeCore owns every core object of the program and
// connects them to one another: the model state, the work buffers, the main settings file,
// the device link and command stream, the front panel, Run/Single acquisition, the capture
// publication, the spectrum analyser, the math modes and the remote-control interpreter. Each
// handler of the panel and the menus is an operation here (or on the front panel, the
// acquisition or the analyser it owns), and a window, the remote server, the settings recall
// and the file loader press the same operation.
//
// The windows build it first and end it last, forward clicks to it and observe it; what the
// core asks of them goes through its two ports, the main screen (ScopeScreenPort) and the
// windows (ScopeWindowPort). An operation that needs a port nobody connected stops the program
// with a message.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "display/core/math_menu.h"
#include "display/core/persistence_core.h"
#include "display/core/screen_menu.h"
#include "display/core/spectrum_analyser.h"
#include "display/core/waveform_measurements.h"
#include "engine/core/acquisition.h"
#include "engine/core/autoset.h"
#include "engine/core/calibration.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/front_panel.h"
#include "engine/core/front_panel_scope_link.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_back_end.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "engine/core/shared_blocks.h"
#include "engine/core/shared_capture_publisher.h"
#include "engine/core/work_buffers.h"
#include "platform/core/ini_file.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_ports.h"

namespace vaskoria {

class EventPump;

// The RMS read-out's values of the last capture.
struct RmsReading {
    double rms = 0;          // RmsValue
    double mean = 0;         // MeanValue
    int32_t traceLevel = 0;  // RmsTraceLevel
};

class ScopeCore : public LifecyclePanelPort {
  public:
    // The program chooses its device family (`backEnd` is called once, here) and its model.
    ScopeCore(const ScopeBackEndMaker& backEnd, EventPump& pump, const ModelProfile& profile);
    ScopeCore(const ScopeCore&) = delete;
    ScopeCore& operator=(const ScopeCore&) = delete;
    ~ScopeCore() override;

    // --- Ports -----------------------------------------------------------------------------
    void connectScreen(ScopeScreenPort& screen) { screen_ = &screen; }
    void connectWindow(ScopeWindowPort& window) { window_ = &window; }
    // Disconnects `port` when it is the one connected (its owner ends first).
    void disconnectScreen(const ScopeScreenPort* screen);
    void disconnectWindow(const ScopeWindowPort* window);
    // The windows' side of autoset and calibration ("please wait" panels, messages, the
    // results list).
    void connectProcedureWindows(AutosetWindowPort& autoset, CalibrationWindowPort& calibration);
    void disconnectProcedureWindows(const AutosetWindowPort* autoset,
                                    const CalibrationWindowPort* calibration);

    // --- Owned objects ---------------------------------------------------------------------
    const ModelProfile& profile() const { return profile_; }
    ScopeState& state() { return state_; }
    const ScopeState& state() const { return state_; }
    WorkBuffers& workBuffers() { return buffers_; }
    EventPump& pump() { return pump_; }
    // The device family the program chose: its close and the detection window's binding.
    ScopeBackEnd& backEnd() { return *backEnd_; }
    // The device the front panel and acquisition use: the instrument, or the demo device
    // while the program runs in demo mode.
    ScopeDevice& device() { return device_; }
    // The instrument's own device, whatever the demo mode: what the detection finds and
    // configures.
    ScopeDevice& instrument() { return backEnd_->instrument(); }
    // The front panel's handlers and its control model (shared with every twin of the panel).
    FrontPanel& frontPanel() { return frontPanel_; }
    PanelControls& controls() { return frontPanel_.controls(); }
    // The capture path's large buffers (frame, spectrum frame, averaging store, history ring),
    // allocated once here, and Run/Single acquisition with the "Average" menu.
    CaptureBuffers& captureBuffers() { return captureBuffers_; }
    Acquisition& acquisition() { return acquisition_; }
    // The spectrum analyser: mode, axis and zoom buttons, "FFT &Window", "FFT &Options".
    SpectrumAnalyser& spectrum() { return *spectrum_; }
    // The Math menu and the math-mode button under the screen.
    MathMenu& math() { return math_; }
    // The screen's handlers: persistence, "Bright &Grid", "Dot &Join", markers, read-outs.
    ScreenMenu& screenMenu() { return screenMenu_; }
    // The waveform parameters of the capture on screen and the phase of CH1 against CH2.
    WaveformMeasurer& measurer() { return measurer_; }
    // "Waveform Parameters": both columns of the capture on screen (the spectrum frame in
    // spectrum mode), for the rows and channels the window has selected.
    std::array<WaveColumn, 2> measureWaveform(const std::array<bool, wave_row::kRows>& rows,
                                              bool ch1Selected, bool ch2Selected);
    // CH1 against CH2 on the last capture, in degrees.
    PhaseResult calculatePhase();
    // What the remote-control interpreter reads and presses.
    ScopeLinkPanelPort& remotePanel() { return remotePanel_; }

    // The three shared blocks. The program opens them before any window exists (throws
    // SharedBlockError); a core that opened none (a test) serves no blocks. Every capture is
    // then published in "ShareDSOData".
    void openSharedBlocks();
    SharedBlocks* sharedBlocks() { return sharedBlocks_ ? &*sharedBlocks_ : nullptr; }

    // The main settings file "Oskira.ini", open from creation until the close has written it.
    void openSettings(const std::filesystem::path& file);
    void closeSettings() { settings_.reset(); }
    IniFile* settings() { return settings_.get(); }

    // --- Handlers beside the front panel's ---------------------------------------------------
    // Run and Single: the button set down or up, then its handler.
    void SpeedButtonRunClick(bool down);
    void SpeedButtonSingleClick(bool down);
    // Run and Single enabled or greyed together (the wave sequencer greys them while it applies
    // a step).
    void setRunSingleEnabled(bool enabled);
    // "Persist" under the screen pressed (down) or released.
    void SpeedButton23Click(bool down);
    // The math-mode button under the screen pressed (resume) or released (suspend).
    void SpeedButton21Click(bool down);
    // View: "Bright &Grid", "Dot &Join", the three persistence modes.
    void BrightGrid1Click();
    void DotJoin1Click();
    void persistenceModeClick(PersistenceKind kind);
    // A "Persistence Options" change: a pressed "Persist" is released and pressed again.
    void restartPersistence();
    // View: the markers and read-outs, each toggling its item.
    void Markers1Click();
    void fftMarkersClick(FftMarkerItem item);  // the three spectrum-marker items
    void RMSCalculation1Click();
    void dBmValue1Click();
    void SampleRate1Click();
    // Options "&Colors...", after the colour dialog has closed (its choices are in the state):
    // pens derived again, labels and screen in the new colours, the recorder's copy.
    void Colors1Chosen();
    // "Persist" released and its handler run (a panel handler or a colour change asks).
    void persistOff();

    // --- Calibration and autoset ----------------------------------------------------------
    Autoset& autoset() { return *autoset_; }
    CalibrationProcedure& calibration() { return *calibration_; }
    bool procedureRunning() const { return autoset_->running() || calibration_->running(); }
    // The Autoset button of channel 1 or 2: nothing while a calibration runs. True while
    // autoset runs on and wants its ticks.
    bool startAutoset(int channel);
    // "Calibrate": nothing while autoset runs; the steps run to the end with `between` after
    // each (the pending window events).
    void calibrate(const std::function<void()>& between);

    // --- The circuit analyser's reach into the oscilloscope ---------------------------------
    // "Oscilloscope" pressed when the spectrum analyser is shown.
    void oscilloscopeMode();
    // Trigger "Off" and its handler.
    void triggerOff();
    // CH1 "OFF" released and CH1 shown.
    void showCh1();
    // The time/div button of that caption; false when the model has none.
    bool pressTimeDiv(std::string_view caption);
    // The volts/div button of that range code on a channel; false when the model has none.
    bool pressRangeCode(int channel, uint8_t code);
    // Both frozen shifts back to 0 (the traces erased and drawn again).
    void clearFrozenShifts();
    // One Single capture; false when none came within its limit.
    bool singleCapture();
    // The RMS read-out of the last capture with "&RMS Value" forced on for the call: of CH1,
    // or of CH2 with CH1 taken off for the call.
    RmsReading measureRms(bool ch1);
    // The RMS read-out drawn once whatever its menu setting.
    void refreshRms();

    // --- Presses of the start-up, the close and the instrument buttons (LifecyclePanelPort) --
    void pressProbeX10(int channel) override;
    void positionSliderChanged(int channel) override;
    void pressOneVoltPerDiv(int channel) override;
    void pressOneMillisecondPerDiv() override;
    void stepPositionSlider(int channel, int step) override;
    void clearLogicAnalyzer() override;
    void disableFastTimer() override;
    void releaseRunButton() override;
    void averagingOff() override;

  private:
    class PanelServices;
    class SpectrumWindow;
    class SpectrumCaptures;
    class ScreenPortGuard;
    class ProcedureWindowGuard;

    ScopeScreenPort& screen(const char* operation);
    ScopeWindowPort& window(const char* operation);
    const ScopeWindowPort& window(const char* operation) const;

    const ModelProfile& profile_;
    EventPump& pump_;
    ScopeState state_;
    WorkBuffers buffers_;
    std::unique_ptr<IniFile> settings_;
    std::optional<SharedBlocks> sharedBlocks_;
    ScopeScreenPort* screen_ = nullptr;
    ScopeWindowPort* window_ = nullptr;
    std::unique_ptr<ScopeBackEnd> backEnd_;
    SelectedScopeDevice device_{state_, backEnd_->instrument(), backEnd_->demo()};
    FrontPanel frontPanel_{profile_, state_, device_, pump_};
    CaptureBuffers captureBuffers_;
    Acquisition acquisition_{state_, captureBuffers_, device_, frontPanel_, pump_};
    std::optional<SharedCapturePublisher> capturePublisher_;
    // The screen as the core's own objects hold it: forwards to the connected screen.
    std::unique_ptr<ScreenPortGuard> screenGuard_;
    std::unique_ptr<SpectrumAnalyser> spectrum_;
    ScreenMenu screenMenu_;
    MathMenu math_;
    WaveformMeasurer measurer_;
    std::unique_ptr<PanelServices> panelServices_;
    std::unique_ptr<SpectrumWindow> spectrumWindow_;
    std::unique_ptr<SpectrumCaptures> spectrumCaptures_;
    FrontPanelScopeLink remotePanel_;
    AcquisitionAutosetCapture autosetCapture_{state_, acquisition_, captureBuffers_, frontPanel_};
    std::unique_ptr<CalibrationDevicePort> calibrationDevice_;
    std::unique_ptr<ProcedureWindowGuard> procedureWindows_;
    std::unique_ptr<Autoset> autoset_;
    std::unique_ptr<CalibrationProcedure> calibration_;
};

}  // namespace vaskoria
