/*
 * Couples the waveform computation to the serial link of the USB generator. The computing
 * functions leave their table and settings block in the one GeneratorState that the link also
 * holds by reference, and the device then starts the link sequence that fits. GenOutputOff picks
 * the sequence or holds sending back, and GenBusy marks an apply in progress. Reports of the link
 * come back through the private GeneratorLinkPort base and go on to the panel, so a panel has to
 * be connected before the link has anything to report.
 */
#include "generator/core/usb_generator_device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/fine_tune.h"

namespace vaskoria {

namespace {

// Rows stand in code order, so code c is found at index c - 1: code 5 is the "1k" row at index 4.
constexpr GenRangeRow kRanges[8] = {
    {"0.1", 1, 3, 5, 10, 100, " mHz    ", 10, 1e-6},
    {"1", 2, 5, 4, 0.1, 1, " Hz       ", 10, 1e-6},
    {"10", 3, 4, 3, 1, 10, " Hz       ", 10, 1e-6},
    {"100", 4, 3, 2, 10, 100, " Hz       ", 10, 1e-6},
    {"1k", 5, 2, 1, 100, 1000, " Hz       ", 10, 1e-6},
    {"10k", 6, 1, 6, 1000, 10000, " Hz       ", 10, 1e-6},
    {"100k", 7, 3, 7, 10, 100, " kHz       ", 10, 1e-6},
    {"2M", 8, 2, 0, 100, 2000, " kHz       ", 5, 2e-6},
};

constexpr const char* kAboutLines[] = {"Function generator DGU7700"};
constexpr GeneratorProfile kProfile{
    .settingsFile = kGeneratorSettingsFile,
    .helpFile = "DGU7700.chm",
    .aboutLines = kAboutLines,
    .attenuator = true,
    .syncModeMsb = true,
    .hardwareSetupItem = false,
    .repetition = true,
    .dutyInPercent = false,
    .dutyMinimum = 0,
    .dutyMaximum = 1000,
    .dutyTick = 100,
    .sweepTimeAndMode = true,
    .noiseRangeButtons = {},
    .sweepRangeButtons = {},
    .noiseNote = "0 Hz to 25 MHz",
    .readoutBackground = 0xECE3E3,
    .readoutText = 0x000080,
    .editorPointsNote = "Data points max. 8192",
    .sequencerMaxFrequency = 2000000,
    .fineTuneGain = {8, 4, "-7%", "+7%"},
};

// Starts from a copy of kProfile, so a change there reaches this panel too, except in the four
// fields set here.
constexpr GeneratorProfile parallelPortScopesProfile() {
    GeneratorProfile profile = kProfile;
    profile.configurationFile = "DGU7700.bit";
    profile.configurationCopied = false;
    profile.bodeClearsLogicAnalyzer = false;
    profile.typedAmplitudeKept = false;
    return profile;
}
constexpr GeneratorProfile kParallelPortScopesProfile = parallelPortScopesProfile();

// The link reads the panel's configuration file, and leaves the settings folder alone when the
// panel keeps no copy.
GeneratorLinkSetup setupFor(GeneratorLinkSetup setup, const GeneratorProfile& profile) {
    // `setup` is a by-value copy: the profile's file name replaces whatever the caller had put
    // there, and the caller's own object stays as it was.
    setup.configurationFile = profile.configurationFile;
    if (!profile.configurationCopied) setup.settingsFolder.clear();
    return setup;
}

bool is(int32_t code, GenWaveformCode w) {
    return code == static_cast<int32_t>(w);
}

}  // namespace

const GeneratorProfile& usbGeneratorProfile() {
    return kProfile;
}

const GeneratorProfile& usbGeneratorProfileOfParallelPortScopes() {
    return kParallelPortScopesProfile;
}

std::span<const GenRangeRow, 8> usbGeneratorRanges() {
    return std::span<const GenRangeRow, 8>(kRanges);
}

// State and profile are kept by reference and must outlive the device. The link receives *this
// while the device is still being built, and panel_ is initialised after link_, so the link's
// constructor must not report anything.
UsbGeneratorDevice::UsbGeneratorDevice(GeneratorState& state, SerialPort& port,
                                       SerialPortLister& lister, EventPump& pump,
                                       GeneratorLinkSetup setup, const GeneratorProfile& profile)
    : state_(state),
      profile_(profile),
      link_(std::make_unique<GeneratorLink>(state, port, lister, pump,
                                            static_cast<GeneratorLinkPort&>(*this),
                                            setupFor(std::move(setup), profile))) {}

UsbGeneratorDevice::~UsbGeneratorDevice() = default;

// Ends the program when no panel is connected, because a report of the link would otherwise be
// lost or go through a null pointer.
GeneratorLinkPort& UsbGeneratorDevice::panel() {
    if (panel_ == nullptr) {
        std::fprintf(stderr,
                     "USB generator: a report of the link needs the generator panel, which "
                     "nobody connected.\n");
        std::fflush(stderr);
        std::abort();
    }
    return *panel_;
}

// The position runs against the trim: trim 0 is position 7, trim 7 is position 0.
int UsbGeneratorDevice::fineTuneGainPosition() const {
    return 7 - state_.GenGainTrim;
}

// The clamp keeps the stored trim within 0..7, and with it the position that
// fineTuneGainPosition() derives.
void UsbGeneratorDevice::setFineTuneGain(int position) {
    state_.GenGainTrim = std::clamp(fineTuneGainTrim(position), 0, 7);
}

void UsbGeneratorDevice::readSettings(const IniFile& ini) {
    readUsbGeneratorSettings(ini, state_);
}

bool UsbGeneratorDevice::writeSettings(IniFile& ini) const {
    return writeUsbGeneratorSettings(ini, state_);
}

// Noise and sweep build their block in the computation; every other waveform has its block
// built here and not sent.
void UsbGeneratorDevice::prepareApply() {
    const int32_t w = state_.GenWaveform;
    if (is(w, GenWaveformCode::Noise) || is(w, GenWaveformCode::Sweep)) return;
    // With the output flagged as off, the block is built but declared not to be sent, and GenBusy
    // is cleared again by the call. The result can therefore be ignored; the real flag has to come
    // back afterwards, or the next laske() would run the off sequence.
    const uint8_t held = state_.GenOutputOff;
    state_.GenOutputOff = 1;
    state_.GenBusy = 1;
    vaskoria::asetus(state_);
    state_.GenOutputOff = held;
}

void UsbGeneratorDevice::laske(const SynthesisHooks& hooks) {
    // The qualified name is needed because the member of the same name hides the free function.
    // GenBusy is set in there and is not cleared here.
    vaskoria::laske(state_, hooks);
    if (state_.GenOutputOff)
        link_->timer99();
    else
        link_->timer77();
}

// The settings and run; then the table is computed again for the preview of the waveforms
// whose table follows the offset (the upload is held back while GenSettingsOnly is set).
void UsbGeneratorDevice::applySettingsOnly(const SynthesisHooks& hooks) {
    state_.GenBusy = 1;
    // With the output off this sends nothing and clears GenBusy; a following laske() sets it
    // again.
    asetus();
    const int32_t w = state_.GenWaveform;
    const bool computes = is(w, GenWaveformCode::Sine) || is(w, GenWaveformCode::SinXOverX) ||
                          is(w, GenWaveformCode::Noise) || is(w, GenWaveformCode::Sweep) ||
                          is(w, GenWaveformCode::Library) || is(w, GenWaveformCode::Dc);
    // Waveforms outside the list keep their present table and only have it redrawn. The hook may
    // be empty, and calling an empty std::function would throw.
    if (computes)
        laske(hooks);
    else if (hooks.drawPreview)
        hooks.drawPreview();
}

void UsbGeneratorDevice::asetus() {
    if (vaskoria::asetus(state_)) link_->timer66();
}

}  // namespace vaskoria
