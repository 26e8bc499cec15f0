#pragma once
// The program's printer: the one printer every print command uses, chosen and set up in the
// printer setup dialog. The page is the printable area in printer pixels.

#include <QPrinter>
#include <QSize>
#include <QString>
#include <memory>

class QWidget;

namespace vaskoria {

class PrinterSetup {
  public:
    PrinterSetup();
    ~PrinterSetup();

    QPrinter& printer() { return *printer_; }

    // Empty when a print job can start (a printer, or a file to print into), else the reason.
    QString notReady() const;
    // The printable page in printer pixels, and whether it lies in landscape.
    QSize pageSize() const;
    bool landscape() const;

    // Shows the printer setup dialog; the choice (printer, paper, orientation, a file to print
    // into) applies to every later print. True when the user confirmed it.
    bool showSetupDialog(QWidget* parent);

  private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace vaskoria
