#pragma once
// The DQ710 and M4460 builds with the parallel-port generator panel: the model's profile with
// the generator on the oscilloscope's own port (no USB generator link, no first connection of
// the panel) and the build's own instance lock.

#include "engine/core/model_profile.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

const ModelProfile& dq710LptProfile(Dq710Model model);

}  // namespace vaskoria
