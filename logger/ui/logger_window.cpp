#include "logger/ui/logger_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include "platform/core/folders.h"
#include "platform/core/program_start.h"
#include "platform/ui/help_files.h"

namespace vaskoria::logger {

namespace {
QString fromRecorderText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    s.replace('\r', '\n');
    return s;
}
}  // namespace

// The decimal separator of the user's number format; a point unless it is one plain character.
char systemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 0x80 && point[0] != '\t')
        return point[0].toLatin1();
    return '.';
}

LoggerWindow::LoggerWindow(LoggerCore& core, EventPump& pump) : core_(core), pump_(pump) {
    core_.state().decimalSeparator = systemDecimalSeparator();
    setWindowTitle(QString::fromStdString(core_.state().caption));
    buildMenus();
    buildControls();
    core_.engine().connectScreen(*this);
    core_.engine().connectWindow(*this);
    tick_.setInterval(10);
    connect(&tick_, &QTimer::timeout, this, [this] { core_.engine().tick(pump_.time()); });
    tick_.start();
    plugPoll_.setInterval(1000);
    connect(&plugPoll_, &QTimer::timeout, this, [this] { core_.engine().devicesChanged(); });
    plugPoll_.start();
}

LoggerWindow::~LoggerWindow() = default;

void LoggerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("Open Da&ta...", this, [this] { openData(); });
    QAction* save = file->addAction("Save &Data...", this, [this] { saveData(); });
    connect(file, &QMenu::aboutToShow, this,
            [this, save] { save->setEnabled(core_.state().sampleIndex > 1); });
    file->addAction("&AutoSave Data...", this, [this] { chooseAutosave(); });
    file->addSeparator();
    file->addAction("Exit to Menu", this, [this] { exitToMenu(); });
    file->addAction("E&xit", this, [this] { close(); });
    QMenu* options = menuBar()->addMenu("&Options");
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
    screen_ = new QLabel;
    screen_->setFixedSize(kImageWidth, kImageHeight);
    left->addWidget(screen_);
    auto* pager = new QHBoxLayout;
    previous_ = new QPushButton("<<");
    next_ = new QPushButton(">>");
    previous_->setEnabled(false);
    next_->setEnabled(false);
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
    int shown = 0;
    for (const auto& row : kTimeDivRows) {
        if (!row.shown) continue;
        auto* button =
            new QPushButton(QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())));
        button->setObjectName(QString::fromUtf8(row.control.data(), qsizetype(row.control.size())));
        button->setCheckable(true);
        button->setChecked(row.caption == kStartTimeDiv);
        timeGroup->addButton(button);
        const std::string_view caption = row.caption;
        connect(button, &QPushButton::clicked, this,
                [this, caption] { core_.engine().timeDivClick(caption); });
        timeGrid->addWidget(button, shown / 2, shown % 2);
        timeButtons_.push_back(button);
        ++shown;
    }
    right->addWidget(timeBox);

    auto* rangeBox = new QGroupBox("Voltage Range");
    auto* rangeGrid = new QGridLayout(rangeBox);
    for (int c = 0; c < kChannels; ++c) {
        auto* label = new QLabel(QString("CH%1").arg(c + 1));
        rangeGrid->addWidget(label, c, 0);
        auto* group = new QButtonGroup(this);
        for (int r = 0; r < 4; ++r) {
            const RangeRow& row = kRangeRows[r];
            auto* button = new QPushButton(
                QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())));
            button->setObjectName(QString::fromUtf8(kRangeControls[c][r].data()));
            button->setCheckable(true);
            button->setChecked(core_.state().rangeCodes[c] == row.code);
            group->addButton(button);
            const uint8_t code = row.code;
            connect(button, &QPushButton::clicked, this,
                    [this, c, code] { core_.engine().rangeClick(c, code); });
            rangeGrid->addWidget(button, c, 1 + r);
            rangeButtons_[c][r] = button;
        }
        onBoxes_[c] = new QCheckBox("ON");
        onBoxes_[c]->setChecked(true);
        connect(onBoxes_[c], &QCheckBox::toggled, this,
                [this, c](bool on) { core_.engine().channelClick(c, on); });
        rangeGrid->addWidget(onBoxes_[c], c, 5);
    }
    right->addWidget(rangeBox);
    right->addStretch();
    outer->addLayout(right);
    setCentralWidget(central);
}

void LoggerWindow::start() {
    if (!core_.create())
        QMessageBox::warning(
            this, "Recorder/Logger",
            "Unable to write to " + QString::fromStdString(core_.ini().path().string()));
    const WindowPlace& place = core_.settings().place;
    setGeometry(place.left, place.top, place.width, place.height);
    QTimer::singleShot(100, this, [this] { startupTick(); });
    // The caption is known to other programs from the start, so a close request is heard
    // also while the start-up question is open.
    if (rendezvous_.registerTitle(core_.state().caption,
                                  [this](WindowRendezvous::Request) { closeFromOutside(); })) {
        rendezvousNotifier_ = new QSocketNotifier(rendezvous_.fd(), QSocketNotifier::Read, this);
        connect(rendezvousNotifier_, &QSocketNotifier::activated, this,
                [this] { rendezvous_.handlePending(); });
    }
}

void LoggerWindow::startupTick() {
    if (closing_) return;
    if (core_.mustAskOtherCopy()) {
        const auto answer =
            QMessageBox::information(this, "Recorder/Logger", fromRecorderText(kOtherCopyQuestion),
                                     QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes || closing_) {
            core_.refuseStart();
            close();
            return;
        }
    }
    demo_->setChecked(core_.state().demoMode);
    show();
    core_.show();
    refresh();
    stateChanged();
    if (core_.state().demoMode && !closing_)
        QMessageBox::information(this, "Recorder/Logger", fromRecorderText(kDemoMessage));
}

void LoggerWindow::closeFromOutside() {
    // An open message box is answered first; the close follows once its loop has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        closing_ = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->done(QMessageBox::No);
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        QTimer::singleShot(50, this, [this] { closeFromOutside(); });
        return;
    }
    QTimer::singleShot(0, this, [this] { close(); });
}

void LoggerWindow::closeEvent(QCloseEvent* event) {
    closing_ = true;
    tick_.stop();
    plugPoll_.stop();
    const QRect g = geometry();
    if (!core_.close({g.top(), g.left(), g.width(), g.height()}))
        QMessageBox::warning(
            nullptr, "Recorder/Logger",
            "Unable to write to " + QString::fromStdString(core_.ini().path().string()));
    rendezvous_.unregister();
    event->accept();
    QApplication::quit();
}

QString LoggerWindow::dataFolder() const {
    return QString::fromStdString((settingsDir() / "data").string());
}

void LoggerWindow::saveData() {
    const QString name = QFileDialog::getSaveFileName(this, "Save Data", dataFolder(),
                                                      "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    if (auto error = core_.saveData(name.toStdString())) showMessage(*error);
}

void LoggerWindow::chooseAutosave() {
    const QString name = QFileDialog::getSaveFileName(this, "AutoSave Data", dataFolder(),
                                                      "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    core_.engine().chooseAutosave(name.toStdString());
    stateChanged();
}

void LoggerWindow::openData() {
    const QString name = QFileDialog::getOpenFileName(this, "Open Data", dataFolder(),
                                                      "Text file (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    if (auto error = core_.openData(name.toStdString())) {
        if (!error->empty())
            QMessageBox::warning(this, "File Error", QString::fromStdString(*error));
        return;
    }
    refresh();
    stateChanged();
}

void LoggerWindow::exitToMenu() {
    const auto launcher = programDir() / "Vaskoria";
    const StartResult result = startProgram(launcher, {});
    if (!result.started) {
        QMessageBox::warning(this, "Recorder/Logger",
                             "Error: " + QString::fromStdString(launcher.string()) + " not found!");
        return;
    }
    close();
}

void LoggerWindow::liveStart() {
    refresh();
}

void LoggerWindow::liveSegment(int, LivePoint, LivePoint) {
    refresh();
}

void LoggerWindow::showStored() {
    refresh();
}

void LoggerWindow::refresh() {
    ScreenLook look;
    look.colors = core_.settings().colors;
    screen_->setPixmap(QPixmap::fromImage(renderLoggerScreen(core_.state(), look)));
}

void LoggerWindow::stateChanged() {
    const LoggerState& s = core_.state();
    setWindowTitle(QString::fromStdString(s.caption));
    status_->setText(QString::fromStdString(s.status));
    QFont bold = status_->font();
    bold.setBold(s.recording);
    status_->setFont(bold);
    elapsed_->setText(QString::fromStdString(s.elapsedText()));
    run_->setChecked(s.recording && !s.singleMode);
    single_->setChecked(s.recording && s.singleMode);
    run_->setEnabled(!s.recording || !s.singleMode);
    single_->setEnabled(!s.recording || s.singleMode);
    for (auto* button : timeButtons_) {
        button->setEnabled(!s.recording);
        button->setChecked(button->text().toStdString() == s.timeDiv->caption);
    }
    for (int c = 0; c < kChannels; ++c)
        for (int r = 0; r < 4; ++r)
            rangeButtons_[c][r]->setChecked(s.rangeCodes[c] == kRangeRows[r].code);
    for (auto* box : onBoxes_) box->setEnabled(!s.recording);
    menuBar()->setEnabled(!s.recording);
    demo_->setChecked(s.demoMode);
    previous_->setEnabled(!s.recording && core_.previousEnabled());
    next_->setEnabled(!s.recording && core_.nextEnabled());
    const bool found = !s.deviceListing.empty();
    device1_->setText(found ? "Orvanta" : "No data acquisition ");
    device2_->setText(found ? "Recorder/Logger" : "device found.");
}

bool LoggerWindow::askDemoMode(std::string_view question) {
    return QMessageBox::information(this, "Recorder/Logger", fromRecorderText(question),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void LoggerWindow::showMessage(std::string_view text) {
    // Not modal to the ticks: the recording (or the stop) goes on behind it.
    auto* box = new QMessageBox(QMessageBox::Information, "Recorder/Logger", fromRecorderText(text),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void LoggerWindow::voltmeterDue() {}

void LoggerWindow::readoutsDue() {
    LoggerState& s = core_.state();
    for (int c = 0; c < kChannels; ++c) {
        char text[24];
        if (s.lastRaw[c] == 255)
            std::snprintf(text, sizeof text, "----V");
        else
            std::snprintf(text, sizeof text, "%.2fV", s.volts(c, s.lastRaw[c]));
        s.valueReadout[c] = text;
    }
}

}  // namespace vaskoria::logger
