#pragma once
// The parallel-port generator's back-end on a recording port in front of the simulated
// generator, with the scope's PortDriverError and a panel that counts what it is asked to show.

#include <chrono>
#include <vector>

#include "tests/support/recording_parallel_port.h"
#include "tests/support/simulated_parallel_generator.h"
#include "variants/lptgen/core/lpt_generator.h"

namespace vaskoria::testing {

struct CountingLptView final : LptGeneratorPort {
    std::vector<bool> computing;
    int previews = 0;
    int eventRuns = 0;
    void showComputing(bool on) override { computing.push_back(on); }
    void redrawPreview() override { ++previews; }
    void letEventsRun() override { ++eventRuns; }
};

struct LptRig {
    LptRig() {
        state.link.HW_Gen = 4419;
        sim.setClock([this] { return now; });
    }
    // One computation and load of the current settings, as the apply step does it.
    void apply() { generator.applyLoad(); }
    // A periodic waveform at `frequency` in range `rangeCode` (clock code of that range).
    void select(GenWaveformCode waveform, int32_t rangeCode, double frequency, double vpp) {
        state.GenWaveform = static_cast<int32_t>(waveform);
        state.GenRangeCode = rangeCode;
        lpt.GenClockCode = lptRangeClock(rangeCode).clockCode;
        state.GenFrequency[0] = frequency;
        state.GenAmplitudeVpp = vpp;
        state.GenOutputOff = 0;
        lpt.GenTableModeBit =
            waveform == GenWaveformCode::Noise || waveform == GenWaveformCode::Sweep;
    }

    std::chrono::milliseconds now{0};
    GeneratorLinkState link;
    GeneratorState state{link};
    LptGeneratorState lpt;
    uint8_t portDriverError = 0;
    SimulatedParallelGenerator sim;
    RecordingParallelPort port{sim};
    CountingLptView view;
    LptGenerator generator{state, lpt, port, portDriverError, view};
};

}  // namespace vaskoria::testing
