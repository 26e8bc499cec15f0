#pragma once
// The generator the panel drives: a strategy the program chooses (the USB generator over its
// virtual serial port, the parallel-port generators over the printer port). The panel keeps
// the controls, read-outs, ranges, typed entries, waveform buttons and the apply step; the
// device turns the state into what its hardware takes and transfers it. A device with nothing
// to do for an operation does nothing, and clears GenBusy where the operation says so.
//
// Everything runs on the GUI thread; timers run on `tick` with the program's steady
// millisecond clock. The device reports back through one GeneratorLinkPort, connected by the
// panel when it is made; a report before that stops the program with a message.

#include <chrono>
#include <span>
#include <string>

#include "generator/core/generator_profile.h"
#include "generator/core/synthesis.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

// One row of a device's frequency-range table, by range code 1..8.
struct GenRangeRow {
    const char* caption;
    int32_t code;
    int32_t decimals;
    uint8_t filterCode;  // the output filter (USB) or the sample clock (parallel port)
    double minimum, maximum;
    const char* unit;
    double stepDivisor;  // slider step = minimum / stepDivisor
    double tolerance;    // of the decade-boundary test
};

// What the device reports to its panel.
class GeneratorLinkPort {
  public:
    virtual ~GeneratorLinkPort() = default;
    virtual void linkMessage(const std::string& text) = 0;  // information, OK
    // The device cannot be reached (its port will not open): the panel shows it as such.
    virtual void linkUnreachable() = 0;
    virtual void linkStartupEnded() = 0;  // enable the panel, redraw the read-out
};

class GeneratorDevice {
  public:
    using Clock = std::chrono::milliseconds;
    virtual ~GeneratorDevice() = default;

    // --- model data
    // The frequency ranges by code 1..8 (index code - 1).
    virtual std::span<const GenRangeRow, 8> ranges() const = 0;
    // The panel of this generator model.
    virtual const GeneratorProfile& profile() const = 0;
    // The settings file of the panel ("FGen7700.ini").
    virtual const char* settingsFile() const { return profile().settingsFile; }
    // The keys of the settings file that belong to this device (port name, sync mode, gain),
    // read at the panel's creation and written at its close.
    virtual void readSettings(const IniFile& ini) = 0;
    virtual bool writeSettings(IniFile& ini) const = 0;

    // --- link
    virtual void connectPanel(GeneratorLinkPort& panel) = 0;
    virtual void setDemoMode(bool demo) = 0;
    // The first connection, right after the panel's creation. True when the panel is to wait
    // (disabled, "LOADING...") until linkStartupEnded; a device without a start-up answers false.
    virtual bool startup() = 0;
    // Whether a connection has been started and not yet ended (the panel's close stops it).
    virtual bool starting() const = 0;
    virtual void tick(Clock now) = 0;  // the link's timers, a keep-alive
    // The panel's close: ends a start-up still running and lets the link go idle; the next
    // startup() connects again.
    virtual void shutdown() = 0;

    // --- the apply step and the computation
    // The apply step's device part before the read-outs, with the present waveform: the
    // settings block built without sending it, a sample count chosen, a stopped run.
    virtual void prepareApply() = 0;
    // `laske`: the table and settings from the state, then the transfer (the load, or the
    // output-off sequence while GenOutputOff is set). GenBusy is set until the transfer ended.
    virtual void laske(const SynthesisHooks& hooks) = 0;
    // The apply step when only the offset changed (GenSettingsOnly): the settings alone, and
    // whatever the preview needs. GenBusy is set until the transfer ended.
    virtual void applySettingsOnly(const SynthesisHooks& hooks) = 0;
    // `asetus`: the settings from the state, sent unless the output is off; clears GenBusy.
    virtual void asetus() = 0;
    // `Disable`'s device part: the output off.
    virtual void disableOutput() = 0;
    // A repetition tick (the USB generator's burst trigger).
    virtual void burstTrigger() = 0;

    // --- what a model adds to the panel's controls
    // A range button's row was taken into the state: the device's own fields of that range.
    // Returns the text of the sweep panel's unit labels for the range, or nullptr to leave them.
    virtual const char* rangeSelected(const GenRangeRow& /*row*/) { return nullptr; }
    // The sweep entries, when this generator sweeps its own table: each limit brought into the
    // selected sweep range, the entries rewritten, the sweep shape built. `unitIsKHz` when the
    // entries' unit labels read "kHz". False: the panel's own sweep (start, stop, time) applies.
    virtual bool readSweepEntries(std::string& /*start*/, std::string& /*stop*/,
                                  bool /*unitIsKHz*/) {
        return false;
    }
    // The Fine Tune window's amplitude slider position of the stored gain, and the gain the
    // slider's position sets.
    virtual int fineTuneGainPosition() const = 0;
    // The entries of one period of the output table, for the preview.
    virtual int previewPeriodEntries() const { return kDeviceTableEntries; }
    virtual void setFineTuneGain(int position) = 0;
};

}  // namespace vaskoria
