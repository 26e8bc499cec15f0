#pragma once
// The DQ730 as a model profile: its eight volts/div ranges, its time/div rows (no "1s",
// "500ms" or "200ms"), the remote-control block "ShareDQ730Data" with its indexes, and its
// captions, settings suffix and builds.

#include "engine/core/model_profile.h"

namespace vaskoria {

const ModelProfile& dq730Profile();

}  // namespace vaskoria
