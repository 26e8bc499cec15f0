/*
 * Builds the function generator's main window and links its widgets to GeneratorPanel. User
 * actions go from Qt signals to panel_, and panel_ answers through port methods that set buttons
 * and sliders with signals blocked, so that nothing loops back. The rest of the program enters
 * through other port methods, which mostly end in panel_ calls or state_ fields. The controls are
 * built before panel_ exists, so the building steps must not fire a signal that uses it. A timer
 * drives panel_ with the clock, and closing stores the window places and hides the window.
 */
#include "generator/ui/generator_panel_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>

#include "generator/core/synthesis.h"
#include "generator/render/curve.h"
#include "generator/ui/generator_about_box.h"
#include "generator/ui/generator_speed_dialog.h"
#include "generator/ui/more_functions_dialog.h"

namespace vaskoria {

namespace {

// Fifty turns a second for panel_->tick. The time given with each turn comes from clock_, so a
// late timeout delays a turn but does not falsify the time.
constexpr int kTickMs = 20;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// A label does not paint its own background by default; auto fill makes this one show the
// profile's colour. QColor ignores the alpha of a QRgb, so the profile's values need no opaque
// alpha byte.
QLabel* readout(QWidget* parent, const char* name, int pointSize, bool bold,
                const GeneratorProfile& profile) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(QRgb(profile.readoutBackground)));
    palette.setColor(QPalette::WindowText, QColor(QRgb(profile.readoutText)));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setCheckable(true);
    return button;
}

// Shows a state without reporting it: toggled is blocked, so panel_ does not get back a change it
// has just made. A null button is skipped, which covers a buttonFor that finds none.
void setChecked(QAbstractButton* button, bool down) {
    if (!button) return;
    const QSignalBlocker block(button);
    button->setChecked(down);
}

// valueChanged is connected to panel_; without the block, a position set by panel_ would come back
// to it as if the user had moved the slider. The slider itself clamps the position to its range.
void setPosition(QSlider* slider, int position) {
    const QSignalBlocker block(slider);
    slider->setValue(position);
}

// The index is the place in the six-button arrays further down, so the enumerators have to follow
// SpeedButton1 to SpeedButton6.
GeneratorPanelWindowPort::DialogButton dialogButtonFor(int index) {
    return static_cast<GeneratorPanelWindowPort::DialogButton>(index);
}

// The frequency-range buttons' codes, by caption.
int32_t rangeCode(GeneratorPanelPort::FrequencyRange range) {
    using R = GeneratorPanelPort::FrequencyRange;
    static constexpr std::pair<R, int32_t> kCodes[] = {{R::R0_1, 1},  {R::R1, 2},  {R::R10, 3},
                                                       {R::R100, 4},  {R::R1k, 5}, {R::R10k, 6},
                                                       {R::R100k, 7}, {R::R2M, 8}};
    for (const auto& [r, code] : kCodes)
        if (r == range) return code;
    // A value outside the table falls back to code 5, the 1k range, which is also the button down
    // when the window is built.
    return 5;
}

// Two port interfaces name the same buttons with separate enums; this maps one onto the other so
// that both reach their widget through buttonFor. MoreFunctions leaves the switch and shares the
// final return, which also catches values outside the enum.
GeneratorPanelPort::Button portButton(GeneratorPanelWindowPort::Button button) {
    using V = GeneratorPanelWindowPort::Button;
    using P = GeneratorPanelPort::Button;
    switch (button) {
        case V::Sine:
            return P::Sine;
        case V::Square:
            return P::Square;
        case V::Triangle:
            return P::Triangle;
        case V::MoreFunctions:
            break;
    }
    return P::MoreFunctions;
}

}  // namespace

// Built in order of dependence: the dialogs before the connections that use their buttons, the
// widgets before panel_, which gets this window as its port and can call back into them, and the
// stored places and menu ticks after FormCreate. The state, scope, pump and device belong to the
// caller and must outlive the window.
TForm1_fgen::TForm1_fgen(const Wiring& wiring, QWidget* parent)
    : QMainWindow(parent),
      state_(wiring.state),
      scope_(wiring.scope),
      pump_(wiring.pump),
      device_(wiring.device),
      moreFunctions_(wiring.moreFunctions),
      about_(wiring.about),
      speed_(wiring.speed),
      showWaveSequence_(wiring.showWaveSequence),
      waveSequencer_(wiring.waveSequencer),
      waveEditor_(wiring.waveEditor) {
    setWindowTitle(QStringLiteral("Function Generator"));
    // A dialog the program did not supply is made here as a child of the panel, so Qt deletes it
    // along with the panel. From here on the three dialog pointers are set.
    if (!moreFunctions_) moreFunctions_ = new TBtnBottomDlg1_fgen(this);
    if (!about_) about_ = new TAboutBox_fgen(this);
    if (!speed_) speed_ = new TBtnBottomDlg_fgen(this);
    about_->setModelLines(device_.profile().aboutLines);
    moreFunctions_->setRepetitionShown(device_.profile().repetition);
    moreFunctions_->setClientSize(device_.profile().moreFunctionsWidth,
                                  device_.profile().moreFunctionsHeight);
    // Repetition intervals are a few milliseconds upwards: a coarse timer would drift.
    Timer9 = new QTimer(this);
    Timer9->setTimerType(Qt::PreciseTimer);
    // The lambda looks panel_ up when it fires, so it can be connected before panel_ is made. The
    // timer stays idle until setRepetitionTimer starts it.
    connect(Timer9, &QTimer::timeout, this, [this] { panel_->Timer9Timer(); });
    buildControls();
    buildMenu();
    connectMoreFunctions();
    panel_ = std::make_unique<GeneratorPanel>(state_, scope_, *this, device_, pump_);
    clock_ = wiring.clock ? wiring.clock : [&pump = pump_] { return pump.time(); };
    tickTimer_ = new QTimer(this);
    tickTimer_->setInterval(kTickMs);
    connect(tickTimer_, &QTimer::timeout, this, [this] { panel_->tick(clock_()); });
    // One turn by hand, so that panel_ has been given the time before FormCreate runs; the timer's
    // own first turn has to wait for the event loop.
    panel_->tick(clock_());
    tickTimer_->start();
    panel_->FormCreate();
    // A place is applied only when one was stored and it has a real size; otherwise the window
    // keeps its present geometry.
    const auto placeWindow = [this](QWidget* window, GenWindow which) {
        const auto& place = panel_->fileValues().places[static_cast<int>(which)];
        if (window && place && place->width > 0 && place->height > 0)
            window->setGeometry(place->left, place->top, place->width, place->height);
    };
    placeWindow(this, GenWindow::Panel);
    placeWindow(waveSequencer_.data(), GenWindow::WaveSequence);
    placeWindow(waveEditor_.data(), GenWindow::WaveEditor);
    // This dialog is moved but not resized: closeEvent stores its place with zero width and
    // height, which placeWindow would turn down.
    if (const auto& dialog =
            panel_->fileValues().places[static_cast<int>(GenWindow::MoreFunctions)])
        moreFunctions_->move(dialog->left, dialog->top);
    // The menu handlers hang on triggered, which setChecked does not emit, so setting the ticks
    // calls neither scope_ nor panel_. That is why the scope window is hidden by a call of its own
    // below.
    HideOscilloscope1->setChecked(scope_.hideScope());
    HideOscilloscope1->setVisible(!scope_.noScope());
    SyncModeMSB1->setChecked(state_.GenSyncMsb != 0);
    if (scope_.hideScope()) scope_.showScopeWindow(false);
}

// The timers are children of the window and are deleted only after its members, panel_ among them,
// are gone. Stopped here, they cannot call it in between.
TForm1_fgen::~TForm1_fgen() {
    if (tickTimer_) tickTimer_->stop();
    if (Timer9) Timer9->stop();
}

// Runs while panel_ is still null. Each slider therefore gets its range and start value before its
// signal is connected: both setters can emit valueChanged, and the handler would use panel_ at
// once.
void TForm1_fgen::buildControls() {
    const GeneratorProfile& profile = device_.profile();
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* top = new QHBoxLayout(central);

    // Frequency group.
    auto* frequency = new QVBoxLayout;
    Image5 = readout(central, "Image5", 18, false, profile);
    Image5->setMinimumSize(157, 37);
    // Presses on the read-out go to eventFilter, which opens the hidden Edit1 in answer. The
    // offset, amplitude and VRMS read-outs are paired with their entries in the same way.
    Image5->installEventFilter(this);
    // The cover takes the read-out's place while the computation runs.
    Image5Cover = readout(central, "Image5Cover", 18, false, profile);
    Image5Cover->setMinimumSize(Image5->minimumSize());
    Image5Cover->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image5Cover->setContentsMargins(10, 10, 0, 0);
    Image5Cover->setText(QString::fromLatin1(profile.computationCoverText));
    Image5Cover->hide();
    Edit1 = new QLineEdit(central);
    Edit1->hide();
    frequency->addWidget(Image5);
    frequency->addWidget(Image5Cover);
    frequency->addWidget(Edit1);
    auto* ranges = new QHBoxLayout;
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->setExclusive(true);
    struct RangeButton {
        int32_t code;
        const char* name;
    };
    static constexpr RangeButton kRangeButtons[] = {
        {1, "SpeedButton8"}, {2, "SpeedButton7"}, {3, "SpeedButton6"}, {4, "SpeedButton5"},
        {5, "SpeedButton9"}, {6, "SpeedButton4"}, {7, "SpeedButton3"}, {8, "SpeedButton2"}};
    // The code serves twice: code - 1 is the index into device_.ranges(), so code 5 takes its
    // caption from index 4, and the code itself is the key in rangeButtons and the value sent to
    // pressRange. The device must therefore have a range for each of the codes 1 to 8.
    for (const RangeButton& r : kRangeButtons) {
        auto* button =
            toolButton(central, r.name, QString::fromLatin1(device_.ranges()[r.code - 1].caption));
        rangeGroup->addButton(button);
        rangeButtons[r.code] = button;
        ranges->addWidget(button);
        const int32_t code = r.code;
        connect(button, &QToolButton::clicked, this, [this, code] { panel_->pressRange(code); });
    }
    setChecked(rangeButtons[5], true);
    frequency->addLayout(ranges);
    TrackBar1 = new QSlider(Qt::Horizontal, central);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 90);
    TrackBar1->setValue(90);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int p) { panel_->TrackBar1Change(p); });
    frequency->addWidget(TrackBar1);
    dutyControls = new QWidget(central);
    auto* duty = new QHBoxLayout(dutyControls);
    duty->addWidget(new QLabel(QStringLiteral("Duty cycle "), dutyControls));
    dutyValue = new QLabel(QStringLiteral("50"), dutyControls);
    duty->addWidget(dutyValue);
    duty->addWidget(new QLabel(QStringLiteral("%"), dutyControls));
    TrackBar4 = new QSlider(Qt::Horizontal, dutyControls);
    TrackBar4->setObjectName(QStringLiteral("TrackBar4"));
    TrackBar4->setRange(profile.dutyMinimum, profile.dutyMaximum);
    // Half duty in either unit, to match the "50" in the label: 50 where the slider counts in
    // percent, 500 where it counts in tenths of a percent.
    TrackBar4->setValue(profile.dutyInPercent ? 50 : 500);
    TrackBar4->setTickInterval(profile.dutyTick);
    TrackBar4->setTickPosition(QSlider::TicksBelow);
    connect(TrackBar4, &QSlider::valueChanged, this, [this](int p) { panel_->TrackBar4Change(p); });
    duty->addWidget(TrackBar4);
    dutyControls->hide();
    frequency->addWidget(dutyControls);

    Panel6 = new QWidget(central);
    auto* sweep = new QGridLayout(Panel6);
    Lin = new QRadioButton(QStringLiteral("Lin"), Panel6);
    Log = new QRadioButton(QStringLiteral("Log"), Panel6);
    Lin->setChecked(true);
    Edit3 = new QLineEdit(QStringLiteral("1000"), Panel6);
    Edit4 = new QLineEdit(QStringLiteral("10000"), Panel6);
    Edit9 = new QLineEdit(QStringLiteral("1"), Panel6);
    StartSweep = new QPushButton(QStringLiteral("Start Sweep"), Panel6);
    CheckBox2 = new QCheckBox(QStringLiteral("Sweep selected waveform"), Panel6);
    Label17 = new QLabel(QStringLiteral("Hz"), Panel6);
    Label18 = new QLabel(QStringLiteral("Hz"), Panel6);
    sweep->addWidget(new QLabel(QStringLiteral("Start"), Panel6), 1, 0);
    sweep->addWidget(Edit3, 1, 1);
    sweep->addWidget(Label17, 1, 2);
    sweep->addWidget(new QLabel(QStringLiteral("Stop"), Panel6), 2, 0);
    sweep->addWidget(Edit4, 2, 1);
    sweep->addWidget(Label18, 2, 2);
    // The widgets this profile does not use are made all the same and only hidden, because
    // readSweepEdits, setSweepTexts and the connections below touch them whatever the profile.
    if (profile.sweepTimeAndMode) {
        sweep->addWidget(Lin, 0, 0);
        sweep->addWidget(Log, 0, 1);
        sweep->addWidget(new QLabel(QStringLiteral("Time"), Panel6), 3, 0);
        sweep->addWidget(Edit9, 3, 1);
        sweep->addWidget(new QLabel(QStringLiteral("s"), Panel6), 3, 2);
        sweep->addWidget(StartSweep, 4, 0, 1, 2);
        sweep->addWidget(CheckBox2, 5, 0, 1, 3);
    } else {
        // Start and stop over the sweep ranges; no time, mode or start button.
        for (QWidget* w :
             {static_cast<QWidget*>(Lin), static_cast<QWidget*>(Log), static_cast<QWidget*>(Edit9),
              static_cast<QWidget*>(StartSweep), static_cast<QWidget*>(CheckBox2)})
            w->hide();
        Edit3->setText(QStringLiteral("1"));
        Edit4->setText(QStringLiteral("2"));
        Label17->setText(QStringLiteral("kHz"));
        Label18->setText(QStringLiteral("kHz"));
        sweep->addWidget(new QLabel(QStringLiteral("Sweep range  Hz"), Panel6), 0, 0, 1, 3);
        auto* buttons = new QHBoxLayout;
        // The buttons are added in the profile's order, since setRangeButtonDown pairs the two
        // lists by index.
        for (const GenRangePanelButton& b : profile.sweepRangeButtons)
            sweepRangeButtons.push_back(panelRangeButton(Panel6, b, buttons));
        sweep->addLayout(buttons, 3, 0, 1, 3);
    }
    Panel6->hide();
    for (QLineEdit* edit : {Edit3, Edit4, Edit9})
        connect(edit, &QLineEdit::returnPressed, this, [this] { StartSweepClick(); });
    connect(StartSweep, &QPushButton::clicked, this, [this] { StartSweepClick(); });
    connect(Lin, &QRadioButton::clicked, this, [this] {
        // The entries are sent before the mode changes, so panel_ switches with the texts now on
        // screen and not with those it was last given.
        readSweepEdits();
        panel_->setSweepLog(false);
    });
    connect(Log, &QRadioButton::clicked, this, [this] {
        readSweepEdits();
        panel_->setSweepLog(true);
    });
    connect(CheckBox2, &QCheckBox::toggled, this,
            [this](bool on) { panel_->setSweepSelectedWaveform(on); });
    frequency->addWidget(Panel6);
    Panel5 = new QWidget(central);
    auto* noise = new QVBoxLayout(Panel5);
    noise->addWidget(new QLabel(QStringLiteral("Noise frequency range"), Panel5));
    if (profile.noiseNote)
        noise->addWidget(new QLabel(QString::fromLatin1(profile.noiseNote), Panel5));
    if (!profile.noiseRangeButtons.empty()) {
        auto* buttons = new QHBoxLayout;
        for (const GenRangePanelButton& b : profile.noiseRangeButtons)
            noiseRangeButtons.push_back(panelRangeButton(Panel5, b, buttons));
        noise->addLayout(buttons);
    }
    Panel5->hide();
    frequency->addWidget(Panel5);
    Panel8 = new QWidget(central);
    Panel8->hide();
    frequency->addWidget(Panel8);

    auto* waveforms = new QHBoxLayout;
    SpeedButton10 = toolButton(central, "SpeedButton10", QStringLiteral("Sine"));
    SpeedButton11 = toolButton(central, "SpeedButton11", QStringLiteral("Square"));
    SpeedButton12 = toolButton(central, "SpeedButton12", QStringLiteral("Triangle"));
    SpeedButton1 = toolButton(central, "SpeedButton1", QStringLiteral("More"));
    for (QToolButton* b : {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton1})
        waveforms->addWidget(b);
    using PortButton = GeneratorPanelPort::Button;
    // Only the buttons on the panel itself are connected here; the one for Sweep sits in the More
    // Functions dialog and is connected in connectMoreFunctions. clicked comes after the button
    // has toggled, so down is the new state.
    for (PortButton b :
         {PortButton::Sine, PortButton::Square, PortButton::Triangle, PortButton::MoreFunctions})
        connect(static_cast<QToolButton*>(buttonFor(b)), &QToolButton::clicked, this,
                [this, b](bool down) { clickWaveform(b, down); });
    frequency->addLayout(waveforms);
    top->addLayout(frequency);

    // Output group.
    auto* output = new QGridLayout;
    preview = new QLabel(central);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    output->addWidget(preview, 0, 0, 5, 1);
    auto* scale = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        scaleLabels.push_back(new QLabel(central));
        scale->addWidget(scaleLabels.back());
    }
    output->addLayout(scale, 0, 1, 5, 1);
    attenuationNote1 = new QLabel(central);
    attenuationNote2 = new QLabel(central);
    output->addWidget(attenuationNote1, 5, 0, 1, 2);
    output->addWidget(attenuationNote2, 6, 0, 1, 2);
    TrackBar2 = new QSlider(Qt::Vertical, central);
    TrackBar2->setObjectName(QStringLiteral("TrackBar2"));
    TrackBar2->setRange(0, 255);
    TrackBar2->setInvertedAppearance(true);
    TrackBar2->setValue(127);
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int p) { panel_->TrackBar2Change(p); });
    TrackBar3 = new QSlider(Qt::Vertical, central);
    TrackBar3->setObjectName(QStringLiteral("TrackBar3"));
    TrackBar3->setRange(0, 99);
    TrackBar3->setInvertedAppearance(true);
    TrackBar3->setValue(49);
    connect(TrackBar3, &QSlider::valueChanged, this, [this](int p) { panel_->TrackBar3Change(p); });
    output->addWidget(TrackBar2, 0, 2, 4, 1);
    output->addWidget(TrackBar3, 0, 3, 4, 1);
    Image7 = readout(central, "Image7", 10, profile.readoutsBold, profile);
    Image8 = readout(central, "Image8", 10, profile.readoutsBold, profile);
    Image7->installEventFilter(this);
    Image8->installEventFilter(this);
    Edit5 = new QLineEdit(central);
    Edit6 = new QLineEdit(central);
    Edit5->hide();
    Edit6->hide();
    amplitudeLabel = new QLabel(QStringLiteral("Vpp"), central);
    output->addWidget(Image7, 4, 2);
    output->addWidget(Edit5, 5, 2);
    output->addWidget(Image8, 4, 3);
    output->addWidget(Edit6, 5, 3);
    output->addWidget(amplitudeLabel, 4, 4);
    Panel9 = new QWidget(central);
    auto* vrms = new QHBoxLayout(Panel9);
    Image1 = readout(Panel9, "Image1", 10, profile.readoutsBold, profile);
    Image1->installEventFilter(this);
    Edit8 = new QLineEdit(Panel9);
    Edit8->hide();
    vrms->addWidget(Image1);
    vrms->addWidget(Edit8);
    vrms->addWidget(new QLabel(QStringLiteral("VRMS"), Panel9));
    Panel9->hide();
    output->addWidget(Panel9, 6, 2, 1, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("-40dB"), central);
    // toggled, unlike clicked, also answers a change made by code, so the labels and panel_ follow
    // the tick however it was changed.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        applyAttenuationLabels(on);
        panel_->CheckBox1Click(on);
    });
    output->addWidget(CheckBox1, 7, 0);
    CheckBox1->setVisible(profile.attenuator);
    attenuationNote1->setVisible(profile.attenuator);
    attenuationNote2->setVisible(profile.attenuator);
    SpeedButton34 = toolButton(central, "SpeedButton34", QStringLiteral("Filter On"));
    SpeedButton34->setChecked(true);
    SpeedButton34->hide();
    connect(SpeedButton34, &QToolButton::clicked, this,
            [this](bool down) { panel_->SpeedButton34Click(down); });
    Label22 = new QLabel(central);
    Label22->hide();
    output->addWidget(SpeedButton34, 7, 2);
    output->addWidget(Label22, 7, 3, 1, 2);
    top->addLayout(output);
    applyAttenuationLabels(false);

    // The text is copied and the entry hidden before the handler runs, so whatever the handler
    // shows, a message or a new read-out, appears with the entry already gone.
    auto enter = [this](QLineEdit* edit, auto handler) {
        connect(edit, &QLineEdit::returnPressed, this, [this, edit, handler] {
            const std::string typed = edit->text().toStdString();
            edit->hide();
            handler(typed);
        });
    };
    enter(Edit1, [this](const std::string& t) { panel_->enterFrequency(t); });
    enter(Edit5, [this](const std::string& t) { panel_->enterOffset(t); });
    enter(Edit6, [this](const std::string& t) { panel_->enterAmplitude(t); });
    enter(Edit8, [this](const std::string& t) { panel_->enterVrms(t); });
}

void TForm1_fgen::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    HideOscilloscope1 = options->addAction(QStringLiteral("&Hide Oscilloscope"));
    HideOscilloscope1->setCheckable(true);
    connect(HideOscilloscope1, &QAction::triggered, this, [this](bool checked) {
        scope_.setHideScope(checked);
        scope_.showScopeWindow(!checked);
    });
    Calibrate1 =
        options->addAction(QStringLiteral("&Fine Tune..."), this, [this] { Calibrate1Click(); });
    if (device_.profile().hardwareSetupItem) {
        HardwareSetup1 = options->addAction(QStringLiteral("Hardware &Setup..."), this,
                                            [this] { HardwareSetup1Click(); });
        options->addSeparator();
    }
    FixedNegativePeak1 = options->addAction(
        QStringLiteral("Peak Offset (Negative peak at offset voltage && max 5Vpp)"));
    FixedNegativePeak1->setCheckable(true);
    connect(FixedNegativePeak1, &QAction::triggered, this, [this] { FixedNegativePeak1Click(); });
    GroundFixedNegativePeak1 =
        options->addAction(QStringLiteral("Auto Offset (Negative peak at 0V)"));
    GroundFixedNegativePeak1->setCheckable(true);
    connect(GroundFixedNegativePeak1, &QAction::triggered, this,
            [this] { GroundFixedNegativePeak1Click(); });
    SyncModeMSB1 = options->addAction(QStringLiteral("Sync Mode MSB"));
    SyncModeMSB1->setCheckable(true);
    SyncModeMSB1->setVisible(device_.profile().syncModeMsb);
    connect(SyncModeMSB1, &QAction::triggered, this, [this] {
        panel_->SyncModeMSB1Click();
        // The click has already flipped the tick. It is set again from the state, so it shows what
        // panel_ settled on, even if that is no change.
        SyncModeMSB1->setChecked(state_.GenSyncMsb != 0);
    });
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(QStringLiteral("&Wave Editor"), this, [this] { scope_.showWaveEditor(); });
    BodePlot1 = tools->addAction(QStringLiteral("&Bode Plotter"), this, [this] {
        if (device_.profile().bodeClearsLogicAnalyzer) scope_.clearLogicAnalyzer();
        scope_.showCircuitAnalyser();
    });
    WaveSequence1 = tools->addAction(QStringLiteral("Wave &Sequence"), this, [this] {
        // An empty function means that no sequencer was wired; choosing the item then ends the
        // program, as qFatal does not return.
        if (!showWaveSequence_) qFatal("the wave sequencer is not connected to the panel");
        showWaveSequence_();
    });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    Contents1 = help->addAction(QStringLiteral("&Contents"), this, [this] {
        const std::filesystem::path file = scope_.programDir() / device_.profile().helpFile;
        if (helpOpener)
            helpOpener(file);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    About1 = help->addAction(QStringLiteral("&About"), this, [this] { About1Click(); });
}

void TForm1_fgen::connectMoreFunctions() {
    QToolButton* buttons[6] = {moreFunctions_->SpeedButton1, moreFunctions_->SpeedButton2,
                               moreFunctions_->SpeedButton3, moreFunctions_->SpeedButton4,
                               moreFunctions_->SpeedButton5, moreFunctions_->SpeedButton6};
    for (int i = 0; i < 6; ++i) {
        connect(buttons[i], &QToolButton::clicked, this, [this, i](bool down) {
            // Index 2 is the sweep button: panel_ gets the start, stop and time texts before the
            // sweep is switched.
            if (i == 2) readSweepEdits();
            panel_->moreFunctionsButton(dialogButtonFor(i), down);
        });
    }
    // repe1Click: the entry and its unit follow the box; ticked starts from the entry's text.
    connect(moreFunctions_->repe1, &QCheckBox::clicked, this, [this](bool on) {
        moreFunctions_->Edit10->setEnabled(on);
        moreFunctions_->Label26->setEnabled(on);
        panel_->setRepetition(on, moreFunctions_->Edit10->text().toStdString());
    });
    // Edit10KeyDown (Enter): starts from the text and drops the caret.
    connect(moreFunctions_->Edit10, &QLineEdit::returnPressed, this, [this] {
        panel_->setRepetition(true, moreFunctions_->Edit10->text().toStdString());
        // A disabled widget loses the keyboard focus, and enabling it again does not give the
        // focus back.
        moreFunctions_->Edit10->setEnabled(false);
        moreFunctions_->Edit10->setEnabled(true);
    });
    // "Close": hidden, and the panel repainted.
    connect(moreFunctions_->BitBtn1, &QPushButton::clicked, this, [this] {
        moreFunctions_->hide();
        update();
    });
    // The speed dialog's choice goes to the model as it is clicked.
    connect(speed_->RadioButton1, &QRadioButton::clicked, this,
            [this] { state_.GenLptSpeedSlow = 0; });
    connect(speed_->RadioButton2, &QRadioButton::clicked, this,
            [this] { state_.GenLptSpeedSlow = 1; });
}

// The scale follows the -40 dB switch: 40 dB is a voltage ratio of 10^(40/20) = 100, so +10
// becomes +0.1 and +5 becomes +0.05. Only labels change here; CheckBox1's handler tells panel_
// separately.
void TForm1_fgen::applyAttenuationLabels(bool attenuated) {
    static const char* kPlain[5] = {"+10", "+5", "0", "-5", "-10"};
    static const char* kAttenuated[5] = {"+0.1", "+0.05", "0", "-0.05", "-0.1"};
    for (int i = 0; i < 5; ++i) {
        scaleLabels[i]->setText(QString::fromLatin1(attenuated ? kAttenuated[i] : kPlain[i]));
        scaleLabels[i]->setStyleSheet(attenuated ? QStringLiteral("color: red")
                                                 : QStringLiteral("color: black"));
    }
    attenuationNote1->setText(attenuated ? QStringLiteral("Output voltage is attenuated")
                                         : QStringLiteral("Output voltage NOT attenuated."));
    attenuationNote2->setText(attenuated ? QStringLiteral("by a factor of 100.") : QString());
}

// The entries are not followed while the user types. The sweep button, the Lin and Log buttons,
// Start Sweep and the panels' range buttons call this first, so that panel_ acts on the texts on
// screen. Edit9 is sent even where the profile hides it.
void TForm1_fgen::readSweepEdits() {
    panel_->setSweepTexts(Edit3->text().toStdString(), Edit4->text().toStdString(),
                          Edit9->text().toStdString());
}

// A press on a read-out opens its entry, filled with the present value, and then goes on to the
// base class, so it is not consumed. A read-out whose condition fails opens nothing: the frequency
// cannot be opened for typing during noise or a sweep, nor the offset while auto offset is on.
bool TForm1_fgen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QMainWindow::eventFilter(watched, event);
    if (watched == Image5 && !state_.GenNoiseOrSweep) {
        // Rounded to four decimals, then written with up to 12 significant digits: 1234.56789
        // gives 1234.5679, and 1000 stays 1000 because the g format drops trailing zeros.
        Edit1->setText(
            QString::number(std::round(state_.GenFrequency[0] * 10000.0) / 10000.0, 'g', 12));
        Edit1->show();
        Edit1->setFocus();
    } else if (watched == Image7 && !state_.GenAutoOffset) {
        Edit5->setText(QString::number(std::min(offsetVolts(state_.GenOffsetCode), 5.0), 'f', 2));
        Edit5->show();
        Edit5->setFocus();
    } else if (watched == Image8) {
        // In these two cases the entry offers half the stored value, so 10 Vpp appears as 5.00.
        const bool half = state_.GenWaveform == 9 || state_.GenPeakOffset;
        Edit6->setText(QString::number(state_.GenAmplitudeVpp / (half ? 2.0 : 1.0), 'f', 2));
        Edit6->show();
        Edit6->setFocus();
    } else if (watched == Image1) {
        // The RMS value of a sine from its peak-to-peak value: 10 Vpp is 5 V peak, and 5 / 1.41421
        // gives 3.536.
        Edit8->setText(QString::number(state_.GenAmplitudeVpp / 2.0 / std::sqrt(2.0), 'f', 3));
        Edit8->show();
        Edit8->setFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- GeneratorPanelWindowPort ----------------------------------------------------------------

void TForm1_fgen::showFrequencyText(const std::string& t) {
    Image5->setText(text(t));
}

// The colour is written on each call, so the text leaves grey again on the first call with grey
// false.
void TForm1_fgen::showOffsetText(const std::string& t, bool grey) {
    Image7->setText(text(t));
    QPalette palette = Image7->palette();
    palette.setColor(QPalette::WindowText,
                     grey ? QColor(Qt::gray) : QColor(QRgb(device_.profile().readoutText)));
    Image7->setPalette(palette);
}

void TForm1_fgen::showAmplitudeText(const std::string& value, const std::string& label) {
    Image8->setText(text(value));
    amplitudeLabel->setText(text(label));
}

void TForm1_fgen::showVrmsText(const std::string& t) {
    Image1->setText(text(t));
}

void TForm1_fgen::showDutyText(const std::string& t) {
    dutyValue->setText(text(t));
}

// panel_ asks for areas and does not know the widgets behind them. MoreFunctionsDialog is a window
// of its own: it is shown here without waiting for it, unlike the About and speed dialogs, which
// run through exec.
void TForm1_fgen::setAreaVisible(Area area, bool visible) {
    switch (area) {
        case Area::SweepPanel:
            Panel6->setVisible(visible);
            break;
        case Area::NoiseNote:
            Panel5->setVisible(visible);
            break;
        case Area::DcCover:
            Panel8->setVisible(visible);
            break;
        case Area::Vrms:
            Panel9->setVisible(visible);
            break;
        case Area::DutyControls:
            dutyControls->setVisible(visible);
            break;
        case Area::FrequencySlider:
            TrackBar1->setVisible(visible);
            break;
        case Area::FilterOn:
            SpeedButton34->setVisible(visible);
            break;
        case Area::MoreFunctionsDialog:
            moreFunctions_->setVisible(visible);
            break;
    }
}

void TForm1_fgen::setButtonDown(GeneratorPanelWindowPort::Button button, bool down) {
    setChecked(buttonFor(portButton(button)), down);
}

void TForm1_fgen::setDialogButtonDown(DialogButton button, bool down) {
    QToolButton* buttons[6] = {moreFunctions_->SpeedButton1, moreFunctions_->SpeedButton2,
                               moreFunctions_->SpeedButton3, moreFunctions_->SpeedButton4,
                               moreFunctions_->SpeedButton5, moreFunctions_->SpeedButton6};
    setChecked(buttons[static_cast<int>(button)], down);
}

void TForm1_fgen::setDcButtonsEnabled(bool enabled) {
    moreFunctions_->SpeedButton5->setEnabled(enabled);
    moreFunctions_->SpeedButton6->setEnabled(enabled);
}

void TForm1_fgen::setOffsetControlsEnabled(bool enabled) {
    TrackBar2->setEnabled(enabled);
    Edit5->setEnabled(enabled);
}

// Only shows the range: setChecked does not emit clicked, so pressRange is not run again. A code
// without a main button is passed over. The two lists of panel buttons run parallel to the
// profile's lists, so one index means the same button in both.
void TForm1_fgen::setRangeButtonDown(int32_t code) {
    if (auto it = rangeButtons.find(code); it != rangeButtons.end()) setChecked(it->second, true);
    // The noise and sweep panels' buttons of the same range go down with it.
    const GeneratorProfile& profile = device_.profile();
    for (std::size_t i = 0; i < noiseRangeButtons.size(); ++i)
        if (profile.noiseRangeButtons[i].rangeCode == code) setChecked(noiseRangeButtons[i], true);
    for (std::size_t i = 0; i < sweepRangeButtons.size(); ++i)
        if (profile.sweepRangeButtons[i].rangeCode == code) setChecked(sweepRangeButtons[i], true);
}

void TForm1_fgen::setSweepUnitLabels(const std::string& unit) {
    Label17->setText(text(unit));
    Label18->setText(text(unit));
}

// Auto-exclusive buttons exclude one another through their common parent, so the noise panel's set
// and the sweep panel's set stay independent. A click sends the sweep texts before the range, so
// panel_ changes the range with the entries as they now stand.
QToolButton* TForm1_fgen::panelRangeButton(QWidget* panel, const GenRangePanelButton& b,
                                           QHBoxLayout* row) {
    auto* button = toolButton(panel, "", QString::fromLatin1(b.caption));
    button->setObjectName(QString::fromLatin1(b.caption));
    button->setAutoExclusive(true);
    button->setChecked(b.down);
    button->setVisible(b.visible);
    row->addWidget(button);
    const int32_t code = b.rangeCode;
    connect(button, &QToolButton::clicked, this, [this, code] {
        readSweepEdits();
        panel_->pressRange(code);
    });
    return button;
}

void TForm1_fgen::setFrequencySlider(int position) {
    setPosition(TrackBar1, position);
}
void TForm1_fgen::setOffsetSlider(int position) {
    setPosition(TrackBar2, position);
}
void TForm1_fgen::setAmplitudeSlider(int position) {
    setPosition(TrackBar3, position);
}
int TForm1_fgen::frequencySlider() const {
    return TrackBar1->value();
}

void TForm1_fgen::setSweepTexts(const std::string& start, const std::string& stop,
                                const std::string& time) {
    Edit3->setText(text(start));
    Edit4->setText(text(stop));
    Edit9->setText(text(time));
}

void TForm1_fgen::setCaption(const std::string& caption) {
    setWindowTitle(text(caption).trimmed());
}

// Swaps the read-out and its cover, so at most one of them is left visible by this call; while
// GenFreqDisplayOn is 0, both are hidden.
void TForm1_fgen::setComputationCover(bool covered) {
    const bool shown = state_.GenFreqDisplayOn != 0;
    Image5->setVisible(!covered && shown);
    Image5Cover->setVisible(covered && shown);
}

void TForm1_fgen::setFilterLabel(bool visible, bool on) {
    Label22->setVisible(visible);
    Label22->setText(on ? QStringLiteral("Filter is On") : QStringLiteral("Filter is Off"));
}

// Disables the central widget only: the menu bar lies outside it and stays usable.
void TForm1_fgen::setPanelEnabled(bool enabled) {
    centralWidget()->setEnabled(enabled);
}

// The curve is drawn from state_ as it stands now, so a later change to the state shows only after
// another call.
void TForm1_fgen::redrawPreview() {
    preview->setPixmap(QPixmap::fromImage(Curve(state_, device_.previewPeriodEntries())));
}

// Waits in a modal dialog until the user decides; an empty result means that nothing was chosen.
// libraryFileSink, when set, answers instead and no dialog opens.
std::optional<std::filesystem::path> TForm1_fgen::chooseLibraryFile(
    const std::filesystem::path& folder) {
    if (libraryFileSink) return libraryFileSink(folder);
    QFileDialog dialog(this, QString(), QString::fromStdString(folder.string()),
                       QStringLiteral("Library File (*.lib *.LIB);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("lib"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Starting a timer that already runs restarts it with the new interval. An empty interval ends the
// repetition.
void TForm1_fgen::setRepetitionTimer(std::optional<std::chrono::milliseconds> interval) {
    if (!interval) {
        Timer9->stop();
        return;
    }
    Timer9->start(static_cast<int>(interval->count()));
}

void TForm1_fgen::About1Click() {
    about_->exec();
}

// The ticks are taken from the state before the dialog opens. setChecked does not emit clicked, so
// this writes nothing back; a choice is stored at the moment of the user's click, and nothing is
// left to do when exec returns.
void TForm1_fgen::HardwareSetup1Click() {
    (state_.GenLptSpeedSlow ? speed_->RadioButton2 : speed_->RadioButton1)->setChecked(true);
    speed_->exec();
}

// messageSink, when set, receives the text unchanged and no box opens. For the box, carriage
// returns become line feeds so that the text breaks into lines.
void TForm1_fgen::message(const std::string& t) {
    if (messageSink) {
        messageSink(t);
        return;
    }
    QMessageBox::information(this, windowTitle(),
                             text(t).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// --- GeneratorPanelPort -----------------------------------------------------------------

QAbstractButton* TForm1_fgen::buttonFor(GeneratorPanelPort::Button button) const {
    using B = GeneratorPanelPort::Button;
    switch (button) {
        case B::Sine:
            return SpeedButton10;
        case B::Square:
            return SpeedButton11;
        case B::Triangle:
            return SpeedButton12;
        case B::MoreFunctions:
            return SpeedButton1;
        // This button belongs to the dialog and not to the panel; the constructor has made a
        // dialog if none was wired.
        case B::Sweep:
            return moreFunctions_->SpeedButton3;
    }
    return nullptr;
}

void TForm1_fgen::setButtonDown(GeneratorPanelPort::Button button, bool down) {
    setChecked(buttonFor(button), down);
}

bool TForm1_fgen::buttonDown(GeneratorPanelPort::Button button) const {
    return buttonFor(button)->isChecked();
}

// Does not press the button: it runs the handler with the state the button already has. A caller
// that wants a press first sets the state with setButtonDown, which runs no handler.
void TForm1_fgen::clickButton(GeneratorPanelPort::Button button) {
    clickWaveform(button, buttonDown(button));
}

// A waveform button's click handler, with the button's new state.
void TForm1_fgen::clickWaveform(GeneratorPanelPort::Button button, bool down) {
    using B = GeneratorPanelPort::Button;
    switch (button) {
        case B::Sine:
            panel_->SpeedButton10Click(down);
            break;
        case B::Square:
            panel_->SpeedButton11Click(down);
            break;
        case B::Triangle:
            panel_->SpeedButton12Click(down);
            break;
        case B::MoreFunctions:
            panel_->SpeedButton1Click(down);
            break;
        case B::Sweep:
            readSweepEdits();
            panel_->moreFunctionsButton(GeneratorPanelWindowPort::DialogButton::Sweep, down);
            break;
    }
}

void TForm1_fgen::pressRange(GeneratorPanelPort::FrequencyRange range) {
    panel_->pressRange(rangeCode(range));
}

void TForm1_fgen::setVisible(Control control, bool visible) {
    using Area = GeneratorPanelWindowPort::Area;
    // A control that is not in this table is ignored.
    static constexpr std::pair<Control, Area> kAreas[] = {
        {Control::FilterOnButton, Area::FilterOn},
        {Control::FrequencySlider, Area::FrequencySlider},
        {Control::DutySlider, Area::DutyControls},
        {Control::SweepPanel, Area::SweepPanel}};
    for (const auto& [c, area] : kAreas)
        if (c == control) setAreaVisible(area, visible);
}

// The two numbers are ignored: the text replaces that of the large read-out, just as in
// showFrequencyText.
void TForm1_fgen::writePreview(int, int, std::string_view t) {
    Image5->setText(text(std::string(t)));
}

// Filling the entries does not reach panel_ by itself, since they are connected only for the Enter
// key; the texts are therefore given to it as well.
void TForm1_fgen::setSweepEdits(const std::string& start, const std::string& stop,
                                const std::string& time) {
    setSweepTexts(start, stop, time);
    panel_->setSweepTexts(start, stop, time);
}

// This setter and the three after it write the state alone. No widget changes and panel_ is not
// called, so the caller has to follow with whatever shows or applies the new value.
void TForm1_fgen::setGenOutputOff(bool off) {
    state_.GenOutputOff = off ? 1 : 0;
}
void TForm1_fgen::setGenWaveform(int32_t waveform) {
    state_.GenWaveform = waveform;
}
void TForm1_fgen::setGenNoiseOrSweep(bool on) {
    state_.GenNoiseOrSweep = on ? 1 : 0;
}
void TForm1_fgen::setGenFilterOn(bool on) {
    state_.GenFilterOn = on ? 1 : 0;
}

void TForm1_fgen::set_fg(const SetFg& values) {
    panel_->set_fg({values.frequency, values.offset, values.amplitude});
}

void TForm1_fgen::Disable() {
    panel_->Disable();
}

void TForm1_fgen::StartSweepClick() {
    readSweepEdits();
    panel_->StartSweepClick();
}

void TForm1_fgen::Timer8Timer() {
    panel_->Timer8Timer();
}

bool TForm1_fgen::file3_count() {
    return panel_->file3_count(sequenceLibFile_);
}

void TForm1_fgen::startup() {
    panel_->startup();
}
void TForm1_fgen::laske() {
    panel_->laske();
}
bool TForm1_fgen::GenBusy() const {
    return state_.GenBusy != 0;
}

// Stands for a slider move made by code. The slider is set silently and panel_ is called once by
// hand, which also works when the slider already stood at position and Qt would have sent no
// signal. TrackBar4Change follows the same pattern.
void TForm1_fgen::TrackBar2Change(int position) {
    setPosition(TrackBar2, position);
    panel_->TrackBar2Change(position);
}

void TForm1_fgen::TrackBar4Change(int position) {
    setPosition(TrackBar4, position);
    panel_->TrackBar4Change(position);
}

// The key is the digit as a character, '1' and not 1. Other characters give 0, which is also a
// real position of the first three sliders.
int TForm1_fgen::trackBarPosition(char which) const {
    switch (which) {
        case '1':
            return TrackBar1->value();
        case '2':
            return TrackBar2->value();
        case '3':
            return TrackBar3->value();
        case '4':
            return TrackBar4->value();
        default:
            return 0;
    }
}

void TForm1_fgen::Calibrate1Click() {
    scope_.showFineTune();
}

void TForm1_fgen::setMenuItemEnabled(MenuItem item, bool enabled) {
    (item == MenuItem::BodePlot1 ? BodePlot1 : HideOscilloscope1)->setEnabled(enabled);
}

// Goes through closeEvent, which can refuse, so the panel may still be open afterwards.
void TForm1_fgen::closePanel() {
    close();
}

// --- the circuit analyser's part --------------------------------------------------------

void TForm1_fgen::sine_count() {
    // The qualifier selects the free function; without it the name would find this member, which
    // takes no argument. The two methods below need it for the same reason.
    vaskoria::sine_count(state_);
}
void TForm1_fgen::dcn_count() {
    vaskoria::dcn_count(state_);
}
void TForm1_fgen::dcp_count() {
    vaskoria::dcp_count(state_);
}
// The slider is moved first and silently, so pressRange is the one event panel_ sees, and the
// slider already reads 0 if panel_ asks for it.
void TForm1_fgen::pressRangeFromZero(GeneratorPanelPort::FrequencyRange range) {
    setFrequencySlider(0);
    pressRange(range);
}
// Only entry 0 of the frequencies is set; the read-out keeps its text until something writes it
// again.
void TForm1_fgen::setGenFrequency(double value) {
    state_.GenFrequency[0] = value;
}
// Answers for the large read-out alone. The flag is stored too, because setComputationCover goes
// by it and would otherwise bring a hidden read-out back.
void TForm1_fgen::showReadout(Readout readout, bool shown) {
    if (readout != Readout::Large) return;
    state_.GenFreqDisplayOn = shown ? 1 : 0;
    Image5->setVisible(shown);
}

// --- SequencerPort ------------------------------------------------------------------------

void TForm1_fgen::setScopeRunSingleEnabled(bool enabled) {
    scope_.setRunSingleEnabled(enabled);
}

void TForm1_fgen::showWarning(std::string_view t) {
    if (messageSink) {
        messageSink(std::string(t));
        return;
    }
    QMessageBox::warning(this, windowTitle(),
                         text(std::string(t)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// The two offset modes exclude each other in the menu: each handler takes its own tick from the
// state, after panel_ has acted, and clears the other's. setChecked does not emit triggered, so
// the other handler does not run.
void TForm1_fgen::FixedNegativePeak1Click() {
    panel_->FixedNegativePeak1Click();
    FixedNegativePeak1->setChecked(state_.GenPeakOffset != 0);
    GroundFixedNegativePeak1->setChecked(false);
}

void TForm1_fgen::GroundFixedNegativePeak1Click() {
    panel_->GroundFixedNegativePeak1Click();
    GroundFixedNegativePeak1->setChecked(state_.GenAutoOffset != 0);
    FixedNegativePeak1->setChecked(false);
}

// Only the looks change: no handler runs, and state_.GenWaveform stays as it was.
void TForm1_fgen::releaseWaveformButtons() {
    for (QAbstractButton* b : {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton1})
        setChecked(b, false);
}

void TForm1_fgen::pressWaveform(Waveform waveform) {
    using B = GeneratorPanelPort::Button;
    const B button = waveform == Waveform::Sine     ? B::Sine
                     : waveform == Waveform::Square ? B::Square
                                                    : B::Triangle;
    // The handler expects a button that has already changed, as after a user's click, so it is set
    // down first.
    setChecked(buttonFor(button), true);
    clickWaveform(button, true);
}

void TForm1_fgen::selectLibraryWaveform() {
    panel_->selectLibraryWaveform();
}

// Runs again when the window reappears after a close that only hid it, so panel_->shown() can be
// called many times in one life of the window.
void TForm1_fgen::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (panel_) panel_->shown();
}

void TForm1_fgen::closeEvent(QCloseEvent* event) {
    // If something called from FormClose tries to close the window again, that second event is
    // refused, so the closing steps do not start over inside themselves.
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    // The geometry of a maximized, minimized or full-screen window is not a place to restore, so
    // the stored places then stay as they are, and FormClose is told by the same flag.
    const bool normal = windowState() == Qt::WindowNoState;
    if (normal) {
        const QRect g = geometry();
        // The order is top, left, width, height, so y comes before x: a window of 800 by 600 at x
        // 100, y 50 is stored as 50, 100, 800, 600.
        panel_->fileValues().places[static_cast<int>(GenWindow::Panel)] =
            GenWindowPlace{g.top(), g.left(), g.width(), g.height()};
        const QPoint at = moreFunctions_->pos();
        // Only the position counts for this dialog; the zeros stand in for its size, and the
        // constructor does not read them.
        panel_->fileValues().places[static_cast<int>(GenWindow::MoreFunctions)] =
            GenWindowPlace{at.y(), at.x(), 0, 0};
        for (const auto& [window, which] :
             {std::pair{waveSequencer_.data(), GenWindow::WaveSequence},
              std::pair{waveEditor_.data(), GenWindow::WaveEditor}}) {
            // A window that is not there keeps the place stored for it before.
            if (!window) continue;
            const QRect w = window->geometry();
            panel_->fileValues().places[static_cast<int>(which)] =
                GenWindowPlace{w.top(), w.left(), w.width(), w.height()};
        }
    }
    const bool editorClosed = panel_->FormClose(normal);
    moreFunctions_->hide();
    // Cleared before the result is looked at, so that a refused close can be tried again later.
    closing_ = false;
    if (!editorClosed) {
        // The wave editor keeps its unsaved text: it comes to the front and the panel stays.
        scope_.showWaveEditor();
        event->ignore();
        return;
    }
    event->accept();  // hidden; freed with the program, or by the program's end below
    if (scope_.hideScope()) {
        // The flag goes down before the scope is closed, so GeneratorPanelHost::panel() already
        // gives null to whatever runs during that close. A scope that stays visible is left open,
        // and its flag is not touched.
        scope_.setGeneratorCreated(false);
        scope_.closeScopeWindow();
    }
}

}  // namespace vaskoria
