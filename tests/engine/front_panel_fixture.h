#pragma once
// A front panel in front of a configured simulated instrument, on simulated time. Timer6 is
// fired by the simulated clock once its interval has passed, as the window's timer would.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_detection.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::testing {

// Records what the handlers ask of the screens and the rest of the program.
struct RecordingView : FrontPanelScreenPort {
    std::vector<std::string> calls;
    struct Text {
        std::string text;
        int x, y;
        ScreenColor color;
    };
    std::vector<Text> texts;
    void putsataanko() override { calls.push_back("putsataanko"); }
    void poisto() override { calls.push_back("poisto"); }
    void piirrot() override { calls.push_back("piirrot"); }
    void piirra(int channel) override { calls.push_back("piirra" + std::to_string(channel)); }
    void TulostaTeksti(std::string_view text, int x, int y, ScreenColor color) override {
        texts.push_back({std::string(text), x, y, color});
    }
    void t_viiva(TriggerPen) override { calls.push_back("t_viiva"); }
    void y1_viiva() override { calls.push_back("y1_viiva"); }
    void kursorivoltit() override { calls.push_back("kursorivoltit"); }
    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Texts drawn in a colour other than the background at column x.
    std::vector<std::string> drawnAt(int x) const {
        std::vector<std::string> out;
        for (const auto& t : texts)
            if (t.x == x && t.color != ScreenColor::Background) out.push_back(t.text);
        return out;
    }
};

struct RecordingServices : HeadlessPanelServices {
    std::vector<std::string> calls;
    int probeWarnings = 0;
    int notices = 0;
    bool timer6 = false;
    std::chrono::milliseconds timer6Interval{0};
    std::chrono::milliseconds timer6Start{0};
    const std::chrono::milliseconds* clock = nullptr;  // the simulated time
    int timer6Starts = 0;
    void tee_demo() override { calls.push_back("tee_demo"); }
    void setTimer6(bool enabled, std::chrono::milliseconds interval) override {
        timer6 = enabled;
        timer6Interval = interval;
        if (enabled) {
            ++timer6Starts;
            timer6Start = clock ? *clock : std::chrono::milliseconds{0};
        }
    }
    void showProbeWarning() override { ++probeWarnings; }
    void showEquivalentTimeNotice() override { ++notices; }
    void averagingOff() override { calls.push_back("averagingOff"); }
    void refreshReadoutsNextCapture() override { calls.push_back("readouts"); }
};

class FrontPanelFixture : public ::testing::Test {
  protected:
    // A panel of `model`'s tables (the DQU7700 unless a test names another).
    explicit FrontPanelFixture(const ModelProfile& model = dqu7700Profile()) : profile(model) {
        const std::filesystem::path& folder = temp.path();
        const auto file = buildConfigurationFile(syntheticFpgaBody());
        std::ofstream(folder / std::string(kFpgaFileName), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        state.folders.ProgramDir = folder;
        state.folders.SettingsFolder = folder;
        ScopeDetection detection(state, device, detectionHost);
        detection.test0();
        EXPECT_EQ(state.lifecycle.UsbConfigured, 1);

        panel.addView(view);
        panel.setServices(services);
        // The window's Timer6: fires once its interval has passed on the simulated clock.
        services.clock = &pump.now;
        pump.onStep = [this] {
            if (services.timer6 && pump.now - services.timer6Start >= services.timer6Interval)
                panel.Timer6Timer();
            if (duringWait) duringWait();
        };
        scope.clearMessages();
    }

    // Control words of the long-form messages sent since the last clearMessages.
    std::vector<std::array<uint16_t, 8>> controlMessages() const {
        std::vector<std::array<uint16_t, 8>> out;
        for (const auto& m : scope.messages())
            if (m.kind == SimMessage::Kind::LongControl) out.push_back(m.words);
        return out;
    }
    std::vector<std::string> messageKinds() const {
        std::vector<std::string> out;
        for (const auto& m : scope.messages())
            out.push_back(m.kind == SimMessage::Kind::Dac ? "dac" + std::to_string(m.dacAddress)
                                                          : "words");
        return out;
    }

    const ModelProfile& profile;
    TempDir temp;  // one per test process and test: parallel runs never share it
    ScopeState state;
    SimulatedScope scope;
    FakeUsbLinkPort linkHost;
    UsbLink link{scope, linkHost};
    FakeEventPump pump;
    FakeDetectionPort detectionHost;
    UsbScopeDevice device{state, link, pump, profile};
    CommandStream& commands = device.commands();
    FrontPanel panel{profile, state, device, pump};
    RecordingView view;
    RecordingServices services;
    std::function<void()> duringWait;
};

}  // namespace vaskoria::testing
