/*
 * Turns the analyser's settings and result table into pixel positions and texts for drawing. The
 * range and start choices set BodeEndFreq and BodeRatio, and the graticule, axis texts and traces
 * are computed from those two, the geometry and the current CH1 range. BodeEndFreq is in units of
 * 0.1 Hz, and BodeRatio is the end frequency divided by the start frequency. planTraces also
 * writes BodeTraceIndex, which picks the pen of the next sweep.
 */
#include "generator/core/bode_plot_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "generator/core/bode_format.h"

namespace vaskoria::bode {
namespace {

// Values come from files too: a reading far outside the plot still gives a pixel position,
// clamped well inside the range of int.
int roundInt(double v) {
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

std::string fixed(double value, int decimals, std::size_t width = 0) {
    char buffer[64];
    auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string t = r.ec == std::errc{} ? std::string(buffer, r.ptr) : "0";
    if (t.size() < width) t.insert(0, width - t.size(), ' ');
    return t;
}

// End frequencies in 0.1 Hz, indexed by RangeButton. The 100 kHz and 5 MHz buttons have their own
// branches in selectRange and do not read this table.
constexpr int32_t kEnd[] = {100, 1000, 10000, 100000, 1000000, 10000000, 50000000};

}  // namespace

PlotGeometry PlotGeometry::of(int width, int height) {
    PlotGeometry g;
    g.width = std::max(width, 40);
    g.height = std::max(height, 40);
    // The margin comes from the height and is used on all four sides: 530 x 300 gives M 15, W 500
    // and H 270.
    g.M = g.height / 20;
    g.W = g.width - 2 * g.M;
    g.H = g.height - 2 * g.M;
    return g;
}

std::string rangeCaption(RangeButton range, bool audio) {
    static constexpr const char* names[] = {"10Hz",   "100Hz", "1kHz", "10kHz",
                                            "100kHz", "1MHz",  "5MHz"};
    if (range == RangeButton::R100kHz && audio) return "30kHz";
    return names[int(range)];
}

std::array<std::optional<std::string>, 4> startCaptions(RangeButton range, bool,
                                                        const BodeProfile& profile) {
    // The places in each row follow StartButton. An empty place is a hidden button, and
    // selectRange must move the choice away from it.
    switch (range) {
        case RangeButton::R10Hz:
            return {std::nullopt, std::nullopt, "0.1Hz", "1Hz"};
        case RangeButton::R100Hz:
            return {std::nullopt, "0.1Hz", "1Hz", "10Hz"};
        case RangeButton::R1kHz:
            if (profile.oneHertzFloor) return {std::nullopt, "1Hz", "10Hz", "100Hz"};
            return {"0.1Hz", "1Hz", "10Hz", "100Hz"};
        case RangeButton::R10kHz:
            return {"1Hz", "10Hz", "100Hz", "1kHz"};
        case RangeButton::R100kHz:
            return {"10Hz", "100Hz", "1kHz", "10kHz"};
        case RangeButton::R1MHz:
        case RangeButton::R5MHz:
            return {"100Hz", "1kHz", "10kHz", "100kHz"};
    }
    return {};
}

int32_t ratioFor(StartButton start, RangeButton range, bool audio) {
    // Each entry is the end frequency over the start caption at the same place: 10kHz over 10Hz is
    // 1000, 30kHz over 10Hz is 3000 and 5MHz over 100Hz is 50000.
    static constexpr int32_t plain[] = {10000, 1000, 100, 10};
    static constexpr int32_t audioRatios[] = {3000, 300, 30, 3};
    static constexpr int32_t fiveMhz[] = {50000, 5000, 500, 50};
    const int i = int(start);
    if (audio && range == RangeButton::R100kHz) return audioRatios[i];
    if (range == RangeButton::R5MHz) return fiveMhz[i];
    return plain[i];
}

// Reads choice.range, so a new range has to be stored before this is called.
void selectStart(BodeSettings& s, RangeChoice& choice, StartButton start) {
    choice.start = start;
    s.BodeRatio = ratioFor(start, choice.range, s.BodeAudioRange);
}

void selectRange(BodeSettings& s, RangeChoice& choice, RangeButton range,
                 const BodeProfile& profile) {
    choice.range = range;
    int32_t& r = s.BodeRatio;
    const bool fifth = profile.fiveMegahertzRatios;
    if (range == RangeButton::R100kHz) {
        s.BodeEndFreq = 1000000;
        if (s.BodeAudioRange) {
            s.BodeEndFreq = 300000;
            if (r % 10 == 0) r = r * 3 / 10;
        }
        if (fifth && (r == 50000 || r == 5000 || r == 500 || r == 50)) r /= 5;
    } else if (range == RangeButton::R5MHz) {
        s.BodeEndFreq = 50000000;
        // A ratio from the audio range goes back to a power of ten first, then to the 5 MHz
        // family: 300 becomes 1000, then 5000.
        if (r % 3 == 0) r = r / 3 * 10;
        if (r == 10 || r == 100 || r == 1000 || r == 10000) r *= 5;
    } else {
        s.BodeEndFreq = kEnd[int(range)];
        if (r % 3 == 0) r = r / 3 * 10;
        // Leaving 5 MHz reverses the factor of five, for example 5000 to 1000, in profiles that
        // use those ratios.
        if (fifth && (r == 50000 || r == 5000 || r == 500 || r == 50)) r /= 5;
    }
    // These three moves match the empty places in startCaptions. selectStart takes the ratio from
    // the table again, replacing the one carried over above.
    if (range == RangeButton::R1kHz && profile.oneHertzFloor && choice.start == StartButton::S9)
        selectStart(s, choice, StartButton::S10);
    if (range == RangeButton::R10Hz &&
        (choice.start == StartButton::S9 || choice.start == StartButton::S10))
        selectStart(s, choice, StartButton::S11);
    if (range == RangeButton::R100Hz && choice.start == StartButton::S9)
        selectStart(s, choice, StartButton::S10);
}

void toggleAudioRange(BodeSettings& s, RangeChoice& choice, const BodeProfile& profile) {
    // The flag is flipped first because both calls below read it.
    s.BodeAudioRange = !s.BodeAudioRange;
    selectRange(s, choice, RangeButton::R100kHz, profile);
    // Replaces the carried-over ratio with the table's value for the chosen start.
    selectStart(s, choice, choice.start);
}

CurrentRange currentRange(uint8_t ch1Code, double probeFactor, double probeDb,
                          const BodeProfile& profile) {
    const auto i = voltsRangeIndex(profile.ranges, ch1Code).value_or(1);
    const auto& r = profile.ranges[i];
    if (!profile.probe) return {r.fullScale, r.millivolts, r.axisDbvOffset};
    // The probe multiplies the full scale and adds to the dBV top: a factor of 10 with 20 dB turns
    // 2 and 6 into 20 and 26.
    return {r.fullScale * probeFactor, r.millivolts, r.axisDbvOffset + probeDb};
}

Graticule graticule(const BodeSettings& s, const PlotGeometry& g) {
    Graticule out;
    for (int i = 0; i <= 10; ++i) out.rows.push_back(g.M + roundInt(g.H * i / 10.0));
    // A ratio of 1 would make span zero, so it gets the evenly spaced columns.
    if (s.BodeLogScale && s.BodeRatio > 1) {
        const double span = std::log10(double(s.BodeRatio));
        // b is a multiple of the start frequency and grows by the power of ten it lies in: 2, 3 ..
        // 9, 10, 20 .. 90, 100, 200. The two edges, 1 and the ratio, are left out. With ratio 1000
        // and W 500, b = 10 lies 167 pixels from the left margin.
        for (int b = 2; b < s.BodeRatio;
             b += int(std::nearbyint(std::pow(10.0, std::trunc(std::log10(double(b)))))))
            out.columns.push_back(g.M + roundInt(g.W * std::log10(double(b)) / span));
    } else {
        for (int i = 0; i <= 10; ++i) out.columns.push_back(g.M + g.W * i / 10);
    }
    return out;
}

std::vector<AxisText> axisTexts(const BodeSettings& s, const PlotGeometry& g,
                                const RangeChoice& choice, const CurrentRange& range) {
    std::vector<AxisText> out;
    if (s.BodePhasePlot) out.push_back({g.width - g.M, 1, true, "Phase: +/-180deg  36deg/div"});
    out.push_back({g.width - g.M, g.height - g.M + 2, true,
                   "Stop: " + rangeCaption(choice.range, s.BodeAudioRange)});
    // A start at 0 Hz has a place on the linear scale but none on the log scale.
    if (!s.BodeLogScale && s.BodeStartFromDC)
        out.push_back({15, g.height - 13, false, "Start: 0Hz"});
    else
        out.push_back(
            {g.M, g.height - g.M + 2, false,
             "Start: " +
                 startCaptions(choice.range, s.BodeAudioRange)[int(choice.start)].value_or("")});
    const std::string unit = range.millivolts ? "mVrms" : "Vrms";
    std::string scale;
    switch (s.BodeVScale) {
        case 0:
            scale = fixed(range.fullScale / 10, 2) + unit +
                    "/div      Top: " + fixed(range.fullScale, 2) + unit + "        ";
            break;
        default:
            scale = std::string(s.BodeVScale == 10  ? "10dB/div     Top: "
                                : s.BodeVScale == 5 ? "5dB/div      Top: "
                                                    : "1dB/div      Top: ") +
                    fixed(range.dbvTop, 0, 3) + "dBV      ";
    }
    out.push_back({g.M, 1, false, scale});
    return out;
}

int levelY(int vScale, double value, double fullScale, int H) {
    double y;
    // Ten divisions span the height, so k is 20, 40 or 200 for a plot of 100, 50 or 10 dB. With H
    // 270 and 10 dB per division, a tenth of full scale is -20 dB and lands at y = 54.
    if (vScale == 0) {
        y = H - std::nearbyint(H * value / fullScale);
    } else if (value > 0) {
        const double k = vScale == 10 ? 20 : vScale == 5 ? 40 : 200;
        y = H - std::nearbyint(H * (k * std::log10(value / fullScale) + 100) / 100);
    } else {
        // Zero and negative values have no logarithm and go to the bottom edge.
        y = H;
    }
    // The limit keeps the conversion to int defined; a level off the plot still gives a y outside
    // 0 .. H.
    return int(std::clamp(y, -30000.0, 30000.0));
}

std::vector<TracePlan> planTraces(const std::vector<std::string>& table, BodeSettings& s,
                                  const PlotGeometry& g, const CurrentRange& range) {
    std::vector<TracePlan> out;
    int counter = 0;
    const auto newTrace = [&] {
        TracePlan t;
        if (s.BodeMultiTraces) {
            t.colour = s.BodeTraceColors[std::size_t(counter)];
            // Wraps after 100, the last index of the colour array.
            counter = counter + 1 > 100 ? 0 : counter + 1;
        } else {
            t.colour = s.BodeColTrace;
        }
        // With multiple traces this is the index after the last colour used, ready for the next
        // sweep. A running sweep has taken its pen already, so the index stays.
        if (!s.BodeRunning) s.BodeTraceIndex = s.BodeMultiTraces ? counter : 1;
        out.push_back(std::move(t));
    };
    // Row 0 is taken as the first header, so one row holds no points. The ratio and end frequency
    // are divisors below.
    if (table.size() < 2 || s.BodeRatio <= 0 || s.BodeEndFreq <= 0) return out;
    newTrace();
    const double span = std::log10(double(std::max(s.BodeRatio, 2)));
    for (std::size_t i = 1; i < table.size(); ++i) {
        const auto& line = table[i];
        // A row without a tab ends the reading, as does one that cannot be parsed; the traces
        // gathered so far are kept.
        if (line.find('\t') == std::string::npos) break;
        if (s.BodeMultiTraces && isHeaderLine(line)) {
            newTrace();
            continue;
        }
        const auto p = parsePoint(line);
        if (!p) break;
        // The frequency as a multiple of the start frequency: with an end of 10000 Hz and ratio
        // 1000, 316 Hz gives 31.6.
        const double m = s.BodeRatio * p->frequency / (s.BodeEndFreq / 10.0);
        // The table's dBV is turned back into volts, then into the unit of fullScale, so old data
        // follows the present range.
        double magnitude = std::pow(10.0, p->dbv / 20);
        if (range.millivolts) magnitude *= 1000;
        const int y = levelY(s.BodeVScale, magnitude, range.fullScale, g.H);
        int offset;
        if (s.BodeLogScale) {
            // A point at 0 Hz is left out on the log scale without ending the trace.
            if (!(m > 0)) continue;
            const double o = std::nearbyint(g.W * std::log10(m) / span);
            if (o < -99 || o > 1000) continue;
            offset = int(o);
        } else {
            const double o = std::nearbyint(g.W * m / s.BodeRatio);
            if (o < 0 || o > 1000) continue;
            offset = int(o);
        }
        // A phase of 0 lies in the middle of the plot, +180 at the top and -180 at the bottom.
        out.back().points.push_back(
            {g.M + offset, g.M + y, g.M + roundInt(g.H / 2.0 - g.H * p->phase / 360)});
    }
    return out;
}

void clearLast(std::vector<std::string>& table) {
    while (!table.empty()) {
        // Tested before pop_back, which destroys the row. Without a header row the table ends up
        // empty.
        const bool header = isHeaderLine(table.back()) || table.back().rfind("  Hz", 0) == 0;
        table.pop_back();
        if (header) break;
    }
}

}  // namespace vaskoria::bode
