#pragma once
// The oscilloscope main window: the screen, the front panel, the Run/Single buttons, the
// instrument buttons and the menus. It shows the core's state and turns clicks into calls on
// ScopeCore; it owns no model state of its own. As the core's window port it serves what the
// core's handlers ask of the windows, and through the life cycle's ports what the start-up and
// close sequences ask of them.

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <functional>
#include <memory>

#include "generator/ui/generator_panel_host.h"
#include "platform/core/rendezvous.h"
#include "scope/core/lifecycle_ports.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/core/scope_ports.h"
#include "scope/ui/recorder_build.h"

class QAction;
class QGridLayout;
class QMenu;
class QPushButton;
class QSocketNotifier;
class QTimer;
class QToolButton;

namespace vaskoria {
namespace recorder {
class RecorderScopePort;
class RecorderSampleSource;
}  // namespace recorder
class TForm1_rec;
namespace bode {
class BodeScopePort;
class BodeGeneratorPort;
}  // namespace bode

class AcquisitionHost;
class BigScreenHost;
class AcquisitionPort;
class AcquisitionPort;
class Autoset;
class Calibration;
class CalibrationProcedure;
class CalibrationUi;
struct CalibrationUiDeleter {
    void operator()(CalibrationUi* ui) const;
};
class DataFilesHost;
class FramedPlaceCheck;
class FrontPanelHost;
class FrontPanelWidget;
class GeneratorPanelHost;
class GeneratorPanelPort;
class RemoteServers;
class ScopeCore;
class ScreenHost;
class ScreenImagesHost;
class SpectrumHost;
class ScopeDeviceUi;
struct PhaseResult;
struct ScopeWindows;

class TForm1 : public QMainWindow,
               public LifecycleWindowPort,
               public LifecycleScreenPort,
               public LifecycleDialogPort,
               public LifecycleDevicePort,
               public LifecycleInstrumentPort,
               public ScopeWindowPort {
    Q_OBJECT
  public:
    // Runs the window's creation (FormCreate) before it returns.
    TForm1(ScopeCore& engine, ScopeWindows& windows, StartupEnvironment environment,
           QWidget* parent = nullptr);
    ~TForm1() override;

    ScopeCore& engine() { return engine_; }
    ScopeLifecycle& lifecycle() { return lifecycle_; }
    ScopeWindows& windows() { return windows_; }
    // The generator panel's handle (main_window_generator.cpp), made with the window.
    GeneratorPanelHost& generatorHost();
    // The generator the panel drives (the USB generator unless the program chooses another);
    // taken before the panel is first made.
    void setGeneratorDeviceMaker(GeneratorDeviceMaker maker);
    // Connects Fine Tune and the extended calibration wait once the program has made them.
    void connectCalibrationWindows();
    // The circuit analyser's ports and hooks (main_window_bode.cpp); made once the window exists.
    void connectBodePlot();
    // The transient recorder's connection (main_window_recorder.cpp), made once its window exists;
    // the recorder window while it is connected, else nullptr.
    void connectRecorder();
    TForm1_rec* recorderWindow();
    // The build's recorder, taken at the connection (the USB oscilloscope's until then).
    void setRecorderBuild(RecorderBuild build) { recorderBuild_ = std::move(build); }

    // Layout places. The screen (the 672 x 299 image `Image1`) goes into screenArea, the front
    // panel's controls into panelArea, the Run/Single buttons into runButtonsArea. Each area
    // is filled by its build function below, which lives in its own source file.
    QWidget* screenArea() const { return screenArea_; }
    QWidget* panelArea() const { return panelArea_; }
    QWidget* runButtonsArea() const { return runButtonsArea_; }

    // Menus; other features add their items to these.
    QMenu* File1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Help1 = nullptr;

    // Items the start-up, close and menu-enabling handlers use.
    QAction* ExittoMenu1 = nullptr;     // "Exit to Menu"
    QAction* CalibrateExit1 = nullptr;  // "&Calibrate && Exit"
    QAction* SaveDSOData1 = nullptr;    // "Save DSO D&ata..."
    QAction* SaveDataAs1 = nullptr;     // "Save FFT &Data..."
    QAction* FFTWindow1 = nullptr;      // "FFT &Window"
    QAction* FFTOptions1 = nullptr;     // "FFT &Options"
    QAction* SampleRate1 = nullptr;     // "&Sample Rate"
    QAction* MoreData1 = nullptr;       // "&Waveform Parameters..."

    // Instrument buttons.
    QToolButton* SpeedButton25 = nullptr;  // "Function Generator"
    QToolButton* SpeedButton26 = nullptr;  // "Circuit Analyzer"
    QToolButton* SpeedButton27 = nullptr;  // "Transient Recorder"

    // The front panel's controls and the services its handlers use (Timer6, "Warnings", the
    // 1 GS/s notice, and hooks the other parts of the window set).
    FrontPanelWidget* frontPanelWidget = nullptr;
    FrontPanelHost* frontPanelHost = nullptr;
    // The oscilloscope screen `Image1`, its buttons and menu items (main_window_screen.cpp).
    ScreenHost* screenHost = nullptr;
    // The spectrum analyser: mode, axis and zoom buttons, its menus (main_window_spectrum.cpp).
    SpectrumHost* spectrumHost = nullptr;
    // Run and Single: their buttons, timers and menu items (main_window_acquisition.cpp).
    AcquisitionHost* acquisitionHost = nullptr;
    // History slider and file, scope data files, "Add Text", settings snapshots
    // (main_window_files.cpp).
    DataFilesHost* dataFilesHost = nullptr;
    // The big screen and its control strip (main_window_big_screen.cpp); "Big Screen" opens them.
    BigScreenHost* bigScreenHost = nullptr;
    BigScreenHost* ensureBigScreen();  // connects the pair once its windows exist
    void GrSpeedButton1Click();

    // Screen pictures, clipboard, printing and help (main_window_images.cpp). The big-screen
    // panel's Print, Print Setup and Help items press these handlers too.
    ScreenImagesHost* imagesHost = nullptr;
    void SaveClick();
    void OpenClick();
    void Copy1Click();
    void Paste1Click();
    void Edit2Click();
    void ExitaClick();
    void Print1Click();
    void PrintSetup1Click();
    void Help2Click();
    void InstallingNT4driver1Click();
    // Gives the scope's and the recorder's print previews the printer and their pictures;
    // the program calls it once every window exists.
    void connectPreviews();

    // Start-up and close timers: Timer3 runs the two-tick start-up, Timer1 retries a refused
    // close.
    QTimer* Timer3 = nullptr;
    QTimer* Timer1 = nullptr;

    // The shared-block servers (main_window_servers.cpp): Timer5 polls "ShareGenvoData" every
    // 50 ms (none in a build without that block); the "DQ-I/O" window runs the remote-control
    // interpreter of remoteServers().
    QTimer* Timer5 = nullptr;
    void Timer5Timer();
    // Null when the program opened no shared blocks.
    RemoteServers* remoteServers() { return remoteServers_.get(); }

    // The waveform parameters window, the RMS read-out's service values and View "&Sample
    // Rate" (main_window_measure.cpp). `measure` fills the window's grid from the capture on screen
    // while the window is shown.
    void MoreData1Click();
    // "Get Waveform Parameters" of "Add Text": usable while the parameters window is shown.
    void enableGetParameters(bool enabled);
    void SampleRate1Click();
    void measure();
    // Services of the circuit analyser: the RMS read-out with its values (RmsValue, MeanValue,
    // RmsTraceLevel in the display state) and the phase of CH1 against CH2 in the capture
    // frame, with its failure flag.
    void rms_out();
    PhaseResult calculate_phase();

    // Calibration and autoset (main_window_calibration.cpp): Options "Calibrate", the published
    // Button2Click that only calibrates, and the two Autoset buttons, which start autoset and
    // return; it then runs on the window's timer until it starts Run.
    QAction* Calibrate1 = nullptr;
    QPushButton* Autoset1 = nullptr;
    QPushButton* Autoset2 = nullptr;
    void Calibrate1Click();
    void Button2Click();
    void Autoset1Click();
    void Autoset2Click();
    Autoset& autoset();
    CalibrationProcedure& calibration();
    bool procedureRunning() const;  // calibration or autoset

    // Handlers.
    void FormCreate();
    void Timer3Timer();
    void Timer1Timer();
    void ExittoMenu1Click();
    void CalibrateExit1Click();
    void SpeedButton25Click();
    void SpeedButton26Click();
    void SpeedButton27Click();
    void File1Click();
    void Options1Click();
    void View1Click();
    void Hardware1Click();  // Options "Hardware &Setup..."
    void About2Click();     // Help "&About..."

    // The USB device link's windows side: error box, loading panel, hardware setup
    // (main_window_device.cpp).
    ScopeDeviceUi* deviceUi = nullptr;
    QAction* Hardware1 = nullptr;  // "Hardware &Setup..."
    QAction* About2 = nullptr;     // "&About..."
    // The part of the desktop the main window may take (the available geometry of its screen
    // when unset) and the margins a window manager puts around it (`frameMargins` when unset).
    std::function<QRect()> desktopArea;
    std::function<QMargins(const QWidget*)> frameMarginsOf;

    // The life cycle's ports served by this window (the panel port is the core's).
    LifecyclePorts lifecyclePorts();

    // LifecycleWindowPort (main_window.cpp; startServing in main_window_servers.cpp).
    void hideMainWindow() override;
    void closeMainWindow() override;
    void startStartupTimer() override;
    void stopStartupTimer() override;
    void startCloseRetryTimer() override;
    void stopCloseRetryTimer() override;
    void prepareControls() override;  // main_window_startup_panel.cpp
    void applyMainWindowBounds() override;
    void applyCreationState() override;
    void registerWindowTitle() override;
    void mirrorToBigScreenPanel() override;
    void placeBigScreen() override;
    void placeBigScreenPanel() override;
    void switchToBigScreen() override;
    void startServing() override;
    void setCurrentFolder(const std::filesystem::path& folder) override;
    void captureWindowPlaces() override;
    bool hideWaveParameters() override;
    void setWaveParametersCheck(bool checked) override;
    void recallLastSettings() override;
    void saveLastSettings() override;
    // LifecycleScreenPort (main_window_screen.cpp; the spectrum steps in main_window_spectrum.cpp).
    void prepareSpectrumTables() override;
    void drawGrid() override;
    void selectHammingWindow() override;
    void applyPersistenceEdits() override;
    void setPersistenceHighColorEdit() override;
    void selectPersistenceRadios() override;
    void applyPersistenceMenuChecks() override;
    void drawScreenText(std::string_view text, int x, int y, uint32_t colour) override;
    void disableSpectrumFunctions() override;
    void drawNotice(std::string_view text, int x, int y) override;
    void redrawScreen() override;
    // LifecycleDialogPort (main_window.cpp).
    void showMessage(MessageKind kind, std::string_view text, MessagePlace place) override;
    bool askYesNo(std::string_view text, MessagePlace place) override;
    void showNoHardwareResponse() override;
    void dismissModalDialogs() override;
    void applyThresholdOptions() override;
    void applyDialogPlaces() override;
    void placeAnnotationDialogs() override;
    void presetHardwareSetupDialog(bool demo, std::string_view addressText) override;
    void recallSettingsFile(std::string_view file) override;
    // LifecycleDevicePort (main_window_device.cpp).
    void detectDevice(ScopeState& state) override;
    void detectAndCalibrate(ScopeState& state) override;
    void calibrate() override;
    void makeDemoSignals() override;
    void powerOff() override;
    void sendPowerDownWord() override;
    void closeDevice() override;
    // LifecycleInstrumentPort (main_window.cpp).
    void enableGeneratorButtons(bool enabled) override;
    void createGeneratorPanel() override;
    void showGeneratorPanel() override;
    void closeGeneratorPanel() override;
    void startGenerator() override;
    void generatorOutputOff() override;
    void restoreGeneratorPanel() override;
    void disableGeneratorMenuItems() override;
    void setGeneratorMenuItemsEnabled(bool enabled);
    void selectBodeAmplitude(uint8_t voltsDivCode) override;
    void showBodePlot() override;
    void stopAndHideBodePlot() override;
    void hideScopeAnnotation() override;
    void placeBodeAnnotation() override;
    void redrawRecorderScreen() override;
    void applyRecorderPositions() override;
    void pressRecorderSettings() override;
    void giveRecorderMainPlace() override;
    void setRecorderLabelColours() override;
    void refreshRecorderBrightGrid() override;
    void showRecorder() override;
    void makeRecorderDemo() override;

    // ScopeWindowPort: the front panel's window requests (main_window_panel.cpp).
    void setTimer6(bool enabled, std::chrono::milliseconds interval) override;
    void showProbeWarning() override;
    void showEquivalentTimeNotice() override;
    bool bigScreenVisible() const override;
    bool annotationPlaced() const override;
    void circuitAnalyserRange(int index, bool redraw) override;
    void recorderPosition(int channel, int position) override;
    void recorderRangeCaptions(int channel, bool x10) override;
    void recorderColours() override;
    // Remote command 14 (main_window_servers.cpp).
    void showMainWindow(bool show) override;
    // The spectrum analyser's window items (main_window_spectrum.cpp).
    void setAverageMenuEnabled(bool enabled) override;
    void setHistorySlidersEnabled(bool enabled) override;
    void setSpectrumItems(bool spectrum) override;
    void setCaptions(std::string_view main, std::string_view twins) override;
    std::string loadedFileName() const override;
    bool densityMarkersChecked() const override;
    void showVectorAverageNote() override;
    void bigScreenMarkerToAxis(bool logarithmic) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // A close asked for through the window title.
    void closeFromOutside();
    // The main window's place check once a window manager has framed it (main_window.cpp).
    void placeOnceFramed();
    FramedPlaceCheck* frameCheck_ = nullptr;
    bool shownBefore_ = false;
    // The probe buttons relabel the recorder's volts/div buttons (main_window_recorder.cpp).
    void recorderButtonCaptions(int channel, bool x10);
    void buildLayout();
    void buildMenus();
    void buildInstrumentButtons();
    // Filled by the display (main_window_screen.cpp), the front panel (main_window_panel.cpp)
    // and the acquisition (main_window_acquisition.cpp).
    void buildScreen();
    void buildPanel();
    void buildRunButtons();
    void buildDevice();
    void buildSpectrum();
    void buildServers();
    void buildMeasurements();
    void buildCalibration();
    void unbuildCalibration();
    // Connects the parameters window and the threshold dialog once they exist.
    void wireParametersWindow();
    void unwireParametersWindow();
    void buildFiles();
    void buildImages();
    void buildBigScreen();
    // Hides the menu items and buttons that open a window the build does not have, or an
    // instrument its model lacks (the transient recorder, the big screen).
    void offerOnlyTheBuildsWindows();
    void offerOnlyTheBuildsInstruments(QWidget& window) const;

    ScopeCore& engine_;
    ScopeWindows& windows_;
    ScopeLifecycle lifecycle_;
    std::unique_ptr<bode::BodeScopePort> bodeScopePort_;
    std::unique_ptr<bode::BodeGeneratorPort> bodeGeneratorPort_;
    std::unique_ptr<recorder::RecorderScopePort> recorderScope_;
    std::unique_ptr<recorder::RecorderSampleSource> recorderSamples_;
    RecorderBuild recorderBuild_;
    bool bodeConnected_ = false;
    WindowRendezvous rendezvous_;
    QSocketNotifier* rendezvousNotifier_ = nullptr;
    QWidget* screenArea_ = nullptr;
    QWidget* panelArea_ = nullptr;
    QWidget* runButtonsArea_ = nullptr;
    QWidget* instrumentButtonsArea_ = nullptr;
    std::unique_ptr<GeneratorPanelHost> generatorPanel_;
    GeneratorDeviceMaker generatorDeviceMaker_ = makeUsbGenerator;
    std::unique_ptr<RemoteServers> remoteServers_;
    bool serving_ = false;  // startServing has run
    std::unique_ptr<AcquisitionPort> measureView_;
    bool parametersWired_ = false;
    std::unique_ptr<CalibrationUi, CalibrationUiDeleter> calibrationUi_;
    int autosetListener_ = 0;
};

}  // namespace vaskoria
