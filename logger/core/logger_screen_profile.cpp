/*
 * Builds one constant screen profile at compile time from the logger's geometry, sample count and
 * default colours, and hands out a reference to it.
 */
#include "logger/core/logger_screen_profile.h"

namespace vaskoria::logger {

namespace {

constexpr recorder::RecorderScreenProfile kLoggerScreen = [] {
    recorder::RecorderScreenProfile p;
    p.name = "recorder/logger";
    p.imageWidth = kImageWidth;
    p.imageHeight = kImageHeight;
    p.originX = kOriginX;
    p.originY = kOriginY;
    p.divisionsAcross = 17;
    p.frameOutset = 0;
    p.fineTicks = false;
    // 567 - 10 - 2 = 555. The line below gives 299 - 149 + 127 = 277, because the integer halving
    // of 299 drops the remainder.
    p.markerRight = kImageWidth - kOriginX - 2;
    p.markerBottom = kImageHeight - kImageHeight / 2 + 127;
    p.bottomTextY = kImageHeight - 20;
    p.channels = kChannels;
    p.pageSamples = kScreenSamples;
    p.texts.rangeX = {10, 70, 130, 190};
    p.texts.timeDivX = 390;
    p.texts.timeDivSuffix = "/Div.";
    p.texts.sampleRateX = 485;
    p.texts.demoX = 240;
    p.texts.autosaveOnX = 450;
    p.texts.savingToX = 0;
    p.texts.timeReadoutX = 460;
    p.texts.voltReadoutX = 380;
    p.texts.valueReadoutX = {10, 70, 130, 190};
    // Default colours only; colours read from the settings file do not reach this constant.
    p.colours = screenColours(LoggerColors{});
    // The pens the program starts with, as written (not derived from the default colours).
    p.fixedDefaultPens = true;
    p.defaultPens = {{0x800000, 0x800080, 0x000000, 0x008000}, 0x000080};
    p.fontPoints = 8;
    return p;
}();

}  // namespace

// The profile has static storage, so a caller may keep the reference while the program runs.
const recorder::RecorderScreenProfile& loggerScreenProfile() {
    return kLoggerScreen;
}

}  // namespace vaskoria::logger
