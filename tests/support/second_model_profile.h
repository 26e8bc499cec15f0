#pragma once
// Two more oscilloscope models for the tests.
//
// secondModelProfile(): the DQU7700's tables without the "1s" row (every later row one place
// earlier) under a settings-section suffix of its own. Code that found rows by their place in
// a table selects the wrong row here.
//
// oneChannelModelProfile(): a smaller model with one channel, no probes, no logic analyser,
// no Delay tab and no 1 GS/s row; every button has a name and caption of its own ("VoltsA0",
// "CouplingDc" ...), the time/div rows are the DQU7700's real-time rows from "500ms" to
// "0.1us", and the remote-control indexes are three rows of its own ("10ms", "1ms", "0.1ms").
// It has no math items, transient recorder or big screen; its build makes a smaller window list
// (no generator, circuit analyser, recorder or big screen) and has texts and files of its own
// (no driver help). Code that names a DQU7700 control or text, or builds what the model does
// not have, fails here.

#include "engine/core/model_profile.h"

namespace vaskoria::testing {

const ModelProfile& secondModelProfile();
const ModelProfile& oneChannelModelProfile();

}  // namespace vaskoria::testing
