/*
 * Gives the input and output voltages of a modelled circuit fed by a simulated generator. Each
 * driveOf() turns a generator into a version number and a function that reads out frequency, peak
 * and offset. SimulatedDut reads the drive again only when the version changes and lists the
 * successive drives; input() and output() evaluate a sine from it at a given time, and driveNear()
 * searches that list.
 */
#include "tests/support/simulated_dut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_parallel_generator.h"

namespace vaskoria::testing {

// The lambdas hold a reference, so the generator must outlive the returned source.
DriveSource driveOf(const SimulatedGenerator& generator) {
    return {[&generator] { return uint64_t{generator.received()}; },
            [&generator] {
                return DutDrive{generator.outputHertz(), generator.outputPeakVolts(),
                                generator.outputOffsetVolts() + generator.outputLevelVolts()};
            }};
}

namespace {

DutDrive parallelDrive(const SimulatedParallelGenerator& generator) {
    const auto& words = generator.words();
    const int range = words.amplitudeRange();
    const std::vector<uint8_t> table = generator.signal();
    if (!generator.playing() || range == 0 || table.empty()) return {};
    // Each range step doubles the full scale: range 1 gives 0.15625 V peak to peak, range 3 gives
    // 0.625 V.
    const double fullScaleVpp = 0.15625 * double(1 << (range - 1));
    const auto [lo, hi] = std::minmax_element(table.begin(), table.end());
    const double middle = (double(*lo) + double(*hi)) / 2.0;
    // K periods in the N entries: one rise from the lower quarter of the swing to the upper
    // quarter each (the dither of the entries near the middle counts for none), the wrap
    // included: the first pass finds where the table ends, the second counts.
    const double band = (double(*hi) - double(*lo)) / 4.0;
    int periods = 0;
    std::optional<bool> high;
    for (int pass = 0; pass < 2; ++pass)
        for (const uint8_t entry : table) {
            const bool above = entry > middle + band, below = entry < middle - band;
            if (above && high == false && pass == 1) ++periods;
            if (above) high = true;
            if (below) high = false;
        }
    DutDrive drive;
    drive.offsetVolts =
        (double(words.offset()) - 127.0) * 5.0 / 127.0 + (middle - 127.5) / 255.0 * fullScaleVpp;
    // A flat table counts no periods and leaves a pure offset. Two periods in 1000 entries at 1
    // MHz make 2 kHz.
    if (periods > 0) {
        drive.hertz = periods * words.clockHz() / double(table.size());
        drive.peakVolts = double(*hi - *lo) / 255.0 * fullScaleVpp / 2.0;
    }
    return drive;
}

}  // namespace

DriveSource driveOf(const SimulatedParallelGenerator& generator) {
    return {[&generator] {
                // Mixes the counts into one number that moves when one of them changes; the lowest
                // bit also shows whether the generator is playing.
                uint64_t v = generator.latched().size();
                v = v * 1000003 + uint64_t(generator.loads());
                v = v * 1000003 + uint64_t(generator.stops());
                return v * 2 + (generator.playing() ? 1 : 0);
            },
            [&generator] { return parallelDrive(generator); }};
}

SimulatedDut::SimulatedDut(Circuit circuit, DriveSource source)
    : circuit_(circuit), source_(std::move(source)) {}

// At the corner the low-pass gives gain / (1 + j), which is 0.707 of the gain, 45 degrees late.
// The corner frequency must not be zero.
std::complex<double> SimulatedDut::response(double hertz) const {
    const double x = hertz / circuit_.cornerHz;
    const std::complex<double> jx(0.0, x);
    switch (circuit_.shape) {
        case Shape::LowPass:
            return circuit_.gain / (1.0 + jx);
        case Shape::HighPass:
            return circuit_.gain * jx / (1.0 + jx);
        case Shape::BandPass:
            // H = gain (jx / Q) / (1 - x^2 + jx / Q): gain at the centre, 0 at DC.
            return circuit_.gain * (jx / circuit_.q) / (1.0 - x * x + jx / circuit_.q);
    }
    return 0.0;
}

const DutDrive& SimulatedDut::current() {
    const uint64_t version = source_.version();
    if (version_ != version) {
        version_ = version;
        drive_ = source_.drive();
        // Drives are noted only when input() or output() is called, so one set and replaced
        // between two calls isn't listed.
        if (drives_.empty() || drives_.back() != drive_) drives_.push_back(drive_);
    }
    return drive_;
}

double SimulatedDut::input(double seconds) {
    const DutDrive& d = current();
    return d.offsetVolts + d.peakVolts * std::sin(2 * std::numbers::pi * d.hertz * seconds);
}

// Steady state only: the offset passes through the DC response, the sine through the response at
// its own frequency, with no transient after a change of drive.
double SimulatedDut::output(double seconds) {
    const DutDrive& d = current();
    const std::complex<double> h = response(d.hertz);
    return d.offsetVolts * std::real(response(0.0)) +
           d.peakVolts * std::abs(h) *
               std::sin(2 * std::numbers::pi * d.hertz * seconds + std::arg(h));
}

std::optional<DutDrive> SimulatedDut::driveNear(double hertz, double tolerance) const {
    std::optional<DutDrive> best;
    for (const DutDrive& d : drives_) {
        // The tolerance is relative: 0.01 at 1000 Hz accepts 990 to 1010 Hz. On a tie the earlier
        // drive stays.
        if (d.peakVolts <= 0 || std::fabs(d.hertz - hertz) > tolerance * hertz) continue;
        if (!best || std::fabs(d.hertz - hertz) < std::fabs(best->hertz - hertz)) best = d;
    }
    return best;
}

double SimulatedDut::outputRms(const DutDrive& drive) const {
    if (drive.peakVolts <= 0)
        return std::fabs(std::real(response(0.0)) * drive.offsetVolts) / std::numbers::sqrt2;
    // The offset is left out for a sine: 1 V peak at the corner of a low-pass with gain 1 gives
    // 0.5 V.
    return std::abs(response(drive.hertz)) * drive.peakVolts / std::numbers::sqrt2;
}

}  // namespace vaskoria::testing
