#pragma once
// The recorder/logger screen as an image: graticule, frame, screen texts, markers with their
// read-outs, the stored traces, the annotation and, during a recording, the live traces from
// the engine's point lists (so a repaint in the middle of a recording shows them again).
// Printing draws the same screen in black on white with a grey grid.

#include <QImage>
#include <string>

#include "logger/core/logger_engine.h"

namespace vaskoria::logger {

QColor loggerColor(uint32_t bgr);

struct ScreenLook {
    LoggerColors colors;
    LoggerPens pens = LoggerPens::defaults();
    bool brightGrid = false;
    bool blackWhite = false;  // printing
    // The autosave file chosen ("AUTOSAVE ON"), and whether its rows are being written.
    std::string autosaveFile;
    bool autosaving = false;
};

// The image of the state as it stands.
QImage renderLoggerScreen(const LoggerState& state, const ScreenLook& look);

}  // namespace vaskoria::logger
