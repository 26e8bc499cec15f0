#pragma once
// The launcher's window: the user marks the attached instruments, sees whether a USB device is
// plugged in, and starts the matching programs with "OK" or "Demo Mode". The window forwards
// each click to LauncherModel and shows its state.

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>

#include "launcher/core/launcher_model.h"
#include "platform/core/rendezvous.h"
#include "platform/ui/help_files.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSocketNotifier;
class QTimer;
class QToolButton;

namespace vaskoria {

class UsbPresence;

namespace launcher {

inline constexpr const char* kLauncherCaption = "Welcome to Orvanta VASKORIA v4.07";
inline constexpr const char* kHelpFile = "Startup.chm";

struct LauncherFolders {
    std::filesystem::path settings;  // the suite's settings files
    std::filesystem::path programs;  // this program's folder, where the others are started from
};

// How the window shows a message with an OK button (a warning or an error box); tests
// replace it.
enum class MessageKind { Warning, Error };
using MessageShower = std::function<void(QWidget* parent, MessageKind, const QString&)>;
MessageShower messageBoxes();

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    TForm1(UsbPresence& presence, LauncherFolders folders, MessageShower messages,
           DocumentOpener opener, QWidget* parent = nullptr);
    ~TForm1() override;

    const LauncherModel& model() const { return model_; }

    QToolButton* button(LauncherButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    QPushButton* Button4 = nullptr;         // "OK"
    QPushButton* GrSpeedButton1 = nullptr;  // "Demo Mode"
    QPushButton* Button1 = nullptr;         // "Cancel"
    QPushButton* Button2 = nullptr;         // "Help"
    QCheckBox* CheckBox1 = nullptr;         // "USB Device Detected"
    QComboBox* C_Box = nullptr;             // the parallel-port address
    QLabel* Label2 = nullptr;               // the address message
    QCheckBox* RegistryEdit = nullptr;      // the driver's Plug-and-Play switch
    QTimer* Timer2 = nullptr;               // USB presence, every second
    QTimer* Timer3 = nullptr;               // None buttons, every 100 ms

    // The handlers, as the window's controls run them.
    void Button4Click();
    void GrSpeedButton1Click();
    void Button1Click();
    void Button2Click();
    void Timer2Timer();
    void Timer3Timer();
    void C_BoxChange();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QToolButton* makeButton(LauncherButton b, QWidget* box, int x, int y);
    void showModel();
    void carryOut(const LauncherDecision& decision);
    void registerCaption();

    LauncherModel model_;
    UsbPresence& presence_;
    LauncherFolders folders_;
    MessageShower messages_;
    DocumentOpener opener_;
    std::array<QToolButton*, kLauncherButtonCount> buttons_{};
    WindowRendezvous rendezvous_;
    QSocketNotifier* rendezvousNotifier_ = nullptr;
};

}  // namespace launcher
}  // namespace vaskoria
