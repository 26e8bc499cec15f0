#pragma once
// A second oscilloscope model for the tests: the DQU7700's tables without the "1s" row (every
// later row one place earlier) under a settings-section suffix of its own. Code that found rows
// by their place in a table selects the wrong row here.

#include "engine/core/model_profile.h"

namespace vaskoria::testing {

const ModelProfile& secondModelProfile();

}  // namespace vaskoria::testing
