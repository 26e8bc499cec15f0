/*
 * Joins the recorder core to its main window. Menus, buttons and timers pass actions to core_ and
 * its engine, and the engine is given this window to report back to. LoggerState is the shared
 * state: sync copies it into screen_ and drawing_, refresh redraws the image from them, and
 * stateChanged brings the buttons and labels into line. The constructor builds the widgets, start
 * places the window, and startupTick shows it a little later. On closing, the timers stop before
 * the core is closed.
 */
#include "logger/ui/logger_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "logger/ui/logger_colour_dialog.h"
#include "logger/ui/logger_voltmeter_widget.h"
#include "platform/core/folders.h"
#include "platform/core/program_start.h"
#include "platform/print/print_preview.h"
#include "platform/print/printer.h"
#include "platform/ui/help_files.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_screen_widget.h"

namespace vaskoria::logger {

namespace {
// Turns carriage returns into line feeds, so "one\rtwo" shows as two lines in a message box. The
// input is read as UTF-8.
QString fromRecorderText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    s.replace('\r', '\n');
    return s;
}
}  // namespace

// Accepts a single printable ASCII character that is not a digit, such as the comma of a German
// locale. Anything else, such as the Arabic separator U+066B, falls back to a full stop because
// the result must fit in one char.
char systemDecimalSeparator() {
    // The default locale: the system's (LANG, LC_NUMERIC) unless the program set another.
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() > 0x20 && point[0].unicode() < 0x7F &&
        !point[0].isDigit())
        return point[0].toLatin1();
    return '.';
}

// The core and the pump are held by reference and must outlive the window, since the timers use
// both.
LoggerWindow::LoggerWindow(LoggerCore& core, EventPump& pump) : core_(core), pump_(pump) {
    core_.state().decimalSeparator = systemDecimalSeparator();
    setWindowTitle(QString::fromStdString(core_.state().caption));
    // The dialogs and file questions go through replaceable functions, so a caller can put other
    // behaviour in their place without changing the menu code.
    showColourDialog = [](LoggerColourDialog& dialog) { dialog.exec(); };
    showPrintPreview = [](PrintPreview& preview) { preview.preview(); };
    askSaveFile = [this](const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, folder, filter);
    };
    askOpenFile = [this](const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, caption, folder, filter);
    };
    // The order matters: the engine is connected after all widgets exist, because its callbacks
    // reach labels, buttons and the screen widget. The timers start last for the same reason.
    buildWindows();
    buildMenus();
    buildControls();
    core_.engine().connectScreen(*this);
    core_.engine().connectWindow(*this);
    // The engine is driven from here, about every 10 ms, with the pump's time. Long work on this
    // thread delays the ticks.
    tick_.setInterval(10);
    connect(&tick_, &QTimer::timeout, this, [this] { core_.engine().tick(pump_.time()); });
    tick_.start();
    // Once a second the engine is told to look at the devices again, so a device plugged in or
    // pulled out is noticed without a system event.
    plugPoll_.setInterval(1000);
    connect(&plugPoll_, &QTimer::timeout, this, [this] { core_.engine().devicesChanged(); });
    plugPoll_.start();
}

LoggerWindow::~LoggerWindow() = default;

void LoggerWindow::buildWindows() {
    colourDialog_ = new LoggerColourDialog(this);
    addText_ = new Tform_9rec(this);
    addText_->FormCreate();
    // The callbacks are set after FormCreate, so nothing that happens during its set-up can start
    // a refresh of a window that is still being built.
    addText_->shownChanged = [this](bool shown) { annotationFromWindow(shown); };
    addText_->transparencyChanged = [this](bool transparent) {
        core_.state().annotation.transparent = transparent;
        refresh();
    };
    printer_ = std::make_shared<PrinterSetup>();
    preview_ = new PrintPreview(kRecorderPrintLayout, this);
    preview_->setWindowTitle("Print Preview");
    preview_->printerSetup = printer_;
    // The preview asks for its picture through this function, so the black-on-white image is drawn
    // when it is needed.
    preview_->sourceImage = [this] { return printImage(); };
}

// Finds a menu item by its exact text, including the "&" marks, as in "&Copy". Just the direct
// items of the top-level menus are searched; the result is null when none matches.
QAction* LoggerWindow::action(const QString& text) const {
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == text) return item;
    return nullptr;
}

void LoggerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open Image...", this, [this] { openImage(); });
    file->addAction("&Save Image...", this, [this] { saveImage(); });
    file->addSeparator();
    file->addAction("Open Da&ta...", this, [this] { openData(); });
    QAction* save = file->addAction("Save &Data...", this, [this] { saveData(); });
    // Checked at each opening of the menu, because the number of samples changes between openings.
    // Saving needs a sampleIndex of at least 2.
    connect(file, &QMenu::aboutToShow, this,
            [this, save] { save->setEnabled(core_.state().sampleIndex > 1); });
    file->addAction("&AutoSave Data...", this, [this] { chooseAutosave(); });
    file->addSeparator();
    file->addAction("&Print...", this, [this] { print(); });
    file->addAction("P&rint Setup...", this, [this] { printer_->showSetupDialog(this); });
    file->addSeparator();
    file->addAction("Exit to Menu", this, [this] { exitToMenu(); });
    file->addAction("E&xit", this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction("&Copy", this,
                    [this] { QApplication::clipboard()->setImage(screen_.image()); });
    QAction* paste = edit->addAction("&Paste", this, [this] {
        const QImage picture = QApplication::clipboard()->image();
        // The clipboard may have changed since the menu opened, so the image is tested again here.
        // The pasted picture lasts until the next refresh.
        if (picture.isNull()) return;
        screen_.drawPicture(picture);
        screenChanged();
    });
    connect(edit, &QMenu::aboutToShow, this, [paste] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        paste->setEnabled(data != nullptr && data->hasImage());
    });

    QMenu* view = menuBar()->addMenu("&View");
    dvm_ = view->addAction("&DVM Display");
    dvm_->setCheckable(true);
    // The signal is triggered, not toggled, so it comes from the user's choice and not from
    // setChecked. The demo item below depends on this: stateChanged sets its check mark without
    // switching the mode again.
    connect(dvm_, &QAction::triggered, this, [this](bool on) {
        core_.state().voltmetersShown = on;
        // Page 1 is the voltmeter page and page 0 the screen, by the order in which buildControls
        // adds them.
        screenStack_->setCurrentIndex(on ? 1 : 0);
        showVoltmeters();
    });
    markersT_ = view->addAction("&Markers  dV && t");
    markersDt_ = view->addAction("M&arkers  dV && dt");
    for (QAction* item : {markersT_, markersDt_}) item->setCheckable(true);
    connect(markersT_, &QAction::triggered, this,
            [this] { setMarkerMode(markersT_, recorder::MarkerMode::VoltsAndTime); });
    connect(markersDt_, &QAction::triggered, this,
            [this] { setMarkerMode(markersDt_, recorder::MarkerMode::VoltsAndTimeDifference); });
    brightGrid_ = view->addAction("Bright &Grid");
    brightGrid_->setCheckable(true);
    // Nothing is stored here: sync reads the item's check mark during the refresh.
    connect(brightGrid_, &QAction::triggered, this, [this] { refresh(); });

    QMenu* options = menuBar()->addMenu("&Options");
    options->addAction("&Colors...", this, [this] { chooseColours(); });
    demo_ = options->addAction("&Demo Mode");
    demo_->setCheckable(true);
    connect(demo_, &QAction::triggered, this, [this](bool on) { core_.setDemoMode(on); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Contents", this, [this] {
        openHelpFileOrWarn(this, programDir(), "M4476-DQ71.chm", desktopOpener());
    });
    help->addAction("&About...", this, [this] {
        QMessageBox::about(this, "USB Transient Recorder",
                           "Recorder/Logger\nSoftware for Orvanta\nVersion  4.07");
    });
}

void LoggerWindow::buildControls() {
    auto* central = new QWidget(this);
    auto* outer = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    screenStack_ = new QStackedWidget;
    screenWidget_ = new recorder::RecorderScreenWidget;
    screenWidget_->setScreen(&screen_);
    screenWidget_->leftDown = [this](int x, int y) { screenPress(Qt::LeftButton, {x, y}); };
    screenWidget_->rightDown = [this](int x, int y) { screenPress(Qt::RightButton, {x, y}); };
    screenWidget_->moved = [this](int x, int y) { screenMove({x, y}); };
    screenWidget_->leftUp = [this] { screenRelease(); };
    screenStack_->addWidget(screenWidget_);
    auto* dvmPage = new QWidget;
    auto* dvmGrid = new QGridLayout(dvmPage);
    dvmGrid->setContentsMargins(0, 0, 0, 0);
    dvmGrid->setSpacing(0);
    for (int c = 0; c < kChannels; ++c) {
        // The grid place follows from the channel: c = 2 gives row 0, column 1, and c = 3 gives
        // row 1, column 1.
        auto* panel = new VoltmeterWidget(c, dvmPage);
        // CH1 top left, CH2 bottom left, CH3 top right, CH4 bottom right.
        dvmGrid->addWidget(panel, c % 2, c / 2);
        panel->maxToggled = [this, c](bool on) {
            core_.state().voltmeters[std::size_t(c)].setMaxChecked(on);
        };
        panel->minToggled = [this, c](bool on) {
            core_.state().voltmeters[std::size_t(c)].setMinChecked(on);
        };
        voltmeters_[std::size_t(c)] = panel;
    }
    screenStack_->addWidget(dvmPage);
    left->addWidget(screenStack_);
    scroll_ = new QScrollBar(Qt::Horizontal);
    scroll_->setRange(0, kScreenSamples);
    scroll_->setSingleStep(10);
    scroll_->setPageStep(100);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // While recording, a change of the bar must not move the page under the live traces.
        if (core_.state().recording) return;
        core_.state().pageOffset = value;
        refresh();
    });
    left->addWidget(scroll_);
    auto* pager = new QHBoxLayout;
    previous_ = new QPushButton("<<");
    next_ = new QPushButton(">>");
    previous_->setEnabled(false);
    next_->setEnabled(false);
    // The core moves the page first, then the image is redrawn, and stateChanged sets the scroll
    // bar and the paging buttons to the new position.
    connect(previous_, &QPushButton::clicked, this, [this] {
        core_.previousPage();
        refresh();
        stateChanged();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        core_.nextPage();
        refresh();
        stateChanged();
    });
    status_ = new QLabel("Ready");
    elapsed_ = new QLabel(QString::fromStdString(core_.state().elapsedText()));
    pager->addWidget(previous_);
    pager->addWidget(next_);
    pager->addWidget(status_);
    pager->addWidget(elapsed_);
    left->addLayout(pager);
    auto* deviceBox = new QGroupBox("Device:");
    auto* deviceLayout = new QVBoxLayout(deviceBox);
    device1_ = new QLabel("No data acquisition ");
    device2_ = new QLabel("device found.");
    deviceLayout->addWidget(device1_);
    deviceLayout->addWidget(device2_);
    left->addWidget(deviceBox);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* runRow = new QHBoxLayout;
    run_ = new QPushButton("Run");
    single_ = new QPushButton("Single");
    run_->setCheckable(true);
    single_->setCheckable(true);
    // The button has already flipped when clicked arrives, so down is its new state. A later
    // stateChanged sets the mark again from what the recorder is really doing.
    connect(run_, &QPushButton::clicked, this,
            [this](bool down) { core_.engine().runClick(down, pump_.time()); });
    connect(single_, &QPushButton::clicked, this,
            [this](bool down) { core_.engine().singleClick(down, pump_.time()); });
    runRow->addWidget(run_);
    runRow->addWidget(single_);
    right->addLayout(runRow);

    auto* timeBox = new QGroupBox("Time/Div.");
    timeBox->setObjectName("TimeDivGroup");
    auto* timeGrid = new QGridLayout(timeBox);
    auto* timeGroup = new QButtonGroup(this);
    // Counts just the rows that get a button, so skipped rows leave no gaps. The third button
    // shown has shown = 2 and goes to row 1, column 0.
    int shown = 0;
    for (const auto& row : kTimeDivRows) {
        if (!row.shown) continue;
        auto* button =
            new QPushButton(QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())));
        button->setObjectName(QString::fromUtf8(row.control.data(), qsizetype(row.control.size())));
        button->setCheckable(true);
        button->setChecked(row.caption == kStartTimeDiv);
        timeGroup->addButton(button);
        // The caption is copied as a view for the handler, so the text of kTimeDivRows must
        // outlive the buttons. The engine finds the setting by this caption, and stateChanged
        // compares it with the button's text, so the text must not be altered.
        const std::string_view caption = row.caption;
        connect(button, &QPushButton::clicked, this, [this, caption] {
            core_.engine().timeDivClick(caption);
            refresh();
        });
        timeGrid->addWidget(button, shown / 2, shown % 2);
        timeButtons_.push_back(button);
        ++shown;
    }
    right->addWidget(timeBox);

    auto* rangeBox = new QGroupBox("Voltage Range");
    auto* rangeGrid = new QGridLayout(rangeBox);
    for (int c = 0; c < kChannels; ++c) {
        channelLabels_[std::size_t(c)] = new QLabel(QString("CH%1").arg(c + 1));
        rangeGrid->addWidget(channelLabels_[std::size_t(c)], c, 0);
        // Each channel has its own exclusive group, so a choice on one channel leaves the ranges
        // of the others alone.
        auto* group = new QButtonGroup(this);
        for (int r = 0; r < 4; ++r) {
            const RangeRow& row = kRangeRows[r];
            auto* button = new QPushButton(
                QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())));
            // The name is read up to its closing zero, so the entries of kRangeControls must be
            // zero-terminated.
            button->setObjectName(QString::fromUtf8(kRangeControls[c][r].data()));
            button->setCheckable(true);
            button->setChecked(core_.state().rangeCodes[c] == row.code);
            group->addButton(button);
            // The code is copied for the handler, which runs long after this loop has ended.
            const uint8_t code = row.code;
            connect(button, &QPushButton::clicked, this, [this, c, code] {
                core_.engine().rangeClick(c, code);
                refresh();
            });
            rangeGrid->addWidget(button, c, 1 + r);
            rangeButtons_[c][r] = button;
        }
        onBoxes_[c] = new QCheckBox("ON");
        // Checked before the signal is connected, so the starting state does not reach the engine
        // as a click.
        onBoxes_[c]->setChecked(true);
        connect(onBoxes_[c], &QCheckBox::toggled, this, [this, c](bool on) {
            core_.engine().channelClick(c, on);
            showVoltmeters();
            refresh();
        });
        rangeGrid->addWidget(onBoxes_[c], c, 5);
    }
    right->addWidget(rangeBox);
    right->addStretch();
    outer->addLayout(right);
    setCentralWidget(central);
}

// Prepares the window but does not show it: startupTick does that 100 ms later, once the event
// loop runs. A failed create is reported and the start goes on.
void LoggerWindow::start() {
    if (!core_.create())
        QMessageBox::warning(
            this, "Recorder/Logger",
            "Unable to write to " + QString::fromStdString(core_.ini().path().string()));
    const WindowPlace& place = core_.settings().place;
    // Top and Left place the window's frame (its title bar stays on the screen); the size is
    // the inside's. The native window is made first, so the window manager is told that the
    // place is the frame's.
    move(place.left, place.top);
    resize(place.width, place.height);
    QTimer::singleShot(100, this, [this] { startupTick(); });
    // The caption is known to other programs from the start, so a close request is heard
    // also while the start-up question is open.
    if (rendezvous_.registerTitle(core_.state().caption,
                                  [this](WindowRendezvous::Request) { closeFromOutside(); })) {
        // The notifier watches the descriptor in the event loop, so requests arrive on this thread
        // and may touch the widgets.
        rendezvousNotifier_ = new QSocketNotifier(rendezvous_.fd(), QSocketNotifier::Read, this);
        connect(rendezvousNotifier_, &QSocketNotifier::activated, this,
                [this] { rendezvous_.handlePending(); });
    }
}

// The second stage of the start: it settles whether the program may run at all, then shows the
// window, and after that tells the core.
void LoggerWindow::startupTick() {
    // A close request may have come in during the 100 ms before this call.
    if (closing_) return;
    const bool ask = core_.mustAskOtherCopy();
    // The Add Text window: its stored size, at the top right of the program's place.
    const LoggerSettings& s = core_.settings();
    // A size that was never stored falls back to the window's own size.
    addText_->resize(s.editWidth.value_or(addText_->width()),
                     s.editHeight.value_or(addText_->height()));
    // Lines the right edges up: a place at left 100 with width 800 and a text window 300 wide
    // gives x = 600. The resize above must come first, since the new width is used.
    addText_->move(s.place.left + s.place.width - addText_->width(), s.place.top);
    if (ask) {
        const auto answer =
            QMessageBox::information(this, "Recorder/Logger", fromRecorderText(kOtherCopyQuestion),
                                     QMessageBox::Yes | QMessageBox::No);
        // An answer other than Yes refuses the start. closing_ is tested as well, because
        // closeFromOutside may have dismissed the question.
        if (answer != QMessageBox::Yes || closing_) {
            core_.refuseStart();
            close();
            return;
        }
    }
    demo_->setChecked(core_.state().demoMode);
    show();
    // The window manager puts its frame round the place asked for; once the frame is known the
    // frame is moved there instead, so the title bar stays on the screen.
    QTimer::singleShot(300, this, [this] {
        const WindowPlace& place = core_.settings().place;
        // pos() includes the frame, as do the stored left and top, so the two can be compared
        // directly.
        if (pos() != QPoint(place.left, place.top)) move(place.left, place.top);
    });
    core_.show();
    refresh();
    stateChanged();
    // Shown last, because the message box blocks this method until it is answered. The timers go
    // on behind it.
    if (core_.state().demoMode && !closing_)
        QMessageBox::information(this, "Recorder/Logger", fromRecorderText(kDemoMessage));
}

// Dismisses one modal window per call and tries again after 50 ms, until none is left. With a file
// question open over the main window, for example, the first call rejects it and the next one
// closes the program.
void LoggerWindow::closeFromOutside() {
    // An open message box is answered first; the close follows once its loop has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Set before the dialog is dismissed, so that code waiting on its answer, such as
        // startupTick, sees that the program is closing.
        closing_ = true;
        // A QMessageBox is also a QDialog, so it has to be tested for first.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->done(QMessageBox::No);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        QTimer::singleShot(50, this, [this] { closeFromOutside(); });
        return;
    }
    // The close waits for the next turn of the event loop, so that closeEvent does not unregister
    // the rendezvous while its own callback is still running.
    QTimer::singleShot(0, this, [this] { close(); });
}

void LoggerWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    // Both timers stop before the core is closed, so no tick reaches a closed engine.
    tick_.stop();
    plugPoll_.stop();
    // The position is that of the frame and the size that of the inside, the same pair that
    // start() gives to move and resize. Mixing them otherwise would make the window drift or grow
    // with each run.
    const QRect g(pos(), size());
    // The text window's size must be in the settings before core_.close, whose failure is reported
    // as an ini file that could not be written.
    core_.settings().editWidth = addText_->width();
    core_.settings().editHeight = addText_->height();
    // The place is passed as top, left, width, height, which is not the order that QRect uses. A
    // failed write is reported but does not keep the window open.
    if (!core_.close({g.top(), g.left(), g.width(), g.height()}))
        QMessageBox::warning(
            nullptr, "Recorder/Logger",
            "Unable to write to " + QString::fromStdString(core_.ini().path().string()));
    rendezvous_.unregister();
    addText_->hide();
    event->accept();
    QApplication::quit();
}

QString LoggerWindow::dataFolder() const {
    return QString::fromStdString((settingsDir() / "data").string());
}

// An empty name means the question was cancelled. The core returns an error text on failure and
// nothing on success.
void LoggerWindow::saveData() {
    const QString name =
        askSaveFile("Save Data", dataFolder(), "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    if (auto error = core_.saveData(name.toStdString())) showMessage(*error);
}

void LoggerWindow::chooseAutosave() {
    const QString name =
        askSaveFile("AutoSave Data", dataFolder(), "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    core_.engine().chooseAutosave(name.toStdString());
    refresh();
    stateChanged();
}

void LoggerWindow::openData() {
    const QString name =
        askOpenFile("Open Data", dataFolder(), "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    if (auto error = core_.openData(name.toStdString())) {
        // An empty error text ends the opening without a message; the window is left as it was.
        if (!error->empty())
            QMessageBox::warning(this, "File Error", QString::fromStdString(*error));
        return;
    }
    // The file's annotation goes into the Add Text window.
    const LoggerState& s = core_.state();
    if (s.annotationShown) {
        // The lines are copied before the text window is touched, because its callbacks can reach
        // annotationFromWindow, which clears the stored list.
        QStringList lines;
        for (const auto& line : s.annotation.lines) lines << QString::fromStdString(line);
        addText_->setLines(lines);
        addText_->CheckBox1->setChecked(s.annotation.transparent);
        addText_->textPlaced(true);
    }
    refresh();
    stateChanged();
}

// Takes the texts from the Add Text window into the state. Without any lines the annotation counts
// as not shown, even when the window asks for it.
void LoggerWindow::annotationFromWindow(bool shown) {
    LoggerState& s = core_.state();
    s.annotation.lines.clear();
    for (const QString& line : addText_->lines()) s.annotation.lines.push_back(line.toStdString());
    s.annotation.transparent = addText_->CheckBox1->isChecked();
    s.annotationShown = shown && !s.annotation.lines.empty();
    refresh();
}

void LoggerWindow::exitToMenu() {
    const auto launcher = programDir() / "Vaskoria";
    // The launcher is started first and this window closes only if that worked, so a failure does
    // not leave the user with no program at all.
    const StartResult result = startProgram(launcher, {});
    if (!result.started) {
        QMessageBox::warning(this, "Recorder/Logger",
                             "Error: " + QString::fromStdString(launcher.string()) + " not found!");
        return;
    }
    close();
}

// The dialog starts from the current colours, and the core decides by the choice what becomes of
// the edit. stateChanged is needed besides refresh, because the channel labels take their colours
// there.
void LoggerWindow::chooseColours() {
    colourDialog_->begin(core_.settings().colors);
    showColourDialog(*colourDialog_);
    core_.applyColors(colourDialog_->edited(), colourDialog_->choice());
    refresh();
    stateChanged();
}

// The item has already flipped when this runs. Choosing the checked item again therefore clears it
// and turns the markers off.
void LoggerWindow::setMarkerMode(QAction* item, recorder::MarkerMode mode) {
    // At most one of the two items is checked.
    const bool on = item->isChecked();
    QAction* other = item == markersT_ ? markersDt_ : markersT_;
    other->setChecked(false);
    // The screen gets the current model before the mode changes, so the markers are set up against
    // up-to-date values.
    sync();
    screen_.setMarkerMode(on ? mode : recorder::MarkerMode::Off);
    refresh();
}

void LoggerWindow::screenPress(Qt::MouseButton button, QPoint at) {
    LoggerState& s = core_.state();
    // While recording the live overlay covers the screen and takes no clicks.
    if (s.recording) return;
    if (button == Qt::LeftButton) {
        // The press is judged against the screen's model, so the model is brought up to date
        // first.
        sync();
        screen_.dso_down(at.x(), at.y());
        screenChanged();
        return;
    }
    if (button != Qt::RightButton) return;
    // The annotation's place: set while none is shown, moved while the window is open.
    if (!s.annotationShown || addText_->isVisible()) {
        s.annotation.x = at.x();
        s.annotation.y = at.y();
        refresh();
    }
    addText_->show();
}

void LoggerWindow::screenMove(QPoint at) {
    // Mouse moves without a drag end here and cost no redraw.
    if (!screen_.dragging()) return;
    screen_.mouseMove(at.x(), at.y());
    screenChanged();
}

void LoggerWindow::screenRelease() {
    if (!screen_.dragging()) return;
    screen_.dso_up();
    screenChanged();
}

// The flag acts through sync, so each change of it needs a refresh to reach the image. The preview
// calls this through sourceImage.
QImage LoggerWindow::printImage() {
    // Drawn again in black on white with a grey grid, then back in the screen's colours.
    blackWhite_ = true;
    refresh();
    // A deep copy, because the second refresh draws over the screen's own image.
    const QImage image = screen_.image().copy();
    blackWhite_ = false;
    refresh();
    return image;
}

void LoggerWindow::print() {
    showPrintPreview(*preview_);
    refresh();
}

void LoggerWindow::saveImage() {
    QString name = askSaveFile("Save Image", dataFolder(), "Bitmap file (*.bmp);;All files (*.*)");
    if (name.isEmpty()) return;
    // The name "trace" becomes "trace.BMP", while "trace.png" stays as typed. The format passed to
    // save is BMP in both cases.
    if (QFileInfo(name).suffix().isEmpty()) name += ".BMP";
    if (!screen_.image().save(name, "BMP")) showMessage("Cannot write " + name.toStdString());
}

void LoggerWindow::openImage() {
    const QString name =
        askOpenFile("Open Image", dataFolder(), "Bitmaps (*.bmp);;All Files (*.*)");
    if (name.isEmpty()) return;
    QImage picture;
    if (!picture.load(name)) {
        showMessage("Cannot read " + name.toStdString() + " as a picture.");
        return;
    }
    // Shown until the screen is drawn again.
    screen_.drawPicture(picture);
    screenChanged();
}

// The recorder is already in its recording state when it matters here: refresh looks at that state
// to choose between stored traces and the overlay.
void LoggerWindow::liveStart() {
    refresh();
}

// Draws the one new piece and leaves the rest of the overlay alone, so the cost does not grow with
// the trace. The engine counts channels from 0 and the screen from 1.
void LoggerWindow::liveSegment(int channel, LivePoint from, LivePoint to) {
    screen_.liveSegment(channel + 1, from.x, from.y, to.x, to.y);
    screenChanged();
}

void LoggerWindow::showStored() {
    refresh();
}

// Copies everything the screen needs from the state and the settings. It must run before drawing
// code that reads the model; refresh does this itself.
void LoggerWindow::sync() {
    const LoggerState& s = core_.state();
    const LoggerSettings& settings = core_.settings();
    // Printing: black traces and texts on white, a grey grid and frame.
    constexpr recorder::ScreenColourSet kBlackOnWhite{
        0xFFFFFF, {0, 0, 0, 0}, 0x808080, 0x808080, 0};
    const recorder::ScreenColourSet colours =
        blackWhite_ ? kBlackOnWhite : screenColours(settings.colors);
    const bool defaultPens = settings.defaultColors && !blackWhite_;
    // The colours are set again only when something differs, since sync runs on each refresh and
    // read-out update.
    if (colours != screen_.colours() || defaultPens != screen_.defaultPens())
        screen_.setColours(colours, defaultPens);
    const bool bright = brightGrid_ != nullptr && brightGrid_->isChecked();
    if (bright != screen_.brightGrid()) screen_.setBrightGrid(bright);

    auto& m = screen_.model();
    for (int c = 0; c < kChannels; ++c) {
        auto& view = m.channels[size_t(c)];
        view.entries = s.sampleData[size_t(c)];
        view.on = s.channelOn[size_t(c)];
        view.rangeText = QString::fromStdString(s.rangeCaption(c));
        // A range spans 8 divisions, so a rangeVolts of 20 gives 2.5 volts per division. The
        // marker read-out multiplies by this value.
        view.voltsPerDiv = s.rangeVolts(c) / 8.0;
        view.valueReadout = QString::fromStdString(s.valueReadout[size_t(c)]);
    }
    m.traceEnd = s.traceEnd;
    m.xScale = s.stepSamples;
    m.scrollOffset = s.pageOffset;
    m.timeDivText =
        QString::fromUtf8(s.timeDiv->caption.data(), qsizetype(s.timeDiv->caption.size()));
    m.sampleRateText =
        QString::fromUtf8(s.timeDiv->rateCaption.data(), qsizetype(s.timeDiv->rateCaption.size()));
    m.sampleRateShown = !s.timeDiv->rateCaption.empty();
    m.demo = s.demoMode && !blackWhite_;
    m.timeValue = s.timeDiv->timeDivValue;
    m.recordedTimeValue = s.refTimeDivValue;
    m.nextRow = core_.pageEnd();
    // The read-outs are left out for loaded data, and while autosaving, when the line under the
    // graticule carries the file name.
    m.valueReadoutsShown = !s.loadedData && !core_.engine().autosaving();
    m.printColours = blackWhite_;

    auto& note = screen_.note();
    note.shown = s.annotationShown;
    note.transparent = s.annotation.transparent;
    note.x = s.annotation.x;
    note.y = s.annotation.y;
    // Cleared first, or the lines would pile up with each sync.
    note.lines.clear();
    for (const auto& line : s.annotation.lines) note.lines << QString::fromStdString(line);

    const auto& file = core_.engine().autosaveFile();
    // An empty text stands for "no autosave file" and keeps the autosave texts off the screen.
    drawing_.autosaveFile = file ? QString::fromStdString(file->string()) : QString();
    drawing_.autosaving = core_.engine().autosaving();
    drawing_.blackWhite = blackWhite_;
}

void LoggerWindow::screenChanged() {
    // The screen widget may not exist yet while the window is being built.
    if (screenWidget_ != nullptr) screenWidget_->imageChanged();
}

// Redraws everything from the state, so it may be called after any change. It also discards a
// picture that was opened or pasted.
void LoggerWindow::refresh() {
    const LoggerState& s = core_.state();
    sync();
    // The image is marked for redrawing after sync, so that the new model is what gets drawn.
    screen_.markDirty();
    screen_.putsataanko();
    if (!s.recording) {
        screen_.paintbox_0();
        screen_.piirrot();
        screenChanged();
        return;
    }
    // Recording: the image without stored traces, the overlay with the live traces drawn on
    // this screen so far.
    screen_.drawNote();
    screen_.paintbox_1();
    for (int c = 0; c < kChannels; ++c) {
        // A channel that is off, or has no point yet, has no line to draw.
        if (!s.channelOn[size_t(c)] || s.livePoints[size_t(c)].empty()) continue;
        const auto& points = s.livePoints[size_t(c)];
        for (size_t i = 0; i < points.size(); ++i) {
            // Each stored point starts a segment that ends at the next one; the last segment ends
            // at the recorder's latest position. Points (10,50) and (12,60) with the latest at
            // (14,55) give 10 to 12 and 12 to 14.
            const LivePoint& to = i + 1 < points.size()
                                      ? points[i + 1]
                                      : LivePoint{s.previous.x, s.previousY[size_t(c)]};
            screen_.liveSegment(c + 1, points[i].x, points[i].y, to.x, to.y);
        }
    }
    // The read-outs are drawn after the traces because they lie on the same overlay.
    drawing_.liveReadouts(screen_);
    screenChanged();
}

void LoggerWindow::showVoltmeters() {
    const LoggerState& s = core_.state();
    for (int c = 0; c < kChannels; ++c)
        voltmeters_[std::size_t(c)]->show(s.voltmeters[std::size_t(c)], s.channelOn[c]);
}

// Sets the widgets from the state and does not redraw the screen; callers that changed the picture
// call refresh as well.
void LoggerWindow::stateChanged() {
    const LoggerState& s = core_.state();
    setWindowTitle(QString::fromStdString(s.caption));
    status_->setText(QString::fromStdString(s.status));
    QFont bold = status_->font();
    bold.setBold(s.recording);
    status_->setFont(bold);
    elapsed_->setText(QString::fromStdString(s.elapsedText()));
    // The two buttons share one recording. In a continuous run, Run stays enabled so that it can
    // stop the recording, while Single is disabled; in single mode it is the other way round.
    run_->setChecked(s.recording && !s.singleMode);
    single_->setChecked(s.recording && s.singleMode);
    run_->setEnabled(!s.recording || !s.singleMode);
    single_->setEnabled(!s.recording || s.singleMode);
    for (auto* button : timeButtons_) {
        button->setEnabled(!s.recording);
        // In an exclusive group a checked button cannot be unchecked directly. Checking the
        // matching one clears the former one, so the loop works in whatever order the buttons
        // come.
        button->setChecked(button->text().toStdString() == s.timeDiv->caption);
    }
    const LoggerColors& colors = core_.settings().colors;
    for (int c = 0; c < kChannels; ++c) {
        for (int r = 0; r < 4; ++r)
            rangeButtons_[c][r]->setChecked(s.rangeCodes[c] == kRangeRows[r].code);
        QPalette palette = channelLabels_[std::size_t(c)]->palette();
        palette.setColor(QPalette::WindowText,
                         s.channelOn[c] ? loggerColor(colors.channel[std::size_t(c)]) : Qt::black);
        channelLabels_[std::size_t(c)]->setPalette(palette);
    }
    for (auto* box : onBoxes_) box->setEnabled(!s.recording);
    // With the whole menu bar disabled, the menu handlers need no recording test of their own.
    menuBar()->setEnabled(!s.recording);
    demo_->setChecked(s.demoMode);
    previous_->setEnabled(!s.recording && core_.previousEnabled());
    next_->setEnabled(!s.recording && core_.nextEnabled());
    scroll_->setEnabled(!s.recording);
    if (scroll_->value() != s.pageOffset) {
        // With signals on, the handler would write the bar's value back into the state. An offset
        // beyond the bar's range would then be cut down to the range's end.
        const QSignalBlocker block(scroll_);
        scroll_->setValue(s.pageOffset);
    }
    if (s.recording) addText_->hide();
    const bool found = !s.deviceListing.empty();
    device1_->setText(found ? "Orvanta" : "No data acquisition ");
    device2_->setText(found ? "Recorder/Logger" : "device found.");
}

// Blocks until answered, while its event loop keeps the timers running. Anything but Yes,
// including a box dismissed from outside, counts as no.
bool LoggerWindow::askDemoMode(std::string_view question) {
    return QMessageBox::information(this, "Recorder/Logger", fromRecorderText(question),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void LoggerWindow::showMessage(std::string_view text) {
    // Not modal to the ticks: the recording (or the stop) goes on behind it.
    auto* box = new QMessageBox(QMessageBox::Information, "Recorder/Logger", fromRecorderText(text),
                                QMessageBox::Ok, this);
    // The box lives on after this method returns, so it is made on the heap and deletes itself
    // when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void LoggerWindow::voltmeterDue() {
    showVoltmeters();
}

// When stopped, the read-outs are part of the image and need a full refresh. While recording just
// the overlay's texts are drawn again, which leaves the live traces as they are.
void LoggerWindow::readoutsDue() {
    if (!core_.state().recording) {
        refresh();
        return;
    }
    // liveReadouts takes its texts from the screen's model, so the new values have to be copied
    // there first.
    sync();
    drawing_.liveReadouts(screen_);
    screenChanged();
}

}  // namespace vaskoria::logger
