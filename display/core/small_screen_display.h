#pragma once
// The one-channel screen of the DQ710 builds: a 520 x 299 picture with ten 48-pixel and eight
// 32-pixel divisions, the DQ710's six ranges for the read-outs, its trace builders (plain,
// smoothed with a 20-tap kernel, sine-interpolated with a 147-tap kernel), its read-outs and
// its spectrum preparation (window with its own scale factors, exponential averaging). Pure
// functions and a builder with work lines allocated once; only CH1 carries samples.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/core/fft_engine.h"
#include "display/core/trace_point.h"
#include "engine/core/capture_frame.h"
#include "engine/core/model_tables.h"
#include "engine/core/screen_profile.h"

namespace vaskoria::small_screen {

inline constexpr int kImageWidth = 520;
inline constexpr int kImageHeight = 299;
inline constexpr int kDivisionsX = 10, kDivisionWidth = 48;
inline constexpr int kDivisionsY = 8, kDivisionHeight = 32;
inline constexpr int kGraticuleWidth = kDivisionsX * kDivisionWidth;  // 480
inline constexpr int kColumns = kGraticuleWidth + 1;                  // points of a drawn trace
// CH1 samples a capture fills (frame words 4096..8175).
inline constexpr int kSamples = 4080;
inline constexpr int kLastSample = kSamples - 1;

struct Geometry {
    int x0 = 0, y0 = 0;  // ScreenX0, ScreenY0: the graticule's top-left corner
    int textLineY = 0, bottom = 0, right = 0;
    constexpr int yOf(int value) const { return y0 + 255 - value; }
};
Geometry geometry(int imageWidth = kImageWidth, int imageHeight = kImageHeight);
// The screen's geometry as the state holds it.
Geometry geometry(const ScreenGeometry& screen);

// Where the read-outs stand: x from ScreenX0, the time/div, sample-rate and span texts on the
// top row inside the 520-pixel picture, the marker, RMS and dBm read-outs on the text line.
using ReadoutPlaces = ScreenReadoutPlaces;
inline constexpr ReadoutPlaces kReadoutPlaces{.timeDiv = 432,
                                              .sampleRate = 342,
                                              .dt = 80,
                                              .frequency = 155,
                                              .volts = 0,
                                              .rms = 360,
                                              .dbm = 435,
                                              .spectrumFrequency = 90,
                                              .span = 432,
                                              .spanY = 3};

// The graticule: line positions and the minor ticks on the two centre lines.
struct Grid {
    std::vector<int> horizontalLines;    // y of the 9 lines, each from x0 to x0 + 481
    std::vector<int> verticalLines;      // x of the 11 lines, each from y0 to y0 + 257
    std::vector<int> centreLineTicks;    // x of the ticks on the horizontal centre line
    std::vector<int> centreColumnTicks;  // y of the ticks on the vertical centre line
};
Grid grid(const Geometry& g);

// The ranges by volts/div code: caption, value and unit of the read-outs, and the level of
// the screen top in spectrum mode (dBV; 10 dB per division).
using Range = ScreenRange;
inline constexpr std::array<Range, 6> kRanges{{
    {13, "3V", 3.0, "V", 15.563},
    {5, "1V", 1.0, "V", 6.0},
    {9, "0.3V", 0.3, "V", -4.4369},
    {14, "0.1V", 100.0, "mV", -13.9588},
    {6, "30mV", 30.0, "mV", -24.436975},
    {10, "10mV", 10.0, "mV", -33.9588},
}};
const Range* range(uint8_t code, std::span<const Range> ranges = kRanges);

inline constexpr std::array<int32_t, 20> kSmoothKernel{69, 74, 74, 74, 74, 74, 74, 74, 74, 74,
                                                       74, 74, 74, 74, 69, 0,  0,  0,  0,  0};
inline constexpr int kSmoothSum = 1100;
inline constexpr std::array<int32_t, 147> kSincKernel{
    1,   1,   0,   0,   -1,  -1,  -1, 0,  1,   1,   1,   0,   -1,  -1,  -2,  -1,  0,   2,   2,
    1,   0,   -2,  -3,  -2,  -1,  1,  3,  3,   2,   0,   -3,  -4,  -4,  -1,  2,   5,   5,   3,
    -1,  -5,  -7,  -5,  -1,  5,   8,  8,  3,   -3,  -9,  -11, -7,  1,   9,   14,  12,  4,   -8,
    -17, -19, -11, 4,   20,  28,  23, 4,  -22, -43, -47, -26, 23,  89,  157, 208, 227, 208, 157,
    89,  23,  -26, -47, -43, -22, 4,  23, 28,  20,  4,   -11, -19, -17, -8,  4,   12,  14,  9,
    1,   -7,  -11, -9,  -3,  3,   8,  8,  5,   -1,  -5,  -7,  -5,  -1,  3,   5,   5,   2,   -1,
    -4,  -4,  -3,  0,   2,   3,   3,  1,  -1,  -2,  -3,  -2,  0,   1,   2,   2,   0,   -1,  -2,
    -1,  -1,  0,   1,   1,   1,   0,  -1, -1,  -1,  0,   0,   1,   1};
inline constexpr int kSincSum = 995;

// The filters of the smoothed and sine drawings.
struct Kernels {
    std::span<const int32_t> smooth = kSmoothKernel;
    int32_t smoothSum = kSmoothSum;
    std::span<const int32_t> sinc = kSincKernel;
    int32_t sincSum = kSincSum;
};

// The horizontal view of a drawing.
struct View {
    int viewStartSample = 0;     // first CH1 sample at the left edge
    double pixelsPerSample = 1;  // plain drawing
    double sampleStep = 1;       // plain drawing: samples per point
    int fftZoomStep = 1;         // spectrum: values per bin
    int drawSampleCount = 0;     // spectrum: values shown
};

// Builds the point list of the CH1 trace; the point list is one polyline.
class TraceBuilder {
  public:
    explicit TraceBuilder(const Geometry& g, Kernels kernels = {});

    // `piirto`: one point per step in oscilloscope mode, a two-pixel step per bin in spectrum
    // mode.
    std::span<const TracePoint> plain(std::span<const int32_t> frame, const View& view,
                                      bool spectrum);
    // `piirto10`: each sample held 15 pixels, smoothed; `step` 1, 2 or 4 gives 15, 7.5 or 3.75
    // pixels per sample.
    std::span<const TracePoint> smoothed(std::span<const int32_t> frame, int viewStartSample,
                                         int step);
    // `piirto20`: four-times up-sampled through the sine kernel (a clipped sample drives the
    // trace off the screen), then held and smoothed as `smoothed`. Samples beyond the last
    // read as the last.
    std::span<const TracePoint> sineInterpolated(std::span<const int32_t> frame,
                                                 int viewStartSample, int step);
    // The interpolation a drawing takes: mode 1, 2, 3 (step 2, 1, 4) with the "S/L" button
    // down for the smoothed drawing, up for the sine drawing; mode 0 the plain one.
    std::span<const TracePoint> build(std::span<const int32_t> frame, const View& view,
                                      bool spectrum, int interpolationMode, bool linear);

    // Points that were drawn before the border correction (`Kayran_Piirto`'s count).
    int count() const { return count_; }

  private:
    std::span<const TracePoint> finish(int count);
    int sample(std::span<const int32_t> frame, int index) const;
    std::span<const TracePoint> holdAndSmooth(std::span<const int32_t> values, int first, int end,
                                              int advance, int step, int remaining);

    Geometry g_;
    Kernels kernels_;
    std::vector<TracePoint> points_;
    std::vector<int32_t> line_;  // up-sampled values
    std::vector<int32_t> held_;  // values held 15 pixels each
    int count_ = 0;
};

// `Kayran_Piirto`: points on the bottom rail move onto the bottom border, points on the top
// rail onto the top border.
void onBorders(std::span<TracePoint> points, const Geometry& g);

// Read-outs: the texts shown and what they publish.
struct TimeReadout {
    std::string dt;
    std::string frequency;
};
// `kursoriaika`: from the time/div caption ("10ms", "0.4us") and the two marker columns.
TimeReadout timeReadout(std::string_view timeDivCaption, int marker1X, int marker2X,
                        const Geometry& g);
// `kursorivoltit`: "dV: ..." or nothing when both markers are above the screen.
std::optional<std::string> voltReadout(uint8_t code, int marker1Y, int marker2Y, const Geometry& g,
                                       std::span<const Range> ranges = kRanges);
// `kursoridb`: the spectrum level read-out, or nothing when it is not drawn.
std::optional<std::string> levelReadout(uint8_t code, int marker1Y, int marker2Y, const Geometry& g,
                                        std::span<const Range> ranges = kRanges);

struct RmsReadout {
    double RmsValue = 0;        // in the range's unit
    double MeanValue = 0;       // mean count x volts/div / 32
    int32_t RmsTraceLevel = 0;  // mean count
    std::string vrms;           // "Vrms: 1.23V", or "..."
    std::string dbm;            // "4.0dBm", or "..."
};
// `rms_out` over the 4000 CH1 samples at the start of the frame's CH1 half.
RmsReadout rmsReadout(std::span<const int32_t> frame, uint8_t code,
                      std::span<const Range> ranges = kRanges);

// The sample period in 1.25 ns of the time/div row the scope shows (0 for none).
int32_t timeValueOf(std::span<const TimeBaseRow> rows, int32_t timeDiv10ns);
// `f_alue`: the span text of a sample period in 1.25 ns ("" for another).
std::string_view spanText(int32_t timeValue);
// `kursoritaajuus`: the full span and its unit.
struct Span {
    double value;
    std::string_view unit;
};
Span frequencySpan(int32_t timeValue);
// The spectrum frequency marker's text at a display sample: "f: " and its share of the span
// (on the logarithmic axis the sample's place there), below 1 in the next smaller unit.
std::string frequencyReadout(int32_t timeValue, int bin, bool logarithmic = false);

// The spectrum data table: the header, then one row per bin of `zoomStep` values from
// `viewStart` (240 at most, none past `drawCount`): the row number, the bin's frequency (three
// decimals, in the header's unit; on the logarithmic axis as the frequency marker reads it) and
// its peak level in dBV (one decimal) under the screen top's level `topLevelDbv`. `levels`:
// the displayed channel's values.
inline constexpr int kSpectrumTableRows = 240;
std::vector<std::string> spectrumTable(std::span<const int32_t> levels, int32_t timeValue,
                                       int zoomStep, int viewStart, int drawCount,
                                       double topLevelDbv, bool logarithmic = false);

// The "FFT &Window" items of these builds and the scale `window` applies with each; the
// rectangle rises and falls over its first and last 64 samples.
inline constexpr std::array<ScreenWindowScale, 5> kWindows{
    {{uint8_t(FftWindowKind::Hamming), 1.85},
     {uint8_t(FftWindowKind::Rectangle), 1.016, 64},
     {uint8_t(FftWindowKind::Bartlett), 2.0},
     {uint8_t(FftWindowKind::Hanning), 1.95},
     {uint8_t(FftWindowKind::Blackman), 2.25}}};
// `window`: the 4096 samples less their mean, times the scale and the window (with its edge
// ramp), as 16-bit values. A window these builds do not offer gives nothing.
std::optional<std::vector<int16_t>> window(std::span<const int32_t, kChannelSamples> samples,
                                           FftWindowKind kind,
                                           std::span<const ScreenWindowScale> scales = kWindows);
// The same into the transform's input; false (and `out` untouched) for a window without a scale.
bool windowInto(std::span<const int32_t, kChannelSamples> samples, FftWindowKind kind,
                std::span<const ScreenWindowScale> scales, std::span<double, kChannelSamples> out);

// `average_fft`: the displayed spectrum weighs the new one a quarter.
constexpr uint16_t averaged(uint16_t fresh, uint16_t kept) {
    return static_cast<uint16_t>((static_cast<uint16_t>((fresh + kept) / 2) + kept) / 2);
}
void averageSpectrum(std::span<int32_t> spectrum, std::span<const int32_t> kept);

}  // namespace vaskoria::small_screen
