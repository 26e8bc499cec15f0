#pragma once
// The windows' side of the device family's link, the detection and the hardware setup: the error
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
#include "engine/core/scope_back_end.h"
#include "engine/core/scope_detection.h"
#include "scope/core/lifecycle_ports.h"

class QLabel;
class QWidget;

namespace vaskoria {

class ScopeCore;
struct ScopeWindows;

class ScopeDeviceUi final : public QObject,
                            public ScopeDeviceWindowPort,
                            public InstrumentStartWindowPort,
                            public DetectionPort,
                            public HardwareSetupPort {
    Q_OBJECT
  public:
    // `mainWindow` is the main window, which also serves most of `ports`.
    ScopeDeviceUi(QWidget& mainWindow, LifecyclePorts ports, ScopeCore& engine,
                  ScopeWindows& windows);
    ~ScopeDeviceUi() override;

    ScopeDetection& detection() { return detection_; }

    // Options "Hardware &Setup..." and Help "&About...".
    void Hardware1Click();
    void About2Click();

    // ScopeDeviceWindowPort
    void showLinkError(const std::string& message) override;
    void postToEventLoop(std::function<void()> task) override;
    void releaseRunAndSingle() override;
    void redetect() override;

    // The start-up's device steps: the family's own start strategy, or the detection.
    void startInstrument();
    // The presence test with calibration ("&Calibrate && Exit"): the strategy's, or test1.
    void detectAndCalibrate();

    // InstrumentStartWindowPort
    void showError(std::string_view caption, std::string_view text) override;
    void showChecking(bool shown) override;
    void extendedCalibrationWait() override;
    void calibrate() override;
    void pressStartRanges() override;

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
    QWidget& main_;
    LifecyclePorts ports_;
    ScopeCore& engine_;
    ScopeWindows& windows_;
    ScopeDetection detection_;
    // Panel4 of the main window and of the big-screen window while loading.
    std::vector<QPointer<QLabel>> loadingPanels_;
    QPointer<QLabel> checkingPanel_;  // "Checking the hardware..."
};

}  // namespace vaskoria
