/*
 * Adapts the DQ730 to the program's scope back-end interface: it opens the port on demand,
 * supplies the calibration objects and sends the closing power pulse. The device calls connect()
 * through the handler that both constructors install. A calibration passes through three layers:
 * the procedure drives Dq730Calibration, which measures through the device and presses buttons
 * through the window adapter, which turns them into front-panel actions and calls on the shared
 * calibration window. These adapters keep references to the device and to the objects the
 * calibration context names, so those must outlive them.
 */
#include "variants/dq730/core/dq730_back_end.h"

#include "engine/core/acquisition.h"
#include "engine/core/acquisition_panel_state.h"
#include "engine/core/calibration.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq730/core/dq730_calibration.h"
#include "variants/dq730/core/dq730_port_setup.h"

namespace vaskoria {

namespace {

// The calibration's device side over the DQ730 back-end and the shared Single capture.
class Dq730CalibrationDevice final : public CalibrationDevicePort {
  public:
    Dq730CalibrationDevice(Dq730ScopeDevice& device, const CalibrationContext& context)
        : device_(device), acquisition_(context.acquisition), buffers_(context.buffers) {}

    bool setDacs() override { return device_.sendSettings(); }
    bool rearm() override { return device_.resetPulse(); }
    std::optional<uint16_t> shortRead() override { return device_.readBytes(); }
    bool triggered() override { return device_.readTrigg() == 16; }
    std::optional<int> captureSum(int channel) override {
        // A refused or failed Single gives no value rather than a sum over an old frame. The sum
        // covers samples 100 to 199 of one channel, so a steady level of 128 gives 12800.
        if (!acquisition_.SingleClick()) return std::nullopt;
        const auto& frame = buffers_.frame();
        const int first = channel == 1 ? kCh1Offset : kCh2Offset;
        int sum = 0;
        for (int i = 100; i < 200; ++i) sum += frame[static_cast<std::size_t>(first + i)];
        return sum;
    }
    void stopAcquisition() override { acquisition_.stopAll(); }

  private:
    Dq730ScopeDevice& device_;
    Acquisition& acquisition_;
    CaptureBuffers& buffers_;
};

// The calibrator on the program's windows: the shared calibration window's wait panel, results
// list and messages; the front panel's buttons pressed as a user would press them.
class Dq730CalibrationWindow final : public Dq730CalibrationWindowPort {
  public:
    Dq730CalibrationWindow(const CalibrationContext& context, CalibrationWindowPort& window)
        : acquisition_(context.acquisition), panel_(context.panel), window_(window) {}

    void begin() override {
        acquisition_.stopAll();
        showTriggerOff();
        panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Gnd));
        panel_.setDownIfAny(panel_action::coupling(2, PanelCoupling::Gnd));
        window_.begin();
    }
    void pressRange(int channel, uint8_t code) override { panel_.pressRange(channel, code); }
    void pressTimeBase(TimeBaseId id) override { panel_.pressTimeBase(id); }
    void release() override {
        // The shared window is released first, then the panel is put back. The calibrator has left
        // the trigger DAC at 0, so the slider's handler is run to apply the user's trigger level
        // again.
        window_.release();
        showTriggerOff();
        panel_.TrackBar3Change();
        panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Dc));
        panel_.setDownIfAny(panel_action::coupling(2, PanelCoupling::Dc));
    }
    void end(const CalibrationReport& report, bool failed, std::string_view message, int dx,
             int dy) override {
        window_.end(report);
        window_.showMessage(failed ? MessageKind::Warning : MessageKind::Information, message,
                            MessagePlace{dx, dy});
    }

  private:
    void showTriggerOff() {
        panel_.setDownIfAny(panel_action::of(PanelActionKind::TriggerOff));
        panel_.setDownIfAny(panel_action::triggerSource(kTriggerSourceCh1));
        panel_.setDownIfAny(panel_action::triggerEdge(kTriggerSlopeRising));
    }

    Acquisition& acquisition_;
    FrontPanel& panel_;
    CalibrationWindowPort& window_;
};

// The DQ730's calibrator as the program's calibration procedure.
class Dq730CalibrationProcedure final : public CalibrationProcedure {
  public:
    // window_ is declared before calibration_ because the calibrator keeps a reference to it. The
    // empty last argument is the log folder, which makes finish() use the user data folder in
    // force at that moment.
    Dq730CalibrationProcedure(Dq730ScopeDevice& device, EventPump& pump,
                              const CalibrationContext& context, CalibrationWindowPort& window)
        : window_(context, window), calibration_(context.state, device, pump, window_, {}) {}

    bool start() override {
        // A second start during a run is refused here; Dq730Calibration::start() has no such test
        // and would begin again from the first stage.
        if (calibration_.running()) return false;
        calibration_.start();
        return true;
    }
    void tick() override { calibration_.tick(); }
    bool running() const override { return calibration_.running(); }
    void runToEnd(const std::function<void()>& between) override {
        // Expects start() to have been called; otherwise the first tick returns false and nothing
        // runs. The callback follows each tick that leaves work to do, not the one that finishes.
        while (calibration_.tick())
            if (between) between();
    }
    const CalibrationReport& report() const override { return calibration_.report(); }

  private:
    Dq730CalibrationWindow window_;
    Dq730Calibration calibration_;
};

}  // namespace

Dq730ScopeBackEnd::Dq730ScopeBackEnd(ScopeState& state, EventPump& pump, ParallelPort& port,
                                     Dq730ConnectionPort& connection)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      connection_(connection),
      device_(state, port, pump) {
    device_.setConnection([this] { return connect(); });
}

// ownConnection_ is declared before connection_, so it already exists when the reference is bound
// to it. Swapping the two members would bind the reference to a null pointer's target.
Dq730ScopeBackEnd::Dq730ScopeBackEnd(ScopeState& state, EventPump& pump, PpdevParallelPort& port)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      ownConnection_(std::make_unique<PpdevDq730Connection>(port)),
      connection_(*ownConnection_),
      device_(state, port, pump) {
    device_.setConnection([this] { return connect(); });
}

bool Dq730ScopeBackEnd::connect() {
    if (connection_.isOpen()) return true;
    // An error value means the open failed. It is shown only if a window is connected, and the
    // flag stays unset, so the next call tries to open the port again.
    if (const auto error = connection_.open(state_)) {
        if (window_) window_->showLinkError(*error);
        return false;
    }
    return connection_.isOpen();
}

std::unique_ptr<CalibrationDevicePort> Dq730ScopeBackEnd::makeCalibrationDevice(
    const CalibrationContext& context) {
    return std::make_unique<Dq730CalibrationDevice>(device_, context);
}

std::unique_ptr<CalibrationProcedure> Dq730ScopeBackEnd::makeCalibration(
    const CalibrationContext& context, CalibrationWindowPort& window) {
    return std::make_unique<Dq730CalibrationProcedure>(device_, pump_, context, window);
}

void Dq730ScopeBackEnd::powerOff() {
    // Demo mode and a port never opened see no access; the pulse goes out once.
    if (poweredOff_ || state_.flags.DemoMode || !connection_.isOpen()) return;
    // Set before the pulse is sent, so that the close path, which can arrive here through both
    // powerOff() and sendPowerDownWord(), finds the work done the second time.
    poweredOff_ = true;
    state_.panel.requestStop();
    device_.powerDown();
}

ScopeBackEndMaker dq730ScopeBackEnd(ParallelPort& port, Dq730ConnectionPort& connection) {
    // The maker captures references, so the port and the connection must outlive both the maker
    // and the back-ends it creates.
    return [&port, &connection](ScopeState& state, EventPump& pump) {
        return std::make_unique<Dq730ScopeBackEnd>(state, pump, port, connection);
    };
}

ScopeBackEndMaker dq730ScopeBackEnd(PpdevParallelPort& port) {
    return [&port](ScopeState& state, EventPump& pump) {
        return std::make_unique<Dq730ScopeBackEnd>(state, pump, port);
    };
}

}  // namespace vaskoria
