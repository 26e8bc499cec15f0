#pragma once
// A DG71/M4419 parallel-port generator as seen from the port, for tests. It watches the data
// and control lines the host writes: on each rise of control bit 0 (strobe) while bit 3
// (select-in) is set it stores the shifted sample into memory when data bit 6 is low, latches
// the two control words when data bit 5 is low, and otherwise shifts in data bit 7. A frame is
// select-in from its rise to its fall: one with stored entries is a load, one with a latch
// alone new control words, one with a few shifts a stop, one without any strobe a keep-alive.
//
// It checks what a real generator would get wrong silently and lists each as a fault: a load
// not of 32768 entries, a start field that does not match the padding before the samples,
// padding after a sample, and a change of a control bit that belongs to a scope on the same port.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/parallel_port.h"

namespace vaskoria::testing {

class SimulatedParallelGenerator final : public ParallelPort {
  public:
    static constexpr int kMemory = 32768;

    // Decoded control words.
    struct Words {
        uint16_t word0 = 0, word1 = 0;
        uint8_t offset() const { return word0 & 0xFF; }
        bool run() const { return (word0 >> 8) & 1; }
        bool tableMode() const { return (word0 >> 9) & 1; }
        int clockCode() const { return (word0 >> 10) & 7; }
        int amplitudeRange() const { return (word0 >> 13) & 7; }
        int startField() const { return word1 & 0x7FFF; }
        bool filter() const { return (word1 >> 15) & 1; }
        // The sample clock the code selects (codes 6 and 7 run at the top clock).
        double clockHz() const;
    };

    // The simulated time of each keep-alive; without a clock they are stamped 0.
    void setClock(std::function<std::chrono::milliseconds()> now) { now_ = std::move(now); }
    // Control lines as a scope on the same port left them.
    void presetControl(uint8_t value) { control_ = value & kLptControlLines; }

    void writeData(uint8_t value) override { data_ = value; }
    uint8_t readStatus() override { return 0x7F; }  // the generator drives no status line
    uint8_t readControl() override { return control_; }
    void writeControl(uint8_t value) override;

    // What it received.
    const Words& words() const { return words_; }
    // Words of every latch, in order.
    const std::vector<Words>& latched() const { return latched_; }
    // The memory of the last complete load, in the order presented (32768 entries).
    const std::vector<uint8_t>& memory() const { return memory_; }
    int loads() const { return loads_; }
    int wordUpdates() const { return wordUpdates_; }
    int stops() const { return stops_; }
    int paddingEntries() const { return padding_; }
    const std::vector<std::chrono::milliseconds>& keepAlives() const { return keepAlives_; }
    const std::vector<std::string>& faults() const { return faults_; }

    // The output: playing after a load or words with the run bit, until a stop.
    bool playing() const { return playing_; }
    // The samples it plays, one period of its memory: from the start field on.
    std::vector<uint8_t> signal() const;

  private:
    void strobe();
    void endFrame();

    std::function<std::chrono::milliseconds()> now_;
    uint8_t data_ = 0xFF;
    uint8_t control_ = 0;

    // The frame in progress.
    uint32_t shift_ = 0;
    int shifts_ = 0;
    int frameLatches_ = 0;
    std::vector<uint8_t> incoming_;
    int incomingPadding_ = 0;
    bool sampleSeen_ = false;

    Words words_;
    std::vector<Words> latched_;
    std::vector<uint8_t> memory_;
    int padding_ = 0;
    int loads_ = 0;
    int wordUpdates_ = 0;
    int stops_ = 0;
    bool playing_ = false;
    std::vector<std::chrono::milliseconds> keepAlives_;
    std::vector<std::string> faults_;
};

}  // namespace vaskoria::testing
