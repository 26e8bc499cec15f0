/*
 * Computes what the one-channel screen shows, without drawing it: the graticule, the CH1 trace as
 * a list of points, the read-out texts and the windowed or averaged spectrum data.
 * TraceBuilder::build picks a drawing; the interpolated ones stretch the samples in work lines,
 * smooth them in holdAndSmooth and, like the plain one, end in finish, which trims the list and
 * moves rail points onto the borders. The point and work lines are reused, so a returned trace
 * lasts until the next drawing by the same builder. The read-outs look up their range by volts/div
 * code and give a placeholder or nothing when it is unknown.
 */
#include "display/core/small_screen_display.h"

#include "display/core/marker_readouts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vaskoria::small_screen {

namespace {

// Fixed-point text with `decimals` digits and a point, whatever the locale.
std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A huge double can need over 300 characters in fixed form; to_chars then reports an error and
    // the text becomes "..." instead of a cut number.
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("...");
}

constexpr int kSmoothHold = 15;  // pixels a held value stands for
constexpr int kUpsample = 4;     // line entries per sample in the sine drawing
// The sine filter for entry k has its peak tap (index 73) on entry k + 74, so with this lead the
// output for entry 0 is centred inside sample 0's entries 72 to 75.
constexpr int kLineLead = 72;    // first line entry of sample 0
constexpr int kLinePrefill = 101;
// Must cover what holdAndSmooth takes: at step 4 it holds up to 8000 entries, 15 per value, which
// is 534 values.
constexpr int kSineSpan = 600;  // line entries filtered past the view's start
constexpr int kRmsSamples = 4000;
constexpr int kClipCheckFirst = 10;

// The count of drawn points of the smoothed and sine drawings.
int smoothedCount(int remaining, int step) {
    // At step 2 the limit is 96: with 97 samples left all 481 points are drawn, with 96 left 94 *
    // 10 / 2 = 470. Fewer than two samples left give none instead of a negative count.
    if (remaining > kDivisionWidth * step) return kColumns;
    return std::max(0, (remaining - 2) * 10 / step);
}

}  // namespace

// For the default 520 x 299 picture: x0 = 260 - 241 = 19, y0 = 149 - 129 = 20, bottom = 277 and
// right = 499, so bottom is y0 + 257, the border onBorders uses.
Geometry geometry(int imageWidth, int imageHeight) {
    Geometry g;
    g.x0 = imageWidth / 2 - 241;
    g.y0 = imageHeight / 2 - 129;
    g.textLineY = imageHeight - 20;
    g.bottom = imageHeight - g.y0 - 2;
    g.right = imageWidth - g.x0 - 2;
    return g;
}

Geometry geometry(const ScreenGeometry& screen) {
    // Positional initialisation: the order must follow the field order of Geometry, since all five
    // are ints and a swap would still compile.
    return {screen.ScreenX0, screen.ScreenY0, screen.TextLineY, screen.ScreenBottom,
            screen.ScreenRight};
}

Grid grid(const Geometry& g) {
    Grid grid;
    for (int i = 0; i <= kDivisionsY; ++i)
        grid.horizontalLines.push_back(g.y0 + kDivisionHeight * i);
    for (int i = 0; i <= kDivisionsX; ++i) grid.verticalLines.push_back(g.x0 + kDivisionWidth * i);
    // Four minor ticks split a 48-pixel division in five; the multiples of 9.6 are cut to 9, 19,
    // 28 and 38.
    for (int d = 0; d < kDivisionsX; ++d)
        for (int offset : {9, 19, 28, 38})
            grid.centreLineTicks.push_back(g.x0 + kDivisionWidth * d + offset);
    // Pairs 6 px apart every 13 px, five pairs to two divisions.
    for (int block = 0; block < 4; ++block)
        for (int offset : {0, 6, 13, 19, 26, 32, 39, 45, 52, 58})
            grid.centreColumnTicks.push_back(g.y0 + 64 * block + offset);
    // The blocks above end at 64 * 3 + 58 = 250, so the tick on the last line is added by itself.
    grid.centreColumnTicks.push_back(g.y0 + 256);
    return grid;
}

// The result points into the caller's ranges and is valid as long as they are. An unknown code
// gives null, which callers must check; of duplicate codes the first wins.
const Range* range(uint8_t code, std::span<const Range> ranges) {
    for (const Range& r : ranges)
        if (r.code == code) return &r;
    return nullptr;
}

// Room for 970 points, more than any drawing here adds, so the list is not reallocated; plain also
// uses the capacity as its stop.
TraceBuilder::TraceBuilder(const Geometry& g, Kernels kernels) : g_(g), kernels_(kernels) {
    points_.reserve(2 * kColumns + 8);
}

int TraceBuilder::sample(std::span<const int32_t> frame, int index) const {
    // Past the last filled sample the trace continues at its level.
    index = std::clamp(index, 0, kLastSample);
    // A frame too short to hold this word reads as level 0 instead of being indexed past its end.
    const std::size_t word = std::size_t(kCh1Offset + index);
    return word < frame.size() ? frame[word] : 0;
}

// Shared end of the drawings. Points beyond `count` stay in the buffer but are neither corrected
// nor returned, and the span looks into points_, which the next drawing overwrites.
std::span<const TracePoint> TraceBuilder::finish(int count) {
    count_ = std::min<int>(count, int(points_.size()));
    onBorders(std::span(points_.data(), std::size_t(count_)), g_);
    return {points_.data(), std::size_t(count_)};
}

std::span<const TracePoint> TraceBuilder::plain(std::span<const int32_t> frame, const View& view,
                                                bool spectrum) {
    points_.clear();
    const int start = std::clamp(view.viewStartSample, 0, kLastSample);
    const int xEnd = g_.x0 + kColumns;
    if (spectrum) {
        const int zoom = std::max(1, view.fftZoomStep);
        // Together with the loop's i + zoom test this keeps reads within the channel's values. The
        // frame is indexed directly here, not through sample(), so it must reach that far.
        const int last = std::min(view.drawSampleCount, kChannelSamples - 1);
        for (int i = start, x = g_.x0; i + zoom <= last && x < xEnd; i += zoom, x += 2) {
            int peak = 0;
            // The range includes j == zoom, so a bin also sees the first value of the next one; a
            // peak on the boundary shows in both.
            for (int j = 0; j <= zoom; ++j)
                peak = std::max<int>(peak, frame[std::size_t(kCh1Offset + i + j)]);
            const int y = g_.yOf(std::min(peak, 255));
            points_.push_back({x, y});
            points_.push_back({x + 1, y});
        }
        return finish(int(points_.size()));
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative steps,
    // which would keep the loop from advancing.
    if (!(view.pixelsPerSample > 0) || !(view.sampleStep > 0)) return finish(0);
    double x = g_.x0;
    double position = start;
    // The position is summed unrounded and rounded just for the index, so errors do not build up:
    // from 0 with a step of 2.5 the samples are 0, 3, 5, 8. The capacity test bounds the list when
    // many points share a pixel column.
    for (int index = start; index < kLastSample && x < xEnd && points_.size() < points_.capacity();
         index = int(std::lround(position))) {
        points_.push_back({int(std::lround(x)), g_.yOf(sample(frame, index))});
        x += view.pixelsPerSample;
        position += view.sampleStep;
    }
    return finish(int(points_.size()));
}

// `advance` is the number of held entries per pixel, so a value covers 15 / advance pixels. The
// last pixel reads entry 480 * advance + 22, which makes `needed` exactly one more than that.
std::span<const TracePoint> TraceBuilder::holdAndSmooth(std::span<const int32_t> values, int first,
                                                        int end, int advance, int step,
                                                        int remaining) {
    // Hold: each value for 15 pixels, as far as the drawing reads.
    const std::size_t needed =
        std::size_t(2 + (kColumns - 1) * advance + kernels_.smooth.size() + 1);
    const std::size_t limit = std::max<std::size_t>(needed, std::size_t(500 * advance));
    held_.clear();
    for (int i = first; i < end && held_.size() < limit; ++i)
        held_.insert(held_.end(), kSmoothHold, values[std::size_t(i)]);
    // Short input is continued at its last held level. If nothing was held, the value at `first`
    // is used, or 0 when that lies outside the input.
    const int32_t pad = held_.empty()
                            ? (first < int(values.size()) ? values[std::size_t(first)] : 0)
                            : held_.back();
    if (held_.size() < needed) held_.resize(needed, pad);
    points_.clear();
    for (int n = 0; n < kColumns; ++n) {
        int64_t sum = 0;
        for (std::size_t k = 0; k < kernels_.smooth.size(); ++k)
            sum += int64_t(held_[std::size_t(2 + n * advance) + k + 1]) * kernels_.smooth[k];
        // The default taps add up to 1100, the divisor, so a flat level passes unchanged: 100 *
        // 1100 / 1100 = 100.
        const int value = int(sum / kernels_.smoothSum);
        points_.push_back({g_.x0 + n, g_.yOf(value)});
    }
    // All 481 columns are computed, but near the end of the record only those backed by samples
    // are handed on.
    return finish(smoothedCount(remaining, step));
}

std::span<const TracePoint> TraceBuilder::smoothed(std::span<const int32_t> frame,
                                                   int viewStartSample, int step) {
    step = std::max(1, step);
    const int start = std::clamp(viewStartSample, 0, kLastSample);
    // line_ serves as scratch space here and in sineInterpolated; neither expects anything in it
    // from an earlier call.
    std::vector<int32_t>& samples = line_;
    samples.assign(std::size_t(kSamples), 0);
    for (int i = 0; i < kSamples; ++i) samples[std::size_t(i)] = sample(frame, i);
    return holdAndSmooth(samples, start, kLastSample, step, step, kLastSample - start);
}

std::span<const TracePoint> TraceBuilder::sineInterpolated(std::span<const int32_t> frame,
                                                           int viewStartSample, int step) {
    step = std::max(1, step);
    const int start = std::clamp(viewStartSample, 0, kLastSample);
    const int filterFirst = kUpsample * start;
    // One view needs a limited stretch, so filtering starts at the view's first sample, four
    // entries per sample, and not at the start of the record.
    const int filterLast = filterFirst + kSineSpan;
    // The line holds every entry the filter reads.
    const int size = filterLast + int(kernels_.sinc.size()) + 1;
    line_.assign(std::size_t(size), 0);
    // Entries 0 to 71 keep sample 0's level, giving the filter something to read before the record
    // starts; the rest of the prefill is overwritten by the loop below.
    std::fill_n(line_.begin(), std::min(kLinePrefill, size), sample(frame, 0));
    for (int i = 0;; ++i) {
        const int at = kLineLead + kUpsample * i;
        if (at >= size) break;
        int v = sample(frame, i);
        // The overdriven values exist just as filter input; the result is limited to 0..255 again
        // below.
        if (v >= 255)
            v = 260;  // a clipped sample leaves the screen
        else if (v <= 0)
            v = -5;
        for (int r = 0; r < kUpsample && at + r < size; ++r) line_[std::size_t(at + r)] = v;
    }
    // Filters in place: the output for k goes to entry k while its inputs begin at k + 1, so
    // ascending order never reads an entry already replaced. Running downwards would feed filtered
    // values back in.
    for (int k = filterFirst; k <= filterLast; ++k) {
        int64_t sum = 0;
        for (std::size_t j = 0; j < kernels_.sinc.size(); ++j)
            sum += int64_t(line_[std::size_t(k) + j + 1]) * kernels_.sinc[j];
        line_[std::size_t(k)] = int32_t(std::clamp<int64_t>(sum / kernels_.sincSum, 0, 255));
    }
    const int end = std::min(kUpsample * kLastSample, filterLast + 1);
    // A sample now fills 4 * 15 = 60 held entries, so advancing 4 * step per pixel gives 15 / step
    // pixels per sample, the same time scale as `smoothed`.
    return holdAndSmooth(line_, filterFirst, end, kUpsample * step, step, kLastSample - start);
}

std::span<const TracePoint> TraceBuilder::build(std::span<const int32_t> frame, const View& view,
                                                bool spectrum, int interpolationMode, bool linear) {
    if (spectrum || interpolationMode < 1 || interpolationMode > 3)
        return plain(frame, view, spectrum);
    // Entry 0 is filler so that the mode indexes the table directly; mode 0 has already left
    // through plain.
    static constexpr int kSteps[] = {0, 2, 1, 4};
    const int step = kSteps[interpolationMode];
    return linear ? smoothed(frame, view.viewStartSample, step)
                  : sineInterpolated(frame, view.viewStartSample, step);
}

// Value 0 lies at y0 + 255 and moves to y0 + 257; value 255 lies at y0 and moves to y0 - 1.
// Neither new row matches a test again, so a second pass changes nothing.
void onBorders(std::span<TracePoint> points, const Geometry& g) {
    for (TracePoint& p : points) {
        if (p.y == g.y0 + 255)
            p.y = g.y0 + 257;
        else if (p.y == g.y0)
            p.y = g.y0 - 1;
    }
}

// The last two characters of the caption are the unit and the rest is the number. With "10ms" and
// markers 96 pixels apart, dt is 96 * 10 / 48 = 20.00ms and 1/dt is 0.05 kHz, shown as 50.00Hz. A
// caption under three characters gives empty texts.
TimeReadout timeReadout(std::string_view caption, int marker1X, int marker2X, const Geometry& g) {
    TimeReadout out;
    if (caption.size() < 3) return out;
    const std::string_view unit = caption.substr(caption.size() - 2);
    const std::string number(caption.substr(0, caption.size() - 2));
    // Stays 0 if the number cannot be parsed; dt is then 0 and the guard below avoids dividing by
    // it.
    double perDivision = 0;
    std::from_chars(number.data(), number.data() + number.size(), perDivision);
    // A marker left of the graticule counts as standing on its left edge.
    const int x1 = std::max(marker1X, g.x0), x2 = std::max(marker2X, g.x0);
    const int distance = std::abs(x1 - x2);
    const double dt = distance * perDivision / kDivisionWidth;
    double f = dt != 0 ? 1 / dt : 0;
    std::string_view fUnit = unit == "ms" ? "kHz" : "MHz";
    if (unit == "ms" && f < 1) {
        f *= 1000;
        fUnit = "Hz";
    } else if (unit == "us" && f < 1) {
        f *= 1000;
        fUnit = "kHz";
    }
    out.dt = "dt: " + fixed(dt, 2) + std::string(unit);
    // Markers less than two pixels apart give no usable frequency, so dots stand in for it.
    out.frequency = distance < 2 ? " ... " : "1/dt: " + fixed(f, 2) + std::string(fUnit);
    return out;
}

std::optional<std::string> voltReadout(uint8_t code, int marker1Y, int marker2Y, const Geometry& g,
                                       std::span<const Range> ranges) {
    const Range* r = range(code, ranges);
    if (!r) return std::nullopt;
    const int y1 = std::max(marker1Y, g.y0), y2 = std::max(marker2Y, g.y0);
    // A marker above the screen counts as on the top row; with both there, nothing is shown. For
    // code 5 (1 V), markers 48 rows apart give 1.0 * 48 / 32 = "dV: 1.50V".
    if (y1 <= g.y0 && y2 <= g.y0) return std::nullopt;
    return "dV: " + fixed(r->value * std::abs(y1 - y2) / kDivisionHeight, 2) + std::string(r->unit);
}

std::optional<std::string> levelReadout(uint8_t code, int marker1Y, int marker2Y, const Geometry& g,
                                        std::span<const Range> ranges) {
    const Range* r = range(code, ranges);
    if (!r) return std::nullopt;
    const int y1 = std::max(marker1Y, g.y0), y2 = std::max(marker2Y, g.y0);
    const double dB = 10.0 * std::abs(y1 - y2) / kDivisionHeight;
    const bool hidden1 = marker1Y < g.y0, hidden2 = marker2Y < g.y0;
    if (hidden1 && hidden2) return std::nullopt;
    // The hidden marker was limited to the top row, so dB is the visible one's depth below the
    // screen top and the result is absolute. Code 5 has its top at 6 dBV; a marker 64 rows down
    // reads 6 - 20 = -14.00dBV. With both visible the difference is shown instead.
    if (hidden1 || hidden2) return "V: " + fixed(r->topLevelDbv - dB, 2) + "dBV";
    return "dV: " + fixed(dB, 2) + "dB";
}

RmsReadout rmsReadout(std::span<const int32_t> frame, uint8_t code, std::span<const Range> ranges) {
    RmsReadout out;
    const Range* r = range(code, ranges);
    // The size test covers the later of the two 4000-sample stretches, the clip check, which
    // starts 10 samples in. On this exit the numeric fields stay 0.
    if (!r || frame.size() < std::size_t(kCh1Offset + kClipCheckFirst + kRmsSamples)) {
        out.vrms = "Vrms: ...";
        out.dbm = "...dBm";
        return out;
    }
    const auto samples = frame.subspan(std::size_t(kCh1Offset), std::size_t(kRmsSamples));
    int64_t sum = 0;
    for (int32_t s : samples) sum += s;
    const int32_t mean = int32_t(std::lround(double(sum) / kRmsSamples));
    double squares = 0;
    // Deviations are taken from the mean rounded to a whole count, so a constant offset does not
    // enter the RMS value.
    for (int32_t s : samples) squares += double(s - mean) * double(s - mean);
    const double rms = std::sqrt(squares / kRmsSamples);
    out.RmsTraceLevel = mean;
    // 32 counts make one division, so dividing by the division height turns counts into the
    // range's unit.
    out.MeanValue = mean * r->value / kDivisionHeight;
    out.RmsValue = rms * r->value / kDivisionHeight;
    const auto checked =
        frame.subspan(std::size_t(kCh1Offset + kClipCheckFirst), std::size_t(kRmsSamples));
    const bool clipped =
        std::any_of(checked.begin(), checked.end(), [](int32_t s) { return s <= 0 || s >= 255; });
    // Clipping blanks the two texts, but the mean, RMS value and trace level computed above are
    // still returned.
    if (clipped) {
        out.vrms = "Vrms: ...";
        out.dbm = "...dBm";
        return out;
    }
    out.vrms = "Vrms: " + fixed(out.RmsValue, 2) + std::string(r->unit);
    // The level that reads 0 dBm, in the range's own unit. 1.00 V gives 20 * log10(1 / 0.77459) =
    // "2.2dBm"; a zero RMS value has no logarithm and shows dots.
    const double reference = r->unit == "V" ? 0.77459 : 774.59;
    out.dbm =
        out.RmsValue > 0 ? fixed(20 * std::log10(out.RmsValue / reference), 1) + "dBm" : "...dBm";
    return out;
}

int32_t timeValueOf(std::span<const TimeBaseRow> rows, int32_t timeDiv10ns) {
    for (const TimeBaseRow& row : rows)
        if (row.timeDiv10ns == timeDiv10ns) return row.timeValue;
    // A time base without a row gives 0, which frequencySpan turns into a span of 0.
    return 0;
}

std::string_view spanText(int32_t timeValue) {
    switch (timeValue) {
        case 1000000:
            return "400Hz";
        case 100000:
            return "4kHz";
        case 10000:
            return "40kHz";
        case 1000:
            return "0.4MHz";
        case 100:
            return "4MHz";
        case 50:
            return "8MHz";
        case 25:
            return "16MHz";
        default:
            return "";
    }
}

// Non-positive values leave first, which keeps the divisions below valid. 25 gives 400 / 25 = 16
// MHz and 1000 gives 800 / 2 = 400 kHz, in agreement with spanText.
Span frequencySpan(int32_t timeValue) {
    if (timeValue <= 0) return {0, "kHz"};
    if (timeValue <= 100) return {400.0 / timeValue, "MHz"};
    const double span = 800000.0 / timeValue;
    return {timeValue >= 1000 ? span / 2 : span, "kHz"};
}

std::string frequencyReadout(int32_t timeValue, int bin, bool logarithmic) {
    const Span span = frequencySpan(timeValue);
    double f = frequencyMarkerIndex(bin, logarithmic) * span.value / kChannelSamples;
    std::string_view unit = span.unit;
    // Moves down one unit at most: 0.25 MHz becomes 250.00kHz, and a kHz value below 1 becomes Hz.
    if (f < 1) {
        f *= 1000;
        unit = unit == "MHz" ? "kHz" : "Hz";
    }
    return "f: " + fixed(f, 2) + std::string(unit);
}

std::vector<std::string> spectrumTable(std::span<const int32_t> levels, int32_t timeValue,
                                       int zoomStep, int viewStart, int drawCount,
                                       double topLevelDbv, bool logarithmic) {
    std::vector<std::string> lines;
    lines.push_back(std::string("N\t") + (timeValue < 1000 ? "f/[MHz]" : "f/[kHz]") + "\tV/[dBV]");
    const Span span = frequencySpan(timeValue);
    const int step = std::max(zoomStep, 1);
    // Limits the last index to what `levels` really holds, so an empty span gives -1 and the table
    // consists of its header alone.
    const int last = std::min<int>(std::min(drawCount, kChannelSamples), int(levels.size()) - 1);
    int bin = std::max(viewStart, 0);
    for (int row = 0; row < kSpectrumTableRows && bin + step <= last; ++row, bin += step) {
        int peak = 0;
        // Takes step + 1 values, as the spectrum drawing in plain does, so the table and the trace
        // show the same peaks.
        for (int j = 0; j <= step; ++j) peak = std::max<int>(peak, levels[std::size_t(bin + j)]);
        const double f =
            (logarithmic ? frequencyMarkerIndex(bin, true) : bin) * span.value / kChannelSamples;
        // 255 / 3.1875 = 80, so the 256 levels span 80 dB: 255 reads the top level itself and 0
        // reads 80 dB below it.
        const double dbv = std::clamp(peak, 0, 255) / 3.1875 - 80 + topLevelDbv;
        lines.push_back(std::to_string(row) + "\t" + fixed(f, 3) + "\t" + fixed(dbv, 1));
    }
    return lines;
}

bool windowInto(std::span<const int32_t, kChannelSamples> samples, FftWindowKind kind,
                std::span<const ScreenWindowScale> scales, std::span<double, kChannelSamples> out) {
    const auto choice =
        std::find_if(scales.begin(), scales.end(),
                     [kind](const ScreenWindowScale& c) { return c.window == uint8_t(kind); });
    // Leaves before anything is written, so a caller keeps its old `out` when the window is not in
    // the list.
    if (choice == scales.end()) return false;
    int64_t sum = 0;
    for (int32_t s : samples) sum += s;
    const double mean = double(sum) * (1.0 / kChannelSamples);
    // At most half the record, so the rising and falling edges cannot overlap.
    const int ramp = std::clamp(choice->edgeRamp, 0, kChannelSamples / 2);
    for (int i = 0; i < kChannelSamples; ++i) {
        const int edge = std::min(i, kChannelSamples - 1 - i);
        // Within the ramp the edge factor replaces the window coefficient instead of multiplying
        // it: with a ramp of 64, sample 16 gets 16 / 64 = 0.25. A ramp of 0 never takes this
        // branch, so it does not divide by 0.
        const double w = edge < ramp ? double(edge) / ramp : fftWindowCoefficient(kind, i);
        const double v = (samples[std::size_t(i)] - mean) * choice->scale * w;
        // The rounding and the 16-bit limits are what let window() cast these values to int16_t
        // without loss.
        out[std::size_t(i)] = double(std::clamp<long>(std::lround(v), -32768, 32767));
    }
    return true;
}

std::optional<std::vector<int16_t>> window(std::span<const int32_t, kChannelSamples> samples,
                                           FftWindowKind kind,
                                           std::span<const ScreenWindowScale> scales) {
    std::array<double, kChannelSamples> values{};
    if (!windowInto(samples, kind, scales, values)) return std::nullopt;
    std::vector<int16_t> out(static_cast<std::size_t>(kChannelSamples));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = int16_t(values[i]);
    return out;
}

// Works in place over the shorter of the two lengths; anything beyond stays as it was. Both
// halvings round down: fresh 100 with kept 200 gives 150, then 175, while a rise of up to three
// counts leaves the kept value unchanged.
void averageSpectrum(std::span<int32_t> spectrum, std::span<const int32_t> kept) {
    const std::size_t n = std::min(spectrum.size(), kept.size());
    for (std::size_t i = 0; i < n; ++i)
        spectrum[i] = averaged(uint16_t(spectrum[i]), uint16_t(kept[i]));
}

}  // namespace vaskoria::small_screen
