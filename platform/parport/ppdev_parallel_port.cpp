#include "platform/parport/ppdev_parallel_port.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace vaskoria {

namespace {

// The kernel numbers at most this many ports (PARPORT_MAX).
constexpr int kMaxPorts = 16;

std::string hex(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The first number of a base-addr file ("888\t1912\n": the base and the ECP base), or -1.
long readBaseAddress(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    char text[64];
    ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return -1;
    const char* begin = text;
    const char* end = text + got;
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    long value = -1;
    auto [next, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || next == begin || value < 0 || value > 0xFFFF) return -1;
    return value;
}

}  // namespace

PpdevParallelPort::PpdevParallelPort(PpdevRoots roots) : roots_(std::move(roots)) {}

PpdevParallelPort::~PpdevParallelPort() {
    close();
}

std::string PpdevParallelPort::findDevice(const PpdevRoots& roots, uint16_t base) {
    for (int n = 0; n < kMaxPorts; ++n) {
        std::string name = "parport" + std::to_string(n);
        if (readBaseAddress(roots.proc + "/" + name + "/base-addr") == base)
            return roots.dev + "/" + name;
    }
    return {};
}

bool PpdevParallelPort::open(uint16_t base) {
    close();
    error_.clear();
    std::string path = findDevice(roots_, base);
    if (path.empty()) {
        error_ = "No parallel port at address " + hex(base) + " (the kernel lists none in " +
                 roots_.proc + "; is the parport_pc module loaded?)";
        return false;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int code = errno;
        error_ = "Could not open " + path + ": " + strerror(code);
        if (code == EACCES || code == EPERM) error_ += " (the user must be in the group lp)";
        return false;
    }
    // Exclusive registration makes the claim fail at once when another driver or program has
    // the port, where a shared claim would wait for it.
    if (::ioctl(fd, PPEXCL) != 0) {
        error_ = "Could not register " + path + " exclusively: " + strerror(errno);
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        int code = errno;
        error_ = "Could not claim " + path + ": " + strerror(code);
        if (code == EBUSY) error_ += " (another program or the lp module holds the port)";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    devicePath_ = path;
    failed_ = 0;
    return true;
}

void PpdevParallelPort::close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
    fd_ = -1;
    devicePath_.clear();
}

void PpdevParallelPort::requireOpen(const char* operation) const {
    if (fd_ >= 0) return;
    // Callers gate every access on the port having opened (PortDriverError); reaching here is
    // a fault of the program, not of the port.
    std::fprintf(stderr, "Parallel port: %s while the port is not open\n", operation);
    std::abort();
}

void PpdevParallelPort::access(unsigned long request, uint8_t* value) {
    if (::ioctl(fd_, request, value) != 0) ++failed_;
}

void PpdevParallelPort::writeData(uint8_t value) {
    requireOpen("writeData");
    access(PPWDATA, &value);
}

uint8_t PpdevParallelPort::readStatus() {
    requireOpen("readStatus");
    uint8_t value = 0xFF;
    access(PPRSTATUS, &value);
    return value;
}

uint8_t PpdevParallelPort::readControl() {
    requireOpen("readControl");
    uint8_t value = 0;
    access(PPRCONTROL, &value);
    return value & kLptControlLines;
}

void PpdevParallelPort::writeControl(uint8_t value) {
    requireOpen("writeControl");
    // Only the four output lines: the kernel takes bit 5 as a request to turn the data lines
    // around.
    value &= kLptControlLines;
    access(PPWCONTROL, &value);
}

}  // namespace vaskoria
