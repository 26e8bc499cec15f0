#pragma once
// "Print Preview": the page as it will be printed, with the screen picture, an editable
// caption line under it (the date and time when the preview opens) and, on portrait pages of
// the scope, the list of waveform parameters. "Print" prints the page on the program's
// printer and leaves the preview open; "Close" closes it. The scope and the transient
// recorder each have one, differing only in their page layout and the parameter list.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/print/print_page.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;

namespace vaskoria {

class PrinterSetup;

// A parameter line is split at its first two tabs into up to three fields, one per column;
// when the second field is empty the third moves into the second column. Empty fields are
// left out.
struct ParameterCell {
    int column;  // 0, 1 or 2
    QString text;
};
std::vector<ParameterCell> parameterCells(const QString& line);

class PrintPreview : public QDialog {
    Q_OBJECT
  public:
    PrintPreview(const PrintLayout& layout, QWidget* parent = nullptr);
    ~PrintPreview() override;

    // What is printed: the screen picture at the moment it is asked for (a null image when
    // there is none), and the waveform parameter lines that portrait pages carry (none when
    // unset). The printer is the program's.
    std::function<QImage()> sourceImage;
    std::function<QStringList()> parameterLines;
    std::shared_ptr<PrinterSetup> printerSetup;
    // Shows a failure to the user; a warning box when unset.
    std::function<void(const QString&)> message;

    // The print command of the scope or the recorder: with a screen picture and a printer,
    // sets up and draws the page and shows the preview modally. False when it did not open.
    // A preview that nobody gave a source stops the program (a wiring fault).
    bool preview();

    // Takes the printer's page and the screen picture's size into the page geometry; false
    // (with a message) when there is no printer to print on. Without the program's printer
    // connected it stops the program (a wiring fault).
    bool SetupPreviewPage();
    // Draws the page picture and resets the caption to the date and time.
    void RenderPreview();
    void Button1Click();  // "Print"
    void Button2Click();  // "Close"
    void Edit1KeyDown();
    void Edit1KeyUp();
    // Prints `bitmap` stretched into the rectangle of the printer page.
    void PrintBitmap(QPainter& printerCanvas, const QImage& bitmap, int left, int top, int width,
                     int height);

    QWidget* Panel1 = nullptr;
    QPushButton* SpeedButton29 = nullptr;   // "Print"
    QPushButton* GrSpeedButton1 = nullptr;  // "Close"
    QLineEdit* Edit1 = nullptr;             // the caption
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;  // shows the page picture

    const QImage& pagePicture() const { return page_; }
    QLabel* captionLabel() const { return caption_; }
    // The preview page and the picture's place on it, as last set up.
    const PreviewPage& previewPageGeometry() const { return geometry_; }
    PictureRect previewPictureRect() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void tell(const QString& text);
    void copyCaption();
    // Writes the parameter lines under the caption; `lineStep` and `columnStep` in the units of
    // the page drawn on.
    void drawParameterLines(QPainter& painter, int left, int top, int lineStep, int columnStep);

    PrintLayout layout_;
    QLabel* caption_ = nullptr;
    QImage page_;
    QImage shown_;  // the screen picture the page was drawn from
    PreviewPage geometry_;
    bool landscape_ = true;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
};

}  // namespace vaskoria
