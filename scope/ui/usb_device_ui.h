#pragma once
// The windows' side of the USB device link, the detection and the hardware setup: the error
// box of a failing call, the event loop the recovery runs from, the "Loading, please wait..."
// panel, and the main window's handlers of "Hardware &Setup..." and "&About...". What the
// other features do (panel presses, calibration, demo signals, redraw) is reached through the
// life cycle's ports.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/hardware_setup.h"
#include "engine/core/scope_detection.h"
#include "engine/core/usb_link.h"
#include "scope/core/lifecycle_ports.h"

class QLabel;
class QWidget;

namespace vaskoria {

class ScopeCore;
struct ScopeWindows;

class UsbDeviceUi final : public QObject,
                          public UsbLinkPort,
                          public DetectionPort,
                          public HardwareSetupPort {
    Q_OBJECT
  public:
    // `mainWindow` is the main window, which also serves most of `ports`.
    UsbDeviceUi(QWidget& mainWindow, LifecyclePorts ports, ScopeCore& engine,
                ScopeWindows& windows);
    ~UsbDeviceUi() override;

    ScopeDetection& detection() { return detection_; }

    // Options "Hardware &Setup..." and Help "&About...".
    void Hardware1Click();
    void About2Click();

    // UsbLinkPort
    void showLinkError(const std::string& message) override;
    void postToEventLoop(std::function<void()> task) override;

    // DetectionPort
    void showLoadingPanel(bool shown) override;
    void calibrateInstrument() override;
    void applyDefaults() override;
    void closeMainWindow() override;

    // HardwareSetupPort
    void stopAcquisition() override;
    void showSetupDialog() override;
    void disableGeneratorButtons() override;
    void makeDemoSignals() override;
    void showInformation(std::string_view text, int dx, int dy) override;
    void showWarning(std::string_view text, int dx, int dy) override;
    void showNoHardwareResponse() override;
    void detectInstrument() override;
    void redrawScreen() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Releases the Run and Single buttons and presses both handlers, so that both machines
    // end: the hardware choice, the setup's first step, the shut-down power-off and the
    // link's recovery, which must not poll or read while the FPGA is reloaded.
    void releaseRunAndSingle();

    QWidget& main_;
    LifecyclePorts ports_;
    ScopeCore& engine_;
    ScopeWindows& windows_;
    ScopeDetection detection_;
    // Panel4 of the main window and of the big-screen window while loading.
    std::vector<QPointer<QLabel>> loadingPanels_;
};

}  // namespace vaskoria
