#include "recorder/ui/recorder_about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

TAboutBox_rec::TAboutBox_rec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox_rec"));
    setWindowTitle(QStringLiteral("Transient Recorder"));
    auto* layout = new QVBoxLayout(this);
    for (const char* text : {"Transient Recorder", "Software for Orvanta PC Oscilloscope DQU7700",
                             "Version  4.07", "For Windows\u00AE XP/Vista/7/8/10"})
        layout->addWidget(new QLabel(QString::fromUtf8(text), this), 0, Qt::AlignHCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vaskoria
