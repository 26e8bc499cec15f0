/*
 * Edits a table of generator settings, or takes one from a serial port, and drives a WaveSequencer
 * with it. In file mode the text box is the source, and its lines go to the sequencer. In serial
 * mode received bytes go to the sequencer and its table is shown in the box. Handlers act on the
 * sequencer, refresh() copies its display to the controls, and keepClockRunning() starts or stops
 * the timer that feeds it elapsed time. Nothing can run before connectPanel() has made the
 * sequencer.
 */
#include "generator/ui/sequencer_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "generator/core/wave_sequence.h"
#include "generator/ui/communication_settings_dialog.h"
#include "platform/serial/qt/qt_serial_port.h"

namespace vaskoria {

namespace {

constexpr const char* kCaption = "Wave Sequence";
constexpr int kClockMs = 10;
constexpr int kFocusMs = 500;
// Tab separates the fields. The first is the function number listed under the table, so the row
// starting with 4 is a library waveform and ends with its file name.
constexpr const char* kInitialTable[] = {"1\t125.5\t-4.5\t7.5\t10",
                                         "2\t1000\t2.5\t10\t5",
                                         "4\t400\t0\t8\t10\tburst01.lib",
                                         "0\t700\t0\t7\t10",
                                         "",
                                         ""};
constexpr const char* kChangedQuestion =
    "The text in the edit window has changed.\rDo you want to save changes?";

QString qtext(const std::string& s) {
    return QString::fromStdString(s).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

TForm900::TForm900(QWidget* parent) : QMainWindow(parent, Qt::WindowStaysOnTopHint) {
    setWindowTitle(QString::fromLatin1(kCaption));
    resize(555, 259);
    buildControls();
    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(kClockMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer3 = new QTimer(this);
    Timer3->setInterval(kFocusMs);
    connect(Timer3, &QTimer::timeout, this, [this] {
        // While Next Step is visible it takes the keyboard focus back every 500 ms, even after a
        // click elsewhere in the window.
        if (Button4->isVisible()) Button4->setFocus();
    });
    Timer3->start();
}

TForm900::~TForm900() {
    Timer1->stop();
    // The handler captures this window, so it must be removed first. port_ stays set after
    // disconnectPanel(), so a port supplied by the wiring must still exist here.
    if (port_) port_->setReceiveHandler(nullptr);
}

void TForm900::buildControls() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Saveas1 = file->addAction(QStringLiteral("Save As..."), this, [this] { Saveas1Click(); });
    Exit1 = file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    Help1 = menuBar()->addAction(QStringLiteral("Help"), this, [this] { Help1Click(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* top = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    Memo1 = new QPlainTextEdit(central);
    Memo1->setTabChangesFocus(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab stops lie eight digit widths apart: with digits 7 pixels wide, 4 * 7 * 2 = 56 pixels.
    Memo1->setTabStopDistance(4 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
    {
        QStringList lines;
        for (const char* line : kInitialTable) lines << QString::fromLatin1(line);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        Memo1->document()->setModified(false);
    }
    // Connected after the first fill, so that fill is not taken for an edit. Later fills set
    // showingTable_ for the same reason, and in serial mode the sequencer's own table must not be
    // sent back to it.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // The table is read as it stands, also while a sequence from it runs.
        if (!showingTable_ && sequencer_ && !serialMode()) sequencer_->setTable(memoLines());
    });
    left->addWidget(Memo1);
    left->addWidget(new QLabel(
        QStringLiteral("Function: 1 - Sine, 2 - Square, 3 - Triangle, 4 - Library, 0 - Previous "),
        central));
    left->addWidget(new QLabel(
        QStringLiteral("Note: Use Tab as a separator in the data file (do not use spaces)."),
        central));
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* running = new QGridLayout;
    running->addWidget(new QLabel(QStringLiteral("Running:"), central), 0, 0, 1, 5);
    const char* titles[5] = {"Function", "Freq.", "Offset", "Voltage", "Time"};
    const char* units[5] = {"", "Hz", "V", "Vpp", "Sec"};
    for (int i = 0; i < 5; ++i) {
        running->addWidget(new QLabel(QString::fromLatin1(titles[i]), central), 1, i);
        readouts[static_cast<std::size_t>(i)] = new QLabel(QStringLiteral("0"), central);
        readouts[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        running->addWidget(readouts[static_cast<std::size_t>(i)], 2, i);
        running->addWidget(new QLabel(QString::fromLatin1(units[i]), central), 3, i);
    }
    right->addLayout(running);
    auto* source = new QGroupBox(QStringLiteral("Source Data "), central);
    auto* sourceLayout = new QHBoxLayout(source);
    RadioButton1 = new QRadioButton(QStringLiteral("File "), source);
    RadioButton2 = new QRadioButton(QStringLiteral("Serial Port"), source);
    RadioButton1->setChecked(true);
    sourceLayout->addWidget(RadioButton1);
    sourceLayout->addWidget(RadioButton2);
    right->addWidget(source);
    CheckBox1 = new QCheckBox(QStringLiteral("Repeat "), central);
    right->addWidget(CheckBox1);
    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Open..."), central);
    Button1 = new QPushButton(QStringLiteral("Run"), central);
    Button3 = new QPushButton(QStringLiteral("Exit"), central);
    Button4 = new QPushButton(QStringLiteral("Next Step"), central);
    Button4->hide();
    for (QPushButton* b : {Button2, Button1, Button3}) buttons->addWidget(b);
    right->addLayout(buttons);
    right->addWidget(Button4);
    right->addStretch();
    top->addLayout(right);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    // These signals come from a user's click and not from setChecked(), so code that changes the
    // mode must call the handler itself, as closeEvent() does.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    // Nothing runs before the generator panel is connected.
    Button1->setEnabled(false);
}

// A second call does nothing until disconnectPanel() has dropped the sequencer. The port, lister,
// settings dialog and clock are optional in the wiring and get defaults here; those supplied are
// used without being owned, so they must outlive their use.
void TForm900::connectPanel(const Wiring& wiring) {
    if (sequencer_) return;
    sequencer_ = std::make_unique<WaveSequencer>(wiring.ops, wiring.pump, wiring.libraryFolders,
                                                 wiring.maxFrequency);
    helpFile_ = wiring.helpFile;
    dataFolder_ = wiring.dataFolder;
    programDir_ = wiring.programDir;
    port_ = wiring.port;
    if (!port_) {
        ownPort_ = std::make_unique<QtSerialPort>();
        port_ = ownPort_.get();
    }
    lister_ = wiring.lister;
    if (!lister_) {
        ownLister_ = std::make_unique<QtSerialPortLister>();
        lister_ = ownLister_.get();
    }
    commSettings_ = wiring.commSettings ? wiring.commSettings : new TCommFrm(this);
    clock_ = wiring.clock ? wiring.clock : [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
    serialSettings_.baud = 9600;
    serialSettings_.receiveMode = SerialReceiveMode::Raw;
    serialSettings_.queueIn = 1024;
    serialSettings_.queueOut = 1024;
    port_->setReceiveHandler([this](std::string_view bytes) { received(bytes); });
    // Edits made before this point reached no sequencer, so the whole table is passed once now.
    sequencer_->setTable(memoLines());
    refresh();
}

void TForm900::disconnectPanel() {
    Timer1->stop();
    if (port_) {
        port_->close();
        port_->setReceiveHandler(nullptr);
    }
    sequencer_.reset();
    Button1->setEnabled(false);
    Button4->hide();
}

bool TForm900::serialMode() const {
    return RadioButton2->isChecked();
}

// Empty lines are kept: text ending in a line feed gives a last empty entry, and an empty box
// gives one empty line. Characters outside Latin-1 are lost.
std::vector<std::string> TForm900::memoLines() const {
    std::vector<std::string> lines;
    const QStringList text = Memo1->toPlainText().split(QLatin1Char('\n'));
    lines.reserve(static_cast<std::size_t>(text.size()));
    for (const QString& line : text) lines.push_back(line.toLatin1().toStdString());
    return lines;
}

// Fills the box without passing the text to the sequencer. shownTable_ keeps a copy, so that
// Timer1Timer() resets the box only when the table differs.
void TForm900::showTable(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << QString::fromLatin1(line.c_str());
    showingTable_ = true;
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
    showingTable_ = false;
    shownTable_ = lines;
}

void TForm900::message(const std::string& text) {
    if (messageSink) {
        messageSink(text);
        return;
    }
    QMessageBox::warning(this, windowTitle(), qtext(text));
}

// An empty path means no usable data folder and leaves the starting place to the file dialog. With
// an error code, is_directory() reports failure as false instead of throwing.
std::filesystem::path TForm900::startFolder() const {
    std::error_code ec;
    if (!dataFolder_.empty() && std::filesystem::is_directory(dataFolder_, ec)) return dataFolder_;
    return {};
}

// --- the clock ----------------------------------------------------------------------------

void TForm900::keepClockRunning() {
    // Within a step the tick that runs it settles the clock afterwards.
    if (!sequencer_ || ticking_) return;
    if (sequencer_->stepTimerRunning()) {
        if (!Timer1->isActive()) {
            // Measuring starts now, so idle time is not counted. A timer already running keeps
            // last_, or the time since its last tick would be lost.
            last_ = clock_();
            Timer1->start();
        }
    } else {
        Timer1->stop();
    }
}

// Passes on the measured time, because a timer can be late: with last_ at 1000 and now at 1023 the
// sequencer gets 23 ms, not the interval of 10. A clock that went back gives 0.
void TForm900::Timer1Timer() {
    if (!sequencer_) return;
    const auto now = clock_();
    const auto elapsed = std::max(now - last_, std::chrono::milliseconds{0});
    last_ = now;
    // Inside a step (its apply lets events run) a tick only moves the sequencer's clock.
    if (ticking_) {
        sequencer_->tick(elapsed);
        return;
    }
    // Marks the outer call. If this method is entered again during tick(), the redraw and the
    // clock control wait until the outer call gets here.
    ticking_ = true;
    sequencer_->tick(elapsed);
    ticking_ = false;
    if (serialMode() && sequencer_->table() != shownTable_) showTable(sequencer_->table());
    refresh();
    keepClockRunning();
}

void TForm900::refresh() {
    if (!sequencer_) return;
    const SequencerDisplay& d = sequencer_->display();
    for (std::size_t i = 0; i < readouts.size(); ++i)
        readouts[i]->setText(QString::fromLatin1(d.readouts[i].c_str()));
    const bool nextStep = d.nextStepVisible && !serialMode();
    if (nextStep && !Button4->isVisible()) {
        Button4->show();
        Button4->setFocus();
    } else if (!nextStep) {
        Button4->hide();
    }
    Button1->setEnabled(d.runEnabled);
    Button2->setEnabled(d.runEnabled);
    // A file table stays editable during a run; in serial mode the box is locked until the
    // sequencer has stopped.
    Memo1->setReadOnly(serialMode() && !sequencer_->stopped());
}

// --- handlers -----------------------------------------------------------------------------

void TForm900::Button1Click() {
    if (!sequencer_) return;
    // The table and the repeat choice must be in place before run(). In serial mode the sequencer
    // already holds the table, so the box is filled from it afterwards.
    if (!serialMode()) sequencer_->setTable(memoLines());
    sequencer_->setRepeat(CheckBox1->isChecked());
    sequencer_->run();
    if (serialMode()) showTable(sequencer_->table());
    refresh();
    keepClockRunning();
}

// Opens a table in file mode and sets up the port in serial mode. Cancelling the file choice
// leaves the table alone. Cancelling the port settings keeps the old ones, but the port is still
// closed and opened again with them.
void TForm900::Button2Click() {
    if (!sequencer_) return;
    if (!serialMode()) {
        Button4->hide();
        const auto file = fileSink ? fileSink(false, startFolder()) : [this] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, QString(), QString::fromStdString(startFolder().string()),
                QStringLiteral("Text file (*.txt);;All files (*)"));
            return chosen.isEmpty() ? std::optional<std::filesystem::path>()
                                    : std::optional<std::filesystem::path>(chosen.toStdString());
        }();
        if (file) openSequenceFile(*file);
        return;
    }
    setWindowTitle(QString::fromLatin1(kCaption));
    commSettings_->setChoice(lister_->availablePorts(), portName_, serialSettings_);
    const bool accepted = commSettingsSink ? commSettingsSink(*commSettings_)
                                           : commSettings_->exec() == QDialog::Accepted;
    if (accepted) {
        portName_ = commSettings_->portName();
        serialSettings_ = commSettings_->settings(serialSettings_);
    }
    openSerialPort();
}

// The old port is closed before anything can fail, so an empty name or a failed open leaves none
// open. Needs a sequencer, which Button2Click() has checked.
void TForm900::openSerialPort() {
    port_->close();
    sequencer_->setSerialMode(true);  // a partial line of the old port goes
    if (portName_.empty()) {
        message("No serial port was chosen.");
        return;
    }
    std::string error;
    if (!port_->open(portName_, serialSettings_, error)) {
        message("The serial port cannot be opened: " + error);
        return;
    }
    setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - Input Port: ") +
                   QString::fromStdString(serialSettingsText(portName_, serialSettings_)));
}

void TForm900::Button3Click() {
    if (!sequencer_) return;
    sequencer_->exit();
    refresh();
    keepClockRunning();
}

void TForm900::Button4Click() {
    if (!sequencer_) return;
    sequencer_->nextStep();
    keepClockRunning();
}

void TForm900::CheckBox1Click() {
    if (sequencer_) sequencer_->setRepeat(CheckBox1->isChecked());
}

// Cancel and closing the window also come through here, possibly before connectPanel(), so both
// pointers are tested.
void TForm900::RadioButton1Click() {
    if (port_) port_->close();
    if (sequencer_) sequencer_->setSerialMode(false);
    setWindowTitle(QString::fromLatin1(kCaption));
    Button2->setText(QStringLiteral("Open..."));
    CheckBox1->setEnabled(true);
    Memo1->setReadOnly(false);
    refresh();
}

// Settles unsaved edits first, then sets up the port, empties the box, switches repeat off and
// starts the run without a press of Run. Cancel at the question returns to file mode with the text
// untouched.
void TForm900::RadioButton2Click() {
    if (!sequencer_) {
        RadioButton1->setChecked(true);
        return;
    }
    if (Memo1->document()->isModified()) {
        const int answer = questionSink
                               ? questionSink(kChangedQuestion)
                               : QMessageBox::information(
                                     this, windowTitle(), qtext(kChangedQuestion),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            Saveas1Click();
            Memo1->document()->setModified(false);
        } else if (answer == QMessageBox::Cancel) {
            RadioButton1->setChecked(true);
            RadioButton1Click();
            return;
        }
    }
    // The question can let other events run, and closing the window returns to file mode, so the
    // choice is read again.
    if (!serialMode()) return;
    Button2->setText(QStringLiteral("COM Setup.."));
    sequencer_->setSerialMode(true);
    Button2Click();
    showTable({});
    Memo1->document()->setModified(false);
    // Cleared before Button1Click(), which passes the box's state to the sequencer.
    CheckBox1->setChecked(false);
    CheckBox1->setEnabled(false);
    Button1Click();
}

// A file that cannot be opened or is too large leaves the table, the title and the remembered name
// as they were. Works without a sequencer too.
bool TForm900::openSequenceFile(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        message("The sequence file " + file.filename().string() + " cannot be opened.");
        return false;
    }
    // One byte over the limit tells a file that is too large from one that fits.
    const QByteArray bytes = in.read(static_cast<qint64>(kSequenceFileMaxBytes) + 1);
    const auto lines = sequenceTableFromText(std::string_view(bytes.constData(), bytes.size()));
    if (!lines) {
        message("The sequence file " + file.filename().string() + " is too large.");
        return false;
    }
    fileName_ = file;
    showTable(*lines);
    Memo1->document()->setModified(false);
    // showTable() keeps the text handler quiet, so the sequencer must be given the table directly.
    if (sequencer_) sequencer_->setTable(*lines);
    setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") +
                   QString::fromStdString(file.filename().string()));
    return true;
}

// QSaveFile puts the new file in place only on commit(), so a failed write keeps the old one.
// Every line gets a carriage return and line feed, also the last: "a" and "b" make 6 bytes.
bool TForm900::saveSequenceFile(const std::filesystem::path& file) {
    QSaveFile out(QString::fromStdString(file.string()));
    if (out.open(QIODevice::WriteOnly)) {
        QByteArray text;
        for (const std::string& line : memoLines()) {
            text.append(line.data(), static_cast<qsizetype>(line.size()));
            text.append("\r\n");
        }
        if (out.write(text) == text.size() && out.commit()) {
            fileName_ = file;
            setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") +
                           QString::fromStdString(file.filename().string()));
            return true;
        }
    }
    message("The sequence file " + file.filename().string() + " cannot be written.");
    return false;
}

void TForm900::Saveas1Click() {
    std::filesystem::path start = fileName_;
    // A name without a folder is looked for in the start folder; one with a folder is used as it
    // is.
    if (!start.has_parent_path()) start = startFolder() / fileName_;
    const auto file = fileSink ? fileSink(true, start) : [this, &start] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(start.string()),
                                         QStringLiteral("Text file (*.txt);;All files (*)"));
        if (chosen.isEmpty()) return std::optional<std::filesystem::path>();
        std::filesystem::path path(chosen.toStdString());
        if (!path.has_extension()) path += ".txt";
        return std::optional<std::filesystem::path>(path);
    }();
    if (file) saveSequenceFile(*file);
}

// The viewer runs on its own; the result tells only whether the command was started.
void TForm900::Help1Click() {
    const auto folder = programDir_ / "Info";
    if (!QProcess::startDetached(QStringLiteral("/usr/bin/xdg-open"),
                                 {QString::fromStdString((folder / helpFile_).string())},
                                 QString::fromStdString(folder.string())))
        message("The help viewer cannot be started.");
}

// Shows the new table at once, since a tick comes only while the clock runs. If bytes arrive
// within a step, keepClockRunning() leaves the timer to the outer tick.
void TForm900::received(std::string_view bytes) {
    if (!sequencer_) return;
    sequencer_->receive(bytes);
    showTable(sequencer_->table());
    refresh();
    keepClockRunning();
}

// Returning to file mode closes the port and unlocks the box before the sequencer is closed. The
// sequencer itself is kept, so the window can be shown and used again.
void TForm900::closeEvent(QCloseEvent* event) {
    RadioButton1->setChecked(true);
    RadioButton1Click();
    if (sequencer_) {
        sequencer_->close();
        refresh();
        keepClockRunning();
    }
    event->accept();
}

}  // namespace vaskoria
