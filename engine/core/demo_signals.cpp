/*
 * Builds synthetic two-channel waveforms and plays them as capture frames in place of device
 * reads. The source waves are filled once, then scaled, shifted and clipped into two display
 * tables, from which the trigger search picks a start position and the frame writer copies
 * samples. All steps communicate through the shared DemoState, so the sources must be filled
 * before the display tables, and the tables, step and hold must be current before a search. The
 * search runs before each frame, because writing a frame advances the roll but leaves the start
 * position as it was.
 */
#include "engine/core/demo_signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/demo_state.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

// Table regions (entry indexes).
constexpr int kCh1Display = 0;
constexpr int kCh2Display = 300;
constexpr int kCh2Demo1 = 600;
constexpr int kCh1Demo1 = 900;
constexpr int kCh2Demo2 = 1200;
constexpr int kCh1Demo2 = 1500;

// "DEMO 1" from this time/div on (20 us/div).
constexpr int32_t kDemo1FromTimeDiv10ns = 2000;

// Step and hold of the time bases above 10 us/div, by m = TimeDiv10ns / 2500 rounded.
struct StepHold {
    // The row key: 50 us/div is 5000, so 5000 / 2500 + 0.5 truncates to 2 and selects step 2, hold
    // 20.
    int32_t m;
    // In bytes, two per table entry, so it must stay even and below the 600 bytes of one waveform:
    // the trigger search corrects a wrap with a single addition.
    uint16_t step;
    uint16_t hold;
};
constexpr std::array<StepHold, 14> kSlowStepHold{{{1, 2, 50},
                                                  {2, 2, 20},
                                                  {4, 2, 10},
                                                  {8, 2, 5},
                                                  {20, 2, 2},
                                                  {40, 2, 1},
                                                  {80, 4, 1},
                                                  {200, 10, 1},
                                                  {400, 20, 1},
                                                  {800, 40, 1},
                                                  {2000, 100, 1},
                                                  {4000, 200, 1},
                                                  {8000, 400, 1},
                                                  {20000, 500, 1}}};

int16_t sourceValue(double value) {
    return static_cast<int16_t>(roundHalfEven(value));
}

size_t at(int index) {
    return static_cast<size_t>(index);
}

}  // namespace

// The lower bound keeps the later division valid: 5 mV gives 0.5, which rounds half to even to 0
// and is raised to 1.
int demoDivisor(const VoltsDivRange* range) {
    if (!range) return 100;
    return std::max(1, static_cast<int>(roundHalfEven(range->voltsPerDiv * 100)));
}

DemoSignals::DemoSignals(DemoState& demo) : demo_(demo) {}

// The largest peak is 6000, so every value fits the 16-bit entries. Each wave spans whole periods
// over 300 entries and therefore joins without a jump when playback wraps.
void DemoSignals::fillSources() {
    constexpr double pi = std::numbers::pi;
    auto& table = demo_.DemoTable;
    for (int i = 0; i < kDemoWaveEntries; ++i) {
        const double x = 2 * pi * i / 300.0;  // one period over the table
        table[at(kCh1Demo1 + i)] = sourceValue(3000 * std::sin(x + pi / 9) + 2000);
        table[at(kCh2Demo1 + i)] =
            sourceValue(5000 * (std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5 +
                                std::sin(7 * x) / 7 + std::sin(9 * x) / 9));
        table[at(kCh1Demo2 + i)] = sourceValue(3000 * std::sin(5 * x) + 3000);
        table[at(kCh2Demo2 + i)] =
            sourceValue(1000 * std::sin(4 * x) + 3000 * std::sin(5 * x) + 1000 * std::sin(6 * x));
    }
}

std::string_view DemoSignals::buildDisplayTables(const DemoTableInputs& in) {
    const bool set1 = in.timeDiv10ns >= kDemo1FromTimeDiv10ns;
    const int ch1Source = set1 ? kCh1Demo1 : kCh1Demo2;
    const int ch2Source = set1 ? kCh2Demo1 : kCh2Demo2;
    // One slider unit moves the trace by two counts. With divisor 100, a source value of 5000
    // becomes 50 + 128 = 178 at position 0 and 158 at position 10.
    const int p1 = 128 - 2 * in.ch1Position;
    const int p2 = 128 - 2 * in.ch2Position;
    const int d1 = std::max(in.ch1Divisor, 1);
    const int d2 = std::max(in.ch2Divisor, 1);
    auto& table = demo_.DemoTable;
    // Clipping to 0..255 imitates an 8-bit sample and makes the later 0xFF masks lossless.
    const auto entry = [](int value) { return static_cast<int16_t>(std::clamp(value, 0, 255)); };
    for (int i = 0; i < kDemoWaveEntries; ++i) {
        table[at(kCh1Display + i)] = entry(table[at(ch1Source + i)] / d1 + p1);
        table[at(kCh2Display + i)] = entry(table[at(ch2Source + i)] / d2 + p2);
    }
    return set1 ? kDemoSet1 : kDemoSet2;
}

void DemoSignals::chooseStepAndHold(int32_t timeDiv10ns) {
    // Adding 0.5 before truncation rounds to the nearest multiple of 250: 500 (5 us/div) gives
    // 2.5, hence k = 2 and step 8.
    const auto k = truncateTowardZero(timeDiv10ns / 250.0 + 0.5);
    if (k == 0 || k == 1) {
        demo_.DemoStep = 4;
        demo_.DemoHold = 1;
    } else if (k == 2) {
        demo_.DemoStep = 8;
        demo_.DemoHold = 1;
    } else if (k == 4) {
        demo_.DemoStep = 16;
        demo_.DemoHold = 1;
    }
    if (timeDiv10ns <= 1000) return;
    const auto m = truncateTowardZero(timeDiv10ns / 2500.0 + 0.5);
    for (const StepHold& row : kSlowStepHold) {
        if (row.m != m) continue;
        demo_.DemoStep = row.step;
        demo_.DemoHold = row.hold;
    }
}

void DemoSignals::searchTrigger(const DemoTriggerInputs& in) {
    if (in.triggerOffCode != kTriggerOn) {
        // Untriggered playback starts at the roll, which moves 20 bytes per written frame, so the
        // wave drifts by 10 entries each time. It counts as triggered so that a frame is always
        // ready.
        demo_.DemoStart = demo_.DemoRoll < kDemoWaveBytes ? demo_.DemoRoll : 0;
        demo_.DemoTriggered = 1;
        return;
    }
    // Any source but CH1 searches the CH2 table. That includes EXT, whose result is cleared at the
    // end.
    const int base = in.source == kTriggerSourceCh1 ? kCh1Display : kCh2Display;
    int level = in.invertedLevel;
    // At 0 or 255 no table value lies on the far side of the level, so the search fails for either
    // edge. Skipping the dither keeps it so, as a level of 0 raised to 1 could trigger.
    if (level != 0 && level != 255) level += randomBit();
    const bool rising = in.slope == kTriggerSlopeRising;

    // Phase 1 finds the signal on the near side of the level, phase 2 the crossing; both share
    // one budget of 299 entries.
    int triggerEntry = -1;
    bool armed = false;
    for (int i = 0; i < kDemoWaveEntries - 1; ++i) {
        const int v = demo_.DemoTable[at(base + i)] & 0xFF;
        if (!armed) {
            // Both comparisons are strict: a value equal to the level neither arms nor triggers.
            // For a rising edge at level 100, a 99 arms and the first later value above 100
            // triggers.
            armed = rising ? v < level : v > level;
        } else if (rising ? v > level : v < level) {
            triggerEntry = i;
            break;
        }
    }
    // Without a crossing DemoStart keeps its previous value.
    if (triggerEntry < 0) {
        demo_.DemoTriggered = 0;
        return;
    }
    // Step back so that the trigger entry falls on frame sample 1024.
    const int hold = std::max<int>(demo_.DemoHold, 1);
    int position = 2 * triggerEntry;
    // With step 2, hold 1 and trigger entry 100, 1024 steps back from byte 200 give -1848, which
    // wraps to 552.
    for (int n = 0; n < kTriggerSample / hold; ++n) {
        position -= demo_.DemoStep;
        if (position < 0) position += kDemoWaveBytes;
    }
    demo_.DemoStart = static_cast<uint16_t>(position);
    // The EXT input never triggers in demo mode.
    demo_.DemoTriggered = in.source == kTriggerSourceExt ? 0 : 1;
}

void DemoSignals::writeFrame(CaptureFrame& target, bool noise) {
    demo_.DemoRoll = static_cast<uint16_t>(demo_.DemoRoll + 20);
    if (demo_.DemoRoll > kDemoWaveBytes - 1) demo_.DemoRoll = 0;

    const auto word = [&](int value) {
        // Only the words written now get noise, so the ones a hold that does not divide 4096
        // leaves alone never climb, and a word stays within 0..255.
        return noise ? std::min(value + randomBit(), 255) : value;
    };
    const int hold = std::max<int>(demo_.DemoHold, 1);
    int position = demo_.DemoStart;
    int out = 0;
    // The integer division keeps the writes inside the channel's block: hold 50 gives 81 steps and
    // 4050 samples, and the last 46 words keep their earlier contents.
    for (int n = 0; n < kChannelSamples / hold; ++n) {
        // Keeps position / 2 within 0..299; beyond that, CH1 lookups would run into the CH2 table.
        if (position >= kDemoWaveBytes) position = 0;
        const int ch2 = demo_.DemoTable[at(kCh2Display + position / 2)] & 0xFF;
        const int ch1 = demo_.DemoTable[at(kCh1Display + position / 2)] & 0xFF;
        for (int h = 0; h < hold; ++h, ++out) {
            // The noise is drawn per sample, so samples held from one entry can still differ. Both
            // channels read the same position and stay in phase.
            target[at(kCh2Offset + out)] = word(ch2);
            target[at(kCh1Offset + out)] = word(ch1);
        }
        position += demo_.DemoStep;
    }
}

DemoTableInputs demoTableInputs(const ScopeState& state, const ModelProfile& profile,
                                int ch1Position, int ch2Position) {
    DemoTableInputs in;
    // A code without a range falls back to divisor 100.
    in.ch1Divisor = demoDivisor(profile.range(state.panel.Ch1VoltsDivCode));
    in.ch2Divisor = demoDivisor(profile.range(state.panel.Ch2VoltsDivCode));
    in.ch1Position = ch1Position;
    in.ch2Position = ch2Position;
    in.timeDiv10ns = state.panel.TimeDiv10ns;
    return in;
}

DemoTriggerInputs demoTriggerInputs(const ScopeState& state) {
    DemoTriggerInputs in;
    in.source = state.panel.TriggerSource;
    in.triggerOffCode = state.panel.TriggerOffCode;
    in.slope = state.panel.TriggerSlope;
    in.invertedLevel = state.panel.InvertedTriggerLevel;
    return in;
}

// Plays from the DemoStart left by the last trigger search. The spectrum path returns early,
// leaving the capture frame and history untouched; otherwise the history is recorded after the
// write, so that it receives the new frame.
void luedemo(ScopeState& state, CaptureBuffers& buffers, DemoSignals& generator) {
    if (state.spectrum.FftRefresh)
        restartSpectrumSmoothing(state.spectrum, state.display, /*restartRmsFill=*/false);
    if (state.display.SpectrumMode) {
        generator.writeFrame(buffers.spectrumFrame(), /*noise=*/true);
        return;
    }
    generator.writeFrame(buffers.frame(), /*noise=*/false);
    recordHistory(state.panel, buffers.history(), buffers.frame());
}

}  // namespace vaskoria
