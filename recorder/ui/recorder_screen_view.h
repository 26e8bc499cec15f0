#pragma once
// The recorder engine's screen port over the recorder screen: before each drawing it hands the
// screen what the recorder's and the oscilloscope's state say is shown, and after it keeps the
// state's flags (drawn traces, dirty screen) in step with the image.

#include <functional>
#include <string_view>

#include "recorder/render/recorder_screen.h"
#include "recorder/scope/recorder_engine.h"

namespace vaskoria {
struct ScopeState;
}

namespace vaskoria::recorder {

// The ink the screen is drawn in: its own colours, or black on white for a picture of it (a
// saved image with a silver grid, a printed page with a grey one; no "DEMO").
enum class PictureInk { Screen, Saved, Printed };

class RecorderScreenView final : public RecorderScreenPort {
  public:
    RecorderScreenView(RecorderState& state, ScopeState& scope,
                       const RecorderModel& model = scopeRecorderModel());

    RecorderScreen& screen() { return screen_; }
    // Copies the state into the screen's model (colours, texts, the record and its view).
    void sync();

    // Called after every drawing: the window shows the image again.
    std::function<void()> changed;
    // A channel's "On" changed: the window colours or greys its label.
    std::function<void(int channel, bool on)> channelLabel;

    // Clears and rebuilds the whole image from the state (colours, grid, view menu changes).
    void redrawAll();
    // Redraws the whole image in `ink`.
    void setPictureInk(PictureInk ink);
    PictureInk pictureInk() const { return ink_; }
    // ScrollBar2Change: the stored record from sample `position` on.
    void scrollTo(int position);
    // Any other drawing on the screen, between the state's copy in and the flags' copy out.
    void draw(const std::function<void(RecorderScreen&)>& drawing);

    // RecorderScreenPort.
    void putsataanko() override;
    void poisto() override;
    void piirrot() override;
    void paintbox_1() override;
    void paintbox_0() override;
    void note() override;
    void liveSegment(int channel, LivePoint from, LivePoint to) override;
    void writeText(RecText slot, std::string_view text, bool erase) override;
    void tekstit() override;
    void kursoriaika() override;
    void kursorivoltit() override;
    void groundMarker(int channel) override;
    void groundMarkers() override;
    void channelShown(int channel) override;

  private:
    void done();

    RecorderState& state_;
    ScopeState& scope_;
    const RecorderModel& model_;
    RecorderScreen screen_;
    PictureInk ink_ = PictureInk::Screen;
};

// Volts per division and unit of a volts/div code of the model, the probe factor applied.
struct VoltsPerDiv {
    double value = 1;
    std::string_view unit = "V";
};
VoltsPerDiv voltsPerDivOf(const RecorderModel& model, int voltsDivCode, bool probeX10);

}  // namespace vaskoria::recorder
