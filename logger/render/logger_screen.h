#pragma once
// What the recorder/logger draws differently on the shared recorder screen: no ground markers,
// the value read-outs of the channels under the graticule (on the image, or on the live
// overlay while recording), the voltage read-out without levels, the graticule's top edge
// drawn again after the traces, the autosave texts, and marker dragging that leaves a marker
// out of view where it is.

#include <QColor>
#include <QString>

#include "recorder/render/recorder_screen.h"

namespace vaskoria::logger {

QColor loggerColor(uint32_t bgr);

class LoggerScreenDrawing final : public recorder::RecorderScreenDrawing {
  public:
    bool groundMarkers() const override { return false; }
    QString voltReadout(const recorder::RecorderScreen& screen, int channel) const override;
    void texts(recorder::RecorderScreen& screen) const override;
    void afterTraces(recorder::RecorderScreen& screen) const override;
    bool hiddenMarkersStay() const override { return true; }

    // The value read-outs on the live overlay (the image keeps the last ones drawn).
    void liveReadouts(recorder::RecorderScreen& screen) const;

    // The autosave file chosen ("AUTOSAVE ON"), and whether its rows are being written.
    QString autosaveFile;
    bool autosaving = false;
    // Printing: black on white, without the autosave texts.
    bool blackWhite = false;
};

}  // namespace vaskoria::logger
