/*
 * Builds the error window once, label above a centred button, so that each message only has to
 * swap the label's text before exec blocks the caller until the window is closed.
 */
#include "scope/ui/file_error_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("File Error"));
    resize(263, 106);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Wrapping lets a long message grow downwards instead of widening the window.
    Label1->setWordWrap(true);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(Label1);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
}

void TForm5::showError(const QString& text) {
    Label1->setText(text);
    exec();
}

}  // namespace vaskoria
