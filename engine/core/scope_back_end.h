#pragma once
// A device family: how the oscilloscope's core reaches one kind of instrument. The program's
// main.cpp chooses the family; the core, its life cycle and the main window use it only
// through this interface (docs/architecture.md, "Device family").

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/calibration.h"
#include "engine/core/scope_device.h"

namespace vaskoria {

class Acquisition;
class EventPump;
class FrontPanel;
class CaptureBuffers;
struct ScopeState;

// What a family's link needs of the windows: the detection window's side.
class ScopeDeviceWindowPort {
  public:
    virtual ~ScopeDeviceWindowPort() = default;
    // A modal error box with an OK button.
    virtual void showLinkError(const std::string& message) = 0;
    // Runs `task` from the event loop once the current event has been handled.
    virtual void postToEventLoop(std::function<void()> task) = 0;
    // Releases the Run and Single buttons and presses both handlers, so that both machines end.
    virtual void releaseRunAndSingle() = 0;
    // The link failed and was recovered: find and configure the instrument again.
    virtual void redetect() = 0;
};

// What a family's own start-up steps ask of the windows (the detection window's side).
class InstrumentStartWindowPort {
  public:
    virtual ~InstrumentStartWindowPort() = default;
    // A modal error box with its own caption and an OK button.
    virtual void showError(std::string_view caption, std::string_view text) = 0;
    // A modal information box at the main window's left + dx, top + dy.
    virtual void showInformation(std::string_view text, int dx, int dy) = 0;
    // "Checking the hardware..." shown or hidden.
    virtual void showChecking(bool shown) = 0;
    virtual void showNoHardwareResponse() = 0;
    // The "Extended calibration time" window shown and its wait started (the calibration runs
    // when it closes).
    virtual void extendedCalibrationWait() = 0;
    // The program's calibration with its windows, then both position sliders applied.
    virtual void calibrate() = 0;
    virtual void makeDemoSignals() = 0;
    // The model's default volts/div on both channels and "1ms", each pressed as a click.
    virtual void pressStartRanges() = 0;
};

// The start-up of a family whose instrument is looked for otherwise than by the shared
// detection (a presence test instead of finding and configuring it). The windows call it in
// place of the detection; the close stays the family's powerOff().
class InstrumentStartStrategy {
  public:
    virtual ~InstrumentStartStrategy() = default;
    // The start-up's device steps, once this copy runs on outside demo mode.
    virtual void start(InstrumentStartWindowPort& window) = 0;
    // The presence test with the first-run calibration when HWdialog is set ("&Calibrate &&
    // Exit" sets it first).
    virtual void presenceTest(InstrumentStartWindowPort& window) = 0;
    // After the hardware setup dialog with an instrument chosen: the port again at its
    // address, the presence test and a new calibration.
    virtual void afterHardwareSetup(InstrumentStartWindowPort& window) = 0;
};

// The core objects the calibration's device side works with.
struct CalibrationContext {
    ScopeState& state;
    Acquisition& acquisition;
    CaptureBuffers& buffers;
    FrontPanel& panel;
};

class ScopeBackEnd {
  public:
    explicit ScopeBackEnd(ScopeState& state) : demo_(state) {}
    virtual ~ScopeBackEnd() = default;
    ScopeBackEnd(const ScopeBackEnd&) = delete;
    ScopeBackEnd& operator=(const ScopeBackEnd&) = delete;

    // The instrument's device, whatever the demo mode (the detection connects through it).
    virtual ScopeDevice& instrument() = 0;
    // The device of demo mode.
    virtual ScopeDevice& demo() { return demo_; }

    // The calibration's device side over this family's words and reads.
    virtual std::unique_ptr<CalibrationDevicePort> makeCalibrationDevice(
        const CalibrationContext& context) = 0;
    // The family's own calibration procedure, where its instrument calibrates otherwise than
    // the shared one does over makeCalibrationDevice(); nullptr: the shared one.
    virtual std::unique_ptr<CalibrationProcedure> makeCalibration(const CalibrationContext&,
                                                                  CalibrationWindowPort&) {
        return nullptr;
    }

    // The close, in the life cycle's order: Run and Single released and the shut-down
    // settings sent; the power-down word; the link closed (only once it was configured).
    virtual void powerOff() = 0;
    virtual void sendPowerDownWord() = 0;
    virtual void closeLink() = 0;

    // The family's own start-up; nullptr: the shared detection.
    virtual InstrumentStartStrategy* startStrategy() { return nullptr; }

    // Binds the link to the detection window, or unbinds it (nullptr) before the windows end.
    virtual void connectWindow(ScopeDeviceWindowPort* window) = 0;

  private:
    DemoScopeDevice demo_;
};

// How a program hands its family to ScopeCore: called once with the core's state and pump.
using ScopeBackEndMaker = std::function<std::unique_ptr<ScopeBackEnd>(ScopeState&, EventPump&)>;

}  // namespace vaskoria
