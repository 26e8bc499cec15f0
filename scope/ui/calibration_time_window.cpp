/*
 * Shows a waiting message and a progress bar that outside code must move, and tells onClose when
 * the window is closed.
 */
#include "scope/ui/calibration_time_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vaskoria {

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Extended calibration time"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Waiting for the Windows XP to complete the Plug and Play operation..."),
        this));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 150);
    layout->addWidget(ProgressBar1);
}

void TForm9::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Runs after the base class has handled the event; the hook may be unset.
    if (onClose) onClose();
}

}  // namespace vaskoria
