#pragma once
// Connecting to the instrument. It holds no configuration of its own: every connection finds
// it among the attached devices and loads its configuration through the device (ScopeDevice's
// findInstrument and configure: for the USB instrument the FPGA image, see UsbScopeDevice),
// shows "Loading, please wait..." meanwhile, and then presses the panel defaults.

namespace vaskoria {

struct ScopeState;
class ScopeDevice;

// What detection needs of the windows and the front panel.
class DetectionPort {
  public:
    virtual ~DetectionPort() = default;
    // Shows or hides "Loading, please wait..." on the main and big-screen windows. Showing
    // paints it at once and keeps the windows from taking input until it is hidden.
    virtual void showLoadingPanel(bool shown) = 0;
    // The calibration a re-detection runs when one was requested: the message, the
    // calibration itself and the position sliders.
    virtual void calibrateInstrument() = 0;
    // Presses 1 V/div on both channels and 1 ms/div, which sends the settings.
    virtual void applyDefaults() = 0;
    // Closes the main window (the instrument is gone).
    virtual void closeMainWindow() = 0;
};

class ScopeDetection {
  public:
    // `device` is the instrument's own back-end, whatever the demo mode.
    ScopeDetection(ScopeState& state, ScopeDevice& device, DetectionPort& host);
    ScopeDetection(const ScopeDetection&) = delete;
    ScopeDetection& operator=(const ScopeDetection&) = delete;

    // Detect and configure unless configured, then apply the defaults. test0 runs at start-up,
    // test2 after the hardware setup; test1 also calibrates in between when HWdialog is set.
    void test0();
    void test1();
    void test2();

    // The link's recovery after a failed call: re-detect while a device is attached, else
    // (or when the instrument does not come back) close the main window and leave the
    // device alone. Nothing while the program is closing.
    void recoverLink();

    // Loading is in progress (the windows take no input meanwhile).
    bool loading() const { return loading_; }

  private:
    void detect(bool withCalibration);

    ScopeState& state_;
    ScopeDevice& device_;
    DetectionPort& host_;
    bool loading_ = false;
};

}  // namespace vaskoria
