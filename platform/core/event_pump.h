#pragma once
// The one way to wait. The original design waited by pumping the message queue inside a
// handler; here every such wait goes through an EventPump, which keeps the window alive
// while it waits and always has a time limit. Core code takes an EventPump by reference so
// that tests can drive it with simulated time.

#include <chrono>
#include <functional>

namespace vaskoria {

class EventPump {
  public:
    virtual ~EventPump() = default;

    // Processes pending events until `done` returns true or `limit` has passed. Returns
    // whether `done` became true. `done` is checked before the first wait.
    virtual bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) = 0;

    // Processes the events that are pending now, without waiting ("let pending messages run").
    virtual void processPending() = 0;

    // The program's clock for timers that run on ticks (a steady millisecond count); a pump
    // on simulated time answers with that time, so the waits and the ticks agree.
    virtual std::chrono::milliseconds time() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace vaskoria
