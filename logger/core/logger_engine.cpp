/*
 * Runs a recording: start() prepares the state, tick() takes the samples that are due from the
 * demo tables or the device, and stopWith() ends it with or without a message. Each sample passes
 * through storeSample() and then afterSample(), which autosaves it, draws it and moves the sample
 * index on. Results go into the shared state_, and the screen and window learn of them through two
 * ports that must be connected first. Autosaving is a side path: when it fails it is dropped and
 * the recording goes on.
 */
#include "logger/core/logger_engine.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "recorder/core/recorder_file_output.h"

namespace vaskoria::logger {

using std::chrono::milliseconds;

// A tick is 10 ms. 372345 ticks are 1 hour with 12345 left, then 2 minutes with 345 left, then 3
// seconds: "1 hr  02 min  03 sec".
std::string LoggerState::elapsedText() const {
    const int64_t hours = elapsedTicks / 360000;
    const int64_t minutes = (elapsedTicks % 360000) / 6000;
    const int64_t seconds = (elapsedTicks % 360000 % 6000) / 100;
    char text[80];
    std::snprintf(text, sizeof text, "%lld hr  %02lld min  %02lld%s", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds),
                  hours > 9999 ? " s" : " sec");
    return text;
}

double LoggerState::rangeVolts(int channel) const {
    const RangeRow* row = rangeByCode(rangeCodes[std::size_t(channel)]);
    return row ? row->volts : kRangeRows[0].volts;
}

std::string LoggerState::rangeCaption(int channel) const {
    const RangeRow* row = rangeByCode(rangeCodes[std::size_t(channel)]);
    return std::string(row ? row->caption : kRangeRows[0].caption);
}

LoggerEngine::LoggerEngine(LoggerState& state, LoggerDevice& device, LoggerClocks clocks)
    : state_(state), device_(device), clocks_(std::move(clocks)) {
    for (auto& channel : state_.sampleData) channel.fill(255);
    if (!clocks_.stamp) clocks_.stamp = [] { return std::string(); };
    if (!clocks_.random) clocks_.random = [](int) { return 0; };
}

LoggerEngine::~LoggerEngine() = default;

LoggerScreenPort& LoggerEngine::screen() {
    if (!screen_) throw std::logic_error("LoggerScreenPort not connected");
    return *screen_;
}

LoggerWindowPort& LoggerEngine::window() {
    if (!window_) throw std::logic_error("LoggerWindowPort not connected");
    return *window_;
}

// The report carries the run bit from state_.recording together with the ranges, so callers set
// that flag before they call.
bool LoggerEngine::sendRanges() {
    if (!device_.present()) return false;
    return device_.send(buildOutputReport(state_.rangeCodes, state_.recording));
}

void LoggerEngine::runClick(bool down, milliseconds now) {
    if (down) {
        // The last stop left this flag set; without the reset, tick() would end the new recording
        // at once.
        stopRequested_ = false;
        state_.singleMode = false;
        start(now);
    } else {
        stop();
    }
}

void LoggerEngine::singleClick(bool down, milliseconds now) {
    if (down) {
        stopRequested_ = false;
        state_.singleMode = true;
        start(now);
    } else {
        stop();
    }
}

void LoggerEngine::start(milliseconds now) {
    if (state_.recording) return;
    if (!state_.demoMode && !device_.present()) {
        device_.rescan();
        state_.deviceListing = device_.listing();
    }
    if (!state_.demoMode && !device_.present()) {
        if (window().askDemoMode(kNoDeviceQuestion)) {
            // This also sets the ranges to 3 V and the time/div to its start value, so the
            // captions are copied to the recorded texts only after it.
            demoModeClick(true);
        } else {
            stopRequested_ = true;
            state_.singleMode = false;
            window().stateChanged();
            return;
        }
    }
    // A row below 1 s comes only from an opened file and shows the 100 samples/s record
    // magnified: a new recording runs at 1 s, whose time step it shares.
    if (!state_.timeDiv->shown) state_.timeDiv = timeDivRow(kStartTimeDiv);
    const TimeDivRow& row = *state_.timeDiv;
    state_.recordedTimeDiv = std::string(row.caption);
    for (int c = 0; c < kChannels; ++c) state_.recordedRanges[c] = state_.rangeCaption(c);
    state_.startStamp = clocks_.stamp();
    state_.rowCount = 0;
    state_.samplesTaken = 0;
    state_.sampleIndex = 0;
    state_.lastStep = 0;
    for (auto& points : state_.livePoints) points.clear();
    state_.loadedData = false;
    state_.caption = " Recorder / Logger";
    state_.elapsedTicks = 0;
    state_.status = "Recording";
    demoPosition_ = 0;
    demoSamples_ = 0;
    // The first device report then only sets the counter base, and lastReportAt_ gives the device
    // a full kSilenceLimit to send it.
    lastCounter_ = kUnsynced;
    lastReportAt_ = now;
    scheduleStart_ = now;

    if (!state_.demoMode) {
        // Reports queued before the start are stale: the kernel keeps up to 64 per handle.
        device_.drain();
        // recording is still false here, so both reports carry the ranges with the run bit clear.
        sendRanges();
        sendRanges();
        state_.recording = true;
        sendRanges();  // the run bit
    } else {
        if (device_.present()) sendRanges();
        state_.recording = true;
    }

    if (autosaveFile_) {
        autosave_ = std::make_unique<recorder::AutosaveFile>(recorder::loggerRecorderProfile());
        recorder::RecordedSettings settings;
        settings.startStamp = state_.startStamp;
        settings.timeDivText = state_.recordedTimeDiv;
        for (int c = 0; c < kChannels; ++c) settings.channelTexts[c] = state_.recordedRanges[c];
        settings.decimalSeparator = state_.decimalSeparator;
        lastSyncAt_ = now;
        if (!autosave_->create(*autosaveFile_) || !autosave_->begin(settings)) {
            window().showMessage(autosave_->message());
            autosave_.reset();
            autosaveFile_.reset();
        }
    }
    screen().liveStart();
    window().stateChanged();
}

void LoggerEngine::stop() {
    stopRequested_ = true;
    if (state_.recording) stopWith({});
}

// The user's stop and a failure both end here. recording is cleared before the last report, so
// that its run bit is clear, and the stop stamp is taken before the autosave is finished with it.
void LoggerEngine::stopWith(std::string_view message) {
    stopRequested_ = true;
    state_.recording = false;
    if (device_.present() && !device_.lost()) sendRanges();  // run bit clear
    lastCounter_ = kUnsynced;
    state_.stopStamp = clocks_.stamp();
    if (autosave_) {
        if (!autosave_->finish(state_.stopStamp, state_.fileAnnotation()))
            window().showMessage(autosave_->message());
        autosave_.reset();
        autosaveFile_.reset();
    }
    // After a wrap the arrays still hold the earlier sweep from the index on. Stopped at index
    // 400, entries 400 and up are set to 255, raw 0, so old samples do not show as part of the
    // record.
    if (state_.sampleIndex > 1) {
        state_.traceEnd = state_.sampleIndex;
        for (int c = 0; c < kChannels; ++c)
            for (int i = state_.sampleIndex; i <= kScreenSamples + 2 && i < kChannelEntries; ++i)
                state_.sampleData[c][i] = 255;
    }
    // This is the scale of liveDraw(), 6.25 samples per step, and the reference set next makes
    // later zooms relative to the recorded time/div.
    state_.stepSamples = 6.25;
    state_.refTimeDivValue = state_.timeDiv->timeDivValue;
    state_.singleMode = false;
    state_.pageOffset = 0;
    state_.status = "Stopped";
    screen().showStored();
    window().stateChanged();
    if (!message.empty()) window().showMessage(message);
}

void LoggerEngine::tick(milliseconds now) {
    if (!state_.recording) return;
    if (stopRequested_) {
        stopWith({});
        return;
    }
    if (autosave_ && now - lastSyncAt_ >= kSyncInterval) {
        lastSyncAt_ = now;
        if (!autosave_->sync()) {
            window().showMessage(autosave_->message());
            autosave_.reset();
            autosaveFile_.reset();
        }
    }
    if (state_.demoMode) {
        const milliseconds interval{int64_t(state_.timeDiv->sampleInterval) * 10};
        int taken = 0;
        // Sample n is due n intervals after the start, so late ticks cause no drift. With a 10 ms
        // interval, a first tick at 35 ms takes three samples and leaves the fourth for 40 ms.
        // Samples above the cap stay due for the next tick, and recording is tested each time
        // because afterSample() can stop it.
        while (state_.recording && scheduleStart_ + interval * (demoSamples_ + 1) <= now &&
               taken < kMaxDemoSamplesPerTick) {
            ++demoSamples_;
            ++taken;
            std::array<uint8_t, kChannels> entries{};
            for (int c = 0; c < kChannels; ++c) entries[c] = demo_.entry(c, demoPosition_);
            demoPosition_ += state_.timeDiv->demoStep;
            for (int c = 0; c < kChannels; ++c) state_.lastRaw[c] = uint8_t(255 - entries[c]);
            storeSample(entries);
            state_.elapsedTicks += state_.timeDiv->sampleInterval;
            voltmeterTotal_ += interval.count();
            readoutTotal_ += interval.count();
            if (voltmeterTotal_ > 1000) {
                voltmeterTotal_ = 0;
                refreshVoltmeters();
                window().voltmeterDue();
            }
            if (readoutTotal_ > 500) {
                readoutTotal_ = 0;
                refreshReadouts();
                window().readoutsDue();
            }
            afterSample();
        }
        return;
    }
    takeDeviceReports(now);
}

void LoggerEngine::takeDeviceReports(milliseconds now) {
    if (device_.writeFailed()) return stopWith(kWriteFailedMessage);
    std::vector<uint8_t> bytes;
    bool any = false;
    while (state_.recording && device_.takeReport(bytes)) {
        const auto report = parseInputReport(bytes);
        if (!report) continue;  // short reports carry no samples
        any = true;
        state_.lastRaw = report->raw;
        if (lastCounter_ == kUnsynced) {
            lastCounter_ = report->counter;
            continue;
        }
        // The meters follow the device counter, not the stored samples: a counter that is a
        // multiple of 128 refreshes the voltmeters, a multiple of 64 the read-outs.
        if ((report->counter & 0x7F) == 0) {
            refreshVoltmeters();
            window().voltmeterDue();
        }
        if ((report->counter & 0x3F) == 0) {
            refreshReadouts();
            window().readoutsDue();
        }
        // The counter wraps at 65536. With 65530 stored and 4 read, the base becomes -6 and the
        // difference 10, as if it had counted on.
        if (report->counter - lastCounter_ < 0) lastCounter_ -= 65536;
        if (report->counter - lastCounter_ < state_.timeDiv->sampleInterval) continue;
        lastCounter_ = report->counter;
        std::array<uint8_t, kChannels> entries{};
        for (int c = 0; c < kChannels; ++c) entries[c] = uint8_t(255 - report->raw[c]);
        storeSample(entries);
        // The index is 0 only for the first sample, since a wrap leaves it at 1; that sample
        // therefore marks time zero.
        if (state_.sampleIndex != 0) state_.elapsedTicks += state_.timeDiv->sampleInterval;
        afterSample();
    }
    if (!state_.recording) return;
    // The unplugged and silence tests run only when no usable report was waiting, so what arrived
    // before an unplug is still recorded.
    if (any) {
        lastReportAt_ = now;
    } else if (device_.lost()) {
        stopWith(kUnpluggedMessage);
    } else if (now - lastReportAt_ >= kSilenceLimit) {
        stopWith(kSilentMessage);
    }
}

// Leaves the index where it is: afterSample() must follow each call, since it reads the entry back
// and advances.
void LoggerEngine::storeSample(const std::array<uint8_t, kChannels>& entries) {
    for (int c = 0; c < kChannels; ++c) state_.sampleData[c][state_.sampleIndex] = entries[c];
    ++state_.samplesTaken;
}

void LoggerEngine::afterSample() {
    if (autosave_) {
        recorder::RowEntries row{};
        for (int c = 0; c < kChannels; ++c) row[c] = state_.sampleData[c][state_.sampleIndex];
        if (autosave_->writeRow(state_.rowCount, row)) {
            ++state_.rowCount;
        } else {
            // The rows written so far stay in the file the message names; recording goes on.
            window().showMessage(autosave_->message());
            autosave_.reset();
            autosaveFile_.reset();
        }
    }
    // With 1700 screen samples, index 1701 starts a new sweep. liveDraw() draws nothing at 0, and
    // the increment makes the next sample entry 1. Elapsed time starts again too unless an
    // autosave runs, whose rows continue across sweeps.
    if (state_.sampleIndex == kScreenSamples + 1) {
        if (!autosave_) state_.elapsedTicks = 0;
        screen().liveStart();
        state_.sampleIndex = 0;
        state_.lastStep = 0;
        for (auto& points : state_.livePoints) points.clear();
    }
    liveDraw();
    ++state_.sampleIndex;
    window().stateChanged();
    // Tested after the increment, so a single recording ends when 1701 is reached, before the wrap
    // above could clear the sweep.
    if (state_.singleMode && state_.sampleIndex == kScreenSamples + 1) stopWith({});
}

void LoggerEngine::liveDraw() {
    const int index = state_.sampleIndex;
    if (index == 1) {
        state_.previous.x = kOriginX + 1;
        for (int c = 0; c < kChannels; ++c)
            state_.previousY[c] = kOriginY + state_.sampleData[c][1];
        return;
    }
    // One step is 6.25 samples and two pixels: index 100 gives step 16 and x = kOriginX + 31.
    // Samples that round to a step already drawn are skipped.
    const int step = int(std::nearbyint(index / 6.25));
    if (step <= state_.lastStep) return;
    const int x = kOriginX + 2 * step - 1;
    for (int c = 0; c < kChannels; ++c) {
        const int y = kOriginY + state_.sampleData[c][index];
        if (state_.channelOn[c]) {
            const LivePoint from{state_.previous.x, state_.previousY[c]};
            screen().liveSegment(c, from, {x, y});
            state_.livePoints[c].push_back(from);
        }
        // Kept for hidden channels as well, so that one switched on during a recording continues
        // from its latest drawn step.
        state_.previousY[c] = y;
    }
    state_.previous.x = x;
    state_.lastStep = step;
}

void LoggerEngine::timeDivClick(std::string_view caption) {
    const TimeDivRow* row = timeDivRow(caption);
    if (!row || state_.recording) return;
    state_.timeDiv = row;
    // A row with twice the reference value shows twice its zoomBase in samples per step; the
    // stored samples are not changed.
    state_.stepSamples = double(row->timeDivValue) / state_.refTimeDivValue * row->zoomBase;
    if (state_.demoMode) demo_.scale(state_.rangeCodes);
    screen().refresh();
    window().stateChanged();
}

// Works during a recording too: the report then keeps the run bit set, while recordedRanges keeps
// the captions from the start.
void LoggerEngine::rangeClick(int channel, uint8_t rangeCode) {
    if (channel < 0 || channel >= kChannels || !rangeByCode(rangeCode)) return;
    state_.rangeCodes[channel] = rangeCode;
    if (device_.present()) sendRanges();
    if (state_.demoMode) demo_.scale(state_.rangeCodes);
    screen().refresh();
}

void LoggerEngine::channelClick(int channel, bool on) {
    if (channel < 0 || channel >= kChannels) return;
    state_.channelOn[channel] = on;
    screen().refresh();
}

void LoggerEngine::buildDemo() {
    for (int c = 0; c < kChannels; ++c) state_.rangeCodes[c] = kRangeRows[3].code;  // 3 V
    state_.timeDiv = timeDivRow(kStartTimeDiv);
    state_.stepSamples =
        double(state_.timeDiv->timeDivValue) / state_.refTimeDivValue * state_.timeDiv->zoomBase;
    demo_.build(clocks_.random);
    demo_.scale(state_.rangeCodes);
    if (device_.present()) sendRanges();
}

void LoggerEngine::demoModeClick(bool on) {
    state_.demoMode = on;
    if (on) {
        buildDemo();
    } else {
        // Clears the demo trace; the ranges and time/div that the demo set stay.
        for (auto& channel : state_.sampleData) channel.fill(255);
    }
    screen().refresh();
    window().stateChanged();
}

void LoggerEngine::devicesChanged() {
    if (device_.rescan()) {
        state_.deviceListing = device_.listing();
        window().stateChanged();
    }
}

void LoggerEngine::chooseAutosave(const std::filesystem::path& file) {
    autosaveFile_ = file;
}

void LoggerEngine::refreshVoltmeters() {
    if (!state_.voltmetersShown) return;
    // The holds are labelled with the time, three blanks and the date.
    const std::string stamp = clocks_.stamp ? clocks_.stamp() : std::string();
    const size_t tab = stamp.find('\t');
    // The stamp holds date, tab, time, and the label turns them round. Without a tab the whole
    // stamp is used.
    const std::string when =
        tab == std::string::npos ? stamp : stamp.substr(tab + 1) + "   " + stamp.substr(0, tab);
    for (int c = 0; c < kChannels; ++c) {
        if (!state_.channelOn[c]) continue;
        const uint8_t raw = state_.lastRaw[c];
        state_.voltmeters[c].update(state_.volts(c, raw), raw == 255, when);
    }
}

// Unlike the voltmeters, these are refreshed without a test for being shown; a channel that is off
// keeps its last text.
void LoggerEngine::refreshReadouts() {
    for (int c = 0; c < kChannels; ++c)
        if (state_.channelOn[c])
            state_.valueReadout[c] =
                valueReadout(state_.volts(c, state_.lastRaw[c]), state_.lastRaw[c]);
}

}  // namespace vaskoria::logger
