#pragma once
// The DQ710 builds' transient recorder for their program: the DQ710 recorder's model and its
// sample source over the family's device, which reads through whatever port the oscilloscope
// has opened (none in demo mode).

#include "scope/ui/recorder_build.h"

namespace vaskoria {

RecorderBuild dq710RecorderBuild();

}  // namespace vaskoria
