/*
 * Shows a modal dialog with a scaled picture of the page and prints that page on request.
 * preview() has SetupPreviewPage store the geometry and the screen picture before RenderPreview
 * draws them into page_; the drawing depends on that order. Printing reuses neither: Button1Click
 * asks sourceImage and the printer again and works out the rectangle in printer pixels. The
 * caption's text lives in Edit1, from which the print takes it, while caption_ mirrors it on the
 * preview.
 */
#include "platform/print/print_preview.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/core/numeric.h"
#include "platform/print/printer.h"

namespace vaskoria {

namespace {

int rounded(double v) {
    return static_cast<int>(roundHalfEven(v));
}

QFont arial(int points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

// Text with its top-left corner at (x, y), as the page's texts are placed.
void textAt(QPainter& painter, int x, int y, const QString& text) {
    // Drawing at a plain point would take y as the baseline; a rectangle aligned to the top left
    // puts the text's corner there. Its huge size keeps long texts from being wrapped or cut.
    painter.drawText(QRect(x, y, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

std::vector<ParameterCell> parameterCells(const QString& line) {
    const QStringList fields = line.split(QLatin1Char('\t'));
    std::array<QString, 3> f;
    // value() gives an empty string for a missing field, so a line with no tab, or an empty line,
    // needs no check of its own.
    f[0] = fields.value(0);
    f[1] = fields.value(1);
    // Only the first two tabs split: the rest of the line is the third field.
    if (fields.size() > 2) f[2] = fields.mid(2).join(QLatin1Char('\t'));
    std::vector<ParameterCell> cells;
    if (!f[0].isEmpty()) cells.push_back({0, f[0]});
    if (!f[1].isEmpty()) cells.push_back({1, f[1]});
    // "a, tab, b, tab, c" fills columns 0, 1 and 2; "a, tab, tab, c" puts c in column 1.
    if (!f[2].isEmpty()) cells.push_back({f[1].isEmpty() ? 1 : 2, f[2]});
    return cells;
}

PrintPreview::PrintPreview(const PrintLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* column = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    auto* top = new QHBoxLayout(Panel1);
    SpeedButton29 = new QPushButton(QStringLiteral("Print"), Panel1);
    GrSpeedButton1 = new QPushButton(QStringLiteral("Close"), Panel1);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setMinimumWidth(300);
    top->addWidget(SpeedButton29);
    top->addWidget(GrSpeedButton1);
    top->addWidget(new QLabel(QStringLiteral("Caption:"), Panel1));
    top->addWidget(Edit1, 1);
    column->addWidget(Panel1);

    ScrollBox1 = new QScrollArea(this);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As a child of Image1 the caption is placed in pixels of the page picture and scrolls along
    // with it.
    caption_ = new QLabel(Image1);
    caption_->setAutoFillBackground(true);
    QPalette white = caption_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    caption_->setPalette(white);
    caption_->setFont(arial(5));
    // The scroll area takes ownership of Image1, which was made without a parent. It does not
    // resize its widget by default, so RenderPreview sets the size itself.
    ScrollBox1->setWidget(Image1);
    column->addWidget(ScrollBox1, 1);
    resize(660, 700);

    connect(SpeedButton29, &QPushButton::clicked, this, &PrintPreview::Button1Click);
    connect(GrSpeedButton1, &QPushButton::clicked, this, &PrintPreview::Button2Click);
    Edit1->installEventFilter(this);
    // Pasting with the mouse changes the text without a key.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { copyCaption(); });
}

PrintPreview::~PrintPreview() = default;

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1) {
        // The edit takes the key first; the caption follows its text.
        if (event->type() == QEvent::KeyPress) {
            const bool handled = QDialog::eventFilter(watched, event);
            // Edit1 has not handled the key yet, so a direct call would copy the old text. The
            // queued call runs from the event loop, once the key has changed the edit.
            QMetaObject::invokeMethod(
                this, [this] { Edit1KeyDown(); }, Qt::QueuedConnection);
            return handled;
        }
        // The text already holds the key by its release, so no queueing is needed here.
        if (event->type() == QEvent::KeyRelease) Edit1KeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

void PrintPreview::tell(const QString& text) {
    if (message)
        message(text);
    else
        QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}

bool PrintPreview::preview() {
    if (!sourceImage) qFatal("Print Preview: no screen picture is connected");
    // A missing picture ends the command without a message; a printer that is not ready is
    // reported by SetupPreviewPage.
    if (sourceImage().isNull()) return false;
    if (!SetupPreviewPage()) return false;
    RenderPreview();
    // Blocks until the dialog is closed. Its result is not used: true means that the preview was
    // shown, not that anything was printed.
    exec();
    return true;
}

bool PrintPreview::SetupPreviewPage() {
    if (printerSetup == nullptr) qFatal("Print Preview: no printer is connected");
    if (const QString reason = printerSetup->notReady(); !reason.isEmpty()) {
        tell(reason);
        return false;
    }
    const QSize paper = printerSetup->pageSize();
    landscape_ = printerSetup->landscape();
    geometry_ = previewPage(layout_, landscape_, paper.width(), paper.height());
    // Picture and size are stored together, so a later RenderPreview draws a picture that fits its
    // geometry even if the screen has changed. Without a source the size is 0 x 0 and the picture
    // rectangle comes out empty.
    shown_ = sourceImage ? sourceImage() : QImage();
    sourceWidth_ = shown_.width();
    sourceHeight_ = shown_.height();
    return true;
}

// Relative to the page's own corner; RenderPreview adds the page's offset in page_.
PictureRect PrintPreview::previewPictureRect() const {
    return pictureRect(geometry_.width, geometry_.height, landscape_, layout_.previewMargin,
                       sourceWidth_, sourceHeight_);
}

void PrintPreview::RenderPreview() {
    const int x0 = geometry_.left;
    const int y0 = kPreviewPageTop;
    // landscapeLeft serves as the right margin in both orientations. The extra pixel holds the
    // outline, since drawRect with a thin pen covers one pixel more than the width: the scope's
    // portrait page needs 81 + 428 + 10 + 1 = 520.
    page_ = QImage(x0 + geometry_.width + layout_.landscapeLeft + 1,
                   y0 + geometry_.height + kPreviewPageTop + 1, QImage::Format_RGB32);
    page_.fill(palette().color(QPalette::Button));
    QPainter painter(&page_);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(x0, y0, geometry_.width, geometry_.height);

    const PictureRect r = previewPictureRect();
    if (!shown_.isNull() && r.width() > 0 && r.height() > 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(x0 + r.left, y0 + r.top, r.width(), r.height()), shown_);
    }

    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // setText does not emit textEdited, so the label is updated by the copyCaption call below.
    // Each render replaces whatever the user had typed.
    Edit1->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("     ") +
                   locale.toString(now.time(), QLocale::LongFormat));
    const int captionLeft = x0 + r.left;
    // The gap is a thirtieth of the page height, as on paper: 20 pixels on a page 600 high.
    const int captionTop = y0 + r.bottom + rounded(geometry_.height / 30.0);
    caption_->move(captionLeft, captionTop);
    copyCaption();

    if (!landscape_) {
        painter.setFont(arial(6));
        drawParameterLines(painter, captionLeft, captionTop, rounded(geometry_.height / 50.0),
                           rounded(geometry_.width / 5.0));
    }
    // Painting on page_ must be finished before the image is copied into the pixmap.
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(page_));
    Image1->resize(page_.size());
}

void PrintPreview::drawParameterLines(QPainter& painter, int left, int top, int lineStep,
                                      int columnStep) {
    if (!parameterLines) return;
    const QStringList lines = parameterLines();
    // Counting from 1 leaves the caption's own line free: with top 400 and a step of 12 the first
    // line goes to 412, the second to 424.
    for (int i = 1; i <= lines.size(); ++i) {
        for (const ParameterCell& cell : parameterCells(lines[i - 1]))
            textAt(painter, left + cell.column * columnStep, top + i * lineStep, cell.text);
    }
}

void PrintPreview::Button1Click() {
    if (printerSetup == nullptr || !sourceImage) return;
    // The screen as it is now, in 24 bits per pixel.
    const QImage bitmap = sourceImage().convertToFormat(QImage::Format_RGB888);
    if (bitmap.isNull()) return;
    // Checked afresh rather than relying on the check made when the preview opened, as the page
    // size and orientation below are also read anew.
    if (const QString reason = printerSetup->notReady(); !reason.isEmpty()) {
        tell(reason);
        return;
    }
    QPrinter& printer = printerSetup->printer();
    const QSize paper = printerSetup->pageSize();
    const bool landscape = printerSetup->landscape();
    const int w = paper.width();
    const int h = paper.height();
    // Same rule as the preview but with the paper's margin. On the scope's landscape page that is
    // a fifth of the height instead of a quarter, so the picture takes 3/5 of the height on paper
    // and 1/2 in the preview.
    const PictureRect r =
        pictureRect(w, h, landscape, layout_.printMargin, bitmap.width(), bitmap.height());

    QPainter canvas;
    // begin() starts the print job, so the checks that can refuse it come before this line.
    if (!canvas.begin(&printer)) {
        tell(QStringLiteral("The page could not be printed: the printer did not accept the job."));
        return;
    }
    canvas.setFont(arial(11));
    PrintBitmap(canvas, bitmap, r.left, r.top, r.width(), r.height());
    const int captionTop = r.bottom + rounded(h / 30.0);
    canvas.setPen(Qt::black);
    textAt(canvas, r.left, captionTop, Edit1->text());
    // Steps are fractions of the page, as in the preview, so the list keeps its proportions at the
    // printer's much finer resolution.
    if (!landscape)
        drawParameterLines(canvas, r.left, captionTop, rounded(h / 50.0), rounded(w / 5.0));
    if (!canvas.end()) tell(QStringLiteral("The page could not be printed completely."));
}

void PrintPreview::Button2Click() {
    close();
}

void PrintPreview::Edit1KeyDown() {
    copyCaption();
}

void PrintPreview::Edit1KeyUp() {
    copyCaption();
}

void PrintPreview::copyCaption() {
    caption_->setText(Edit1->text());
    // The label is in no layout; without this it would keep its old size and cut off a longer
    // caption.
    caption_->adjustSize();
}

void PrintPreview::PrintBitmap(QPainter& printerCanvas, const QImage& bitmap, int left, int top,
                               int width, int height) {
    // The source is the whole bitmap, so it is scaled to the target; the aspect ratio holds
    // because pictureRect computed the target from the bitmap's size.
    printerCanvas.drawImage(QRect(left, top, width, height), bitmap,
                            QRect(0, 0, bitmap.width(), bitmap.height()));
}

}  // namespace vaskoria
