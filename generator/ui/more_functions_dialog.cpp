/*
 * Lays out a checkable button for each extra waveform and a repetition row in a grid three columns
 * wide. Signals are left unconnected and the buttons ungrouped, so several can be down at once
 * unless the connected code releases them. The two setters then fit the finished dialog to a
 * generator model.
 */
#include "generator/ui/more_functions_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vaskoria {

namespace {

// Checkable, so the button stays down after a click; the dialog owns it as its parent.
QToolButton* waveformButton(QDialog* dialog, const char* name, const QString& caption) {
    auto* button = new QToolButton(dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setCheckable(true);
    button->setMinimumWidth(40);
    return button;
}

}  // namespace

TBtnBottomDlg1_fgen::TBtnBottomDlg1_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("More Functions"));
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setBold(true);
    setFont(bold);
    auto* grid = new QGridLayout(this);
    SpeedButton1 = waveformButton(this, "SpeedButton1", QStringLiteral("sinx/x"));
    SpeedButton2 = waveformButton(this, "SpeedButton2", QStringLiteral("Noise"));
    SpeedButton3 = waveformButton(this, "SpeedButton3", QStringLiteral("Sweep"));
    SpeedButton4 = waveformButton(this, "SpeedButton4", QStringLiteral("Lib"));
    SpeedButton5 = waveformButton(this, "SpeedButton5", QStringLiteral("+DC"));
    SpeedButton6 = waveformButton(this, "SpeedButton6", QStringLiteral("-DC"));
    grid->addWidget(SpeedButton1, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Sine(x)/x"), this), 0, 1, 1, 2);
    grid->addWidget(SpeedButton2, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Noise"), this), 1, 1, 1, 2);
    grid->addWidget(SpeedButton3, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Sweep"), this), 2, 1, 1, 2);
    grid->addWidget(SpeedButton4, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Library waveforms"), this), 3, 1, 1, 2);
    grid->addWidget(SpeedButton5, 4, 0);
    grid->addWidget(SpeedButton6, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("DC"), this), 4, 2);
    repe1 = new QCheckBox(QStringLiteral("Repetition interval:"), this);
    Edit10 = new QLineEdit(QStringLiteral("0"), this);
    // The field and its unit start greyed to match the unchecked box; this class does not link
    // them to it.
    Edit10->setEnabled(false);
    Label26 = new QLabel(QStringLiteral("ms"), this);
    Label26->setEnabled(false);
    grid->addWidget(repe1, 5, 0, 1, 3);
    grid->addWidget(Edit10, 6, 0, 1, 2);
    grid->addWidget(Label26, 6, 2);
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    grid->addWidget(BitBtn1, 7, 0, 1, 3);
    // "Close" belongs to the panel, which hides the dialog and repaints itself.
}

// Hidden controls take no room in the grid, so adjustSize() can shrink the dialog around the rest.
void TBtnBottomDlg1_fgen::setRepetitionShown(bool shown) {
    repe1->setVisible(shown);
    Edit10->setVisible(shown);
    Label26->setVisible(shown);
    adjustSize();
}

void TBtnBottomDlg1_fgen::setClientSize(int width, int height) {
    // Both sides must be positive: 300 x 0 changes nothing. A later 0 x 0 does not undo a fixed
    // size.
    if (width > 0 && height > 0) setFixedSize(width, height);
}

}  // namespace vaskoria
