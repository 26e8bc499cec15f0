#pragma once
// "Transient Recorder": the recorder window. It owns the recorder's state and engine once the
// oscilloscope window has connected it, shows the state, and turns each click into a call on
// the engine; what it asks of the oscilloscope goes through RecorderScopePort. The screen is
// the RecorderScreen behind the engine's screen port.

#include <QMainWindow>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "recorder/core/recorder_state.h"
#include "recorder/scope/recorder_engine.h"

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;

namespace vaskoria {
class EventPump;
class FrontPanel;
class ScopeDevice;
struct ScopeState;
}  // namespace vaskoria

namespace vaskoria::recorder {
class AutosaveFile;
class RecorderDataFile;
class RecorderScopePort;
class RecorderScreenView;
class RecorderScreenWidget;
struct RecorderPage;
}  // namespace vaskoria::recorder

namespace vaskoria {

class TAboutBox_rec;
class TForm5_rec;
class Tform_9rec;

class TForm1_rec : public QMainWindow, public recorder::RecorderWindowPort {
    Q_OBJECT
  public:
    explicit TForm1_rec(QWidget* parent = nullptr);
    ~TForm1_rec() override;

    // The oscilloscope connects the recorder to its state, device, front panel, the
    // instrument's sample source and wait helper, and to itself; the dialogs are the program's.
    struct Connection {
        ScopeState* scope = nullptr;
        ScopeDevice* device = nullptr;
        FrontPanel* panel = nullptr;
        recorder::RecorderSampleSource* samples = nullptr;
        EventPump* pump = nullptr;
        recorder::RecorderScopePort* scopePort = nullptr;
        TForm5_rec* fileError = nullptr;
        Tform_9rec* addText = nullptr;
        TAboutBox_rec* about = nullptr;
        recorder::RecorderClocks clocks;
        // Help's file in the program's "Info" folder; empty: the build has none.
        std::string helpFile;
        // The build's recorder (page, screen, volts/div buttons, colours, data file); none:
        // the USB oscilloscope's.
        const recorder::RecorderModel* model = nullptr;
    };
    void attach(Connection connection);
    bool attached() const { return engine_ != nullptr; }
    // Fails loudly when the oscilloscope has not connected the recorder.
    recorder::RecorderEngine& engine();
    recorder::RecorderState& state() { return *state_; }
    const recorder::RecorderModel& model() const;
    recorder::RecorderScreenView& view();

    // --- Controls (names as in the window's layout) --------------------------------------
    QToolButton* SpeedButton5 = nullptr;  // "Oscilloscope"
    QToolButton* SpeedButton7 = nullptr;  // "Spectrum Analyzer"
    QToolButton* SpeedButton6 = nullptr;  // "Transient Recorder"
    QToolButton* SpeedButton3 = nullptr;  // "Function Generator"
    QToolButton* SpeedButton1 = nullptr;  // "<<"
    QToolButton* SpeedButton2 = nullptr;  // ">>"
    QToolButton* SpeedButtonRun = nullptr;
    QToolButton* SpeedButtonSingle = nullptr;
    QSlider* ScrollBar2 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelCh1 = nullptr;
    QLabel* LabelCh2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // "Volts/Div."
    QGroupBox* GroupBox2 = nullptr;  // "Time/Div."
    std::array<QToolButton*, 16> timeButtons{};
    // The model's volts/div buttons; those beyond its rows are hidden.
    std::array<std::array<QToolButton*, recorder::kMaxRangeRows>, 2> rangeButtons{};
    std::array<std::array<QToolButton*, 3>, 2> couplingButtons{};  // AC, DC, GND
    std::array<QToolButton*, 2> onButtons{};                       // CH1on, CH2on
    std::array<QSlider*, 2> positionSliders{};                     // TrackBar1, TrackBar2
    recorder::RecorderScreenWidget* Image1 = nullptr;
    QTimer* FastTimer1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Menus and items.
    QMenu* File1 = nullptr;
    QMenu* Edit2 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Open1 = nullptr;      // "&Open Image..."
    QAction* Save1 = nullptr;      // "&Save Image..."
    QAction* OpenData1 = nullptr;  // "Open Da&ta..."
    QAction* N1 = nullptr;         // "Save &Data..."
    QAction* N2 = nullptr;         // "&AutoSave Data..."
    QAction* SaveSettings1 = nullptr;
    QAction* RecallSettings1 = nullptr;
    QAction* Print1 = nullptr;       // "&Print..."
    QAction* PrintSetup1 = nullptr;  // "P&rint Setup..."
    QAction* Exit1 = nullptr;        // "E&xit"
    QAction* ExittoMenu1 = nullptr;  // "Exit to Menu"
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Colors1 = nullptr;
    QAction* Markers1 = nullptr;     // "&Markers  dV && t"
    QAction* MarkersVdt1 = nullptr;  // "M&arkers  dV && dt"
    QAction* BrightGrid1 = nullptr;  // "Bright &Grid"
    QAction* SampleRate1 = nullptr;  // "Sample &Rate"
    QAction* Help2 = nullptr;        // "&Contents"
    QAction* About2 = nullptr;       // "&About..."

    // --- Handlers --------------------------------------------------------------------------
    void SpeedButton5Click();  // "Oscilloscope"
    void SpeedButton7Click();  // "Spectrum Analyzer"
    void SpeedButton6Click();
    void SpeedButton3Click();  // "Function Generator"
    void SpeedButtonRunClick();
    void SpeedButtonSingleClick();
    void SpeedButton1Click();  // "<<"
    void SpeedButton2Click();  // ">>"
    void ScrollBar2Change();
    void timeButtonClick(int row);
    void rangeButtonClick(int channel, int row);
    void couplingClick(int channel, recorder::RecCoupling coupling);
    void positionChange(int channel);
    void channelOnClick(int channel);
    void ExitClick();
    void ExittoMenu1Click();
    void Help2Click();
    void About2Click();
    void Colors1Click();
    void SaveSettings1Click();
    void RecallSettings1Click();
    void File1Click();
    void Edit2Click();
    void PrintSetup1Click();
    void Print1Click();
    void N1Click();         // "Save &Data..."
    void N2Click();         // "&AutoSave Data..."
    void OpenData1Click();  // "Open Da&ta..."
    void SaveClick();       // "&Save Image..."
    void OpenClick();       // "&Open Image..."
    void Copy1Click();
    void Paste1Click();
    void Markers1Click();
    void MarkersVdt1Click();
    void BrightGrid1Click();
    void SampleRate1Click();
    void Timer1Timer();

    // --- Services of the oscilloscope's side ----------------------------------------------
    // The oscilloscope's probe buttons relabel the volts/div buttons of a channel.
    void setRangeCaptions(int channel, bool x10);
    // The colour dialog copied the colours: pens, labels and screen follow (Colors2Click).
    void Colors2Click();
    // The labels take the recorder's CH1/CH2 colours; the "Bright &Grid" item is set opposite
    // the stored choice and toggled through its handler.
    void setLabelColours();
    void refreshBrightGrid();
    // The screen cleared and redrawn (RecScreenDirty, putsataanko).
    void redrawScreen();
    // The oscilloscope's position slider moved.
    void scopePositionMoved(int channel, int position);

    // Printing the recorder screen ("&Print...") and the printer setup ("P&rint Setup..."):
    // the oscilloscope connects them to the recorder's print preview and the program's printer.
    std::function<void(const QImage& screen)> printRecorderScreen;
    std::function<void()> printSetup;

    // Where a file name comes from (a file dialog by default) and how a message is shown (a
    // message box by default); tests give their own.
    enum class FileChoice { SaveData, AutoSave, OpenData, SaveImage, OpenImage };
    std::function<std::filesystem::path(FileChoice)> chooseFile;
    std::function<void(const QString&)> showMessageHook;

    // RecorderWindowPort.
    void stateChanged() override;
    void showWarning(std::string_view text) override;
    void showAutosaveError(std::string_view message) override;

    // The file name of the data file in use ("Open Da&ta...", "&AutoSave Data...").
    const std::string& dataFileName() const { return DataFileName; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    void buildMenus();
    void buildTimeGroup();
    void buildVoltsGroup();
    void buildAddText();
    // The window's size, the screen's panel and the channel rows as the model has them.
    void fitLayout(const recorder::RecorderModel& model);
    void refreshControls();
    void setLocked(bool locked);
    void showPage(const recorder::RecorderPage& page, bool paging);
    void message(const QString& text);
    void fileError(const QString& text);
    std::filesystem::path dataFolder() const;
    std::filesystem::path pick(FileChoice choice);
    void rightClick(int x, int y);
    void noteChanged();
    recorder::RecorderScopePort& scope(const char* operation);

    std::unique_ptr<recorder::RecorderState> state_;
    std::unique_ptr<recorder::RecorderEngine> engine_;
    std::unique_ptr<recorder::RecorderScreenView> view_;
    std::unique_ptr<recorder::AutosaveFile> autosave_;
    std::shared_ptr<recorder::RecorderDataFile> dataFile_;
    std::string DataFileName;
    Connection connection_;
    QButtonGroup* timeGroup_ = nullptr;
    std::array<QButtonGroup*, 2> rangeGroups_{};
    std::array<QButtonGroup*, 2> couplingGroups_{};
    bool refreshing_ = false;
};

}  // namespace vaskoria
