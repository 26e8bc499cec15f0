#pragma once
// The Math menu: "CH1+CH2", "CH1-CH2", "XY Plot", "Invert CH1" and "Invert CH2", at most one
// at a time, and the front-panel button `SpeedButton21` that suspends and resumes the chosen
// mode. A mode changes only how the capture is drawn and labelled: the trace pens, the
// channel labels, which traces are drawn and the XY grid. The menu ticks and the panel's
// buttons and labels live in the panel's control model, shared with the big-screen panel.

#include <functional>
#include <string_view>

namespace vaskoria {

class PanelControls;
class ScopeScreenPort;
class ScreenMenu;
struct ScopeState;

class MathMenu {
  public:
    // `screenMenu`: the screen's handlers, whose persistence restarts after a mode change.
    MathMenu(ScopeState& state, PanelControls& controls, ScopeScreenPort& screen,
             ScreenMenu& screenMenu);

    // Redraws the screen at the current horizontal position (the position slider's handler).
    void setRedrawAtPosition(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    void CH1CH21Click();  // "CH1+CH2"
    void CH1CH22Click();  // "CH1-CH2"
    void xyplot1Click();  // "XY Plot"
    void InvertCH11Click();
    void InvertCH21Click();
    void SpeedButton21Click();  // suspend (up) or resume (down) the chosen mode

    // A build's own steps after "CH1+CH2", "CH1-CH2" or "XY Plot" was switched (the mode and
    // whether it is now on); none by default.
    enum class Combined { Sum, Diff, XY };
    std::function<void(Combined mode, bool on)> afterCombine;

  private:
    using Mode = Combined;
    void combineClick(Mode mode);
    void invertClick(int channel);
    void onButtonsFollow();
    void untickOthers(std::string_view keep);
    void plainLabels();
    void redraw();
    PanelControls& controls() { return controls_; }

    ScopeState& state_;
    PanelControls& controls_;
    ScopeScreenPort& screen_;
    ScreenMenu& screenMenu_;
    std::function<void()> redraw_;
};

}  // namespace vaskoria
