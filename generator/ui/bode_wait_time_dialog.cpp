/*
 * Offers eight fixed waiting times and reports the row rather than the seconds, so the order of
 * the entries must match what the receiver makes of each row.
 */
#include "generator/ui/bode_wait_time_dialog.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vaskoria {

TOKRightDlg_1::TOKRightDlg_1(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Wait Time"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Wait time:")));
    ComboBox1 = new QComboBox;
    for (const char* t : {"0s", "1s", "2s", "5s", "10s", "20s", "50s", "100s"})
        ComboBox1->addItem(QString::fromLatin1(t));
    ComboBox1->setCurrentIndex(0);
    row->addWidget(ComboBox1);
    // activated fires for the user's choices only, so setting the row from code before showing the
    // dialog does not call `changed`.
    connect(ComboBox1, &QComboBox::activated, this, [this](int r) {
        if (changed) changed(r);
    });
}

}  // namespace vaskoria
