#pragma once
// An oscilloscope program: the application title and the windows of its profile in their order
// (the main window first, so that its creation runs first), and their end after the main
// window has closed.

#include <QObject>

#include "engine/core/model_profile.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/recorder_build.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

class ScopeCore;

class ScopeProgram {
  public:
    // `recorder`: the build's transient recorder (none: the USB oscilloscope's).
    ScopeProgram(ScopeCore& engine, StartupEnvironment environment, RecorderBuild recorder = {});
    ScopeProgram(const ScopeProgram&) = delete;
    ScopeProgram& operator=(const ScopeProgram&) = delete;
    ~ScopeProgram();

    ScopeWindows& windows() { return windows_; }
    // Shows the main window unless the program runs generator-only.
    void showMainWindow();

  private:
    const ModelProfile& profile_;
    ScopeWindows windows_;
};

}  // namespace vaskoria
