/*
 * Builds a frame of five empty menus, two button rows and a panel area for the owner to fill, and
 * turns a request to close into a call of the `closed` hook. Buttons come in through addButton,
 * which keeps them packed at the left.
 */
#include "display/ui/big_screen_control_strip.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vaskoria {

TForm11::TForm11(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form11"));
    resize(kWidth, kHeight);

    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    Edit2 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Options1 = menuBar()->addMenu(QStringLiteral("&Options"));
    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);
    buttonsArea_ = new QWidget(central);
    buttonsArea_->setObjectName(QStringLiteral("buttonsArea"));
    auto* rows = new QVBoxLayout(buttonsArea_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // The loop goes over pointers to the members because it assigns them. Each row starts with
    // just a stretch, which takes up the spare width to the right of later buttons.
    for (QHBoxLayout** row : {&instruments_, &acquisition_}) {
        *row = new QHBoxLayout;
        (*row)->setContentsMargins(0, 0, 0, 0);
        (*row)->setSpacing(3);
        (*row)->addStretch(1);
        rows->addLayout(*row);
    }
    panelArea_ = new QWidget(central);
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    auto* panelLayout = new QHBoxLayout(panelArea_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buttonsArea_);
    // The stretch factor gives spare height to the panel area, not to the buttons.
    column->addWidget(panelArea_, 1);
    setCentralWidget(central);

    // Has a parent but no place in a row yet; addButton gives it one.
    GrSpeedButton1 = new QToolButton(buttonsArea_);
    GrSpeedButton1->setObjectName(QStringLiteral("GrSpeedButton1"));
    GrSpeedButton1->setText(QStringLiteral("Normal Screen"));
}

// buttonsArea_ becomes the button's parent and so deletes it in the end. In a row with two buttons
// count() is 3 with the stretch, and the new button goes in at index 2.
void TForm11::addButton(QWidget* button, ButtonRow row) {
    QHBoxLayout* layout = row == ButtonRow::Instruments ? instruments_ : acquisition_;
    button->setParent(buttonsArea_);
    layout->insertWidget(layout->count() - 1, button);  // before the closing stretch
}

void TForm11::closeEvent(QCloseEvent* event) {
    // Closing the strip ends the program: the main window decides.
    event->ignore();
    // With no hook set the strip simply stays open.
    if (closed) closed();
}

}  // namespace vaskoria
