#pragma once
// A simulated DQ710 (or M4460 kit) oscilloscope on the parallel port, seen from the
// instrument's side: the program's accesses reach it through a RecordingParallelPort (or the
// ppdev shim). It acts only while the select bit (control bit 1) is set. Its shift register
// takes data bit 0 on each fall of data bit 1 and latches the two words (A, then B) when data
// bit 2 falls, after exactly 32 bits; it decodes them per model on its own tables. A frame
// that reads the status with no data written is a busy poll (status bit 5 high while a capture
// is under way); a frame that writes select patterns and reads is a memory read: each fall of
// data bit 1 moves to the next sample, data bits 1 and 0 choose which two bits status bits 6
// and 5 show. A frame that breaks the protocol fails the running test.
//
// Behind it stands a linear analog model: the ADC level follows the offset byte (the
// calibration and position terms the host adds into it) with per-range and per-time-base
// offset errors the test sets; the trigger fires where the input crosses the level the nibble
// selects, on the selected edge; a capture takes 4096 samples at the decoded rate, the trigger
// at sample 1024. Time is the test's clock plus one microsecond per port access.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/parallel_port.h"

namespace vaskoria::testing {

class SimulatedDq710 final : public ParallelPort {
  public:
    enum class Model : uint8_t { Dq710, M4460 };
    using Signal = std::function<double(double)>;  // volts at simulated seconds

    explicit SimulatedDq710(Model model = Model::Dq710);

    // ParallelPort, the instrument's side.
    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override;

    // The test's clock (simulated); without one only port accesses pass time.
    std::function<std::chrono::milliseconds()> clock;

    // The analog model.
    Signal ch1;                  // default 0 V
    double countsPerDiv = 32.0;  // ADC counts per division of the range
    // ADC counts per step of the offset byte: a larger byte gives a lower level.
    double countsPerOffsetStep = -1.0;
    int offsetZero = 128;  // offset byte giving level 128 at 0 V without errors
    // Extra offset steps the device needs per range (row 0 "3V" .. 5 "10mV") and per
    // time-base class (0 = 32 MS/s .. 6 = 800 S/s).
    std::array<int, 6> rangeError{};
    std::array<int, 7> timeBaseError{};

    // Faults.
    bool absent = false;  // no device: every status read answers 0x7F, nothing is decoded
    bool busyNever = false;
    std::chrono::milliseconds readyDelay{0};  // extra time before the busy line falls
    std::chrono::milliseconds riseDelay{0};   // the busy line stays low this long after arming

    // What the device holds.
    uint16_t wordA() const { return a_; }
    uint16_t wordB() const { return b_; }
    // Every latch as A << 16 | B, in order.
    const std::vector<uint32_t>& latches() const { return latches_; }
    int captures() const { return captures_; }  // captures armed
    int samplesRead() const { return samplesRead_; }
    int polls() const { return polls_; }
    bool recording() const { return armed_; }
    // The last stopped capture: 4096 samples, the trigger at 1024 (empty before any stop).
    std::vector<uint8_t> capture() const;
    // Decoded state.
    int rangeRow() const { return rangeRow_; }  // -1 on GND
    bool gnd() const { return rangeRow_ < 0; }
    int timeBaseClass() const { return a_ >> 5 & 7; }
    uint8_t offsetByte() const { return static_cast<uint8_t>(b_ >> 8); }
    static double sampleRateHz(int timeBaseClass);
    // The ADC level at an input voltage with the words in force now (before clipping), and
    // clipped to a byte.
    double levelExact(double volts) const;
    uint8_t level(double volts) const;
    double now() const;  // seconds
    // The protocol violation seen (it also fails the running test; in the ppdev shim it goes
    // to the shim's report).
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    enum class Frame : uint8_t { Idle, Open, Poll, Read };

    void violation(const std::string& what);
    void latch();
    void arm();
    void stop();
    bool complete();
    double input(double t) const;
    int leadingGroups() const;

    Model model_;
    uint8_t control_ = 0;
    uint8_t data_ = 0xFF;
    bool selected_ = false;
    Frame frame_ = Frame::Idle;
    bool violated_ = false;
    std::vector<std::string> faults_;
    uint32_t shift_ = 0;
    int bits_ = 0;
    int edges_ = 0;
    uint64_t accesses_ = 0;

    uint16_t a_ = 0;
    uint16_t b_ = 0;
    int rangeRow_ = 1;
    // On GND the amplifier's error is that of the range group the gain code's bit 3 keeps
    // ("3V" or "1V").
    int gndErrorRow_ = 0;
    std::vector<uint32_t> latches_;
    int captures_ = 0;
    int samplesRead_ = 0;
    int polls_ = 0;

    // Acquisition.
    bool resetHeld_ = false;
    bool armed_ = false;
    double armTime_ = 0;
    double searchedTo_ = 0;
    bool triggered_ = false;
    double triggerTime_ = 0;
    std::vector<uint8_t> memory_;  // leading samples, then the capture
};

}  // namespace vaskoria::testing
