/*
 * Lists and opens HID devices through hidapi and runs one I/O thread for each open device. That
 * thread does the reads and writes on the handle, while callers exchange reports with it through
 * two queues under one mutex. A read failure marks the device lost and ends the thread; later
 * writes are refused, but reports already queued can still be taken.
 */
#include "platform/hid/hidapi_bus.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <cwchar>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

namespace vaskoria {

namespace {

// Reports kept for a caller that does not take them: at the recorder's 100 reports a second
// about eleven minutes. Beyond it the oldest are dropped.
constexpr std::size_t kMaxQueuedReports = 65536;
// The thread may be sitting in a read this long before it notices a queued write, a drain request
// or a stop.
constexpr int kReadLimitMs = 10;
constexpr std::size_t kMaxDescriptorBytes = 4096;

// Each character outside printable ASCII becomes one '?', and a null pointer gives an empty
// string.
std::string narrow(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) out.push_back(*text >= 0x20 && *text < 0x7F ? char(*text) : '?');
    return out;
}

class HidrawDevice final : public HidDevice {
  public:
    HidrawDevice(hid_device* handle, HidReportLayout layout) : handle_(handle), layout_(layout) {
        // Started in the body, when all the members that run() uses have been initialised.
        thread_ = std::thread([this] { run(); });
    }
    ~HidrawDevice() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        // The thread uses handle_, so it must end before the handle is closed. Reports still in
        // out_ when it sees stop_ are not sent.
        thread_.join();
        hid_close(handle_);
    }

    std::size_t inputReportLength() const override { return layout_.inputReportLength; }

    bool takeReport(std::vector<uint8_t>& report) override {
        std::lock_guard lock(mutex_);
        if (in_.empty()) return false;
        report = std::move(in_.front());
        in_.pop_front();
        return true;
    }

    void drain() override {
        std::unique_lock lock(mutex_);
        // With the thread gone nobody would answer a request, so only the queue is left to empty.
        if (lost_) {
            in_.clear();
            return;
        }
        // Each drain takes its own number, and one pass can serve several callers: with requests 3
        // and 4 pending, the thread sets drainDone_ to 4 and both waits end.
        const uint64_t wanted = ++drainRequested_;
        // The I/O thread answers within one read limit; the wait is bounded all the same.
        done_.wait_for(lock, std::chrono::milliseconds(500),
                       [&] { return drainDone_ >= wanted || lost_; });
        // Catches reports queued between the thread's own clear and this wake-up, or while the
        // wait ran out.
        in_.clear();
    }

    bool write(std::span<const uint8_t> report) override {
        std::lock_guard lock(mutex_);
        if (lost_) return false;
        // True means queued, not sent; a later failure shows only in writeFailed().
        out_.emplace_back(report.begin(), report.end());
        return true;
    }

    bool lost() const override { return lost_; }
    bool writeFailed() const override { return writeFailed_; }

  private:
    void run() {
        std::vector<uint8_t> buffer(std::max<std::size_t>(layout_.inputReportLength, 65));
        for (;;) {
            std::deque<std::vector<uint8_t>> writes;
            uint64_t drain = 0;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                // Taking the whole queue at once lets hid_write run without the mutex, so callers
                // are not held up by a transfer.
                writes.swap(out_);
                // Read under the same lock as the writes, so reports queued before a drain request
                // go out before the input is emptied.
                if (drainRequested_ > drainDone_) drain = drainRequested_;
            }
            for (const auto& report : writes) {
                const int n = hid_write(handle_, report.data(), report.size());
                // A short write counts as failed. The flag stays set, and the thread carries on.
                if (n < 0 || std::size_t(n) < report.size()) writeFailed_ = true;
            }
            if (drain) {
                // Empties what the kernel still holds for this handle (up to 64 reports).
                int n = 0;
                // A timeout of 0 returns at once: 0 when nothing is left, negative on an error.
                while ((n = hid_read_timeout(handle_, buffer.data(), buffer.size(), 0)) > 0) {
                }
                std::lock_guard lock(mutex_);
                in_.clear();
                // Records the number read at the start of the pass, so a request made during the
                // emptying gets a pass of its own.
                drainDone_ = drain;
                if (n < 0) lost_ = true;
                done_.notify_all();
                if (lost_) return;
                continue;
            }
            const int n = hid_read_timeout(handle_, buffer.data(), buffer.size(), kReadLimitMs);
            if (n < 0) {
                std::lock_guard lock(mutex_);
                lost_ = true;
                done_.notify_all();
                return;
            }
            if (n == 0) continue;
            auto report =
                normaliseHidInputReport(std::span(buffer.data(), std::size_t(n)), layout_.numbered);
            std::lock_guard lock(mutex_);
            if (in_.size() >= kMaxQueuedReports) in_.pop_front();
            in_.push_back(std::move(report));
        }
    }

    hid_device* handle_;
    HidReportLayout layout_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::vector<uint8_t>> in_;
    std::deque<std::vector<uint8_t>> out_;
    uint64_t drainRequested_ = 0;
    uint64_t drainDone_ = 0;
    bool stop_ = false;
    // Atomic because lost() reads it without the mutex. It is still set under the mutex, so a
    // waiting drain() cannot miss the change.
    std::atomic<bool> lost_{false};
    std::atomic<bool> writeFailed_{false};
    std::thread thread_;
};

}  // namespace

// For "/dev/hidraw3" this reads class/hidraw/hidraw3/device/report_descriptor below sysfsRoot. A
// path of another form, or a descriptor that is missing or empty, gives the fallback layout.
HidReportLayout hidrawReportLayout(const std::string& devicePath, const std::string& sysfsRoot) {
    HidReportLayout fallback{false, 65};
    const std::string prefix = "/dev/hidraw";
    if (devicePath.size() <= prefix.size() || devicePath.compare(0, prefix.size(), prefix) != 0)
        return fallback;
    const std::string number = devicePath.substr(prefix.size());
    // Digits alone cannot add a folder step to the path built below.
    if (number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    std::ifstream in(sysfsRoot + "/class/hidraw/hidraw" + number + "/device/report_descriptor",
                     std::ios::binary);
    if (!in) return fallback;
    std::vector<uint8_t> bytes(kMaxDescriptorBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A descriptor shorter than the buffer leaves the stream in a failed state, so the length
    // comes from gcount().
    bytes.resize(std::size_t(in.gcount()));
    if (bytes.empty()) return fallback;
    return parseHidReportDescriptor(bytes);
}

HidapiBus::HidapiBus() {
    hid_init();
}
HidapiBus::~HidapiBus() {
    hid_exit();
}

std::vector<HidDeviceInfo> HidapiBus::enumerate(uint16_t vendorId, uint16_t productId) {
    std::vector<HidDeviceInfo> list;
    hid_device_info* all = hid_enumerate(vendorId, productId);
    for (hid_device_info* d = all; d; d = d->next) {
        HidDeviceInfo info;
        info.path = d->path ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.manufacturer = narrow(d->manufacturer_string);
        info.product = narrow(d->product_string);
        info.serialNumber = narrow(d->serial_number);
        list.push_back(std::move(info));
    }
    // The strings in info are copies, so they outlive the list freed here.
    hid_free_enumeration(all);
    return list;
}

std::unique_ptr<HidDevice> HidapiBus::open(const HidDeviceInfo& info) {
    hid_device* handle = hid_open_path(info.path.c_str());
    if (!handle) return nullptr;
    // The device takes over the handle and closes it in its destructor.
    return std::make_unique<HidrawDevice>(handle, hidrawReportLayout(info.path));
}

}  // namespace vaskoria
