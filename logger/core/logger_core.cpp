/*
 * Takes the logger program from start to close and moves recordings between the screen state and
 * data files. One LoggerState is shared with the engine, so a file or page loaded here changes
 * what the engine draws and zooms. create() comes first, because it makes the settings object that
 * later steps use. The engine's window must be connected before it, since a recorder found there
 * is reported to the window at once. Paging works only on the file kept by a successful
 * openData().
 */
#include "logger/core/logger_core.h"

#include <variant>

#include "platform/core/folders.h"
#include "recorder/core/recorder_file.h"
#include "recorder/core/recorder_file_output.h"
#include "recorder/core/recorder_file_profile.h"

namespace vaskoria::logger {

// The engine works on state_ and device_, which are declared before it and so outlive it. The lock
// path is built from the settingsDir_ member, as the parameter has already been moved from.
LoggerCore::LoggerCore(HidBus& bus, std::filesystem::path settingsDir, LoggerClocks clocks)
    : device_(bus),
      engine_(state_, device_, std::move(clocks)),
      settingsDir_(std::move(settingsDir)),
      lock_(settingsDir_ / kLoggerLockFile) {}

LoggerCore::~LoggerCore() = default;

bool LoggerCore::create() {
    makeFolders(settingsDir_);
    // The folder every save and open dialog starts in.
    makeFolders(settingsDir_ / "data");
    ini_ = std::make_unique<IniFile>(settingsDir_ / kLoggerSettingsFile);
    // The settings are read before markRunning() writes the flag; read after it, wasRunning would
    // report this copy itself.
    settings_ = readLoggerSettings(*ini_);
    state_.demoMode = settings_.demoMode;
    otherHoldsLock_ = lock_.tryAcquire() == InstanceLock::Result::HeldByOther;
    const bool marked = markRunning(*ini_);
    engine_.devicesChanged();
    return marked;
}

bool LoggerCore::mustAskOtherCopy() {
    readEditSize(*ini_, settings_);
    return !settings_.demoMode && (otherHoldsLock_ || settings_.wasRunning);
}

void LoggerCore::show() {
    // create() only copies the demo flag; the click handler is what builds and scales the tables.
    if (state_.demoMode) engine_.demoModeClick(true);
}

// A second call does nothing and reports true, even if the first could not write. The engine stops
// first, which also finishes a running autosave, and the lock is released last so that no other
// copy takes it while the settings are being written.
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

namespace {
// A page can be shorter than the channel arrays, so they are first filled with 255, the stored
// form of raw 0; otherwise entries of the page shown before would remain.
void showPage(LoggerState& state, const recorder::RecorderPage& page) {
    for (int c = 0; c < kChannels; ++c) {
        auto& entries = state.sampleData[c];
        entries.fill(255);
        const auto& read = page.entries[c];
        for (std::size_t i = 0; i < read.size() && i < entries.size(); ++i) entries[i] = read[i];
    }
    state.traceEnd = kScreenSamples;
    state.pageOffset = 0;
    state.loadedData = true;
}
}  // namespace

std::optional<std::string> LoggerCore::saveData(const std::filesystem::path& file) {
    if (state_.sampleIndex <= 1) return std::string("Nothing recorded to save.");
    recorder::RecordedSettings recorded;
    recorded.startStamp = state_.startStamp;
    recorded.stopStamp = state_.stopStamp;
    // The captions kept from the start of the recording are written, not the present ones, because
    // ranges and time/div can be changed afterwards.
    recorded.timeDivText = state_.recordedTimeDiv;
    for (int c = 0; c < kChannels; ++c) recorded.channelTexts[c] = state_.recordedRanges[c];
    recorded.decimalSeparator = state_.decimalSeparator;
    recorder::RecorderFileWriter writer(recorder::loggerRecorderProfile(), recorded);
    std::array<std::span<const uint8_t>, kChannels> channels;
    for (int c = 0; c < kChannels; ++c) channels[c] = state_.sampleData[c];
    // Entries 0..SampleIndex - 1 are the record: the writer keeps [0, n - 1).
    const std::string contents =
        writer.savedFile(channels, state_.sampleIndex + 1, state_.fileAnnotation());
    return recorder::saveRecorderFile(file, contents);
}

std::optional<std::string> LoggerCore::openData(const std::filesystem::path& file) {
    if (state_.recording) return std::string("Stop the recording first.");
    auto result = recorder::RecorderDataFile::read(recorder::loggerRecorderProfile(), file);
    // Errors return before the state is touched, so the data on screen stays after a rejected
    // file.
    if (auto* error = std::get_if<recorder::RecorderFileError>(&result)) return error->message;
    auto& read = std::get<recorder::RecorderFileRead>(result);
    const TimeDivRow& row = kTimeDivRows[std::size_t(read.header.timeDiv) % kTimeDivRows.size()];
    state_.timeDiv = &row;
    state_.stepSamples = row.zoomBase;
    // With the file's own time/div as reference, timeDivClick() computes later zooms relative to
    // it; picking the same row again gives its zoomBase unchanged.
    state_.refTimeDivValue = row.timeDivValue;
    for (int c = 0; c < kChannels; ++c)
        state_.rangeCodes[c] =
            kRangeRows[std::size_t(read.header.range[c]) % kRangeRows.size()].code;
    for (int c = 0; c < kChannels; ++c) state_.recordedRanges[c] = state_.rangeCaption(c);
    state_.recordedTimeDiv = std::string(row.caption);
    showPage(state_, read.page);
    if (read.annotation) {
        auto& note = state_.annotation;
        note.lines = read.annotation->lines;
        note.x = read.annotation->x.value_or(kOriginX);
        note.y = read.annotation->y.value_or(kOriginY);
        note.transparent = read.annotation->transparent.value_or(note.transparent);
        state_.annotationShown = true;
    }
    state_.caption = " Recorder / Logger - " + file.filename().string();
    file_ = read.file;
    // Every open starts from the first page, whatever an earlier file left.
    pageEnd_ = read.page.nextEnabled ? read.page.position : kScreenSamples;
    nextEnabled_ = read.page.nextEnabled;
    previousEnabled_ = false;
    engine_.sendRanges();
    return std::nullopt;
}

// The file finds the page from pageEnd_, which therefore has to follow each page shown. A failed
// read changes nothing, so page, position and button states stay in step.
bool LoggerCore::nextPage() {
    if (!file_ || state_.recording) return false;
    auto result = file_->nextPage(pageEnd_);
    auto* page = std::get_if<recorder::RecorderPage>(&result);
    if (!page) return false;
    showPage(state_, *page);
    pageEnd_ = page->position;
    nextEnabled_ = page->nextEnabled;
    previousEnabled_ = true;
    return true;
}

bool LoggerCore::previousPage() {
    if (!file_ || state_.recording) return false;
    auto result = file_->previousPage(pageEnd_);
    auto* page = std::get_if<recorder::RecorderPage>(&result);
    if (!page) return false;
    showPage(state_, *page);
    pageEnd_ = page->position;
    nextEnabled_ = page->nextEnabled;
    previousEnabled_ = page->previousEnabled;
    return true;
}

}  // namespace vaskoria::logger
