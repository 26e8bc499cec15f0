#pragma once
// The DQ710 builds' transient recorder as data: one channel on a 567 x 299 screen of 17 x 8
// divisions, 1700-sample pages, the DQ710's six volts/div buttons with its codes, the one
// default colour set with its fixed pens, the one-channel data file, and where its recording
// differs (no recorder-mode code, the plain time base sent again at each full page, "DEMO"
// written or erased at the start, the oscilloscope's time/div left alone on the way back).

#include "recorder/core/recorder_model.h"
#include "recorder/core/recorder_screen_profile.h"

namespace vaskoria {

const recorder::RecorderScreenProfile& dq710RecorderScreen();
// The DQ710's and the M4460 kit's recorder (the two differ only in the help file).
const recorder::RecorderModel& dq710RecorderModel();

}  // namespace vaskoria
