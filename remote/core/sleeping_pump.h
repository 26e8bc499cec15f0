#pragma once
// The wait of a remote-control library: it runs in its caller's thread and has no event loop of
// its own, so it sleeps a millisecond between looks at the block instead of spinning, and it
// always ends at its time limit.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/event_pump.h"

namespace vaskoria {

class SleepingPump final : public EventPump {
  public:
    static constexpr std::chrono::milliseconds kPollInterval{1};

    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return done();
            std::this_thread::sleep_for(kPollInterval);
        }
        return true;
    }
    void processPending() override {}
};

}  // namespace vaskoria
