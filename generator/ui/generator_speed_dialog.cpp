/*
 * Offers a modal choice between two port speeds and keeps no result of its own: the checked radio
 * button is the state, and OK only closes the dialog.
 */
#include "generator/ui/generator_speed_dialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vaskoria {

TBtnBottomDlg_fgen::TBtnBottomDlg_fgen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Function Generator"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QGroupBox(QStringLiteral("LPT Port Communication Speed"), this);
    auto* choices = new QVBoxLayout(panel);
    RadioButton1 = new QRadioButton(QStringLiteral("Normal"), panel);
    RadioButton2 = new QRadioButton(QStringLiteral("Slow"), panel);
    // Both buttons share the group box as parent, so Qt unchecks one when the other is checked.
    RadioButton1->setChecked(true);
    choices->addWidget(RadioButton1);
    choices->addWidget(RadioButton2);
    layout->addWidget(panel);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
}

}  // namespace vaskoria
