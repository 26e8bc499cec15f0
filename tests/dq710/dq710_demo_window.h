#pragma once
// A DQ710 build assembled as its main.cpp does, started in demo mode with the real main window
// headless (two start-up ticks): the model's profile and family, a port that is never opened.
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
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_main_window.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_back_end.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria::testing {

// Demo mode: the port is never opened.
class NoDq710Connection final : public Dq710ConnectionPort {
  public:
    std::optional<std::string> open(ScopeState&) override { return std::nullopt; }
    ParallelPort* port() override { return nullptr; }
};

class Dq710DemoWindow {
  public:
    explicit Dq710DemoWindow(Dq710Model model)
        : model_(model),
          engine{dq710BackEnd(model, connection, [] { return 0; }), pump,
                 dq710ModelProfile(model)} {
        ensureGuiApp();
        environment = headlessEnvironment(dir.path());
        std::ofstream(environment.settingsDir / "Oskira.ini") << "[Hardware]\nDemoMode=1\n";
        engine.openSharedBlocks();
        form = std::make_unique<QuietMainWindow>(engine, windows, environment);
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
    NoDq710Connection connection;
    ScopeCore engine;
    ScopeWindows windows;
    StartupEnvironment environment;
    std::unique_ptr<QuietMainWindow> form;
};

}  // namespace vaskoria::testing
