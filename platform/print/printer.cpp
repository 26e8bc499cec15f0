#include "platform/print/printer.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace vaskoria {

PrinterSetup::PrinterSetup() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrinterSetup::~PrinterSetup() = default;

QString PrinterSetup::notReady() const {
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        if (!printer_->outputFileName().isEmpty()) return {};
    } else if (!printer_->printerName().isEmpty() && printer_->isValid()) {
        return {};
    }
    return QStringLiteral("There is no default printer currently selected");
}

QSize PrinterSetup::pageSize() const {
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
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace vaskoria
