/*
 * Fits shared dialogs and windows to the DQ710 and supplies its colour dialog, note drawing,
 * calibration wait window and print preview layout. The colour dialog edits a ScreenColors set
 * owned by the caller: attach must come before exec for the buttons to change anything, and each
 * pick writes to the set and redraws the preview. The calibration window joins a Qt timer and the
 * window's close callback to a CalibrationWait object, which holds the logic of the wait.
 */
#include "variants/dq710/ui/dq710_dialogs_ui.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

#include "display/render/raster_canvas.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "scope/ui/calibration_time_window.h"

namespace vaskoria::dq710 {

namespace {

// Colours are kept as 0x00BBGGRR, with red in the lowest byte: 0x0000FF is pure red and 0xFF0000
// pure blue. fromQColor packs them the same way, so a colour survives the round trip through the
// picker.
QColor toQColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
uint32_t fromQColor(const QColor& q) {
    return static_cast<uint32_t>(q.red()) | (static_cast<uint32_t>(q.green()) << 8) |
           (static_cast<uint32_t>(q.blue()) << 16);
}

template <std::size_t N>
void fill(QComboBox& box, const std::array<std::string_view, N>& items) {
    // The shell may come with items of its own, so the list is emptied first. The length is passed
    // along with the data because a string_view need not end in a null character.
    box.clear();
    for (std::string_view item : items)
        box.addItem(QString::fromLatin1(item.data(), qsizetype(item.size())));
    box.setCurrentIndex(0);
}

}  // namespace

void adaptFrequencyStepDialog(TOKRightDlg_2& dialog) {
    // A list to choose from: with the edit line gone, typed text never reaches the step.
    dialog.ComboBox1->setEditable(false);
    fill(*dialog.ComboBox1, kFrequencyStepItems);
    // findChildren returns a separate list of pointers, so deleting a label doesn't disturb the
    // loop. The caption is recognised by its exact text; if that text changes in the shell, the
    // caption is deleted too.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() != QStringLiteral("Frequency step:")) delete label;
}

void adaptWaitTimeDialog(TOKRightDlg_1& dialog) {
    fill(*dialog.ComboBox1, kWaitTimeItems);
}

void selectWaitTime(TOKRightDlg_1& dialog, int32_t seconds) {
    if (const auto item = waitTimeItem(seconds)) dialog.ComboBox1->setCurrentIndex(*item);
}

TBtnBottomDlg2::TBtnBottomDlg2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BtnBottomDlg2"));
    setWindowTitle(QStringLiteral("Color"));
    setFixedSize(330, 200);
    setModal(true);

    constexpr int kPanelX = 104, kPanelY = 8, kButtonHeight = 22;
    // A button group is exclusive by default, so checking one colour button unchecks the others.
    group_ = new QButtonGroup(this);
    const auto colourButton = [&](const char* name, const char* caption, int row) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setCheckable(true);
        // Rows are 24 pixels apart and the button is centred on its row: row 0 has its centre at y
        // 20 and its top at 9, row 1 its top at 33.
        b->setGeometry(8, kPanelY + 12 + 24 * row - kButtonHeight / 2, 88, kButtonHeight);
        group_->addButton(b);
        return b;
    };
    SpeedButton1 = colourButton("SpeedButton1", "Trace", 0);
    SpeedButton4 = colourButton("SpeedButton4", "Dark Grid", 1);
    SpeedButton5 = colourButton("SpeedButton5", "Bright Grid", 2);
    SpeedButton6 = colourButton("SpeedButton6", "Time Marker", 3);
    SpeedButton3 = colourButton("SpeedButton3", "Background", 4);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(kPanelX, kPanelY, kColourPreviewWidth + 4, kColourPreviewHeight + 4);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, kColourPreviewWidth, kColourPreviewHeight);

    int y = 12;
    for (const char* text : {"Please note:", "Full color selection ", "is possible only if ",
                             "True Color (24 bit)", "display mode is used."}) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(206, y, 120, 16);
        // The heading is followed by a wider gap, so the lines stand at y 12, 32, 48, 64 and 80.
        y += y == 12 ? 20 : 16;
    }
    const auto button = [this](const char* name, const char* caption, int x, int top, int w) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setGeometry(x, top, w, 25);
        return b;
    };
    GrSpeedButton4 = button("GrSpeedButton4", "Default Colors", 206, 112, 110);
    GrSpeedButton1 = button("GrSpeedButton1", "OK", 104, 164, 80);
    GrSpeedButton2 = button("GrSpeedButton2", "Cancel", 200, 164, 80);

    // Returns a function that finds the colour at the time of the click. colors_ is still null
    // while the constructor runs, and attach may later point it at another set, so no address can
    // be taken here. The caller has to check colors_ before calling it.
    const auto colourOf = [this](uint32_t ScreenColors::*member) {
        return [this, member] { return &(colors_->*member); };
    };
    const std::pair<QToolButton*, uint32_t ScreenColors::*> buttons[] = {
        {SpeedButton1, &ScreenColors::ColorCh1},
        {SpeedButton4, &ScreenColors::ColorDarkGrid},
        {SpeedButton5, &ScreenColors::ColorBrightGrid},
        {SpeedButton6, &ScreenColors::ColorTimeMarker},
        {SpeedButton3, &ScreenColors::ColorBackground}};
    for (const auto& [b, member] : buttons) {
        const auto colour = colourOf(member);
        connect(b, &QToolButton::clicked, this, [this, b = b, colour] {
            if (colors_) pick(b, *colour());
        });
    }
    // The picked colours are already in the attached set, so OK only records the acceptance and
    // marks the set as no longer the default one.
    connect(GrSpeedButton1, &QToolButton::clicked, this, [this] {
        ColorDialogAccepted = true;
        if (colors_) colors_->DefaultColorsChosen = 0;
        done(QDialog::Accepted);
    });
    connect(GrSpeedButton2, &QToolButton::clicked, this, [this] {
        ColorDialogAccepted = false;
        done(QDialog::Rejected);
    });
    // Closes with the same result as Cancel; what tells the two apart is the pair of flags left in
    // the colour set.
    connect(GrSpeedButton4, &QToolButton::clicked, this, [this] {
        ColorDialogAccepted = false;
        if (colors_) {
            colors_->DefaultColorsChosen = 1;
            colors_->BrightScreenDefaults = 0;
        }
        done(QDialog::Rejected);
    });

    // The default picker, which setPicker can replace. getColor returns an invalid QColor when the
    // user cancels, and that becomes an empty result.
    picker_ = [this](uint32_t current) -> std::optional<uint32_t> {
        const QColor picked = QColorDialog::getColor(toQColor(current), this, QString());
        if (!picked.isValid()) return std::nullopt;
        return fromQColor(picked);
    };
}

// Only the address is kept, so the colour set must outlive its use by the dialog.
void TBtnBottomDlg2::attach(ScreenColors& colors) {
    colors_ = &colors;
    draw_1();
}

void TBtnBottomDlg2::draw_1() {
    if (!colors_) return;
    RasterCanvas canvas(kColourPreviewWidth, kColourPreviewHeight);
    const uint32_t bg = colors_->ColorBackground;
    for (int y = 0; y < kColourPreviewHeight; ++y)
        for (int x = 0; x < kColourPreviewWidth; ++x) canvas.setPixel(x, y, bg);
    // The background must be filled before this loop, because a NotXor line combines its pen with
    // the pixels already there.
    for (const PreviewLine& line : colourPreviewLines(*colors_)) {
        canvas.setPenColor(line.pen);
        canvas.setPenMode(line.notXor ? PenMode::NotXor : PenMode::Copy);
        canvas.line(0, line.y, kColourPreviewWidth, line.y);
    }
    // The canvas is local to this method, so the preview takes a deep copy that stays valid after
    // it is gone.
    preview_ = canvas.image().copy();
    Image1->setPixmap(QPixmap::fromImage(preview_));
}

// The colour is a reference into the attached set, so a pick takes effect before OK is pressed. A
// cancelled picker leaves it as it was. The mask keeps the 24 colour bits and clears the top byte.
void TBtnBottomDlg2::pick(QToolButton* button, uint32_t& colour) {
    button->setChecked(true);
    if (picker_)
        if (auto picked = picker_(colour)) colour = *picked & 0xFFFFFFu;
    draw_1();
}

// Escape and the window's close button come through here. The Cancel button calls done directly,
// which bypasses this method, so its handler clears the flag itself.
void TBtnBottomDlg2::reject() {
    ColorDialogAccepted = false;
    QDialog::reject();
}

void drawNote(RasterCanvas& canvas, const std::vector<std::string>& memo, int x, int y,
              const ScreenColors& colors, bool printColors, bool transparent) {
    const NoteStyle style = noteStyle(colors, printColors, transparent);
    for (const NoteLine& line : noteLines(memo, x, y))
        canvas.drawText(QString::fromStdString(line.text), line.x, line.y, style.colour,
                        style.brush);
}

CalibrationWaitWindow::CalibrationWaitWindow(TForm9& window, uint8_t& extendCalTime,
                                             CalibrationWaitPort& port)
    : window_(window), wait_(extendCalTime, port) {
    window_.setFixedSize(363, 89);
    window_.setWindowFlag(Qt::WindowStaysOnTopHint);
    window_.ProgressBar1->setRange(0, CalibrationWait::kProgressMax);
    timer_.setInterval(CalibrationWait::kTimerMs);
    // Each showAndStart leads to one timeout at most, kTimerMs later.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &window_, [this] {
        wait_.Timer1Timer();
        if (!wait_.timerEnabled()) timer_.stop();
    });
    // Stopping the timer first means that a window closed before the timeout gets no late start.
    // The callback holds this object's address, so it must be cleared before the object goes, as
    // Dq710Windows does in its destructor.
    window_.onClose = [this] {
        timer_.stop();
        wait_.FormClose();
    };
}

void CalibrationWaitWindow::showAndStart() {
    // The centre of the window's own rectangle is subtracted to get its top left corner: with 363
    // x 89 that is (181, 44), so a screen centre of (959, 539) puts the window at (778, 495).
    // Without a primary screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_.move(screen->availableGeometry().center() - window_.rect().center());
    window_.show();
    // The wait keeps a timer state of its own beside the Qt timer, and the timeout handler asks
    // for it, so both are started together.
    wait_.startTimer();
    timer_.start();
}

// Works on a copy of the shared scope layout, which itself stays unchanged, and replaces just the
// two margins.
PrintLayout previewLayout() {
    PrintLayout layout = kScopePrintLayout;
    layout.previewMargin = kPageMarginDivisor;
    layout.printMargin = kPageMarginDivisor;
    return layout;
}

TPreviewForm::TPreviewForm(QWidget* parent) : vaskoria::TPreviewForm(previewLayout(), parent) {}

}  // namespace vaskoria::dq710
