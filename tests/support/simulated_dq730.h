#pragma once
// A simulated DQ730 oscilloscope on the parallel port, seen from the instrument's side: the
// program's accesses reach it through a RecordingParallelPort (or the ppdev shim). It acts only
// while the select bit (control bit 1) is set, and decodes what the host shifts in: the two
// control words (latched on data bit 3 low), DAC words (loaded on bit 2 low, normal and fast
// form), the start pattern, pair reads as nibbles, the power pulse. A frame that breaks the
// protocol fails the running test.
//
// Behind it stands a linear analog model: each channel's ADC level follows its offset DAC
// (the position and calibration terms the host adds to it), with per-range and per-time-base
// offset errors the test injects; the trigger fires where the trigger DAC's threshold meets the
// input; a capture takes 4096 samples at the decoded rate from the moment the device is armed,
// on a free-running sample clock, so the phase against the trigger is jittered and the phase
// comparator (DAC 3 against that phase) measures it. Time is the test's clock plus one
// microsecond per port access.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/parallel_port.h"

namespace vaskoria::testing {

class SimulatedDq730 final : public ParallelPort {
  public:
    // Input signals in volts of simulated time in seconds.
    using Signal = std::function<double(double)>;

    SimulatedDq730();

    // ParallelPort, the instrument's side.
    void writeData(uint8_t value) override;
    uint8_t readStatus() override;
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override;

    // The test's clock (simulated); without one only port accesses pass time.
    std::function<std::chrono::milliseconds()> clock;

    // The analog model.
    Signal ch1;  // default 0 V
    Signal ch2;
    Signal ext;
    double countsPerDacStep = 1.5;            // ADC counts per offset-DAC step
    std::array<int, 2> offsetZero{128, 128};  // offset DAC giving level 128 on 15V, DC, CH1/CH2
    // Extra offset-DAC steps needed per range group (the gain code's bits 4..3: 0 "5mV",
    // 1 the "5V" group, 2 "15mV", 3 the other ranges) and per time-base rate byte.
    std::array<std::array<int, 4>, 2> rangeError{};
    struct RateError {
        uint8_t rate;
        std::array<int, 2> steps;
    };
    std::vector<RateError> rateErrors;
    // Trigger DAC value whose threshold is ADC level 128, per channel; EXT: whose threshold is
    // 0 V. Counts per trigger-DAC step.
    std::array<int, 2> triggerMid{128, 128};
    int extTriggerMid = 85;
    double triggerCountsPerStep = 96.0 / 28.0;
    // Phase comparator: the voltage (in threshold-DAC steps) at phase 0 and per sample period.
    int phaseLow = 30;
    int phaseSpan = 190;

    // Faults.
    bool absent = false;                      // no device: status reads 0xFF, nothing decoded
    std::chrono::milliseconds readyDelay{0};  // extra time before ready
    bool readyNever = false;
    bool comparatorStuckLow = false;

    // What the device was told, in order: each latch as its reset and start bits ("R1S0",
    // a "*" for the start rate 0x40), each read frame as "read N" with its advances, "power".
    std::vector<std::string> events;

    // What the device holds.
    uint16_t word0() const { return word0_; }
    uint16_t word1() const { return word1_; }
    uint8_t dac(int address) const { return dacs_[static_cast<std::size_t>(address & 7)]; }
    int latches() const { return latches_; }
    int dacLoads() const { return dacLoads_; }
    int powerPulses() const { return powerPulses_; }
    int captures() const { return captures_; }  // captures armed
    int pairsRead() const { return pairsRead_; }
    uint8_t rateByte() const { return static_cast<uint8_t>(word1_ & 0xFF); }
    double sampleRateHz(uint8_t rate) const;
    // The ADC level the model gives a channel (1 or 2) at an input voltage, with the DACs and
    // words in force now.
    int level(int channel, double volts) const;
    double levelExact(int channel, double volts) const;  // before rounding and clipping
    double now() const;                                  // seconds
    // Every protocol fault seen (each also fails the running test).
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    enum class Mode : uint8_t { None, Pending, Control, Dac, Read };

    void fault(const std::string& what) const;
    void startFrame();
    void endFrame();
    void decide(uint8_t value);
    void controlWrite(uint8_t value);
    void dacWrite(uint8_t value);
    void readWrite(uint8_t value);
    void latch(uint32_t bits);
    void loadDac(const std::vector<uint8_t>& writes);
    void arm();
    void freeze();
    bool ready();
    double input(int channel, double t) const;
    uint8_t pollStatus();

    mutable std::vector<std::string> faults_;
    uint8_t control_ = 0;
    uint8_t data_ = 0xFF;
    bool selected_ = false;
    Mode mode_ = Mode::None;
    std::vector<uint8_t> frame_;  // data writes of the current word or frame
    uint64_t accesses_ = 0;
    uint64_t frameBlockWrites_ = 0;  // consecutive 0xFB writes of this frame
    bool frameOnlyAdvance_ = true;
    int frameAdvances_ = 0;

    uint16_t word0_ = 0;
    uint16_t word1_ = 0;
    std::array<uint8_t, 8> dacs_{};
    int latches_ = 0;
    int dacLoads_ = 0;
    int powerPulses_ = 0;
    int captures_ = 0;
    int pairsRead_ = 0;

    // Acquisition.
    bool armed_ = false;
    bool resetHeld_ = false;
    bool previousStart_ = false;
    uint8_t armRate_ = 0;
    double armTime_ = 0;
    bool triggered_ = false;
    double triggerTime_ = 0;
    double doneTime_ = 0;
    double phase_ = 0;                            // of the capture, in sample periods 0..1
    std::array<std::vector<uint8_t>, 2> memory_;  // raw ADC bytes per channel, pair order
    int pointer_ = 0;
};

}  // namespace vaskoria::testing
