#pragma once
// The recorder/logger without its windows: it owns the state, the recorder strategy over the
// program's HID bus, the engine, the settings file and the instance lock, and runs the
// program's start and close passes. The windows forward clicks to it and draw its state.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "logger/core/logger_device.h"
#include "logger/core/logger_engine.h"
#include "logger/core/logger_settings.h"
#include "platform/core/instance_lock.h"

namespace vaskoria::recorder {
class RecorderDataFile;
}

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

    // "Save &Data...": the record on screen (rows 0..SampleIndex - 1 carry data). Nothing when
    // written, else the message; the chosen file is then untouched.
    std::optional<std::string> saveData(const std::filesystem::path& file);
    // "Open Da&ta...": the first page, the time/div and ranges of the file. Nothing when shown;
    // a message for a rejected file; an empty message for one that cannot be read.
    std::optional<std::string> openData(const std::filesystem::path& file);
    // ">>" and "<<" of an opened file.
    bool nextPage();
    bool previousPage();
    bool nextEnabled() const { return nextEnabled_; }
    bool previousEnabled() const { return previousEnabled_; }
    // The row that ends the page shown (1700 for a live record).
    int64_t pageEnd() const { return pageEnd_; }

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
    std::shared_ptr<recorder::RecorderDataFile> file_;
    int64_t pageEnd_ = kScreenSamples;
    bool nextEnabled_ = false;
    bool previousEnabled_ = false;
};

}  // namespace vaskoria::logger
