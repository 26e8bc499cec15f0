#pragma once
// The parallel port through the kernel's ppdev driver (/dev/parportN). The port is found by
// its I/O base address, the value of the settings key [Hardware] LPT4: the kernel lists each
// port's base address in /proc/sys/dev/parport/parportN/base-addr. No I/O privilege (ioperm,
// root) is ever asked for; the user needs read and write access to /dev/parportN (group lp),
// and no other driver (the lp printer module) may hold the port.
//
// The port is registered exclusively and then claimed, so a port that another program or
// driver uses fails at once instead of blocking the program. A port that cannot be found or
// opened is what the programs call `PortDriverError`: they then touch no register.
//
// Each register access is one ioctl. An access that the kernel refuses (the port vanished) is
// counted in failed(); the instruments give no answer either way, so the program carries on.

#include <cstdint>
#include <string>

#include "platform/core/parallel_port.h"

namespace vaskoria {

// Where the kernel publishes the ports; tests point these at a temporary tree.
struct PpdevRoots {
    std::string proc = "/proc/sys/dev/parport";
    std::string dev = "/dev";
};

class PpdevParallelPort final : public ParallelPort {
  public:
    explicit PpdevParallelPort(PpdevRoots roots = {});
    ~PpdevParallelPort() override;
    PpdevParallelPort(const PpdevParallelPort&) = delete;
    PpdevParallelPort& operator=(const PpdevParallelPort&) = delete;

    // Opens and claims the port whose base address is `base`. False when there is none or it
    // cannot be had; error() then says why, in words for the user. A port already open is
    // released first.
    bool open(uint16_t base);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Why the last open failed (empty after a successful one).
    const std::string& error() const { return error_; }
    // The device file in use ("/dev/parport0"), empty while closed.
    const std::string& devicePath() const { return devicePath_; }
    // Register accesses the kernel refused since the port was opened.
    uint64_t failed() const { return failed_; }

    // Finds the device file of the port at `base` from the kernel's list; empty when none.
    static std::string findDevice(const PpdevRoots& roots, uint16_t base);

    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override;
    void writeControl(uint8_t value) override;

  private:
    void requireOpen(const char* operation) const;
    void access(unsigned long request, uint8_t* value);

    PpdevRoots roots_;
    int fd_ = -1;
    std::string devicePath_;
    std::string error_;
    uint64_t failed_ = 0;
};

}  // namespace vaskoria
