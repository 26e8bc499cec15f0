#pragma once
// The function generator's model: waveform, frequency, amplitude, offset, sweep, burst and
// output options, link and busy flags, and the synthesis buffers. Member initialisers are the
// defaults the panel sets at its creation. The hardware code, the output mode and the wave
// editor's close answer belong to the oscilloscope's generator-link state, which both sides
// read; the generator holds a reference to it, so there is one owner.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/instrument_links_state.h"

namespace vaskoria {

enum class GenWaveformCode : int32_t {
    None = 0,
    Sine = 1,
    Square = 2,
    Triangle = 3,
    SinXOverX = 4,
    Noise = 5,
    Sweep = 6,
    Library = 7,
    SampleSequence = 8,
    Dc = 9,
};

// Sizes of the synthesis buffers and the device's waveform.
inline constexpr int kShapeEntries = 32768;
inline constexpr int kShapePeriod = 32000;
inline constexpr int kShapeFullScale = 32766;
inline constexpr int kTableEntries = 32768;
inline constexpr int kDeviceTableEntries = 8192;
inline constexpr int kFpgaPayloadBytes = 54907;
inline constexpr std::size_t kComPortMaxLength = 35;

// Allocated once when the generator's state is made and kept until it goes.
struct GeneratorBuffers {
    std::vector<int16_t> GenShape = std::vector<int16_t>(kShapeEntries, 0);
    std::vector<int16_t> GenEditorShape = std::vector<int16_t>(kShapeEntries, 0);
    std::vector<int32_t> GenOutputTable = std::vector<int32_t>(kTableEntries, 0);
    std::vector<int32_t> GenEditorTable = std::vector<int32_t>(kTableEntries, 0);
    std::array<uint8_t, 4> GenSettingsBlock{};
};

struct GeneratorState {
    explicit GeneratorState(GeneratorLinkState& linkState) : link(linkState) {}

    // Owned by the oscilloscope: HW_Gen, GenOutputMode, WaveEditorClosed, Bode flags.
    GeneratorLinkState& link;

    int32_t GenWaveform = 0;
    std::array<double, 3> GenFrequency{1000.0, 100.0, 1000.0};  // value, range min, range max
    int32_t GenRangeCode = 5;
    int32_t GenFreqDecimals = 2;
    std::string GenFreqUnit = " Hz       ";
    uint8_t GenFilterCode = 1;
    double GenAmplitudeVpp = 5.0;
    uint8_t GenAmplitudeRange = 1;
    uint8_t GenPrevAmplitudeRange = 1;
    uint8_t GenOffsetCode = 127;
    double GenDutyPerMille = 500.0;
    int32_t GenDutyPercent = 50;
    double GenPrevDuty = 0.0;

    double GenSweepStart = 0.0;
    double GenSweepStop = 0.0;
    double GenSweepTime = 0.0;
    bool GenSweepLog = false;               // "Log" radio button of the sweep panel
    bool GenSweepSelectedWaveform = false;  // "Sweep selected waveform"
    int32_t GenSweptWaveform = 0;
    uint8_t GenNoiseOrSweep = 0;
    uint8_t GenFilterOn = 1;
    uint8_t GenAttenuatorCode = 0;
    bool GenAttenuated = false;  // "-40dB" ticked
    uint8_t GenOutputOff = 1;
    uint8_t GenSyncMsb = 0;
    uint8_t GenBurstOn = 0;
    uint8_t GenPeakOffset = 0;
    uint8_t GenAutoOffset = 0;
    uint8_t GenAmplitudeLimited = 0;
    int32_t GenOffsetTrim = 0;
    int32_t GenGainTrim = 3;
    uint8_t GenLptSpeedSlow = 0;

    std::string GenComPort = "ttyUSB0";
    uint8_t GenAlive = 0;
    uint8_t GenBusy = 0;
    uint8_t GenSettingsOnly = 0;
    uint8_t GenBodeWaitDone = 1;
    uint8_t GenShapeIsSine = 0;
    uint8_t GenFreqDisplayOn = 1;
    std::string GenLibraryFile;
    int32_t GenTimeWord = 100000;

    GeneratorBuffers buffers;
};

}  // namespace vaskoria
