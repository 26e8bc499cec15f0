#pragma once
// "Color": the scope colour dialog. Each colour button opens the colour picker on the current
// colour and takes the pick into the colour variable at once, so the preview shows the
// current picks; "Bright Screen" and "Black Screen" choose a complete default set.

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QButtonGroup;

namespace vaskoria {

struct ScreenColors;

class TBtnBottomDlg2 : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg2(QWidget* parent = nullptr);

    // The colours the dialog works on (the program's screen colours).
    void attach(ScreenColors& colors);

    // The colour picker: returns the picked colour (0x00BBGGRR), or nothing when cancelled.
    using Picker = std::function<std::optional<uint32_t>(uint32_t current)>;
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    // A build with one default set (the black screen's): one "Default Colors" button.
    void useOneDefaultSet();

    // The preview beside the buttons.
    void draw_1();
    const QImage& preview() const { return preview_; }

    bool ColorDialogAccepted = false;  // closed with "OK"

    // Colour buttons, top to bottom: Ch1, Ch2, Math 1, Math 2, Dark Grid, Bright Grid,
    // Time Marker, Background.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton3Click();
    void OKBtnClick();
    void CancelBtnClick();
    void SpeedButton9Click();   // "Bright Screen"
    void SpeedButton10Click();  // "Black Screen"

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* GrSpeedButton1 = nullptr;  // "OK"
    QToolButton* GrSpeedButton2 = nullptr;  // "Cancel"
    QToolButton* GrSpeedButton4 = nullptr;  // "Bright Screen"
    QToolButton* GrSpeedButton3 = nullptr;  // "Black Screen"

  protected:
    void reject() override;  // every other way of closing is not "OK"

  private:
    void pick(QToolButton* button, uint32_t& colour);
    void showPreview();

    ScreenColors* colors_ = nullptr;
    Picker picker_;
    QImage preview_;
    QLabel* Image1 = nullptr;
    QButtonGroup* group_ = nullptr;
};

}  // namespace vaskoria
