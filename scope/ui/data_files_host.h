#pragma once
// The main window's files: the history slider with its pop-up menu (Clear, Save and Open
// History, Show Hint), "Save DSO D&ata..." and "Open DSO Data..." with the "File Error"
// window, the "Add Text" window and the annotation on the screen, and the settings snapshots
// ("Save Settings...", "Recall Settings...", "Save/Recall Last Settings", the last-settings
// file and the file named on the command line). The work is done by engine/core; this host
// shows the dialogs and turns clicks into those calls.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/annotation_block.h"
#include "engine/core/history_replay.h"
#include "engine/core/scope_data_loader.h"
#include "engine/core/settings_snapshot.h"

class QAction;
class QMenu;
class QPushButton;
class QSlider;
class QWidget;

namespace vaskoria {

class ScopeCore;
class ScreenHost;
class SpectrumHost;
class TForm1;
class TForm1_fgen;
class TForm1_rec;
class TForm_9;
struct ScopeWindows;

// A file dialog the handlers ask for; the answer is the chosen file, or empty for Cancel.
struct FileDialogRequest {
    bool save = false;
    QString filter;
    QString defaultSuffix;
    QString folder;
    QString fileName;
};

class DataFilesHost : public QObject, private ScopeDataHooks, private SnapshotHooks {
    Q_OBJECT
  public:
    DataFilesHost(ScopeCore& engine, ScopeWindows& windows, TForm1& window, ScreenHost& screen,
                  SpectrumHost& spectrum);
    ~DataFilesHost() override;

    // The history slider and the "History" panel under the screen; the menu items.
    void buildWidgets(QWidget* screenArea);
    void buildMenus(QMenu* file, QMenu* options, QAction* saveDsoData);
    // A model's own scope data file in place of the master's (it outlives this host).
    void useDataLoader(ScopeDataLoader& loader);
    // The annotation's lines drawn whole (tabs do not split them into columns).
    void drawNoteLinesWhole(bool whole) { noteLinesWhole_ = whole; }
    // The annotation drawn on the screen (when it is shown): in the marker colour, or black on
    // white while the screen is drawn in the print colours.
    void drawNote();

    QSlider* ScrollBar1 = nullptr;
    QPushButton* History = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ClearHistory1 = nullptr;
    QAction* SaveHistory1 = nullptr;
    QAction* OpenHistory1 = nullptr;
    QAction* ShowHint1 = nullptr;
    QAction* OpenData1 = nullptr;
    QAction* SaveSettings1 = nullptr;
    QAction* RecallSettings1 = nullptr;
    QAction* SaveRecallLastSettings1 = nullptr;

    // Handlers.
    void ScrollBar1Change();
    void HistoryClick();
    void ClearHistory1Click();
    void SaveHistory1Click();
    void OpenHistory1Click();
    void ShowHint1Click();
    void SaveDSOData1Click();
    void OpenData1Click();
    void SaveSettings1Click();
    void RecallSettings1Click();
    void RecallSettings2(const std::string& file);  // the command-line file, offered first
    void RecallSettings();                          // the last-settings file
    void SaveSettings();
    void SaveRecallLastSettings1Click();
    // A right click on the screen image at (x, y).
    void screenRightClick(int x, int y);

    // Presses a handler of the windows beside the front panel by the name a settings recall
    // uses (snapshotWindowHandlers); false when no window has it.
    bool pressHandler(std::string_view handler);
    // The same, and a name no window has is reported (once per name).
    void pressOrReport(std::string_view handler);

    // The dialogs; tests answer them.
    std::function<QString(const FileDialogRequest&)> chooseFile;
    std::function<void(const QString&)> fileError;

    HistoryReplay& history() { return history_; }
    const Annotation& note() const { return note_; }
    bool noteShown() const { return noteShown_; }

  private:
    class NoteView;
    // ScopeDataHooks.
    void showSpectrum() override;
    void showOscilloscope() override;
    void eraseTraces() override;
    void rms_out() override;
    void measure() override;
    void showAnnotation(const AnnotationRead& block) override;
    void removeAnnotation() override;
    bool annotationToSave(Annotation& note) const override;
    // SnapshotHooks.
    bool checked(std::string_view name) const override;
    void setChecked(std::string_view name, bool on) override;
    void click(std::string_view handler) override;
    std::string text(std::string_view name) const override;
    void setText(std::string_view name, std::string_view text) override;
    void persistenceDepthsChanged() override;
    int position(std::string_view name) const override;
    void setPosition(std::string_view name, int position) override;
    bool mainWindowVisible() const override;
    bool recorderVisible() const override;
    bool generatorCreated() const override;
    double generatorFrequency() const override;
    double generatorAmplitude() const override;
    void setGenerator(double frequency, double offset, double amplitude) override;
    void recallFinished() override;
    // The generator panel's controls that snapshots read and press ("Gen.SpeedButton9", ...).
    TForm1_fgen* generatorPanel() const;
    bool generatorChecked(std::string_view name) const;
    void setGeneratorChecked(std::string_view name, bool on);
    bool generatorClick(std::string_view handler);
    // The transient recorder's controls ("Rec.CH1.On", "Rec.Markers1", ...), while it is
    // connected.
    TForm1_rec* recorderWindow() const;
    bool recorderChecked(std::string_view name) const;
    void setRecorderChecked(std::string_view name, bool on);
    bool recorderClick(std::string_view handler);

    TForm_9* addTextWindow();
    void redrawFully();
    void syncSlider(std::string_view name);
    QAction* action(std::string_view name) const;
    std::filesystem::path ask(const FileDialogRequest& request);
    void recall(const std::filesystem::path& file, RecallEntry entry);

    ScopeCore& engine_;
    ScopeWindows& windows_;
    TForm1& window_;
    ScreenHost& screen_;
    SpectrumHost& spectrum_;
    HistoryReplay history_;
    ScopeDataLoader loader_;
    ScopeDataLoader* activeLoader_ = &loader_;
    std::unique_ptr<NoteView> noteView_;
    Annotation note_;
    bool noteShown_ = false;
    bool noteLinesWhole_ = false;
    // Generator slider positions read from a snapshot, for their change handlers.
    std::optional<int> pendingOffset_;
    std::optional<int> pendingSymmetry_;
    int listener_ = 0;
    bool syncing_ = false;
    // Handler names a recall asked for and no window has: each is reported once.
    std::set<std::string, std::less<>> unknownHandlers_;
};

}  // namespace vaskoria
