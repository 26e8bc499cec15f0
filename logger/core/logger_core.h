#pragma once
// The recorder/logger without its windows: it owns the state, the recorder strategy over the
// program's HID bus, the engine, the settings file and the instance lock, and runs the
// program's start and close passes. The windows forward clicks to it and draw its state.

#include <filesystem>
#include <memory>

#include "logger/core/logger_device.h"
#include "logger/core/logger_engine.h"
#include "logger/core/logger_settings.h"
#include "platform/core/instance_lock.h"

namespace vaskoria::logger {

inline constexpr std::string_view kOtherCopyQuestion =
    "Other USB data acquisition software may be active.\rSimultaneous use will cause "
    "problems.\rRun anyway?";
inline constexpr std::string_view kDemoMessage =
    "Software runs in demo mode.\rClick 'Run' to start the demo.";

enum class ColorChoice { Accepted, Cancelled, Defaults };

class LoggerCore {
  public:
    LoggerCore(HidBus& bus, std::filesystem::path settingsDir, LoggerClocks clocks);
    ~LoggerCore();

    LoggerState& state() { return state_; }
    LoggerEngine& engine() { return engine_; }
    LoggerSettings& settings() { return settings_; }
    IniFile& ini() { return *ini_; }

    // Creation: reads "USB_rec.ini", takes the lock, writes Running = 1, finds the recorders.
    // False when the running flag could not be written.
    bool create();
    // The start-up tick: the Add Text size, and whether to ask the second-copy question (not in
    // demo mode; a copy holds the lock or the flag says one ran).
    bool mustAskOtherCopy();
    // The answer No: this copy ends and writes nothing at its close.
    void refuseStart() { refused_ = true; }
    // After the start-up tick was let through: demo tables when in demo mode.
    void show();
    // The close: recording stopped, settings written (unless refused). False when the file
    // could not be written.
    bool close(const WindowPlace& place);

    // The colour dialog's outcome: the edited set is taken only when accepted.
    void applyColors(const LoggerColors& edited, ColorChoice choice);
    // "&Demo Mode".
    void setDemoMode(bool on);

  private:
    LoggerState state_;
    HidLoggerDevice device_;
    LoggerEngine engine_;
    std::filesystem::path settingsDir_;
    std::unique_ptr<IniFile> ini_;
    InstanceLock lock_;
    LoggerSettings settings_;
    bool otherHoldsLock_ = false;
    bool refused_ = false;
    bool closed_ = false;
};

}  // namespace vaskoria::logger
