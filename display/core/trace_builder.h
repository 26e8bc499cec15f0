#pragma once
// Turns one channel of the capture frame into the point list of a trace on the main screen:
// plain drawing with linear interpolation between samples, the math traces (sum, difference,
// XY), the spectrum, and the three interpolated drawings of the fastest ranges (windowed-sine
// band limiting, moving-average linear, and the smoothed equivalent-time drawing). Integer
// arithmetic on work arrays allocated once; every read stays inside the channel.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/core/trace_point.h"
#include "engine/core/capture_frame.h"
#include "engine/core/model_profile.h"

namespace vaskoria {

// Channel bases in the capture frame: CH2 samples at 0..4095, CH1 at 4096..8191.
inline constexpr int kCh1Base = kCh1Offset;
inline constexpr int kCh2Base = kCh2Offset;

// The interpolation kernel: 95 taps, symmetric about tap 47, summing to 1007.
inline constexpr int kSineKernelTaps = 95;
inline constexpr int kSineKernelSum = 1007;
inline constexpr std::array<int, kSineKernelTaps> SineKernel{
    -6, -2, 3,   7,   7,   3,   -3,  -7,  -8,  -4,  2,   7,   9,   6,   -1,  -8,  -10, -7, 0,
    8,  12, 9,   1,   -8,  -14, -12, -3,  8,   16,  16,  6,   -8,  -20, -21, -10, 9,   26, 31,
    18, -9, -38, -52, -38, 9,   81,  159, 219, 241, 219, 159, 81,  9,   -38, -52, -38, -9, 18,
    31, 26, 9,   -10, -21, -20, -8,  6,   16,  16,  8,   -3,  -12, -14, -8,  1,   9,   12, 8,
    0,  -7, -10, -8,  -1,  6,   9,   7,   2,   -4,  -8,  -7,  -3,  3,   7,   7,   3,   -2, -6};

inline constexpr int kMaxTracePoints = 1000;
inline constexpr int kTraceColumns = 651;  // one point per pixel across the graticule
// The big screen's graticule is 950 pixels wide at the same horizontal scale.
inline constexpr int kBigTraceColumns = 951;

// The point list of the trace being drawn and the number of valid points.
struct TracePoints {
    std::array<TracePoint, kMaxTracePoints> points{};
    int count = 0;
    std::span<const TracePoint> valid() const {
        return {points.data(), static_cast<size_t>(count)};
    }
};

// Where the graticule's top-left corner lies; a value v is drawn at y = y0 + 255 - v.
struct TraceOrigin {
    int x0 = 11;
    int y0 = 20;
    constexpr int yOf(int value) const { return y0 + 255 - value; }
};

// The horizontal scale set by the time base.
struct HorizontalView {
    int viewStartSample = 1024;  // first sample at the left edge, 1..kLastViewStartSample
    int zoomStep = 2;            // pixels per drawing step
    double sampleStepPx = 5.0;   // samples one drawing step advances
};

// The scale of the sum and difference traces: volts/div of each channel in mV and the
// smaller over the larger.
struct MathScale {
    double ch1MvPerDiv = 1000.0;
    double ch2MvPerDiv = 1000.0;
    double ratio = 1.0;
};

// The math scale of two volts/div codes (unknown codes count as 1 V/div).
MathScale mathScaleFor(uint8_t ch1VoltsDivCode, uint8_t ch2VoltsDivCode);

enum class MathTraceKind : uint8_t { Sum, Difference, XY };

// Corrections applied to a finished point list before it is drawn.
struct TraceFinish {
    bool applyFrozenShift = false;  // outside spectrum mode, no blocking acquisition running
    int frozenShift = 0;            // slider movement since the capture; moves by twice this
    bool inverted = false;          // the channel is shown mirrored (inversion mode active)
};

class TraceBuilder {
  public:
    TraceBuilder();

    // A plain channel at `base` (kCh1Base or kCh2Base), points every pixel or every step.
    void plain(std::span<const int32_t> frame, int base, const HorizontalView& view, bool dotJoin,
               TracePoints& out) const;

    // Sum, difference or XY of the two channels. `invertX`/`invertY` are the "-X"/"-Y" boxes.
    void math(std::span<const int32_t> frame, MathTraceKind kind, const MathScale& scale,
              const HorizontalView& view, bool dotJoin, bool invertX, bool invertY,
              TracePoints& out) const;

    // The spectrum: the largest of each group of `fftZoomStep` + 1 values as a two-pixel step.
    void spectrum(std::span<const int32_t> frame, int base, int drawSampleCount,
                  int viewStartSample, int fftZoomStep, TracePoints& out) const;

    // Band-limited drawing with the windowed-sine kernel, 10 / `a` pixels per sample.
    void sineInterpolated(std::span<const int32_t> frame, int base, int a, int viewStartSample,
                          int interpolationMode, TracePoints& out);

    // Linear drawing of the same ranges by a moving average over one sample's pixels.
    // `logicAnalyzer` trims the trailing run of idle lanes.
    void linearInterpolated(std::span<const int32_t> frame, int base, int a, int viewStartSample,
                            int interpolationMode, bool logicAnalyzer, TracePoints& out);

    // Smoothed drawing of the fastest equivalent-time range, 2.5 pixels per sample.
    void smoothed(std::span<const int32_t> frame, int base, int a, int viewStartSample,
                  TracePoints& out);

    // Logic-analyser mode: the trailing run of bottom-rail points and the one point before it
    // are dropped; with LogicTailTrim::OnlyFromBottom only when the last point is on the rail.
    void trimLogicTail(TracePoints& points) const;
    void setLogicTailTrim(LogicTailTrim trim) { logicTailTrim_ = trim; }

    // Frozen-trace shift, inversion and the rail rule: a point on the bottom rail moves onto
    // the bottom frame line, one on the top rail onto the top frame line.
    void finish(TracePoints& points, const TraceFinish& finish) const;

    const TraceOrigin& origin() const { return origin_; }
    void setOrigin(const TraceOrigin& origin) { origin_ = origin; }
    // Pixel columns across the graticule: kTraceColumns, or kBigTraceColumns on the big
    // screen (any other count is taken as the nearer of the two limits).
    int columns() const { return columns_; }
    void setColumns(int columns);

    // Largest index the sine filter reads, and the work array's size: every entry it reads
    // is written by the same drawing. The hold reaches past the last filtered column by the
    // kernel's length; the big screen's 300 more columns hold 76 more samples.
    static constexpr int kWorkHoldPad = 176;  // samples held beyond the view start
    static constexpr int kBigWorkHoldPad =
        kWorkHoldPad + (kBigTraceColumns - kTraceColumns) / 4 + 1;
    static constexpr int kInterpWorkSize = 47 + 4 * (kLastViewStartSample + kBigWorkHoldPad) + 4;
    // Slots gathered per step: 670 (970 on the big screen) times the step, and the reads
    // of the last column beyond them.
    static constexpr int kInterpSlotsSize = (kBigTraceColumns + 19) * 2 + 16;

  private:
    LogicTailTrim logicTailTrim_ = LogicTailTrim::Always;
    // The channel's samples followed by its last sample repeated, so windows that run past
    // the end of the record read the last sample rather than the other channel or nothing.
    void padChannel(std::span<const int32_t> frame, int base);
    int channelSample(std::span<const int32_t> frame, int base, int index) const;
    int interpolate(std::span<const int32_t> frame, int base, int g, double f,
                    bool mirror = false) const;
    void addPoint(TracePoints& out, int x, int y) const;
    // Points of an interpolated drawing near the end of the record: all columns while more
    // than `limit` x a samples remain, else `samples` x 10 / a less a fixed margin.
    int countInterpolated(int r, int a, int limit, int samples, int offset,
                          int interpolationMode) const;

    int holdPad() const;
    int slotLimit(int a) const { return (columns_ + 19) * a; }

    TraceOrigin origin_{};
    int columns_ = kTraceColumns;
    std::vector<int32_t> padded_;      // one channel, padded
    std::vector<int32_t> InterpWork;   // sine filter work
    std::vector<int32_t> InterpSlots;  // pixel slots
};

}  // namespace vaskoria
