#pragma once
// Stand-ins for what the USB device link and the detection need of the windows: error boxes
// are recorded, posted tasks wait until the test runs the event loop, the loading panel and
// the default presses are counted.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scope_detection.h"
#include "engine/core/usb_link.h"

namespace vaskoria::testing {

class FakeUsbLinkPort final : public UsbLinkPort {
  public:
    std::vector<std::string> errors;
    std::deque<std::function<void()>> posted;
    // Runs while the error box is "open" (the user's time before pressing OK).
    std::function<void()> whileBoxOpen;

    void showLinkError(const std::string& message) override {
        errors.push_back(message);
        if (whileBoxOpen) whileBoxOpen();
    }
    void postToEventLoop(std::function<void()> task) override { posted.push_back(std::move(task)); }

    // Runs the posted tasks (and what they post) as the event loop would.
    void runEventLoop() {
        while (!posted.empty()) {
            auto task = std::move(posted.front());
            posted.pop_front();
            task();
        }
    }
};

class FakeDetectionPort final : public DetectionPort {
  public:
    std::vector<std::string> events;  // "panel on", "panel off", "calibrate", "defaults", "close"
    std::function<void()> onDefaults;

    void showLoadingPanel(bool shown) override {
        events.push_back(shown ? "panel on" : "panel off");
    }
    void calibrateInstrument() override { events.push_back("calibrate"); }
    void applyDefaults() override {
        events.push_back("defaults");
        if (onDefaults) onDefaults();
    }
    void closeMainWindow() override { events.push_back("close"); }
};

}  // namespace vaskoria::testing
