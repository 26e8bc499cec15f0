/*
 * Owns one QPrinter and tells whether it can take a job, how large its page is and which way it
 * lies. The setup dialog works on that same object, so a confirmed choice shows in the next query
 * without being copied anywhere.
 */
#include "platform/print/printer.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

namespace vaskoria {

PrinterSetup::PrinterSetup() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrinterSetup::~PrinterSetup() = default;

QString PrinterSetup::notReady() const {
    // Printing into a PDF needs a file name but no printer; any other output needs a named printer
    // that Qt finds valid.
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        if (!printer_->outputFileName().isEmpty()) return {};
    } else if (!printer_->printerName().isEmpty() && printer_->isValid()) {
        return {};
    }
    return QStringLiteral(
        "There is no default printer currently selected\n\n"
        "Choose a printer, or printing into a PDF file, in File > Print Setup.");
}

QSize PrinterSetup::pageSize() const {
    // The area inside the margins. Its offset is dropped because a painter's origin already lies
    // at that corner unless full-page mode is set.
    return printer_->pageRect(QPrinter::DevicePixel).toRect().size();
}

bool PrinterSetup::landscape() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

bool PrinterSetup::showSetupDialog(QWidget* parent) {
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // Only the printer and its page are chosen here; what is printed is the preview's.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // The dialog confirms a choice here; it prints nothing.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace vaskoria
