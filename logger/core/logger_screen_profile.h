#pragma once
// The recorder/logger's screen as the shared recorder screen draws it: a 567 x 299 image with
// seventeen divisions across, four channels, 1700 samples a screen, its text places, default
// colours and the fixed pens it draws with while the colours are the defaults.

#include "logger/core/logger_tables.h"
#include "recorder/core/recorder_screen_profile.h"

namespace vaskoria::logger {

const recorder::RecorderScreenProfile& loggerScreenProfile();

// The settings' colours as the screen takes them.
constexpr recorder::ScreenColourSet screenColours(const LoggerColors& c) {
    return {c.background, c.channel, c.darkGrid, c.brightGrid, c.timeMarker};
}

}  // namespace vaskoria::logger
