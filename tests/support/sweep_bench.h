#pragma once
// Header only, for the test folders that link the program's windows: a circuit-analyser sweep
// run through the real "Bode Plotter" of an assembled program, on simulated time. The pump's
// steps run the program's events and fire the windows' timers on the fake clock (the main
// window's acquisition, the generator panel's, the analyser's); the analyser is set up with
// its own controls and started with "Start".

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scope_state.h"
#include "generator/core/bode_tables.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_clock_timers.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/sweep_check.h"

namespace vaskoria::testing {

// The USB generator's configuration stream for a file body, as the simulated generator
// expects it: FF FF FF, then the body bit-reversed.
inline std::vector<uint8_t> usbGeneratorStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

// The analyser's choices for one sweep, each made through its control.
struct SweepSetup {
    bode::RangeButton range = bode::RangeButton::R10kHz;  // "Frequency Range"
    int start = 1;                                        // "Frequency Start", 0..3
    bool linear = false;  // "Log. Freq. Steps" and "Log. Freq. Scale" unticked
    bool autoScale = false;
    int vScale = 0;             // "Vertical Scale": 0 "Volts", 1 10 dB, 2 5 dB, 3 1 dB per division
    std::optional<int> vRange;  // a "V Range" button pressed before the start
};

class SweepBench {
  public:
    SweepBench(FakeEventPump& pump, ScopeWindows& windows, ScopeState& state)
        : pump_(pump), windows_(windows), state_(state) {}

    // Run on each step before the timers: the devices' own service (a pty's bytes).
    std::function<void()> devices;

    // From now on the pump's steps run the program.
    void install() {
        pump_.onStep = [this] {
            constexpr auto kNoTimers = QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;
            QCoreApplication::processEvents(kNoTimers);
            if (devices) devices();
            QCoreApplication::processEvents(kNoTimers);
            timers_.step(pump_.now, {windows_.Form1, windows_.Bode_plot, windows_.Form1_fgen});
            if (windows_.Bode_plot && windows_.Bode_plot->settings.BodeRunning)
                ch1Codes.insert(state_.panel.Ch1VoltsDivCode);
        };
    }
    void run(std::chrono::milliseconds time) {
        pump_.waitUntil([] { return false; }, time);
    }

    TBode_plot& bode() { return *windows_.Bode_plot; }

    // Sets the analyser up, presses "Start" and waits for the sweep's end (false when it did
    // not end within `limit`).
    bool sweep(const SweepSetup& s, std::chrono::milliseconds limit = std::chrono::minutes(30)) {
        TBode_plot& b = bode();
        b.rangeButtons[std::size_t(s.range)]->click();
        b.startButtons[std::size_t(s.start)]->click();
        if (s.linear) {
            if (b.CheckBox1->isChecked()) b.CheckBox1->click();
            if (b.CheckBox2->isChecked()) b.CheckBox2->click();
        }
        b.vScaleButtons[std::size_t(s.vScale)]->click();
        if (s.vRange) b.vRangeButtons[std::size_t(*s.vRange)]->click();
        if (s.autoScale && !b.AutomaticVoltageScale1->isChecked()) {
            b.AutomaticVoltageScale1->trigger();
            // Its timer starts the scope's Run a second later; the user reads the information
            // box meanwhile.
            run(std::chrono::milliseconds(1500));
        }
        ch1Codes.clear();
        b.SpeedButton1->click();
        if (!b.settings.BodeRunning) return false;
        return pump_.waitUntil([&b] { return !b.settings.BodeRunning; }, limit);
    }

    // The plot's axes as the analyser's settings and geometry have them, against the full
    // scale (volts RMS) of the CH1 range it shows.
    PlotAxes axes(double fullScaleVolts) {
        const TBode_plot& b = bode();
        PlotAxes a;
        a.M = b.geometry.M;
        a.W = b.geometry.W;
        a.H = b.geometry.H;
        a.logScale = b.settings.BodeLogScale;
        a.ratio = b.settings.BodeRatio;
        a.startHz = double(b.settings.BodeEndFreq / b.settings.BodeRatio) / 10.0;
        a.vScale = b.settings.BodeVScale;
        a.fullScaleVolts = fullScaleVolts;
        return a;
    }

    // The CH1 range codes the scope showed while the sweep ran.
    std::set<int> ch1Codes;

  private:
    FakeEventPump& pump_;
    ScopeWindows& windows_;
    ScopeState& state_;
    FakeClockTimers timers_;
};

}  // namespace vaskoria::testing
