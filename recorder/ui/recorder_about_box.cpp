/*
 * Builds the fixed About box of the recorder, a centred column of text lines above an OK button
 * that accepts the dialog.
 */
#include "recorder/ui/recorder_about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace vaskoria {

// Labels, layout and button are children of the dialog and are deleted with it.
TAboutBox_rec::TAboutBox_rec(const QString& instrument, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox_rec"));
    setWindowTitle(QStringLiteral("Transient Recorder"));
    auto* layout = new QVBoxLayout(this);
    QStringList lines{QStringLiteral("Transient Recorder")};
    // The line is skipped when empty, so no blank label is left between title and version.
    if (!instrument.isEmpty()) lines << instrument;
    lines << QStringLiteral("Version  4.07")
          << QString::fromUtf8("For Windows\u00AE XP/Vista/7/8/10");
    for (const QString& text : lines)
        layout->addWidget(new QLabel(text, this), 0, Qt::AlignHCenter);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vaskoria
