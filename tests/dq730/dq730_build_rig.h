#pragma once
// The DQ730 build assembled as apps/DQ730 assembles it, headless: the build's profile, the
// DQ730 family over a test's port, the program's windows with the DQ730 recorder and the
// parallel-port generator panel on the same port. Time is the fake pump's: the simulators, the
// generator panel and the recorder read it.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>

#include "engine/core/scope_state.h"
#include "generator/core/bode_tables.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "variants/dq730/core/dq730_back_end.h"
#include "variants/dq730/core/dq730_lifecycle.h"
#include "variants/dq730/core/dq730_lpt_profile.h"
#include "variants/dq730/ui/dq730_lpt_generator.h"
#include "variants/dq730/ui/dq730_recorder_build.h"
#include "variants/dq730/ui/dq730_windows.h"

namespace vaskoria::testing {

// The port's opening as the ppdev connection does it: never in demo mode.
class Dq730TestConnection final : public Dq730ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState& state) override {
        ++opens;
        open_ = !state.flags.DemoMode;
        return std::nullopt;
    }
    bool isOpen() const override { return open_; }
    int opens = 0;

  private:
    bool open_ = false;
};

struct Dq730BuildProgram {
    // The DQ730 build by default; with the DQ730DG's profile and analyser, the DQ730DG build
    // (its USB generator panel is not made here).
    Dq730BuildProgram(const StartupEnvironment& env, ParallelPort& port,
                      Dq730ConnectionPort& connection, FakeEventPump& pump,
                      const ModelProfile& profile = dq730LptProfile(),
                      const bode::BodeProfile& analyser = bode::kDq730Bode)
        : generatorPort(port, connection),
          engine(dq730ScopeBackEnd(port, connection), pump, profile),
          program(opened(engine), env, recorderBuild(port, pump)),
          dq730(engine, program.windows(), analyser) {
        if (profile.generatorPortPanels)
            useDq730LptGenerator(engine, program.windows(), generatorPort);
    }
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }
    static RecorderBuild recorderBuild(ParallelPort& port, FakeEventPump& pump) {
        RecorderBuild build = dq730RecorderBuild(port);
        build.clocks.now = [&pump] { return recorder::RecorderClock::time_point(pump.now); };
        build.clocks.stamp = [] { return std::string("1.1.2026\t10:00:00"); };
        return build;
    }
    // The window shown and the start-up's two timer steps.
    void start() {
        program.showMainWindow();
        windows().Form1->Timer3Timer();
        windows().Form1->Timer3Timer();
    }
    ScopeWindows& windows() { return program.windows(); }
    ScopeState& state() { return engine.state(); }

    Dq730GeneratorPort generatorPort;
    ScopeCore engine;
    ScopeProgram program;
    Dq730Windows dq730;
};

// Answers every modal box at once while it lives.
struct ModalAnswerer {
    ModalAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        timer.start(0);
    }
    QTimer timer;
};

}  // namespace vaskoria::testing
