#pragma once
// The DQ710 builds' small windows without their widgets: the circuit analyser's "Frequency
// Step" and "Wait Time" lists, the colour dialog's preview lines, the "Add Text" lines on the
// screen, the "Extended calibration time" wait, and the printed picture's place on the page.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/screen_colors.h"

namespace vaskoria::dq710 {

// "Frequency Step": items and their steps. Only a chosen item sets the step; typed text is not
// read. "0.1%" and "0.01%" give the steps they name.
inline constexpr std::array<std::string_view, 9> kFrequencyStepItems{
    "100%", "50%", "20%", "10%", "5%", "2%", "1%", "0.1%", "0.01%"};
inline constexpr std::array<double, 9> kFrequencySteps{1.0,  0.5,  0.2,   0.1,   0.05,
                                                       0.02, 0.01, 0.001, 0.0001};
std::optional<double> frequencyStepOfItem(int item);
// The item that shows `step`, when one does.
std::optional<int> frequencyStepItem(double step);

// "Wait Time": items and their seconds.
inline constexpr std::array<std::string_view, 5> kWaitTimeItems{"0s", "1s", "2s", "5s", "10s"};
inline constexpr std::array<int32_t, 5> kWaitTimes{0, 1, 2, 5, 10};
std::optional<int32_t> waitTimeOfItem(int item);
std::optional<int> waitTimeItem(int32_t seconds);

// The colour dialog's preview: 89 x 121 pixels of background with four sample lines across.
inline constexpr int kColourPreviewWidth = 89;
inline constexpr int kColourPreviewHeight = 121;
struct PreviewLine {
    int y;
    uint32_t pen;  // 0x00BBGGRR
    bool notXor;   // drawn in not-xor mode (else copied)
};
std::array<PreviewLine, 4> colourPreviewLines(const ScreenColors& colors);
// The colour a line of `pen` leaves on `background`.
uint32_t shownColour(const PreviewLine& line, uint32_t background);

// "Add Text" on the screen: every memo line whole (tabs stay in the line), 13 pixels apart.
struct NoteLine {
    std::string text;
    int x;
    int y;
};
inline constexpr int kNoteLineStep = 13;
std::vector<NoteLine> noteLines(const std::vector<std::string>& memo, int x, int y);
struct NoteStyle {
    uint32_t colour;
    std::optional<uint32_t> brush;  // the background behind the text; nothing: transparent
};
NoteStyle noteStyle(const ScreenColors& colors, bool printColors, bool transparent);

// "Extended calibration time": before the first calibration the window waits for the system
// to finish setting up the instrument. Its timer starts the Run loop (which moves the progress
// bar and closes the window when full); its close calibrates.
class CalibrationWaitPort {
  public:
    virtual ~CalibrationWaitPort() = default;
    virtual void pressRun() = 0;    // "Run" down and its handler
    virtual void releaseRun() = 0;  // "Run" up, StopRun and StopSingle set
    virtual void hideWaitWindow() = 0;
    virtual void calibrate() = 0;
    virtual void applyPosition() = 0;    // the position slider's handler (the one channel)
    virtual void calibrationDone() = 0;  // the start-up's calibration-done flag
    virtual void clearCalibrationRequest() = 0;
    virtual void pressOneMillisecond() = 0;  // "1ms" down and its handler
};

class CalibrationWait {
  public:
    CalibrationWait(uint8_t& extendCalTime, CalibrationWaitPort& port)
        : extendCalTime_(extendCalTime), port_(port) {}
    static constexpr int kTimerMs = 10;
    static constexpr int kProgressMax = 150;
    // The window's timer fired: it stops, and starts the Run loop while the wait is wanted.
    void Timer1Timer();
    // The window closes.
    void FormClose();
    bool timerEnabled() const { return timerEnabled_; }
    void startTimer() { timerEnabled_ = true; }

  private:
    uint8_t& extendCalTime_;
    CalibrationWaitPort& port_;
    bool timerEnabled_ = false;
};

// The printed screen picture's place on a page of `pageWidth` x `pageHeight` (the preview's
// page or the printer's): landscape between margins of a tenth of the height, centred;
// portrait across the width between margins of a tenth of it, a tenth of the height from the
// top. The caption stands at the picture's left edge, a thirtieth of the height below it.
struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
inline constexpr int kPageMarginDivisor = 10;
PageRect picturePlace(int pageWidth, int pageHeight, int imageWidth, int imageHeight,
                      bool landscape);
int captionTop(const PageRect& picture, int pageHeight);
inline constexpr int kPreviewCaptionPointSize = 5;

}  // namespace vaskoria::dq710
