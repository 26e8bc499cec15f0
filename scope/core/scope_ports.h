#pragma once
// The ports of ScopeCore: what the oscilloscope's core asks of the main screen and of the
// windows. Each port has exactly one implementation connected at a time, and every method is
// pure virtual: a window that does not serve a request says so in its own override. ScopeCore
// stops with a message when an operation needs a port that nobody connected.

#include <chrono>
#include <string>
#include <string_view>

#include "engine/core/front_panel.h"
#include "engine/core/scope_screen_port.h"

namespace vaskoria {

// The main window and the windows beside it, as the core's operations use them.
class ScopeWindowPort {
  public:
    virtual ~ScopeWindowPort() = default;

    // Front panel: the relay-settling timer Timer6, the "Warnings" window (not modal), the
    // 1 GS/s notice (modal for a user's click), the big screen and the annotation text.
    virtual void setTimer6(bool enabled, std::chrono::milliseconds interval) = 0;
    virtual void showProbeWarning() = 0;
    virtual void showEquivalentTimeNotice() = 0;
    virtual bool bigScreenVisible() const = 0;
    virtual bool annotationPlaced() const = 0;

    // The other instruments' twins of the panel: the circuit analyser's range, the transient
    // recorder's positions, range captions and colours.
    virtual void circuitAnalyserRange(int index, bool redraw) = 0;
    virtual void recorderPosition(int channel, int position) = 0;
    virtual void recorderRangeCaptions(int channel, bool x10) = 0;
    virtual void recorderColours() = 0;

    // Remote command 14: the main window shown in its normal state or hidden, the big-screen
    // pair hidden either way.
    virtual void showMainWindow(bool show) = 0;

    // Spectrum analyser: the window items that differ between the modes.
    virtual void setAverageMenuEnabled(bool enabled) = 0;
    virtual void setHistorySlidersEnabled(bool enabled) = 0;
    virtual void setSpectrumItems(bool spectrum) = 0;
    virtual void setCaptions(std::string_view main, std::string_view twins) = 0;
    virtual std::string loadedFileName() const = 0;
    virtual bool densityMarkersChecked() const = 0;
    virtual void showVectorAverageNote() = 0;
    virtual void bigScreenMarkerToAxis(bool logarithmic) = 0;
};

// Stops the program with a message naming the port: an operation needed a port that nobody
// connected, which is a wiring fault of the program, in every build.
[[noreturn]] void portNotConnected(const char* port, const char* operation);

}  // namespace vaskoria
