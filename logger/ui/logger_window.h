#pragma once
// The recorder/logger window: the screen with its markers, page scroll bar and the four
// voltmeter panels of "&DVM Display", Run and Single, the "Time/Div." and "Voltage Range"
// groups, the channel switches, the status texts and the menus, with the "Color", "Add Text"
// and "Print Preview" windows. It forwards every click to the core and draws the core's
// state; its caption is registered on the window-title rendezvous, whose close request
// dismisses open message boxes and closes the window.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

#include "logger/core/logger_core.h"
#include "logger/core/logger_screen_profile.h"
#include "logger/render/logger_screen.h"
#include "platform/core/event_pump.h"
#include "platform/core/rendezvous.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSocketNotifier;
class QStackedWidget;

namespace vaskoria::recorder {
class RecorderScreenWidget;
}
namespace vaskoria {
class PrintPreview;
class PrinterSetup;
class Tform_9rec;
}  // namespace vaskoria

namespace vaskoria::logger {

class LoggerColourDialog;
class VoltmeterWidget;

// The decimal separator of the system's number format (a point when it is not one plain
// character): the data files write their numbers with it.
char systemDecimalSeparator();

class LoggerWindow final : public QMainWindow, public LoggerScreenPort, public LoggerWindowPort {
    Q_OBJECT
  public:
    LoggerWindow(LoggerCore& core, EventPump& pump);
    ~LoggerWindow() override;

    // The program's start: creation pass, then the start-up tick 100 ms later.
    void start();

    // LoggerScreenPort
    void liveStart() override;
    void liveSegment(int channel, LivePoint from, LivePoint to) override;
    void showStored() override;
    void refresh() override;
    // LoggerWindowPort
    void stateChanged() override;
    bool askDemoMode(std::string_view question) override;
    void showMessage(std::string_view text) override;
    void voltmeterDue() override;
    void readoutsDue() override;

    // The screen as shown, and as printed (black on white, grey grid).
    const QImage& screenImage() const { return screen_.shownImage(); }
    recorder::RecorderScreen& screen() { return screen_; }
    QImage printImage();
    // A press, move and release of a mouse button on the screen, in image pixels.
    void screenPress(Qt::MouseButton button, QPoint at);
    void screenMove(QPoint at);
    void screenRelease();

    // How the modal windows are shown (tests press their buttons instead).
    std::function<void(LoggerColourDialog&)> showColourDialog;
    std::function<void(PrintPreview&)> showPrintPreview;
    // How a file name is asked for: caption, start folder, filter; empty when cancelled.
    std::function<QString(const QString&, const QString&, const QString&)> askSaveFile;
    std::function<QString(const QString&, const QString&, const QString&)> askOpenFile;

    LoggerColourDialog& colourDialog() { return *colourDialog_; }
    Tform_9rec& addTextWindow() { return *addText_; }
    VoltmeterWidget& voltmeter(int channel) { return *voltmeters_[std::size_t(channel)]; }
    QAction* action(const QString& text) const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void startupTick();
    void buildControls();
    void buildMenus();
    void buildWindows();
    void closeFromOutside();
    void saveData();
    void chooseAutosave();
    void openData();
    void exitToMenu();
    void chooseColours();
    void setMarkerMode(QAction* item, recorder::MarkerMode mode);
    void print();
    void saveImage();
    void openImage();
    void annotationFromWindow(bool shown);
    void showVoltmeters();
    // Hands the screen what the state says is shown.
    void sync();
    void screenChanged();
    QString dataFolder() const;

    LoggerCore& core_;
    EventPump& pump_;
    LoggerScreenDrawing drawing_;
    recorder::RecorderScreen screen_{loggerScreenProfile(), drawing_};
    recorder::RecorderScreenWidget* screenWidget_ = nullptr;
    QStackedWidget* screenStack_ = nullptr;
    std::array<VoltmeterWidget*, kChannels> voltmeters_{};
    QScrollBar* scroll_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* single_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* device1_ = nullptr;
    QLabel* device2_ = nullptr;
    QAction* demo_ = nullptr;
    QAction* dvm_ = nullptr;
    QAction* markersT_ = nullptr;
    QAction* markersDt_ = nullptr;
    QAction* brightGrid_ = nullptr;
    std::vector<QPushButton*> timeButtons_;
    std::array<std::array<QPushButton*, 4>, kChannels> rangeButtons_{};
    std::array<QLabel*, kChannels> channelLabels_{};
    std::array<QCheckBox*, kChannels> onBoxes_{};
    LoggerColourDialog* colourDialog_ = nullptr;
    Tform_9rec* addText_ = nullptr;
    PrintPreview* preview_ = nullptr;
    std::shared_ptr<PrinterSetup> printer_;
    bool blackWhite_ = false;
    QTimer tick_;
    QTimer plugPoll_;
    WindowRendezvous rendezvous_;
    QSocketNotifier* rendezvousNotifier_ = nullptr;
    bool closing_ = false;
};

}  // namespace vaskoria::logger
