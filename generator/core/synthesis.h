#pragma once
// Waveform synthesis: the shape builders fill GenShape with one period at full scale; `laske`
// turns the shape into the 8-bit output table and the 4-byte settings block; `asetus` rebuilds
// the block alone; `laske_1` makes the wave editor's preview table. Nothing here talks to the
// device: the caller hands the result to the link.

#include <cstdint>
#include <functional>
#include <random>

#include "generator/core/generator_state.h"

namespace vaskoria {

// The amplitude range 1..7 and the scale r that puts the amplitude on the range's full 8-bit
// swing. Amplitudes below 0.1 Vpp are taken as 0.1 Vpp, the panel's smallest.
struct AmplitudeRange {
    uint8_t range;
    double r;
};
AmplitudeRange amplitudeRangeFor(double vpp);

// Shape builders (entries 0..32000; noise and the sweep preview 0..32767). All but the sine
// clear GenShapeIsSine.
void sine_count(GeneratorState& state);
void skew_count(GeneratorState& state);  // square shape for GenDutyPerMille
void sinxx_count(GeneratorState& state);
void noise_count(GeneratorState& state, std::mt19937& random);
void sweep_count(GeneratorState& state);
void dcp_count(GeneratorState& state);  // +32766 ("-DC" button)
void dcn_count(GeneratorState& state);  // -32766 ("+DC" button)

// The settings block from the state: offset byte (trimmed while the filter is off), amplitude
// range, filter code, attenuator, gain trim, sync bit, output mode.
void buildSettingsBlock(GeneratorState& state);

// Offset byte of the block: GenOffsetCode with the filter on, else GenOffsetTrim added and held
// to 0..255.
uint8_t offsetByte(const GeneratorState& state);

struct SynthesisHooks {
    std::function<void()> drawPreview;   // the first pass's table is ready to be drawn
    std::function<void()> letEventsRun;  // the message queue may run once per pass
    std::mt19937* random = nullptr;      // noise source (unused otherwise)
};

// The table and block of `laske` (steps up to the upload): sets GenBusy. The caller then sends
// (output off: the off sequence, else the upload sequence).
void laske(GeneratorState& state, const SynthesisHooks& hooks = {});

// The block of `asetus`; returns whether it is to be sent (the output is not switched off).
// When it is not, GenBusy is cleared.
bool asetus(GeneratorState& state);

// The wave editor's preview table from GenEditorShape.
void laske_1(GeneratorState& state);

}  // namespace vaskoria
