#pragma once
// A DQ710 build assembled as its main.cpp does, started in demo mode with the real main window
// headless (two start-up ticks): the model's profile and family and the builds' data file. The
// family is handed a recording port even in demo mode, so a test sees any access a demo makes.
// Header only: tests/dq710 links the windows.

#include <QAbstractButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/parallel_port.h"
#include "scope/core/scope_core.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq710.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_data_loader.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria::testing {

// The port, always there, counting its openings.
class AlwaysOpenConnection final : public Dq710ConnectionPort {
  public:
    explicit AlwaysOpenConnection(ParallelPort& port) : port_(port) {}
    std::optional<std::string> open(ScopeState&) override {
        ++opens;
        return std::nullopt;
    }
    ParallelPort* port() override { return &port_; }
    int opens = 0;

  private:
    ParallelPort& port_;
};

class Dq710DemoWindow {
  public:
    explicit Dq710DemoWindow(Dq710Model model)
        : model_(model),
          sim(model == Dq710Model::Dq710 ? SimulatedDq710::Model::Dq710
                                         : SimulatedDq710::Model::M4460),
          engine{dq710BackEnd(model, connection, [] { return 0; }), pump,
                 dq710ModelProfile(model)} {
        ensureGuiApp();
        environment = headlessEnvironment(dir.path());
        std::ofstream(environment.settingsDir / "Oskira.ini") << "[Hardware]\nDemoMode=1\n";
        engine.openSharedBlocks();
        form = std::make_unique<QuietMainWindow>(engine, windows, environment);
        form->dataFilesHost->useDataLoader(dataLoader);
        form->Timer3Timer();
        form->Timer3Timer();
    }
    ~Dq710DemoWindow() { form->close(); }

    bool dq710() const { return model_ == Dq710Model::Dq710; }
    ScopeState& state() { return engine.state(); }
    FrontPanel& panel() { return engine.frontPanel(); }
    // A button of the window, clicked as the user does; false when the window has none.
    bool click(std::string_view name) {
        auto* button = form->findChild<QAbstractButton*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (!button) return false;
        button->click();
        return true;
    }

  private:
    Dq710Model model_;

  public:
    RuntimeDir runtime;
    TempDir dir;
    FakeEventPump pump;
    SimulatedDq710 sim;
    RecordingParallelPort port{sim};
    AlwaysOpenConnection connection{port};
    ScopeCore engine;
    Dq710DataLoader dataLoader{engine};
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<QuietMainWindow> form;
};

}  // namespace vaskoria::testing
