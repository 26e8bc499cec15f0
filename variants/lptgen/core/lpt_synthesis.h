#pragma once
// The parallel-port generator plays its sample memory at a fixed clock per frequency range, so
// a frequency is made by choosing N samples holding K whole periods of the waveform, so that
// K x clock / N comes closest to the frequency asked for. This file is that choice, the sample
// table built from the panel's shape, the sweep shape and the wave editor's preview table. The
// shape builders are the panel's own (generator/core/synthesis.h).

#include <cstdint>
#include <functional>

#include "generator/core/generator_state.h"
#include "variants/lptgen/core/lpt_generator_state.h"

namespace vaskoria {

// One row of the frequency ranges by range code: the factor that turns the shown frequency into
// the computation's unit (one thousandth of the clock divided by 32) and the clock code sent.
struct LptRangeClock {
    int32_t rangeCode;
    double factor;
    uint8_t clockCode;
    double clockHz;  // the clock the computation assumes
};
// The row of `rangeCode` 1..8; codes outside give the "1k" row.
const LptRangeClock& lptRangeClock(int32_t rangeCode);

// f: the shown frequency in the computation's unit.
double lptNormalisedFrequency(int32_t rangeCode, double shown);

// The period search: the N and K (1..1000) whose K x 32000 / N is closest to f, the smallest K
// among equal errors. When no K comes within 1.0, N stays as it was and K is 1.
void lptSearchPeriod(double f, int32_t& n, int32_t& k);

// The table pass of `laske` (everything before the transfer): duty shape, period search (not for
// noise and sweep, whose N the apply step set), amplitude range and gain, the 32768 entries with
// dither, Peak and Auto Offset. `keepAlive` runs before every 1000th entry, as the pass blocks
// the message queue. The control words are packed afterwards by the caller.
void lptComputeTable(GeneratorState& state, LptGeneratorState& lpt,
                     const std::function<void()>& keepAlive);

// The sweep shape: a chirp from GenSweepStart to GenSweepStop over the 32000 samples that the
// generator repeats.
void lpt_sweep_count(GeneratorState& state, const LptGeneratorState& lpt);

// The wave editor's preview table from GenEditorShape; `keepAlive` as in the table pass.
void lpt_laske_1(GeneratorState& state, const std::function<void()>& keepAlive);

}  // namespace vaskoria
