#pragma once
// The generator's command bytes and the encoders of their payloads: the frequency and sweep
// blocks of command 0x03 and the configuration stream of command 0x08.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "generator/core/generator_state.h"

namespace vaskoria {

namespace gen_command {
inline constexpr uint8_t kSettings = 0x01;
inline constexpr uint8_t kFrequency = 0x03;
inline constexpr uint8_t kWaveform = 0x04;
inline constexpr uint8_t kRun = 0x06;
inline constexpr uint8_t kBurstTrigger = 0x07;
inline constexpr uint8_t kConfiguration = 0x08;
}  // namespace gen_command

// The device's alive reply.
inline constexpr char kGenAliveReply[] = "123";

using GenBlock = std::array<uint8_t, 16>;

// 2^44 / 50 MHz: frequency word per hertz.
inline constexpr double kFrequencyWordPerHz = 17592186044416.0 / 50000000.0;

// The frequency in Hz for the selected range (mHz in "0.1", kHz in "100k" and "2M").
double frequencyInHertz(const GeneratorState& state);

// Whether the burst trigger replaces the run command (burst on, not noise or sweep).
bool burstApplies(const GeneratorState& state);

GenBlock sweepBlock(const GeneratorState& state);
GenBlock frequencyBlock(const GeneratorState& state);
// The time word of the frequency block (bytes 12..15).
int32_t timeWordFor(const GeneratorState& state);

// The configuration stream from the file's bytes: after the first 66 bytes, at most 26 bytes
// (offsets 66..91) are read until the last three are FF FF FF; the 54907 bytes after them are
// bit-reversed, and the payload is FF FF FF with the first 54904 of them. A file without the
// sync in that window or with fewer bytes after it gives an empty payload and a reason.
struct FpgaStream {
    std::vector<uint8_t> payload;  // kFpgaPayloadBytes, or empty
    std::string error;
};
FpgaStream buildFpgaStream(std::span<const uint8_t> file);

}  // namespace vaskoria
