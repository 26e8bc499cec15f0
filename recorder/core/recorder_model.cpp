/*
 * Ties the oscilloscope recorder's screen, file profile and button rows into one shared model, and
 * resolves volts/div codes against a model's own ranges rather than the global table.
 */
#include "recorder/core/recorder_model.h"

namespace vaskoria::recorder {

int RecorderModel::rangeRowOfCode(uint8_t code) const {
    for (int i = 0; i < static_cast<int>(ranges.size()); ++i)
        if (ranges[static_cast<std::size_t>(i)].voltsDivCode == code) return i;
    return -1;
}

int32_t RecorderModel::demoDivisorOf(uint8_t code) const {
    const int row = rangeRowOfCode(code);
    // An unknown code gives 1, so dividing by the result stays defined; in kRangeRows code 27
    // finds row 1 and gives 100.
    return row < 0 ? 1 : ranges[static_cast<std::size_t>(row)].demoDivisor;
}

const RecorderModel& scopeRecorderModel() {
    static const RecorderModel model{
        .name = "oscilloscope recorder",
        .screen = scopeRecorderScreen(),
        .file = masterRecorderProfile(),
        .ranges = kRangeRows,
        .defaultRangeRow = kDefaultRangeRow,
        .demoRangeRow = kDefaultRangeRow,
        .probes = true,
        .lightSet = kRecorderLightSet,
        .darkSet = kRecorderDarkSet,
        .dataDialogsInCurrentFolder = false,
    };
    return model;
}

}  // namespace vaskoria::recorder
