#pragma once
// The recorder screen `Image1` of every recorder program: a bitmap with the grid, the stored
// traces, the markers with their read-outs, the texts and the annotation, and the live overlay
// drawn over it while a recording runs. Its size, grid, channels and text places are the
// program's screen profile; ground markers, value read-outs and the voltage read-out's text are
// the program's drawing strategy. As on the oscilloscope screen, traces, digits
// and marker lines are put on and taken off by drawing them again in not-xor mode, texts by
// writing them again in the background colour, and the image is rebuilt only when it is
// marked dirty.
//
// The live overlay is an image of its own that starts as a copy of the screen and receives the
// new segments; it keeps them, so a repaint of the window shows them again at once.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/render/raster_canvas.h"
#include "recorder/core/recorder_screen_profile.h"

namespace vaskoria::recorder {

inline constexpr int kRecPointStep = 2;  // x distance of the points of a stored trace

// The screen's places, from its profile.
struct RecorderGeometry {
    int left = 16;
    int top = 20;
    int right = 656;   // voltage markers end before it
    int bottom = 277;  // time markers end before it
    int textY = 279;
    int gridWidth = 640;
    int gridHeight = 256;

    static RecorderGeometry of(const RecorderScreenProfile& profile);
};

// The screen's eight colours (0x00BBGGRR).
using RecorderColours = ScreenColourSet;

// The pens derived from the colours, and the grid's pen.
struct RecorderPens {
    std::array<Color, kMaxScreenChannels> channel{};
    Color marker = 0;
    Color darkGrid = 0;
    Color brightGrid = 0;
    Color grid = 0;

    static RecorderPens from(const RecorderColours& colours, bool brightGrid);
    static RecorderPens from(const RecorderColours& colours, const ScreenPenSet& pens,
                             bool brightGrid);
};

constexpr Color xorPen(Color colour, Color background) {
    return notXorPen(colour, background);
}

// What the screen shows of one channel.
struct RecorderChannelView {
    // Raw entries (0 = top of the grid, 255 = bottom or nothing recorded).
    std::span<const uint8_t> entries;
    int shift = 0;  // slider steps up (stopped screens only)
    bool on = true;
    int ground = 127;
    QString rangeText = QStringLiteral("1V");
    // The voltage read-out: volts per division (probe included) and unit.
    double voltsPerDiv = 1;
    QString unit = QStringLiteral("V");
    // The value read-out under the graticule, where the program draws one.
    QString valueReadout;
};

// What the screen shows of the recorder's state. The owner fills it before asking the screen
// to draw; the screen keeps only what it drew.
struct RecorderScreenModel {
    std::array<RecorderChannelView, kMaxScreenChannels> channels;
    int traceEnd = 2000;
    double xScale = 6.25;
    int scrollOffset = 0;
    bool stopped = true;
    QString timeDivText = QStringLiteral("1s");
    QString sampleRateText = QStringLiteral("100S/s");
    bool demo = false;
    // The time read-out.
    int timeValue = 500;
    int recordedTimeValue = 500;
    int64_t nextRow = 2000;
    bool sampleRateShown = false;
    // The value read-outs are written (not while a file is shown).
    bool valueReadoutsShown = false;
    // Black on white while the oscilloscope prints.
    bool printColours = false;

    RecorderChannelView& channel(int number) { return channels[size_t(number - 1)]; }
    const RecorderChannelView& channel(int number) const { return channels[size_t(number - 1)]; }
};

enum class MarkerMode : uint8_t { Off, VoltsAndTime, VoltsAndTimeDifference };

// Read-out texts, as the screen writes them.
QString timeReadout(const QString& timeDivText, int marker1X, int marker2X, int left, int timeValue,
                    int recordedTimeValue, int scrollOffset, int64_t nextRow, bool absoluteMode,
                    int pageSamples = 2000);
QString voltReadout(double voltsPerDiv, const QString& unit, int marker1Y, int marker2Y, int top,
                    int ground);

// The stored trace of one channel: at most one point per 2 pixels across the grid.
std::vector<TracePoint> storedTrace(std::span<const uint8_t> entries, int traceEnd, double xScale,
                                    int scrollOffset, int shift, bool stopped,
                                    const RecorderGeometry& g);

class RecorderScreen;

// What one program draws differently on the shared screen.
class RecorderScreenDrawing {
  public:
    virtual ~RecorderScreenDrawing() = default;
    // Ground markers at the graticule's left edge.
    virtual bool groundMarkers() const = 0;
    // The voltage read-out for the markers, on `channel`'s scale.
    virtual QString voltReadout(const RecorderScreen& screen, int channel) const = 0;
    // Texts the program adds to the screen's own (the image's read-out line).
    virtual void texts(RecorderScreen&) const {}
    // Drawn after the stored traces.
    virtual void afterTraces(RecorderScreen&) const {}
    // A grabbed marker out of view stays out of view (and goes to 0 on release) instead of
    // coming to the grid's edge.
    virtual bool hiddenMarkersStay() const { return false; }
};

// The oscilloscope's recorder: ground digits "1" and "2", the voltage read-out with both
// markers' levels.
class ScopeRecorderDrawing final : public RecorderScreenDrawing {
  public:
    bool groundMarkers() const override { return true; }
    QString voltReadout(const RecorderScreen& screen, int channel) const override;
};
const ScopeRecorderDrawing& scopeRecorderDrawing();

class RecorderScreen {
  public:
    explicit RecorderScreen(const RecorderScreenProfile& profile = scopeRecorderScreen(),
                            const RecorderScreenDrawing& drawing = scopeRecorderDrawing());
    const RecorderScreenProfile& profile() const { return profile_; }

    const QImage& image() const { return canvas_.image(); }
    // What a window shows: the overlay during a recording, else the image.
    const QImage& shownImage() const { return overlayActive_ ? overlay_ : canvas_.image(); }
    RasterCanvas& canvas() { return canvas_; }
    const RecorderGeometry& geometry() const { return g_; }

    RecorderScreenModel& model() { return model_; }
    const RecorderScreenModel& model() const { return model_; }
    // The colours, drawn with the profile's fixed pens when `defaultPens` is set and the profile
    // has them, else with pens derived from the colours.
    void setColours(const RecorderColours& colours, bool defaultPens = false);
    const RecorderColours& colours() const { return colours_; }
    const RecorderPens& pens() const { return pens_; }
    void setBrightGrid(bool bright);
    bool defaultPens() const { return defaultPens_; }
    bool brightGrid() const { return brightGrid_; }

    // --- Clear, grid, traces -----------------------------------------------------------
    bool dirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    void putsataanko();
    void DoGrid();
    void poisto();
    void piirrot();
    void piirra(int channel);
    bool drawn(int channel) const { return drawnTrace_[channel - 1].has_value(); }
    // --- Ground digits -----------------------------------------------------------------
    // Each call puts the channel's digit on at its level when it is off the image, and takes
    // it off where it was drawn when it is on (the not-xor pair of drawings).
    void y_viivat();
    void y1_viiva();
    void y2_viiva();
    void groundDigit(int channel);
    bool groundDrawn(int channel) const { return groundDrawnAt_[channel - 1] >= 0; }

    // --- Texts ---------------------------------------------------------------------------
    void TulostaTeksti(const QString& text, int x, Color colour, int y = 3);
    void eraseText(const QString& text, int x, int y = 3);
    void writeBoldText(const QString& text, int x, Color colour, bool erase, int y = 3);
    void tekstit();
    // A text on the live overlay over the background (the value read-outs while recording).
    void overlayText(const QString& text, int x, int y, Color colour);

    // --- Markers -------------------------------------------------------------------------
    MarkerMode markerMode() const { return markerMode_; }
    // "dV && t" puts the first time marker out of sight, "dV && dt" at its place; the screen
    // is rebuilt.
    void setMarkerMode(MarkerMode mode);
    // Puts the four marker lines on, or takes them off where they were drawn.
    void kursorit();
    bool markersDrawn() const { return markersDrawn_; }
    void kursoriaika();
    void kursorivoltit();
    // The lowest-numbered channel that is on (1 when none).
    int firstChannelOn() const;
    int timeMarkerX(int i) const { return timeMarkerX_[i]; }
    int voltMarkerY(int i) const { return voltMarkerY_[i]; }
    void setMarkers(int t1, int t2, int v1, int v2);
    const QString& timeMarkerText() const { return timeMarkerText_; }
    const QString& voltMarkerText() const { return voltMarkerText_; }
    // Left-button dragging (only while markers are shown).
    void dso_down(int x, int y);
    void mouseMove(int x, int y);
    void dso_up();
    bool dragging() const { return dragKind_ != 0; }
    int dragKind() const { return dragKind_; }
    // A channel's "On" changed: its trace, text and the voltage markers' pen follow.
    void channelShown(int channel);

    // --- Annotation ----------------------------------------------------------------------
    struct Note {
        bool shown = false;
        bool transparent = false;
        int x = 0;
        int y = 0;
        QStringList lines;
    };
    Note& note() { return note_; }
    const Note& note() const { return note_; }
    void drawNote();
    // The whole image rebuilt: clear, grid, traces, annotation.
    void redrawAll();

    // --- Live overlay --------------------------------------------------------------------
    bool overlayActive() const { return overlayActive_; }
    // paintbox_1: the overlay starts again as a copy of the image (live traces wiped).
    void paintbox_1();
    void paintbox_0();
    // One live segment of channel 1 or 2 on the overlay, in the channel's colour.
    void liveSegment(int channel, int x1, int y1, int x2, int y2);
    const QImage& overlay() const { return overlay_; }

    // --- Image commands ------------------------------------------------------------------
    // The picture drawn at (0, 0); the screen is then marked dirty.
    void drawPicture(const QImage& picture);

  private:
  public:
    Color channelColour(int channel) const;
    Color channelPen(int channel) const;

  private:
    void drawGroundDigit(int channel, int level);
    bool grabbedOutOfView() const;
    void drawMarkerLine(int kind, bool dotted);
    void writeNoteLine(const QString& text, int x, int y, Color colour, bool transparent);
    std::vector<TracePoint> tracePoints(int channel) const;

    const RecorderScreenProfile& profile_;
    const RecorderScreenDrawing& drawing_;
    RasterCanvas canvas_;
    RecorderGeometry g_;
    RecorderScreenModel model_;
    RecorderColours colours_;
    RecorderPens pens_;
    bool brightGrid_ = false;
    bool defaultPens_ = false;
    bool dirty_ = false;
    // The points of each stored trace as drawn, so taking it off covers the same pixels
    // whatever changed since.
    std::array<std::optional<std::vector<TracePoint>>, kMaxScreenChannels> drawnTrace_;
    std::array<int, kMaxScreenChannels> groundDrawnAt_{
        -1, -1, -1, -1};  // level of the digit on the image, or -1

    MarkerMode markerMode_ = MarkerMode::Off;
    std::array<int, 2> timeMarkerX_{};
    std::array<int, 2> voltMarkerY_{};
    bool markersDrawn_ = false;
    Color voltMarkerPen_ = 0;  // the pen the voltage markers were drawn in
    QString timeMarkerText_;
    QString voltMarkerText_;
    int dragKind_ = 0;  // 1, 2 time marker; 3, 4 voltage marker

    Note note_;

    bool overlayActive_ = false;
    QImage overlay_;
};

}  // namespace vaskoria::recorder
