/*
 * Queues the bytes a source yields and hands them out in arrival order. A read empties the queue
 * first, then alternates between draining the source and taking, until it has enough, the source
 * fails or the deadline passes. Clock and pause can be supplied by the caller.
 */
#include "platform/ftdi/receive_buffer.h"

#include <algorithm>
#include <array>
#include <thread>

namespace vaskoria {

ReceiveBuffer::ReceiveBuffer(std::size_t capacity)
    : ReceiveBuffer(
          capacity, [] { return std::chrono::steady_clock::now(); },
          [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }) {}

ReceiveBuffer::ReceiveBuffer(std::size_t capacity, Clock clock, Pause pause)
    : capacity_(capacity), clock_(std::move(clock)), pause_(std::move(pause)) {}

bool ReceiveBuffer::fill(const Source& source) {
    std::array<uint8_t, 4096> chunk{};
    while (bytes_.size() < capacity_) {
        const std::size_t room = std::min(chunk.size(), capacity_ - bytes_.size());
        const int n = source(std::span(chunk).first(room));
        if (n < 0) return false;
        if (n == 0) return true;
        // Keeps the insert inside chunk even if the source reports more than it was offered.
        const auto count = std::min(static_cast<std::size_t>(n), room);
        bytes_.insert(bytes_.end(), chunk.begin(),
                      chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return true;
}

std::size_t ReceiveBuffer::take(std::span<uint8_t> dest) {
    const std::size_t n = std::min(dest.size(), bytes_.size());
    std::copy_n(bytes_.begin(), n, dest.begin());
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

bool ReceiveBuffer::read(std::span<uint8_t> dest, std::chrono::milliseconds limit,
                         const Source& source, std::size_t& got) {
    got = take(dest);
    const auto deadline = clock_() + limit;
    while (got < dest.size()) {
        const std::size_t before = got;
        const bool ok = fill(source);
        // Taken before the error is returned, so bytes that preceded a failure still reach dest.
        got += take(dest.subspan(got));
        if (!ok) return false;
        // Checked after the fill, so a limit of 0 still asks the source once.
        if (got == dest.size() || clock_() >= deadline) break;
        if (got == before) pause_();
    }
    return true;
}

}  // namespace vaskoria
