#pragma once
// The DQ710 builds' versions of six small windows, on the master's shells where the shell
// fits: the circuit analyser's "Frequency Step" and "Wait Time" lists, the "Color" dialog
// (one trace colour), the annotation drawn on the screen, the "Extended calibration time"
// window with its start timer, and the "Print Preview" (the screen picture alone).

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/print_preview.h"
#include "scope/ui/print_preview_window.h"
#include "variants/dq710/core/dq710_dialogs.h"

class QLabel;
class QToolButton;
class QButtonGroup;

namespace vaskoria {

class RasterCanvas;
class TForm9;
class TOKRightDlg_1;
class TOKRightDlg_2;

namespace dq710 {

// "Frequency Step": the DQ710's list, chosen only (nothing typed), no hint line; item 0 chosen.
void adaptFrequencyStepDialog(TOKRightDlg_2& dialog);
// "Wait Time": "0s" to "10s"; item 0 chosen.
void adaptWaitTimeDialog(TOKRightDlg_1& dialog);
// "&Wait Time...": selects the item of `seconds` (none when the list lacks it).
void selectWaitTime(TOKRightDlg_1& dialog, int32_t seconds);

// "Color": Trace, Dark Grid, Bright Grid, Time Marker, Background and "Default Colors".
class TBtnBottomDlg2 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg2(QWidget* parent = nullptr);

    void attach(ScreenColors& colors);
    // The colour picker: the picked colour (0x00BBGGRR), or nothing when cancelled.
    using Picker = std::function<std::optional<uint32_t>(uint32_t current)>;
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    void draw_1();
    const QImage& preview() const { return preview_; }
    bool ColorDialogAccepted = false;

    QToolButton* SpeedButton1 = nullptr;    // "Trace"
    QToolButton* SpeedButton4 = nullptr;    // "Dark Grid"
    QToolButton* SpeedButton5 = nullptr;    // "Bright Grid"
    QToolButton* SpeedButton6 = nullptr;    // "Time Marker"
    QToolButton* SpeedButton3 = nullptr;    // "Background"
    QToolButton* GrSpeedButton4 = nullptr;  // "Default Colors"
    QToolButton* GrSpeedButton1 = nullptr;  // "OK"
    QToolButton* GrSpeedButton2 = nullptr;  // "Cancel"

  protected:
    void reject() override;

  private:
    void pick(QToolButton* button, uint32_t& colour);

    ScreenColors* colors_ = nullptr;
    Picker picker_;
    QImage preview_;
    QLabel* Image1 = nullptr;
    QButtonGroup* group_ = nullptr;
};

// `TForm_9.note`: the memo's lines on the screen picture, each whole.
void drawNote(RasterCanvas& canvas, const std::vector<std::string>& memo, int x, int y,
              const ScreenColors& colors, bool printColors, bool transparent);

// The "Extended calibration time" window of the DQ710 builds: the master's window, 363 x 89,
// on top, centred, with its 10 ms start timer (off until the start-up starts it).
class CalibrationWaitWindow {
  public:
    CalibrationWaitWindow(TForm9& window, uint8_t& extendCalTime, CalibrationWaitPort& port);
    // Shows the window and starts its timer.
    void showAndStart();
    CalibrationWait& wait() { return wait_; }
    QTimer& timer() { return timer_; }

  private:
    TForm9& window_;
    CalibrationWait wait_;
    QTimer timer_;
};

// "Print Preview" of the DQ710 builds: the screen picture between margins of a tenth, no
// waveform parameters.
class TPreviewForm : public vaskoria::TPreviewForm {
    Q_OBJECT
  public:
    explicit TPreviewForm(QWidget* parent = nullptr);
};

PrintLayout previewLayout();

}  // namespace dq710
}  // namespace vaskoria
