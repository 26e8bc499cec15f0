#pragma once
// What the recorder window asks of the oscilloscope window it stands in for. The oscilloscope
// window implements it (scope/ui/main_window_recorder.cpp) and connects it when it connects the
// recorder; the recorder never reaches the oscilloscope's widgets itself.

#include <QRect>

namespace vaskoria::recorder {

class RecorderScopePort {
  public:
    virtual ~RecorderScopePort() = default;
    // "Oscilloscope" (spectrum false) and "Spectrum Analyzer" (true): the waveform-parameters
    // window shown again when its item is ticked, the oscilloscope's own down volts/div,
    // coupling and (for the oscilloscope) time/div handlers pressed again, its time base and
    // trigger mode restored and its mode button put down.
    virtual void returnToScope(bool spectrum) = 0;
    // The recorder closed: the oscilloscope window is shown in the recorder's place, and the
    // generator panel's analyser items are enabled again; then, unless switching, the program
    // ends through the main window's close.
    virtual void recorderClosed(const QRect& geometry, bool switching) = 0;
    // After a return: the big screen's timer runs again when the big screen is on.
    virtual void resumeBigScreen() = 0;
    // "Function Generator": the oscilloscope's generator button; the analyser items of the
    // panel are then disabled.
    virtual void functionGenerator() = 0;
    // Options "&Colors...": the oscilloscope's colour command, which calls Colors2Click back.
    virtual void colours() = 0;
    // File "Save Settings...", "Recall Settings...".
    virtual void saveSettings() = 0;
    virtual void recallSettings() = 0;
    // The x1 or x10 probe button of a channel pressed on the oscilloscope.
    virtual void pressProbe(int channel, bool x10) = 0;
};

}  // namespace vaskoria::recorder
