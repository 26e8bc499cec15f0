#pragma once
// The four-channel USB recorder on a simulated HID bus. The bus lists foreign HID devices and
// any number of recorders; an opened recorder queues one input report every 10 ms of
// simulated time ([0] id 0, [1..2] tick counter, [3..6] the four inputs made raw by the
// ranges of the last output report: 255 at or over range). Output reports are recorded and a
// malformed one fails the test. Faults: unplug, replug, a short report, silence, a refused
// write, a counter jump.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/hid_device.h"

namespace vaskoria::testing {

class SimulatedRecorder {
  public:
    explicit SimulatedRecorder(std::string path);

    HidDeviceInfo info() const;

    // Inputs in volts, CH1 first.
    std::array<double, 4> volts{};
    // Tick counter of the next report.
    uint16_t counter = 0;

    // Output reports written so far (9 bytes each, byte 0 = id).
    std::vector<std::vector<uint8_t>> written;
    // Ranges in volts decoded from the last output report (30 V each before any).
    std::array<double, 4> ranges() const { return ranges_; }
    bool running() const { return running_; }

    // Faults.
    void unplug();
    void replug();
    void sendShortReport() { shortReports_ += 1; }
    void setSilent(bool silent) { silent_ = silent; }
    void failNextWrite() { failNextWrite_ = true; }
    void jumpCounter(uint16_t ticks) { counter = uint16_t(counter + ticks); }

    bool plugged() const { return plugged_; }
    int opens() const { return opens_; }

    // Advances the recorder's clock by 10 ms: one report to every open handle.
    void tick();

  private:
    friend class SimulatedHidBus;
    struct Handle;
    std::unique_ptr<HidDevice> open();
    bool acceptWrite(std::span<const uint8_t> report);

    std::string path_;
    std::array<double, 4> ranges_{30, 30, 30, 30};
    bool running_ = false;
    bool plugged_ = true;
    bool silent_ = false;
    bool failNextWrite_ = false;
    int shortReports_ = 0;
    int opens_ = 0;
    std::vector<std::weak_ptr<Handle>> handles_;
};

class SimulatedHidBus final : public HidBus {
  public:
    // A foreign HID device listed among the others (never a recorder).
    void addForeign(uint16_t vendorId, uint16_t productId, std::string path);
    void addRecorder(SimulatedRecorder& recorder) { devices_.push_back({{}, &recorder}); }

    // Simulated time: every recorder ticks once per 10 ms passed.
    void advance(std::chrono::milliseconds time);

    int enumerations = 0;

    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const HidDeviceInfo& info) override;

  private:
    struct Entry {
        HidDeviceInfo foreign;
        SimulatedRecorder* recorder = nullptr;
    };
    std::vector<Entry> devices_;
    std::chrono::milliseconds remainder_{0};
};

}  // namespace vaskoria::testing
