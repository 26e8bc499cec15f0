/*
 * Orders the steps of a load. The apply step settles N and the run bit, then either sends the
 * control words alone or goes through the computation, a redraw, one turn for events and the
 * transfer. The keep-alive pulse comes from the panel's clock through tick and, while a table is
 * computed, from a callback inside the loop.
 */
#include "variants/lptgen/core/lpt_generator.h"

namespace vaskoria {

LptGenerator::LptGenerator(GeneratorState& state, LptGeneratorState& lpt, ParallelPort& port,
                           const uint8_t& portDriverError, LptGeneratorPort& view)
    : state_(state), lpt_(lpt), driver_(state, lpt, port, portDriverError), view_(view) {}

void LptGenerator::laske() {
    view_.showComputing(true);
    lptComputeTable(state_, lpt_, [this] { keepAlive(); });
    view_.redrawPreview();
    view_.letEventsRun();
    // Packing has to follow the computation, which can change N, the amplitude range, the filter
    // flag and the offset code that the words are built from.
    packControlWords(state_, lpt_);
    state_.GenBusy = 1;
    if (state_.GenOutputOff)
        driver_.timer99();
    else
        driver_.timer77();
    view_.showComputing(false);
}

void LptGenerator::prepareApply() {
    switch (static_cast<GenWaveformCode>(state_.GenWaveform)) {
        case GenWaveformCode::Noise:
            lpt_.GenSampleCount = kLptFullMemory;
            break;
        case GenWaveformCode::Sweep:
            lpt_.GenSampleCount = kLptSweepSamples;
            lpt_.GenRunBit = 0;
            state_.GenBusy = 1;
            driver_.asetus();
            break;
        case GenWaveformCode::None:
            state_.GenOutputOff = 1;
            break;
        default:
            break;
    }
    lpt_.GenRunBit = 1;
}

void LptGenerator::applyLoad() {
    prepareApply();
    if (state_.GenSettingsOnly) {
        state_.GenSettingsOnly = 0;
        state_.GenBusy = 1;
        driver_.asetus();
        view_.redrawPreview();
        return;
    }
    laske();
}

void LptGenerator::Disable() {
    driver_.Disable();
    view_.redrawPreview();
}

void LptGenerator::laske_1() {
    lpt_laske_1(state_, [this] { keepAlive(); });
}

void LptGenerator::tick(std::chrono::milliseconds now) {
    if (!nextKeepAlive_) {
        nextKeepAlive_ = now + kKeepAliveInterval;
        return;
    }
    // One pulse covers any delay: with the deadline at 100 ms and now at 350, a single pulse goes
    // out and the next is due at 400.
    if (now < *nextKeepAlive_) return;
    Timer6Timer();
    while (*nextKeepAlive_ <= now) *nextKeepAlive_ += kKeepAliveInterval;  // missed ticks lapse
}

}  // namespace vaskoria
