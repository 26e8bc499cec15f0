#pragma once

#include <chrono>

#include "platform/core/event_pump.h"

namespace vaskoria {

// EventPump on the Qt event loop of the GUI thread. A wait sleeps in the event loop: it
// serves timers and input as they come and looks at its condition after each event, and at
// least every kPollInterval, without keeping a core busy.
class QtEventPump final : public EventPump {
  public:
    static constexpr std::chrono::milliseconds kPollInterval{5};

    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override;
    void processPending() override;
};

}  // namespace vaskoria
