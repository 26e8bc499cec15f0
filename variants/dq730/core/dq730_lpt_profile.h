#pragma once
// The DQ730 build: the DQ730 with the panel of the parallel-port function generators (DG71,
// M4419), which hang on the oscilloscope's own printer port. Its profile is the DQ730DG's but
// for the generator: the port's address and speed panels in the hardware setup, no
// "ShareGenvoData" link, and a generator button that makes the panel directly (the generator
// answers nothing, so there is no first connection).

#include "engine/core/model_profile.h"

namespace vaskoria {

const ModelProfile& dq730LptProfile();

}  // namespace vaskoria
