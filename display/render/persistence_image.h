#pragma once
// The persistence image of the intensity-graded and variable modes: per channel a grid of hit
// counts over the screen's pixels, a ring of the last traces (each entry keeps its own point
// count, so expiring a trace removes exactly what it added) and a palette of grade colours.
// Everything is allocated once and cleared, never reallocated.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "display/core/persistence_core.h"
#include "display/core/trace_builder.h"
#include "display/render/raster_canvas.h"

namespace vaskoria {

// How a pixel looks without persistence: grid colour on the time-mode graticule lines (but
// background while the XY plot is shown), else background.
struct ScreenLook {
    int x0 = 11;
    int y0 = 20;
    uint32_t background = 0;
    uint32_t gridColor = 0;
    bool xyPlot = false;
    int divY = 32;      // pixels per vertical division (64 on the big screen)
    int bandTop = 126;  // rows of the centre-line ticks, from the top edge
    int bandBottom = 130;
    bool onGrid(int x, int y) const;
    uint32_t colourAt(int x, int y) const;
};

class PersistenceImage {
  public:
    static constexpr int kColumns = 701;
    static constexpr int kRows = 301;

    // The hit grids cover `columns` x `rows` image pixels (the main screen's by default).
    explicit PersistenceImage(int columns = kColumns, int rows = kRows);

    // Counts, rings and ring indexes to zero.
    void clear();

    // Builds both palettes for `kind` from the channels' base colours (their true trace
    // colours): grading ramps over high - low steps, or fading ramps over depth mask steps.
    void buildPalettes(PersistenceKind kind, uint32_t ch1Base, uint32_t ch2Base,
                       uint32_t background, int32_t lowColor, int32_t highColor, int32_t depthMask);
    // Fills both palettes with the background only.
    void resetPalettes(uint32_t background);
    // Takes the palettes of another image (the big screen's of the main screen's).
    void copyPalettes(const PersistenceImage& other);
    int gradeSteps() const { return GradeSteps; }
    const GradePalette& palette(int channel) const {
        return channel == 1 ? Ch1GradePalette : Ch2GradePalette;
    }

    // The legend: the palette colours as bars above and below the graticule.
    void drawLegend(RasterCanvas& canvas, int x0, int y0, int textLineY) const;

    struct Grading {
        int32_t lowColor = 1;
        int32_t highColor = 32;
        int32_t duration = 31;  // ring mask; 0 = nothing expires
        bool dotJoin = true;
    };
    // Intensity grading: adds the trace to the channel's hit counts and colours its pixels,
    // then expires the trace stored `duration` + 1 traces ago and stores this one.
    void addGraded(int channel, std::span<const TracePoint> points, const Grading& grading,
                   const ScreenLook& look, RasterCanvas& canvas);

    // Variable persistence: redraws the stored traces oldest first in fading colours, then
    // stores this one.
    void addVariable(int channel, std::span<const TracePoint> points, int32_t depthMask,
                     bool dotJoin, const ScreenLook& look, RasterCanvas& canvas);

    int32_t hits(int channel, int x, int y) const;
    int ringIndex(int channel) const { return channel == 1 ? Ch1RingIndex : Ch2RingIndex; }

  private:
    struct RingEntry {
        int count = 0;
        std::array<TracePoint, kMaxTracePoints> points{};
        std::span<const TracePoint> valid() const {
            return {points.data(), static_cast<size_t>(count)};
        }
    };
    using HitGrid = std::vector<int32_t>;
    using TraceRing = std::array<RingEntry, kTraceRingSize>;

    int32_t* hitAt(HitGrid& grid, int x, int y);
    uint32_t gradeColour(const GradePalette& palette, int32_t count, const Grading& g) const;
    static void store(TraceRing& ring, int index, std::span<const TracePoint> points);

    int columns_ = kColumns;
    int rows_ = kRows;
    std::unique_ptr<HitGrid> Ch1HitCounts;
    std::unique_ptr<HitGrid> Ch2HitCounts;
    std::unique_ptr<TraceRing> Ch1TraceRing;
    std::unique_ptr<TraceRing> Ch2TraceRing;
    int Ch1RingIndex = 0;
    int Ch2RingIndex = 0;
    GradePalette Ch1GradePalette{};
    GradePalette Ch2GradePalette{};
    int GradeSteps = 0;
};

}  // namespace vaskoria
