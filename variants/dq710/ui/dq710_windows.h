#pragma once
// What the DQ710 builds put into the master's windows: the hardware setup's address and speed
// of the oscilloscope's own parallel port, the circuit analyser's profile of the
// build with the DQ710's "Frequency Step" and "Wait Time" lists, the one-trace "Color" dialog
// behind Options "Colors...", the annotation drawn line by line, and the "Print Preview" of the
// screen picture alone; the "Extended calibration time" wait with its start timer and its close
// that calibrates (where the build has the window); and the generator panel's device of the
// build (the USB generator found by discovery, or the parallel-port generator). Made after the
// program's windows and kept while they live.

#include <memory>

#include "generator/core/bode_tables.h"
#include "generator/ui/generator_panel_host.h"

namespace vaskoria {

struct ScopeWindows;

namespace dq710 {
class TBtnBottomDlg2;
class CalibrationWaitPort;
class CalibrationWaitWindow;
}  // namespace dq710

class Dq710Windows {
  public:
    Dq710Windows(ScopeWindows& windows, const bode::BodeProfile& analyser,
                 GeneratorDeviceMaker generator);
    ~Dq710Windows();
    Dq710Windows(const Dq710Windows&) = delete;
    Dq710Windows& operator=(const Dq710Windows&) = delete;

    dq710::TBtnBottomDlg2& colourDialog() { return *colours_; }
    // The "Extended calibration time" wait; null in a build without the window.
    dq710::CalibrationWaitWindow* calibrationWait() { return wait_.get(); }

  private:
    ScopeWindows& windows_;
    std::unique_ptr<dq710::TBtnBottomDlg2> colours_;
    std::unique_ptr<dq710::CalibrationWaitPort> waitHandlers_;
    std::unique_ptr<dq710::CalibrationWaitWindow> wait_;
};

}  // namespace vaskoria
