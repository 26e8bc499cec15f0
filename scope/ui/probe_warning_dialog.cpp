/*
 * Paints a warning picture in code and shows it in a small window above a check box and an OK
 * button. A click on the check box writes straight through to the bound ChannelState, so OK has
 * nothing left to save and just closes the window.
 */
#include "scope/ui/probe_warning_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/core/channel_state.h"

namespace vaskoria {

namespace {

constexpr int kPictureWidth = 466;
constexpr int kPictureHeight = 93;

// The warning picture: a warning triangle, the heading and the four statements.
QPixmap warningPicture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(40, 12);
    triangle.lineTo(72, 68);
    triangle.lineTo(8, 68);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(255, 204, 0));
    p.setPen(QPen(Qt::black, 3));
    p.drawPath(triangle);
    QFont bang = p.font();
    // The painter's font carries over from step to step: the heading below copies this one and
    // stays bold, and the body text has to switch bold off again.
    bang.setBold(true);
    bang.setPointSize(20);
    p.setFont(bang);
    p.drawText(QRect(8, 26, 64, 40), Qt::AlignCenter, QStringLiteral("!"));

    QFont heading = p.font();
    heading.setPointSize(11);
    p.setFont(heading);
    p.drawText(88, 16, QStringLiteral("WARNINGS"));
    QFont body = p.font();
    body.setBold(false);
    body.setPointSize(7);
    p.setFont(body);
    const char* lines[] = {
        "Instrument grounds are interconnected and connected to the PC's ground.",
        "The maximum voltage between probe tip and ground is 30 V AC+DC at all times.",
        "Before any measurement the circuit must be galvanically separated from the mains.",
        "If necessary, use a safety isolation transformer.",
    };
    // Baselines run 34, 50, 66 and 82, so four lines fit in the 93-pixel picture; a fifth at 98
    // would fall outside it.
    int y = 34;
    for (const char* line : lines) {
        p.drawText(88, y, QString::fromLatin1("- ") + QString::fromLatin1(line));
        y += 16;
    }
    return picture;
}

}  // namespace

TForm12::TForm12(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Warnings"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Non-modal, so the other windows keep taking input while the warning stays on top of them.
    setModal(false);
    setFixedSize(489, 183);

    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(warningPicture());
    Image1->setFixedSize(kPictureWidth, kPictureHeight);
    CheckBox1 =
        new QCheckBox(QStringLiteral("Don't show this warning again during this session."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    SpeedButton29 = new QPushButton(QStringLiteral("OK"), this);
    SpeedButton29->setObjectName(QStringLiteral("SpeedButton29"));
    layout->addWidget(Image1);
    layout->addWidget(CheckBox1);
    layout->addWidget(SpeedButton29, 0, Qt::AlignRight);

    // The clicked signal comes from the user's action and not from setChecked(), so ticking the
    // box in code leaves ProbeWarningOff alone.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(SpeedButton29, &QPushButton::clicked, this, [this] { SpeedButton29Click(); });
}

void TForm12::CheckBox1Click() {
    // Until bind() has been called there is no state to write, and the click changes only the box
    // itself.
    if (channels_) channels_->ProbeWarningOff = CheckBox1->isChecked() ? 1 : 0;
}

void TForm12::SpeedButton29Click() {
    close();
}

}  // namespace vaskoria
