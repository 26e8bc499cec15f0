#pragma once
// Header only, for the test folders that link the circuit analyser: a sweep's result lines and
// its plotted trace checked against a simulated device under test. What each point should read
// comes from the circuit's transfer function under the drive the generator really gave at the
// point's frequency, never from what the program measured.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "generator/core/bode_format.h"
#include "tests/support/simulated_dut.h"

namespace vaskoria::testing {

// One point of a sweep as the lines carry it, with what the circuit says it should be.
struct SweepPoint {
    std::string line;
    double hertz = 0;
    double rmsVolts = 0;  // the value column in volts
    double dbv = 0;
    double expectedVolts = 0;
};

struct SweepCheck {
    std::vector<SweepPoint> points;
    double worst = 0;  // the largest error of a value or dBV column, as a share
    std::string worstLine;
};

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + '\n';
    return text;
}

// Every point line (after a header "  Hz\t..." whose unit applies to the lines below it): the
// generator gave a sine within 1 % of its frequency, and its value (beyond the rounding of its
// last digit) and its dBV are within `tolerance` of the circuit's output RMS under that drive.
// Each failure is reported.
inline SweepCheck checkSweepLines(const std::vector<std::string>& lines, const SimulatedDut& dut,
                                  double tolerance = 0.03) {
    SweepCheck check;
    double unit = 1.0;
    for (const std::string& line : lines) {
        if (bode::isHeaderLine(line)) {
            unit = line.find("mVrms") != std::string::npos ? 1e-3 : 1.0;
            continue;
        }
        const auto parsed = bode::parsePoint(line);
        const auto tab = line.find('\t');
        if (!parsed || tab == std::string::npos) {
            ADD_FAILURE() << "not a point line: " << line;
            continue;
        }
        const auto valueEnd = line.find('\t', tab + 1);
        const std::string valueText = line.substr(tab + 1, valueEnd - tab - 1);
        const auto value = bode::parseNumber(valueText);
        if (!value) {
            ADD_FAILURE() << "no value in: " << line;
            continue;
        }
        SweepPoint p{line, parsed->frequency, *value * unit, parsed->dbv, 0};
        const auto drive = dut.driveNear(p.hertz);
        if (!drive) {
            ADD_FAILURE() << "the generator never gave " << p.hertz << " Hz: " << line;
            continue;
        }
        p.expectedVolts = dut.outputRms(*drive);
        // The value text's last digit is rounded: a value within half of it is exact.
        const auto point = valueText.find('.');
        const int decimals = point == std::string::npos ? 0 : int(valueText.size() - point - 1);
        const double rounding = 0.5 * std::pow(10.0, -decimals) * unit;
        const double valueError =
            std::max(0.0, std::fabs(p.rmsVolts - p.expectedVolts) - rounding) / p.expectedVolts;
        const double dbvError = std::fabs(std::pow(10.0, p.dbv / 20) / p.expectedVolts - 1);
        EXPECT_LT(valueError, tolerance) << line << ": expected " << p.expectedVolts << " Vrms";
        EXPECT_LT(dbvError, tolerance)
            << line << ": expected " << 20 * std::log10(p.expectedVolts) << " dBV";
        const double error = std::max(valueError, dbvError);
        if (error >= check.worst) {
            check.worst = error;
            check.worstLine = line;
        }
        check.points.push_back(p);
    }
    return check;
}

// A saved data file's lines (CR LF), as written.
inline std::vector<std::string> readDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The plot as the analyser draws it: plot area at (M, M) of W x H, the frequency axis over
// `ratio` from the start frequency (log or linear), the vertical scale (0 volts, else 10, 5 or
// 1 dB per division) against the full scale of the CH1 range in volts RMS.
struct PlotAxes {
    int M = 15, W = 500, H = 270;
    bool logScale = true;
    double startHz = 1;
    double ratio = 1000;
    int vScale = 0;
    double fullScaleVolts = 1;
};

// Where the circuit's value would be plotted: y within the image for a value in volts RMS.
inline double plotY(const PlotAxes& a, double volts) {
    if (a.vScale == 0) return a.M + a.H - a.H * volts / a.fullScaleVolts;
    const double k = a.vScale == 10 ? 20 : a.vScale == 5 ? 40 : 200;
    return a.M + a.H - a.H * (k * std::log10(volts / a.fullScaleVolts) + 100) / 100;
}

// Each point strictly inside the plot area: the trace's pixels (of `colour`) in the point's
// column reach the circuit's value within `tolerance` (and a pixel's rounding). Returns the
// largest distance from the allowed band, in pixels (0 when every point lies in its band).
inline double checkPlottedPoints(const QImage& image, const SweepCheck& check, const PlotAxes& a,
                                 QRgb colour, double tolerance = 0.03) {
    double worstPixels = 0;
    for (const SweepPoint& p : check.points) {
        const double m = p.hertz / a.startHz;
        const int x =
            a.M + static_cast<int>(std::lround(
                      a.logScale ? a.W * std::log10(m) / std::log10(a.ratio) : a.W * m / a.ratio));
        if (x <= a.M || x >= a.M + a.W) continue;  // on the frame
        const double y0 = plotY(a, p.expectedVolts * (1 - tolerance));
        const double y1 = plotY(a, p.expectedVolts * (1 + tolerance));
        const double lo = std::min(y0, y1) - 1, hi = std::max(y0, y1) + 1;
        if (hi <= a.M || lo >= a.M + a.H) continue;  // off the plot: hidden by the frame
        std::optional<int> top, bottom;
        for (int y = a.M + 1; y < a.M + a.H; ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
            if (!top) top = y;
            bottom = y;
        }
        if (!top) {
            ADD_FAILURE() << "no trace in column " << x << " for " << p.line;
            continue;
        }
        const double miss = std::max({0.0, *top - hi, lo - *bottom});
        worstPixels = std::max(worstPixels, miss);
        EXPECT_EQ(miss, 0.0) << p.line << ": trace at " << *top << ".." << *bottom << " in column "
                             << x << ", expected " << lo << ".." << hi;
    }
    return worstPixels;
}

// The worst error for the test's record and its output.
inline void reportWorst(const char* name, const SweepCheck& check) {
    ::testing::Test::RecordProperty("worst_error_percent", std::to_string(check.worst * 100));
    std::printf("sweep %s: %zu points, worst error %.2f %% (%s)\n", name, check.points.size(),
                check.worst * 100, check.worstLine.c_str());
}

}  // namespace vaskoria::testing
