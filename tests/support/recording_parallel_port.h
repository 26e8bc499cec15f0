#pragma once
// A parallel port that logs every register access, for tests of the parallel-port
// instruments. The log is run-length: consecutive accesses of one kind with one value are one
// entry with a count, so the stop delay of 10000 equal control writes is one line.
//
// Alone it models the registers as the kernel shows them: control reads answer the last value
// written to the four control lines, status reads answer what the test set. Given a device (a
// simulated instrument, itself a ParallelPort seen from the instrument's side), it forwards
// every access to it, in order, and reads come from the device.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/parallel_port.h"

namespace vaskoria::testing {

enum class LptAccess : uint8_t { WriteData, ReadStatus, ReadControl, WriteControl };

struct LptRun {
    LptAccess access;
    uint8_t value;
    uint64_t count;
    bool operator==(const LptRun&) const = default;
};

class RecordingParallelPort final : public ParallelPort {
  public:
    RecordingParallelPort() = default;
    explicit RecordingParallelPort(ParallelPort& device) : device_(&device) {}

    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

    const std::vector<LptRun>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Accesses of one kind (all kinds when none is named), counting each of a run.
    uint64_t count(LptAccess access) const;
    uint64_t writes() const { return count(LptAccess::WriteData) + count(LptAccess::WriteControl); }
    uint64_t accesses() const;

    // The log from entry `from` on as text ("D(FF)x2 C(09)x10000 rC(01)"), for failure
    // messages; at most `limit` entries.
    std::string describe(std::size_t from = 0, std::size_t limit = 64) const;

    // The register model used without a device.
    uint8_t data() const { return data_; }
    uint8_t control() const { return control_; }
    void setStatus(uint8_t value) { status_ = value; }
    // Control lines as another user of the port left them (not logged).
    void presetControl(uint8_t value) { control_ = value & kLptControlLines; }

  private:
    void record(LptAccess access, uint8_t value);

    ParallelPort* device_ = nullptr;
    std::vector<LptRun> log_;
    uint8_t data_ = 0xFF;
    uint8_t control_ = 0;
    uint8_t status_ = 0x7F;
};

}  // namespace vaskoria::testing
