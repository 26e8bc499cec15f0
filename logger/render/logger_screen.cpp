/*
 * Supplies the logger's own marks for the shared recorder screen: the voltage read-out, the value
 * read-outs, the autosave texts and the top grid line. Values and positions come from the screen's
 * model, profile and geometry. The object's own fields say whether an autosave file is chosen,
 * whether it is being written, and whether the drawing is for print. Those fields must be up to
 * date before texts or liveReadouts runs.
 */
#include "logger/render/logger_screen.h"

#include <algorithm>
#include <cmath>

namespace vaskoria::logger {

// The low byte is red and the third byte is blue, so 0x0000FF gives pure red and 0xFF0000 pure
// blue. The top byte is ignored.
QColor loggerColor(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Both markers are held at the graticule's top edge, and 32 pixels make one division. At 0.5 volts
// per division, markers at 100 and 164 give 0.5 * 64 / 32, shown as "dV: 1.00V".
QString LoggerScreenDrawing::voltReadout(const recorder::RecorderScreen& screen,
                                         int channel) const {
    const int top = screen.geometry().top;
    const int y1 = std::max(screen.voltMarkerY(0), top);
    const int y2 = std::max(screen.voltMarkerY(1), top);
    const double perDivision = screen.model().channel(channel).voltsPerDiv;
    return QStringLiteral("dV: ") +
           QString::number(perDivision * std::abs(y1 - y2) / 32.0, 'f', 2) + QStringLiteral("V");
}

void LoggerScreenDrawing::texts(recorder::RecorderScreen& screen) const {
    const auto& profile = screen.profile();
    const auto& g = screen.geometry();
    const auto& m = screen.model();
    if (m.valueReadoutsShown)
        for (int c = 1; c <= profile.channels; ++c)
            if (m.channel(c).on)
                screen.TulostaTeksti(m.channel(c).valueReadout + QStringLiteral("   "),
                                     g.left + profile.texts.valueReadoutX[size_t(c - 1)],
                                     screen.channelColour(c), g.textY);
    // A print skips the autosave texts, but the value read-outs above are already drawn by then.
    if (autosaveFile.isEmpty() || blackWhite) return;
    const auto ink = screen.colours().channel[0];
    screen.writeBoldText(QStringLiteral("AUTOSAVE ON"), g.left + profile.texts.autosaveOnX, ink,
                         false, profile.texts.topY);
    if (autosaving)
        screen.TulostaTeksti(QStringLiteral("SAVING DATA TO FILE: ") + autosaveFile,
                             g.left + profile.texts.savingToX, ink, g.textY);
}

void LoggerScreenDrawing::afterTraces(recorder::RecorderScreen& screen) const {
    // A trace along the top edge takes the grid line off: the line is drawn again.
    auto& canvas = screen.canvas();
    const auto& g = screen.geometry();
    // Copy mode makes the line cover what is there. NotXor is set again at the end and is the mode
    // this method leaves behind.
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenColor(screen.colours().darkGrid);
    canvas.line(g.left, g.top, g.left + g.gridWidth, g.top);
    canvas.setPenMode(PenMode::NotXor);
}

void LoggerScreenDrawing::liveReadouts(recorder::RecorderScreen& screen) const {
    // While rows are being saved, the line at textY belongs to the "SAVING DATA TO FILE" text.
    if (autosaving) return;
    const auto& profile = screen.profile();
    const auto& g = screen.geometry();
    const auto& m = screen.model();
    // The blanks cover a longer earlier read-out.
    constexpr std::array<int, 4> kBlanks{9, 7, 8, 8};
    for (int c = 1; c <= profile.channels; ++c)
        if (m.channel(c).on)
            screen.overlayText(m.channel(c).valueReadout + QString(kBlanks[size_t(c - 1)], ' '),
                               g.left + profile.texts.valueReadoutX[size_t(c - 1)], g.textY,
                               screen.channelColour(c));
}

}  // namespace vaskoria::logger
