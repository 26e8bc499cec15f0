/*
 * Simulates recorders on a HID bus whose time moves only when the test advances it. Each open
 * creates a handle with its own report queue, owned by the program through a wrapper, while the
 * recorder keeps weak references. Ticks push reports into the queues of live handles, and writes
 * come back through the handle to set the ranges that scale later reports.
 */
#include "tests/support/simulated_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace vaskoria::testing {

// Holds a plain pointer to its recorder, so the recorder must outlive any handle still written to.
struct SimulatedRecorder::Handle final : HidDevice {
    SimulatedRecorder* owner;
    std::deque<std::vector<uint8_t>> queue;
    bool gone = false;
    bool refused = false;

    explicit Handle(SimulatedRecorder* o) : owner(o) {}
    std::size_t inputReportLength() const override { return 9; }
    bool takeReport(std::vector<uint8_t>& report) override {
        if (queue.empty()) return false;
        report = std::move(queue.front());
        queue.pop_front();
        return true;
    }
    void drain() override { queue.clear(); }
    bool write(std::span<const uint8_t> report) override {
        if (gone) return false;
        // A refusal is not returned here: the write still reports true, and the failure shows
        // through writeFailed(), which then stays set for this handle.
        if (!owner->acceptWrite(report)) refused = true;
        return true;
    }
    bool lost() const override { return gone; }
    bool writeFailed() const override { return refused; }
};

namespace {

// The open handle the caller owns; the recorder keeps a weak reference to feed it.
class HandleOwner final : public HidDevice {
  public:
    explicit HandleOwner(std::shared_ptr<HidDevice> h) : h_(std::move(h)) {}
    std::size_t inputReportLength() const override { return h_->inputReportLength(); }
    bool takeReport(std::vector<uint8_t>& r) override { return h_->takeReport(r); }
    void drain() override { h_->drain(); }
    bool write(std::span<const uint8_t> r) override { return h_->write(r); }
    bool lost() const override { return h_->lost(); }
    bool writeFailed() const override { return h_->writeFailed(); }

  private:
    std::shared_ptr<HidDevice> h_;
};

// 0 marks an unknown gain code, which the caller reports while keeping the channel's previous
// range.
double rangeOfGain(int gain) {
    switch (gain) {
        case 7:
            return 30;
        case 6:
            return 15;
        case 5:
            return 6;
        case 3:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

SimulatedRecorder::SimulatedRecorder(std::string path) : path_(std::move(path)) {}

HidDeviceInfo SimulatedRecorder::info() const {
    return {path_, kRecorderVendorId, kRecorderProductId, "Orvanta", "Recorder/Logger", "0001"};
}

std::unique_ptr<HidDevice> SimulatedRecorder::open() {
    if (!plugged_) return nullptr;
    ++opens_;
    auto handle = std::make_shared<Handle>(this);
    handles_.push_back(handle);
    return std::make_unique<HandleOwner>(handle);
}

bool SimulatedRecorder::acceptWrite(std::span<const uint8_t> r) {
    // A refused write is dropped before it is recorded, so neither `written` nor the ranges
    // change.
    if (failNextWrite_) {
        failNextWrite_ = false;
        return false;
    }
    written.emplace_back(r.begin(), r.end());
    // The size is tested first, since the later terms index into the report.
    const bool wellFormed = r.size() == 9 && r[0] == 0 && r[1] == 5 && (r[3] & 0x38) == 0 &&
                            std::all_of(r.begin() + 4, r.end(), [](uint8_t b) { return b == 0; });
    if (!wellFormed) {
        ADD_FAILURE() << "malformed output report of " << r.size() << " bytes";
        return true;
    }
    // Channel 4's code is split: bit 2 sits in byte 2 bit 6, bits 1 and 0 in byte 3 bits 7 and 6.
    // Code 5 is thus 0x40 in both bytes and selects 6 V.
    const int g4 = ((r[2] >> 6) & 1) << 2 | ((r[3] >> 7) & 1) << 1 | ((r[3] >> 6) & 1);
    const std::array<int, 4> gains{r[2] & 7, (r[2] >> 3) & 7, r[3] & 7, g4};
    for (int c = 0; c < 4; ++c) {
        const double range = rangeOfGain(gains[c]);
        if (range == 0)
            ADD_FAILURE() << "unknown gain code " << gains[c] << " on CH" << c + 1;
        else
            ranges_[c] = range;
    }
    running_ = (r[2] & 0x80) != 0;
    return true;
}

// Handles open now stay lost even after a replug, so the program has to open the recorder again.
// Reports already queued can still be taken.
void SimulatedRecorder::unplug() {
    plugged_ = false;
    for (auto& weak : handles_)
        if (auto h = weak.lock()) h->gone = true;
    handles_.clear();
}

void SimulatedRecorder::replug() {
    plugged_ = true;
}

void SimulatedRecorder::tick() {
    if (!plugged_ || silent_) {
        // A silent recorder keeps counting, so the first report afterwards shows a gap; an
        // unplugged one stands still.
        if (plugged_) counter = uint16_t(counter + 1);
        return;
    }
    std::vector<uint8_t> report(9, 0);
    report[1] = uint8_t(counter & 0xFF);
    report[2] = uint8_t(counter >> 8);
    for (int c = 0; c < 4; ++c) {
        // Example: 7.5 V in the 15 V range is 127.5, rounded to 128. Negative inputs become 0.
        const double raw = std::round(volts[c] / ranges_[c] * 255.0);
        report[3 + c] = uint8_t(std::clamp(raw, 0.0, 255.0));
    }
    // Five bytes keep the id, the counter and the first two channels.
    if (shortReports_ > 0) {
        --shortReports_;
        report.resize(5);
    }
    counter = uint16_t(counter + 1);
    std::erase_if(handles_, [](const auto& w) { return w.expired(); });
    for (auto& weak : handles_)
        if (auto h = weak.lock()) h->queue.push_back(report);
}

void SimulatedHidBus::addForeign(uint16_t vendorId, uint16_t productId, std::string path) {
    devices_.push_back({{std::move(path), vendorId, productId, "Other", "Keyboard", ""}, nullptr});
}

// Time short of a full step is carried over: 25 ms gives two ticks, and a further 5 ms the third.
void SimulatedHidBus::advance(std::chrono::milliseconds time) {
    remainder_ += time;
    while (remainder_ >= std::chrono::milliseconds(10)) {
        remainder_ -= std::chrono::milliseconds(10);
        for (auto& d : devices_)
            if (d.recorder) d.recorder->tick();
    }
}

// An id of 0 matches any vendor or product; unplugged recorders are left out.
std::vector<HidDeviceInfo> SimulatedHidBus::enumerate(uint16_t vendorId, uint16_t productId) {
    ++enumerations;
    std::vector<HidDeviceInfo> list;
    for (const auto& d : devices_) {
        if (d.recorder && !d.recorder->plugged()) continue;
        HidDeviceInfo info = d.recorder ? d.recorder->info() : d.foreign;
        if ((vendorId == 0 || info.vendorId == vendorId) &&
            (productId == 0 || info.productId == productId))
            list.push_back(std::move(info));
    }
    return list;
}

// Matched by path alone. An unplugged recorder yields null, as does an unknown path.
std::unique_ptr<HidDevice> SimulatedHidBus::open(const HidDeviceInfo& info) {
    for (auto& d : devices_) {
        if (d.recorder && d.recorder->info().path == info.path) return d.recorder->open();
        if (!d.recorder && d.foreign.path == info.path) {
            ADD_FAILURE() << "a foreign HID device was opened: " << info.path;
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace vaskoria::testing
