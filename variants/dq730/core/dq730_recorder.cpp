#include "variants/dq730/core/dq730_recorder.h"

#include <array>

#include "platform/core/parallel_port.h"
#include "recorder/core/recorder_file_profile.h"
#include "variants/dq730/core/dq730_model_data.h"
#include "variants/dq730/core/dq730_scope_device.h"
#include "variants/dq730/core/dq730_words.h"

namespace vaskoria {
namespace {

// The scope recorder's screen with the DQ730's page: 17 divisions of 32 pixels from RecLeft,
// 1700 samples, no fine ticks, and its colours with fixed pens.
recorder::RecorderScreenProfile makeDq730RecorderScreen() {
    recorder::RecorderScreenProfile p = recorder::scopeRecorderScreen();
    p.name = "DQ730 recorder";
    p.originX = 672 / 2 - 273;  // RecLeft
    p.divisionsAcross = 17;
    p.fineTicks = false;
    p.markerRight = p.originX + 17 * 32;
    p.pageSamples = 1700;
    // Black, a yellow CH1 and a green CH2; the math colours ride in the spare channel places.
    p.colours = {0, {0x00FFFF, 0x00FF00, 0xFFFFFF, 0xFF00FF}, 0x800000, 0xFF0000, 0xFFFF00};
    p.fixedDefaultPens = true;
    const ScreenDefaultSet::Pens& pens = kDq730DefaultSet.pens;  // the oscilloscope screen's
    p.defaultPens = {{pens.ch1, pens.ch2, pens.math1, pens.math2}, pens.marker};
    return p;
}

using recorder::RangeOffsetSource;

// The buttons carry the DQ730's captions and codes and add the range offsets its oscilloscope
// buttons add; without a probe the x10 texts are the captions. The demo divisor is a hundred
// times the volts/div, as the USB oscilloscope's.
constexpr std::array<recorder::RangeRow, 8> kDq730RecorderRanges{{
    {"15V", "SpeedButton15v1", "SpeedButton15v2", 27, RangeOffsetSource::None, "15V", "15V", 1500,
     15, "V"},
    {"5V", "SpeedButton5v1", "SpeedButton5v2", 11, RangeOffsetSource::V5, "5V", "5V", 500, 5, "V"},
    {"1.5V", "SpeedButton1p5v1", "SpeedButton1p5v2", 29, RangeOffsetSource::None, "1.5V", "1.5V",
     150, 1.5, "V"},
    {"0.5V", "SpeedButton05v1", "SpeedButton05v2", 13, RangeOffsetSource::V5, "0.5V", "0.5V", 50,
     0.5, "V"},
    {"0.15V", "SpeedButton015v1", "SpeedButton015v2", 30, RangeOffsetSource::None, "0.15V", "0.15V",
     15, 0.15, "V"},
    {"50mV", "SpeedButton50mv1", "SpeedButton50mv2", 14, RangeOffsetSource::V5, "50mV", "50mV", 5,
     50, "mV"},
    {"15mV", "SpeedButton15mv1", "SpeedButton15mv2", 22, RangeOffsetSource::V15mV, "15mV", "15mV",
     2, 15, "mV"},
    {"5mV", "SpeedButton5mv1", "SpeedButton5mv2", 6, RangeOffsetSource::V5mV, "5mV", "5mV", 1, 5,
     "mV"},
}};
constexpr int kDq730RecorderRow1p5V = 2;  // "1.5V", where the USB oscilloscope's is "1V"

constexpr std::array<uint32_t, 8> kDq730RecorderColours{
    kDq730DefaultColors.Background,  kDq730DefaultColors.Ch1,        kDq730DefaultColors.Ch2,
    kDq730DefaultColors.Math1,       kDq730DefaultColors.Math2,      kDq730DefaultColors.Dark_Grid,
    kDq730DefaultColors.Bright_Grid, kDq730DefaultColors.Time_Marker};

constexpr uint8_t kAdvance[] = {0xFB, 0xFB, 0xFF, 0xFF};
constexpr int kAdvancePulses = 5;

}  // namespace

const recorder::RecorderScreenProfile& dq730RecorderScreen() {
    static const recorder::RecorderScreenProfile screen = makeDq730RecorderScreen();
    return screen;
}

const recorder::RecorderModel& dq730RecorderModel() {
    static const recorder::RecorderModel model{
        .name = "DQ730 recorder",
        .screen = dq730RecorderScreen(),
        .file = recorder::dq730RecorderProfile(),
        .ranges = kDq730RecorderRanges,
        .defaultRangeRow = kDq730RecorderRow1p5V,
        .demoRangeRow = kDq730RecorderRow1p5V,
        .probes = false,
        .lightSet = kDq730RecorderColours,
        .darkSet = kDq730RecorderColours,
        .dataDialogsInCurrentFolder = true,
        // Saved and printed pictures in black on white: a silver grid in a saved image, a grey
        // one on the page.
        .blackWhitePictures = true,
    };
    return model;
}

Dq730RecorderSource::Dq730RecorderSource(Dq730ScopeDevice& device, ParallelPort& port)
    : device_(device), port_(port) {}

void Dq730RecorderSource::prepare() {
    device_.powerPulse();
}

recorder::RecorderSampleSource::Outcome Dq730RecorderSource::take(
    recorder::RowEntries& entries, const std::function<bool()>& stopped) {
    if (stopped && stopped()) return Outcome::Abandoned;
    bool ready = false;
    for (int i = 0; i < kReadyPolls && !ready; ++i) ready = device_.queuedBytes().value_or(0) > 0;
    if (!ready) return Outcome::Missing;
    // The start pattern stops the instrument; the pair; then armed with the real rate.
    device_.bits().StartBit = 0;
    device_.sendControlWords();
    const auto [ch1, ch2] = readPair();
    entries[0] = ch1;
    entries[1] = ch2;
    device_.rearm();
    return Outcome::Taken;
}

void Dq730RecorderSource::data(uint8_t value, int writes) {
    for (int i = 0; i < writes; ++i) port_.writeData(value);
}

uint8_t Dq730RecorderSource::nibble(int reads) {
    uint8_t status = 0;
    for (int i = 0; i < reads; ++i) status = port_.readStatus();
    return static_cast<uint8_t>(status >> 3 & 0x0F);
}

std::pair<uint8_t, uint8_t> Dq730RecorderSource::readPair() {
    const auto selected = static_cast<uint8_t>(port_.readControl() | kDq730SelectBit);
    for (int i = 0; i < 4; ++i) port_.writeControl(selected);
    for (int pulse = 0; pulse < kAdvancePulses; ++pulse)
        for (const uint8_t value : kAdvance) port_.writeData(value);
    data(0xFF, 2);
    const uint8_t ch1High = nibble(2);
    data(0xFE, 2);
    const uint8_t ch1Low = nibble(2);
    data(0xFD, 2);
    const uint8_t ch2High = nibble(2);
    data(0xFC, 2);
    const uint8_t ch2Low = nibble(2);
    data(0xFB, 1);
    data(0xFF, 1);
    port_.writeControl(static_cast<uint8_t>(port_.readControl() & ~kDq730SelectBit));
    return {static_cast<uint8_t>(ch1High << 4 | ch1Low),
            static_cast<uint8_t>(ch2High << 4 | ch2Low)};
}

}  // namespace vaskoria
