#pragma once
// The transient recorder's model state: one object per program, plain structs whose member
// initialisers are the values the recorder window starts with. The recorder has no device of
// its own; what it shares with the oscilloscope (its colour copy, RecScreenDirty, the volts/div
// codes, offsets and calibration) lives in the oscilloscope's ScopeState, which the recorder's
// core reads and writes beside this one.
//
// The record is two blocks of 4096 raw device bytes, CH2 and CH1. A byte is at once the pixel
// row of the point below the top of the grid (0 top, 255 bottom); 255 also marks "nothing
// recorded". A screen uses entries 0..page (the build's recorder model says how many samples a
// page holds: 2000 for the USB oscilloscope); the two after it are scratch.

#include <array>
#include <cstdint>
#include <string>

#include "recorder/core/annotation_block.h"
#include "recorder/core/recorder_tables.h"

namespace vaskoria::recorder {

inline constexpr int kRecordEntries = 4096;  // per channel
inline constexpr int kScreenSamples = 2000;  // samples across a screen of a new window
inline constexpr uint8_t kNoSample = 255;

// Screen geometry of the 672 x 299 recorder image (integer halves of its size).
inline constexpr int kImageWidth = 672;
inline constexpr int kImageHeight = 299;
inline constexpr int RecLeft = kImageWidth / 2 - 320;        // 16
inline constexpr int RecTop = kImageHeight / 2 - 129;        // 20
inline constexpr int RecRight = kImageWidth - RecLeft;       // 656
inline constexpr int RecBottom = kImageHeight - RecTop - 2;  // 277
inline constexpr int RecTextY = kImageHeight - 20;           // 279
inline constexpr int kPointStep = 2;

// Live drawing: 2000 samples over 320 columns of 2 pixels.
inline constexpr double kLiveSamplesPerColumn = 6.25;
inline constexpr int kLiveColumns = 320;

// Demo tables: CH1 0..299, CH2 300..599 (scaled), CH2 source 600..899, CH1 source 900..1199.
inline constexpr int kDemoPeriod = 300;
inline constexpr int kDemoTableEntries = 4 * kDemoPeriod;

// Status texts of the window.
inline constexpr const char* kStatusReady = "      Ready";
inline constexpr const char* kStatusStopped = "    Stopped";
inline constexpr const char* kStatusRecording = "Recording";
inline constexpr const char* kNoDataWarning = "NO DATA - CHECK OSCILLOSCOPE CONNECTION!";

enum class RecCoupling : uint8_t { Ac, Dc, Gnd };

struct LivePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// One channel's live-overlay points: the starts of the segments drawn on this screen, so the
// overlay can be drawn again after a repaint.
struct LivePoints {
    std::array<LivePoint, kLiveColumns> points{};
    uint16_t count = 0;
};

// The recorder's buttons and sliders: which is down and where each stands. They live on
// between openings of the window.
struct RecorderControls {
    int TimeRow = kDefaultTimeRow;                                    // row of kTimeRows ("1s")
    std::array<int, 2> RangeRow{kDefaultRangeRow, kDefaultRangeRow};  // CH1, CH2 ("1V")
    std::array<RecCoupling, 2> Coupling{RecCoupling::Dc, RecCoupling::Dc};
    std::array<int32_t, 2> Slider{0, 0};     // position sliders, -128..127
    std::array<uint8_t, 2> ChannelOn{1, 1};  // the "On" buttons
    uint8_t RunDown = 0;
    uint8_t SingleDown = 0;
    // The window's locked state while a recording or a load runs (time/div group, "On"
    // buttons, ScrollBar2, the other of Run/Single, most menus).
    uint8_t Locked = 0;
    uint8_t PagerPreviousEnabled = 0;  // "<<"
    uint8_t PagerNextEnabled = 0;      // ">>"
    int32_t ScrollBar = 0;             // ScrollBar2, 0..2000
};

// The sample timer (a steady-clock schedule; the window only delivers ticks).
struct SampleTimer {
    uint8_t Enabled = 0;
    int32_t IntervalMs = 10;
    int32_t ResolutionMs = 10;
};

struct RecorderState {
    // --- Flags --------------------------------------------------------------------------
    uint8_t RecStopped = 1;
    uint8_t SingleMode = 0;
    uint8_t AutoSaveOn = 0;
    uint8_t LoadingFile = 0;
    uint8_t Paging = 0;
    uint8_t NextPageAvailable = 0;
    uint8_t RecCh1On = 1;
    uint8_t RecCh2On = 1;
    uint8_t RecCh1Drawn = 0;
    uint8_t RecCh2Drawn = 0;
    uint8_t RecMarkersOn = 0;
    uint8_t OverlayActive = 0;
    uint8_t SampleRateShown = 0;

    // --- The record ---------------------------------------------------------------------
    std::array<uint8_t, kRecordEntries> RecCh2Samples = filled();
    std::array<uint8_t, kRecordEntries> RecCh1Samples = filled();
    uint16_t SampleIndex = 0;  // entry the next sample goes to
    int32_t TraceEnd = kScreenSamples;
    int32_t RecNextRow = kScreenSamples;
    int64_t RowCount = 0;  // autosave rows written in this recording

    // --- Time base (the "1s" row at creation) --------------------------------------------
    int32_t RecTimeValue = 500;
    int32_t RecordedTimeValue = 500;
    double RecBaseXScale = 6.25;
    double RecXScale = 6.25;
    std::string RecTimeDivText = "1s";
    std::string RecSampleRateText = "100S/s";
    std::string ShownSampleRateText;
    SampleTimer timer;

    // --- Channels -----------------------------------------------------------------------
    std::string RecCh1Label = "1V";  // last label applied, without "~"
    std::string RecCh2Label = "1V";
    std::string RecCh1Text = "5V";  // on screen, with "~" while AC coupled
    std::string RecCh2Text = "5V";
    int32_t RecCh1Position = 0;
    int32_t RecCh2Position = 0;
    int32_t RecCh1OffsetSum = 124;  // offs_1 + Ch1PositionOffset (set at creation)
    int32_t RecCh2OffsetSum = 124;
    int32_t RecCh1Ground = 127;
    int32_t RecCh2Ground = 127;
    int32_t RecCh1Shift = 0;
    int32_t RecCh2Shift = 0;
    int32_t ScrollOffset = 0;

    // --- Markers and read-outs ----------------------------------------------------------
    std::string RecVoltMarkerText = "0.0V";
    int32_t RecTimeMarker1X = RecLeft + 16;
    int32_t RecTimeMarker2X = RecLeft + 624;
    int32_t RecVoltMarker1Y = RecTop + 16;
    int32_t RecVoltMarker2Y = RecTop + 240;

    // --- A recording's texts for the data file ------------------------------------------
    std::string StartStamp;
    std::string StopStamp;
    std::string RecordedTimeDivText;
    std::string RecordedCh1Text;
    std::string RecordedCh2Text;
    std::string DataFileName;  // the autosave file, or the data file being loaded

    // --- "Add Text" annotation ----------------------------------------------------------
    uint8_t RecNoteShown = 0;
    Annotation Note;

    // --- Live overlay -------------------------------------------------------------------
    uint16_t LiveX = 0;
    uint16_t LiveCh2Y = 0;
    uint16_t LiveCh1Y = 0;
    uint16_t LiveColumn = 0;
    LivePoints LiveCh2Points;
    LivePoints LiveCh1Points;

    // --- Demo ---------------------------------------------------------------------------
    std::array<int16_t, kDemoTableEntries> DemoTables{};
    uint16_t DemoIndex = 0;  // byte offset, kept below 600
    int32_t DemoStep = 1;

    // --- Window -------------------------------------------------------------------------
    std::string StatusText = kStatusReady;
    uint8_t StatusRecording = 0;  // bold on the red panel
    std::string Caption = "Transient Recorder";
    RecorderControls controls;

    static constexpr std::array<uint8_t, kRecordEntries> filled() {
        std::array<uint8_t, kRecordEntries> a{};
        a.fill(kNoSample);
        return a;
    }
};

}  // namespace vaskoria::recorder
