#include "logger/core/logger_core.h"

#include "platform/core/folders.h"

namespace vaskoria::logger {

LoggerCore::LoggerCore(HidBus& bus, std::filesystem::path settingsDir, LoggerClocks clocks)
    : device_(bus),
      engine_(state_, device_, std::move(clocks)),
      settingsDir_(std::move(settingsDir)),
      lock_(settingsDir_ / kLoggerLockFile) {}

LoggerCore::~LoggerCore() = default;

bool LoggerCore::create() {
    makeFolders(settingsDir_);
    ini_ = std::make_unique<IniFile>(settingsDir_ / kLoggerSettingsFile);
    settings_ = readLoggerSettings(*ini_);
    state_.demoMode = settings_.demoMode;
    otherHoldsLock_ = lock_.tryAcquire() == InstanceLock::Result::HeldByOther;
    const bool marked = markRunning(*ini_);
    engine_.devicesChanged();
    return marked;
}

bool LoggerCore::mustAskOtherCopy() {
    readEditSize(*ini_, settings_);
    makeFolders(settingsDir_ / "data");
    return !settings_.demoMode && (otherHoldsLock_ || settings_.wasRunning);
}

void LoggerCore::show() {
    if (state_.demoMode) engine_.demoModeClick(true);
}

bool LoggerCore::close(const WindowPlace& place) {
    if (closed_) return true;
    closed_ = true;
    engine_.stop();
    bool ok = true;
    // A copy that was told No leaves the file to the copy that runs.
    if (!refused_) {
        settings_.place = place;
        settings_.demoMode = state_.demoMode;
        ok = writeLoggerSettings(*ini_, settings_);
    }
    lock_.release();
    return ok;
}

void LoggerCore::applyColors(const LoggerColors& edited, ColorChoice choice) {
    switch (choice) {
        case ColorChoice::Accepted:
            settings_.colors = edited;
            settings_.defaultColors = false;
            break;
        case ColorChoice::Cancelled:
            break;  // none of the edited colours is kept
        case ColorChoice::Defaults:
            settings_.colors = LoggerColors{};
            settings_.defaultColors = true;
            break;
    }
}

void LoggerCore::setDemoMode(bool on) {
    settings_.demoMode = on;
    engine_.demoModeClick(on);
}

}  // namespace vaskoria::logger
