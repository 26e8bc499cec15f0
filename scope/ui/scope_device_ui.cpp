#include "scope/ui/scope_device_ui.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include "display/ui/big_screen_window.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/about_box.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/hardware_setup_dialog.h"
#include "scope/ui/no_hardware_dialog.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {

constexpr MessagePlace kCalibrationNoticePlace{155, 200};

QLabel* makeLoadingPanel(QWidget* window,
                         const QString& text = QStringLiteral("Loading, please wait...")) {
    auto* panel = new QLabel(text, window);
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

ScopeDeviceUi::ScopeDeviceUi(QWidget& mainWindow, LifecyclePorts ports, ScopeCore& engine,
                             ScopeWindows& windows)
    : QObject(&mainWindow),
      main_(mainWindow),
      ports_(ports),
      engine_(engine),
      windows_(windows),
      detection_(engine.state(), engine.instrument(), *this) {
    engine_.backEnd().connectWindow(this);
}

ScopeDeviceUi::~ScopeDeviceUi() {
    // The engine outlives the windows: it must not call back into them.
    engine_.backEnd().connectWindow(nullptr);
    qApp->removeEventFilter(this);
}

void ScopeDeviceUi::redetect() {
    detection_.recoverLink();
}

// Releases the Run and Single buttons and presses both handlers, so that both machines end:
// the hardware choice, the setup's first step, the shut-down power-off and the link's
// recovery, which must not poll or read while the instrument is configured again.
void ScopeDeviceUi::releaseRunAndSingle() {
    FrontPanel& panel = engine_.frontPanel();
    panel.pressDown(control::kRun, false);
    panel.pressDown(control::kSingle, false);
}

void ScopeDeviceUi::showLinkError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QString::fromStdString(message), QMessageBox::Ok, &main_);
    box.exec();
}

void ScopeDeviceUi::postToEventLoop(std::function<void()> task) {
    QTimer::singleShot(0, this, std::move(task));
}

void ScopeDeviceUi::showLoadingPanel(bool shown) {
    if (shown) {
        loadingPanels_.clear();
        loadingPanels_.emplace_back(makeLoadingPanel(&main_));
        if (windows_.Form10 && windows_.Form10->isVisible())
            loadingPanels_.emplace_back(makeLoadingPanel(windows_.Form10));
        // The windows keep painting during the load but take no input until it is over.
        qApp->installEventFilter(this);
        for (auto& panel : loadingPanels_) {
            panel->show();
            panel->raise();
            panel->repaint();
        }
        return;
    }
    qApp->removeEventFilter(this);
    // Hidden at once: the boxes that follow run event loops of their own, in which the deferred
    // deletion does not happen.
    for (auto& panel : loadingPanels_)
        if (panel) {
            panel->hide();
            panel->deleteLater();
        }
    loadingPanels_.clear();
}

bool ScopeDeviceUi::eventFilter(QObject* watched, QEvent* event) {
    if (!detection_.loading() || !isUserInput(event->type())) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // A dialog (the error box of a failing call) still takes its input.
    if (!widget || qobject_cast<const QDialog*>(widget->window())) return false;
    event->ignore();
    return true;
}

void ScopeDeviceUi::calibrateInstrument() {
    ports_.dialogs.showMessage(MessageKind::Information, kCalibrationNotice,
                               kCalibrationNoticePlace);
    ports_.device.calibrate();
    ports_.panel.positionSliderChanged(1);
    ports_.panel.positionSliderChanged(2);
}

void ScopeDeviceUi::applyDefaults() {
    ports_.panel.pressOneVoltPerDiv(1);
    ports_.panel.pressOneVoltPerDiv(2);
    ports_.panel.pressOneMillisecondPerDiv();
}

void ScopeDeviceUi::closeMainWindow() {
    ports_.window.closeMainWindow();
}

void ScopeDeviceUi::Hardware1Click() {
    InstrumentStartStrategy* strategy = engine_.backEnd().startStrategy();
    if (!strategy) {
        vaskoria::Hardware1Click(engine_.state(), *this);
        return;
    }
    // The family looks for its instrument itself: no fall-back to demo mode when it does not
    // answer, and a new calibration when it does.
    ScopeState& state = engine_.state();
    state.panel.requestStop();
    stopAcquisition();
    showSetupDialog();
    if (state.flags.DemoMode) {
        makeDemoSignals();
        showInformation(kDemoModeChosenMessage, engine_.profile().demoChosenMessageDx, kMessageDy);
        state.lifecycle.RecPositionsStale = 1;
    } else {
        strategy->afterHardwareSetup(*this);
    }
    state.display.ScreenDirty = 1;
    redrawScreen();
}

void ScopeDeviceUi::startInstrument() {
    if (InstrumentStartStrategy* strategy = engine_.backEnd().startStrategy())
        strategy->start(*this);
    else
        detection_.test0();
}

void ScopeDeviceUi::detectAndCalibrate() {
    if (InstrumentStartStrategy* strategy = engine_.backEnd().startStrategy())
        strategy->presenceTest(*this);
    else
        detection_.test1();
}

void ScopeDeviceUi::showError(std::string_view caption, std::string_view text) {
    QMessageBox box(QMessageBox::Critical,
                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, &main_);
    box.exec();
}

void ScopeDeviceUi::showChecking(bool shown) {
    // Hidden at once, before the calibration's boxes (see showLoadingPanel).
    if (checkingPanel_) {
        checkingPanel_->hide();
        checkingPanel_->deleteLater();
    }
    checkingPanel_ = nullptr;
    if (!shown) return;
    checkingPanel_ = makeLoadingPanel(&main_, QStringLiteral("Checking the hardware..."));
    checkingPanel_->show();
    checkingPanel_->raise();
    checkingPanel_->repaint();
}

void ScopeDeviceUi::extendedCalibrationWait() {
    // Captures at "1ms" move the window's progress bar; it closes itself at the end of the
    // wait, and its close runs the calibration.
    ScopeState& state = engine_.state();
    engine_.frontPanel().pressTimeBase(TimeBaseId::T1ms);
    state.acquisition.ExtendedCalStep = 0;
    TForm9* wait = windows_.Form9;
    if (wait) wait->ProgressBar1->setValue(0);
    if (wait && wait->onStart) {
        wait->onStart();
        return;
    }
    if (wait) wait->show();
    engine_.SpeedButtonRunClick(true);
}

void ScopeDeviceUi::calibrate() {
    ports_.device.calibrate();
    ports_.panel.positionSliderChanged(1);
    ports_.panel.positionSliderChanged(2);
}

void ScopeDeviceUi::pressStartRanges() {
    applyDefaults();
}

void ScopeDeviceUi::About2Click() {
    if (windows_.AboutBox) windows_.AboutBox->exec();
}

void ScopeDeviceUi::stopAcquisition() {
    releaseRunAndSingle();
}

void ScopeDeviceUi::showSetupDialog() {
    TBtnBottomDlg* dialog = windows_.BtnBottomDlg;
    if (!dialog) return;
    dialog->attach(&engine_.state(), [this] { releaseRunAndSingle(); });
    dialog->preset(engine_.state());
    dialog->exec();
}

void ScopeDeviceUi::disableGeneratorButtons() {
    ports_.instruments.enableGeneratorButtons(false);
}

void ScopeDeviceUi::makeDemoSignals() {
    ports_.device.makeDemoSignals();
}

void ScopeDeviceUi::showInformation(std::string_view text, int dx, int dy) {
    ports_.dialogs.showMessage(MessageKind::Information, text, MessagePlace{dx, dy});
}

void ScopeDeviceUi::showWarning(std::string_view text, int dx, int dy) {
    ports_.dialogs.showMessage(MessageKind::Warning, text, MessagePlace{dx, dy});
}

void ScopeDeviceUi::showNoHardwareResponse() {
    ports_.dialogs.showNoHardwareResponse();
}

void ScopeDeviceUi::detectInstrument() {
    detection_.test2();
}

void ScopeDeviceUi::redrawScreen() {
    ports_.screen.redrawScreen();
}

}  // namespace vaskoria
