#pragma once
// The DQ710's link over the parallel port. Every transaction is framed by the select bit
// (control bit 1, set and cleared by read-modify-write so the other control lines keep what a
// generator on the same port left there). The control words are shifted in MSB first on data
// bit 0, clocked by data bit 1 falling, and latched by data bit 2 low. Samples come back two
// bits at a time: data bits 1 and 0 choose which, status bit 6 carries a high-nibble bit and
// status bit 5 a low-nibble bit; between captures status bit 5 is the busy line. Nothing is
// acknowledged: a missing device shows only as a busy line that never changes.
//
// The routines write and read the port directly, in the counts the instrument is clocked by;
// demo mode is the caller's business.

#include <cstdint>

#include "engine/core/capture_frame.h"
#include "platform/core/parallel_port.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

inline constexpr int kDq710CaptureSamples = 4080;
inline constexpr int kDq710ShortSamples = 100;
inline constexpr int kDq710FillSamples = 16;  // after the samples: their sum >> 12
inline constexpr int kDq710LeadingGroups = 16;

inline constexpr uint8_t kDq710SelectBit = 0x02;  // control register
inline constexpr uint8_t kDq710BusyBit = 0x20;    // status: busy, and the low-nibble bit
inline constexpr uint8_t kDq710HighBit = 0x40;    // status: the high-nibble bit

// Status reads per select pattern.
inline constexpr int kDq710StatusReads = 2;
inline constexpr int kDq710SlowStatusReads = 4;

// Leading clock groups of a full read: one more on the 800 S/s ranges in free run.
int dq710LeadingGroups(Dq710Words words);

class Dq710Link {
  public:
    explicit Dq710Link(ParallelPort& port) : port_(port) {}

    // The transfer of both words: 0xFF, select on (10 writes), 32 bits as 0xFE+b then 0xFC+b,
    // the load pulse 0xFB and 0xFF, select off.
    void sendWords(Dq710Words words);
    // One poll of the busy line: select on (5 writes), one status read, select off (2 writes).
    // True when the capture is complete (status bit 5 low).
    bool readyPoll();
    // Reads `count` samples into CH1 elements 0..count-1 of `frame` (the low 16 bits of each
    // element), after `leadingGroups` discarded groups, with `statusReads` reads per pattern,
    // and stores the sum >> 12 into the 16 elements that follow. Returns the sum.
    uint32_t readSamples(CaptureFrame& frame, int count, int leadingGroups, int statusReads);

    ParallelPort& port() { return port_; }

  private:
    void select(bool on, int writes);
    void data(uint8_t value, int writes = 1);

    ParallelPort& port_;
};

}  // namespace vaskoria
