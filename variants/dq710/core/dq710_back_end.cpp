/*
 * Builds one instrument family out of a device over a parallel port, a demo device and two
 * calibration adapters. The makers at the end return lambdas that construct the back end, and its
 * constructors set the starting state and, where the port may still have to be opened, give the
 * device a callback to connect(). One adapter serves the core's shared calibration; the other
 * starts and ticks Dq710Calibration and answers its window callbacks by moving panel buttons.
 * Calibrator, adapter and device all work on the same ScopeState, so the buttons are set from what
 * the calibrator has just written there.
 */
#include "variants/dq710/core/dq710_back_end.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/acquisition.h"
#include "engine/core/calibration.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"
#include "platform/core/parallel_port.h"
#include "platform/parport/ppdev_parallel_port.h"
#include "variants/dq710/core/dq710_calibration.h"
#include "variants/dq710/core/dq710_panel.h"

namespace vaskoria {

namespace {

constexpr std::chrono::milliseconds kCaptureLimit{2000};
// Sample i is byte 2 * i + 4 of a record, so these samples are the even bytes 204 to 402. The
// summing loop has no range check of its own: a larger window must still end inside kRecordBytes.
constexpr int kSumFirst = 100;
constexpr int kSumCount = 100;
constexpr uint8_t kIdleData = 0xFF;
constexpr uint8_t kCode1V = 5;
constexpr uint8_t kCode1ms = 88;
constexpr MessagePlace kProbeQuestionPlace{90, 200};

// The shared calibration's device side on the DQ710: the words stand for the DACs, the level
// measurement for the short read, the busy line for the trigger flag; there is no CH2.
class Dq710CalibrationDevice final : public CalibrationDevicePort {
  public:
    Dq710CalibrationDevice(Dq710Device& device, EventPump& pump, Acquisition& acquisition)
        : device_(device), pump_(pump), acquisition_(acquisition) {}

    bool setDacs() override { return device_.sendControlWords(); }
    bool rearm() override { return device_.rearm(); }
    std::optional<uint16_t> shortRead() override {
        CaptureFrame frame{};
        const Dq710Level m = device_.readBytes(frame);
        if (!m.ready) return std::nullopt;
        return static_cast<uint16_t>(m.level & 0xFF);
    }
    bool triggered() override { return device_.queuedBytes().value_or(0) > 0; }
    // Waits up to two seconds for the first queued byte, then reads one record; a timeout and a
    // failed read both give nothing. The channel is looked at last, so asking for another channel
    // still makes a capture and then gives 0.
    std::optional<int> captureSum(int channel) override {
        device_.rearm();
        const bool ready =
            pump_.waitUntil([&] { return device_.queuedBytes().value_or(0) > 0; }, kCaptureLimit);
        const auto bytes = ready ? device_.read(kRecordBytes) : std::nullopt;
        if (!bytes) return std::nullopt;
        if (channel != 1) return 0;
        int sum = 0;
        // Samples are inverted before adding: a hundred bytes of 128 give 100 * 127 = 12700.
        for (int i = kSumFirst; i < kSumFirst + kSumCount; ++i)
            sum += 255 - (*bytes)[static_cast<std::size_t>(2 * i + 4)];
        return sum;
    }
    void stopAcquisition() override { acquisition_.stopAll(); }

  private:
    Dq710Device& device_;
    EventPump& pump_;
    Acquisition& acquisition_;
};

// The model's own calibration as the core runs it: the windows' side is the core's calibration
// window and the front panel, whose buttons follow the ranges the calibration chooses. The
// report goes where the program keeps "Calibration.log", the user's data folder.
class Dq710CalibrationProcedure final : public CalibrationProcedure,
                                        private Dq710CalibrationWindowPort {
  public:
    Dq710CalibrationProcedure(ScopeState& state, Dq710Model model, Dq710Device& device,
                              EventPump& pump, const CalibrationContext& context,
                              CalibrationWindowPort& window)
        : state_(state),
          model_(model),
          device_(device),
          pump_(pump),
          acquisition_(context.acquisition),
          panel_(context.panel),
          window_(window) {}

    // Refused during a run. After one, emplace() destroys the old calibrator with its report, so a
    // reference obtained from report() must not be kept across this call.
    bool start() override {
        if (running()) return false;
        // The base is private, so the conversion has to be made inside this class; emplace() could
        // not do it from a plain *this.
        Dq710CalibrationWindowPort& window = *this;
        calibration_.emplace(state_, model_, device_, pump_, window, state_.folders.UserDataFolder);
        return calibration_->start();
    }
    void tick() override {
        if (calibration_) calibration_->tick();
    }
    bool running() const override { return calibration_ && calibration_->running(); }
    // `between` is called after each step that returned true, not after the last. If start() was
    // cancelled or never called, the loop ends without calling it.
    void runToEnd(const std::function<void()>& between) override {
        while (calibration_ && calibration_->tick())
            if (between) between();
    }
    const CalibrationReport& report() const override {
        return calibration_ ? calibration_->report() : empty_;
    }

  private:
    bool confirm(std::string_view question) override {
        return window_.confirm(question, kProbeQuestionPlace);
    }
    // Dq710Calibration::start() has already set the trigger and coupling in the state when it
    // calls this; the buttons catch up here.
    void begin() override {
        acquisition_.stopAll();
        panel_.setDownIfAny(panel_action::of(PanelActionKind::TriggerOff));
        if (model_ == Dq710Model::Dq710)
            panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Gnd));
        window_.begin();
    }
    void showPanel() override {
        const ModelProfile& profile = panel_.profile();
        auto& controls = panel_.controls();
        if (const VoltsDivRange* r = profile.range(state_.panel.Ch1VoltsDivCode))
            controls.setDown(r->ch1Control);
        // Rows are matched by time value and the search does not stop at the first hit. A matching
        // row without a control is passed over, so setDown() is not given an empty one.
        for (const TimeBaseRow& row : profile.timeBaseRows)
            if (row.timeDiv10ns == state_.panel.TimeDiv10ns && !row.control.empty())
                controls.setDown(row.control);
    }
    void release() override {
        window_.release();
        panel_.setDownIfAny(panel_action::coupling(1, PanelCoupling::Dc));
        panel_.pressRange(1, kCode1V);
        panel_.pressTimeBase(TimeBaseId::T1ms);
    }
    // `failed` is wider than report.failed(): it is also set when the log could not be written or
    // the instrument did not answer, so the message kind follows it and not the report.
    void end(const CalibrationReport& report, bool failed, std::string_view message, int dx,
             int dy) override {
        window_.end(report);
        window_.showMessage(failed ? MessageKind::Warning : MessageKind::Information, message,
                            MessagePlace{dx, dy});
    }

    ScopeState& state_;
    Dq710Model model_;
    Dq710Device& device_;
    EventPump& pump_;
    Acquisition& acquisition_;
    FrontPanel& panel_;
    CalibrationWindowPort& window_;
    std::optional<Dq710Calibration> calibration_;
    CalibrationReport empty_;
};

// A port opened before the family was made (or none).
class OpenDq710Connection final : public Dq710ConnectionPort {
  public:
    explicit OpenDq710Connection(ParallelPort* port) : port_(port) {}
    // The optional carries the error text, so an empty one means success.
    std::optional<std::string> open(ScopeState&) override {
        if (port_) return std::nullopt;
        return std::string("No parallel port.");
    }
    ParallelPort* port() override { return port_; }

  private:
    ParallelPort* port_;
};

}  // namespace

// The device starts with the port the connection has at this moment. `connection` is held by
// reference and has to outlive the back end.
Dq710BackEnd::Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model,
                           Dq710ConnectionPort& connection, Dq710Demo::RandomBit randomBit)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      model_(model),
      connection_(connection),
      device_(state, model, connection.port(), pump),
      demo_(state, model, pump, std::move(randomBit)) {
    device_.connect = [this] { return connect(); };
    creationDefaults();
}

// ownConnection_ is declared before connection_ in the class, so the reference binds to an object
// that exists; with the two swapped, a pointer not yet set would be dereferenced. The caller has
// settled the port, so no connect callback is installed.
Dq710BackEnd::Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model, ParallelPort* port,
                           Dq710Demo::RandomBit randomBit)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      model_(model),
      ownConnection_(std::make_unique<OpenDq710Connection>(port)),
      connection_(*ownConnection_),
      device_(state, model, port, pump),
      demo_(state, model, pump, std::move(randomBit)) {
    creationDefaults();
}

Dq710BackEnd::Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model,
                           PpdevParallelPort& port, Dq710Demo::RandomBit randomBit)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      model_(model),
      ownConnection_(std::make_unique<PpdevDq710Connection>(port)),
      connection_(*ownConnection_),
      device_(state, model, nullptr, pump),
      demo_(state, model, pump, std::move(randomBit)) {
    device_.connect = [this] { return connect(); };
    creationDefaults();
}

Dq710BackEnd::~Dq710BackEnd() = default;

void Dq710BackEnd::creationDefaults() {
    // The words at the main window's creation: "1V", "1ms", trigger off, the calibration's
    // defaults. The first words sent (the hardware check's) carry the model's own range.
    state_.panel.Ch1VoltsDivCode = kCode1V;
    state_.panel.TimeBaseCode = kCode1ms;
    state_.panel.TriggerOffCode = kTriggerOff;
    resetDq710Calibration(state_.calibration);
    // A first start, without a settings file, runs in demo mode and looks for no instrument.
    state_.flags.DemoMode = 1;
}

// A port already there returns at once, so the idle write and the clearing of PortDriverError
// belong to the call that opens it.
bool Dq710BackEnd::connect() {
    if (connection_.port()) return true;
    if (const auto error = connection_.open(state_)) {
        // The "Load Error " box names the device and the reason; the program runs on in demo
        // mode.
        state_.lifecycle.PortDriverError = 1;
        if (window_) window_->showLinkError(std::string(kDq710LoadErrorCaption) + "\r" + *error);
        return false;
    }
    ParallelPort* port = connection_.port();
    // Handed over even when null. An open that reports no error but leaves no port counts as a
    // failure, with no message and PortDriverError unchanged.
    device_.setPort(port);
    if (!port) return false;
    state_.lifecycle.PortDriverError = 0;
    // The data register idles high from the start.
    port->writeData(kIdleData);
    return true;
}

std::unique_ptr<CalibrationDevicePort> Dq710BackEnd::makeCalibrationDevice(
    const CalibrationContext& context) {
    return std::make_unique<Dq710CalibrationDevice>(device_, pump_, context.acquisition);
}

// The procedure keeps references to the context's acquisition and panel and to the window, so
// these have to outlive it.
std::unique_ptr<CalibrationProcedure> Dq710BackEnd::makeCalibration(
    const CalibrationContext& context, CalibrationWindowPort& window) {
    return std::make_unique<Dq710CalibrationProcedure>(state_, model_, device_, pump_, context,
                                                       window);
}

void Dq710BackEnd::powerOff() {
    state_.panel.requestStop();
}

ScopeBackEndMaker dq710BackEnd(Dq710Model model, Dq710ConnectionPort& connection,
                               Dq710Demo::RandomBit randomBit) {
    // `connection` is captured by reference and must outlive the maker and the back ends it makes.
    // randomBit is copied in the body, not moved, so one maker can be called several times.
    return
        [model, &connection, randomBit = std::move(randomBit)](ScopeState& state, EventPump& pump) {
            return std::make_unique<Dq710BackEnd>(state, pump, model, connection, randomBit);
        };
}

ScopeBackEndMaker dq710BackEnd(Dq710Model model, PpdevParallelPort& port,
                               Dq710Demo::RandomBit randomBit) {
    return [model, &port, randomBit = std::move(randomBit)](ScopeState& state, EventPump& pump) {
        return std::make_unique<Dq710BackEnd>(state, pump, model, port, randomBit);
    };
}

}  // namespace vaskoria
