#pragma once
// The calibration report: its lines (tab-separated, as the report list and "Calibration.log"
// show them), the pass limits of every result and the file in the user data folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

inline constexpr std::string_view kCalibrationLogName = "Calibration.log";
inline constexpr std::string_view kCalibrationTitle = "Calibration results:";
inline constexpr std::string_view kCalibrationKeptTitle =
    "Not applied (out of limits), the previous values are kept:";

// Labels of the result lines, each followed by the value.
namespace calibration_label {
inline constexpr std::string_view kCh1Offset2V = "CH1 offset at 2V/div      :\t";
inline constexpr std::string_view kCh2Offset2V = "CH2 offset at 2V/div      :\t";
inline constexpr std::string_view kCh1Offset1V = "CH1 offset at 1V/div   :\t";
inline constexpr std::string_view kCh2Offset1V = "CH2 offset at 1V/div   :\t";
inline constexpr std::string_view kCh1OffsetHalfV = "CH1 offset at 0.5V/div :\t";
inline constexpr std::string_view kCh2OffsetHalfV = "CH2 offset at 0.5V/div :\t";
inline constexpr std::string_view kCh1OffsetFast = "CH1 offset at 5us/div  :\t";
inline constexpr std::string_view kCh2OffsetFast = "CH2 offset at 5us/div  :\t";
inline constexpr std::string_view kCh1TriggerEdge = "CH1 Trigger :\t";
inline constexpr std::string_view kCh2TriggerEdge = "CH2 Trigger :\t";
inline constexpr std::string_view kCh1TriggerLow = "CH1 Trigger low            :\t";
inline constexpr std::string_view kCh1TriggerMid = "CH1 Trigger middle         :\t";
inline constexpr std::string_view kCh1TriggerHigh = "CH1 Trigger high           :\t";
inline constexpr std::string_view kCh2TriggerLow = "CH2 Trigger low            :\t";
inline constexpr std::string_view kCh2TriggerMid = "CH2 Trigger middle         :\t";
inline constexpr std::string_view kCh2TriggerHigh = "CH2 Trigger high           :\t";
inline constexpr std::string_view kExtTriggerMid = "EXT Trigger middle         :\t";
}  // namespace calibration_label

// Pass limits.
constexpr bool offsetBaseOk(int value) {
    return value >= 91 && value <= 165;
}
constexpr bool correctionOk(int value) {
    return value > -50 && value < 50;
}
constexpr bool triggerLowOk(int value) {
    return value >= 31 && value <= 199;
}
// The middle threshold against the low one, the high threshold against the middle one.
constexpr bool triggerAboveOk(int value, int below) {
    return value > below + 15 && value < 200;
}
constexpr bool extTriggerOk(int value) {
    return value >= 3 && value <= 99;
}

// The threshold of a rising and a falling edge search: their mean, halves to even.
int triggerThreshold(int rising, int falling);

// The report being collected.
class CalibrationReport {
  public:
    void clear();                                             // the title line and one empty line
    void result(std::string_view label, int value, bool ok);  // label, value, tab, OK/FAIL
    void position(std::string_view label, int level);         // "CH1 Y-position low\t" level
    void edge(std::string_view label, int value);             // label, value, tab
    // A failed result that was not applied: after the results, under one heading, the line's
    // label and the previous value kept in its place.
    void kept(std::string_view label, int previous);
    const std::vector<std::string>& lines() const { return lines_; }
    bool failed() const { return failed_; }
    // The lines with CR LF ends, as the file holds them.
    std::string text() const;

  private:
    std::vector<std::string> lines_;
    bool failed_ = false;
    bool kept_ = false;
};

// Replaces "Calibration.log" in `folder` with the report (a planted link is replaced, not
// followed). False when it could not be written.
bool writeCalibrationLog(const std::filesystem::path& folder, const CalibrationReport& report);

}  // namespace vaskoria
