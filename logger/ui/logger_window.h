#pragma once
// The recorder/logger window: the screen, Run and Single, the "Time/Div." and "Voltage Range"
// groups, the channel switches, the status texts and the menus. It forwards every click to the
// core and draws the core's state; its caption is registered on the window-title rendezvous,
// whose close request dismisses open message boxes and closes the window.

#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "logger/core/logger_core.h"
#include "logger/render/logger_screen.h"
#include "platform/core/event_pump.h"
#include "platform/core/rendezvous.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QSocketNotifier;

namespace vaskoria::logger {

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

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void startupTick();
    void buildControls();
    void buildMenus();
    void closeFromOutside();
    void saveData();
    void chooseAutosave();
    void openData();
    void exitToMenu();
    QString dataFolder() const;

    LoggerCore& core_;
    EventPump& pump_;
    QLabel* screen_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* single_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* elapsed_ = nullptr;
    QLabel* device1_ = nullptr;
    QLabel* device2_ = nullptr;
    QAction* demo_ = nullptr;
    std::vector<QPushButton*> timeButtons_;
    std::array<std::array<QPushButton*, 4>, kChannels> rangeButtons_{};
    std::array<QCheckBox*, kChannels> onBoxes_{};
    QTimer tick_;
    QTimer plugPoll_;
    WindowRendezvous rendezvous_;
    QSocketNotifier* rendezvousNotifier_ = nullptr;
    bool closing_ = false;
};

}  // namespace vaskoria::logger
