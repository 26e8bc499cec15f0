#pragma once
// The program DQU7700DG: the application title, the 38 windows in their order (the main window
// first, so that its creation runs first), and their end after the main window has closed.

#include <QObject>

#include "scope/core/scope_lifecycle.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

class ScopeCore;

class ScopeProgram {
  public:
    ScopeProgram(ScopeCore& engine, StartupEnvironment environment);
    ScopeProgram(const ScopeProgram&) = delete;
    ScopeProgram& operator=(const ScopeProgram&) = delete;
    ~ScopeProgram();

    ScopeWindows& windows() { return windows_; }
    // Shows the main window unless the program runs generator-only.
    void showMainWindow();

  private:
    ScopeWindows windows_;
};

// The application title every window of the program carries in the desktop.
inline constexpr const char* kApplicationTitle = "Oscilloscope";

}  // namespace vaskoria
