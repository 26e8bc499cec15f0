#pragma once
// The remote-control interpreter's view of the real front panel: the status is read from the
// panel's controls and the model state, and every command presses its control on the front
// panel as a click or a drag would.

#include <functional>

#include "engine/core/panel_layout.h"
#include "engine/core/scope_link_server.h"

namespace vaskoria {

class FrontPanel;

class FrontPanelScopeLink : public ScopeLinkPanelPort {
  public:
    // Handlers of the main window that are not the front panel's: the Run and Single buttons
    // (acquisition) and showing or hiding the main window with the big-screen pair.
    struct WindowHandlers {
        std::function<void()> SpeedButtonRunClick;
        std::function<void()> SpeedButtonSingleClick;
        std::function<void(bool show)> showMainWindow;
    };

    FrontPanelScopeLink(FrontPanel& panel, WindowHandlers handlers);

    ScopeLinkPanelState state() const override;
    void press(const ScopePanelPress& press) override;
    bool holdCommands() const override;

  private:
    void pressIfAny(const PanelAction& action);

    FrontPanel& panel_;
    WindowHandlers handlers_;
};

}  // namespace vaskoria
