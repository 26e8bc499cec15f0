#include "engine/core/model_profile.h"

// The DQU7700 build: the USB oscilloscope of the DQU7700DG build with the parallel-port
// generator panel in place of the USB generator's. It is that build's profile without the
// 1 s/div row (and so without its "60Hz" span, its sample rate and its snapshot key), with the
// handlers of this build where they differ.

#include <algorithm>
#include <array>

#include "engine/core/dqu7700_tables.h"

namespace vaskoria {

namespace {

// The rows of the USB build but the 1 s/div one.
constexpr TimeBaseId kAbsentRow = TimeBaseId::T1s;

constexpr auto kTimeBaseRowsWithoutAbsent = [] {
    std::array<TimeBaseRow, kTimeBaseRows.size() - 1> out{};
    std::size_t i = 0;
    for (const TimeBaseRow& row : kTimeBaseRows)
        if (row.id != kAbsentRow && i < out.size()) out[i++] = row;
    return out;
}();

constexpr uint8_t absentCode() {
    for (const TimeBaseRow& row : kTimeBaseRows)
        if (row.id == kAbsentRow) return row.timeBaseCode;
    return 0;
}

// No other row shares the absent row's time-base code, so its sample rate goes with it.
constexpr auto kSampleRatesWithoutAbsent = [] {
    std::array<TimeBaseSampleRate, kSampleRates.size() - 1> out{};
    std::size_t i = 0;
    for (const TimeBaseSampleRate& rate : kSampleRates)
        if (rate.timeBaseCode != absentCode() && i < out.size()) out[i++] = rate;
    return out;
}();

static_assert(std::ranges::none_of(kTimeBaseRowsWithoutAbsent,
                                   [](const TimeBaseRow& row) { return row.id == kAbsentRow; }));
static_assert(std::ranges::none_of(kSampleRatesWithoutAbsent, [](const TimeBaseSampleRate& r) {
    return r.timeBaseCode == absentCode();
}));

ModelProfile makeProfile() {
    ModelProfile p = dqu7700Profile();
    p.timeBaseRows = kTimeBaseRowsWithoutAbsent;
    p.sampleRates = kSampleRatesWithoutAbsent;
    p.defaultWidthThreshold = 1;
    p.generatorPortPanels = true;
    p.generatorLink = false;
    p.logicTailTrim = LogicTailTrim::OnlyFromBottom;
    p.placesOnlyInNormalState = true;
    p.firstRunCalibrationGeneratorOnly = true;
    p.generatorFirstConnection = false;
    p.hideScopeTakesBigScreen = true;
    return p;
}

}  // namespace

const ModelProfile& dqu7700LptProfile() {
    static const ModelProfile profile = makeProfile();
    return profile;
}

}  // namespace vaskoria
