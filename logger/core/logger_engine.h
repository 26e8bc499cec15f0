#pragma once
// The recording engine of the four-channel recorder: a state machine advanced by ticks of the
// window's timer (with the program clock's time) and by the input reports waiting at each
// tick. Nothing in it waits: a tick takes what has arrived and returns.
//
// With a recorder, a sample is taken from the first report whose tick counter has moved on by
// the sample interval since the last sample; the reports queue in the device layer while the
// window is busy, so a stall loses none. In demo mode the samples follow the schedule
// start + n x interval on the program clock and come from the demo tables.
//
// A recording stops itself, says why and keeps its autosave whole when the recorder is
// unplugged, stays silent for kSilenceLimit, or refuses a write (its ranges would no longer be
// those shown).

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logger/core/logger_demo.h"
#include "logger/core/logger_device.h"
#include "logger/core/logger_display.h"
#include "logger/core/logger_tables.h"
#include "recorder/core/annotation_block.h"

namespace vaskoria::recorder {
class AutosaveFile;
}

namespace vaskoria::logger {

struct LivePoint {
    int x = 0;
    int y = 0;
    bool operator==(const LivePoint&) const = default;
};

// Everything the recorder window shows and the engine decides.
struct LoggerState {
    // Stored entries (255 minus raw), per channel, one spare after each screen's end.
    std::array<std::array<uint8_t, kChannelEntries>, kChannels> sampleData{};
    int sampleIndex = 0;
    int traceEnd = kScreenSamples;
    const TimeDivRow* timeDiv = timeDivRow(kStartTimeDiv);
    int32_t refTimeDivValue = 500;
    double stepSamples = 6.25;
    std::array<uint8_t, kChannels> rangeCodes{kStartRangeCode, kStartRangeCode, kStartRangeCode,
                                              kStartRangeCode};
    std::array<bool, kChannels> channelOn{true, true, true, true};
    bool demoMode = false;

    bool recording = false;
    bool singleMode = false;
    bool loadedData = false;  // the screen shows a file (value read-outs hidden)
    int64_t elapsedTicks = 0;
    int64_t rowCount = 0;  // autosave rows of this recording
    int64_t samplesTaken = 0;
    std::string startStamp;
    std::string stopStamp;
    std::string status = "Ready";
    std::string caption = " Recorder / Logger";
    // The captions the recording was started with.
    std::string recordedTimeDiv = "1s";
    std::array<std::string, kChannels> recordedRanges{"30V", "30V", "30V", "30V"};

    // The last input report's four bytes (the voltmeter and read-outs use them).
    std::array<uint8_t, kChannels> lastRaw{};
    std::array<std::string, kChannels> valueReadout{"0V", "0V", "0V", "0V"};
    // "&DVM Display" and its four panels.
    bool voltmetersShown = false;
    std::array<VoltmeterPanel, kChannels> voltmeters;
    // The stored record's first sample on screen (the page scroll bar, 0..1700).
    int pageOffset = 0;

    // Live drawing: per channel the segment start points drawn on this screen.
    std::array<std::vector<LivePoint>, kChannels> livePoints;
    int lastStep = 0;
    LivePoint previous;
    std::array<int, kChannels> previousY{};

    std::vector<std::string> deviceListing;  // three lines per recorder found

    // The "Add Text" annotation: written into the data files while it is on screen.
    recorder::Annotation annotation;
    bool annotationShown = false;
    // The user's decimal separator for the numbers of the data files.
    char decimalSeparator = '.';
    // What a data file written now carries of the annotation.
    recorder::Annotation fileAnnotation() const {
        return annotationShown ? annotation : recorder::Annotation{};
    }

    // "hh hr  mm min  ss sec".
    std::string elapsedText() const;
    double rangeVolts(int channel) const;
    std::string rangeCaption(int channel) const;
    // Volts of a raw byte on a channel's range.
    double volts(int channel, uint8_t raw) const { return rangeVolts(channel) * raw / 255.0; }
};

// The screen, as the engine asks it to draw.
class LoggerScreenPort {
  public:
    virtual ~LoggerScreenPort() = default;
    // A recording starts: the stored traces go, the live overlay starts from the image.
    virtual void liveStart() = 0;
    // One live segment of channel 0..3.
    virtual void liveSegment(int channel, LivePoint from, LivePoint to) = 0;
    // The recording stopped or data changed: the overlay goes, the stored traces are drawn.
    virtual void showStored() = 0;
    // Texts, captions, read-outs or colours changed.
    virtual void refresh() = 0;
};

// The window beside the screen.
class LoggerWindowPort {
  public:
    virtual ~LoggerWindowPort() = default;
    // Status, caption, elapsed time, locks or device labels changed.
    virtual void stateChanged() = 0;
    // "No data acquisition device found.\rEnter to Demo mode?": true for Yes.
    virtual bool askDemoMode(std::string_view question) = 0;
    // An information box with OK (not modal to the engine's ticks).
    virtual void showMessage(std::string_view text) = 0;
    // Due every 1.28 s of device time (0.64 s for the read-outs).
    virtual void voltmeterDue() = 0;
    virtual void readoutsDue() = 0;
};

struct LoggerClocks {
    // Date (short format), tab, time (long format).
    std::function<std::string()> stamp;
    // 0..n-1 for the demo tables' random steps.
    std::function<int(int)> random;
};

class LoggerEngine {
  public:
    static constexpr std::chrono::milliseconds kSilenceLimit{2000};
    static constexpr int32_t kUnsynced = 100000;
    // Demo samples taken in one tick at most; the rest stay due.
    static constexpr int kMaxDemoSamplesPerTick = 1000;
    // How often the autosave rows are made to last.
    static constexpr std::chrono::milliseconds kSyncInterval{1000};

    static constexpr std::string_view kNoDeviceQuestion =
        "No data acquisition device found.\rEnter to Demo mode?";
    static constexpr std::string_view kSilentMessage =
        "The recorder has sent nothing for 2 seconds.\rThe recording was stopped.";
    static constexpr std::string_view kUnpluggedMessage =
        "The recorder was unplugged.\rThe recording was stopped.";
    static constexpr std::string_view kWriteFailedMessage =
        "The recorder did not take its settings.\rThe recording was stopped.";

    LoggerEngine(LoggerState& state, LoggerDevice& device, LoggerClocks clocks);
    ~LoggerEngine();

    void connectScreen(LoggerScreenPort& screen) { screen_ = &screen; }
    void connectWindow(LoggerWindowPort& window) { window_ = &window; }

    LoggerState& state() { return state_; }

    // "Run" and "Single" now down (start) or up (stop).
    void runClick(bool down, std::chrono::milliseconds now);
    void singleClick(bool down, std::chrono::milliseconds now);
    // Stops a recording (the window closes).
    void stop();
    // The window's timer: takes what the device sent, or the due demo samples.
    void tick(std::chrono::milliseconds now);

    // Controls.
    void timeDivClick(std::string_view caption);
    void rangeClick(int channel, uint8_t rangeCode);
    void channelClick(int channel, bool on);
    void demoModeClick(bool on);
    // A plug change (or the second's poll): the device list is found again.
    void devicesChanged();

    // "&AutoSave Data...": the file the next recording writes. Creates nothing yet.
    void chooseAutosave(const std::filesystem::path& file);
    bool autosaveChosen() const { return autosaveFile_.has_value(); }
    // Rows are being written (a recording with its autosave running).
    bool autosaving() const { return autosave_ != nullptr; }
    const std::optional<std::filesystem::path>& autosaveFile() const { return autosaveFile_; }

    const DemoTables& demoTables() const { return demo_; }
    // The voltmeters (while shown) and the value read-outs from the last input report.
    void refreshVoltmeters();
    void refreshReadouts();
    // Sends the ranges (and the run bit while recording) to the recorder.
    bool sendRanges();

  private:
    void start(std::chrono::milliseconds now);
    void stopWith(std::string_view message);
    void takeDeviceReports(std::chrono::milliseconds now);
    void storeSample(const std::array<uint8_t, kChannels>& entries);
    void afterSample();
    void liveDraw();
    void buildDemo();
    LoggerScreenPort& screen();
    LoggerWindowPort& window();

    LoggerState& state_;
    LoggerDevice& device_;
    LoggerClocks clocks_;
    LoggerScreenPort* screen_ = nullptr;
    LoggerWindowPort* window_ = nullptr;
    DemoTables demo_;
    bool stopRequested_ = true;
    int32_t lastCounter_ = kUnsynced;
    std::chrono::milliseconds lastReportAt_{0};
    std::chrono::milliseconds scheduleStart_{0};
    std::chrono::milliseconds lastSyncAt_{0};
    int64_t demoPosition_ = 0;
    int64_t demoSamples_ = 0;
    int64_t voltmeterTotal_ = 0;
    int64_t readoutTotal_ = 0;
    std::optional<std::filesystem::path> autosaveFile_;
    std::unique_ptr<recorder::AutosaveFile> autosave_;
};

}  // namespace vaskoria::logger
