#pragma once

#include <chrono>
#include <functional>

#include "platform/core/event_pump.h"

namespace vaskoria::testing {

// An EventPump on simulated time: each step advances the clock by `step` and calls `onStep`
// (a test's stand-in for the timers that would fire meanwhile). Its time is the program's clock.
class FakeEventPump final : public EventPump {
  public:
    std::function<void()> onStep;
    std::chrono::milliseconds step{10};
    std::chrono::milliseconds now{0};
    int pendingCalls = 0;

    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
        const auto end = now + limit;
        while (!done()) {
            if (now >= end) return done();
            now += step;
            if (onStep) onStep();
        }
        return true;
    }
    void processPending() override {
        ++pendingCalls;
        if (onStep) onStep();
    }
    std::chrono::milliseconds time() const override { return now; }
};

}  // namespace vaskoria::testing
