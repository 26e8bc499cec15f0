#pragma once
// The DQ730's link over the parallel port: every transaction is framed by the select bit
// (control bit 1, set and cleared by read-modify-write so the other control bits keep what the
// generator panel left there); control and DAC words are shifted in by data writes; samples
// come back as nibbles on status bits 6..3, channel and nibble chosen by data bits 1 and 0;
// status bit 4 is the ready bit and bit 5 the phase comparator. Nothing is acknowledged: a
// missing device shows only as a ready bit that never changes and nibbles of all ones.
//
// The routines write and read the port directly, in the counts the instrument is clocked by;
// demo mode is the caller's business (the transport is never asked in demo mode).

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/parallel_port.h"
#include "variants/dq730/core/dq730_words.h"

namespace vaskoria {

class EventPump;

inline constexpr int kDq730CapturePairs = 4096;
inline constexpr int kDq730ShortPairs = 65;
inline constexpr int kDq730EtSkippedPairs = 974;
inline constexpr int kDq730EtPairs = 205;

// A short read: the bytes as read (not complemented).
struct Dq730ShortRead {
    std::array<uint8_t, kDq730ShortPairs> ch1{};  // channel A
    std::array<uint8_t, kDq730ShortPairs> ch2{};  // channel B
};

class Dq730Transport {
  public:
    explicit Dq730Transport(ParallelPort& port) : port_(port) {}

    // Plays a frame of the write routines (dq730_words.h).
    void play(const LptFrame& frame);

    // The ready poll of Run and Single: select on twice, one status read, select off twice.
    bool readyPoll();
    // The presence test's poll: the same frame with three status reads; the last one.
    uint8_t presencePoll();
    // Read_trigg: select on twice, 50 status reads, select off twice; the ready bit (0 or 0x10).
    uint8_t readTrigg();
    // The settling before the presence test: 0xFF written `count` times.
    void idle(uint32_t count);

    // LueData_730: 4096 pairs after a leading advance, complemented; channel A into `ch1`.
    void readCapture(std::span<uint8_t, kDq730CapturePairs> ch1,
                     std::span<uint8_t, kDq730CapturePairs> ch2, bool slow);
    // LueBytes_730: 65 pairs as read, every write twice, two status reads per nibble.
    Dq730ShortRead readShort();
    // The equivalent-time read: 974 pairs clocked out unread, then 205 pairs read
    // (complemented, no leading advance).
    void readEquivalentTime(std::span<uint8_t, kDq730EtPairs> ch1,
                            std::span<uint8_t, kDq730EtPairs> ch2, bool slow);
    // The phase measurement's comparator ramp on DAC 3: coarse up in steps of 10 while the
    // comparator is high, then fine down by 1 while it is low; the low byte of the result.
    uint8_t phaseRamp();

    ParallelPort& port() { return port_; }

  private:
    void selectOn(uint32_t writes);
    void selectOff(uint32_t writes);
    void data(uint8_t value, uint32_t writes);
    uint8_t status(uint32_t reads);
    // One pair: channel A high and low nibble, channel B high and low nibble.
    std::pair<uint8_t, uint8_t> readPair(uint32_t writes, uint32_t reads);

    ParallelPort& port_;
};

// ReadBytes: the reset pattern, the ready bit awaited through the pump for at most `limit`,
// the start pattern, a short read, the re-arm; the high byte the mean of CH2 samples 1..64,
// the low byte CH1's. Nothing when the device never got ready in time.
std::optional<uint16_t> dq730ReadBytes(Dq730Transport& link, const ControlInputs& in,
                                       Dq730Bits& bits, EventPump& pump,
                                       std::chrono::milliseconds limit);

}  // namespace vaskoria
