#pragma once
// The main window's side of the big screen: the big screen itself (display/render), which the
// main screen hands every drawing step to while it is shown; the big-screen window `TForm10`;
// and the control strip `TForm11`, whose front panel and buttons are a second view of the one
// control model and press the same core operations as the main window's. The main window
// stays the owner of all state; this host opens and closes the pair.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "display/ui/big_screen_control_strip.h"
#include "scope/ui/dialog_placement.h"

class QTimer;
class QToolButton;
class QPushButton;

namespace vaskoria {

class BigScreen;
class FrontPanelWidget;
class ScopeCore;
class TForm1;
struct ScopeWindows;

class BigScreenHost : public QObject {
    Q_OBJECT
  public:
    BigScreenHost(TForm1& form, ScopeCore& core, ScopeWindows& windows);
    ~BigScreenHost() override;

    BigScreen& screen() { return *screen_; }
    FrontPanelWidget* panelWidget() const { return panelWidget_; }

    // "Big Screen" of the main window: shows the pair and hides the main window.
    void GrSpeedButton1Click();
    // "Normal Screen" of the strip: hides the pair and shows the main window.
    void NormalScreenClick();
    // The strip's "Transient Recorder" and "Circuit Analyzer": back to the main window, then
    // the main window's button (the big screen stays remembered).
    void SpeedButton27Click();
    void SpeedButton26Click();
    // The pair's title-bar close and File "E&xit": the main window closes, ending the program.
    void closeProgram();
    // Edit "&Copy" and "&Paste" of the strip, on the big screen's image.
    void Copy1Click();
    void Paste1Click();
    // File "&Open Image..." and "&Save Image..." of the strip, on the big screen's image. The
    // screen-image feature connects the two hooks (openImage draws a chosen picture and says
    // whether it did); until it does, the items are disabled.
    std::function<bool(BigScreen&)> openImage;
    std::function<void(const BigScreen&)> saveImage;
    void OpenClick();
    void SaveClick();
    // The part of the screen that windows may take (the available geometry of the strip's
    // screen when unset).
    std::function<QRect()> screenArea;
    // The margins the window manager puts around a window (`frameMargins` when unset).
    std::function<QMargins(const QWidget*)> frameMarginsOf;
    // Keeps both windows of the pair wholly on the screen: at each opening, and once more
    // when a window manager has framed the pair.
    void keepPairOnScreen();
    // The strip's buttons show the control model again (start-up).
    void refreshPanel();

    // The "please wait" panels of the big screen, while the pair is shown.
    enum class Busy { Autoset, Calibrating };
    void showBusy(Busy which, bool shown);
    void showProgress(std::string_view text);

    // One-shot 100 ms timer that presses "Big Screen" (the recorder's way back).
    QTimer* Timer7 = nullptr;
    // The strip's Autoset buttons.
    QPushButton* Autoset1 = nullptr;
    QPushButton* Autoset2 = nullptr;

  private:
    QMargins marginsOf(const QWidget* window) const;
    bool framed(const QWidget* window) const;
    void buildStrip();
    void buildStripMenus();
    QToolButton* modelButton(std::string_view name, std::string_view caption, bool checkable,
                             TForm11::ButtonRow row);
    void syncButton(std::string_view name);
    void hidePair();

    TForm1& form_;
    ScopeCore& core_;
    ScopeWindows& windows_;
    std::unique_ptr<BigScreen> screen_;
    FrontPanelWidget* panelWidget_ = nullptr;
    std::vector<std::pair<std::string, QWidget*>> buttons_;
    int listener_ = 0;
    // The pair opened before the window manager framed it: the place check runs again.
    FramedPlaceCheck* frameCheck_ = nullptr;
};

}  // namespace vaskoria
