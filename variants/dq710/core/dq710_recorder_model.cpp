#include "variants/dq710/core/dq710_recorder_model.h"

#include <array>

#include "recorder/core/recorder_file_profile.h"

namespace vaskoria {
namespace {

constexpr int kImageWidth = 567;

// The scope recorder's screen narrowed to the DQ710's: RecLeft = width / 2 - 273, 17 divisions
// of 32 pixels, no fine ticks, one channel, 1700 samples, and the colours with fixed pens.
recorder::RecorderScreenProfile makeScreen() {
    recorder::RecorderScreenProfile p = recorder::scopeRecorderScreen();
    p.name = "DQ710 recorder";
    p.imageWidth = kImageWidth;
    p.originX = kImageWidth / 2 - 273;  // RecLeft
    p.divisionsAcross = 17;
    p.fineTicks = false;
    p.markerRight = p.originX + 17 * 32;
    p.channels = 1;
    p.pageSamples = 1700;
    // Black, a yellow CH1; the CH2 and math colours ride in the spare channel places.
    p.colours = {0, {0x00FFFF, 0x00FF00, 0xFFFFFF, 0xFF00FF}, 0x800000, 0xFF0000, 0xFFFF00};
    // The voltage read-out is the markers' difference alone.
    p.voltReadoutLevels = false;
    p.fixedDefaultPens = true;
    p.defaultPens = {{0x800000, 0x800080, 0, 0x008000}, 0x000080};
    return p;
}

using recorder::RangeOffsetSource;

// The CH1 buttons with the DQ710's captions and codes. Each adds the range offset the
// oscilloscope's button of the same caption adds, so a recording is corrected as the scope's
// trace on that range is. The demo divisor is a hundred times the volts/div.
constexpr std::array<recorder::RangeRow, 6> kRanges{{
    {"3V", "SpeedButton05v1", "", 13, RangeOffsetSource::None, "3V", "3V", 300, 3, "V"},
    {"1V", "SpeedButton02v1", "", 5, RangeOffsetSource::V5, "1V", "1V", 100, 1, "V"},
    {"0.3V", "SpeedButton01v1", "", 9, RangeOffsetSource::None, "0.3V", "0.3V", 30, 0.3, "V"},
    {"0.1V", "SpeedButton50mv1", "", 14, RangeOffsetSource::V5, "0.1V", "0.1V", 10, 100, "mV"},
    {"30mV", "SpeedButton20mv1", "", 6, RangeOffsetSource::None, "30mV", "30mV", 3, 30, "mV"},
    {"10mV", "SpeedButton10mv1", "", 10, RangeOffsetSource::V5, "10mV", "10mV", 1, 10, "mV"},
}};
constexpr int kRow1V = 1;

constexpr std::array<uint32_t, 8> kColours{0x000000, 0x00FFFF, 0x00FF00, 0xFFFFFF,
                                           0xFF00FF, 0x800000, 0xFF0000, 0xFFFF00};

}  // namespace

const recorder::RecorderScreenProfile& dq710RecorderScreen() {
    static const recorder::RecorderScreenProfile screen = makeScreen();
    return screen;
}

const recorder::RecorderModel& dq710RecorderModel() {
    static const recorder::RecorderModel model{
        .name = "DQ710 recorder",
        .screen = dq710RecorderScreen(),
        .file = recorder::dq710RecorderProfile(),
        .ranges = kRanges,
        .defaultRangeRow = kRow1V,
        .demoRangeRow = kRow1V,
        .probes = false,
        .lightSet = kColours,
        .darkSet = kColours,
        .dataDialogsInCurrentFolder = false,
        .recording = {.recorderModeCode = false,
                      .wrapSendsSettings = true,
                      .demoTextAtStart = true,
                      .handBackTimeDiv = false,
                      .handBackParameters = false,
                      .fastestKeepsSampleRate = true},
        .windowWidth = 725,
        .windowHeight = 560,
        .scrollBarStart = 1,
        .blackWhitePictures = true,
        .bitmapImagesOnly = true,
    };
    return model;
}

}  // namespace vaskoria
