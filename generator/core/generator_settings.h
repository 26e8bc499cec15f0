#pragma once
// The generator's settings file "FGen7700.ini": read once when the panel is made, written at
// its close. Every value is bounded as it is read; a missing file or key gives the default.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "generator/core/generator_state.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

inline constexpr const char* kGeneratorSettingsFile = "FGen7700.ini";

struct GenWindowPlace {
    int32_t top = 0, left = 0, width = 0, height = 0;
};

// The windows whose places the file keeps, in the file's order.
enum class GenWindow : uint8_t { Panel, BodePlotter, WaveSequence, WaveEditor, MoreFunctions };
inline constexpr int kGenWindowCount = 5;

// What the file holds beside the generator's own state: window places and the circuit
// analyser's options and colours, which this file stores for it.
struct GeneratorFileValues {
    int32_t Status = 0;
    // Places read when Status is nonzero; absent keys stay unset (design places).
    std::array<std::optional<GenWindowPlace>, kGenWindowCount> places{};
    bool PhasePlot = false;
    // Background, Grid, Text, Trace, Border, F_Marker, V_Marker, Trace_1 .. Trace_5.
    std::array<uint32_t, 12> colors{0xFFFFFF, 0xC0C0C0, 0,        0,        0,        0xFF0000,
                                    0xFF0000, 0,        0xFF0000, 0x0000FF, 0x00FF00, 0xFF00FF};
};

// Reads the keys every generator panel has into the state (HW_Gen, LPT speed, offset trim,
// held to -3..3) and returns the rest.
GeneratorFileValues readGeneratorSettings(const IniFile& ini, GeneratorState& state);

// The close pass: places of the windows when `writePlaces` (the panel's window is in its normal
// state), then Status = 1, the options, colours and the offset trim. False when a write failed.
bool writeGeneratorSettings(IniFile& ini, const GeneratorState& state,
                            const GeneratorFileValues& values, bool writePlaces);

// The USB generator's own keys: [Hardware] COM_Port (its first 35 characters), [Menu]
// "Sync Mode" and [Calibration] Gain (the gain trim, held to 0..7).
void readUsbGeneratorSettings(const IniFile& ini, GeneratorState& state);
bool writeUsbGeneratorSettings(IniFile& ini, const GeneratorState& state);

}  // namespace vaskoria
