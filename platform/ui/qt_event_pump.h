#pragma once

#include "platform/core/event_pump.h"

namespace vaskoria {

// EventPump on the Qt event loop of the GUI thread.
class QtEventPump final : public EventPump {
public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override;
    void processPending() override;
};

}  // namespace vaskoria
