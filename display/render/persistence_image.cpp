/*
 * Remembers recent traces per channel and turns them into pixel colours. The graded path counts a
 * new trace into the hit grid, then walks the trace held in the current ring slot to count it out
 * again, and puts the new one in its place. The variable path leaves the counts alone and repaints
 * the ring with one palette step per age. Both share the rings, ring indexes, palettes and
 * GradeSteps, so the palettes must be built before traces are coloured, and a change of mode needs
 * clear(), since traces stored by the variable path were not counted in.
 */
#include "display/render/persistence_image.h"

#include <algorithm>

namespace vaskoria {

// Distances run from the graticule's corner. With x0 = 11, y0 = 20 and divY = 32, column 61 (dx
// 50) and row 52 (dy 32) are grid lines, and (21, 146) is a centre tick. Nothing limits the test
// to the graticule, so pixels outside it can match too.
bool ScreenLook::onGrid(int x, int y) const {
    const int dx = x - x0;
    const int dy = y - y0;
    return dx % 50 == 0 || dy % divY == 0 || (dy >= bandTop && dy <= bandBottom && dx % 10 == 0);
}

uint32_t ScreenLook::colourAt(int x, int y) const {
    return (!xyPlot && onGrid(x, y)) ? gridColor : background;
}

PersistenceImage::PersistenceImage(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      Ch1HitCounts(std::make_unique<HitGrid>(static_cast<size_t>(columns_) * rows_)),
      Ch2HitCounts(std::make_unique<HitGrid>(static_cast<size_t>(columns_) * rows_)),
      Ch1TraceRing(std::make_unique<TraceRing>()),
      Ch2TraceRing(std::make_unique<TraceRing>()) {
    clear();
}

void PersistenceImage::clear() {
    std::fill(Ch1HitCounts->begin(), Ch1HitCounts->end(), 0);
    std::fill(Ch2HitCounts->begin(), Ch2HitCounts->end(), 0);
    // A zero count is enough to empty an entry, because valid() spans only the first `count`
    // points; the old coordinates stay unread.
    for (auto* ring : {Ch1TraceRing.get(), Ch2TraceRing.get()})
        for (RingEntry& e : *ring) e.count = 0;
    Ch1RingIndex = 0;
    Ch2RingIndex = 0;
}

void PersistenceImage::resetPalettes(uint32_t background) {
    Ch1GradePalette.fill(background & 0xFFFFFF);
    Ch2GradePalette.fill(background & 0xFFFFFF);
}

void PersistenceImage::copyPalettes(const PersistenceImage& other) {
    Ch1GradePalette = other.Ch1GradePalette;
    Ch2GradePalette = other.Ch2GradePalette;
    GradeSteps = other.GradeSteps;
}

void PersistenceImage::buildPalettes(PersistenceKind kind, uint32_t ch1Base, uint32_t ch2Base,
                                     uint32_t background, int32_t lowColor, int32_t highColor,
                                     int32_t depthMask) {
    // With a kind that neither branch handles, both palettes stay plain background and GradeSteps
    // keeps its former value.
    resetPalettes(background);
    if (kind == PersistenceKind::IntensityGrading) {
        GradeSteps = clampGradeSteps(highColor - lowColor);
        fillPalette(Ch1GradePalette, gradingRamp(ch1Base, 1), GradeSteps, background);
        fillPalette(Ch2GradePalette, gradingRamp(ch2Base, 2), GradeSteps, background);
    } else if (kind == PersistenceKind::Variable) {
        GradeSteps = clampGradeSteps(depthMask);
        fillPalette(Ch1GradePalette, variableRamp(ch1Base, background), GradeSteps, background);
        fillPalette(Ch2GradePalette, variableRamp(ch2Base, background), GradeSteps, background);
    }
}

void PersistenceImage::drawLegend(RasterCanvas& canvas, int x0, int y0, int textLineY) const {
    const int last = std::min(GradeSteps, 200);
    // Each grade is two pixels wide on a pitch of three. With GradeSteps = 31 there are 32 bars,
    // the last at x0 + 93 and x0 + 94.
    for (int f = 0; f <= last; ++f) {
        for (int dx = 0; dx < 2; ++dx) {
            const int x = x0 + 3 * f + dx;
            for (int y = y0 - 6; y <= y0 - 3; ++y)
                canvas.setPixel(x, y, Ch1GradePalette[static_cast<size_t>(f)]);
            for (int y = textLineY + 13; y <= textLineY + 16; ++y)
                canvas.setPixel(x, y, Ch2GradePalette[static_cast<size_t>(f)]);
        }
    }
}

int32_t* PersistenceImage::hitAt(HitGrid& grid, int x, int y) {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return nullptr;
    return &grid[static_cast<size_t>(y) * columns_ + static_cast<size_t>(x)];
}

int32_t PersistenceImage::hits(int channel, int x, int y) const {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return 0;
    const HitGrid& grid = channel == 1 ? *Ch1HitCounts : *Ch2HitCounts;
    return grid[static_cast<size_t>(y) * columns_ + static_cast<size_t>(x)];
}

// Counts below "Low color" show the first colour, from "High color" on the last; the index
// never leaves the palette.
uint32_t PersistenceImage::gradeColour(const GradePalette& palette, int32_t count,
                                       const Grading& g) const {
    // With lowColor 1, highColor 32 and 31 steps, count 1 gives index 0, count 5 gives 4, and 32
    // or more gives 31.
    size_t index = 0;
    if (count >= g.highColor)
        index = static_cast<size_t>(GradeSteps);
    else if (count >= g.lowColor)
        index = static_cast<size_t>(std::min(count - g.lowColor, GradeSteps));
    return palette[index];
}

void PersistenceImage::store(TraceRing& ring, int index, std::span<const TracePoint> points) {
    RingEntry& entry = ring[static_cast<size_t>(index)];
    entry.count = static_cast<int>(std::min<size_t>(points.size(), kMaxTracePoints));
    std::copy_n(points.begin(), entry.count, entry.points.begin());
}

void PersistenceImage::addGraded(int channel, std::span<const TracePoint> points, const Grading& g,
                                 const ScreenLook& look, RasterCanvas& canvas) {
    HitGrid& grid = channel == 1 ? *Ch1HitCounts : *Ch2HitCounts;
    TraceRing& ring = channel == 1 ? *Ch1TraceRing : *Ch2TraceRing;
    int& ringIndex = channel == 1 ? Ch1RingIndex : Ch2RingIndex;
    const GradePalette& palette = channel == 1 ? Ch1GradePalette : Ch2GradePalette;

    // The colour comes from the count before this hit is added, so a first hit is graded as count
    // 0. Points outside the grid are neither counted nor painted.
    walkTrace(points, g.dotJoin, ZeroXRule::None, [&](int x, int y) {
        int32_t* count = hitAt(grid, x, y);
        if (!count) return;
        canvas.setPixel(x, y, gradeColour(palette, *count, g));
        ++*count;
    });
    // Without a duration the ring is not touched, and the counts grow until clear().
    if (g.duration == 0) return;

    // The index wraps by masking, so every slot is visited only if the duration is one less than a
    // power of two: 31 cycles through 32 slots, 3 through 4.
    const int mask = g.duration & (kTraceRingSize - 1);
    // Expiring comes after adding, so a pixel shared by the old and the new trace does not drop to
    // zero in between and lose its colour. It must also come before store(), which overwrites this
    // slot.
    walkTrace(ring[static_cast<size_t>(ringIndex)].valid(), g.dotJoin, ZeroXRule::Skip,
              [&](int x, int y) {
                  int32_t* count = hitAt(grid, x, y);
                  if (!count) return;
                  if (*count > 0) --*count;
                  canvas.setPixel(
                      x, y, *count > 0 ? gradeColour(palette, *count, g) : look.colourAt(x, y));
              });
    store(ring, ringIndex, points);
    ringIndex = (ringIndex + 1) & mask;
}

void PersistenceImage::addVariable(int channel, std::span<const TracePoint> points,
                                   int32_t depthMask, bool dotJoin, const ScreenLook& look,
                                   RasterCanvas& canvas) {
    TraceRing& ring = channel == 1 ? *Ch1TraceRing : *Ch2TraceRing;
    int& ringIndex = channel == 1 ? Ch1RingIndex : Ch2RingIndex;
    const GradePalette& palette = channel == 1 ? Ch1GradePalette : Ch2GradePalette;
    const int mask = std::clamp(depthMask, 0, kTraceRingSize - 1);

    // Starts at the slot about to be overwritten, the oldest. With mask 7 and ringIndex 3 the
    // slots run 3 to 7, then 0 to 2, while the palette step falls from 7 to 0. The newest stored
    // trace is painted last and lies on top.
    for (int b = 0; b <= mask; ++b) {
        const RingEntry& entry = ring[static_cast<size_t>((ringIndex + b) & mask)];
        const uint32_t colour = palette[static_cast<size_t>(clampGradeSteps(mask - b))];
        walkTrace(entry.valid(), dotJoin, ZeroXRule::Stop, [&](int x, int y) {
            // Only the oldest trace gives grid pixels back their colour, as it leaves the ring
            // after this pass; newer traces may paint over them again.
            const bool grid = b == 0 && !look.xyPlot && look.onGrid(x, y);
            canvas.setPixel(x, y, grid ? look.gridColor : colour);
        });
    }
    store(ring, ringIndex, points);
    ringIndex = (ringIndex + 1) & mask;
}

}  // namespace vaskoria
