#pragma once
// The DQ710 and its kit M4460 as model profiles: one channel with six volts/div ranges
// ("3V" .. "10mV"), nineteen time/div rows ("100ms" .. "0.1us") with the sample period in
// 1.25 ns and the samples per drawn point, seven span buttons, the window list and captions of
// the builds, the "_710" / "_4460" settings sections, and no remote-control block. What the two
// models do differently beyond the tables (GND, time-base corrections, post-processing, the
// calibration report and the snapshot keys) is Dq710ModelTraits.

#include <span>
#include <string_view>

#include "engine/core/model_profile.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

const ModelProfile& dq710Profile();
const ModelProfile& m4460Profile();
const ModelProfile& dq710ModelProfile(Dq710Model model);

// What one of the two models has beside its tables.
struct Dq710ModelTraits {
    Dq710Model model;
    std::string_view sectionSuffix;  // "_710" / "_4460"
    bool gnd;                        // the "GND" button and its handling
    bool timeBaseCorrections;        // f20us_offs, f10us_offs, f4us_offs
    bool postProcessing;             // spectrum delay, GND levelling, smoothing, median
    bool extendedCalibrationTime;    // the "Extended calibration time" window
    bool hideScopeAtStart;           // generator-only use keeps the main window hidden
    bool probePrompt;                // calibration asks for the probe to be shorted first
    int calibrationReportLines;      // stages the report names (offset, 1V, then the time bases)
};

const Dq710ModelTraits& dq710Traits(Dq710Model model);

}  // namespace vaskoria
