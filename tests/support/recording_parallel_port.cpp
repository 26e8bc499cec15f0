/*
 * Each port call goes through record(), which either extends the last run or starts a new one, so
 * the log keeps the order of accesses. Writes are logged before they reach the device, while reads
 * ask the device or the model first, because the entry holds the answered value.
 */
#include "tests/support/recording_parallel_port.h"

#include <cstdio>

namespace vaskoria::testing {

void RecordingParallelPort::record(LptAccess access, uint8_t value) {
    // Only the newest run may grow: D(FF), D(FF), C(09), D(FF) gives three runs, the first with
    // count 2. Merging into an older run would lose the order.
    if (!log_.empty() && log_.back().access == access && log_.back().value == value) {
        ++log_.back().count;
        return;
    }
    log_.push_back({access, value, 1});
}

void RecordingParallelPort::writeData(uint8_t value) {
    record(LptAccess::WriteData, value);
    data_ = value;
    if (device_) device_->writeData(value);
}

uint8_t RecordingParallelPort::readStatus() {
    uint8_t value = device_ ? device_->readStatus() : status_;
    record(LptAccess::ReadStatus, value);
    return value;
}

uint8_t RecordingParallelPort::readControl() {
    uint8_t value = device_ ? device_->readControl() : control_;
    record(LptAccess::ReadControl, value);
    return value;
}

void RecordingParallelPort::writeControl(uint8_t value) {
    record(LptAccess::WriteControl, value);
    // The log and the device get the whole byte; only the model drops the bits outside the control
    // lines.
    control_ = value & kLptControlLines;
    if (device_) device_->writeControl(value);
}

uint64_t RecordingParallelPort::count(LptAccess access) const {
    uint64_t total = 0;
    for (const LptRun& run : log_)
        if (run.access == access) total += run.count;
    return total;
}

uint64_t RecordingParallelPort::accesses() const {
    uint64_t total = 0;
    for (const LptRun& run : log_) total += run.count;
    return total;
}

std::string RecordingParallelPort::describe(std::size_t from, std::size_t limit) const {
    // Indexed by the numeric value of LptAccess, so the order must follow the enum.
    static constexpr const char* kNames[] = {"D", "rS", "rC", "C"};
    std::string text;
    for (std::size_t i = from; i < log_.size() && i < from + limit; ++i) {
        // The longest entry, such as "rS(FF)x" with a 20-digit count, a space and the terminator,
        // takes 29 bytes.
        char entry[40];
        const LptRun& run = log_[i];
        if (run.count == 1)
            std::snprintf(entry, sizeof entry, "%s(%02X) ", kNames[int(run.access)], run.value);
        else
            std::snprintf(entry, sizeof entry, "%s(%02X)x%llu ", kNames[int(run.access)], run.value,
                          static_cast<unsigned long long>(run.count));
        text += entry;
    }
    if (log_.size() > from + limit) text += "...";
    return text;
}

}  // namespace vaskoria::testing
