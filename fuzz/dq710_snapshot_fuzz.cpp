// A DQ710 settings snapshot recalled on the DQ710's front panel: any text recalls without
// leaving the model's tables (a range and a time base of the model, the position and trigger
// level sliders within their travel, no second channel), and the snapshot written from the
// panel it left recalls on a fresh panel to the same settings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/front_panel.h"
#include "engine/core/ini_text.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "engine/core/settings_snapshot.h"
#include "platform/core/event_pump.h"
#include "variants/dq710/core/dq710_profile.h"

namespace {

using namespace vaskoria;

void check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed on line %d\n", line);
    std::abort();
}

class NoWaitPump final : public EventPump {
  public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        return done();
    }
    void processPending() override {}
};

struct Panel {
    Panel(const ModelProfile& model, CaptureBuffers& buffers)
        : panel(model, state, device, pump), acquisition(state, buffers, device, panel, pump) {
        state.flags.DemoMode = 1;
        state.flags.NoNote = 1;
        state.display.Ch2On = 0;
        state.panel.TriggerLevel = static_cast<uint8_t>(model.triggerLevelSlider.start);
        // The start-up range and time base, as the program presses them.
        panel.pressRange(1, model.defaultVoltsDivCode);
        panel.pressTimeBase(model.defaultTimeBase);
    }
    ScopeState state;
    NoWaitPump pump;
    DemoScopeDevice device{state};
    FrontPanel panel;
    Acquisition acquisition;
    SnapshotHooks hooks;
};

void checkWithinModel(Panel& p) {
    const ModelProfile& model = p.panel.profile();
    const auto& s = p.state.panel;
    check(model.range(s.Ch1VoltsDivCode) != nullptr);
    check(model.sampleRateHz(s.TimeBaseCode).has_value());
    const int position = p.panel.controls().position("TrackBar1");
    check(position >= -128 && position <= 127);
    const int level = p.panel.controls().position("TrackBar3");
    check(level >= 1 && level <= 15);
    check(p.state.display.Ch2On == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 13) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ModelProfile& model = size % 2 ? m4460Profile() : dq710Profile();
    // The capture buffers are large and play no part in a recall: one set serves every panel.
    static CaptureBuffers buffers;
    auto first = std::make_unique<Panel>(model, buffers);
    recallSnapshot(IniText(text), first->panel, first->acquisition, first->hooks);
    checkWithinModel(*first);

    IniText written;
    writeSnapshot(written, first->panel, first->hooks);
    auto second = std::make_unique<Panel>(model, buffers);
    recallSnapshot(written, second->panel, second->acquisition, second->hooks);
    checkWithinModel(*second);
    const auto& a = first->state.panel;
    const auto& b = second->state.panel;
    check(a.Ch1VoltsDivCode == b.Ch1VoltsDivCode && a.TimeBaseCode == b.TimeBaseCode &&
          a.Ch1NotGnd == b.Ch1NotGnd && a.TriggerOffCode == b.TriggerOffCode &&
          a.TriggerSlope == b.TriggerSlope);
    // Under GND the AC/DC buttons are both up, so the snapshot holds no coupling: a text that
    // pressed AC before GND leaves a coupling no file can carry.
    if (a.Ch1NotGnd) check(a.Ch1AcCoupling == b.Ch1AcCoupling);
    check(first->panel.controls().position("TrackBar1") ==
          second->panel.controls().position("TrackBar1"));
    return 0;
}
