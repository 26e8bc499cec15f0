#pragma once
// The transient recorder of a build: its model (page, screen, volts/div buttons, colours, data
// file) and the maker of its sample source over the build's instrument. A build that names
// neither has the USB oscilloscope's recorder over its packets.

#include <functional>
#include <memory>

#include "recorder/scope/recorder_engine.h"

namespace vaskoria {
class ScopeCore;
}

namespace vaskoria {

struct RecorderBuild {
    const recorder::RecorderModel* model = nullptr;
    std::function<std::unique_ptr<recorder::RecorderSampleSource>(ScopeCore&)> samples;
    // The recording's clock and stamps (the system's unless a test gives its own).
    recorder::RecorderClocks clocks;
};

}  // namespace vaskoria
