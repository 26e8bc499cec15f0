/*
 * Serves the USB link, the instrument detection and the hardware setup as their port to the
 * windows, mostly by handing each call on to the life cycle's ports. The constructor hooks the
 * object into the engine as link host and through two callbacks, and the destructor undoes all
 * three. A recovery releases Run and Single first and then passes to the detection. While the
 * detection is loading, panels cover the windows and an application-wide event filter swallows
 * user input outside dialogs.
 */
#include "scope/ui/usb_device_ui.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "display/ui/big_screen_window.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/about_box.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/no_hardware_dialog.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {

constexpr MessagePlace kCalibrationNoticePlace{155, 200};

// The size hint is taken after the bold font is set, so the margin of 60 x 30 is added to the real
// text size. The panel is centred once: in a window 800 wide a panel of 260 goes to x = 270, and a
// later resize does not move it. The window owns the label as its parent.
QLabel* makeLoadingPanel(QWidget* window) {
    auto* panel = new QLabel(QStringLiteral("Loading, please wait..."), window);
    panel->setObjectName(QStringLiteral("Panel4"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    QFont font = panel->font();
    font.setBold(true);
    panel->setFont(font);
    panel->resize(panel->sizeHint() + QSize(60, 30));
    panel->move((window->width() - panel->width()) / 2, (window->height() - panel->height()) / 2);
    return panel;
}

// Mouse moves, painting and timers are not in the list and so keep running during a load. Close is
// in it, so that a window cannot be closed half way through.
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Member order matters: detection_ receives *this while loadingPanels_, declared after it, is not
// built yet. The detection's constructor may keep the reference but must not call
// showLoadingPanel.
UsbDeviceUi::UsbDeviceUi(QWidget& mainWindow, LifecyclePorts ports, ScopeCore& engine,
                         ScopeWindows& windows)
    : QObject(&mainWindow),
      main_(mainWindow),
      ports_(ports),
      engine_(engine),
      windows_(windows),
      detection_(engine.state(), engine.instrument(), *this) {
    engine_.usbLink().setHost(this);
    engine_.usbLink().onRecovery = [this] {
        releaseRunAndSingle();
        detection_.recoverLink();
    };
    engine_.commands().releaseRunAndSingle = [this] { releaseRunAndSingle(); };
}

UsbDeviceUi::~UsbDeviceUi() {
    // The engine outlives the windows: it must not call back into them.
    engine_.usbLink().setHost(nullptr);
    engine_.usbLink().onRecovery = nullptr;
    engine_.commands().releaseRunAndSingle = nullptr;
    // Covers destruction in the middle of a load; Qt ignores the removal of a filter that is not
    // installed.
    qApp->removeEventFilter(this);
}

void UsbDeviceUi::releaseRunAndSingle() {
    FrontPanel& panel = engine_.frontPanel();
    panel.pressDown(control::kRun, false);
    panel.pressDown(control::kSingle, false);
}

// exec() blocks the caller until the box is closed, but runs an event loop of its own, so timers
// and posted tasks can fire meanwhile.
void UsbDeviceUi::showLinkError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QString::fromStdString(message), QMessageBox::Ok, &main_);
    box.exec();
}

// The zero timer runs the task only after control is back in the event loop, never inside this
// call. With `this` as context, the task is dropped if the object is destroyed first.
void UsbDeviceUi::postToEventLoop(std::function<void()> task) {
    QTimer::singleShot(0, this, std::move(task));
}

void UsbDeviceUi::showLoadingPanel(bool shown) {
    if (shown) {
        loadingPanels_.clear();
        loadingPanels_.emplace_back(makeLoadingPanel(&main_));
        if (windows_.Form10 && windows_.Form10->isVisible())
            loadingPanels_.emplace_back(makeLoadingPanel(windows_.Form10));
        // The windows keep painting during the load but take no input until it is over.
        qApp->installEventFilter(this);
        // A label added to a window already on screen stays hidden until show(). repaint() draws
        // it at once, as the load may keep the event loop from painting it.
        for (auto& panel : loadingPanels_) {
            panel->show();
            panel->raise();
            panel->repaint();
        }
        return;
    }
    qApp->removeEventFilter(this);
    // A window destroyed during the load takes its label with it, and the QPointer then reads
    // null.
    for (auto& panel : loadingPanels_)
        if (panel) panel->deleteLater();
    loadingPanels_.clear();
}

// Installed on the application, so it sees the events of every object in the GUI thread. Returning
// false lets an event go on; true ends it here.
bool UsbDeviceUi::eventFilter(QObject* watched, QEvent* event) {
    if (!detection_.loading() || !isUserInput(event->type())) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog (the error box of a failing call) still takes its input.
    if (!widget || qobject_cast<const QDialog*>(widget->window())) return false;
    // A close event starts out accepted, so swallowing it alone would still let the window close.
    event->ignore();
    return true;
}

void UsbDeviceUi::calibrateInstrument() {
    ports_.dialogs.showMessage(MessageKind::Information, kCalibrationNotice,
                               kCalibrationNoticePlace);
    ports_.device.calibrate();
    ports_.panel.positionSliderChanged(1);
    ports_.panel.positionSliderChanged(2);
}

void UsbDeviceUi::applyDefaults() {
    ports_.panel.pressOneVoltPerDiv(1);
    ports_.panel.pressOneVoltPerDiv(2);
    ports_.panel.pressOneMillisecondPerDiv();
}

void UsbDeviceUi::closeMainWindow() {
    ports_.window.closeMainWindow();
}

void UsbDeviceUi::Hardware1Click() {
    // The qualified name is needed: inside this class the plain name finds the member and hides
    // the free function.
    vaskoria::Hardware1Click(engine_.state(), *this);
}

void UsbDeviceUi::About2Click() {
    if (windows_.AboutBox) windows_.AboutBox->exec();
}

void UsbDeviceUi::stopAcquisition() {
    releaseRunAndSingle();
}

// Without a dialog the call does nothing. exec() returns only when the dialog is closed, so attach
// and preset have to come before it.
void UsbDeviceUi::showSetupDialog() {
    TBtnBottomDlg* dialog = windows_.BtnBottomDlg;
    if (!dialog) return;
    dialog->attach(&engine_.state(), [this] { releaseRunAndSingle(); });
    dialog->preset(engine_.state());
    dialog->exec();
}

void UsbDeviceUi::disableGeneratorButtons() {
    ports_.instruments.enableGeneratorButtons(false);
}

void UsbDeviceUi::makeDemoSignals() {
    ports_.device.makeDemoSignals();
}

void UsbDeviceUi::showInformation(std::string_view text, int dx, int dy) {
    ports_.dialogs.showMessage(MessageKind::Information, text, MessagePlace{dx, dy});
}

void UsbDeviceUi::showWarning(std::string_view text, int dx, int dy) {
    ports_.dialogs.showMessage(MessageKind::Warning, text, MessagePlace{dx, dy});
}

void UsbDeviceUi::showNoHardwareResponse() {
    ports_.dialogs.showNoHardwareResponse();
}

void UsbDeviceUi::detectInstrument() {
    detection_.test2();
}

void UsbDeviceUi::redrawScreen() {
    ports_.screen.redrawScreen();
}

}  // namespace vaskoria
