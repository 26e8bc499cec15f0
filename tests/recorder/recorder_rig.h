#pragma once
// The recorder's core against the simulated oscilloscope: the real USB device link, command
// stream and front panel, the demo back-end behind the same selection the program uses, a
// screen and a window that record what the engine asks of them, and a steady clock the test
// moves.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_device.h"
#include "recorder/scope/recorder_engine.h"
#include "recorder/scope/usb_packet_source.h"
#include "tests/support/scope_rig.h"

namespace vaskoria::recorder::testing {

using namespace std::chrono_literals;

struct LiveSegment {
    int channel;
    LivePoint from;
    LivePoint to;
};

class RecordingScreen final : public RecorderScreenPort {
  public:
    explicit RecordingScreen(ScopeState& scope) : scope_(scope) {}

    void putsataanko() override {
        if (scope_.recorder.RecScreenDirty) ++clears;
        scope_.recorder.RecScreenDirty = 0;
    }
    void poisto() override {}
    void piirrot() override { ++traceDraws; }
    void paintbox_1() override {
        ++overlayRefreshes;
        overlayOn = true;
        segments.clear();  // the image copied over the overlay wipes the live traces
    }
    void paintbox_0() override { overlayOn = false; }
    void note() override {}
    void liveSegment(int channel, LivePoint from, LivePoint to) override {
        segments.push_back({channel, from, to});
    }
    void writeText(RecText slot, std::string_view text, bool erase) override {
        if (!erase)
            texts[slot] = std::string(text);
        else if (texts.contains(slot) && texts[slot] == text)
            texts.erase(slot);
    }
    void tekstit() override {}
    void kursoriaika() override {}
    void kursorivoltit() override {}
    void groundMarker(int channel) override { ++markerDraws[channel]; }
    void groundMarkers() override {}
    void channelShown(int) override {}

    std::string text(RecText slot) const {
        const auto it = texts.find(slot);
        return it == texts.end() ? std::string() : it->second;
    }

    std::map<RecText, std::string> texts;
    std::vector<LiveSegment> segments;
    std::map<int, int> markerDraws;
    int clears = 0;
    int traceDraws = 0;
    int overlayRefreshes = 0;
    bool overlayOn = false;

  private:
    ScopeState& scope_;
};

class RecordingWindow final : public RecorderWindowPort {
  public:
    void stateChanged() override { ++changes; }
    void showWarning(std::string_view text) override { warnings.emplace_back(text); }
    void showAutosaveError(std::string_view message) override {
        autosaveErrors.emplace_back(message);
    }

    int changes = 0;
    std::vector<std::string> warnings;
    std::vector<std::string> autosaveErrors;
};

class RecorderRig {
  public:
    // `connected`: the simulated instrument is configured and the program is not in demo mode.
    // `source`: the instrument's samples come from there instead of the USB packets.
    explicit RecorderRig(bool connected = true, RecorderSampleSource* source = nullptr)
        : source_(source) {
        if (connected) {
            rig.connect();
        } else {
            rig.state.flags.DemoMode = 1;
        }
        rig.scope.recorderTime = [this] { return seconds(); };
        engine.connectScreen(screen);
        engine.connectWindow(window);
        engine.FormCreate();
    }

    // Simulated seconds since the rig was made.
    double seconds() const { return std::chrono::duration<double>(now - start).count(); }

    // Moves the clock by `step` and delivers one tick.
    void tickAfter(std::chrono::milliseconds step) {
        now += step;
        engine.tick(now);
    }
    // `count` ticks, one per sample interval.
    void samples(int count) {
        for (int i = 0; i < count; ++i) tickAfter(std::chrono::milliseconds(rec.timer.IntervalMs));
    }

    ::vaskoria::testing::ScopeRig rig;
    DemoScopeDevice demo{rig.state};
    SelectedScopeDevice device{rig.state, rig.device, demo};
    FrontPanel panel{dqu7700Profile(), rig.state, device, rig.pump};
    UsbPacketSource packets{device, rig.pump};
    RecorderSampleSource* source_ = nullptr;
    RecorderState rec;
    RecorderClock::time_point start = RecorderClock::time_point{} + 1000h;
    RecorderClock::time_point now = start;
    RecorderEngine engine{
        rec,
        rig.state,
        device,
        panel,
        source_ ? *source_ : packets,
        rig.pump,
        RecorderClocks{[this] { return now; }, [] { return std::string("17.12.2026\t10:00:00"); }}};
    RecordingScreen screen{rig.state};
    RecordingWindow window;
};

}  // namespace vaskoria::recorder::testing
