/*
 * Collects the report as lines in memory until it is written out as one text. One failed result
 * marks the whole report, and only clear() removes that mark.
 */
#include "engine/core/calibration_log.h"

#include "platform/core/ini_file.h"
#include "platform/core/numeric.h"

namespace vaskoria {

int triggerThreshold(int rising, int falling) {
    // Dividing by 2.0 keeps the half for the rounding: 90 and 95 give 92.5 and so 92, 91 and 96
    // give 93.5 and so 94.
    return static_cast<int>(roundHalfEven((rising + falling) / 2.0));
}

void CalibrationReport::clear() {
    lines_ = {std::string(kCalibrationTitle), ""};
    failed_ = false;
    kept_ = false;
}

void CalibrationReport::result(std::string_view label, int value, bool ok) {
    lines_.push_back(std::string(label) + std::to_string(value) + "\t" + (ok ? "OK" : "FAIL"));
    if (!ok) failed_ = true;
}

void CalibrationReport::position(std::string_view label, int level) {
    lines_.push_back(std::string(label) + std::to_string(level));
}

void CalibrationReport::edge(std::string_view label, int value) {
    lines_.push_back(std::string(label) + std::to_string(value) + "\t");
}

void CalibrationReport::kept(std::string_view label, int previous) {
    // The empty line and the heading go in once, before the first kept item, so results added
    // later would land below them.
    if (!kept_) {
        lines_.emplace_back();
        lines_.emplace_back(kCalibrationKeptTitle);
        kept_ = true;
    }
    lines_.push_back(std::string(label) + std::to_string(previous));
}

std::string CalibrationReport::text() const {
    std::string out;
    for (const auto& line : lines_) out += line + "\r\n";
    return out;
}

bool writeCalibrationLog(const std::filesystem::path& folder, const CalibrationReport& report) {
    return replaceFile(folder / kCalibrationLogName, report.text(), 0644);
}

}  // namespace vaskoria
