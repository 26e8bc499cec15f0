/*
 * Fixes the oscilloscope recorder's screen layout and colours at compile time and hands out that
 * one constant; pens are derived separately from a colour set and its background.
 */
#include "recorder/core/recorder_screen_profile.h"

namespace vaskoria::recorder {

ScreenPenSet derivedPens(const ScreenColourSet& colours) {
    ScreenPenSet pens;
    // Every place gets a pen, drawn or not; 0xFF0000 on 0xF5FFFF gives 0xF50000, which shows as
    // 0xFF0000 on that background.
    for (size_t c = 0; c < pens.channel.size(); ++c)
        pens.channel[c] = notXorPen(colours.channel[c], colours.background);
    pens.timeMarker = notXorPen(colours.timeMarker, colours.background);
    return pens;
}

namespace {

constexpr RecorderScreenProfile kScopeRecorderScreen = [] {
    RecorderScreenProfile p;
    p.name = "oscilloscope recorder";
    p.imageWidth = 672;
    p.imageHeight = 299;
    p.originX = 672 / 2 - 320;
    p.originY = 299 / 2 - 129;
    p.divisionsAcross = 20;
    p.frameOutset = 1;
    p.fineTicks = true;
    // Needs originX set first: 672 - 16 = 656, the grid's right edge (16 + 20 x 32).
    p.markerRight = 672 - p.originX;
    // 299 - 20 - 2 = 277, one past the bottom grid line at 276.
    p.markerBottom = 299 - p.originY - 2;
    p.bottomTextY = 299 - 20;
    p.channels = 2;
    p.pageSamples = 2000;
    p.texts.rangeX = {10, 70, 0, 0};
    p.texts.timeDivX = 151;
    p.texts.sampleRateX = 352;
    p.texts.demoX = 240;
    p.texts.autosaveOnX = 450;
    p.texts.savingToX = 0;
    p.texts.timeReadoutX = 190;
    p.texts.voltReadoutX = 0;
    // The oscilloscope's colours: the math colours ride in the spare channel places.
    p.colours = {0xF5FFFF, {0xFF0000, 0x0000FF, 0xFF0080, 0xFF00FF}, 0xC0C0C0, 0x808080, 0x400080};
    return p;
}();

}  // namespace

const RecorderScreenProfile& scopeRecorderScreen() {
    return kScopeRecorderScreen;
}

}  // namespace vaskoria::recorder
