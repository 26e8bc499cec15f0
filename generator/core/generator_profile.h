#pragma once
// One generator model's panel as data: what the panel window carries and names beside the
// controls every generator panel has. The generator device hands its model's profile to the
// panel; nothing in the panel asks which generator it drives.

#include <cstdint>
#include <span>

namespace vaskoria {

// A button of the noise or sweep panel: its caption and the frequency range whose handler it
// runs.
struct GenRangePanelButton {
    const char* caption;
    int32_t rangeCode;
    bool down = false;    // down at design
    bool visible = true;  // never shown when false
};

// The Fine Tune window's "Voltage Amplitude" slider: 0..positions.
struct GenFineTuneGainScale {
    int positions;
    int defaultPosition;
    const char* lowLabel;
    const char* highLabel;
};

struct GeneratorProfile {
    const char* settingsFile;  // in the settings folder
    const char* helpFile;      // of the panel, the wave editor, the sequencer, the analyser
    // The About box's lines between "Software for Orvanta PC" and the version.
    std::span<const char* const> aboutLines;
    // Options the panel carries.
    bool attenuator;         // "-40dB"
    bool syncModeMsb;        // "Sync Mode MSB"
    bool hardwareSetupItem;  // "Hardware &Setup...", the port speed dialog
    bool repetition;         // the More Functions dialog's repetition (burst) controls
    // The duty-cycle slider: in per mille (0..1000, ticks every 100) or in whole percent.
    bool dutyInPercent;
    int dutyMinimum, dutyMaximum, dutyTick;
    // The sweep panel: start, stop, time, Lin/Log, "Start Sweep" and "Sweep selected waveform"
    // (the USB generator), or the start and stop entries over a sweep-range button group.
    bool sweepTimeAndMode;
    std::span<const GenRangePanelButton> noiseRangeButtons;  // "Noise frequency range"
    std::span<const GenRangePanelButton> sweepRangeButtons;  // "Sweep range  Hz"
    const char* noiseNote;  // under the noise panel's heading; nullptr: none
    // The read-outs' colours (0xRRGGBB) and the frequency read-out's point size.
    uint32_t readoutBackground, readoutText;
    const char* editorPointsNote;  // the wave editor's point-count label
    double sequencerMaxFrequency;  // Hz
    GenFineTuneGainScale fineTuneGain;
    // The offset, amplitude and Vrms read-outs in bold (the frequency read-out never is).
    bool readoutsBold = true;
    // Written on the frequency read-out's cover while the computation runs; "": a blank cover.
    const char* computationCoverText = "";
    // The More Functions dialog's client area; 0: as large as its controls need.
    int moreFunctionsWidth = 0;
    int moreFunctionsHeight = 0;
    // The generator's configuration file in the program folder, and whether it is first copied
    // into the settings folder (a later start then finds the copy there).
    const char* configurationFile = "dgu7701.bit";
    bool configurationCopied = true;
    // "&Bode Plotter" unticks the oscilloscope's "Logic Analyzer" before the analyser opens.
    bool bodeClearsLogicAnalyzer = true;
    // A typed amplitude or Vrms is kept as typed; otherwise it ends on the amplitude slider's
    // 0.1 V grid.
    bool typedAmplitudeKept = true;
};

// The USB generator DGU7700.
const GeneratorProfile& usbGeneratorProfile();
// The USB generator's panel in the parallel-port oscilloscopes' programs: "DGU7700.bit" read
// where it stands, "&Bode Plotter" leaving the logic analyser alone, typed amplitudes on the
// slider's grid.
const GeneratorProfile& usbGeneratorProfileOfParallelPortScopes();

}  // namespace vaskoria
