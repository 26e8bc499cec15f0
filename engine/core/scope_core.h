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

#include <filesystem>
#include <memory>
#include <optional>

#include "display/core/math_menu.h"
#include "display/core/persistence_core.h"
#include "display/core/spectrum_analyser.h"
#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/front_panel_scope_link.h"
#include "engine/core/lifecycle_ports.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_ports.h"
#include "engine/core/scope_state.h"
#include "engine/core/shared_blocks.h"
#include "engine/core/shared_capture_publisher.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "engine/core/work_buffers.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

class EventPump;
class FtdiLink;

class ScopeCore : public LifecyclePanelPort {
  public:
    // The model the program is built for: the DQU7700 unless the build names another.
    ScopeCore(FtdiLink& link, EventPump& pump, const ModelProfile& profile = dqu7700Profile());
    ScopeCore(const ScopeCore&) = delete;
    ScopeCore& operator=(const ScopeCore&) = delete;
    ~ScopeCore() override;

    // --- Ports -----------------------------------------------------------------------------
    void connectScreen(ScopeScreenPort& screen) { screen_ = &screen; }
    void connectWindow(ScopeWindowPort& window) { window_ = &window; }
    // Disconnects `port` when it is the one connected (its owner ends first).
    void disconnectScreen(const ScopeScreenPort* screen);
    void disconnectWindow(const ScopeWindowPort* window);

    // --- Owned objects ---------------------------------------------------------------------
    const ModelProfile& profile() const { return profile_; }
    ScopeState& state() { return state_; }
    const ScopeState& state() const { return state_; }
    WorkBuffers& workBuffers() { return buffers_; }
    FtdiLink& link() { return link_; }
    EventPump& pump() { return pump_; }
    // The USB device link over `link` and the command stream that sends through it. The main
    // window becomes the link's host (error box, event loop) when it is created.
    UsbLink& usbLink() { return usbLink_; }
    CommandStream& commands() { return usbDevice_.commands(); }
    // The device the front panel and acquisition use: the USB instrument, or the demo
    // back-end while the program runs in demo mode.
    ScopeDevice& device() { return device_; }
    // The instrument's own back-end, whatever the demo mode: what the detection finds and
    // configures.
    ScopeDevice& instrument() { return usbDevice_; }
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
    // "Persist" under the screen pressed (down) or released.
    void SpeedButton23Click(bool down);
    // The math-mode button under the screen pressed (resume) or released (suspend).
    void SpeedButton21Click(bool down);
    // View: "Bright &Grid", "Dot &Join", the three persistence modes.
    void BrightGrid1Click();
    void DotJoin1Click();
    void persistenceModeClick(PersistenceKind kind);
    // Options "&Colors...", after the colour dialog has closed (its choices are in the state):
    // pens derived again, labels and screen in the new colours, the recorder's copy.
    void Colors1Chosen();
    // "Persist" released and its handler run (a panel handler or a colour change asks).
    void persistOff();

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

    ScopeScreenPort& screen(const char* operation);
    ScopeWindowPort& window(const char* operation);
    const ScopeWindowPort& window(const char* operation) const;

    const ModelProfile& profile_;
    FtdiLink& link_;
    EventPump& pump_;
    ScopeState state_;
    WorkBuffers buffers_;
    std::unique_ptr<IniFile> settings_;
    std::optional<SharedBlocks> sharedBlocks_;
    ScopeScreenPort* screen_ = nullptr;
    ScopeWindowPort* window_ = nullptr;
    UsbLink usbLink_{link_};
    UsbScopeDevice usbDevice_{state_, usbLink_, pump_};
    DemoScopeDevice demoDevice_{state_};
    SelectedScopeDevice device_{state_, usbDevice_, demoDevice_};
    FrontPanel frontPanel_{profile_, state_, device_, pump_};
    CaptureBuffers captureBuffers_;
    Acquisition acquisition_{state_, captureBuffers_, device_, frontPanel_, pump_};
    std::optional<SharedCapturePublisher> capturePublisher_;
    // The screen as the core's own objects hold it: forwards to the connected screen.
    std::unique_ptr<ScreenPortGuard> screenGuard_;
    std::unique_ptr<SpectrumAnalyser> spectrum_;
    MathMenu math_;
    std::unique_ptr<PanelServices> panelServices_;
    std::unique_ptr<SpectrumWindow> spectrumWindow_;
    std::unique_ptr<SpectrumCaptures> spectrumCaptures_;
    FrontPanelScopeLink remotePanel_;
};

}  // namespace vaskoria
