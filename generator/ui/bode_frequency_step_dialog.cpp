/*
 * Offers a list of percentages that can also be typed over, and reports both ways of entry through
 * `changed`. The text goes along with the row, so the receiver can work out a step that is not in
 * the list.
 */
#include "generator/ui/bode_frequency_step_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vaskoria {

TOKRightDlg_2::TOKRightDlg_2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Frequency Step"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Frequency step:")));
    ComboBox1 = new QComboBox;
    ComboBox1->setEditable(true);
    // Typed texts are not added to the list, so the row numbers stay those of the nine entries, 0
    // to 8.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(9);
    for (const char* t : {"100%", "50%", "20%", "10%", "5%", "2%", "1%", "0.1%", "0.01%"})
        ComboBox1->addItem(QString::fromLatin1(t));
    row->addWidget(ComboBox1);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Select or enter the frequency step in %")));
    const auto emitChange = [this] {
        if (!changed) return;
        const QString text = ComboBox1->currentText();
        // Typing "3%" leaves the current index on the row chosen before, so the text is looked up
        // first and gives -1.
        const int row = ComboBox1->findText(text) >= 0 ? ComboBox1->currentIndex() : -1;
        changed(row, text.toStdString());
    };
    connect(ComboBox1, &QComboBox::activated, this, emitChange);
    // This may also fire when the field merely loses focus, so `changed` can get the same value
    // twice.
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, emitChange);
}

}  // namespace vaskoria
