/*
 * Sets up the simulated oscilloscope by device name and turns its counters into report lines. The
 * shim calls the first function once while it is being built, and takes a null result to mean that
 * another instrument is on the port; the second runs each time a report is written.
 */
#include "tests/support/ppdev_shim/dq710_device.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace vaskoria::testing {

// Names must match exactly. The clock is handed over to the instrument, so its time moves only as
// the caller's function says.
std::unique_ptr<SimulatedDq710> makeShimDq710(const char* device,
                                              std::function<std::chrono::milliseconds()> clock) {
    if (!device) return nullptr;
    SimulatedDq710::Model model;
    if (std::strcmp(device, "dq710") == 0) {
        model = SimulatedDq710::Model::Dq710;
    } else if (std::strcmp(device, "m4460") == 0) {
        model = SimulatedDq710::Model::M4460;
    } else {
        return nullptr;
    }
    auto scope = std::make_unique<SimulatedDq710>(model);
    scope->clock = std::move(clock);
    scope->ch1 = [](double t) { return std::sin(2 * std::numbers::pi * 1000 * t); };
    scope->offsetZero = 135;
    scope->rangeError = {0, 3, 0, 3, 0, 3};
    return scope;
}

// The device line says "dq710" for the M4460 too. With two latched words only latch0 and latch1
// are written, so a reader asking for latch2 gets -1. Each fault repeats the same key, which the
// reader gathers into a list.
void reportShimDq710(const SimulatedDq710& scope,
                     const std::function<void(const std::string&, const std::string&)>& line) {
    line("device", "dq710");
    line("latches", std::to_string(scope.latches().size()));
    // The first words the instrument took (A << 16 | B), the start-up's.
    for (std::size_t i = 0; i < scope.latches().size() && i < 4; ++i)
        line("latch" + std::to_string(i), std::to_string(scope.latches()[i]));
    line("captures", std::to_string(scope.captures()));
    line("samples_read", std::to_string(scope.samplesRead()));
    line("polls", std::to_string(scope.polls()));
    line("word_a", std::to_string(scope.wordA()));
    line("word_b", std::to_string(scope.wordB()));
    line("range_row", std::to_string(scope.rangeRow()));
    line("time_base_class", std::to_string(scope.timeBaseClass()));
    line("recording", scope.recording() ? "1" : "0");
    for (const auto& fault : scope.faults()) line("fault", fault);
}

}  // namespace vaskoria::testing
