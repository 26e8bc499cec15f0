/*
 * Shows a file error text in a small dialog with a Close button; the same dialog can be used
 * again, each message replacing the one before.
 */
#include "recorder/ui/recorder_file_error_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

TForm5_rec::TForm5_rec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5_rec"));
    setWindowTitle(QStringLiteral("File Error"));
    setWindowModality(Qt::ApplicationModal);
    resize(263, 105);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5_rec::BitBtn1Click);
}

void TForm5_rec::showMessage(const QString& text) {
    Label1->setText(text);
    // open returns at once instead of waiting for the user, so the caller carries on while the
    // message is still up.
    open();
}

void TForm5_rec::BitBtn1Click() {
    close();
}

}  // namespace vaskoria
