#pragma once
// What one build's transient recorder is, as data: its screen, its data file, its volts/div
// buttons and its default colours. The oscilloscope recorder's engine and window read the
// model they were connected with and never ask which build they run in.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "recorder/core/recorder_file_profile.h"
#include "recorder/core/recorder_screen_profile.h"
#include "recorder/core/recorder_tables.h"

namespace vaskoria::recorder {

struct RecorderModel {
    std::string_view name;
    const RecorderScreenProfile& screen;
    const RecorderFileProfile& file;
    // The volts/div buttons of each channel, at most kMaxRangeRows.
    std::span<const RangeRow> ranges;
    int defaultRangeRow;  // down at creation
    int demoRangeRow;     // pressed on both channels when the demo tables are built
    // The buttons take the x10 captions with the oscilloscope's x10 probe.
    bool probes;
    // The colour dialog's default sets, in the stored order background, CH1, CH2, math 1,
    // math 2, dark grid, bright grid, time marker: the light one (the dialog's "Bright
    // Screen" unchecked) and the dark one. A build with one set gives the same set twice.
    std::array<uint32_t, 8> lightSet;
    std::array<uint32_t, 8> darkSet;
    // The data files' dialogs start in the current folder (else the user data folder).
    bool dataDialogsInCurrentFolder;

    // Where the build's recording differs from the USB oscilloscope's.
    struct Recording {
        // The start puts the instrument into its recorder mode (time-base code 153) with a
        // second settings transfer; false: the recorder's plain code 32 is the last one sent.
        bool recorderModeCode = true;
        // At a full page the recorder's plain code 32 goes out again with the settings.
        bool wrapSendsSettings = false;
        // The start writes "DEMO" in demo mode and erases it otherwise.
        bool demoTextAtStart = false;
        // Back to the oscilloscope: its down time/div button is pressed again and the
        // waveform-parameters window shown again when its menu item is checked.
        bool handBackTimeDiv = true;
        bool handBackParameters = true;
        // The fastest time/div ("20ms") keeps the sample-rate text of the one before it.
        bool fastestKeepsSampleRate = false;
    };
    Recording recording{};
    // The recorder window's size.
    int windowWidth = 808;
    int windowHeight = 586;
    // ScrollBar2's position when the window is made (its handler does not run).
    int scrollBarStart = 0;

    // Pictures of the screen ("&Save Image...", "&Print...") drawn in black on white: the
    // grid silver in a saved image, grey on the printed page. False: in the screen's colours.
    bool blackWhitePictures = false;
    // The image dialogs take bitmaps only (else PNG as well).
    bool bitmapImagesOnly = false;

    // Samples across one page: entries 0..pageSamples() are a screen, the next two scratch.
    int pageSamples() const { return screen.pageSamples; }
    // SampleIndex when a page is full, and the last entry a stop clears.
    int sweepFull() const { return screen.pageSamples + 1; }
    int scratchEnd() const { return screen.pageSamples + 2; }
    // Channels recorded and shown (the screen's; 1 or 2).
    int channels() const { return screen.channels; }

    // The row of a volts/div code, or -1.
    int rangeRowOfCode(uint8_t code) const;
    // The demo divisor of a volts/div code (1 for a code that is no recorder range).
    int32_t demoDivisorOf(uint8_t code) const;
};

// The recorder of the USB oscilloscope builds.
const RecorderModel& scopeRecorderModel();

}  // namespace vaskoria::recorder
