/*
 * Shows the launcher's model in a fixed-size window and carries out what the model decides. A
 * click or an address edit goes to the model first; the buttons are then set from the model, which
 * alone holds their true state. One timer looks at the USB devices each second, another refreshes
 * the None buttons every 100 ms. OK and Demo Mode lead through one path that writes the settings,
 * starts the programs and closes. Closing by any route ends in closeEvent, which stops the timers
 * and gives up the registered caption.
 */
#include "launcher/ui/launcher_window.h"

#include <cmath>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

#include "launcher/core/launcher_files.h"
#include "platform/core/usb_presence.h"

namespace vaskoria::launcher {

namespace {
// The size follows from the layout: a 709 wide banner with 5 on each side gives 719, and boxes
// from 102 down to 292 with 5 below give 297.
constexpr int kClientWidth = 719;
constexpr int kClientHeight = 297;

// The banner across the top of the window.
QPixmap banner() {
    QPixmap picture(709, 92);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 709, 92);
    sky.setColorAt(0, QColor(10, 30, 90));
    sky.setColorAt(1, QColor(40, 120, 190));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A trace across the banner.
    p.setPen(QPen(QColor(120, 255, 140), 2));
    QPainterPath trace;
    trace.moveTo(380, 60);
    // A damped sine in steps of 4 pixels. The swing starts at 24 pixels and has shrunk to about 7
    // at x = 700, so the trace stays inside the 92 pixel height.
    for (int x = 380; x <= 700; x += 4)
        trace.lineTo(x, 50 + 24 * std::sin((x - 380) / 22.0) * std::exp(-(x - 380) / 260.0));
    p.drawPath(trace);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(20, 8, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VASKORIA"));
    QFont line = p.font();
    line.setPointSize(10);
    line.setBold(false);
    p.setFont(line);
    p.drawText(QRect(22, 56, 360, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Choose the instruments attached to this computer"));
    return picture;
}

QString text(std::string_view s) {
    // The length is passed because a string_view need not end in a zero.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

// These boxes are modal and return only when the user dismisses them. Their own event loop keeps
// running meanwhile, so timers go on firing behind them.
MessageShower messageBoxes() {
    return [](QWidget* parent, MessageKind kind, const QString& message) {
        if (kind == MessageKind::Error)
            QMessageBox::critical(parent, QStringLiteral("Error"), message);
        else
            QMessageBox::warning(parent, QStringLiteral("Warning"), message);
    };
}

TForm1::TForm1(UsbPresence& presence, LauncherFolders folders, MessageShower messages,
               DocumentOpener opener, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      presence_(presence),
      folders_(std::move(folders)),
      messages_(std::move(messages)),
      opener_(std::move(opener)) {
    setWindowTitle(QString::fromLatin1(kLauncherCaption));
    setFixedSize(kClientWidth, kClientHeight);
    // Closing hides the window without deleting it; the object's lifetime stays with its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* image = new QLabel(this);
    image->setGeometry(5, 5, 709, 92);
    image->setPixmap(banner());

    auto* usb = new QGroupBox(QStringLiteral("USB - Devices"), this);
    usb->setGeometry(5, 102, 290, 190);
    makeButton(LauncherButton::DQU7700, usb, 10, 22);
    makeButton(LauncherButton::DGU7700, usb, 100, 22);
    makeButton(LauncherButton::M4476, usb, 10, 62);
    makeButton(LauncherButton::DQ71, usb, 100, 62);
    makeButton(LauncherButton::UsbNone, usb, 190, 62);
    CheckBox1 = new QCheckBox(QStringLiteral("USB Device Detected"), usb);
    CheckBox1->setGeometry(10, 110, 200, 24);
    // The tick is a display that Timer2Timer sets, so the user cannot change it.
    CheckBox1->setEnabled(false);
    auto* plug = new QLabel(usb);  // the small image beside the tick
    plug->setGeometry(220, 104, 36, 36);
    plug->setText(QStringLiteral("\u2301"));
    plug->setAlignment(Qt::AlignCenter);

    auto* lpt = new QGroupBox(QStringLiteral("LPT - Devices"), this);
    lpt->setGeometry(300, 102, 310, 190);
    makeButton(LauncherButton::DQ730, lpt, 10, 22);
    makeButton(LauncherButton::DQ710, lpt, 105, 22);
    makeButton(LauncherButton::M4460, lpt, 200, 22);
    makeButton(LauncherButton::DG71, lpt, 10, 62);
    makeButton(LauncherButton::M4419, lpt, 105, 62);
    makeButton(LauncherButton::LptNone, lpt, 200, 62);
    auto* addressCaption = new QLabel(QStringLiteral("Port address (hex):"), lpt);
    addressCaption->setGeometry(10, 104, 130, 24);
    C_Box = new QComboBox(lpt);
    C_Box->setGeometry(140, 104, 80, 24);
    // Editable, so an address outside the list can be typed; typing and choosing an item both
    // arrive as editTextChanged.
    C_Box->setEditable(true);
    C_Box->addItems({QStringLiteral("378"), QStringLiteral("278"), QStringLiteral("3BC")});
    Label2 = new QLabel(lpt);
    Label2->setGeometry(230, 104, 70, 24);
    RegistryEdit =
        new QCheckBox(QStringLiteral("Disable LPT Plug-and-Play (Windows XP only)"), lpt);
    RegistryEdit->setGeometry(10, 150, 295, 24);
    RegistryEdit->setEnabled(false);

    Button4 = new QPushButton(QStringLiteral("OK"), this);
    GrSpeedButton1 = new QPushButton(QStringLiteral("Demo Mode"), this);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2 = new QPushButton(QStringLiteral("Help"), this);
    // Four buttons 44 apart: tops at 110, 154, 198 and 242, the last ending at 274.
    int y = 110;
    for (auto* b : {Button4, GrSpeedButton1, Button1, Button2}) {
        b->setGeometry(620, y, 94, 32);
        y += 44;
    }
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(GrSpeedButton1, &QPushButton::clicked, this, [this] { GrSpeedButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // Creation: the choice kept in the settings files, its buttons pressed, the install record.
    model_.create(readStoredChoice(folders_.settings));
    // The stored address is set before the signal is connected, so filling the box does not count
    // as an edit by the user. The model must have been created by then, since the text comes from
    // its choice.
    C_Box->setEditText(text(model_.addressText()));
    connect(C_Box, &QComboBox::editTextChanged, this, [this] { C_BoxChange(); });
    showModel();

    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    Timer2->start();
    Timer3 = new QTimer(this);
    Timer3->setInterval(100);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    Timer3->start();

    // A failed record does not stop the launcher. The message waits for the event loop, so no
    // modal box opens inside the constructor, and the lambda copies the text because the local is
    // gone by then.
    const auto recordError = recordInstallFolder(folders_.settings, folders_.programs);
    if (!recordError.empty())
        QTimer::singleShot(0, this, [this, recordError] {
            messages_(this, MessageKind::Error, text(recordError));
        });
    registerCaption();
}

TForm1::~TForm1() = default;

QToolButton* TForm1::makeButton(LauncherButton b, QWidget* box, int x, int y) {
    auto* button = new QToolButton(box);
    button->setText(QString::fromLatin1(launcherButtonCaption(b)));
    button->setCheckable(true);
    button->setGeometry(x, y, 84, 32);
    button->setStyleSheet(QStringLiteral("QToolButton:checked { background: #9fd89f; }"));
    // `clicked` comes from a user's click and not from setChecked, so showModel cannot start a
    // second click. Qt has already toggled the button at this point; showModel then corrects it,
    // for example when the USB None button was clicked while down and must stay down.
    connect(button, &QToolButton::clicked, this, [this, b] {
        model_.click(b);
        showModel();
    });
    // Stored by enum value, the order showModel walks through. showModel uses every entry, so all
    // the buttons must be made before its first call.
    buttons_[static_cast<std::size_t>(b)] = button;
    return button;
}

void TForm1::showModel() {
    for (std::size_t i = 0; i < kLauncherButtonCount; ++i) {
        // Keeps the `toggled` signals of this refresh from reaching any listener.
        const QSignalBlocker quiet(buttons_[i]);
        buttons_[i]->setChecked(model_.down(static_cast<LauncherButton>(i)));
    }
    C_Box->setEnabled(model_.addressBoxEnabled());
    RegistryEdit->setEnabled(model_.plugAndPlayBoxEnabled());
}

void TForm1::registerCaption() {
    // The close is put off to the next turn of the event loop because closeEvent unregisters this
    // same rendezvous, which would otherwise happen while its handler is still running.
    const bool ok = rendezvous_.registerTitle(kLauncherCaption, [this](WindowRendezvous::Request) {
        // Closing from outside is a Cancel.
        QTimer::singleShot(0, this, [this] { close(); });
    });
    // Without a registration there is no descriptor to watch; the window works as usual but takes
    // no requests from outside.
    if (!ok) return;
    // The notifier handles requests in the window's own event loop, so the handler may touch
    // widgets without locking.
    rendezvousNotifier_ = new QSocketNotifier(rendezvous_.fd(), QSocketNotifier::Read, this);
    connect(rendezvousNotifier_, &QSocketNotifier::activated, this,
            [this] { rendezvous_.handlePending(); });
}

void TForm1::C_BoxChange() {
    // The model parses the text and keeps the error state that blocks saving; only the label is
    // handled here. Unchanged leaves the label as it stands, including an "Error!" already shown.
    switch (model_.addressChanged(C_Box->currentText().toStdString())) {
        case PortAddressLabel::Unchanged:
            break;
        case PortAddressLabel::Cleared:
            Label2->clear();
            Label2->setStyleSheet(QStringLiteral("color: blue"));
            break;
        case PortAddressLabel::Error:
            Label2->setText(QStringLiteral("Error!"));
            Label2->setStyleSheet(QStringLiteral("color: red"));
            break;
    }
}

void TForm1::Timer2Timer() {
    const auto reading = readUsbPresence(presence_);
    if (!reading.error.empty()) {
        // Stopped before the message, since the modal box lets timers fire and each tick could
        // otherwise open another box.
        Timer2->stop();
        messages_(this, MessageKind::Error, text(reading.error));
        close();
        return;
    }
    CheckBox1->setChecked(reading.detected);
}

void TForm1::Timer3Timer() {
    model_.keepNoneDown();
    // Repeats the full refresh even when nothing changed, which is harmless because setting an
    // equal state has no effect.
    showModel();
}

void TForm1::Button4Click() {
    carryOut(model_.ok(folders_.programs));
}

void TForm1::GrSpeedButton1Click() {
    carryOut(model_.demo(folders_.programs));
}

void TForm1::carryOut(const LauncherDecision& decision) {
    // Demo Mode may have pressed buttons to complete the choice, so the window is brought up to
    // date before the decision is acted on.
    showModel();
    switch (decision.kind) {
        case LauncherDecision::Kind::Stay:
            return;
        case LauncherDecision::Kind::Close:
            close();
            return;
        case LauncherDecision::Kind::Save:
            break;
    }
    const auto result = carryOutSave(decision.plan, folders_.settings, folders_.programs);
    // After a successful write the window disappears before any message about a program that did
    // not start. When a write failed it stays open under the error, and the user can try again or
    // cancel.
    if (result.written) hide();
    for (const auto& message : result.messages)
        messages_(this, result.written ? MessageKind::Warning : MessageKind::Error, text(message));
    // Closing a window that is already hidden still delivers closeEvent, so the timers and the
    // caption are dealt with here too.
    if (result.written) close();
}

void TForm1::Button1Click() {
    close();
}

void TForm1::Button2Click() {
    const QString error = openHelpFile(folders_.programs, kHelpFile, opener_);
    // An empty text means there is nothing to report.
    if (!error.isEmpty()) messages_(this, MessageKind::Warning, error);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* display = screen()) {
        // The frame, title bar included, is centred in the area that the desktop's panels leave
        // free. This is done on showing, when the window has its screen, and again on each later
        // show event.
        QRect frame = frameGeometry();
        frame.moveCenter(display->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The object outlives the close, so a running timer would go on reading the USB devices for a
    // window no longer in use.
    Timer2->stop();
    Timer3->stop();
    rendezvous_.unregister();
    QWidget::closeEvent(event);
}

}  // namespace vaskoria::launcher
