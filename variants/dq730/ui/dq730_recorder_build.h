#pragma once
// The DQ730 builds' transient recorder for their program: the DQ730 recorder's model and its
// sample source over the DQ730 family's device and the program's port.

#include "scope/ui/recorder_build.h"

namespace vaskoria {

class ParallelPort;

// `port` must outlive the program's windows.
RecorderBuild dq730RecorderBuild(ParallelPort& port);

}  // namespace vaskoria
