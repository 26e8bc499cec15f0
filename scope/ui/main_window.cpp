#include "scope/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "display/core/waveform_measurements.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "display/ui/threshold_options_dialog.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/acquisition.h"
#include "engine/core/control_ids.h"
#include "engine/core/remote_servers.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_window.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/ui/qt_text.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_scope_port.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/dialog_placement.h"
#include "scope/ui/menu_items.h"
#include "scope/ui/no_hardware_dialog.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"

namespace vaskoria {

namespace {

QString text(std::string_view t) {
    // Message texts use "\r" as their line break.
    QString s = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void restore(QWidget* w) {
    if (w && w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

}  // namespace

TForm1::TForm1(ScopeCore& engine, ScopeWindows& windows, StartupEnvironment environment,
               QWidget* parent)
    : QMainWindow(parent),
      engine_(engine),
      windows_(windows),
      lifecycle_(engine, lifecyclePorts(), std::move(environment)) {
    engine_.connectWindow(*this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        QString::fromLatin1(engine_.profile().mainCaption.data(),
                            static_cast<qsizetype>(engine_.profile().mainCaption.size())));
    const auto& main = engine_.state().places.mainWindow;
    applyWindowBounds(this, main, true, true);
    frameCheck_ = new FramedPlaceCheck(
        [this](const QWidget* w) {
            return !(frameMarginsOf ? frameMarginsOf(w) : frameMargins(w)).isNull();
        },
        this);

    Timer3 = new QTimer(this);
    Timer3->setInterval(200);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    buildMenus();
    buildLayout();
    buildScreen();
    buildPanel();
    buildRunButtons();
    buildInstrumentButtons();
    buildSpectrum();
    buildDevice();
    buildServers();
    buildMeasurements();
    buildCalibration();
    buildFiles();
    buildImages();
    buildBigScreen();
    offerOnlyTheBuildsWindows();

    FormCreate();
}

void TForm1::offerOnlyTheBuildsWindows() {
    const ModelProfile& profile = engine_.profile();
    const auto offer = [&profile](auto* item, ProgramWindow window) {
        if (item && !profile.hasWindow(window)) item->setVisible(false);
    };
    offer(Hardware1, ProgramWindow::HardwareSetup);
    offer(About2, ProgramWindow::About);
    offer(MoreData1, ProgramWindow::WaveformParameters);
    offer(screenHost->Colors1, ProgramWindow::Colours);
    offer(screenHost->PersistencewithIntensityGrading2, ProgramWindow::PersistenceOptions);
    offer(imagesHost->Print1, ProgramWindow::PrintPreview);
    if (!profile.features.persistenceModes)
        for (QAction* item :
             {screenHost->NormalPersistence1, screenHost->PersistencewithIntensityGrading1,
              screenHost->VariablePersistence1})
            if (item) item->setVisible(false);
    offerOnlyTheBuildsInstruments(*this);
}

// The instrument buttons of a window (the main window, the big screen's strip) that open
// what the build has: "Function Generator", "Circuit Analyzer", "Transient Recorder" and
// "Big Screen".
void TForm1::offerOnlyTheBuildsInstruments(QWidget& window) const {
    const ModelProfile& profile = engine_.profile();
    const struct {
        control::Id name;
        bool has;
    } instruments[] = {
        {control::kFunctionGenerator, profile.hasWindow(ProgramWindow::FunctionGenerator)},
        {control::kCircuitAnalyzer, profile.hasWindow(ProgramWindow::CircuitAnalyser)},
        {control::kTransientRecorder,
         profile.features.recorder && profile.hasWindow(ProgramWindow::Recorder)},
        {"GrSpeedButton1",
         profile.features.bigScreen && profile.hasWindow(ProgramWindow::BigScreen)},
    };
    for (const auto& instrument : instruments)
        if (!instrument.has)
            for (QToolButton* button : window.findChildren<QToolButton*>(qs(instrument.name)))
                button->setVisible(false);
    if (!profile.recorderWindowReady)
        for (QToolButton* button :
             window.findChildren<QToolButton*>(qs(control::kTransientRecorder)))
            button->setEnabled(false);
}

TForm1::~TForm1() {
    delete rendezvousNotifier_;                    // before the socket it watches is closed
    delete std::exchange(bigScreenHost, nullptr);  // while the main screen it twins exists
    unwireParametersWindow();
    unbuildCalibration();
    engine_.disconnectWindow(this);
}

void TForm1::buildLayout() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(4, 4, 4, 4);
    const auto area = [central](const char* name, QLayout* layout) {
        auto* w = new QWidget(central);
        w->setObjectName(QString::fromLatin1(name));
        layout->setContentsMargins(0, 0, 0, 0);
        w->setLayout(layout);
        return w;
    };
    screenArea_ = area("screenArea", new QVBoxLayout);
    panelArea_ = area("panelArea", new QVBoxLayout);
    runButtonsArea_ = area("runButtonsArea", new QHBoxLayout);
    instrumentButtonsArea_ = area("instrumentButtonsArea", new QHBoxLayout);
    grid->addWidget(screenArea_, 0, 0);
    grid->addWidget(panelArea_, 0, 1, 3, 1);
    grid->addWidget(runButtonsArea_, 1, 0);
    grid->addWidget(instrumentButtonsArea_, 2, 0);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
}

void TForm1::buildMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    Options1 = menuBar()->addMenu(QStringLiteral("&Options"));
    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));

    SaveDSOData1 = File1->addAction(QStringLiteral("Save DSO D&ata..."));
    SaveDataAs1 = File1->addAction(QStringLiteral("Save FFT &Data..."));
    File1->addSeparator();
    CalibrateExit1 = File1->addAction(QStringLiteral("&Calibrate && Exit"));
    ExittoMenu1 = File1->addAction(QStringLiteral("Exit to Menu"));
    connect(CalibrateExit1, &QAction::triggered, this, &TForm1::CalibrateExit1Click);
    connect(ExittoMenu1, &QAction::triggered, this, &TForm1::ExittoMenu1Click);

    FFTWindow1 = Options1->addAction(QStringLiteral("FFT &Window"));
    FFTOptions1 = Options1->addAction(QStringLiteral("FFT &Options"));

    SampleRate1 = View1->addAction(QStringLiteral("&Sample Rate"));
    SampleRate1->setObjectName(QString::fromLatin1(control::kSampleRateItem));
    SampleRate1->setCheckable(true);
    MoreData1 = View1->addAction(QStringLiteral("&Waveform Parameters..."));
    MoreData1->setCheckable(true);

    connect(File1, &QMenu::aboutToShow, this, &TForm1::File1Click);
    connect(Options1, &QMenu::aboutToShow, this, &TForm1::Options1Click);
    connect(View1, &QMenu::aboutToShow, this, &TForm1::View1Click);
}

void TForm1::buildInstrumentButtons() {
    const auto button = [this](const MenuItemName& item) {
        auto* b = new QToolButton(instrumentButtonsArea_);
        b->setObjectName(qs(item.name));
        b->setText(qs(item.caption));
        instrumentButtonsArea_->layout()->addWidget(b);
        return b;
    };
    SpeedButton25 = button(kGeneratorButtonItem);
    SpeedButton26 = button(kAnalyzerButtonItem);
    SpeedButton27 = button(kRecorderButtonItem);
    connect(SpeedButton25, &QToolButton::clicked, this, &TForm1::SpeedButton25Click);
    connect(SpeedButton26, &QToolButton::clicked, this, &TForm1::SpeedButton26Click);
    connect(SpeedButton27, &QToolButton::clicked, this, &TForm1::SpeedButton27Click);
}

LifecyclePorts TForm1::lifecyclePorts() {
    return {*this, *this, *this, *this, *this, engine_};
}

// Handlers.

void TForm1::FormCreate() {
    lifecycle_.formCreate();
}
void TForm1::Timer3Timer() {
    lifecycle_.startupTick();
}
void TForm1::Timer1Timer() {
    lifecycle_.closeRetryTick();
}
void TForm1::ExittoMenu1Click() {
    lifecycle_.exitToMenu();
}
void TForm1::CalibrateExit1Click() {
    lifecycle_.calibrateAndExit();
}
void TForm1::SpeedButton25Click() {
    lifecycle_.functionGeneratorButton();
}
void TForm1::SpeedButton26Click() {
    lifecycle_.circuitAnalyzerButton();
}
void TForm1::SpeedButton27Click() {
    lifecycle_.transientRecorderButton();
}

void TForm1::File1Click() {
    const auto state = fileMenuState(engine_.state());
    SaveDataAs1->setEnabled(state.saveFftData);
    SaveDSOData1->setEnabled(state.saveDsoData);
}

void TForm1::Options1Click() {
    const bool on = optionsMenuState(engine_.state()).fftItems;
    FFTWindow1->setEnabled(on);
    FFTOptions1->setEnabled(on);
}

void TForm1::View1Click() {
    SampleRate1->setEnabled(viewMenuState(engine_.state()).sampleRate);
    MoreData1->setChecked(windows_.Form_99 && windows_.Form_99->isVisible());
}

// Top and Left place the frame, but the window is placed before a window manager has framed
// it: at its first show the window manager frames it afterwards, and may put the inside where
// the frame was to be (the title bar above the screen, which the next close would store).
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(shownBefore_, true)) return;
    frameCheck_->await({this}, [this] { placeOnceFramed(); });
}

// Framed, the frame goes back to the stored place where the window manager put it elsewhere.
// The title bar must then be on the screen: the whole of it at the designed place (the first
// start), and for a stored place at least its left end, the whole bar high (a place from a
// larger screen, or a title bar stored above the screen). Where it is not, the frame comes
// wholly onto the screen as far as it fits; a place the user left partly off the side or foot
// of the screen, its title bar within reach, stays.
void TForm1::placeOnceFramed() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const WindowPlaces& places = engine_.state().places;
    const QPoint corner(places.mainWindow.Left, places.mainWindow.Top);
    if (framePlace(this) != corner) moveFrame(this, corner);
    QRect area;
    if (desktopArea) {
        area = desktopArea();
    } else if (const QScreen* screen = this->screen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    const QMargins frame = frameMarginsOf ? frameMarginsOf(this) : frameMargins(this);
    QRect titleBar = titleBarRect(frameRect(this, frame), frame);
    if (places.mainWindowPlaceStored) titleBar.setWidth(1);
    if (!area.contains(titleBar)) keepInside(this, area, frame);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Calibration or autoset still drives the instrument: the close follows when it has ended.
    if (procedureRunning()) {
        event->ignore();
        startCloseRetryTimer();
        return;
    }
    if (!lifecycle_.formCloseQuery() || !lifecycle_.formClose()) {
        event->ignore();
        return;
    }
    delete std::exchange(rendezvousNotifier_, nullptr);
    rendezvous_.unregister();
    // The big screen and its strip go with the main window, so that the program ends.
    if (windows_.Form10) windows_.Form10->hide();
    if (windows_.Form11) windows_.Form11->hide();
    event->accept();
}

// Messages.

void TForm1::showMessage(MessageKind kind, std::string_view message, MessagePlace place) {
    const auto icon = kind == MessageKind::Information ? QMessageBox::Information
                      : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                       : QMessageBox::Critical;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text(message), QMessageBox::Ok,
                    this);
    box.move(x() + place.dx, y() + place.dy);
    box.exec();
}

bool TForm1::askYesNo(std::string_view question, MessagePlace place) {
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                    text(question), QMessageBox::Yes | QMessageBox::No, this);
    box.setEscapeButton(QMessageBox::No);
    box.move(x() + place.dx, y() + place.dy);
    return box.exec() == QMessageBox::Yes;
}

void TForm1::showNoHardwareResponse() {
    if (windows_.BtnBottomDlg1) windows_.BtnBottomDlg1->exec();
}

void TForm1::dismissModalDialogs() {
    // Each dismissal ends one nested dialog; a few rounds cover dialogs opened by dialogs.
    for (int round = 0; round < 16; ++round) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// Main window and timers.

void TForm1::hideMainWindow() {
    hide();
}
void TForm1::closeMainWindow() {
    close();
}
void TForm1::startStartupTimer() {
    Timer3->start();
}
void TForm1::stopStartupTimer() {
    Timer3->stop();
}
void TForm1::startCloseRetryTimer() {
    Timer1->start();
}
void TForm1::stopCloseRetryTimer() {
    Timer1->stop();
}

void TForm1::registerWindowTitle() {
    if (rendezvous_.registered()) return;
    const bool ok = rendezvous_.registerTitle(
        engine_.profile().mainCaption, [this](WindowRendezvous::Request) { closeFromOutside(); });
    if (!ok) return;
    rendezvousNotifier_ = new QSocketNotifier(rendezvous_.fd(), QSocketNotifier::Read, this);
    connect(rendezvousNotifier_, &QSocketNotifier::activated, this,
            [this] { rendezvous_.handlePending(); });
}

void TForm1::closeFromOutside() {
    // The start-up stage defers the close itself. Elsewhere an open dialog is answered first
    // and the close follows once its nested event loop has returned, so that nothing on the
    // stack of that dialog outlives the window.
    if (lifecycle_.inSecondStage() || QApplication::activeModalWidget() == nullptr) {
        QTimer::singleShot(0, this, [this] { lifecycle_.requestClose(); });
        return;
    }
    dismissModalDialogs();
    QTimer::singleShot(50, this, [this] { closeFromOutside(); });
}

void TForm1::applyCreationState() {
    SampleRate1->setChecked(engine_.state().display.ShowSampleRate != 0);
}

// Window places.

void TForm1::applyMainWindowBounds() {
    applyWindowBounds(this, engine_.state().places.mainWindow, true, true);
}

void TForm1::placeBigScreen() {
    applyWindowBounds(windows_.Form10, engine_.state().places.bigScreen, true, true);
}

void TForm1::placeBigScreenPanel() {
    applyWindowBounds(windows_.Form11, engine_.state().places.bigScreenCtrl, true, true);
}

void TForm1::applyThresholdOptions() {
    applyWindowBounds(windows_.OKBottomDlg, engine_.state().places.thresholdOptions, true, false);
    wireParametersWindow();
}

void TForm1::applyDialogPlaces() {
    const auto& p = engine_.state().places;
    applyWindowBounds(windows_.Form_9, p.editForm7700, false, true);
    applyWindowBounds(windows_.form_9rec, p.editForm730rec, false, true);
    applyWindowBounds(windows_.Form_99, p.waveParameters, true, true);
    wireParametersWindow();
}

void TForm1::placeAnnotationDialogs() {
    placeTopRight(windows_.Form_9, this);
    placeTopRight(windows_.form_9rec, this);
}

void TForm1::captureWindowPlaces() {
    auto& p = engine_.state().places;
    p.mainWindow = windowBounds(this);
    p.mainWindowNormal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    if (windows_.Form_9) p.editForm7700 = windowBounds(windows_.Form_9);
    if (windows_.form_9rec) p.editForm730rec = windowBounds(windows_.form_9rec);
    if (windows_.Form10) p.bigScreen = windowBounds(windows_.Form10);
    if (windows_.Form11) p.bigScreenCtrl = windowBounds(windows_.Form11);
    if (windows_.OKBottomDlg) p.thresholdOptions = windowBounds(windows_.OKBottomDlg);
    if (windows_.Form_99) p.waveParameters = windowBounds(windows_.Form_99);
}

// Instruments.

void TForm1::enableGeneratorButtons(bool enabled) {
    SpeedButton25->setEnabled(enabled);
    SpeedButton26->setEnabled(enabled);
}

void TForm1::setCurrentFolder(const std::filesystem::path& folder) {
    if (!folder.empty()) QDir::setCurrent(QString::fromStdString(folder.string()));
}

void TForm1::showGeneratorPanel() {
    if (windows_.Form1_fgen) windows_.Form1_fgen->show();
}

void TForm1::closeGeneratorPanel() {
    if (windows_.Form1_fgen) windows_.Form1_fgen->close();
}

void TForm1::restoreGeneratorPanel() {
    restore(windows_.Form1_fgen);
}

void TForm1::showBodePlot() {
    if (windows_.Bode_plot == nullptr) return;
    connectBodePlot();
    windows_.Bode_plot->show();
    restore(windows_.Bode_plot);
}

void TForm1::hideScopeAnnotation() {
    if (windows_.Form_9) windows_.Form_9->hide();
}

void TForm1::placeBodeAnnotation() {
    placeTopRight(windows_.form_9bode, windows_.Bode_plot);
}

void TForm1::giveRecorderMainPlace() {
    if (windows_.Form1_rec) windows_.Form1_rec->setGeometry(geometry());
}

bool TForm1::hideWaveParameters() {
    if (windows_.Form_99 == nullptr || !windows_.Form_99->isVisible()) return false;
    windows_.Form_99->hide();
    enableGetParameters(false);
    return true;
}

void TForm1::setWaveParametersCheck(bool checked) {
    MoreData1->setChecked(checked);
}

// The generator panel's "&Bode Plotter" and "&Hide Oscilloscope" items are disabled while the
// transient recorder is open, and enabled again when it closes.
void TForm1::setGeneratorMenuItemsEnabled(bool enabled) {
    if (!engine_.state().lifecycle.GeneratorCreated) return;
    using Item = GeneratorPanelPort::MenuItem;
    generatorHost().setMenuItemEnabled(Item::BodePlot1, enabled);
    generatorHost().setMenuItemEnabled(Item::HideOscilloscope1, enabled);
}
void TForm1::disableGeneratorMenuItems() {
    setGeneratorMenuItemsEnabled(false);
}

// Steps of features this program does not have: the circuit analyser keeps no settings of its
// own here.
void TForm1::selectBodeAmplitude(uint8_t) {}

}  // namespace vaskoria
