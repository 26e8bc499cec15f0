/*
 * Keeps the time base within what a math trace can be drawn from, through a callback hung on the
 * core's math menu that works the time/div buttons of the front panel. The core must outlive the
 * object, whose destructor still reaches into it.
 */
#include "variants/dq730/core/dq730_handlers.h"

#include <array>

#include "display/core/math_menu.h"
#include "engine/core/front_panel.h"
#include "engine/core/model_profile.h"
#include "engine/core/panel_controls.h"
#include "scope/core/scope_core.h"

namespace vaskoria {

namespace {

// The interpolated rows a math trace leaves, and where it goes.
constexpr std::array<TimeBaseId, 2> kInterpolatedRows{TimeBaseId::T02us, TimeBaseId::T01us};
constexpr TimeBaseId kMathRow = TimeBaseId::T05us;

void afterCombine(ScopeCore& core, MathMenu::Combined mode, bool on) {
    FrontPanel& panel = core.frontPanel();
    PanelControls& controls = panel.controls();
    const ModelProfile& profile = core.profile();
    const bool leave = on && mode != MathMenu::Combined::XY;
    bool wasDown = false;
    for (const TimeBaseId id : kInterpolatedRows) {
        const std::string_view control = profile.timeBaseControl(id);
        if (control.empty()) continue;
        // Read before the button is disabled and gathered over both rows, so the single press
        // below comes when both are already locked.
        wasDown = wasDown || controls.down(control);
        controls.setEnabled(control, !leave);
    }
    if (leave && wasDown) panel.press(profile.timeBaseControl(kMathRow));
}

}  // namespace

Dq730Handlers::Dq730Handlers(ScopeCore& core) : core_(core) {
    core_.math().afterCombine = [this](MathMenu::Combined mode, bool on) {
        afterCombine(core_, mode, on);
    };
}

Dq730Handlers::~Dq730Handlers() {
    // The callback holds this object's address, so it has to go before the object does.
    core_.math().afterCombine = nullptr;
}

}  // namespace vaskoria
