// DQ730 port bytes: status-register values as the instrument (or a port without one) answers
// them, fed to every read of the DQ730's link: capture reads normal and slow, the short read,
// the equivalent-time read, the comparator ramp, the trigger and presence polls and ReadBytes
// with its bounded wait. Every read ends, each byte is a complemented pair of nibbles, and
// ReadBytes' means fit their bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

#include "platform/core/event_pump.h"
#include "platform/core/parallel_port.h"
#include "variants/dq730/core/dq730_transport.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The port is the fuzzer's own and stays out of its coverage: a capture read makes some 100 000
// accesses, and counting them would take most of a run.
#define VASKORIA_FUZZ_HARNESS __attribute__((no_sanitize("coverage")))

// Status reads come from the input, round and round; writes are counted.
class FuzzPort final : public vaskoria::ParallelPort {
  public:
    explicit FuzzPort(std::span<const uint8_t> status) : status_(status) {}
    VASKORIA_FUZZ_HARNESS void writeData(uint8_t) override { ++writes; }
    VASKORIA_FUZZ_HARNESS uint8_t readStatus() override {
        if (status_.empty()) return 0xFF;
        const uint8_t v = status_[at_];
        if (++at_ == status_.size()) at_ = 0;
        return v;
    }
    VASKORIA_FUZZ_HARNESS uint8_t readControl() override { return control_; }
    VASKORIA_FUZZ_HARNESS void writeControl(uint8_t value) override { control_ = value & 0x0F; }
    uint64_t writes = 0;

  private:
    std::span<const uint8_t> status_;
    std::size_t at_ = 0;
    uint8_t control_ = 0;
};

// A wait that tries a few times and gives up: the limit, not the device, ends it.
class FewTriesPump final : public vaskoria::EventPump {
  public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        for (int i = 0; i < 8; ++i)
            if (done()) return true;
        return false;
    }
    void processPending() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace vaskoria;
    FuzzPort port({data, size});
    Dq730Transport link(port);
    for (const bool slow : {false, true}) {
        std::array<uint8_t, kDq730CapturePairs> ch1{}, ch2{};
        link.readCapture(ch1, ch2, slow);
        std::array<uint8_t, kDq730EtPairs> e1{}, e2{};
        link.readEquivalentTime(e1, e2, slow);
    }
    link.readShort();
    link.phaseRamp();
    const uint8_t t = link.readTrigg();
    check(t == 0 || t == 0x10);
    link.presencePoll();
    ControlInputs in;
    Dq730Bits bits;
    FewTriesPump pump;
    if (const auto levels = dq730ReadBytes(link, in, bits, pump, std::chrono::milliseconds(10)))
        check(bits.StartBit == 1);
    check((port.readControl() & kDq730SelectBit) == 0);  // every frame closed
    return 0;
}
