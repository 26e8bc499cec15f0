/*
 * Shows a fixed advice text with a single OK button and gives nothing back to its owner.
 * TBode_plot opens it without waiting when automatic voltage scaling is switched on, so the user
 * can follow the advice with the window still at hand.
 */
#include "generator/ui/bode_info_box.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

TOKBottomDlg_1::TOKBottomDlg_1(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bode Plotter"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(399, 252);
    auto* layout = new QVBoxLayout(this);
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    // Each entry is one line of the memo and the empty strings are blank lines. The entries are
    // read as Latin-1, so other characters would come out wrong.
    const char* lines[] = {
        "Automatic Voltage Scale Mode is now enabled.",
        "",
        "Oscilloscope automatically changes the voltage scale if the input ",
        "signal is too low or too high.  ",
        "To avoid oscilloscope's voltage scale overdrive by DC, it is good ",
        "to do the following operations before the start of the measurements:",
        "",
        "1. Turn the oscilloscope's input switch to AC position.",
        "2. Adjust the scope's trace to the middle of the screen.",
        "",
        "Note: When oscilloscope's input switch is in the AC position there is ",
        "attenuation at frequencies below 5Hz. ",
        "For the tests at low frequencies use DC coupling and be aware of the ",
        "possible oscilloscope display overdrive at the most sensitive Volt/DIV ranges.",
        "",
        ""};
    QStringList text;
    for (const char* l : lines) text << QString::fromLatin1(l);
    memo->setPlainText(text.join(QLatin1Char('\n')));
    layout->addWidget(memo);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // Enter closes the box, as the read-only memo has no use for the key.
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // accept() hides the dialog without deleting it, so the same object can be shown again.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vaskoria
