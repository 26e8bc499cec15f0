// DQ710 port bytes as the transient recorder reads them: status-register values, round and
// round, answer every busy poll and sample read of the recorder's samples. Every take ends
// within its bounded poll, and the sample taken is the pixel row of the byte assembled.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/parallel_port.h"
#include "variants/dq710/core/dq710_recorder_source.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

class FuzzPort final : public vaskoria::ParallelPort {
  public:
    explicit FuzzPort(std::span<const uint8_t> status) : status_(status) {}
    void writeData(uint8_t) override { ++writes; }
    uint8_t readStatus() override {
        ++reads;
        if (status_.empty()) return 0xFF;
        const uint8_t v = status_[at_];
        at_ = (at_ + 1) % status_.size();
        return v;
    }
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override { control_ = value & 0x0F; }
    uint64_t writes = 0;
    uint64_t reads = 0;

  private:
    std::span<const uint8_t> status_;
    std::size_t at_ = 0;
    uint8_t control_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace vaskoria;
    FuzzPort port({data, size});
    Dq710Link link(port);
    Dq710Control control(size % 2 ? Dq710Model::Dq710 : Dq710Model::M4460, &link);
    Dq710RecorderSource source(control, &port);
    source.start();
    for (int i = 0; i < 4; ++i) {
        recorder::RowEntries entries{0, 0, 0, 0};
        const uint64_t before = port.reads;
        const auto outcome = source.take(entries, [] { return false; });
        // A poll reads once; a sample read reads twice per select pattern.
        check(port.reads - before <= uint64_t(Dq710RecorderSource::kBusyPolls) + 8);
        if (outcome != recorder::RecorderSampleSource::Outcome::Taken) check(entries[0] == 0);
        check(entries[1] == 0 && entries[2] == 0 && entries[3] == 0);
    }
    return 0;
}
