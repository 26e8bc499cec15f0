/*
 * Turns writes to the port's data and control lines back into the frames they carry. Data is only
 * remembered; writeControl() finds the edges, strobe() acts on the data byte standing at that
 * moment, and endFrame() classifies what was gathered once select-in falls. The latched words
 * outlive a frame, so a load is checked against the latest ones, whichever frame brought them.
 */
#include "tests/support/simulated_parallel_generator.h"

namespace vaskoria::testing {

namespace {
constexpr uint8_t kGeneratorLines = kLptControlStrobe | kLptControlSelectIn;
}

// Each code step divides by ten: code 0 is 32 MHz, code 3 is 32 kHz, code 5 is 320 Hz.
double SimulatedParallelGenerator::Words::clockHz() const {
    double hz = 32e6;
    for (int code = clockCode(); code > 0 && code <= 5; --code) hz /= 10.0;
    return hz;
}

void SimulatedParallelGenerator::writeControl(uint8_t value) {
    value &= kLptControlLines;
    const uint8_t before = control_;
    control_ = value;
    if ((before ^ value) & ~kGeneratorLines & kLptControlLines)
        faults_.push_back("control bits of the scope changed");
    const bool selectBefore = before & kLptControlSelectIn;
    const bool select = value & kLptControlSelectIn;
    // The reset comes before the strobe test, so a write raising both lines counts its strobe in
    // the new frame.
    if (!selectBefore && select) {
        shift_ = 0;
        shifts_ = 0;
        frameLatches_ = 0;
        incoming_.clear();
        incomingPadding_ = 0;
        sampleSeen_ = false;
    }
    if (select && !(before & kLptControlStrobe) && (value & kLptControlStrobe)) strobe();
    if (selectBefore && !select) endFrame();
}

void SimulatedParallelGenerator::strobe() {
    if (!(data_ & 0x40)) {
        const bool padding = data_ & 0x80;
        if (padding && sampleSeen_) faults_.push_back("padding after a sample");
        if (padding) ++incomingPadding_;
        sampleSeen_ |= !padding;
        incoming_.push_back(static_cast<uint8_t>(shift_ & 0xFF));
    } else if (!(data_ & 0x20)) {
        // Bits arrive highest first, so word 1 is shifted in before word 0.
        words_ = {static_cast<uint16_t>(shift_ & 0xFFFF), static_cast<uint16_t>(shift_ >> 16)};
        latched_.push_back(words_);
        ++frameLatches_;
    } else {
        shift_ = (shift_ << 1) | ((data_ >> 7) & 1u);
        ++shifts_;
    }
}

void SimulatedParallelGenerator::endFrame() {
    if (!incoming_.empty()) {
        // A load of the wrong size leaves the old memory and playing state in force.
        if (incoming_.size() != kMemory) {
            faults_.push_back("load of " + std::to_string(incoming_.size()) + " entries");
            return;
        }
        // The start field is one past the padding; 0 also stands for the whole memory.
        const bool wholeMemory = words_.startField() == 0 && incomingPadding_ == 0;
        // Example: 100 padding entries need start field 101, and signal() then begins at index
        // 100.
        if (!wholeMemory && words_.startField() != incomingPadding_ + 1)
            faults_.push_back("start field " + std::to_string(words_.startField()) + " after " +
                              std::to_string(incomingPadding_) + " padding entries");
        memory_ = incoming_;
        padding_ = incomingPadding_;
        ++loads_;
        playing_ = words_.run();
    } else if (frameLatches_ > 0) {
        ++wordUpdates_;
        // Words alone cannot start playing while no load has filled the memory.
        playing_ = words_.run() && !memory_.empty();
    } else if (shifts_ > 0) {
        ++stops_;
        playing_ = false;
    } else {
        keepAlives_.push_back(now_ ? now_() : std::chrono::milliseconds{0});
    }
}

std::vector<uint8_t> SimulatedParallelGenerator::signal() const {
    if (memory_.empty()) return {};
    const int start = words_.startField() == 0 ? 0 : words_.startField() - 1;
    return {memory_.begin() + std::min(start, kMemory), memory_.end()};
}

}  // namespace vaskoria::testing
