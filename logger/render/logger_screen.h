#pragma once
// The recorder/logger screen as an image: graticule, frame, screen texts, the stored traces
// and, during a recording, the live traces from the engine's point lists (so a repaint in the
// middle of a recording shows them again).

#include <QImage>

#include "logger/core/logger_engine.h"

namespace vaskoria::logger {

QColor loggerColor(uint32_t bgr);

struct ScreenLook {
    LoggerColors colors;
    bool brightGrid = false;
};

// The image of the state as it stands.
QImage renderLoggerScreen(const LoggerState& state, const ScreenLook& look);

}  // namespace vaskoria::logger
