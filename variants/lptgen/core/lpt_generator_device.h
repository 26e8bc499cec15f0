#pragma once
// The parallel-port generators (DG71, M4419) as the generator panel's device: the panel's
// profile and ranges of these models, their keys of "FGen.ini", the sample table and its load
// through the printer port, and the keep-alive pulse every 100 ms of the panel's clock and
// every 1000 lags of the scope's phase search, which blocks the message queue meanwhile.

#include "display/core/waveform_measurements.h"
#include "generator/core/generator_device.h"
#include "variants/lptgen/core/lpt_generator.h"
#include "variants/lptgen/core/lpt_generator_state.h"

namespace vaskoria {

// The panel of the parallel-port generators.
const GeneratorProfile& lptGeneratorProfile();
// Their frequency ranges by code 1..8 ("1M", code 8, in place of the USB generator's "2M").
std::span<const GenRangeRow, 8> lptGeneratorRanges();

class LptGeneratorDevice final : public GeneratorDevice,
                                 public PhaseSearchPort,
                                 private LptGeneratorPort {
  public:
    // `portDriverError`: the scope side's flag, set when the port could not be opened.
    // `phaseSearch`: the scope's measurer, whose phase search pulses the keep-alive while the
    // device lives (none: no phase search runs beside this generator).
    LptGeneratorDevice(GeneratorState& state, ParallelPort& port, const uint8_t& portDriverError,
                       WaveformMeasurer* phaseSearch = nullptr);
    ~LptGeneratorDevice() override;
    LptGeneratorDevice(const LptGeneratorDevice&) = delete;
    LptGeneratorDevice& operator=(const LptGeneratorDevice&) = delete;

    LptGeneratorState& lpt() { return lpt_; }
    LptGenerator& generator() { return generator_; }

    std::span<const GenRangeRow, 8> ranges() const override { return lptGeneratorRanges(); }
    const GeneratorProfile& profile() const override { return lptGeneratorProfile(); }
    void readSettings(const IniFile& ini) override;
    bool writeSettings(IniFile& ini) const override;

    // Nothing answers on this link: there is no start-up and nothing to report.
    void connectPanel(GeneratorLinkPort& /*panel*/) override {}
    void setDemoMode(bool demo) override { generator_.setDemoMode(demo); }
    bool startup() override { return false; }
    bool starting() const override { return false; }
    void tick(Clock now) override { generator_.tick(now); }
    void shutdown() override {}

    void prepareApply() override;
    void laske(const SynthesisHooks& hooks) override;
    void applySettingsOnly(const SynthesisHooks& hooks) override;
    void asetus() override;
    void disableOutput() override { generator_.driver().Disable(); }
    void burstTrigger() override {}

    const char* rangeSelected(const GenRangeRow& row) override;
    bool readSweepEntries(std::string& start, std::string& stop, bool unitIsKHz) override;
    int fineTuneGainPosition() const override;
    // One period is N / K entries of the table.
    int previewPeriodEntries() const override;
    void setFineTuneGain(int position) override;

    // PhaseSearchPort: a pass of the phase search.
    void phaseSearchPass() override { generator_.Timer6Timer(); }

  private:
    void showComputing(bool /*computing*/) override {}
    void redrawPreview() override;
    void letEventsRun() override;
    // The table-mode bit follows the panel's noise-or-sweep flag.
    void takeWaveformMode();

    GeneratorState& state_;
    LptGeneratorState lpt_;
    LptGenerator generator_;
    const SynthesisHooks* hooks_ = nullptr;  // of the computation under way
    WaveformMeasurer* phaseSearch_;
};

}  // namespace vaskoria
