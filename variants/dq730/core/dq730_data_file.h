#pragma once
// The DQ730's scope data file: the layout of every scope data file (engine/core/scope_data_file.h)
// with the DQ730's texts. Line 3 names the acquisition's time/div ("5us" for every 50 MS/s
// range, "0.5us" for the 1 GS/s ones), lines 6 and 7 the ranges' captions ("15V" .. "5mV").
// The reader recognises them in the DQ730 profile's order and takes only a file whose 4096 rows
// are all there with samples 0..255 (dq730_data_loader.h applies it).

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/annotation_block.h"
#include "engine/core/scope_data_file.h"

namespace vaskoria {

struct ModelProfile;

// The range caption of a screen text ("15V~" with AC coupling): the text up to its blanks and
// coupling mark.
std::string_view dq730RangeCaption(std::string_view screenText);

// The file of the capture on screen: time/div text from the acquisition, the ranges' captions.
std::string encodeDq730DataFile(std::string_view frameTimeDivText, std::string_view ch1Text,
                                std::string_view ch2Text, int ch1GroundLevel, int ch2GroundLevel,
                                std::span<const int32_t> ch1, std::span<const int32_t> ch2,
                                const Annotation* note);

// The whole file parsed; NotValid unless lines 3, 6 and 7 are recognised and every one of the
// 4096 rows carries two samples 0..255 (and the GND line two levels 0..255). Annotation lines
// are kept whole.
ScopeDataParse parseDq730DataFile(std::string_view text, const ModelProfile& model);

}  // namespace vaskoria
