#pragma once
// The receive queue the instrument's driver keeps on other systems: bytes the chip has sent
// and the program has not read yet. libftdi reads only on request, so the link drains the chip
// into this buffer whenever it is asked how many bytes are queued or to read, and a read of
// n bytes waits, up to a time limit, for the chip to deliver them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

namespace vaskoria {

class ReceiveBuffer {
  public:
    // Reads what the chip holds now into `dest`: the byte count (0 when nothing is there)
    // or a negative value on a USB error.
    using Source = std::function<int(std::span<uint8_t> dest)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Pause = std::function<void()>;

    static constexpr std::size_t kDefaultCapacity = 1 << 20;

    explicit ReceiveBuffer(std::size_t capacity = kDefaultCapacity);
    ReceiveBuffer(std::size_t capacity, Clock clock, Pause pause);

    // Drains the chip until it has nothing more or the buffer is full (the chip then holds
    // the rest). False on a USB error; what was taken before it stays queued.
    bool fill(const Source& source);
    // Up to dest.size() bytes: from the buffer, then from the chip until enough have come or
    // `limit` has passed. False on a USB error; `got` counts the bytes delivered anyway.
    bool read(std::span<uint8_t> dest, std::chrono::milliseconds limit, const Source& source,
              std::size_t& got);

    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }

  private:
    std::size_t take(std::span<uint8_t> dest);

    std::size_t capacity_;
    Clock clock_;
    Pause pause_;
    std::deque<uint8_t> bytes_;
};

}  // namespace vaskoria
