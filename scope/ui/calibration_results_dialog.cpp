/*
 * Shows a calibration report as read-only text in a bold-font dialog that OK closes; the
 * constructor builds Memo1, and each setLines call replaces the text it held before.
 */
#include "scope/ui/calibration_results_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vaskoria {

TBtnBottomDlg_33::TBtnBottomDlg_33(const ModelProfile::Captions& captions, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(captions.calibrationResults.data(),
                                     static_cast<qsizetype>(captions.calibrationResults.size())));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A tab stop is eight spaces wide in Memo1's own font, which it inherits from the dialog;
    // setting the bold font first keeps this width in step with the drawn text.
    Memo1->setTabStopDistance(8 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(293, 565);
    layout->addWidget(Memo1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TBtnBottomDlg_33::setLines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const auto& line : lines) text << QString::fromStdString(line);
    Memo1->setPlainText(text.join(QLatin1Char('\n')));
}

}  // namespace vaskoria
