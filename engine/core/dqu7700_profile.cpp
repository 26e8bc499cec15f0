#include "engine/core/model_profile.h"

// The DQU7700's tables.

#include <array>

#include "engine/core/dqu7700_tables.h"
#include "engine/core/instrument_identity.h"

namespace vaskoria {

namespace {

// The build with the parallel-port generator panel first, then the one with the USB
// generator panel.
constexpr std::array<std::string_view, 2> kPrograms{"DQU7700", "DQU7700DG"};

constexpr ModelProfile kDqu7700{
    .model = "DQU7700",
    .mainCaption = "Oscilloscope DQU7700",
    .sectionSuffix = "_7700",
    .instanceLockFile = "DQU7700DG.lock",
    .fpgaFile = kFpgaFileName,
    .programs = kPrograms,
    .voltsDivRanges = kVoltsDivRanges,
    .defaultVoltsDivCode = 27,  // 1 V/div
    .timeBaseRows = kTimeBaseRows,
    .defaultTimeBase = TimeBaseId::T1ms,
    .defaultSpan = TimeBaseId::T05ms,  // "120k"
    .sampleRates = kSampleRates,
    .equivalentTimeSampleRateHz = 1e9,
};

}  // namespace

const ModelProfile& dqu7700Profile() {
    return kDqu7700;
}

}  // namespace vaskoria
