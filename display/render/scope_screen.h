#pragma once
// The main oscilloscope screen `Image1`: a 672 x 299 bitmap (the model's screen profile may
// name another size and the one-channel drawing) on which the graticule, traces,
// trigger and ground markers and read-out texts are drawn. There is no scene model: the image
// is the only copy of what is shown. Traces and markers are put on and taken off by drawing
// them again in not-xor mode, and a "drawn" flag per item keeps erase and draw paired, so a
// change of what is shown is always: erase, change the state, draw.
//
// Every routine that changes the main screen hands the same operation to the big-screen twin
// while it is visible, through the one seam ScreenTwinPort.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "display/core/small_screen_display.h"
#include "display/core/trace_builder.h"
#include "display/render/persistence_image.h"
#include "display/render/raster_canvas.h"
#include "engine/core/acquisition.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_screen_port.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

class CaptureBuffers;
class ScreenMarkers;
class ScreenTwinPort;

// The screen is the view of both the front panel and the acquisition: the same routines serve
// a panel change and a new capture. It is also the core's screen port (ScopeScreenPort).
class ScopeScreen : public FrontPanelScreenPort, public AcquisitionPort, public ScopeScreenPort {
  public:
    static constexpr int kImageWidth = 672;
    static constexpr int kImageHeight = 299;
    static constexpr int kGraticuleWidth = 650;  // pixels across

    // `profile`: the core's model, whose tables the read-outs use.
    ScopeScreen(ScopeState& state, CaptureBuffers& buffers, const ModelProfile& profile);
    ~ScopeScreen() override;

    const QImage& image() const { return canvas_.image(); }
    RasterCanvas& canvas() { return canvas_; }
    ScopeState& state() { return state_; }
    const ModelProfile& profile() const { return profile_; }

    // The panel's control model (the "Persist" button, the "-X"/"-Y" boxes, the Autoset
    // buttons); without one the screen keeps a model of its own.
    void setControls(PanelControls* controls);
    PanelControls& controls() { return *controls_; }
    // The big-screen window; nullptr while there is none.
    void setTwin(ScreenTwinPort* twin) { twin_ = twin; }
    // Called whenever the image changed and should be shown.
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // Shows a warning to the user (a message box in the program).
    void setWarningHandler(std::function<void(const QString&)> handler) {
        warn_ = std::move(handler);
    }

    // --- Graticule, clear, erase, draw --------------------------------------------------
    void DoGrid();
    void putsataanko() override;
    void poisto() override;
    void piirrot() override;
    void invalidate() override { changed(); }
    // Demo mode: the name of the demo set in use, above the graticule.
    void showDemoSetName(std::string_view name) override;

    // --- Texts ---------------------------------------------------------------------------
    void TulostaTeksti(const QString& text, int x, int y, uint32_t colour);
    void TulostaTeksti(std::string_view text, int x, int y, ScreenColor colour) override;
    // A piece of line `line` of the annotation whose first line stands at (x, top): written
    // here 13 pixels a line lower, and on the big screen at its own place for annotations
    // (not the read-out rows).
    // A piece of the annotation (see ScreenTwinPort::noteText).
    void noteText(const QString& text, int x, int top, int line, uint32_t colour, bool first,
                  bool transparent = false);
    void tekstit() override;
    void tekstit_pois() override;
    void wipeRmsReadout() override;
    void wipeDbmReadout() override;

    // --- Markers -------------------------------------------------------------------------
    void viiva() { viiva(sourcePen()); }
    void viiva(TriggerPen pen) override;
    void t_viiva() { t_viiva(sourcePen()); }
    void t_viiva(TriggerPen pen) override;
    void y_viivat() override;
    void y1_viiva() override;
    void y2_viiva() override;
    TriggerPen sourcePen() const;
    uint32_t penColour(TriggerPen pen) const;

    // Markers, their read-outs, the RMS read-out and the span label (ScreenMarkers).
    ScreenMarkers& markers() { return *markers_; }
    void kursorit() override;
    void kursorivoltit() override;
    void kursoriaika() override;
    void kursoridb() override;
    void kursoritaajuus() override;
    void fft_kursorit() override;
    void fft_viiva_on() override;
    void fft_viiva_off() override;
    void f_alue() override;
    void rms_out() override;
    // The capture frame on screen.
    const CaptureFrame& frame() const;

    // --- Traces --------------------------------------------------------------------------
    void piirra(int channel) override;
    int DrawChannel() const { return drawChannel_; }
    // The point list last handed to the drawing, after the final corrections.
    const TracePoints& tracePoints() const { return points_; }

    // --- Persistence ---------------------------------------------------------------------
    // "Persist" is down (the control model holds it).
    bool persistOn() const;
    void clearPersistenceImage() override;
    void startPersistenceImage() override;
    PersistenceImage& persistence() { return *persistence_; }

    // Name of the "Persist" button in the control model.
    static constexpr std::string_view kPersistButton = control::kPersist;

  private:
    friend class ScreenMarkers;
    class TwinPause;
    bool twinVisible() const;
    void changed();

    // Pieces of the routines above, each without the twin.
    void drawGrid();
    void drawTriggerLevelMarker();
    void drawTriggerPointMarker(uint32_t pen);
    void groundMarker(int channel, bool warnOnBadCalibration);
    void drawTextLocal(const QString& text, int x, int y, uint32_t colour);
    uint32_t textColour(uint32_t colour) const;

    ScreenLook screenLook() const;
    // The one-channel drawing of the small parallel-port instruments.
    bool oneChannel() const { return profile_.screen.drawing == ScreenDrawing::OneChannel; }
    void piirraOneChannel();

    int x0() const { return state_.display.geometry.ScreenX0; }
    int y0() const { return state_.display.geometry.ScreenY0; }

    ScopeState& state_;
    const ModelProfile& profile_;
    CaptureBuffers& buffers_;
    RasterCanvas canvas_;
    PanelControls ownControls_;
    PanelControls* controls_ = &ownControls_;
    ScreenTwinPort* twin_ = nullptr;
    int twinPaused_ = 0;
    std::function<void()> changed_;
    std::function<void(const QString&)> warn_;

    TraceBuilder builder_;
    small_screen::TraceBuilder smallBuilder_;
    TracePoints points_;
    int drawChannel_ = 1;
    MathScale mathScale_;
    std::unique_ptr<PersistenceImage> persistence_;
    std::unique_ptr<ScreenMarkers> markers_;
    bool calibrationWarned_ = false;
};

}  // namespace vaskoria
