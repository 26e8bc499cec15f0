/*
 * Builds a message box that stacks a bold title and one label per line passed in inside a sunken
 * frame, with a centred OK button below that accepts the dialog. Showing it centres it again.
 */
#include "scope/ui/no_hardware_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "scope/ui/dialog_placement.h"

namespace vaskoria {

TBtnBottomDlg1::TBtnBottomDlg1(std::span<const std::string_view> checks, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Oscilloscope"));
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its size hint, so it grows with the number of lines and can't be resized
    // by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto* lines = new QVBoxLayout(frame);
    auto* title = new QLabel(QStringLiteral("No hardware response!"), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lines->addWidget(title);
    for (const std::string_view text : checks) {
        // A string_view need not end in a null, so the length goes with the pointer.
        auto* label = new QLabel(
            QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), frame);
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    layout->addWidget(frame);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TBtnBottomDlg1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

}  // namespace vaskoria
