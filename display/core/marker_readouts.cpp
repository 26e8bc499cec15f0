/*
 * Turns marker positions in screen pixels into the marker to drag, a spectrum position or a
 * finished read-out text. The functions keep no state: each result depends on the arguments and,
 * for volts and levels, on the model profile passed in with them. Voltage, time and level
 * read-outs first pull markers beyond the left or top edge back to it, then scale the pixel
 * distance by the size of a division. The frequency read-out goes through frequencyMarkerIndex, so
 * both axis types share one conversion to hertz.
 */
#include "display/core/marker_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "display/core/waveform_measurements.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

// The read-outs that need volts/div ranges fetch the model here, so a null pointer ends in an
// exception instead of being dereferenced.
const ModelProfile& readoutModel(const ModelProfile* model) {
    if (model == nullptr) throw std::logic_error("a read-out without the core's model profile");
    return *model;
}

std::string fixed(double value, int decimals) {
    std::string text = formatFixed(value, decimals);
    // Drops the minus sign when only zeros and the point follow it: "-0.00" becomes "0.00", while
    // "-0.05" keeps its sign.
    if (!text.empty() && text.front() == '-' &&
        text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

}  // namespace

DragLine nearestMarker(int x, int y, int vertical1, int vertical2, bool hasVertical2,
                       int horizontal1, int horizontal2) {
    const int dx1 = std::abs(x - vertical1);
    // With one vertical marker, dx2 copies dx1, so the unused position cannot affect the minimum
    // below.
    const int dx2 = hasVertical2 ? std::abs(x - vertical2) : dx1;
    const int dy1 = std::abs(y - horizontal1);
    const int dy2 = std::abs(y - horizontal2);
    if (std::min(dy1, dy2) < std::min(dx1, dx2))
        return dy2 < dy1 ? DragLine::Horizontal2 : DragLine::Horizontal1;
    return hasVertical2 && dx2 < dx1 ? DragLine::Vertical2 : DragLine::Vertical1;
}

uint16_t fftMarkerBinAt(int markerX, int screenX0, int viewStartSample, int zoomStep) {
    if (markerX < screenX0) return static_cast<uint16_t>(viewStartSample);
    // Each pixel is worth half a zoomStep, as a column is two pixels wide. With zoomStep 4 and
    // start 100, a marker 11 pixels in gives 100 + 4 * 11 * 8 / 16 = 122. The product is formed in
    // 64 bits, and the return narrows it to 16.
    const int64_t bin =
        viewStartSample + static_cast<int64_t>(zoomStep) * (markerX - screenX0) * 8 / 16;
    return static_cast<uint16_t>(bin);
}

int fftMarkerColumn(int markerBin, int screenX0, int viewStartSample, int zoomStep,
                    int graticuleWidth) {
    // A step of at least 1 keeps s advancing in the loop below.
    const int step = std::max(zoomStep, 1);
    int x = screenX0 - 2;
    int64_t s = viewStartSample;
    // Starts one column left of the screen and moves a column per step until s reaches the bin
    // plus one step. For start 100, step 4 and bin 122, s stops at 128 after seven passes, so x is
    // screenX0 + 12. A bin a full step or more before the view leaves x at screenX0 - 2, which the
    // range test turns into 0.
    while (s < static_cast<int64_t>(markerBin) + step && x < screenX0 + graticuleWidth + 2) {
        s += step;
        x += 2;
    }
    if (x < screenX0 || x > screenX0 + graticuleWidth) return 0;
    return x;
}

TimeReadout timeMarkerReadout(std::string_view timeDivText, int marker1X, int marker2X,
                              int screenX0, bool equivalentTime) {
    std::string_view unit = "ms";
    std::string_view numberText = timeDivText;
    // The last two characters are the unit and the rest is the number; a shorter text is read
    // whole as milliseconds.
    if (timeDivText.size() >= 2) {
        unit = timeDivText.substr(timeDivText.size() - 2);
        numberText = timeDivText.substr(0, timeDivText.size() - 2);
    }
    const bool milliseconds = unit == "ms";
    const double perDiv = parseNumber(numberText).value_or(0);
    const int x1 = std::max(marker1X, screenX0);
    const int x2 = std::max(marker2X, screenX0);
    const int pixels = std::abs(x1 - x2);
    // A time division is 50 pixels wide. With "20us" and markers 75 pixels apart, dt is 30 us; its
    // inverse 0.0333 MHz is below 1 and so is shown as 33.33kHz.
    double dt = pixels * perDiv / 50;

    double inverse = dt > 0 ? 1 / dt : 0;
    std::string inverseUnit = milliseconds ? "kHz" : "MHz";
    if (inverse < 1) {
        inverse *= 1000;
        inverseUnit = milliseconds ? "Hz" : "kHz";
    }
    std::string inverseText = fixed(inverse, 2);

    std::string dtUnit(unit);
    std::string dtText = fixed(dt, 2);
    if (equivalentTime) {
        // Equivalent-time captures need finer digits: a dt of 0.05 is shown as 50.0ns, and one
        // above 0.1 keeps its unit with three decimals.
        if (dt <= 0.1) {
            dtText = fixed(dt * 1000, 1);
            dtUnit = "ns";
        } else {
            dtText = fixed(dt, 3);
        }
    }
    // Markers less than two pixels apart give no meaningful inverse, so dots replace the number.
    if (pixels < 2) inverseText = " ... ";
    return {"dt: " + dtText + dtUnit, "1/dt: " + inverseText + inverseUnit};
}

std::string voltMarkerReadout(const VoltReadoutInputs& in) {
    const ReadoutScale scale = readoutScale(readoutModel(in.model), in.voltsDivCode);
    const double perDiv = scale.voltsPerDiv * in.probeFactor;
    const int y1 = std::max(in.marker1Y, in.screenY0);
    const int y2 = std::max(in.marker2Y, in.screenY0);
    const double ppd = in.pixelsPerDiv > 0 ? in.pixelsPerDiv : 32;
    // The ground row counts sample steps while the markers are in pixels. At 1 V/div, ground row
    // 128 and a marker 64 pixels below the top read 2.00 V; at 64 pixels per division the ground
    // lies at pixel 256, and a marker at 128 again reads 2.00 V.
    const double rowPixels = ppd / 32;  // screen pixels per sample step
    const std::string dv = fixed(perDiv * std::abs(y1 - y2) / ppd, 2);
    const auto level = [&](int y) {
        return fixed((in.groundRow * rowPixels - (y - in.screenY0)) * perDiv / ppd, 2);
    };
    std::string body = dv + std::string(scale.unit);
    if (!in.math) body += "  (" + level(y1) + ") (" + level(y2) + ")";
    return "dV: " + body;
}

std::string frequencyMarkerReadout(int32_t timeDiv10ns, int markerBin, bool logarithmic) {
    const double div = std::max(timeDiv10ns, 1);
    const bool kilohertz = timeDiv10ns > 30000;
    // The span is half the matching spectrumSampleRate. A time/div of 100000 gives 62.5 kHz, so
    // linear bin 2048 reads 31.25kHz and bin 32, at 0.488 kHz, switches to 488.28Hz.
    const double span = kilohertz ? 6250000.0 / div : 6250.0 / div;
    std::string unit = kilohertz ? "kHz" : "MHz";
    double f = frequencyMarkerIndex(markerBin, logarithmic) * span / 4096;
    if (f < 1) {
        f *= 1000;
        unit = kilohertz ? "Hz" : "kHz";
    }
    return "f: " + fixed(f, 2) + unit;
}

int frequencyMarkerIndex(int markerBin, bool logarithmic) {
    int b = markerBin >= 0 && markerBin < 4097 ? markerBin : 0;
    if (logarithmic && b > 0) {
        // Bin 2560 gives s = 7335, an exponent of exactly 1 and so index 4096, the end of the
        // span. Bin 2561 already gives more than 4096 and returns 0.
        const auto s = static_cast<uint16_t>(2 * b + 2215);
        const double g = std::pow(2048.0, s / 7335.0);
        const int64_t doubled = 2 * roundHalfEven(g);
        b = doubled < 4097 ? static_cast<int>(doubled) : 0;
    }
    return b;
}

double spectrumReferenceLevel(const ModelProfile& model, uint8_t voltsDivCode) {
    const VoltsDivRange* range = model.range(voltsDivCode);
    return range ? range->spectrumOffsetDb : 0.0;
}

double spectrumSampleRate(int32_t timeDiv10ns) {
    // Each listed rate is 125 samples per division: 100000 is 1 ms, and 125 samples in 1 ms make
    // 125000 Hz.
    switch (timeDiv10ns) {
        case 100000000:
            return 125;
        case 50000000:
            return 250;
        case 20000000:
            return 625;
        case 10000000:
            return 1250;
        case 5000000:
            return 2500;
        case 2000000:
            return 6250;
        case 1000000:
            return 12500;
        case 500000:
            return 25000;
        case 200000:
            return 62500;
        case 100000:
            return 125000;
        case 50000:
            return 250000;
        case 20000:
            return 625000;
        case 10000:
            return 1.25e6;
        case 5000:
            return 2.5e6;
        case 2000:
            return 6.25e6;
        case 1000:
            return 12.5e6;
        case 500:
            return 25e6;
        case 250:
            return 50e6;
        default:
            return 4096;  // a bandwidth of 1 Hz
    }
}

std::string levelMarkerReadout(const LevelReadoutInputs& in) {
    const double reference =
        spectrumReferenceLevel(readoutModel(in.model), in.voltsDivCode) + in.probeDb;
    const int y1 = std::max(in.marker1Y, in.screenY0);
    const int y2 = std::max(in.marker2Y, in.screenY0);
    const int d = std::abs(y1 - y2);
    const double ppd = in.pixelsPerDiv > 0 ? in.pixelsPerDiv : 32;
    // Tests the markers as given, because y1 and y2 are already limited to the top edge. One
    // marker above the edge makes d the other's distance from the top: 64 pixels at 32 per
    // division reads 20 dB below the reference.
    if (in.marker1Y < in.screenY0 || in.marker2Y < in.screenY0) {
        double level = reference - d * 10.0 / ppd;
        if (in.density) {
            // Density divides out the resolution bandwidth: 125000 / 4096 is 30.52 Hz, which
            // lowers the level by 14.85 dB before the correction.
            const double bandwidth = spectrumSampleRate(in.traceTimeDiv10ns) / 4096;
            level -= 20 * std::log10(std::sqrt(bandwidth)) + in.densityCorrectionDb;
            return "V: " + fixed(level, 2) + "dBV/sqrt(Hz)";
        }
        return "V: " + fixed(level, 2) + "dBV";
    }
    return "dV: " + fixed(d * 10.0 / ppd, 2) + "dB";
}

}  // namespace vaskoria
