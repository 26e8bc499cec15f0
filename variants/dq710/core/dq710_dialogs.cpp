/*
 * Turns list items, colours, memo lines and page sizes into plain values for a window to show, and
 * runs the steps of the calibration wait. The free functions keep no state, and the item lookups
 * return nothing when there is no match. CalibrationWait alone holds state: its timer stops after
 * one firing, and its two handlers share a wait flag that belongs to the caller.
 */
#include "variants/dq710/core/dq710_dialogs.h"

#include <cmath>

#include "platform/core/numeric.h"

namespace vaskoria::dq710 {

namespace {

int rounded(double v) {
    return static_cast<int>(roundHalfEven(v));
}

}  // namespace

std::optional<double> frequencyStepOfItem(int item) {
    if (item < 0 || item >= int(kFrequencySteps.size())) return std::nullopt;
    return kFrequencySteps[std::size_t(item)];
}

std::optional<int> frequencyStepItem(double step) {
    // The tolerance is relative, so it shrinks with the step: 1e-13 for 0.0001. A step that is off
    // only by arithmetic rounding still finds its item.
    for (std::size_t i = 0; i < kFrequencySteps.size(); ++i)
        if (std::fabs(kFrequencySteps[i] - step) <= kFrequencySteps[i] * 1e-9) return int(i);
    return std::nullopt;
}

std::optional<int32_t> waitTimeOfItem(int item) {
    if (item < 0 || item >= int(kWaitTimes.size())) return std::nullopt;
    return kWaitTimes[std::size_t(item)];
}

std::optional<int> waitTimeItem(int32_t seconds) {
    for (std::size_t i = 0; i < kWaitTimes.size(); ++i)
        if (kWaitTimes[i] == seconds) return int(i);
    return std::nullopt;
}

std::array<PreviewLine, 4> colourPreviewLines(const ScreenColors& c) {
    // Undoes the not-xor drawing beforehand, so shownColour gives the wanted colour back: on
    // background 0x000000, colour 0x0000FF gets pen 0xFFFF00, and ~(0xFFFF00 ^ 0) & 0xFFFFFF is
    // 0x0000FF again.
    const auto xorPen = [&](uint32_t colour) { return ~(c.ColorBackground ^ colour) & 0xFFFFFFu; };
    return {{{10, xorPen(c.ColorCh1), true},
             {34, c.ColorDarkGrid, false},
             {58, c.ColorBrightGrid, false},
             {82, xorPen(c.ColorTimeMarker), true}}};
}

uint32_t shownColour(const PreviewLine& line, uint32_t background) {
    return line.notXor ? ~(line.pen ^ background) & 0xFFFFFFu : line.pen;
}

std::vector<NoteLine> noteLines(const std::vector<std::string>& memo, int x, int y) {
    std::vector<NoteLine> lines;
    lines.reserve(memo.size());
    for (std::size_t i = 0; i < memo.size(); ++i)
        lines.push_back({memo[i], x, y + kNoteLineStep * int(i)});
    return lines;
}

NoteStyle noteStyle(const ScreenColors& colors, bool printColors, bool transparent) {
    NoteStyle style;
    style.colour = printColors ? 0x000000u : colors.ColorTimeMarker;
    if (!transparent) style.brush = printColors ? 0xFFFFFFu : colors.ColorBackground;
    return style;
}

void CalibrationWait::Timer1Timer() {
    timerEnabled_ = false;
    if (extendCalTime_) port_.pressRun();
}

void CalibrationWait::FormClose() {
    // Cleared first, through the reference, so a timer that fires during the later steps no longer
    // presses Run.
    extendCalTime_ = 0;
    port_.releaseRun();
    port_.hideWaitWindow();
    port_.calibrate();
    port_.applyPosition();
    port_.calibrationDone();
    port_.clearCalibrationRequest();
    port_.pressOneMillisecond();
}

PageRect picturePlace(int pageWidth, int pageHeight, int imageWidth, int imageHeight,
                      bool landscape) {
    if (pageWidth <= 0 || pageHeight <= 0 || imageWidth <= 0 || imageHeight <= 0) return {};
    PageRect r;
    if (landscape) {
        const int m = rounded(pageHeight / double(kPageMarginDivisor));
        const int height = pageHeight - 2 * m;
        const double width = double(height) * imageWidth / imageHeight;
        r.left = rounded(pageWidth / 2.0 - width / 2);
        // Built on the rounded left edge, so the width is rounded only once. Page 3000 x 2000 with
        // a 400 x 300 image: m = 200, height 1600, width 2133.3, left 433, right 2566.
        r.right = r.left + rounded(width);
        r.top = m;
        r.bottom = pageHeight - m;
    } else {
        const int m = rounded(pageWidth / double(kPageMarginDivisor));
        r.left = m;
        r.right = pageWidth - m;
        r.top = rounded(pageHeight / double(kPageMarginDivisor));
        // Page 2000 x 3000 with the same image: 1600 wide between the margins, top 300, bottom 300
        // + 1200 = 1500.
        r.bottom = r.top + rounded(double(pageWidth - 2 * m) * imageHeight / imageWidth);
    }
    return r;
}

int captionTop(const PageRect& picture, int pageHeight) {
    return picture.bottom + rounded(pageHeight / 30.0);
}

}  // namespace vaskoria::dq710
