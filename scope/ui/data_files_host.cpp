/*
 * Connects the oscilloscope's file and history commands to the engine: it builds their widgets and
 * menu items, asks for file names through chooseFile, and hands the work to the history, data
 * loader and snapshot code. Failures are shown through fileError. Snapshot code gets this object
 * and addresses controls by name; names are routed to the main window, generator panel, recorder
 * or spectrum analyser by prefix and table. It also keeps the screen annotation and draws it again
 * after redraws. buildWidgets and buildMenus must run before the click handlers, since several use
 * the widgets created there.
 */
#include "scope/ui/data_files_host.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "display/render/scope_screen.h"
#include "display/ui/add_text_dialog.h"
#include "display/ui/screen_widget.h"
#include "display/ui/waveform_parameters_window.h"
#include "engine/core/model_tables.h"
#include "generator/ui/generator_panel_host.h"
#include "generator/ui/generator_panel_window.h"
#include "platform/ui/qt_text.h"
#include "recorder/scope/recorder_named_controls.h"
#include "recorder/ui/recorder_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/file_error_dialog.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {

namespace {

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

constexpr std::string_view kHistoryFilter = "History file (*.hst)|*.hst|All files (*.*)|*.*";
constexpr std::string_view kSetupFilter = "Setup file (*.set)|*.set|All files (*.*)|*.*";

// "Name (*.x)|*.x|..." as the platform's dialogs want it: "Name (*.x);;...".
QString dialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    // Even pieces are the names, odd ones the bare patterns, dropped because each name already
    // shows its pattern in brackets. kHistoryFilter splits into four pieces, and pieces 0 and 2
    // give "History file (*.hst);;All files (*.*)".
    for (int i = 0; i < parts.size(); i += 2) names << parts[i];
    return names.join(QStringLiteral(";;"));
}

// The generator panel's buttons as snapshots name them: the frequency ranges by their
// button names (range code 1..8 from "0.1" up to "2M") and the three basic waveforms.
struct GeneratorRangeName {
    std::string_view name;
    int32_t code;
    GeneratorPanelPort::FrequencyRange range;
};
// The code finds a button in the panel's rangeButtons map, while the range is what pressRange
// takes. Button numbers do not follow the codes: SpeedButton9 is code 5, between SpeedButton4 with
// 6 and SpeedButton5 with 4.
constexpr GeneratorRangeName kGeneratorRanges[] = {
    {"Gen.SpeedButton2", 8, GeneratorPanelPort::FrequencyRange::R2M},
    {"Gen.SpeedButton3", 7, GeneratorPanelPort::FrequencyRange::R100k},
    {"Gen.SpeedButton4", 6, GeneratorPanelPort::FrequencyRange::R10k},
    {"Gen.SpeedButton9", 5, GeneratorPanelPort::FrequencyRange::R1k},
    {"Gen.SpeedButton5", 4, GeneratorPanelPort::FrequencyRange::R100},
    {"Gen.SpeedButton6", 3, GeneratorPanelPort::FrequencyRange::R10},
    {"Gen.SpeedButton7", 2, GeneratorPanelPort::FrequencyRange::R1},
    {"Gen.SpeedButton8", 1, GeneratorPanelPort::FrequencyRange::R0_1},
};
struct GeneratorWaveName {
    std::string_view name;
    GeneratorPanelPort::Button button;
};
constexpr GeneratorWaveName kGeneratorWaves[] = {
    {"Gen.SpeedButton10", GeneratorPanelPort::Button::Sine},
    {"Gen.SpeedButton11", GeneratorPanelPort::Button::Square},
    {"Gen.SpeedButton12", GeneratorPanelPort::Button::Triangle},
};
const GeneratorRangeName* generatorRange(std::string_view name) {
    for (const auto& r : kGeneratorRanges)
        if (r.name == name) return &r;
    return nullptr;
}
const GeneratorWaveName* generatorWave(std::string_view name) {
    for (const auto& w : kGeneratorWaves)
        if (w.name == name) return &w;
    return nullptr;
}
// Turns a handler name into its control name: "Gen.SpeedButton2Click" gives "Gen.SpeedButton2". A
// name without the ending, or nothing but "Click", gives an empty view, which matches no table
// entry. The result points into the argument's characters, so it must not outlive them.
std::string_view withoutClick(std::string_view handler) {
    constexpr std::string_view suffix = "Click";
    if (handler.size() > suffix.size() && handler.substr(handler.size() - suffix.size()) == suffix)
        return handler.substr(0, handler.size() - suffix.size());
    return {};
}

// Right clicks on the screen image.
class RightClickFilter : public QObject {
  public:
    RightClickFilter(QObject* parent, std::function<void(int, int)> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    // Returns true for a right button press, so the watched widget does not get it; other events
    // go on as usual. The callback receives whole pixels relative to the watched widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                const QPoint at = mouse->position().toPoint();
                onClick_(at.x(), at.y());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void(int, int)> onClick_;
};

}  // namespace

// Draws the annotation after the screen has drawn its traces, on both the panel's and the
// acquisition's redraws.
class DataFilesHost::NoteView : public AcquisitionPort, public FrontPanelScreenPort {
  public:
    explicit NoteView(DataFilesHost& host) : host_(host) {}
    void piirrot() override { host_.drawNote(); }
    void note() override { host_.drawNote(); }

  private:
    DataFilesHost& host_;
};

// Makes the links on the engine's side: views, loader hooks and the control listener. The widgets
// come later, in buildWidgets and buildMenus, so a listener call before then finds null pointers.
DataFilesHost::DataFilesHost(ScopeCore& engine, ScopeWindows& windows, TForm1& window,
                             ScreenHost& screen, SpectrumHost& spectrum)
    : QObject(&window),
      engine_(engine),
      windows_(windows),
      window_(window),
      screen_(screen),
      spectrum_(spectrum),
      history_(engine.state(), engine.captureBuffers(), engine.frontPanel().controls()),
      loader_(engine.state(), engine.captureBuffers(), engine.frontPanel(), engine.acquisition()),
      noteView_(std::make_unique<NoteView>(*this)) {
    history_.addView(screen.screen());
    loader_.setHooks(this);
    engine.acquisition().addView(*noteView_);
    engine.frontPanel().addView(*noteView_);
    chooseFile = [this](const FileDialogRequest& r) {
        const QString filter = dialogFilter(r.filter);
        // A name with its own path (a snapshot named on the command line) is offered where it
        // is; a bare name in the request's folder.
        const QString start = r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
        if (r.save) {
            // A dialog object rather than the static call, because the object can be given a
            // default suffix for names typed without one. Cancelling gives an empty string, as in
            // the open branch.
            QFileDialog dialog(&window_, QString(), start, filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(r.defaultSuffix);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        return QFileDialog::getOpenFileName(&window_, QString(), start, filter);
    };
    fileError = [this](const QString& text) {
        if (windows_.Form5 == nullptr) windows_.Form5 = new TForm5(&window_);
        windows_.Form5->showError(text);
    };
    listener_ = engine.frontPanel().controls().addListener(
        [this](std::string_view name) { syncSlider(name); });
}

// The listener and both view registrations are taken back while noteView_ still exists, since
// members are destroyed only after this body. The engine must therefore outlive the host.
DataFilesHost::~DataFilesHost() {
    engine_.frontPanel().controls().removeListener(listener_);
    engine_.frontPanel().removeView(*noteView_);
    engine_.acquisition().removeView(*noteView_);
}

void DataFilesHost::buildWidgets(QWidget* screenArea) {
    ScrollBar1 = new QSlider(Qt::Horizontal, screenArea);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // One step per history slot, so positions run from 0 to kSlots - 1, starting at the upper end.
    // The starting value is set before valueChanged is connected, so the change handler does not
    // run for it.
    ScrollBar1->setRange(0, HistoryRing::kSlots - 1);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setValue(HistoryRing::kSlots - 1);
    ScrollBar1->setToolTip(QStringLiteral("Right-Click for History Menu"));
    ScrollBar1->setVisible(false);
    ScrollBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    History = new QPushButton(QStringLiteral("History"), screenArea);
    History->setObjectName(QStringLiteral("History"));
    screenArea->layout()->addWidget(ScrollBar1);
    screenArea->layout()->addWidget(History);

    PopupMenu1 = new QMenu(ScrollBar1);
    ClearHistory1 = PopupMenu1->addAction(QStringLiteral("Clear History"));
    PopupMenu1->addSeparator();
    SaveHistory1 = PopupMenu1->addAction(QStringLiteral("Save History"));
    OpenHistory1 = PopupMenu1->addAction(QStringLiteral("Open History"));
    PopupMenu1->addSeparator();
    ShowHint1 = PopupMenu1->addAction(QStringLiteral("Show Hint"));
    ShowHint1->setCheckable(true);
    ShowHint1->setChecked(engine_.state().display.ShowHistoryHint != 0);

    // A move by the user is first written to the named control, because history_ was given the
    // engine's controls and not this widget. syncing_ marks a move that came from the control
    // itself; without the check it would be written back and handled again.
    connect(ScrollBar1, &QSlider::valueChanged, this, [this](int value) {
        if (syncing_) return;
        engine_.frontPanel().controls().setPosition(kHistorySliderName, value);
        ScrollBar1Change();
    });
    connect(ScrollBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ScrollBar1->mapToGlobal(at)); });
    connect(History, &QPushButton::clicked, this, &DataFilesHost::HistoryClick);
    connect(ClearHistory1, &QAction::triggered, this, &DataFilesHost::ClearHistory1Click);
    connect(SaveHistory1, &QAction::triggered, this, &DataFilesHost::SaveHistory1Click);
    connect(OpenHistory1, &QAction::triggered, this, &DataFilesHost::OpenHistory1Click);
    connect(ShowHint1, &QAction::triggered, this, &DataFilesHost::ShowHint1Click);

    // Image1 must exist by now for right clicks to place the annotation; without it no filter is
    // installed. The filter is a child of this host and is deleted with it.
    if (screen_.Image1)
        screen_.Image1->installEventFilter(
            new RightClickFilter(this, [this](int x, int y) { screenRightClick(x, y); }));
}

// saveDsoData must already stand in the file menu, so that OpenData1 can be put directly before
// it; the two settings items go to the menu's end.
void DataFilesHost::buildMenus(QMenu* file, QMenu* options, QAction* saveDsoData) {
    OpenData1 = new QAction(QStringLiteral("Open DSO Data..."), file);
    OpenData1->setObjectName(QStringLiteral("OpenData1"));
    file->insertAction(saveDsoData, OpenData1);
    SaveSettings1 = file->addAction(QStringLiteral("Save Settings..."));
    RecallSettings1 = file->addAction(QStringLiteral("Recall Settings..."));
    SaveRecallLastSettings1 = options->addAction(QStringLiteral("Save/Recall Last Settings"));
    SaveRecallLastSettings1->setCheckable(true);
    SaveRecallLastSettings1->setChecked(engine_.state().display.SaveRecallLastSettings != 0);
    connect(saveDsoData, &QAction::triggered, this, &DataFilesHost::SaveDSOData1Click);
    connect(OpenData1, &QAction::triggered, this, &DataFilesHost::OpenData1Click);
    connect(SaveSettings1, &QAction::triggered, this, &DataFilesHost::SaveSettings1Click);
    connect(RecallSettings1, &QAction::triggered, this, &DataFilesHost::RecallSettings1Click);
    connect(SaveRecallLastSettings1, &QAction::triggered, this,
            &DataFilesHost::SaveRecallLastSettings1Click);
}

// Carries a named control's state to its widget. The listener is registered in the constructor, so
// calls can arrive before buildWidgets; the null check on ScrollBar1 stands for History too, as
// both are made there. Other names are ignored.
void DataFilesHost::syncSlider(std::string_view name) {
    if (!ScrollBar1) return;
    const auto& controls = engine_.frontPanel().controls();
    if (name == kHistorySliderName) {
        syncing_ = true;
        ScrollBar1->setValue(controls.position(kHistorySliderName));
        ScrollBar1->setEnabled(controls.enabled(kHistorySliderName));
        ScrollBar1->setVisible(controls.visible(kHistorySliderName));
        syncing_ = false;
    } else if (name == kHistoryPanelName) {
        History->setVisible(controls.visible(kHistoryPanelName));
    }
}

// An empty path is the answer both for a cancelled dialog and for an unset chooseFile, so callers
// test empty() before using it.
std::filesystem::path DataFilesHost::ask(const FileDialogRequest& request) {
    const QString chosen = chooseFile ? chooseFile(request) : QString();
    return chosen.isEmpty() ? std::filesystem::path() : std::filesystem::path(chosen.toStdString());
}

// --- History ---------------------------------------------------------------------------

void DataFilesHost::ScrollBar1Change() {
    history_.ScrollBar1Change();
}

void DataFilesHost::HistoryClick() {
    history_.HistoryClick();
    if (ScrollBar1->isEnabled()) ScrollBar1->setFocus();
}

void DataFilesHost::ClearHistory1Click() {
    history_.ClearHistory1Click();
}

void DataFilesHost::SaveHistory1Click() {
    const auto file =
        ask({true, qs(kHistoryFilter), QStringLiteral("hst"),
             qpath(engine_.state().folders.UserDataFolder), QStringLiteral("history1.hst")});
    if (file.empty()) return;
    if (!history_.saveHistory(file))
        fileError(qpath(file.filename()) + QStringLiteral("  could not be written."));
}

void DataFilesHost::OpenHistory1Click() {
    const auto file = ask({false, qs(kHistoryFilter), QString(),
                           qpath(engine_.state().folders.UserDataFolder), QString()});
    if (file.empty()) return;
    if (!history_.openHistory(file))
        fileError(qpath(file.filename()) + QStringLiteral("  is not a valid history file."));
}

// The click has already flipped the check mark, but the value returned by history_ decides: mark
// and tooltip both follow it. An empty tooltip switches the hint off.
void DataFilesHost::ShowHint1Click() {
    const bool hint = history_.ShowHint1Click();
    ShowHint1->setChecked(hint);
    ScrollBar1->setToolTip(hint ? QStringLiteral("Right-Click for History Menu") : QString());
}

// --- Scope data file -------------------------------------------------------------------

void DataFilesHost::useDataLoader(ScopeDataLoader& loader) {
    loader.setHooks(this);
    activeLoader_ = &loader;
}

void DataFilesHost::SaveDSOData1Click() {
    const auto& s = engine_.state();
    if (s.flags.DemoMode && s.panel.EquivalentTimeMode) {
        window_.showMessage(MessageKind::Information,
                            "This operation is not supported in the Demo Mode", {200, 200});
        return;
    }
    const auto file = ask({true, QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*"),
                           QStringLiteral("txt"), qpath(s.folders.UserDataFolder), QString()});
    if (file.empty()) return;
    if (activeLoader_->save(file) == ScopeDataResult::CannotWrite)
        fileError(qpath(file.filename()) + QStringLiteral("  could not be written."));
}

// Opens a file with math switched off. If SpeedButton21 is visible and down, it is raised and its
// handler run before the dialog appears; afterwards it is pressed again, even if the dialog was
// cancelled or the file failed. mathDown is read first because the next lines change the control
// it comes from.
void DataFilesHost::OpenData1Click() {
    auto& controls = engine_.frontPanel().controls();
    const bool mathDown = controls.visible("SpeedButton21") && controls.down("SpeedButton21");
    if (mathDown) {
        controls.setDown("SpeedButton21", false);
        screen_.SpeedButton21Click();
    }
    const auto file = ask({false, QStringLiteral("Text file (*.txt)|*.txt"), QStringLiteral("txt"),
                           qpath(engine_.state().folders.UserDataFolder), QString()});
    if (!file.empty()) {
        std::string message;
        const auto result = activeLoader_->open(file, message);
        if (result != ScopeDataResult::Done) fileError(qs(message));
    }
    if (mathDown) {
        controls.setDown("SpeedButton21", true);
        screen_.SpeedButton21Click();
        engine_.frontPanel().ScrollBar2Change();
    }
}

void DataFilesHost::showSpectrum() {
    engine_.frontPanel().controls().setDown("fft1", true);
    spectrum_.analyser().fft1Click();
}

void DataFilesHost::showOscilloscope() {
    engine_.frontPanel().controls().setDown("SpeedButton22", true);
    spectrum_.analyser().SpeedButton22Click();
}

void DataFilesHost::eraseTraces() {
    static_cast<AcquisitionPort&>(screen_.screen()).poisto();
}

void DataFilesHost::rms_out() {
    static_cast<AcquisitionPort&>(screen_.screen()).rms_out();
}

void DataFilesHost::measure() {
    static_cast<AcquisitionPort&>(screen_.screen()).measure();
}

// --- Annotation ------------------------------------------------------------------------

TForm_9* DataFilesHost::addTextWindow() {
    if (windows_.Form_9 == nullptr) windows_.Form_9 = new TForm_9(&window_);
    TForm_9* form = windows_.Form_9;
    if (!form->parametersText) {
        form->parametersText = [this] {
            return windows_.Form_99 ? windows_.Form_99->CopyClick() : QStringList();
        };
        form->Parameters->setEnabled(windows_.Form_99 && windows_.Form_99->isVisible());
    }
    if (!form->shownChanged) {
        form->shownChanged = [this](bool shown) {
            const QStringList lines = windows_.Form_9->lines();
            note_.lines.clear();
            for (const auto& line : lines) note_.lines.push_back(line.toStdString());
            noteShown_ = shown;
            redrawFully();
        };
        form->transparencyChanged = [this](bool transparent) {
            note_.transparent = transparent;
            redrawFully();
        };
    }
    return form;
}

// ScreenDirty is set before the two screen calls. piirrot is called on the screen itself and not
// on NoteView, so the note needs its own call, last, to lie over the traces.
void DataFilesHost::redrawFully() {
    engine_.state().display.ScreenDirty = 1;
    screen_.screen().putsataanko();
    screen_.screen().piirrot();
    drawNote();
}

void DataFilesHost::drawNote() {
    if (!noteShown_) return;
    ScopeScreen& screen = screen_.screen();
    const uint32_t colour = engine_.state().colors.ColorTimeMarker;
    // Transparent text leaves the grid and traces between its letters; otherwise each piece
    // stands on the screen's background colour.
    const bool transparent = note_.transparent;
    const auto piece = [&](const QString& text, int x, int row, bool first) {
        screen.noteText(text, x, note_.y, row, colour, first, transparent);
    };
    int row = 0;
    for (const auto& full : note_.lines) {
        // The length limit applies to the raw line, tabs included, before it is split, so a long
        // line loses its end and perhaps its last columns.
        const QString line = QString::fromStdString(full).left(kAnnotationDrawChars);
        if (noteLinesWhole_) {
            piece(line, note_.x, row++, true);
            continue;
        }
        // Tabs split a line into at most three columns, at offsets 0, 80 and 140 from note_.x.
        // With note_.x at 100, the parts A, B, C and D put A at 100, B at 180, and C and D
        // together at 240, still joined by their tab. An empty line gives one empty part and still
        // takes up a row.
        const QStringList parts = line.split(QLatin1Char('\t'));
        piece(parts.value(0), note_.x, row, true);
        if (parts.size() == 2) piece(parts[1], note_.x + 80, row, false);
        if (parts.size() >= 3) {
            piece(parts[1], note_.x + 80, row, false);
            piece(parts.mid(2).join(QLatin1Char('\t')), note_.x + 140, row, false);
        }
        ++row;
    }
    if (transparent) screen.invalidate();
}

// Opens the text window, and moves the note only if none is shown or the window is already open.
// With a note on the screen and the window closed, the first click just opens the window and a
// second one moves the note. isVisible must be tested before show.
void DataFilesHost::screenRightClick(int x, int y) {
    TForm_9* form = addTextWindow();
    if (!noteShown_ || form->isVisible()) {
        note_.x = x;
        note_.y = y;
        if (noteShown_) redrawFully();
    }
    form->show();
}

// Puts up a note that was read back. A missing coordinate falls back to ScreenX0 or ScreenY0, each
// on its own, and a missing transparency leaves the present setting. The window is filled with the
// same text because annotationToSave takes the lines from it.
void DataFilesHost::showAnnotation(const AnnotationRead& block) {
    const auto& geometry = engine_.state().display.geometry;
    note_.x = block.x.value_or(geometry.ScreenX0);
    note_.y = block.y.value_or(geometry.ScreenY0);
    if (block.transparent) note_.transparent = *block.transparent;
    note_.lines = block.lines;
    TForm_9* form = addTextWindow();
    form->CheckBox1->setChecked(note_.transparent);
    QStringList lines;
    for (const auto& line : note_.lines) lines << QString::fromStdString(line);
    form->setLines(lines);
    noteShown_ = true;
    form->textPlaced(true);
    redrawFully();
}

// Only the shown state ends: note_ keeps its text and place. The window is not created just for
// this, and with no note shown the screen is not redrawn.
void DataFilesHost::removeAnnotation() {
    if (!noteShown_) return;
    noteShown_ = false;
    if (windows_.Form_9) windows_.Form_9->textPlaced(false);
    redrawFully();
}

// Position and transparency come from note_, but the text comes from the window when there is one,
// so its present lines are what gets saved. False means no note is shown or it has no lines; in
// the second case the argument has already been overwritten.
bool DataFilesHost::annotationToSave(Annotation& note) const {
    if (!noteShown_) return false;
    note = note_;
    if (windows_.Form_9) {
        note.lines.clear();
        for (const auto& line : windows_.Form_9->lines()) note.lines.push_back(line.toStdString());
    }
    return !note.lines.empty();
}

// --- Settings snapshots ----------------------------------------------------------------

void DataFilesHost::SaveSettings1Click() {
    const auto file = ask({true, qs(kSetupFilter), QStringLiteral("set"),
                           qpath(engine_.state().folders.SettingsFolder), QStringLiteral("*.set")});
    if (file.empty()) return;
    if (!saveSnapshotFile(file, engine_.frontPanel(), *this))
        fileError(QStringLiteral("Unable to write to ") + qpath(file));
}

void DataFilesHost::recall(const std::filesystem::path& file, RecallEntry entry) {
    if (file.empty()) return recallFinished();  // the closing steps run all the same
    recallSnapshotFile(file, engine_.frontPanel(), engine_.acquisition(), *this, entry);
}

void DataFilesHost::RecallSettings1Click() {
    recall(ask({false, qs(kSetupFilter), QString(), qpath(engine_.state().folders.SettingsFolder),
                QString()}),
           RecallEntry::Menu);
}

// The name is offered in the open dialog instead of being opened directly, so it can still be
// changed or cancelled. A bare name is looked for in UserDataFolder, where the menu's recall
// starts in SettingsFolder.
void DataFilesHost::RecallSettings2(const std::string& file) {
    recall(ask({false, qs(kSetupFilter), QString(), qpath(engine_.state().folders.UserDataFolder),
                QString::fromStdString(file)}),
           RecallEntry::CommandLine);
}

// The last run's snapshot, in the file the build names (a build without one keeps none).
void DataFilesHost::RecallSettings() {
    // No dialog is shown here. An empty name returns without recallFinished, unlike a cancelled
    // dialog in recall. The SaveRecallLastSettings flag is not read here or in SaveSettings, so it
    // has no effect at this level.
    const std::string_view file = engine_.profile().files.lastSettings;
    if (file.empty()) return;
    recallSnapshotFile(engine_.state().folders.SettingsFolder / file, engine_.frontPanel(),
                       engine_.acquisition(), *this, RecallEntry::LastSettings);
}

// Without a settings folder the bare file name would land in the working directory, so an empty
// folder stops the save just as an empty name does. No message is shown if writing fails.
void DataFilesHost::SaveSettings() {
    const auto& folder = engine_.state().folders.SettingsFolder;
    const std::string_view file = engine_.profile().files.lastSettings;
    if (folder.empty() || file.empty()) return;
    saveSnapshotFile(folder / file, engine_.frontPanel(), *this);
}

// The engine's flag leads and the check mark follows. setChecked does not emit triggered, so this
// handler is not entered again.
void DataFilesHost::SaveRecallLastSettings1Click() {
    auto& flag = engine_.state().display.SaveRecallLastSettings;
    flag = flag ? 0 : 1;
    SaveRecallLastSettings1->setChecked(flag != 0);
}

// Searches all levels below the main window by object name, so a menu item needs its object name
// set to be found here; otherwise the result is null.
QAction* DataFilesHost::action(std::string_view name) const {
    return window_.findChild<QAction*>(qs(name));
}

// The first source that knows the name answers: the prefix for generator and recorder, engine
// state for persistence and dot-join, then the spectrum host, and last the menu item's own mark.
// An unknown name reads as unchecked.
bool DataFilesHost::checked(std::string_view name) const {
    if (name.starts_with("Gen.")) return generatorChecked(name);
    if (name.starts_with("Rec.")) return recorderChecked(name);
    const auto& m = engine_.state().menu;
    if (name == "NormalPersistence1") return m.NormalPersistence;
    if (name == "PersistencewithIntensityGrading1") return m.PersistenceWithIntensityGrading;
    if (name == "VariablePersistence1") return m.VariablePersistence;
    if (name == "DotJoin1") return engine_.state().display.DotJoin != 0;
    if (const auto option = spectrum_.optionChecked(name)) return *option;
    const QAction* item = action(name);
    return item && item->isChecked();
}

void DataFilesHost::setChecked(std::string_view name, bool on) {
    if (name.starts_with("Gen.")) return setGeneratorChecked(name, on);
    if (name.starts_with("Rec.")) return setRecorderChecked(name, on);
    if (QAction* item = action(name)) {
        // The mark is set without running what is connected to it. The former blocking state is
        // put back, not just switched off, in case signals were blocked already.
        const bool blocked = item->blockSignals(true);
        item->setChecked(on);
        item->blockSignals(blocked);
    }
    auto& m = engine_.state().menu;
    // The persistence marks also live in the engine's state, where checked() reads them, so both
    // copies are written. Each name changes its own flag only; clearing the other two is up to the
    // caller.
    if (name == "NormalPersistence1") m.NormalPersistence = on;
    if (name == "PersistencewithIntensityGrading1") m.PersistenceWithIntensityGrading = on;
    if (name == "VariablePersistence1") m.VariablePersistence = on;
}

namespace {

// The menu items a recall presses, by handler name and item name; their own handler runs, as
// a click's would.
struct MenuHandler {
    std::string_view handler, item;
};
// Cutting "Click" from the handler would not always give the item: xyplot1Click belongs to
// XYplot1, with different capitals. The item names are the object names action() searches for.
constexpr MenuHandler kMenuHandlers[] = {
    {"CH1CH21Click", "CH1CH21"},
    {"CH1CH22Click", "CH1CH22"},
    {"xyplot1Click", "XYplot1"},
    {"InvertCH21Click", "InvertCH21"},
    {"InvertCH11Click", "InvertCH11"},
    {"RMSCalculation1Click", "RMSCalculation1"},
    {"dBmValue1Click", "dBmValue1"},
    {"Markers1Click", "Markers1"},
    {"MarkersFFT1Click", "MarkersFFT1"},
    {"MarkersFFTdBf1Click", "MarkersFFTdBf1"},
    {"DotJoin1Click", "DotJoin1"},
    {"Rectangle1Click", "Rectangle1"},
    {"Bartlett1Click", "Bartlett1"},
    {"Hamming1Click", "Hamming1"},
    {"Hanning1Click", "Hanning1"},
    {"Blackman1Click", "Blackman1"},
    {"Maximum1Click", "Maximum1"},
    {"Average1Click", "Average1"},
    {"VectorAverage1Click", "VectorAverage1"},
};

}  // namespace

void DataFilesHost::click(std::string_view handler) {
    pressOrReport(handler);
}

void DataFilesHost::pressOrReport(std::string_view handler) {
    if (pressHandler(handler)) return;
    // A name no window knows is a fault of this program: said once, never passed over quietly.
    if (unknownHandlers_.insert(std::string(handler)).second)
        qWarning("Recall Settings: no handler named \"%s\"", std::string(handler).c_str());
}

// Tries the prefixes, then the fixed table, the time base rows and the menu items, and stops at
// the first match. True means the name was handled; false makes pressOrReport warn. For a "Gen."
// name, false can also mean that there is no generator panel.
bool DataFilesHost::pressHandler(std::string_view handler) {
    if (handler.starts_with("Gen.")) return generatorClick(handler);
    if (handler.starts_with("Rec.")) return recorderClick(handler);
    SpectrumAnalyser& analyser = spectrum_.analyser();
    FrontPanel& panel = engine_.frontPanel();
    using Press = std::pair<std::string_view, std::function<void()>>;
    const Press presses[] = {
        {"SpeedButton25Click", [this] { window_.SpeedButton25Click(); }},
        {"SpeedButton27Click", [this] { window_.SpeedButton27Click(); }},
        {"SampleRate1Click", [this] { window_.SampleRate1Click(); }},
        // The big-screen panel's "Oscilloscope" is a second view of the same button.
        {"SpeedButton22Click", [&analyser] { analyser.SpeedButton22Click(); }},
        {"Form11.SpeedButton22Click", [&analyser] { analyser.SpeedButton22Click(); }},
        {"fft1Click", [&analyser] { analyser.fft1Click(); }},
        {"OKRightDlg.OKBtnClick", [this] { screen_.applyPersistenceEdits(); }},
        {"SpeedButtonLinClick", [&analyser] { analyser.SpeedButtonLinClick(); }},
        {"SpeedButtonLogClick", [&analyser] { analyser.SpeedButtonLogClick(); }},
        {"SpeedButtonZoom1Click", [&analyser] { analyser.SpeedButtonZoom1Click(); }},
        {"SpeedButtonZoom2Click", [&analyser] { analyser.SpeedButtonZoom2Click(); }},
        {"SpeedButtonZoom4Click", [&analyser] { analyser.SpeedButtonZoom4Click(); }},
        {"SpeedButtonZoom8Click", [&analyser] { analyser.SpeedButtonZoom8Click(); }},
    };
    for (const auto& [name, press] : presses)
        if (name == handler) {
            press();
            return true;
        }
    // The time/div rows' handlers (the 1 GS/s buttons' recall) by the names the profile gives.
    if (const TimeBaseRow* row = panel.profile().timeBaseByHandler(handler)) {
        panel.timeBaseClick(row->id);
        return true;
    }
    for (const MenuHandler& m : kMenuHandlers)
        if (m.handler == handler) {
            QAction* item = action(m.item);
            // trigger flips a checkable item's mark before its handler runs, as a click does. If
            // the window has no such item, the name counts as unhandled and is reported.
            if (item) item->trigger();
            return item != nullptr;
        }
    return false;
}

std::string DataFilesHost::text(std::string_view name) const {
    const auto& m = engine_.state().menu;
    if (name == "Persistence.Edit1") return m.NumberOfAcquisitions;
    if (name == "Persistence.Edit2") return m.LowColor;
    if (name == "Persistence.Edit4") return m.HighColor;
    return {};
}

void DataFilesHost::setText(std::string_view name, std::string_view text) {
    auto& m = engine_.state().menu;
    if (name == "Persistence.Edit1") m.NumberOfAcquisitions = std::string(text);
    if (name == "Persistence.Edit2") m.LowColor = std::string(text);
    if (name == "Persistence.Edit4") {
        m.HighColor = std::string(text);
        screen_.setPersistenceHighColorEdit();
    }
}

void DataFilesHost::persistenceDepthsChanged() {
    screen_.selectPersistenceRadios();
}

// Zero stands for a real zero as well as for a missing window or an unknown name. For the
// generator this is the panel's present position; a value waiting in pendingOffset_ or
// pendingSymmetry_ is not reported.
int DataFilesHost::position(std::string_view name) const {
    if (name.starts_with("Rec.")) {
        TForm1_rec* rec = recorderWindow();
        if (!rec) return 0;
        return recorder::RecorderNamedControls(rec->engine()).position(name).value_or(0);
    }
    const TForm1_fgen* panel = generatorPanel();
    if (!panel) return 0;
    if (name == "Gen.TrackBar2") return panel->trackBarPosition('2');
    if (name == "Gen.TrackBar4") return panel->trackBarPosition('4');
    return 0;
}

// The slider is moved by its change handler, which the recall presses next with the position
// kept here.
void DataFilesHost::setPosition(std::string_view name, int position) {
    if (name.starts_with("Rec.")) {
        if (TForm1_rec* rec = recorderWindow())
            recorder::RecorderNamedControls(rec->engine()).setPosition(name, position);
        return;
    }
    // The generator's values are limited and kept until generatorClick runs the matching Change
    // handler: 300 for Gen.TrackBar2 is kept as 255, and -5 as 0. The recorder's controls, by
    // contrast, take their position at once.
    if (name == "Gen.TrackBar2") pendingOffset_ = std::clamp(position, 0, 255);
    if (name == "Gen.TrackBar4") pendingSymmetry_ = std::clamp(position, 0, 1000);
}

// The test for a usable panel: the window pointer counts only once GeneratorCreated is set. The
// other generator methods go through here and treat null as no generator.
TForm1_fgen* DataFilesHost::generatorPanel() const {
    return engine_.state().lifecycle.GeneratorCreated ? windows_.Form1_fgen : nullptr;
}

bool DataFilesHost::generatorChecked(std::string_view name) const {
    const TForm1_fgen* panel = generatorPanel();
    if (!panel) return false;
    if (const auto* r = generatorRange(name)) {
        const auto it = panel->rangeButtons.find(r->code);
        return it != panel->rangeButtons.end() && it->second->isChecked();
    }
    if (const auto* w = generatorWave(name)) return panel->buttonDown(w->button);
    return false;
}

// The range and waveform buttons are groups: setting one down raises the others once its
// handler runs, and the button that is down cannot be raised by setting it up.
void DataFilesHost::setGeneratorChecked(std::string_view name, bool on) {
    TForm1_fgen* panel = generatorPanel();
    if (!panel || !on) return;
    if (const auto* r = generatorRange(name)) {
        if (const auto it = panel->rangeButtons.find(r->code); it != panel->rangeButtons.end()) {
            const QSignalBlocker block(it->second);
            it->second->setChecked(true);
        }
    } else if (const auto* w = generatorWave(name)) {
        panel->setButtonDown(w->button, true);
    }
}

// A position left by setPosition is used once and then cleared; without one the slider's present
// position is passed, so a Change handler can also run alone. Click handlers are looked up by
// control name, first among the ranges, then among the waveforms.
bool DataFilesHost::generatorClick(std::string_view handler) {
    TForm1_fgen* panel = generatorPanel();
    if (!panel) return false;
    if (handler == "Gen.TrackBar2Change") {
        panel->TrackBar2Change(pendingOffset_.value_or(panel->trackBarPosition('2')));
        pendingOffset_.reset();
        return true;
    }
    if (handler == "Gen.TrackBar4Change") {
        panel->TrackBar4Change(pendingSymmetry_.value_or(panel->trackBarPosition('4')));
        pendingSymmetry_.reset();
        return true;
    }
    const std::string_view control = withoutClick(handler);
    if (const auto* r = generatorRange(control)) {
        panel->pressRange(r->range);
        return true;
    }
    if (const auto* w = generatorWave(control)) {
        panel->clickButton(w->button);
        return true;
    }
    return false;
}

bool DataFilesHost::generatorCreated() const {
    return generatorPanel() != nullptr;
}

// Without a generator this gives 1000.0, and generatorAmplitude gives 1.0, so only
// generatorCreated tells a real setting from these stand-by values.
double DataFilesHost::generatorFrequency() const {
    return generatorCreated() ? window_.generatorHost().state().GenFrequency[0] : 1000.0;
}

double DataFilesHost::generatorAmplitude() const {
    return generatorCreated() ? window_.generatorHost().state().GenAmplitudeVpp : 1.0;
}

void DataFilesHost::setGenerator(double frequency, double offset, double amplitude) {
    if (TForm1_fgen* panel = generatorPanel()) panel->set_fg({frequency, offset, amplitude});
}

// Also true while the window is not on the screen, as long as HideScope is not set; false needs
// both a hidden window and the flag.
bool DataFilesHost::mainWindowVisible() const {
    return window_.isVisible() || !engine_.state().flags.HideScope;
}

bool DataFilesHost::recorderVisible() const {
    const TForm1_rec* rec = recorderWindow();
    return rec && rec->isVisible();
}

// --- The transient recorder's controls in snapshots ---------------------------------------

TForm1_rec* DataFilesHost::recorderWindow() const {
    return window_.recorderWindow();
}

// The two marker items are read from the recorder window's own menu, other names through the named
// controls of its engine. That object is made anew for each call, so nothing can be kept in it
// between calls.
bool DataFilesHost::recorderChecked(std::string_view name) const {
    TForm1_rec* rec = recorderWindow();
    if (!rec) return false;
    if (name == "Rec.Markers1") return rec->Markers1->isChecked();
    if (name == "Rec.MarkersVdt1") return rec->MarkersVdt1->isChecked();
    return recorder::RecorderNamedControls(rec->engine()).checked(name).value_or(false);
}

void DataFilesHost::setRecorderChecked(std::string_view name, bool on) {
    TForm1_rec* rec = recorderWindow();
    if (!rec) return;
    // The window is told of a change only when setChecked reports success.
    if (recorder::RecorderNamedControls(rec->engine()).setChecked(name, on)) rec->stateChanged();
}

// The recorder's handlers run as its clicks would; without the recorder its instrument
// buttons still leave it: "Spectrum Analyzer" takes the main window into spectrum mode.
bool DataFilesHost::recorderClick(std::string_view handler) {
    TForm1_rec* rec = recorderWindow();
    // Tested before the null check because this button has to work without a recorder too; a
    // recorder that exists but is hidden is treated like a missing one.
    if (handler == "Rec.SpeedButton7Click") {
        if (rec && rec->isVisible())
            rec->SpeedButton7Click();
        else
            showSpectrum();
        return true;
    }
    if (!rec) return false;
    if (handler == "Rec.SpeedButton5Click") {
        rec->SpeedButton5Click();
        return true;
    }
    // The menu items' handlers flip their check marks first, as a click does.
    if (handler == "Rec.Markers1Click") {
        rec->Markers1->trigger();
        return true;
    }
    if (handler == "Rec.MarkersVdt1Click") {
        rec->MarkersVdt1->trigger();
        return true;
    }
    if (!recorder::RecorderNamedControls(rec->engine()).click(handler)) return false;
    rec->stateChanged();
    return true;
}

// Closing steps of a recall, also run when no file was chosen. The math handler runs only if a
// math or inversion flag is set and SpeedButton21 is down. The redraw comes last, so it shows what
// the earlier steps changed.
void DataFilesHost::recallFinished() {
    auto& controls = engine_.frontPanel().controls();
    const auto& d = engine_.state().display;
    const bool math = d.MathSum || d.MathDiff || d.MathXY || d.InvertCh1 || d.InvertCh2;
    if (math && controls.down("SpeedButton21")) screen_.SpeedButton21Click();
    spectrum_.syncMenus();
    redrawFully();
}

}  // namespace vaskoria
