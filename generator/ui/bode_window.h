#pragma once
// "Bode Plotter": the circuit analyser's window over the sweep, the plot model and the data
// file of generator/core. The instruments are reached through the two ports the program
// connects (setPorts), and the sweep runs on the pump's time; a Start without them stops the
// program with the missing one's name.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "generator/core/bode_dialogs.h"
#include "generator/core/bode_markers.h"
#include "generator/core/bode_plot_model.h"
#include "generator/core/bode_sweep.h"
#include "generator/core/generator_settings.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

class TBtnBottomDlg_2;
class TableLinesModel;
class TBtnBottomDlg_21;
class TOKBottomDlg_1;
class TOKRightDlg_1;
class TOKRightDlg_2;
class Tform_9bode;

class TBode_plot : public QMainWindow, private bode::BodeSweepWindowPort {
    Q_OBJECT
  public:
    explicit TBode_plot(QWidget* parent = nullptr);
    ~TBode_plot() override;

    void setPorts(bode::BodeScopePort* scope, bode::BodeGeneratorPort* generator, EventPump* pump);
    // The build's circuit analyser (the USB oscilloscope with the USB generator until set): its
    // tables for the sweep, its buttons, menu items, texts, help file and dialog folder.
    void setProfile(const bode::BodeProfile& profile);
    const bode::BodeProfile& profile() const { return profile_; }
    void setDialogs(TBtnBottomDlg_2* colours, TBtnBottomDlg_21* traceColours,
                    TOKBottomDlg_1* autoScaleInfo, TOKRightDlg_1* waitTime,
                    TOKRightDlg_2* frequencyStep, Tform_9bode* addText);

    // What the window asks of the scope beyond the sweep's port.
    std::function<void()> prepareAutoScale;  // oscilloscope mode, trigger off, CH1 shown, shown
    std::function<void()> runScope;          // Timer1: press the scope's "Run"
    std::function<void(int index)> pressScopeCh1Range;  // V Range: the scope's CH1 button
    std::function<void()> spectrumMarkerLineOn;
    // A stop asked for by the scope (its close): checked at every turn of the sweep.
    std::function<bool()> stopRequested;  // FftMarkerLineOn := 1
    std::function<std::filesystem::path()> dataFolder;
    std::function<std::filesystem::path()> programDir;
    // Opens the help file by absolute path (the desktop's viewer when unset).
    std::function<bool(const std::filesystem::path& file)> openDocument;
    // The help file of the generator panel the analyser runs with.
    std::string helpFile = "DGU7700.chm";
    // Messages (a box unless a test catches them).
    std::function<void(const QString& title, const QString& text)> message;

    bode::BodeSettings settings;
    std::vector<std::string> table;
    bode::RangeChoice choice;
    bode::MarkerState markers;
    bode::MarkerPens pens;
    bode::PlotGeometry geometry = bode::PlotGeometry::of(530, 300);
    QImage image{530, 300, QImage::Format_RGB32};

    // Handlers.
    void SpeedButton1Click();           // Start
    void SpeedButton2Click();           // Stop
    void SpeedButton3Click(bool down);  // Pause
    void SpeedButton4Click();           // Clear All
    void SpeedButton5Click();           // Clear Last
    void stopForRecorder();             // the scope's "Transient Recorder"
    void tickSweep();                   // one turn of the sweep on the program's clock
    void draw();
    void curve_0();
    void tekstit();
    void selectRange(bode::RangeButton range);
    void selectStart(bode::StartButton start);
    // The scope's CH1 range changed: tick the V Range button; redraw unless locked.
    void circuitAnalyserRange(int index, bool redraw);
    void setVRangeCaptions(bool x10);
    bool saveData(const std::filesystem::path& file);
    bool openData(const std::filesystem::path& file);
    bool saveImage(const std::filesystem::path& file, bool png);
    // "&Save Image..." after its dialog: the name and the filter chosen. A name without an
    // extension gets the filter's; a bitmap unless PNG was asked for where PNG is offered.
    void saveImageAs(QString name, const QString& filter);
    bool openImage(const std::filesystem::path& file);
    void copyImage();
    void pasteImage();
    void copyData();
    void Help1Click();
    void markerMode(bode::MarkerMode mode);
    void mouseDown(Qt::MouseButton button, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(Qt::MouseButton button);
    void Colors1Click();
    const std::string& levelReadoutText() const { return vReadout_; }  // as last written
    void ColorsofTraces1Click();
    // The generator's settings file: its colours, place and "Phase Plot" become the window's
    // (the phase-marker item follows; the plot is drawn again), and go back for the close.
    void takeStoredSettings(const GeneratorFileValues& values);
    void giveStoredSettings(GeneratorFileValues& values, bool placeToo) const;

    QLabel *Image1, *Label1, *Label3, *Label5;
    QLabel* Label7 = nullptr;  // "deg", the phase column's heading
    QListView* Memo1;          // the result table, one row a line
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    std::array<QRadioButton*, 4> vScaleButtons{};
    std::array<QRadioButton*, 7> rangeButtons{};
    std::array<QRadioButton*, 4> startButtons{};
    std::array<QRadioButton*, 9> vRangeButtons{};
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    QAction *AutomaticVoltageScale1, *Normalize1, *DontClearTraces1, *AllowAveraging1, *PhasePlot1,
        *MarkersfV1, *MarkersfdV1, *Markersfph1, *AudioRange1;
    QMenu *Edit1, *View1;
    QList<QAction*> sweepLocked;
    QTimer* Timer1;
    QTimer* sweepTimer;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The sweep's view.
    void setStatus(const std::string& text) override;
    void setMessage(const std::string& text) override;
    void setUnitLabel(const std::string& text) override;
    void sweepStarting(bool redrawAll) override;
    void sweepFinished() override;
    void redraw() override { draw(); }
    void setPenColour(uint32_t colour) override { pen_ = colour; }
    void traceLine(bool phase, int x0, int y0, int x1, int y1) override;
    void tableChanged() override;

    void info(const QString& title, const QString& text);
    bode::CurrentRange currentRange() const;
    void updateStartButtons();
    void drawMarkers(bool solid = false);
    void readouts();
    void showImage();
    void setCaption();
    void setControlsEnabled(bool enabled);
    std::filesystem::path dialogFolder() const;
    void showClearButtons(bool shown);
    bool phaseShown() const;  // "Phase Plot" ticked, in an analyser that measures the phase

    bode::BodeProfile profile_;
    QVBoxLayout* startGroup_ = nullptr;
    bode::BodeScopePort* scope_ = nullptr;
    bode::BodeGeneratorPort* generator_ = nullptr;
    std::unique_ptr<bode::BodeSweep> sweep_;
    TBtnBottomDlg_2* colours_ = nullptr;
    TBtnBottomDlg_21* traceColours_ = nullptr;
    TOKBottomDlg_1* autoScaleInfo_ = nullptr;
    TOKRightDlg_1* waitTime_ = nullptr;
    TOKRightDlg_2* frequencyStep_ = nullptr;
    Tform_9bode* addText_ = nullptr;
    EventPump* pump_ = nullptr;              // the program's one clock
    TableLinesModel* tableModel_ = nullptr;  // `table` as Memo1 reads it
    uint32_t pen_ = 0;
    bool redrawing_ = false;
    std::array<QImage, 4> strips_;
    bool stripsFrozen_ = false;
    std::string vReadout_, fReadout_;
    std::filesystem::path lastDataFile_;
    bool x10_ = false;
    bool ticking_ = false;
};

}  // namespace vaskoria
