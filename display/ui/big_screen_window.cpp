/*
 * Shows an image owned elsewhere in a widget of fixed size and turns mouse, history and close
 * events into calls of the owner's hooks. showImage sets the image, and imageChanged repaints
 * after its pixels have changed. A click on the History panel swaps that panel for ScrollBar1 and
 * shortens the slider given to placeScrollBar2, as they share the bottom row. Hooks that are not
 * set are skipped, but the events are still handled here.
 */
#include "display/ui/big_screen_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vaskoria {

namespace {

// Panel1 is 986 by 559: these sizes plus 2 pixels on each side, so they change together.
constexpr int kImageWidth = 982;
constexpr int kImageHeight = 555;

// A hidden navy panel with white bold text in the middle of the image.
QFrame* waitPanel(QWidget* parent, const char* name, const char* text, QLabel** progress) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(
        QStringLiteral("QFrame { background: navy; } QLabel { color: white; font-weight: bold; }"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(QString::fromLatin1(text), panel), 0, Qt::AlignCenter);
    // A null `progress` gives a panel without the percentage line; otherwise the label is handed
    // back so that its text can be updated.
    if (progress) {
        *progress = new QLabel(QStringLiteral("0% Complete"), panel);
        (*progress)->setObjectName(QStringLiteral("Label7"));
        layout->addWidget(*progress, 0, Qt::AlignCenter);
    }
    // Centred across, but just a third of the spare height down: (982 - 320) / 2 is 331 and (555 -
    // 80) / 3 is 158.
    panel->setGeometry((kImageWidth - 320) / 2, (kImageHeight - 80) / 3, 320, 80);
    panel->hide();
    return panel;
}

}  // namespace

// `Image10`: shows the big screen's image at its own size.
class BigScreenImage : public QWidget {
  public:
    explicit BigScreenImage(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image10"));
        setFixedSize(kImageWidth, kImageHeight);
        // Qt then does not clear the widget before painting, so paintEvent has to cover the
        // requested area itself, in black while there is no image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Not owned: the image must live until showImage replaces the pointer or sets it to null.
    const QImage* image = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // Source and target are the same rectangle, so nothing is scaled and just the part that
        // needs repainting is copied.
        if (image)
            painter.drawImage(event->rect(), *image, event->rect());
        else
            painter.fillRect(event->rect(), Qt::black);
    }
};

TForm10::TForm10(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Oscilloscope"));
    setGeometry(20, 113, 1009, 630);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(4, 4, 986, 559);
    image_ = new BigScreenImage(Panel1);
    image_->move(2, 2);
    // The image widget has no mouse handlers; eventFilter gets its events, with positions counted
    // from the image's own top-left corner.
    image_->installEventFilter(this);
    Image10 = image_;

    ScrollBar1 = new QScrollBar(Qt::Horizontal, central);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(736, 564, 257, 21);
    ScrollBar1->setRange(0, 1000);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setValue(1000);
    ScrollBar1->setToolTip(QStringLiteral("Right-Click for History Menu"));
    ScrollBar1->hide();
    // Connected after the start value is set, so setting it to 1000 does not reach the hook.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        if (historyMoved) historyMoved(position);
    });

    History = new QFrame(central);
    History->setObjectName(QStringLiteral("History"));
    History->setFrameStyle(QFrame::Panel | QFrame::Raised);
    History->setGeometry(936, 568, 52, 21);
    auto* historyLayout = new QVBoxLayout(History);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->addWidget(new QLabel(QStringLiteral("History"), History), 0, Qt::AlignCenter);
    History->installEventFilter(this);

    // The wait panels are made after Panel1 under the same parent, so they lie above the image
    // when shown.
    Panel2 = waitPanel(central, "Panel2", "AUTOSET - Please wait...", nullptr);
    Panel5 = waitPanel(central, "Panel5", "Calibrating - Please wait...", &Label7);
}

TForm10::~TForm10() = default;

void TForm10::showImage(const QImage* image) {
    image_->image = image;
    image_->update();
}

// This schedules a repaint; Qt can merge several calls into one paint.
void TForm10::imageChanged() {
    image_->update();
}

// The slider becomes a child of this window, which then owns it. Null just forgets the previous
// slider.
void TForm10::placeScrollBar2(QScrollBar* slider) {
    scrollBar2_ = slider;
    if (!slider) return;
    slider->setParent(centralWidget());
    // The slider starts at 0 and must end before its neighbour: 729 pixels stop short of
    // ScrollBar1 at 736, 929 short of History at 936.
    slider->setGeometry(0, 564, History->isVisible() || !ScrollBar1->isVisible() ? 929 : 729, 21);
    slider->setToolTip(QString());
    // setParent hides a widget, so it has to be shown again.
    slider->show();
}

void TForm10::HistoryClick() {
    History->hide();
    ScrollBar1->show();
    if (scrollBar2_) scrollBar2_->resize(729, scrollBar2_->height());
    // A disabled bar gets no focus, but it is still shown and the hook still called.
    if (ScrollBar1->isEnabled()) ScrollBar1->setFocus();
    if (historyShown) historyShown();
}

void TForm10::closeEvent(QCloseEvent* event) {
    // Closing the big screen ends the program: the main window decides, and closes this one.
    event->ignore();
    if (closed) closed();
}

bool TForm10::eventFilter(QObject* watched, QEvent* event) {
    // The release of any mouse button opens the history. Clicks on the text count too, because the
    // label ignores them and Qt passes them on to the panel.
    if (watched == History && event->type() == QEvent::MouseButtonRelease) {
        HistoryClick();
        return true;
    }
    if (watched != image_) return QMainWindow::eventFilter(watched, event);
    const auto button = [](const QMouseEvent* e) {
        return e->button() == Qt::LeftButton    ? MouseButton::Left
               : e->button() == Qt::RightButton ? MouseButton::Right
                                                : MouseButton::Other;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (mouseDown)
                mouseDown(button(e), e->position().toPoint().x(), e->position().toPoint().y());
            // The press is consumed even when no hook is set.
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // While a button is held Qt keeps sending moves after the pointer has left the image,
            // so coordinates can be negative or beyond 982 by 555.
            if (mouseMove) mouseMove(e->position().toPoint().x(), e->position().toPoint().y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (mouseUp) mouseUp(button(e));
            return true;
        }
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

}  // namespace vaskoria
