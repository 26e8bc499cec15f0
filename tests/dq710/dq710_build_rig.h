#pragma once
// A DQ710 build assembled as its main.cpp assembles it (variants/dq710/ui/dq710_program.cpp),
// headless: the model's profile of the build, the DQ710 family over a test's connection, the
// program's windows with the DQ710 recorder, the build's circuit-analyser profile and its
// generator panel (the USB generator found by discovery, or the parallel-port generator on the
// oscilloscope's port). Time is the fake pump's: the simulators, the generator panel and the
// recorder read it. The test owns the port (a simulated DQ710 alone, or a bus holding it and a
// simulated parallel-port generator) and hands it to the connection.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>

#include "engine/core/scope_state.h"
#include "generator/core/dq710_bode_profile.h"
#include "generator/ui/discovered_usb_generator.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_program.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_lifecycle.h"
#include "variants/dq710/core/dq710_lpt_profile.h"
#include "variants/dq710/core/dq710_profile.h"
#include "variants/dq710/ui/dq710_lpt_generator.h"
#include "variants/dq710/ui/dq710_program.h"
#include "variants/dq710/ui/dq710_recorder_build.h"
#include "variants/dq710/ui/dq710_windows.h"

namespace vaskoria::testing {

// The port's opening as the ppdev connection does it: never in demo mode.
class Dq710TestConnection final : public Dq710ConnectionPort {
  public:
    explicit Dq710TestConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState& state) override {
        ++opens;
        open_ = !state.flags.DemoMode;
        return std::nullopt;
    }
    ParallelPort* port() override { return open_ ? &port_ : nullptr; }
    int opens = 0;

  private:
    ParallelPort& port_;
    bool open_ = false;
};

struct Dq710BuildProgram {
    Dq710BuildProgram(Dq710Model model, Dq710GeneratorPanel generator,
                      const StartupEnvironment& env, Dq710ConnectionPort& connection,
                      FakeEventPump& pump)
        : generatorPort(connection),
          engine(dq710BackEnd(model, connection, [] { return 0; }), pump,
                 profileOf(model, generator)),
          program(opened(engine), env, recorderBuild(pump)),
          dq710(program.windows(), analyserOf(model, generator),
                generator == Dq710GeneratorPanel::Usb
                    ? GeneratorDeviceMaker(makeDiscoveredUsbGenerator)
                    : dq710LptGeneratorMaker(engine, generatorPort)) {}

    static const ModelProfile& profileOf(Dq710Model model, Dq710GeneratorPanel generator) {
        if (generator == Dq710GeneratorPanel::ParallelPort) return dq710LptProfile(model);
        return model == Dq710Model::Dq710 ? dq710Profile() : m4460Profile();
    }
    static const bode::BodeProfile& analyserOf(Dq710Model model, Dq710GeneratorPanel generator) {
        const bool dq710 = model == Dq710Model::Dq710;
        if (generator == Dq710GeneratorPanel::Usb)
            return dq710 ? bode::kDq710DgBode : bode::kM4460DgBode;
        return dq710 ? bode::kDq710Bode : bode::kM4460Bode;
    }
    static ScopeCore& opened(ScopeCore& engine) {
        engine.openSharedBlocks();
        return engine;
    }
    static RecorderBuild recorderBuild(FakeEventPump& pump) {
        RecorderBuild build = dq710RecorderBuild();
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

    Dq710GeneratorPort generatorPort;
    ScopeCore engine;
    ScopeProgram program;
    Dq710Windows dq710;
};

// Answers every modal box at once while it lives.
struct Dq710ModalAnswerer {
    Dq710ModalAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        timer.start(0);
    }
    QTimer timer;
};

}  // namespace vaskoria::testing
