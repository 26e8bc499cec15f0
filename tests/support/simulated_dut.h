#pragma once
// A simulated device under test for the circuit analyser: a circuit with a transfer function
// the test chooses (first-order low-pass or high-pass, or a second-order band-pass, each with
// a gain) between a simulated generator's output and a simulated oscilloscope's inputs. The
// generator is read as it stands (frequency, amplitude and offset of what it plays by the
// last blocks or port writes it received); the oscilloscope takes the generator's output as
// the circuit's input and the circuit's response as its output, both as volts at the
// simulator's time. The circuit keeps every drive it was given, so that a test computes what
// each measured point should read from the circuit's own formula and the drive the generator
// really gave, never from what the program measured.

#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vaskoria::testing {

class SimulatedGenerator;
class SimulatedParallelGenerator;

// A generator's output as it stands: a sine of `hertz` with `peakVolts` about `offsetVolts`
// (a DC level when the peak is 0).
struct DutDrive {
    double hertz = 0;
    double peakVolts = 0;
    double offsetVolts = 0;
    bool operator==(const DutDrive&) const = default;
};

// How to read a simulated generator: `drive` decodes its output, `version` changes whenever
// what it received could have changed the output (so that decoding is done once per change,
// not once per sample).
struct DriveSource {
    std::function<uint64_t()> version;
    std::function<DutDrive()> drive;
};
// The USB generator on its pty: the frequency word, the table's swing at the amplitude range's
// full scale, the offset byte and the level of a flat (DC) table.
DriveSource driveOf(const SimulatedGenerator& generator);
// The parallel-port generator: silent until it plays; then K periods of its N memory entries
// at the clock of its clock code (K counted as the rising crossings of the table's middle),
// the table's swing at the amplitude range's full scale (0.15625 Vpp in range 1, doubling up to
// 10 Vpp in range 7, over 255 steps) and the offset byte (127 is 0 V, 5 V per 127 steps).
DriveSource driveOf(const SimulatedParallelGenerator& generator);

class SimulatedDut {
  public:
    enum class Shape : uint8_t { LowPass, HighPass, BandPass };
    struct Circuit {
        Shape shape = Shape::LowPass;
        double cornerHz = 1000;  // the corner, or the band-pass's centre
        double gain = 1.0;       // in the pass band (at the centre of a band-pass)
        double q = 1.0;          // band-pass only
    };

    SimulatedDut(Circuit circuit, DriveSource source);

    // The circuit's transfer function H(f), H(0) the DC gain.
    std::complex<double> response(double hertz) const;
    const Circuit& circuit() const { return circuit_; }

    // The oscilloscope's inputs at simulated seconds: the generator's output (the circuit's
    // input) and the circuit's steady-state output for the drive in force.
    double input(double seconds);
    double output(double seconds);
    std::function<double(double)> inputSignal() {
        return [this](double t) { return input(t); };
    }
    std::function<double(double)> outputSignal() {
        return [this](double t) { return output(t); };
    }

    // Every drive the inputs were read under, in order (a repeat of the last is not kept).
    const std::vector<DutDrive>& drives() const { return drives_; }
    // The sine drive the generator gave closest to `hertz` (within `tolerance` of it, as a
    // share), if any.
    std::optional<DutDrive> driveNear(double hertz, double tolerance = 0.01) const;
    // The RMS the output carries under a sine drive (the AC part: |H(f)| x peak / sqrt 2), or
    // under the analyser's DC pair (+ and - the full level: |H(0)| x level / sqrt 2).
    double outputRms(const DutDrive& drive) const;

  private:
    const DutDrive& current();

    Circuit circuit_;
    DriveSource source_;
    std::optional<uint64_t> version_;
    DutDrive drive_;
    std::vector<DutDrive> drives_;
};

}  // namespace vaskoria::testing
