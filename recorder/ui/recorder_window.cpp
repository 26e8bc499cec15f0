/*
 * Builds the transient recorder's main window and joins its controls to the recorder engine. The
 * constructor makes widgets and timers only; attach() has to follow with the oscilloscope, device
 * and ports before the engine, the screen view and the autosave file exist. A click goes to the
 * engine, which works on the shared RecorderState, and refreshControls() then copies that state
 * into the widgets, so the state decides what a button shows. Drawing goes through the screen
 * view, whose changed callback repaints Image1. Saved recordings are read page by page and put on
 * the screen by showPage().
 */
#include "recorder/ui/recorder_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scope_state.h"
#include "platform/core/program_start.h"
#include "recorder/core/recorder_file.h"
#include "recorder/core/recorder_file_output.h"
#include "recorder/core/recorder_file_profile.h"
#include "recorder/ui/recorder_about_box.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "recorder/ui/recorder_file_error_dialog.h"
#include "recorder/ui/recorder_scope_port.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_screen_widget.h"

namespace vaskoria {

using FileChoice = TForm1_rec::FileChoice;
using recorder::kMaxRangeRows;
using recorder::kTimeRows;
using recorder::RecCoupling;
using recorder::RecText;

namespace {

// Leaves the choice of viewer to the desktop's default program for the help file's type.
constexpr const char* kHelpViewer = "/usr/bin/xdg-open";
constexpr const char* kDataFilter = "Text file (*.txt);;All files (*)";
// "Open Data..." also lists the unfinished recordings an ended program left.
constexpr const char* kOpenDataFilter =
    "Text file (*.txt);;Unfinished recording (*.part);;All files (*)";
constexpr const char* kImageFilter = "PNG (*.png);;Bitmap file (*.bmp)";
constexpr const char* kBitmapSaveFilter = "Bitmap file (*.bmp)";
constexpr const char* kBitmapOpenFilter = "Bitmaps (*.bmp);;All Files (*.*)";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Red sits in the lowest byte, then green, then blue, the reverse of Qt's own packed colours:
// 0x0000FF becomes pure red and 0xFF0000 pure blue. The top byte is ignored.
QColor fromStored(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The parent owns the button and deletes it. The place is fixed in the parent's coordinates and no
// layout manager watches over it, so whatever has to give way to a larger image is moved by hand
// in fitLayout().
QToolButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect place,
                        bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setGeometry(place);
    b->setCheckable(checkable);
    return b;
}

}  // namespace

// The state exists from here on, but the engine and the view stay null until attach(). That is why
// refreshControls() may run at the end of this constructor while handlers that need the engine may
// not.
TForm1_rec::TForm1_rec(QWidget* parent)
    : QMainWindow(parent), state_(std::make_unique<recorder::RecorderState>()) {
    setObjectName(QStringLiteral("Form1_rec"));
    setWindowTitle(QStringLiteral("Transient Recorder"));
    setGeometry(2, 33, 808, 586);
    buildLayout();
    buildMenus();
    FastTimer1 = new QTimer(this);
    // Qt's default timer type may drift by some percent of the interval; the precise type keeps to
    // milliseconds.
    FastTimer1->setTimerType(Qt::PreciseTimer);
    connect(FastTimer1, &QTimer::timeout, this, [this] {
        if (engine_) engine_->FastTimer1Timer();
    });
    Timer1 = new QTimer(this);
    // This timer runs only while a close waits for a recording to stop: closeEvent() starts it and
    // Timer1Timer() ends it.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1_rec::Timer1Timer);
    refreshControls();
}

// The timer stops first so that no tick comes in during the teardown. The engine then lets go of
// the window and the view before either is destroyed.
TForm1_rec::~TForm1_rec() {
    FastTimer1->stop();
    if (engine_) {
        engine_->disconnectWindow(this);
        engine_->disconnectScreen(view_.get());
    }
}

// --- Layout ------------------------------------------------------------------------------

void TForm1_rec::buildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    SpeedButton5 = makeButton(central, "SpeedButton5", "Oscilloscope", {4, 4, 133, 21}, false);
    SpeedButton7 =
        makeButton(central, "SpeedButton7", "Spectrum Analyzer", {144, 4, 133, 21}, false);
    SpeedButton6 =
        makeButton(central, "SpeedButton6", "Transient Recorder", {284, 4, 133, 21}, true);
    SpeedButton6->setChecked(true);
    SpeedButton3 =
        makeButton(central, "SpeedButton3", "Function Generator", {424, 4, 133, 21}, false);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1_rec::SpeedButton5Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1_rec::SpeedButton7Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1_rec::SpeedButton6Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1_rec::SpeedButton3Click);

    auto* panel3 = new QFrame(central);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel3->setGeometry(4, 32, 697, 341);
    auto* panel10 = new QFrame(panel3);
    panel10->setObjectName(QStringLiteral("Panel10"));
    panel10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel10->setGeometry(10, 10, 675, 301);
    Image1 = new recorder::RecorderScreenWidget(panel10);
    Image1->move(1, 1);
    // The press is dropped until attach() has made the view. Image1 paints its image unscaled, so
    // x and y go to the screen unchanged.
    Image1->leftDown = [this](int x, int y) {
        if (view_) view_->draw([x, y](recorder::RecorderScreen& s) { s.dso_down(x, y); });
    };
    // Moves and releases reach the screen only during a drag. Without the test, a move with the
    // button held after any press would cost a full pass through draw().
    Image1->moved = [this](int x, int y) {
        if (view_ && view_->screen().dragging())
            view_->draw([x, y](recorder::RecorderScreen& s) { s.mouseMove(x, y); });
    };
    Image1->leftUp = [this] {
        if (view_ && view_->screen().dragging())
            view_->draw([](recorder::RecorderScreen& s) { s.dso_up(); });
    };
    Image1->rightDown = [this](int x, int y) { rightClick(x, y); };
    SpeedButton1 = makeButton(panel3, "SpeedButton1", "<<", {10, 318, 21, 15}, false);
    SpeedButton2 = makeButton(panel3, "SpeedButton2", ">>", {662, 318, 21, 15}, false);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1_rec::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1_rec::SpeedButton2Click);
    ScrollBar2 = new QSlider(Qt::Horizontal, central);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    ScrollBar2->setGeometry(40, 345, 625, 21);
    // A provisional range, taken from the default model; attach() sets it again from the model it
    // is given.
    ScrollBar2->setRange(0, recorder::scopeRecorderModel().pageSamples());
    ScrollBar2->setSingleStep(10);
    ScrollBar2->setPageStep(100);
    connect(ScrollBar2, &QSlider::valueChanged, this, &TForm1_rec::ScrollBar2Change);

    Panel2 = new QFrame(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(704, 256, 85, 23);
    // A child widget does not paint its palette's Window colour by itself. Without this the red
    // that refreshControls() sets during a recording would not show.
    Panel2->setAutoFillBackground(true);
    Label3 = new QLabel(Panel2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(2, 2, 81, 19);

    SpeedButtonRun = makeButton(central, "SpeedButtonRun", "Run", {704, 296, 85, 33}, true);
    SpeedButtonSingle =
        makeButton(central, "SpeedButtonSingle", "Single", {704, 332, 85, 33}, true);
    connect(SpeedButtonRun, &QToolButton::clicked, this, &TForm1_rec::SpeedButtonRunClick);
    connect(SpeedButtonSingle, &QToolButton::clicked, this, &TForm1_rec::SpeedButtonSingleClick);

    buildTimeGroup();
    buildVoltsGroup();
}

void TForm1_rec::buildTimeGroup() {
    GroupBox2 = new QGroupBox(QStringLiteral("Time/Div."), centralWidget());
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(702, 28, 87, 217);
    // A button group is exclusive by default, so checking one time button releases the one before
    // it. refreshControls() relies on this and only ever checks a button here.
    timeGroup_ = new QButtonGroup(this);
    for (int row = 0; row < static_cast<int>(kTimeRows.size()); ++row) {
        const auto& t = kTimeRows[row];
        // Two columns, filled from left to right: row 5 lands at x = 4 + 1 * 40 = 44 and y = 18 +
        // 2 * 24 = 66.
        const QRect place(4 + (row % 2) * 40, 18 + (row / 2) * 24, 39, 23);
        // The std::string gives the name its closing zero. It lives until makeButton() returns,
        // which is long enough because the name is copied into a QString there.
        auto* b = makeButton(GroupBox2, std::string(t.button).c_str(),
                             QString::fromLatin1(t.caption.data(), t.caption.size()), place, true);
        timeGroup_->addButton(b, row);
        timeButtons[row] = b;
        connect(b, &QToolButton::clicked, this, [this, row] { timeButtonClick(row); });
    }
}

void TForm1_rec::buildVoltsGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Volts/Div."), centralWidget());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 372, 497, 157);
    for (int ch = 0; ch < 2; ++ch) {
        // Each channel takes two lines of buttons, the second 24 below the first: CH1 at y 20 and
        // 44, CH2 at y 86 and 110.
        const int y = 20 + ch * 66;
        auto* label =
            new QLabel(ch == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"), GroupBox1);
        label->setObjectName(ch == 0 ? QStringLiteral("LabelCh1") : QStringLiteral("LabelCh2"));
        label->setGeometry(8, y, 36, 20);
        (ch == 0 ? LabelCh1 : LabelCh2) = label;
        onButtons[ch] =
            makeButton(GroupBox1, ch == 0 ? "CH1on" : "CH2on", "On", {8, y + 24, 36, 22}, true);
        onButtons[ch]->setChecked(true);
        // Arrays here count channels from 0, while the handlers and the engine count them from 1;
        // each lambda makes the step with ch + 1, and the handlers step back when they index an
        // array.
        connect(onButtons[ch], &QToolButton::clicked, this, [this, ch] { channelOnClick(ch + 1); });
        rangeGroups_[ch] = new QButtonGroup(this);
        // The USB oscilloscope's until the recorder is connected with its model.
        const auto& ranges = recorder::scopeRecorderModel().ranges;
        // All the rows there can be are made once, so the default model has to supply
        // kMaxRangeRows ranges, as the index is not checked. attach() later renames the buttons
        // and hides those its model does not use.
        for (int row = 0; row < kMaxRangeRows; ++row) {
            const auto& r = ranges[static_cast<std::size_t>(row)];
            const std::string name(ch == 0 ? r.ch1Button : r.ch2Button);
            auto* b = makeButton(GroupBox1, name.c_str(),
                                 QString::fromLatin1(r.caption.data(), r.caption.size()),
                                 {50 + row * 40, y, 39, 22}, true);
            rangeGroups_[ch]->addButton(b, row);
            rangeButtons[ch][row] = b;
            connect(b, &QToolButton::clicked, this,
                    [this, ch, row] { rangeButtonClick(ch + 1, row); });
        }
        couplingGroups_[ch] = new QButtonGroup(this);
        const auto& names = ch == 0 ? recorder::kCh1CouplingButtons : recorder::kCh2CouplingButtons;
        const char* captions[] = {"AC", "DC", "GND"};
        for (int k = 0; k < 3; ++k) {
            auto* b =
                makeButton(GroupBox1, std::string(names[k]).c_str(),
                           QString::fromLatin1(captions[k]), {50 + k * 44, y + 24, 43, 22}, true);
            couplingGroups_[ch]->addButton(b, k);
            couplingButtons[ch][k] = b;
            // The index k is also the coupling's value, and refreshControls() casts it back to
            // find the button. Captions, button names and the enum therefore have to keep the same
            // order.
            const auto coupling = static_cast<RecCoupling>(k);
            connect(b, &QToolButton::clicked, this,
                    [this, ch, coupling] { couplingClick(ch + 1, coupling); });
        }
        auto* slider = new QSlider(Qt::Vertical, GroupBox1);
        slider->setObjectName(ch == 0 ? QStringLiteral("TrackBar1") : QStringLiteral("TrackBar2"));
        slider->setGeometry(420 + ch * 36, 16, 30, 134);
        // The 256 values of a signed byte, with 0 near the middle of the slider's travel.
        slider->setRange(-128, 127);
        slider->setPageStep(10);
        slider->setTickInterval(16);
        slider->setTickPosition(QSlider::TicksRight);
        positionSliders[ch] = slider;
        connect(slider, &QSlider::valueChanged, this, [this, ch] { positionChange(ch + 1); });
    }
}

// Sizes and places change by the difference in image width from the default screen: an image 100
// pixels wider takes Panel3 from 697 to 797 and moves the Run button from x 704 to 804. The
// difference is added to the present geometry, so this has to run once, on the layout as it was
// built.
void TForm1_rec::fitLayout(const recorder::RecorderModel& m) {
    // The screen's panel follows the image; the controls right of it move with its edge.
    const int dx = m.screen.imageWidth - recorder::scopeRecorderScreen().imageWidth;
    resize(m.windowWidth, m.windowHeight);
    if (dx != 0) {
        const auto widen = [dx](QWidget* w) {
            if (w) w->resize(w->width() + dx, w->height());
        };
        const auto shift = [dx](QWidget* w) {
            if (w) w->move(w->x() + dx, w->y());
        };
        widen(centralWidget()->findChild<QFrame*>(QStringLiteral("Panel3")));
        widen(centralWidget()->findChild<QFrame*>(QStringLiteral("Panel10")));
        widen(ScrollBar2);
        for (QWidget* w :
             {static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(Panel2),
              static_cast<QWidget*>(SpeedButtonRun), static_cast<QWidget*>(SpeedButtonSingle),
              static_cast<QWidget*>(GroupBox2)})
            shift(w);
    }
    // A one-channel recorder has neither CH2 controls nor "On" buttons.
    const bool two = m.channels() > 1;
    for (QWidget* w :
         {static_cast<QWidget*>(LabelCh2), static_cast<QWidget*>(onButtons[0]),
          static_cast<QWidget*>(onButtons[1]), static_cast<QWidget*>(positionSliders[1])})
        w->setVisible(two);
    // Buttons are only hidden here, never shown. attach() has already decided which range rows the
    // model uses, and showing them all for a two-channel model would bring the unused ones back.
    for (QToolButton* b : rangeButtons[1])
        if (!two) b->setVisible(false);
    for (QToolButton* b : couplingButtons[1]) b->setVisible(two);
}

void TForm1_rec::buildMenus() {
    // Qt drops the checked argument of triggered() for handlers that take none. The checkable View
    // items therefore read isChecked() themselves, and by then Qt has already switched the item.
    const auto item = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
        auto* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = item(File1, "Open1", "&Open Image...", &TForm1_rec::OpenClick);
    Save1 = item(File1, "Save1", "&Save Image...", &TForm1_rec::SaveClick);
    File1->addSeparator();
    OpenData1 = item(File1, "OpenData1", "Open Da&ta...", &TForm1_rec::OpenData1Click);
    N1 = item(File1, "N1", "Save &Data...", &TForm1_rec::N1Click);
    N2 = item(File1, "N2", "&AutoSave Data...", &TForm1_rec::N2Click);
    File1->addSeparator();
    SaveSettings1 =
        item(File1, "SaveSettings1", "Save Settings...", &TForm1_rec::SaveSettings1Click);
    RecallSettings1 =
        item(File1, "RecallSettings1", "Recall Settings...", &TForm1_rec::RecallSettings1Click);
    File1->addSeparator();
    Print1 = item(File1, "Print1", "&Print...", &TForm1_rec::Print1Click);
    PrintSetup1 = item(File1, "PrintSetup1", "P&rint Setup...", &TForm1_rec::PrintSetup1Click);
    File1->addSeparator();
    Exit1 = item(File1, "Exit1", "E&xit", &TForm1_rec::ExitClick);
    ExittoMenu1 = item(File1, "ExittoMenu1", "Exit to Menu", &TForm1_rec::ExittoMenu1Click);
    // Whether data can be saved changes while the menu is closed, so it is worked out each time
    // the menu opens.
    connect(File1, &QMenu::aboutToShow, this, &TForm1_rec::File1Click);

    Edit2 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Copy1 = item(Edit2, "Copy1", "&Copy", &TForm1_rec::Copy1Click);
    Paste1 = item(Edit2, "Paste1", "&Paste", &TForm1_rec::Paste1Click);
    connect(Edit2, &QMenu::aboutToShow, this, &TForm1_rec::Edit2Click);

    Options1 = menuBar()->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    Colors1 = item(Options1, "Colors1", "&Colors...", &TForm1_rec::Colors1Click);

    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    Markers1 = item(View1, "Markers1", "&Markers  dV && t", &TForm1_rec::Markers1Click);
    MarkersVdt1 = item(View1, "MarkersVdt1", "M&arkers  dV && dt", &TForm1_rec::MarkersVdt1Click);
    BrightGrid1 = item(View1, "BrightGrid1", "Bright &Grid", &TForm1_rec::BrightGrid1Click);
    SampleRate1 = item(View1, "SampleRate1", "Sample &Rate", &TForm1_rec::SampleRate1Click);
    for (QAction* a : {Markers1, MarkersVdt1, BrightGrid1, SampleRate1}) a->setCheckable(true);

    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help2 = item(Help1, "Help2", "&Contents", &TForm1_rec::Help2Click);
    About2 = item(Help1, "About2", "&About...", &TForm1_rec::About2Click);
}

// --- Connection -------------------------------------------------------------------------

void TForm1_rec::attach(Connection c) {
    // These six are required, and starting without one is a programming error, hence the abort.
    // The dialogs and the help file may be absent and are tested where they are used; an absent
    // model becomes the default one just below.
    if (!c.scope || !c.device || !c.panel || !c.samples || !c.pump || !c.scopePort) {
        std::fprintf(stderr, "The transient recorder was connected without the oscilloscope.\n");
        std::abort();
    }
    connection_ = std::move(c);
    if (!connection_.model) connection_.model = &recorder::scopeRecorderModel();
    const recorder::RecorderModel& m = *connection_.model;
    Help2->setVisible(!connection_.helpFile.empty());
    // The state starts on the model's volts/div row and its page.
    state_->controls.RangeRow = {m.defaultRangeRow, m.defaultRangeRow};
    state_->TraceEnd = m.pageSamples();
    state_->RecNextRow = m.pageSamples();
    for (int ch = 0; ch < 2; ++ch) {
        for (int row = 0; row < kMaxRangeRows; ++row) {
            QToolButton* b = rangeButtons[ch][row];
            const bool used = row < static_cast<int>(m.ranges.size());
            // Unused rows are hidden and not deleted, so a row number stays valid as array index
            // and as group id. With 7 ranges, rows 0 to 6 get the model's names and captions, and
            // the next line keeps row 7 from being looked up in the model.
            b->setVisible(used);
            if (!used) continue;
            const auto& r = m.ranges[static_cast<std::size_t>(row)];
            b->setObjectName(q(std::string(ch == 0 ? r.ch1Button : r.ch2Button)));
            b->setText(QString::fromLatin1(r.caption.data(), r.caption.size()));
        }
    }
    ScrollBar2->setRange(0, m.pageSamples());
    // Only the state is set here; the slider itself follows in the refreshControls() that ends
    // this method.
    state_->controls.ScrollBar = m.scrollBarStart;
    fitLayout(m);
    engine_ = std::make_unique<recorder::RecorderEngine>(
        *state_, *connection_.scope, *connection_.device, *connection_.panel, *connection_.samples,
        *connection_.pump, connection_.clocks, m);
    // The view keeps references to the state, the oscilloscope's state and the model, so all three
    // have to outlive it.
    view_ = std::make_unique<recorder::RecorderScreenView>(*state_, *connection_.scope, m);
    autosave_ = std::make_unique<recorder::AutosaveFile>(m.file);
    // The callbacks and both engine connections are in place before FormCreate() and redrawAll(),
    // so whatever these draw or change already reaches the window. Image1 also needs its screen
    // first, since setScreen() gives it its size.
    view_->changed = [this] { Image1->imageChanged(); };
    view_->channelLabel = [this](int, bool) { setLabelColours(); };
    Image1->setScreen(&view_->screen());
    engine_->connectScreen(*view_);
    engine_->connectWindow(*this);
    buildAddText();
    engine_->FormCreate();
    view_->redrawAll();
    setLabelColours();
    refreshControls();
}

// Works before attach() too: the refreshControls() call in the constructor asks for the number of
// ranges while there is no connection yet.
const recorder::RecorderModel& TForm1_rec::model() const {
    return connection_.model ? *connection_.model : recorder::scopeRecorderModel();
}

// Handlers reach the engine through this check, so a use before attach() ends with a readable
// message and not with a null pointer. Methods that may be called earlier test engine_ themselves
// and return.
recorder::RecorderEngine& TForm1_rec::engine() {
    if (!engine_) {
        std::fprintf(stderr, "The transient recorder is used before it was connected.\n");
        std::abort();
    }
    return *engine_;
}

recorder::RecorderScreenView& TForm1_rec::view() {
    // Called for its check alone. attach() makes the view together with the engine, so one test
    // covers both.
    engine();
    return *view_;
}

// The operation is used only in the message, to name the caller that came too early.
recorder::RecorderScopePort& TForm1_rec::scope(const char* operation) {
    if (!connection_.scopePort) {
        std::fprintf(stderr, "The transient recorder's %s needs the oscilloscope.\n", operation);
        std::abort();
    }
    return *connection_.scopePort;
}

// --- State shown ---------------------------------------------------------------------------

void TForm1_rec::stateChanged() {
    refreshControls();
}

// Copies in one direction only, from the state to the widgets. Because handlers call it after the
// engine, a button that Qt toggled but the engine did not accept goes back to what the state says.
void TForm1_rec::refreshControls() {
    const auto& s = *state_;
    const auto& c = s.controls;
    // setValue() emits valueChanged just as a user's drag does. With the flag set,
    // positionChange() and ScrollBar2Change() return at once; otherwise a refresh could call the
    // engine, which leads to a refresh again. The signal blockers below stop the same loop at its
    // source. Buttons need neither, since setChecked() does not emit clicked.
    refreshing_ = true;
    Label3->setText(q(s.StatusText));
    QFont font = Label3->font();
    font.setBold(s.StatusRecording != 0);
    Label3->setFont(font);
    QPalette palette = Panel2->palette();
    palette.setColor(QPalette::Window, s.StatusRecording
                                           ? QColor(Qt::red)
                                           : QApplication::palette().color(QPalette::Button));
    Panel2->setPalette(palette);
    setWindowTitle(q(s.Caption));
    SpeedButtonRun->setChecked(c.RunDown != 0);
    SpeedButtonSingle->setChecked(c.SingleDown != 0);
    SpeedButton1->setEnabled(c.PagerPreviousEnabled != 0);
    SpeedButton2->setEnabled(c.PagerNextEnabled != 0);
    // A row outside the table leaves the button that is down as it is; no button is released for
    // it.
    if (c.TimeRow >= 0 && c.TimeRow < static_cast<int>(timeButtons.size()))
        timeButtons[c.TimeRow]->setChecked(true);
    for (int ch = 0; ch < 2; ++ch) {
        if (c.RangeRow[ch] >= 0 && c.RangeRow[ch] < static_cast<int>(model().ranges.size()))
            rangeButtons[ch][c.RangeRow[ch]]->setChecked(true);
        couplingButtons[ch][static_cast<int>(c.Coupling[ch])]->setChecked(true);
        onButtons[ch]->setChecked(c.ChannelOn[ch] != 0);
        const QSignalBlocker block(positionSliders[ch]);
        positionSliders[ch]->setValue(c.Slider[ch]);
    }
    {
        const QSignalBlocker block(ScrollBar2);
        ScrollBar2->setValue(c.ScrollBar);
    }
    setLocked(c.Locked != 0);
    refreshing_ = false;
    // The engine switches its timer through the state alone, and the real timer follows here. A
    // timer setting changed in the state thus takes effect at the next refresh.
    if (s.timer.Enabled) {
        // Ticks come at least every 50 ms; the engine takes the samples its schedule has due.
        const int period = std::clamp(s.timer.IntervalMs, 1, 50);
        // A running timer with the right period is left alone. start() begins the interval anew,
        // so refreshes coming faster than the period would keep putting the next tick off. The
        // clamp turns a requested 200 ms into 50 and 0 into 1.
        if (!FastTimer1->isActive() || FastTimer1->interval() != period) FastTimer1->start(period);
    } else {
        FastTimer1->stop();
    }
}

// Locks what may not change during a recording. GroupBox1 as a whole stays enabled, so ranges,
// couplings and positions can still be set; of its controls only the two "On" buttons are locked.
void TForm1_rec::setLocked(bool locked) {
    const auto& c = state_->controls;
    GroupBox2->setEnabled(!locked);
    for (auto* b : onButtons) b->setEnabled(!locked);
    ScrollBar2->setEnabled(!locked);
    // The button that is down stays enabled while everything around it is locked, because the
    // click that releases it is still needed.
    SpeedButtonRun->setEnabled(!locked || c.RunDown);
    SpeedButtonSingle->setEnabled(!locked || c.SingleDown);
    for (QMenu* m : {Edit2, Options1, Help1, View1}) m->menuAction()->setEnabled(!locked);
    for (QAction* a : {Open1, OpenData1, Save1, Print1, PrintSetup1, N1, N2})
        a->setEnabled(!locked);
    if (locked) {
        centralWidget()->setCursor(Qt::WaitCursor);
        // Children without a cursor of their own show their parent's, so the button that can still
        // be clicked gets an explicit arrow over the wait cursor of the central widget.
        SpeedButtonRun->setCursor(c.RunDown ? Qt::ArrowCursor : Qt::WaitCursor);
        SpeedButtonSingle->setCursor(c.SingleDown ? Qt::ArrowCursor : Qt::WaitCursor);
    } else {
        centralWidget()->unsetCursor();
        SpeedButtonRun->unsetCursor();
        SpeedButtonSingle->unsetCursor();
    }
}

// The trace colours live in the oscilloscope's state, so before attach() there is nothing to paint
// with. A channel that is off is shown in mid grey, whatever its colour.
void TForm1_rec::setLabelColours() {
    if (!connection_.scope) return;
    const auto& r = connection_.scope->recorder;
    const auto paint = [](QLabel* label, bool on, uint32_t colour) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, on ? fromStored(colour) : QColor(0x80, 0x80, 0x80));
        label->setPalette(p);
    };
    paint(LabelCh1, state_->RecCh1On != 0, r.RecColors.ColorCh1);
    paint(LabelCh2, state_->RecCh2On != 0, r.RecColors.ColorCh2);
}

void TForm1_rec::message(const QString& text) {
    // When the hook is set, it takes the text and no box appears.
    if (showMessageHook) return showMessageHook(text);
    // open() returns at once, so the box lives on the heap and deletes itself when closed. The
    // caller's next lines run while it is still on the screen: N2Click(), for one, turns autosave
    // on behind its notice.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TForm1_rec::fileError(const QString& text) {
    if (connection_.fileError)
        connection_.fileError->showMessage(text);
    else
        message(text);
}

void TForm1_rec::showWarning(std::string_view text) {
    // The length is passed along because a string_view need not end in a zero byte.
    message(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1_rec::showAutosaveError(std::string_view text) {
    message(QStringLiteral("The data are not being saved:\n") +
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// --- Instrument buttons and closing ----------------------------------------------------------

void TForm1_rec::SpeedButton5Click() {
    scope("SpeedButton5Click").returnToScope(false);
    // Set before close(), because closeEvent() reads it to tell the port whether the user is
    // switching instruments or just closing. If a recording holds the close up, the value stays
    // set for the later close that Timer1 makes.
    connection_.scope->lifecycle.SwitchingMode = 1;
    if (connection_.addText) connection_.addText->hide();
    close();
    scope("SpeedButton5Click").resumeBigScreen();
}

void TForm1_rec::SpeedButton7Click() {
    // The true is the one difference in what the port is asked compared with SpeedButton5Click();
    // the order of the steps matters here for the same reason.
    scope("SpeedButton7Click").returnToScope(true);
    connection_.scope->lifecycle.SwitchingMode = 1;
    if (connection_.addText) connection_.addText->hide();
    close();
    scope("SpeedButton7Click").resumeBigScreen();
}

void TForm1_rec::SpeedButton6Click() {
    // The button marks the instrument in use. Qt releases a checkable button when it is clicked
    // again, so it is pressed back down.
    SpeedButton6->setChecked(true);
}

void TForm1_rec::SpeedButton3Click() {
    scope("SpeedButton3Click").functionGenerator();
}

void TForm1_rec::closeEvent(QCloseEvent* event) {
    // FormCloseQuery: a recording is stopped first; until it has stopped the close waits.
    if (engine_ && !state_->RecStopped && !engine_->FormCloseQuery()) {
        // The close is put off, not given up: Timer1 looks every 100 ms whether the recording has
        // stopped and then calls close() again.
        Timer1->start();
        event->ignore();
        return;
    }
    // FormClose.
    FastTimer1->stop();
    event->accept();
    hide();
    if (connection_.scopePort) {
        const bool switching = connection_.scope->lifecycle.SwitchingMode != 0;
        connection_.scopePort->recorderClosed(geometry(), switching);
    }
}

void TForm1_rec::Timer1Timer() {
    if (!state_->RecStopped) return;
    // Stopped before close(), not after it. Should closeEvent() have to wait once more, it starts
    // the timer again, and a stop placed after close() would cancel that.
    Timer1->stop();
    close();
}

void TForm1_rec::ExitClick() {
    close();
}

void TForm1_rec::ExittoMenu1Click() {
    if (connection_.scope) {
        // The menu is started before this window closes. A failed start is reported, but the
        // window closes all the same.
        const auto started =
            startProgram(connection_.scope->folders.ProgramDir / kLauncherProgram, {});
        if (!started.started)
            message(QStringLiteral("The instrument menu could not be started:\n") +
                    q(started.error));
    }
    close();
}

void TForm1_rec::Help2Click() {
    if (!connection_.scope) return;
    if (connection_.helpFile.empty()) return;
    const auto file = connection_.scope->folders.ProgramDir / "Info" / connection_.helpFile;
    // With an error_code the check returns false and does not throw, so a folder that cannot be
    // read is reported like a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        message(QStringLiteral("The help file %1 was not found.").arg(q(file.string())));
        return;
    }
    const auto started = startProgram(kHelpViewer, {file.string()});
    if (!started.started)
        message(QStringLiteral("The help file %1 could not be opened:\n%2")
                    .arg(q(file.string()), q(started.error)));
}

void TForm1_rec::About2Click() {
    if (connection_.about) connection_.about->exec();
}

void TForm1_rec::Colors1Click() {
    scope("Colors1Click").colours();
}

void TForm1_rec::SaveSettings1Click() {
    scope("SaveSettings1Click").saveSettings();
}

void TForm1_rec::RecallSettings1Click() {
    scope("RecallSettings1Click").recallSettings();
}

void TForm1_rec::File1Click() {
    // setLocked() enables this item whenever the window is unlocked; the test on SampleIndex is
    // added here as the menu opens. N1Click() applies the same limit again.
    N1->setEnabled(state_->SampleIndex > 1 && !state_->controls.Locked);
}

void TForm1_rec::Edit2Click() {
    // Looked up each time the menu opens, since other programs change the clipboard. mimeData()
    // may be null, hence the first half of the test.
    Paste1->setEnabled(QApplication::clipboard()->mimeData() &&
                       QApplication::clipboard()->mimeData()->hasImage());
}

void TForm1_rec::PrintSetup1Click() {
    if (printSetup) printSetup();
}

void TForm1_rec::Print1Click() {
    if (!view_ || !printRecorderScreen) return;
    // A model without black on white pictures prints the screen just as it is shown, so no ink has
    // to be changed and changed back.
    if (!model().blackWhitePictures) {
        printRecorderScreen(view_->screen().image());
        return;
    }
    // The page gets the screen in black on white with a grey grid; the screen's own colours
    // return when the preview closes.
    view_->setPictureInk(recorder::PictureInk::Printed);
    // A deep copy, so the page keeps its black on white whatever is drawn into the screen's image
    // afterwards.
    const QImage printed = view_->screen().image().copy();
    printRecorderScreen(printed);
    view_->setPictureInk(recorder::PictureInk::Screen);
}

// --- Recording and controls -------------------------------------------------------------------

void TForm1_rec::SpeedButtonRunClick() {
    // Qt has toggled the button before clicked arrives, so isChecked() is the state the user wants
    // and not the old one. SpeedButtonSingleClick() and channelOnClick() rely on the same.
    engine().SpeedButtonRunClick(SpeedButtonRun->isChecked());
    refreshControls();
}

void TForm1_rec::SpeedButtonSingleClick() {
    engine().SpeedButtonSingleClick(SpeedButtonSingle->isChecked());
    refreshControls();
}

void TForm1_rec::timeButtonClick(int row) {
    engine().timeButtonClick(row);
    refreshControls();
}

void TForm1_rec::rangeButtonClick(int channel, int row) {
    engine().rangeButtonClick(channel, row);
    refreshControls();
}

void TForm1_rec::couplingClick(int channel, RecCoupling coupling) {
    engine().couplingClick(channel, coupling);
    refreshControls();
}

void TForm1_rec::positionChange(int channel) {
    if (refreshing_) return;
    const int position = positionSliders[channel - 1]->value();
    // Stored before the engine is told. The refresh at the end sets the slider from the state and
    // would otherwise pull it back to where the drag began.
    state_->controls.Slider[channel - 1] = position;
    engine().positionChange(channel, position);
    refreshControls();
}

void TForm1_rec::channelOnClick(int channel) {
    engine().channelOnClick(channel, onButtons[channel - 1]->isChecked());
    setLabelColours();
    refreshControls();
}

void TForm1_rec::ScrollBar2Change() {
    if (refreshing_) return;
    // The state has to follow the slider although no refresh comes here; the next one, from
    // whatever cause, would otherwise move the slider back.
    state_->controls.ScrollBar = ScrollBar2->value();
    view().scrollTo(ScrollBar2->value());
}

// Changes the captions only; the range selected stays the same row. For a model without probes the
// request for x10 is dropped and the plain captions are set.
void TForm1_rec::setRangeCaptions(int channel, bool x10) {
    const auto& ranges = model().ranges;
    if (!model().probes) x10 = false;
    for (int row = 0; row < static_cast<int>(ranges.size()); ++row) {
        const auto& r = ranges[static_cast<std::size_t>(row)];
        const auto caption = x10 ? r.x10Caption : r.caption;
        rangeButtons[channel - 1][row]->setText(
            QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
    }
}

void TForm1_rec::scopePositionMoved(int channel, int position) {
    // Returns quietly where the window's own handlers abort, so a position sent before attach() is
    // simply ignored.
    if (!engine_) return;
    engine_->scopePositionMoved(channel, position);
    refreshControls();
}

void TForm1_rec::Colors2Click() {
    if (!engine_) return;
    // The engine is told first; then the labels and the whole image are done again, because both
    // are painted in the trace colours.
    engine_->Colors2Click(BrightGrid1->isChecked());
    setLabelColours();
    view_->redrawAll();
}

void TForm1_rec::refreshBrightGrid() {
    if (!connection_.scope) return;
    // The item first gets the inverse of the stored flag and is then flipped, so it ends up equal
    // to it: a flag of 1 gives unchecked, then checked, and BrightGrid1Click() writes 1 back. That
    // handler is called directly because setChecked() does not emit triggered.
    BrightGrid1->setChecked(connection_.scope->flags.BrightGridRec == 0);
    BrightGrid1->setChecked(!BrightGrid1->isChecked());
    BrightGrid1Click();
}

void TForm1_rec::redrawScreen() {
    if (!engine_) return;
    connection_.scope->recorder.RecScreenDirty = 1;
    view_->putsataanko();
    view_->piirrot();
}

// --- View menu --------------------------------------------------------------------------------

void TForm1_rec::Markers1Click() {
    // The two marker items exclude each other by hand, since both may also be off, which a default
    // exclusive action group would not allow. Unchecking by code emits no triggered, so the other
    // handler does not run; choosing the checked item again gives MarkerMode::Off.
    MarkersVdt1->setChecked(false);
    const auto mode =
        Markers1->isChecked() ? recorder::MarkerMode::VoltsAndTime : recorder::MarkerMode::Off;
    view().draw([mode](recorder::RecorderScreen& s) { s.setMarkerMode(mode); });
}

void TForm1_rec::MarkersVdt1Click() {
    Markers1->setChecked(false);
    const auto mode = MarkersVdt1->isChecked() ? recorder::MarkerMode::VoltsAndTimeDifference
                                               : recorder::MarkerMode::Off;
    view().draw([mode](recorder::RecorderScreen& s) { s.setMarkerMode(mode); });
}

void TForm1_rec::BrightGrid1Click() {
    if (!connection_.scope) return;
    connection_.scope->flags.BrightGridRec = BrightGrid1->isChecked() ? 1 : 0;
    view().redrawAll();
}

void TForm1_rec::SampleRate1Click() {
    auto& s = *state_;
    s.SampleRateShown = SampleRate1->isChecked() ? 1 : 0;
    if (s.SampleRateShown) {
        view().writeText(RecText::SampleRate, s.RecSampleRateText, false);
        // Remembers the text that is now on the image. RecSampleRateText may change while it is
        // shown, and the erasing call below has to be given the very text that was drawn.
        s.ShownSampleRateText = s.RecSampleRateText;
    } else {
        view().writeText(RecText::SampleRate, s.ShownSampleRateText, true);
    }
}

// --- Add Text ----------------------------------------------------------------------------------

void TForm1_rec::buildAddText() {
    Tform_9rec* dialog = connection_.addText;
    // Without the dialog a note can still come from a data file; it just cannot be edited.
    if (!dialog) return;
    dialog->shownChanged = [this](bool shown) {
        state_->RecNoteShown = shown ? 1 : 0;
        noteChanged();
    };
    dialog->transparencyChanged = [this](bool transparent) {
        state_->Note.transparent = transparent;
        noteChanged();
    };
}

void TForm1_rec::noteChanged() {
    // The text and the transparency are taken from the dialog afresh each time, so the note cannot
    // lag behind it. The position is not the dialog's: rightClick() and OpenData1Click() set it.
    if (Tform_9rec* dialog = connection_.addText) {
        state_->Note.lines.clear();
        for (const QString& line : dialog->lines())
            state_->Note.lines.push_back(line.toStdString());
        state_->Note.transparent = dialog->CheckBox1->isChecked();
    }
    // The image is cleared and rebuilt, because a note that moved or became shorter would leave
    // its old pixels standing.
    view().redrawAll();
}

void TForm1_rec::rightClick(int x, int y) {
    // Notes are placed only while no recording runs.
    if (!view_ || !state_->RecStopped) return;
    Tform_9rec* dialog = connection_.addText;
    // Three cases. With no note shown, the click sets where the next one will stand. With a note
    // shown and the dialog open, the click moves the note at once. With a note shown and the
    // dialog closed, the note stays in place and the click only opens the dialog again.
    if (!state_->RecNoteShown) {
        state_->Note.x = x;
        state_->Note.y = y;
    } else if (dialog && dialog->isVisible()) {
        state_->Note.x = x;
        state_->Note.y = y;
        noteChanged();
    }
    if (dialog) dialog->show();
}

// --- Data files --------------------------------------------------------------------------------

std::filesystem::path TForm1_rec::dataFolder() const {
    if (model().dataDialogsInCurrentFolder) {
        // If the current folder cannot be found out, the error_code overload gives an empty path
        // and does not throw.
        std::error_code ec;
        return std::filesystem::current_path(ec);
    }
    return connection_.scope ? connection_.scope->folders.UserDataFolder : std::filesystem::path();
}

std::filesystem::path TForm1_rec::pick(FileChoice choice) {
    // The hook takes the place of all the dialogs below. In either case an empty path means that
    // nothing was chosen, and the callers then return without a message.
    if (chooseFile) return chooseFile(choice);
    const QString folder = q(dataFolder().string());
    QString name;
    switch (choice) {
        case FileChoice::SaveData:
        case FileChoice::AutoSave: {
            // A dialog object is used because the static getSaveFileName() takes no default
            // suffix; with it, a typed "run1" becomes "run1.txt".
            QFileDialog dialog(this,
                               choice == FileChoice::SaveData ? QStringLiteral("Save Data")
                                                              : QStringLiteral("AutoSave Data"),
                               folder, QString::fromLatin1(kDataFilter));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                name = dialog.selectedFiles().front();
            break;
        }
        case FileChoice::OpenData:
            name = QFileDialog::getOpenFileName(this, QStringLiteral("Open Data"), folder,
                                                QString::fromLatin1(kOpenDataFilter));
            break;
        case FileChoice::SaveImage: {
            const bool bitmaps = model().bitmapImagesOnly;
            QFileDialog dialog(this, QStringLiteral("Save Image"), folder,
                               QString::fromLatin1(bitmaps ? kBitmapSaveFilter : kImageFilter));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(bitmaps ? QStringLiteral("BMP") : QStringLiteral("png"));
            dialog.selectFile(QStringLiteral("Image1"));
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                name = dialog.selectedFiles().front();
            break;
        }
        case FileChoice::OpenImage:
            name = QFileDialog::getOpenFileName(
                this, QStringLiteral("Open Image"), folder,
                QString::fromLatin1(model().bitmapImagesOnly ? kBitmapOpenFilter : kImageFilter));
            break;
    }
    return name.isEmpty() ? std::filesystem::path() : std::filesystem::path(name.toStdString());
}

void TForm1_rec::N1Click() {
    const auto file = pick(FileChoice::SaveData);
    if (file.empty()) return;
    const auto& s = *state_;
    // Repeats the limit of File1Click(), because the menu item was judged before the dialog opened
    // and timers go on firing while the dialog is up.
    if (s.SampleIndex <= 1) return;
    // The time/div and channel texts come from the state and not from the buttons that are down
    // now. The header has room for four channels; the two this window does not have stay empty.
    recorder::RecorderFileWriter writer(model().file,
                                        {s.StartStamp,
                                         s.StopStamp,
                                         s.RecordedTimeDivText,
                                         {s.RecordedCh1Text, s.RecordedCh2Text, {}, {}}});
    // The spans only point into the state's arrays and copy nothing, so the record has to stay
    // unchanged until savedFile() has made the text.
    const std::array<std::span<const uint8_t>, 2> channels = {
        std::span<const uint8_t>(s.RecCh1Samples), std::span<const uint8_t>(s.RecCh2Samples)};
    const recorder::Annotation none;
    const auto text = writer.savedFile(channels, s.SampleIndex, s.RecNoteShown ? s.Note : none);
    // A value here is the error message; an empty result means the file was written.
    if (const auto error = recorder::saveRecorderFile(file, text))
        message(QStringLiteral("The data could not be saved:\n") + q(*error));
}

void TForm1_rec::N2Click() {
    const auto file = pick(FileChoice::AutoSave);
    if (file.empty()) return;
    // The file is made before anything in the state changes. If that fails, the data file name and
    // the autosave flag keep their former values.
    if (!autosave_->create(file)) {
        message(QStringLiteral("The data file could not be made:\n") + q(autosave_->message()));
        return;
    }
    if (!autosave_->unfinished().empty()) {
        QString text;
        for (const auto& part : autosave_->unfinished())
            text += QStringLiteral(
                        "%1 holds an unfinished recording (its program ended before "
                        "the recording was stopped). It is kept; open it with "
                        "\"Open Data...\".\n")
                        .arg(q(part.string()));
        text += QStringLiteral("The next recording is written to %1 and, when it stops, to %2.")
                    .arg(q(autosave_->partPath().string()), q(file.string()));
        message(text);
    }
    state_->DataFileName = file.string();
    // The engine gets a plain pointer while the window keeps ownership. It is handed over before
    // AutoSaveOn is set, so the flag is not on before the engine has its file.
    engine().setAutosave(autosave_.get());
    state_->AutoSaveOn = 1;
    view().writeText(RecText::AutosaveOn, "AUTOSAVE ON", false);
}

void TForm1_rec::OpenData1Click() {
    const auto file = pick(FileChoice::OpenData);
    if (file.empty()) return;
    // The result holds either an error or the file with its header, first page and annotation.
    // Everything below the error branch may rely on a complete read.
    auto result = recorder::RecorderDataFile::read(model().file, file);
    if (auto* error = std::get_if<recorder::RecorderFileError>(&result)) {
        // A file that cannot be read is passed by; a file that is not a data file is named.
        if (error->kind == recorder::RecorderFileError::Kind::Rejected)
            fileError(q(error->message));
        return;
    }
    auto& read = std::get<recorder::RecorderFileRead>(result);
    auto& s = *state_;
    auto& scopeState = *connection_.scope;
    DataFileName = file.string();
    s.DataFileName = DataFileName;
    // Kept for the two pager buttons, which read the further pages from it. A failed read has
    // returned above, so the file opened before stays in use with its pages.
    dataFile_ = read.file;

    // The annotation of the file, or none.
    if (read.annotation) {
        const auto& a = *read.annotation;
        s.Note.lines = a.lines;
        // An annotation without a position is placed at the geometry's ScreenX0 and ScreenY0. One
        // that says nothing about transparency keeps the setting in force.
        s.Note.x = a.x.value_or(scopeState.display.geometry.ScreenX0);
        s.Note.y = a.y.value_or(scopeState.display.geometry.ScreenY0);
        if (a.transparent) s.Note.transparent = *a.transparent;
        s.RecNoteShown = 1;
        if (Tform_9rec* dialog = connection_.addText) {
            // Only the dialog's copy loses its empty lines at the end: "a", "", "" becomes "a",
            // while an empty line between two texts stays. The note in the state keeps them all.
            QStringList lines;
            for (const auto& line : a.lines) lines.push_back(q(line));
            while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
            // The text goes in before the checkbox. If changing the box leads to noteChanged(),
            // that method takes the lines from the dialog and has to find the new ones there.
            dialog->setLines(lines);
            dialog->CheckBox1->setChecked(s.Note.transparent);
            dialog->textPlaced(true);
        }
    } else if (s.RecNoteShown) {
        s.RecNoteShown = 0;
        if (connection_.addText) connection_.addText->textPlaced(false);
    }

    // The probes, time/div and volts/div the file was recorded with.
    for (int ch = 1; ch <= 2; ++ch)
        scope("OpenData1Click").pressProbe(ch, read.header.probeX10[ch - 1]);
    // The settings go through the same engine calls as clicks on the buttons, so a loaded file and
    // a click follow one path. The probes were set just above, because the volts of a range depend
    // on the probe factor as well.
    engine().timeButtonClick(read.header.timeDiv);
    engine().rangeButtonClick(1, read.header.range[0]);
    engine().rangeButtonClick(2, read.header.range[1]);

    s.RecCh1Shift = 0;
    s.RecCh2Shift = 0;
    scopeState.lifecycle.DisplayStateBits &= ~kRecordShownBit;
    showPage(read.page, false);
    view().kursoriaika();
}

// A page is put in place between the engine's aloitus() and lopetus(), the same pair for a file's
// first page and for paging. LoadingFile and Paging hold across both calls and are cleared right
// after, so they cannot carry over into the next recording.
void TForm1_rec::showPage(const recorder::RecorderPage& page, bool paging) {
    auto& s = *state_;
    s.LoadingFile = 1;
    s.Paging = paging ? 1 : 0;
    engine().aloitus();
    const int pageSamples = model().pageSamples();
    const int scratchEnd = model().scratchEnd();
    const auto fill = [&](std::array<uint8_t, recorder::kRecordEntries>& to,
                          const std::vector<uint8_t>& from) {
        // Entries 0 to scratchEnd inclusive are emptied first, hence the + 1, so a short page
        // leaves nothing of the former one behind it. With 300 entries on a page of 500, entries 0
        // to 299 are copied and those after them stay kNoSample; a longer vector is cut at the
        // page's end.
        std::fill(to.begin(), to.begin() + scratchEnd + 1, recorder::kNoSample);
        std::copy_n(from.begin(), std::min<size_t>(from.size(), size_t(pageSamples)), to.begin());
    };
    fill(s.RecCh1Samples, page.entries[0]);
    fill(s.RecCh2Samples, page.entries[1]);
    // The trace ends where the recording did.
    s.TraceEnd = std::min(page.recorded, pageSamples);
    engine().lopetus();
    s.LoadingFile = 0;
    s.Paging = 0;
    // The reading position comes from the page itself. The pager buttons hand it back to the file
    // for the next step, so it has to match the page on the screen.
    s.RecNextRow = static_cast<int32_t>(page.position);
    s.NextPageAvailable = page.nextEnabled ? 1 : 0;
    // Set in the state and not on the buttons; the refresh below enables or greys them.
    s.controls.PagerNextEnabled = page.nextEnabled ? 1 : 0;
    s.controls.PagerPreviousEnabled = page.previousEnabled ? 1 : 0;
    refreshControls();
}

void TForm1_rec::SpeedButton2Click() {
    // There is nothing to page through until a data file has been opened. If reading fails, the
    // page on the screen and RecNextRow stay as they were, so the button can be tried again.
    if (!dataFile_) return;
    auto result = dataFile_->nextPage(state_->RecNextRow);
    if (auto* error = std::get_if<recorder::RecorderFileError>(&result)) {
        // As when opening a file, only a rejected file is named; a failed read passes without a
        // message.
        if (error->kind == recorder::RecorderFileError::Kind::Rejected)
            fileError(q(error->message));
        return;
    }
    showPage(std::get<recorder::RecorderPage>(result), true);
    view().kursoriaika();
}

void TForm1_rec::SpeedButton1Click() {
    if (!dataFile_) return;
    // Gets the same position as nextPage(); the step back is worked out by the data file, not
    // here.
    auto result = dataFile_->previousPage(state_->RecNextRow);
    if (auto* error = std::get_if<recorder::RecorderFileError>(&result)) {
        if (error->kind == recorder::RecorderFileError::Kind::Rejected)
            fileError(q(error->message));
        return;
    }
    showPage(std::get<recorder::RecorderPage>(result), true);
    view().kursoriaika();
}

// --- Images ------------------------------------------------------------------------------------

void TForm1_rec::SaveClick() {
    auto file = pick(FileChoice::SaveImage);
    if (file.empty()) return;
    std::string extension = file.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a char above 127 can be. A name ending in ".PNG" then counts as ".png".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool bitmaps = model().bitmapImagesOnly;
    // The dialog adds a suffix by itself, so this serves paths that reach here without one, such
    // as from the chooseFile hook.
    if (bitmaps && extension.empty()) file += ".BMP";
    // The ending picks the format: ".png" gives PNG and any other ending BMP. A model limited to
    // bitmaps writes BMP in every case.
    const char* format = extension == ".png" && !bitmaps ? "PNG" : "BMP";
    QImage picture = view().screen().image();
    if (model().blackWhitePictures) {
        // Saved in black on white with a silver grid, then drawn again in colour.
        view().setPictureInk(recorder::PictureInk::Saved);
        // Copied while the black on white is still there; the next line draws the screen in its
        // own colours again.
        picture = view().screen().image().copy();
        view().setPictureInk(recorder::PictureInk::Screen);
    }
    if (!picture.save(q(file.string()), format))
        message(QStringLiteral("The image could not be saved as %1.").arg(q(file.string())));
}

void TForm1_rec::OpenClick() {
    const auto file = pick(FileChoice::OpenImage);
    if (file.empty()) return;
    QImage picture;
    if (!picture.load(q(file.string()))) {
        message(QStringLiteral("%1 is not a picture that can be read.").arg(q(file.string())));
        return;
    }
    // The picture is only in the image and not in the state, so the next redrawAll() replaces it
    // with the recording.
    view().draw([&picture](recorder::RecorderScreen& s) { s.drawPicture(picture); });
}

void TForm1_rec::Copy1Click() {
    // The clipboard gets the screen in the colours shown, for every model; only saving and
    // printing change the ink.
    QApplication::clipboard()->setImage(view().screen().image());
}

void TForm1_rec::Paste1Click() {
    const QImage pasted = QApplication::clipboard()->image();
    view().draw([&pasted](recorder::RecorderScreen& s) {
        // The clipboard may have lost its picture since the menu opened. image() then returns a
        // null image, and the screen is only marked dirty.
        if (!pasted.isNull())
            s.drawPicture(pasted);
        else
            s.markDirty();
    });
}

}  // namespace vaskoria
