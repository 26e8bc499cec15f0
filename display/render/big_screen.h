#pragma once
// The big screen `Image10`: a 982 x 555 bitmap with a 19 x 8 division graticule of 50 x 64
// pixels (950 x 512). The main screen owns all state and hands every drawing step to this
// twin while the big-screen window is shown; the twin draws the same traces, markers and
// texts through the same trace builder at its own geometry: the same horizontal scale over
// 951 columns and twice the vertical scale. It keeps only what is its own: which items are
// on its image, its marker positions and their read-outs, so the markers can be placed
// independently on the two screens.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "display/core/marker_readouts.h"
#include "display/core/trace_builder.h"
#include "display/render/persistence_image.h"
#include "display/render/raster_canvas.h"
#include "display/render/screen_twin.h"
#include "engine/core/scope_state.h"

namespace vaskoria {

class CaptureBuffers;
class PanelControls;

struct BigScreenGeometry {
    static constexpr int kImageWidth = 982;
    static constexpr int kImageHeight = 555;
    static constexpr int kWidth = 950;   // graticule pixels across
    static constexpr int kHeight = 512;  // graticule pixels down
    static constexpr int kDivX = 50;
    static constexpr int kDivY = 64;
    int X0 = kImageWidth / 2 - 475;     // BigScreenX0 = 16
    int Y0 = kImageHeight / 2 - 256;    // BigScreenY0 = 21
    int Right = kImageWidth - X0;       // BigScreenRight = 966
    int Bottom = kImageHeight - Y0;     // BigScreenBottom = 534
    int TextLineY = kImageHeight - 20;  // BigTextLineY = 535
};

// The big screen's own markers (defaults at the window's creation) and read-out texts.
struct BigScreenMarkers {
    int TimeMarker1X = 0;
    int TimeMarker2X = 0;
    int VoltMarker1Y = 0;
    int VoltMarker2Y = 0;
    int FftMarkerX = 0;
    int FftMarker1Y = 0;
    int FftMarker2Y = 0;
    int FftMarkerBin = 0;
    std::string TimeMarker1Text;
    std::string TimeMarker2Text;
    std::string VoltMarkerText;
    std::string FftLevelMarkerText;
    std::string FftFrequencyMarkerText;
};

// Where a right click on the big screen at (x, y) puts the annotation, in main-screen
// coordinates: x - 5 and y / 2 - 5, never less than 0 (the position is unsigned and a click
// near the edge must not wrap it to the far end).
struct NotePoint {
    int x = 0;
    int y = 0;
};
NotePoint bigScreenNotePoint(int x, int y);

// The main screen's text position translated to the big screen (forwarded texts).
NotePoint bigScreenTextPoint(int x, int y, int mainX0, int bigX0, int bigTextLineY);

class BigScreen : public ScreenTwin {
  public:
    // `profile`: the core's model, whose tables the read-outs use.
    BigScreen(ScopeState& state, CaptureBuffers& buffers, PanelControls& controls,
              const ModelProfile& profile);

    const QImage& image() const { return canvas_.image(); }
    RasterCanvas& canvas() { return canvas_; }
    const BigScreenGeometry& geometry() const { return geometry_; }
    BigScreenMarkers& markers() { return markers_; }
    const BigScreenMarkers& markers() const { return markers_; }
    // The point list last drawn, after the vertical doubling.
    const TracePoints& tracePoints() const { return points_; }
    bool traceDrawn(int channel) const { return channel == 1 ? Ch1TraceDrawn_ : Ch2TraceDrawn_; }

    // Whether the big-screen window is shown (the main screen asks before each hand-over).
    void setVisibility(std::function<bool()> visible) { visible_ = std::move(visible); }
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // Whether the spectral-density read-out is chosen (View menu of the main window).
    void setDensitySource(std::function<bool()> density) { density_ = std::move(density); }

    // Creation: drawn flags cleared, default marker positions, the graticule.
    void FormCreate();
    void DoGrid();
    void tekstit();
    void putsataanko();  // clears the image and draws the graticule

    // --- ScreenTwin ------------------------------------------------------------------------
    bool visible() const override { return visible_ && visible_(); }
    void clearScreen() override { putsataanko(); }
    void poisto() override;
    void piirrot() override;
    void tekstit_pois() override;
    void TulostaTekstix(const QString& text, int x, int y, uint32_t colour) override;
    void noteText(const QString& text, int x, int top, int line, uint32_t colour, bool first,
                  bool transparent) override;
    void viiva(uint32_t pen) override;
    void t_viiva(uint32_t pen) override;
    void y_viivat() override;
    void y1_viiva() override;
    void y2_viiva() override;
    void kursorit() override;
    void fft_kursorit() override;
    void fft_viiva_on() override;
    void fft_viiva_off() override;
    void kursoriaika() override;
    void kursorivoltit() override;
    void kursoridb() override;
    void kursoritaajuus() override;
    void markerToAxis(bool logarithmic) override;
    void persistenceRestarted(const PersistenceImage& shared) override;

    void TulostaTeksti(const QString& text, int x, int y, uint32_t colour);
    void piirra(int channel);

    // --- Mouse (image coordinates) -----------------------------------------------------------
    enum class Button : uint8_t { Left, Right, Other };
    void mouseDown(Button button, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(Button button);
    bool dragging() const { return dragging_; }
    DragLine dragLine() const { return dragLine_; }

  private:
    void changed();
    void drawGrid();
    void drawTriggerPoint(uint32_t pen);
    void drawTriggerLevel();
    void groundMarker(int channel);
    void Kayran_Piirto(int channel);
    void verticalLine(int x, bool dotted);
    void horizontalLine(int y, bool dotted);
    void usePen(uint32_t colour);
    uint32_t markerPen() const;
    uint32_t levelPen() const;
    void dso_down(int x, int y);
    void fft_down(int x, int y);
    void dso_up();
    void fft_up();
    void followLevelMarker2();
    int groundLevel(int channel) const;
    int x0() const { return geometry_.X0; }
    int y0() const { return geometry_.Y0; }

    ScopeState& state_;
    CaptureBuffers& buffers_;
    PanelControls& controls_;
    BigScreenGeometry geometry_;
    const ModelProfile& profile_;
    RasterCanvas canvas_;
    TraceBuilder builder_;
    TracePoints points_;
    MathScale mathScale_;
    std::unique_ptr<PersistenceImage> persistence_;
    BigScreenMarkers markers_;
    std::function<bool()> visible_;
    std::function<void()> changed_;
    std::function<bool()> density_;

    bool Ch1TraceDrawn_ = false;
    bool Ch2TraceDrawn_ = false;
    bool TriggerMarkDrawn_ = false;
    bool FftMarkerLineOn_ = false;
    int Ch1GroundY_ = 0;
    int Ch2GroundY_ = 0;

    bool dragging_ = false;
    bool solidDrawn_ = false;
    DragLine dragLine_ = DragLine::None;
    int dragX_ = 0;
    int dragY_ = 0;
};

}  // namespace vaskoria
