/*
 * Drives a real BodeSweep against in-memory ports, on a clock that moves only when the rig moves
 * it. The sweep works on the rig's own settings and table, so a test changes the settings before a
 * run and reads the table after it. Rig::run repeats one cycle: advance the time, finish the
 * scope's pending capture, call the test's hook, tick the sweep. Button presses land as text in
 * the log of their instrument, in call order.
 */
#pragma once
// Stand-ins for the instruments and the window around a circuit-analyser sweep, recording
// what the sweep pressed. Readings come from a function of the generator's frequency and the
// scope's CH1 range, so a test states the circuit it pretends to measure.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "generator/core/bode_ports.h"
#include "generator/core/bode_settings.h"
#include "generator/core/bode_sweep.h"

namespace vaskoria::bode::testing {

// A capture is a handshake: single() clears idle, complete() sets it again, and acquisitionIdle()
// reports it. The empty overrides leave no trace in the log, so a push added to one of them
// changes what exact log comparisons see.
struct RigScope : BodeScopePort {
    TimeDiv current = TimeDiv::ms1;
    uint8_t code = 27;  // 1V
    double probe = 1.0, probeDb = 0;
    bool none = false;
    bool locked = false;
    bool idle = true;
    bool neverIdle = false;
    int singles = 0;
    std::vector<std::string> log;
    // Called anew for each measurement, so a test's function can depend on the current range or
    // time base. The values are the effective value, the mean and the level that decides whether a
    // reading is repeated.
    std::function<Reading(bool ch1)> reading = [](bool) { return Reading{0.5, 0, 128}; };
    std::function<double()> phaseReading = [] { return -45.0; };

    void averagingOff() override { log.push_back("averaging off"); }
    void clearFrozenShifts() override {}
    void stopContinuous() override { log.push_back("run up"); }
    void oscilloscopeMode() override {}
    void triggerOff() override { log.push_back("trigger off"); }
    void showCh1() override {}
    void pressTimeDiv(TimeDiv t) override {
        current = t;
        log.push_back("time " + std::string(timeDivCaption(t)));
    }
    // The scope in use's TimeDiv10ns and PixelsPerSample by caption; empty: captions compared.
    std::map<TimeDiv, std::pair<int32_t, int>> rows;
    bool timeDivIs(TimeDiv t, bool step) const override {
        if (rows.empty()) return current == t;
        // Captions with the same first number count as equal here, and with step the second
        // numbers must agree too. A caption missing from the map matches nothing, not even itself.
        const auto want = rows.find(t), shown = rows.find(current);
        if (want == rows.end() || shown == rows.end()) return false;
        return want->second.first == shown->second.first &&
               (!step || want->second.second == shown->second.second);
    }
    uint8_t ch1VoltsDivCode() const override { return code; }
    void pressCh1Range(uint8_t c) override {
        code = c;
        log.push_back("ch1 " + std::to_string(c));
    }
    double ch1ProbeFactor() const override { return probe; }
    double ch1ProbeDb() const override { return probeDb; }
    bool noScope() const override { return none; }
    void setVRangeLocked(bool l) override { locked = l; }
    void single() override {
        ++singles;
        idle = false;
    }
    bool acquisitionIdle() const override { return idle; }
    Reading measure(bool ch1) override { return reading(ch1); }
    double phase() override { return phaseReading(); }
    // A capture completes at each tick unless the test holds it.
    void complete() {
        if (!neverIdle) idle = true;
    }
};

struct RigGenerator : BodeGeneratorPort {
    double frequency = 0;
    int32_t waveform = 0;
    double amplitude = 2.0;
    bool running = false;
    std::vector<std::string> log;
    void sineShape() override {}
    void dcPlusShape() override { log.push_back("+dc shape"); }
    void dcMinusShape() override { log.push_back("-dc shape"); }
    void setFrequency(double v) override { frequency = v; }
    void setWaveform(int32_t c) override { waveform = c; }
    void pressRange(GenRange r) override {
        // Indexed by the enumerator's number, so the order must be that of GenRange, and a new
        // enumerator needs an entry or the index runs past the end.
        static constexpr const char* names[] = {"1", "10", "100", "1k", "10k", "100k", "2M", "1M"};
        log.push_back(std::string("range ") + names[int(r)]);
    }
    void pressSine() override { log.push_back("sine"); }
    void apply() override { log.push_back("apply"); }
    double amplitudeVpp() const override { return amplitude; }
    void showLargeReadout(bool) override {}
    void showSmallReadout() override {}
    void writeLargeReadout(std::string_view t) override { log.push_back(std::string(t)); }
    void setBodeRunning(bool r) override { running = r; }
};

struct RigView : BodeSweepWindowPort {
    std::string status, message, unit;
    int finished = 0, redraws = 0;
    struct Line {
        bool phase;
        int x0, y0, x1, y1;
    };
    std::vector<Line> lines;
    void setStatus(const std::string& t) override { status = t; }
    void setMessage(const std::string& t) override { message = t; }
    void setUnitLabel(const std::string& t) override { unit = t; }
    void sweepStarting(bool) override {}
    void sweepFinished() override { ++finished; }
    void redraw() override { ++redraws; }
    void setPenColour(uint32_t) override {}
    void traceLine(bool phase, int x0, int y0, int x1, int y1) override {
        lines.push_back({phase, x0, y0, x1, y1});
    }
    void tableChanged() override {}
};

struct Rig {
    BodeSettings settings;
    std::vector<std::string> table;
    RigScope scope;
    RigGenerator generator;
    RigView view;
    // Declared after everything passed to it: members are built in this order and destroyed in
    // reverse, so the ports outlive the sweep.
    BodeSweep sweep;
    explicit Rig(const BodeProfile& profile = {})
        : sweep(settings, table, scope, generator, view, profile) {}
    std::chrono::milliseconds now{0};

    // Runs the sweep to its end (ticks of 10 ms), at most `limit` ticks. Returns the ticks.
    int run(int limit = 200000, const std::function<void(int)>& each = {}) {
        // With 15 pixels free on each side, a 530 by 300 plot has traces from x 15 to 515 and y 15
        // to 285.
        sweep.start(530, 300, now);
        int ticks = 0;
        // The limit keeps an endless sweep from hanging the test; 200000 ticks are 2000 s of rig
        // time. When it is reached the sweep is still running.
        while (sweep.running() && ticks < limit) {
            now += std::chrono::milliseconds(10);
            // Comes before the hook and the tick, so a capture started in one tick is complete by
            // the next.
            scope.complete();
            if (each) each(ticks);
            sweep.tick(now);
            ++ticks;
        }
        return ticks;
    }
};

}  // namespace vaskoria::bode::testing
