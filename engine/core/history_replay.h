#pragma once
// History replay and the history file: the history slider ("ScrollBar1", 0..1000, shared with
// the big screen's slider through the panel controls) shows a record of the ring as the
// capture on screen; "Clear History", "Save History" and "Open History" act on the ring. The
// windows keep only the dialogs and the slider widgets.

#include <filesystem>
#include <string>
#include <vector>

namespace vaskoria {

class AcquisitionPort;
class CaptureBuffers;
class PanelControls;
struct ScopeState;

inline constexpr const char* kHistorySliderName = "ScrollBar1";
inline constexpr const char* kHistoryPanelName = "History";

class HistoryReplay {
  public:
    HistoryReplay(ScopeState& state, CaptureBuffers& buffers, PanelControls& controls);

    // The screens that draw a replayed record (erase, draw, read-outs, parameters).
    void addView(AcquisitionPort& view);
    void removeView(AcquisitionPort& view);

    // The slider moved (its position already set in the controls).
    void ScrollBar1Change();
    // The "History" panel was clicked: the panel goes, the slider shows.
    void HistoryClick();
    void ClearHistory1Click();
    // Save: the ring, oldest record first. False when the file could not be written.
    bool saveHistory(const std::filesystem::path& file) const;
    // Open: a file of exactly 1001 records replaces the ring and its newest record is shown.
    // Any other file (missing, unreadable, short or long) changes nothing and gives false.
    bool openHistory(const std::filesystem::path& file);
    // "Show Hint": flips ShowHistoryHint and returns it.
    bool ShowHint1Click();

  private:
    void each(void (AcquisitionPort::*routine)());
    void slidersToNewest();

    ScopeState& state_;
    CaptureBuffers& buffers_;
    PanelControls& controls_;
    std::vector<AcquisitionPort*> views_;
};

}  // namespace vaskoria
