#pragma once
// A device family: how the oscilloscope's core reaches one kind of instrument. The program's
// main.cpp chooses the family; the core, its life cycle and the main window use it only
// through this interface (docs/architecture.md, "Device family").

#include <functional>
#include <memory>
#include <string>

#include "engine/core/scope_device.h"

namespace vaskoria {

class Acquisition;
class CalibrationDevicePort;
class CalibrationProcedure;
class CalibrationWindowPort;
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

    // Binds the link to the detection window, or unbinds it (nullptr) before the windows end.
    virtual void connectWindow(ScopeDeviceWindowPort* window) = 0;

  private:
    DemoScopeDevice demo_;
};

// How a program hands its family to ScopeCore: called once with the core's state and pump.
using ScopeBackEndMaker = std::function<std::unique_ptr<ScopeBackEnd>(ScopeState&, EventPump&)>;

}  // namespace vaskoria
