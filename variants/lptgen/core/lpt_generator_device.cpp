/*
 * Adapts the parallel-port generator to the panel's device interface. Constant tables give the
 * panel its look and ranges, and the panel's apply calls go on to the generator after the
 * table-mode bit has been refreshed. The hooks of a computation are held only while it runs, so
 * the generator's view callbacks reach the panel then and do nothing at other times. Range, sweep
 * and gain entries change the state without sending anything; a later apply carries them to the
 * port.
 */
#include "variants/lptgen/core/lpt_generator_device.h"

#include <algorithm>

#include "variants/lptgen/core/lpt_panel_rules.h"

namespace vaskoria {

namespace {

constexpr const char* kAboutLines[] = {"Function generators", "DG71 and M4419"};

// Caption, range whose handler it runs, down at design, visible.
constexpr GenRangePanelButton kNoiseButtons[] = {
    {"2kHz-16MHz", 8, false, true},   {"200Hz-1.6MHz", 5, false, true},
    {"20Hz-160kHz", 4, false, true},  {"2Hz-16kHz", 3, true, true},
    {"0.2Hz-1.6kHz", 2, false, true}, {"0.02Hz-160Hz", 1, false, true},
};
constexpr GenRangePanelButton kSweepButtons[] = {
    {"5k-1M", 8, false, true},  {"0.1k-5k", 5, true, true},  {"10-500Hz", 4, false, true},
    {"1-50Hz", 3, false, true}, {"0.1-5Hz", 2, false, true}, {"0.01-0.5Hz", 1, false, false},
};

// Designated initialisers must stay in the member order of GeneratorProfile, and a member left out
// takes its default.
constexpr GeneratorProfile kProfile{
    .settingsFile = kLptGeneratorSettingsFile,
    .helpFile = kLptGeneratorHelpFile,
    .aboutLines = kAboutLines,
    .attenuator = false,
    .syncModeMsb = false,
    .hardwareSetupItem = true,
    .repetition = false,
    .dutyInPercent = true,
    .dutyMinimum = 10,
    .dutyMaximum = 90,
    .dutyTick = 10,
    .sweepTimeAndMode = false,
    .noiseRangeButtons = kNoiseButtons,
    .sweepRangeButtons = kSweepButtons,
    .noiseNote = nullptr,
    .readoutBackground = 0x000080,
    .readoutText = 0xFFFF00,
    .editorPointsNote = "Data points max. 32000",
    .sequencerMaxFrequency = 1000000,
    .fineTuneGain = {40, 20, "-5%", "+5%"},
    .readoutsBold = false,
    .computationCoverText = "BUSY",
    .moreFunctionsWidth = 169,
    .moreFunctionsHeight = 271,
};

// The panel's range rows from the ranges of these generators: the clock code goes where the
// USB generator has its filter code.
std::array<GenRangeRow, 8> makeRanges() {
    std::array<GenRangeRow, 8> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LptRangeRow& r = kLptRanges[i];
        // The values are positional. The source row holds the clock code before the decimals, but
        // here the decimals come first, so the two must not be swapped.
        rows[i] = GenRangeRow{r.caption, r.rangeCode, r.decimals, r.clockCode, r.minimum,
                              r.maximum, r.unit,      10.0,       1e-6};
    }
    return rows;
}

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

}  // namespace

const GeneratorProfile& lptGeneratorProfile() {
    return kProfile;
}

std::span<const GenRangeRow, 8> lptGeneratorRanges() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid.
    static const std::array<GenRangeRow, 8> rows = makeRanges();
    return std::span<const GenRangeRow, 8>(rows);
}

// generator_ keeps references to lpt_ and to this object, which is why lpt_ is declared before it
// and the device can't be copied.
LptGeneratorDevice::LptGeneratorDevice(GeneratorState& state, ParallelPort& port,
                                       const uint8_t& portDriverError,
                                       WaveformMeasurer* phaseSearch)
    : state_(state),
      generator_(state, lpt_, port, portDriverError, static_cast<LptGeneratorPort&>(*this)),
      phaseSearch_(phaseSearch) {
    state_.GenDutyPercent = 50;
    if (phaseSearch_) phaseSearch_->addPhaseSearchListener(*this);
}

LptGeneratorDevice::~LptGeneratorDevice() {
    // The measurer must outlive the device, since it is used here to end the registration made in
    // the constructor.
    if (phaseSearch_) phaseSearch_->removePhaseSearchListener(*this);
}

void LptGeneratorDevice::readSettings(const IniFile& ini) {
    const LptStoredTrims trims = readLptGeneratorSettings(ini);
    state_.GenLptSpeedSlow = trims.lptSpeedSlow;
    state_.GenOffsetTrim = trims.offsetTrim;
    lpt_.GenGainFactor = trims.gainFactor;
    // The first apply after the creation stops the generator.
    lpt_.GenRunBit = 0;
}

bool LptGeneratorDevice::writeSettings(IniFile& ini) const {
    return writeLptGeneratorSettings(
        ini, LptStoredTrims{state_.GenLptSpeedSlow, state_.GenOffsetTrim, lpt_.GenGainFactor});
}

void LptGeneratorDevice::takeWaveformMode() {
    // Runs before each path that packs the control words, because the bit is part of word 0 and
    // the panel changes only its own flag.
    lpt_.GenTableModeBit = state_.GenNoiseOrSweep ? 1 : 0;
}

void LptGeneratorDevice::prepareApply() {
    takeWaveformMode();
    generator_.prepareApply();
}

void LptGeneratorDevice::laske(const SynthesisHooks& hooks) {
    takeWaveformMode();
    // Points at the caller's object, so it is cleared again before returning; a callback arriving
    // later then finds null instead of a dead reference.
    hooks_ = &hooks;
    generator_.laske();
    hooks_ = nullptr;
}

// Leaves the sample table as it is and sends the control words. The preview is drawn from the
// argument directly, as hooks_ is null outside laske.
void LptGeneratorDevice::applySettingsOnly(const SynthesisHooks& hooks) {
    takeWaveformMode();
    state_.GenBusy = 1;
    generator_.asetus();
    if (hooks.drawPreview) hooks.drawPreview();
}

void LptGeneratorDevice::asetus() {
    takeWaveformMode();
    state_.GenBusy = 1;
    generator_.asetus();
}

void LptGeneratorDevice::redrawPreview() {
    if (hooks_ && hooks_->drawPreview) hooks_->drawPreview();
}

void LptGeneratorDevice::letEventsRun() {
    if (hooks_ && hooks_->letEventsRun) hooks_->letEventsRun();
}

const char* LptGeneratorDevice::rangeSelected(const GenRangeRow& row) {
    const LptRangeRow* range = lptRange(row.code);
    // An unknown code leaves the clock and the sweep limits untouched.
    if (range == nullptr) return nullptr;
    lpt_.GenClockCode = range->clockCode;
    // Ranges 6 and 7 have no sweep limits, so those of the range selected before them stay in
    // force. Range 1 sets limits but returns a null unit, so null does not mean that nothing
    // changed.
    if (range->sweepMinimum) lpt_.GenSweepMin = *range->sweepMinimum;
    if (range->sweepMaximum) lpt_.GenSweepMax = *range->sweepMaximum;
    return range->sweepUnit;
}

bool LptGeneratorDevice::readSweepEntries(std::string& start, std::string& stop, bool unitIsKHz) {
    // Both ends are brought into the range separately and are not put in order, so a start above
    // the stop gives a falling sweep.
    const LptSweepEntry from =
        readSweepEntry(start, unitIsKHz, state_.GenRangeCode, lpt_.GenSweepMin, lpt_.GenSweepMax);
    const LptSweepEntry to =
        readSweepEntry(stop, unitIsKHz, state_.GenRangeCode, lpt_.GenSweepMin, lpt_.GenSweepMax);
    state_.GenSweepStart = from.hz;
    state_.GenSweepStop = to.hz;
    start = from.text;
    stop = to.text;
    // The sweep is written into the shape buffer shared with the other waveforms, so it is
    // recomputed only while sweep is selected.
    if (is(state_.GenWaveform, GenWaveformCode::Sweep)) generator_.sweep_count();
    return true;
}

int LptGeneratorDevice::previewPeriodEntries() const {
    // Noise uses N = 32769, one more than the memory holds, and is cut to 32768 here. With N =
    // 32000 and K = 3 the result is 10666.
    const int32_t n = std::clamp(lpt_.GenSampleCount, 1, kLptMemoryEntries);
    return std::max(1, n / std::max(1, lpt_.GenPeriodCount));
}

int LptGeneratorDevice::fineTuneGainPosition() const {
    // The namespace is spelled out because this member hides the free function of the same name.
    return std::clamp(vaskoria::fineTuneGainPosition(lpt_.GenGainFactor), 0,
                      kProfile.fineTuneGain.positions);
}

void LptGeneratorDevice::setFineTuneGain(int position) {
    // Only stores the factor; the samples follow at the next computation of the table.
    lpt_.GenGainFactor =
        vaskoria::fineTuneGainFactor(std::clamp(position, 0, kProfile.fineTuneGain.positions));
}

}  // namespace vaskoria
