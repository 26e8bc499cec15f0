#include "variants/dq710/core/dq710_back_end.h"

#include <chrono>

#include "engine/core/acquisition.h"
#include "engine/core/calibration.h"
#include "engine/core/scope_state.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

namespace {

constexpr std::chrono::milliseconds kCaptureLimit{2000};
constexpr int kSumFirst = 100;
constexpr int kSumCount = 100;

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
    std::optional<int> captureSum(int channel) override {
        device_.rearm();
        const bool ready =
            pump_.waitUntil([&] { return device_.queuedBytes().value_or(0) > 0; }, kCaptureLimit);
        const auto bytes = ready ? device_.read(kRecordBytes) : std::nullopt;
        if (!bytes) return std::nullopt;
        if (channel != 1) return 0;
        int sum = 0;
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

}  // namespace

Dq710BackEnd::Dq710BackEnd(ScopeState& state, EventPump& pump, Dq710Model model, ParallelPort* port,
                           Dq710Demo::RandomBit randomBit)
    : ScopeBackEnd(state),
      state_(state),
      pump_(pump),
      model_(model),
      device_(state, model, port, pump),
      demo_(state, model, pump, std::move(randomBit)) {}

std::unique_ptr<CalibrationDevicePort> Dq710BackEnd::makeCalibrationDevice(
    const CalibrationContext& context) {
    return std::make_unique<Dq710CalibrationDevice>(device_, pump_, context.acquisition);
}

void Dq710BackEnd::powerOff() {
    state_.panel.requestStop();
}

ScopeBackEndMaker dq710BackEnd(Dq710Model model, ParallelPort* port,
                               Dq710Demo::RandomBit randomBit) {
    return [model, port, randomBit = std::move(randomBit)](ScopeState& state, EventPump& pump) {
        return std::make_unique<Dq710BackEnd>(state, pump, model, port, randomBit);
    };
}

}  // namespace vaskoria
