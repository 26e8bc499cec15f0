/*
 * Runs the analyser's window: it owns the settings, the table and the plot image, and turns user
 * actions into changes of these followed by a redraw. draw() rebuilds the whole image from table
 * and settings, while marker drags and the running sweep only touch up the image that is there.
 * The sweep object, made in setPorts, is stepped by sweepTimer through tickSweep and reports back
 * through this window's view methods. Ports must be set before Start is pressed; dialogs are
 * optional, and their menu items do nothing without them.
 */
#include "generator/ui/bode_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "generator/core/bode_file.h"
#include "generator/core/bode_stored_settings.h"
#include "generator/render/bode_render.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_colour_dialog.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_trace_colours_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "generator/ui/table_lines_model.h"
#include "platform/ui/help_files.h"
#include "platform/ui/screen_images.h"

namespace vaskoria {

using namespace bode;

namespace {
// The bytes are taken as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

TBode_plot::TBode_plot(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Bode Plotter"));
    resize(742, 453);
    auto* central = new QWidget;
    setCentralWidget(central);
    auto* grid = new QGridLayout(central);

    // Left column: ranges and scale.
    auto* left = new QVBoxLayout;
    auto radioGroup = [&](const char* title, std::initializer_list<const char*> captions,
                          QRadioButton** out) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        auto* l = new QVBoxLayout(box);
        // Overwritten by each call, so after both groups are built it holds the layout of
        // "Frequency Start", where setProfile may put CheckBox3.
        startGroup_ = l;
        auto* group = new QButtonGroup(box);
        int i = 0;
        for (const char* c : captions) {
            // The caller's array must have room for every caption, as nothing checks its length
            // here.
            out[i] = new QRadioButton(QString::fromLatin1(c));
            group->addButton(out[i]);
            l->addWidget(out[i++]);
        }
        left->addWidget(box);
    };
    radioGroup("Frequency Range", {"10Hz", "100Hz", "1kHz", "10kHz", "100kHz", "1MHz", "5MHz"},
               rangeButtons.data());
    radioGroup("Frequency Start", {"1Hz", "10Hz", "100Hz", "1kHz"}, startButtons.data());
    grid->addLayout(left, 0, 0, 2, 1);

    Image1 = new QLabel;
    Image1->setFixedSize(530, 300);
    // The label has no mouse signals of its own, so eventFilter picks the events up. With tracking
    // on, moves arrive without a pressed button too, and mouseMove ignores them unless a marker is
    // being dragged.
    Image1->installEventFilter(this);
    Image1->setMouseTracking(true);
    grid->addWidget(Image1, 0, 1);

    auto* right = new QVBoxLayout;
    auto* rightBox = new QWidget;
    rightBox->setLayout(right);
    {
        auto* box = new QGroupBox(QStringLiteral("Vertical Scale"));
        auto* l = new QVBoxLayout(box);
        int i = 0;
        for (const char* c : {"Volts", "10dB/div", "5dB/div", "1dB/div"}) {
            vScaleButtons[std::size_t(i)] = new QRadioButton(QString::fromLatin1(c));
            l->addWidget(vScaleButtons[std::size_t(i++)]);
        }
        right->addWidget(box);
        auto* vbox = new QGroupBox(QStringLiteral("V Range"));
        auto* vl = new QGridLayout(vbox);
        i = 0;
        // One button is made for each known range, two to a row, so index 3 lands in row 1, column
        // 1. setProfile later hides those beyond the profile's own ranges.
        for (const auto& r : kVoltsRanges) {
            vRangeButtons[std::size_t(i)] = new QRadioButton(q(std::string(r.caption)));
            vl->addWidget(vRangeButtons[std::size_t(i)], i / 2, i % 2);
            ++i;
        }
        right->addWidget(vbox);
    }
    grid->addWidget(rightBox, 0, 2);

    auto* bottom = new QGridLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("Start"));
    SpeedButton2 = new QPushButton(QStringLiteral("Stop"));
    SpeedButton3 = new QPushButton(QStringLiteral("Pause"));
    SpeedButton4 = new QPushButton(QStringLiteral("Clear All"));
    SpeedButton5 = new QPushButton(QStringLiteral("Clear Last"));
    // These three stay down when pressed and so show the sweep's state as well as changing it;
    // Stop is down at the start.
    for (auto* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setCheckable(true);
    SpeedButton2->setChecked(true);
    SpeedButton4->hide();
    SpeedButton5->hide();
    bottom->addWidget(SpeedButton1, 0, 0);
    bottom->addWidget(SpeedButton2, 0, 1);
    bottom->addWidget(SpeedButton3, 0, 2);
    bottom->addWidget(SpeedButton4, 1, 0);
    bottom->addWidget(SpeedButton5, 1, 1);
    CheckBox2 = new QCheckBox(QStringLiteral("Log. Freq. Scale"));
    CheckBox1 = new QCheckBox(QStringLiteral("Log. Freq. Steps"));
    CheckBox3 = new QCheckBox(QStringLiteral("Start from DC"));
    // Set before the handlers are connected, so these ticks cause no redraw while the window is
    // half built.
    CheckBox2->setChecked(true);
    CheckBox1->setChecked(true);
    // Starting from DC is offered only on the linear scale, since zero has no place on a
    // logarithmic axis.
    CheckBox3->setEnabled(false);
    bottom->addWidget(CheckBox2, 0, 3);
    bottom->addWidget(CheckBox1, 1, 3);
    bottom->addWidget(CheckBox3, 2, 3);
    Label1 = new QLabel;
    Label5 = new QLabel;
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label5->setFont(bold);
    bottom->addWidget(Label1, 2, 0, 1, 3);
    bottom->addWidget(Label5, 3, 0, 1, 4);
    grid->addLayout(bottom, 1, 1);
    auto* tableBox = new QVBoxLayout;
    auto* titles = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral(" Vrms"));
    titles->addWidget(new QLabel(QStringLiteral("Hz")));
    titles->addWidget(Label3);
    titles->addWidget(new QLabel(QStringLiteral("dBV")));
    Label7 = new QLabel(QStringLiteral("deg"));
    titles->addWidget(Label7);
    tableBox->addLayout(titles);
    // One line a row, unwrapped: the values stay under their headings, and only the rows in
    // view are laid out, whatever the table's length.
    Memo1 = new QListView;
    // refresh() is given no table, so each change of `table` has to be followed by tableChanged()
    // for the list to notice it.
    tableModel_ = new TableLinesModel(table, Memo1);
    Memo1->setModel(tableModel_);
    Memo1->setUniformItemSizes(true);
    Memo1->setWordWrap(false);
    Memo1->setTextElideMode(Qt::ElideNone);
    Memo1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Memo1->setFixedSize(205, 65);
    tableBox->addWidget(Memo1);
    grid->addLayout(tableBox, 1, 2);

    // Menus.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    auto* openImageItem = file->addAction(QStringLiteral("&Open Image..."), this, [this] {
        const auto name = QFileDialog::getOpenFileName(
            this, {}, q(dialogFolder().string()),
            profile_.bitmapImages
                ? QStringLiteral("Bitmap file (*.bmp) (*.bmp);;All files (*.*) (*)")
                : QStringLiteral("PNG (*.PNG) (*.png);;Bitmap (*.BMP) (*.bmp)"));
        if (!name.isEmpty()) openImage(name.toStdString());
    });
    auto* openDataItem = file->addAction(QStringLiteral("Open &Data..."), this, [this] {
        const auto name = QFileDialog::getOpenFileName(
            this, {}, q(dialogFolder().string()),
            QStringLiteral("Text file (*.txt) (*.txt);;All files (*.*) (*)"));
        if (!name.isEmpty()) openData(name.toStdString());
    });
    // The chosen filter is passed on with the name, because it decides the format when the name
    // has no extension.
    auto* saveImageItem = file->addAction(QStringLiteral("&Save Image..."), this, [this] {
        QString filter;
        const auto name = QFileDialog::getSaveFileName(
            this, {}, q(dialogFolder().string()),
            profile_.bitmapImages
                ? QStringLiteral("Bitmap file (*.bmp) (*.bmp)")
                : QStringLiteral("PNG (*.PNG) (*.png);;Bitmap file (*.bmp) (*.bmp)"),
            &filter);
        if (!name.isEmpty()) saveImageAs(name, filter);
    });
    auto* saveDataItem = file->addAction(QStringLiteral("Save &Data..."), this, [this] {
        // The dialog starts from the last data file, so saving again suggests the same name.
        auto start = lastDataFile_.empty() ? dialogFolder() : lastDataFile_;
        auto name = QFileDialog::getSaveFileName(this, {}, q(start.string()),
                                                 QStringLiteral("Text file (*.txt) (*.txt);;All "
                                                                "files (*.*) (*)"));
        if (name.isEmpty()) return;
        if (!name.contains('.')) name += QStringLiteral(".txt");
        saveData(name.toStdString());
    });
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->addAction(QStringLiteral("&Copy Image"), QKeySequence(QStringLiteral("Ctrl+C")), this,
                     &TBode_plot::copyImage);
    auto* paste =
        Edit1->addAction(QStringLiteral("&Paste Image"), QKeySequence(QStringLiteral("Ctrl+V")),
                         this, &TBode_plot::pasteImage);
    Edit1->addAction(QStringLiteral("Copy &Data"), this, &TBode_plot::copyData);
    // The clipboard can change at any time, so the item is updated just before the menu opens. The
    // first test covers a clipboard without data.
    connect(Edit1, &QMenu::aboutToShow, this, [paste] {
        paste->setEnabled(QApplication::clipboard()->mimeData() &&
                          QApplication::clipboard()->mimeData()->hasImage());
    });
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    const auto check = [&](QMenu* m, const char* caption) {
        auto* a = m->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        return a;
    };
    AutomaticVoltageScale1 = check(options, "&Automatic Voltage Scale");
    Normalize1 = check(options, "&Normalize Output by Input");
    DontClearTraces1 = check(options, "&Show Multiple Traces");
    AllowAveraging1 = check(options, "Allow Averaging");
    options->addAction(QStringLiteral("&Frequency Step Size..."), this, [this] {
        if (!frequencyStep_) return;
        // A step typed by hand may have no row; the box then keeps what it showed before.
        if (const auto row = frequencyStepRow(settings.BodeFreqStep))
            frequencyStep_->selectRow(*row);
        frequencyStep_->show();
    });
    options->addAction(QStringLiteral("&Wait Time..."), this, [this] {
        if (!waitTime_) return;
        if (const auto row = waitTimeRow(settings.BodeWaitTime))
            waitTime_->ComboBox1->setCurrentIndex(*row);
        waitTime_->show();
    });
    auto* coloursItem =
        options->addAction(QStringLiteral("&Colors..."), this, &TBode_plot::Colors1Click);
    auto* traceColoursItem = options->addAction(QStringLiteral("Colors of &Multiple Traces..."),
                                                this, &TBode_plot::ColorsofTraces1Click);
    View1 = menuBar()->addMenu(QStringLiteral("View"));
    MarkersfV1 = check(View1, "&Markers  f && V");
    MarkersfdV1 = check(View1, "M&arkers  f && dV");
    PhasePlot1 = check(View1, "&Phase Plot");
    Markersfph1 = check(View1, "Ma&rkers  f && ph");
    Markersfph1->setEnabled(false);
    AudioRange1 = check(View1, "Audio Range 30kHz");
    menuBar()->addAction(QStringLiteral("&Help"), this, &TBode_plot::Help1Click);
    // The menu items that setControlsEnabled locks during a sweep. The Edit and View menus are
    // locked whole and so are not listed.
    sweepLocked = {AutomaticVoltageScale1, traceColoursItem, openImageItem,    saveImageItem,
                   saveDataItem,           openDataItem,     DontClearTraces1, coloursItem};

    // Handlers.
    connect(SpeedButton1, &QPushButton::clicked, this, &TBode_plot::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TBode_plot::SpeedButton2Click);
    // toggled rather than clicked: Stop and sweepStarting release this button from code, and that
    // has to reach SpeedButton3Click as well.
    connect(SpeedButton3, &QPushButton::toggled, this, &TBode_plot::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TBode_plot::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TBode_plot::SpeedButton5Click);
    // clicked fires for the user only, so selectRange can set the button itself without being
    // called again.
    for (int i = 0; i < 7; ++i)
        connect(rangeButtons[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { selectRange(RangeButton(i)); });
    for (int i = 0; i < 4; ++i)
        connect(startButtons[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { selectStart(StartButton(i)); });
    for (int i = 0; i < 4; ++i)
        connect(vScaleButtons[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            // The array follows the order of the captions, so button 2 gives 5 dB a division; 0
            // stands for the volts scale.
            settings.BodeVScale = std::array{0, 10, 5, 1}[std::size_t(i)];
            draw();
        });
    // Uses the press, and only passes the index on to the oscilloscope; the tick can also be set
    // from outside, by circuitAnalyserRange.
    for (int i = 0; i < int(vRangeButtons.size()); ++i)
        connect(vRangeButtons[std::size_t(i)], &QRadioButton::pressed, this, [this, i] {
            if (pressScopeCh1Range) pressScopeCh1Range(i);
        });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { settings.BodeLogSteps = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        settings.BodeLogScale = on;
        // Disabling the box does not untick it, which is why SpeedButton1Click tests both states.
        CheckBox3->setEnabled(!on);
        draw();
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        settings.BodeStartFromDC = on;
        draw();
    });
    // Switching on runs prepareAutoScale at once and runScope a second later, through Timer1.
    // Switching off only clears the setting.
    connect(AutomaticVoltageScale1, &QAction::toggled, this, [this](bool on) {
        settings.BodeAutoScale = on;
        if (!on) return;
        if (prepareAutoScale) prepareAutoScale();
        Timer1->start();
        if (autoScaleInfo_) autoScaleInfo_->show();
    });
    connect(Normalize1, &QAction::toggled, this, [this](bool on) {
        settings.BodeNormalize = on;
        if (on && profile_.normalizeInfo)
            info(QStringLiteral("Normalize Output by Input Info:"),
                 QStringLiteral(
                     "This option normalizes the Bode Plot magnitude by the input magnitude of "
                     "the DUT.\nYou may use this option to remove the effect of the input signal "
                     "variations from the resulting magnitude plot.\nThis option is useful "
                     "especially when measuring low impedance RLC circuits, whose input "
                     "impedance varies with the frequency.\nTo use this option please do "
                     "following:\n1. Connect the second output of the DGU7700 to CH2 of the "
                     "oscilloscope.\n2. Select the Volt/div setting of CH2 to get maximum swing "
                     "of the trace on the screen but avoid clipping."));
    });
    connect(DontClearTraces1, &QAction::toggled, this, [this](bool on) {
        settings.BodeMultiTraces = on;
        showClearButtons(on);
        draw();
    });
    connect(AllowAveraging1, &QAction::toggled, this, [this](bool on) {
        settings.allowAveraging = on;
        if (on)
            info(QStringLiteral("Average Info:"),
                 QStringLiteral(
                     "You may now use the averaging option of the oscilloscope.\nAveraging "
                     "reduces noise and increases the dynamic range of the Bode Plotter.\nPlease "
                     "do following:\n1. Connect the second output of the DGU7700 to CH2 of the "
                     "oscilloscope.\n2. Select the Volt/div setting of CH2 to get maximum swing "
                     "of the trace on the screen.\nAvoid clipping if you are using the options "
                     "\"Phase Plot\" or \"Normalize Output by Input\".\n3. Put triggering "
                     "on.\n4. Select trigger source CH2.\n5. Select proper number of averages "
                     "using the Options/Average menu option of the oscilloscope.\n6. Select "
                     "proper wait time using Options/Wait Time menu option of the Bode "
                     "Plotter.\nThe wait time must be long enough to allow the waveform "
                     "stabilize on the oscilloscope screen after every frequency step."));
    });
    connect(PhasePlot1, &QAction::toggled, this, [this](bool on) {
        settings.BodePhasePlot = on;
        if (on)
            info(QStringLiteral("Phase Plot Info:"),
                 QStringLiteral(
                     "To get the Phase Plot:\nConnect the Function Generator output to both the "
                     "input of your test circuit and CH2 of the %1.\nConnect the output of "
                     "your test circuit to CH1 of the %1.\n\nThe signal level at CH2 must "
                     "be appropriate. Signal levels too small will result in noisy measurements. "
                     "Signal levels too large will result in clipping and yield incorrect "
                     "results.")
                     .arg(q(std::string(profile_.scopeName))));
        Markersfph1->setEnabled(on);
        // If the phase goes while its markers are ticked, that mode's click is sent again, so the
        // markers are dealt with before the redraw.
        if (!on && markers.ticked == MarkerMode::FPh) markerMode(MarkerMode::FPh);
        draw();
    });
    // triggered rather than toggled: markerMode sets these ticks itself, and toggled would call it
    // again from within.
    connect(MarkersfV1, &QAction::triggered, this, [this] { markerMode(MarkerMode::FV); });
    connect(MarkersfdV1, &QAction::triggered, this, [this] { markerMode(MarkerMode::FdV); });
    connect(Markersfph1, &QAction::triggered, this, [this] { markerMode(MarkerMode::FPh); });
    connect(AudioRange1, &QAction::triggered, this, [this] {
        // The settings and the choice change first; the tick, the caption of the fifth range
        // button, the start buttons and the plot are then all brought into line with them.
        toggleAudioRange(settings, choice, profile_);
        AudioRange1->setChecked(settings.BodeAudioRange);
        rangeButtons[4]->setText(settings.BodeAudioRange ? QStringLiteral("30kHz")
                                                         : QStringLiteral("100kHz"));
        rangeButtons[4]->setChecked(true);
        updateStartButtons();
        draw();
    });

    Timer1 = new QTimer(this);
    // One shot per start: switching automatic scaling on again within the second starts the wait
    // anew.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (runScope) runScope();
    });
    sweepTimer = new QTimer(this);
    // Sets only how often the sweep gets a turn. The sweep is handed the pump's clock on each
    // tick, so late timer events do not make it lose track of time.
    sweepTimer->setInterval(10);
    connect(sweepTimer, &QTimer::timeout, this, &TBode_plot::tickSweep);

    // FormCreate.
    vScaleButtons[0]->setChecked(true);
    rangeButtons[3]->setChecked(true);
    startButtons[1]->setChecked(true);
    markers = MarkerState::initial(geometry);
    updateStartButtons();
    // The graticule comes before the texts because it fills the whole image and would wipe them
    // out.
    curve_0();
    tekstit();
    showImage();
}

TBode_plot::~TBode_plot() = default;

// May be called again with other ports. The old sweep is destroyed first, and without both a scope
// and a generator there is none, in which case Stop and Pause only set their flags. The window
// keeps bare pointers, so the ports must outlive it or be replaced here.
void TBode_plot::setPorts(BodeScopePort* scope, BodeGeneratorPort* generator, EventPump* pump) {
    scope_ = scope;
    generator_ = generator;
    pump_ = pump;
    sweep_.reset();
    if (scope_ && generator_)
        sweep_ = std::make_unique<BodeSweep>(settings, table, *scope_, *generator_,
                                             static_cast<BodeSweepWindowPort&>(*this), profile_);
}

void TBode_plot::setProfile(const BodeProfile& profile) {
    profile_ = profile;
    // The sweep is given the profile when it is made, so it is made again, after profile_ has its
    // new value.
    if (sweep_) setPorts(scope_, generator_, pump_);
    resize(742, profile_.windowHeight);
    // A magnitude-only analyser offers neither the phase nor the normalising by CH2.
    PhasePlot1->setVisible(profile_.phase);
    Markersfph1->setVisible(profile_.phase);
    Label7->setVisible(profile_.phase);
    Normalize1->setVisible(profile_.normalize);
    // Hiding the item is not enough: unticking runs its handler, which clears the setting as well.
    if (!profile_.normalize) Normalize1->setChecked(false);
    showClearButtons(settings.BodeMultiTraces);
    for (std::size_t i = 0; i < rangeButtons.size(); ++i)
        rangeButtons[i]->setVisible(profile_.rangeButtons[i]);
    for (std::size_t i = 0; i < vRangeButtons.size(); ++i)
        vRangeButtons[i]->setVisible(i < profile_.ranges.size());
    // Repeats the probe state given last, because the new profile may have other captions.
    setVRangeCaptions(x10_);
    AllowAveraging1->setVisible(profile_.allowAveragingItem);
    if (!profile_.allowAveragingItem) AllowAveraging1->setChecked(false);
    Normalize1->setText(q(std::string(profile_.normalizeCaption)));
    helpFile = std::string(profile_.helpFile);
    // Adding the box to this layout takes it out of the row under the plot.
    if (profile_.startFromDcInStartGroup) startGroup_->addWidget(CheckBox3);
    // The range and start of the window's creation, now under this build's rules.
    selectRange(choice.range);
    selectStart(choice.start);
}

// "Clear Last" needs the profile's consent as well as multiple traces.
void TBode_plot::showClearButtons(bool shown) {
    SpeedButton4->setVisible(shown);
    SpeedButton5->setVisible(shown && profile_.clearLast);
}

bool TBode_plot::phaseShown() const {
    // Both are needed: setProfile only hides the phase item and leaves the setting as it was.
    return settings.BodePhasePlot && profile_.phase;
}

// A folder fixed by the profile wins over the callback; with neither, the path is empty.
std::filesystem::path TBode_plot::dialogFolder() const {
    if (!profile_.dialogFolder.empty()) return std::string(profile_.dialogFolder);
    return dataFolder ? dataFolder() : std::filesystem::path();
}

// A null pointer stands for a dialog that is not there, and each use tests for it. The callbacks
// capture this window, so the dialogs must not call them once it is gone.
void TBode_plot::setDialogs(TBtnBottomDlg_2* colours, TBtnBottomDlg_21* traceColours,
                            TOKBottomDlg_1* autoScaleInfo, TOKRightDlg_1* waitTime,
                            TOKRightDlg_2* frequencyStep, Tform_9bode* addText) {
    colours_ = colours;
    traceColours_ = traceColours;
    autoScaleInfo_ = autoScaleInfo;
    waitTime_ = waitTime;
    frequencyStep_ = frequencyStep;
    addText_ = addText;
    if (waitTime_) waitTime_->changed = [this](int row) { waitTimeChanged(settings, row); };
    if (frequencyStep_)
        frequencyStep_->changed = [this](int row, const std::string& text) {
            frequencyStepChanged(settings, row, text);
        };
    if (addText_) addText_->redraw = [this] { draw(); };
    // The colour dialog works on the window's live settings, not on a copy.
    if (colours_) colours_->setSettings(&settings);
}

void TBode_plot::info(const QString& title, const QString& text) {
    // With `message` set, the texts go there and no modal box holds up the program.
    if (message)
        message(title, text);
    else
        QMessageBox::information(this, title, text);
}

CurrentRange TBode_plot::currentRange() const {
    // Without an oscilloscope fixed values stand in, so the axes can already be drawn in the
    // constructor.
    if (!scope_) return bode::currentRange(27, 1, 0, profile_);
    return bode::currentRange(scope_->ch1VoltsDivCode(), scope_->ch1ProbeFactor(),
                              scope_->ch1ProbeDb(), profile_);
}

// `choice` must be up to date before the call: the captions depend on the chosen range, and the
// tick follows choice.start. A start without a caption is hidden for that range.
void TBode_plot::updateStartButtons() {
    const auto captions = startCaptions(choice.range, settings.BodeAudioRange, profile_);
    for (int i = 0; i < 4; ++i) {
        auto* b = startButtons[std::size_t(i)];
        b->setVisible(captions[std::size_t(i)].has_value());
        if (captions[std::size_t(i)]) b->setText(q(*captions[std::size_t(i)]));
    }
    startButtons[std::size_t(choice.start)]->setChecked(true);
}

// Settings and choice are changed first, since the buttons and the redraw read them. The button is
// ticked here too, because setProfile calls this without a click.
void TBode_plot::selectRange(RangeButton range) {
    bode::selectRange(settings, choice, range, profile_);
    rangeButtons[std::size_t(range)]->setChecked(true);
    updateStartButtons();
    draw();
}

void TBode_plot::selectStart(StartButton start) {
    bode::selectStart(settings, choice, start);
    startButtons[std::size_t(start)]->setChecked(true);
    draw();
}

void TBode_plot::showImage() {
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TBode_plot::setCaption() {
    setWindowTitle(lastDataFile_.empty()
                       ? QStringLiteral("Bode Plotter")
                       : QStringLiteral("Bode Plotter - ") + q(lastDataFile_.filename().string()));
}

void TBode_plot::curve_0() {
    // Taken from the image on every pass, so that the geometry used by the markers, strips and
    // traces fits the picture being drawn.
    geometry = PlotGeometry::of(image.width(), image.height());
    BodeCanvas(image).graticule(settings, geometry);
    // The image is the window's own plot again; openImage and pasteImage set the flag when they
    // paint over it.
    markers.foreign = false;
    setCaption();
    // Inside draw() the markers have to wait. Drawn here they would lie under the traces, and
    // draw()'s second drawing would remove them again, as the lines cancel in pairs.
    if (markers.on && !settings.BodeRunning && !redrawing_) {
        drawMarkers();
        readouts();
    }
    showImage();
}

void TBode_plot::tekstit() {
    // A "Phase Plot" kept in the settings file gives no phase legend where there is no phase.
    BodeSettings shown = settings;
    shown.BodePhasePlot = phaseShown();
    BodeCanvas(image).texts(settings, axisTexts(shown, geometry, choice, currentRange()));
    showImage();
}

// Rebuilds the picture in a fixed order: graticule, texts, traces, strips, border, markers, note.
// Since it starts from a filled image, no old marker has to be erased first, and changed colours
// or marker pens take effect without leaving remains.
void TBode_plot::draw() {
    redrawing_ = true;
    curve_0();
    redrawing_ = false;
    tekstit();
    BodeCanvas canvas(image);
    // Saved after the texts, so the strips hold the axis labels, and before the traces, which may
    // run past the plot area.
    const auto frozen = canvas.freezeStrips(geometry);
    canvas.traces(settings, planTraces(table, settings, geometry, currentRange()), phaseShown());
    canvas.restoreStrips(geometry, frozen);
    // The traces can also run over the border line, which is not part of the strips alone, so it
    // is drawn again.
    if (!settings.BodeRunning) canvas.frame(settings, geometry);
    markers.foreign = false;
    // Markers come after the traces because their lines mix with the pixels below; drawn sooner,
    // they could not be removed cleanly later. They are left out while a sweep runs.
    if (!settings.BodeRunning && markers.on) {
        drawMarkers();
        readouts();
    }
    if (addText_ && addText_->NoteShown)
        canvas.annotation(addText_->annotation(), settings.BodeColFMarker,
                          settings.BodeColBackground);
    showImage();
}

// A second call with the same markers, pens and `solid` takes the lines off again.
void TBode_plot::drawMarkers(bool solid) {
    BodeCanvas(image).markerLines(markers, pens.vMarker, pens.fMarker, solid);
}

void TBode_plot::readouts() {
    if (!markers.active()) return;
    BodeCanvas canvas(image);
    // Two pixels below the plot area, inside the bottom strip.
    const int y = image.height() - geometry.M + 2;
    // The old texts written again in the background colour, then the new ones.
    canvas.text(settings.BodeColBackground, 150, y, vReadout_);
    canvas.text(settings.BodeColBackground, 250, y, fReadout_);
    // The kept strings must be exactly what is on the image, since the next call erases by writing
    // them over in the background colour. Hence the cut to 30 characters is made before they are
    // stored.
    vReadout_ = levelReadout(markers, settings, geometry, currentRange()).substr(0, 30);
    fReadout_ = frequencyReadout(markers, settings, geometry).substr(0, 30);
    canvas.text(settings.BodeColVMarker, 150, y, vReadout_);
    canvas.text(settings.BodeColFMarker, 250, y, fReadout_);
    showImage();
}

// The old lines and texts have to go first, while `markers` still says where they are; after
// markerModeClick those positions may be lost. If markers are still on in the new state, they are
// drawn afresh.
void TBode_plot::markerMode(MarkerMode mode) {
    if (markers.active()) {
        drawMarkers();
        BodeCanvas canvas(image);
        const int y = image.height() - geometry.M + 2;
        canvas.text(settings.BodeColBackground, 150, y, vReadout_);
        canvas.text(settings.BodeColBackground, 250, y, fReadout_);
    }
    markerModeClick(markers, mode, geometry);
    // Setting the ticks from one value leaves at most one of the three on, and overrides the tick
    // that the menu click itself made.
    MarkersfV1->setChecked(markers.ticked == MarkerMode::FV);
    MarkersfdV1->setChecked(markers.ticked == MarkerMode::FdV);
    Markersfph1->setChecked(markers.ticked == MarkerMode::FPh);
    if (markers.on) {
        drawMarkers();
        readouts();
    }
    showImage();
}

void TBode_plot::mouseDown(Qt::MouseButton button, int x, int y) {
    // The right button places the note. While the note is not shown, the position is only
    // remembered; while it is shown and the dialog is open, the note moves at once; with the
    // dialog closed, the click only opens it and leaves the position alone.
    if (button == Qt::RightButton) {
        if (!addText_) return;
        if (!addText_->NoteShown) {
            addText_->NoteX = int16_t(x);
            addText_->NoteY = int16_t(y);
        } else if (addText_->isVisible()) {
            addText_->NoteX = int16_t(x);
            addText_->NoteY = int16_t(y);
            draw();
        }
        addText_->show();
        return;
    }
    // A copy is taken because markerPress changes `markers`, and the old line can only be removed
    // at its old place.
    const auto before = markers;
    const auto kind = markerPress(markers, x, y, settings.BodeRunning);
    if (kind == MarkerKind::None) return;
    const uint32_t pen = kind == MarkerKind::Frequency ? pens.fMarker : pens.vMarker;
    BodeCanvas canvas(image);
    // Grabbing turns a dotted line into a solid one: the dotted one is drawn a second time to
    // remove it, then the solid one is drawn.
    canvas.markerLine(before, kind, pen, false);
    canvas.markerLine(markers, kind, pen, true);
    showImage();
}

void TBode_plot::mouseMove(int x, int y) {
    if (!markers.dragging) return;
    const auto before = markers;
    // A false result means there is nothing new to draw. Erasing and drawing the same line would
    // be wasted work.
    if (!markerMove(markers, x, y, geometry)) return;
    const uint32_t pen = markers.kind == MarkerKind::Frequency ? pens.fMarker : pens.vMarker;
    BodeCanvas canvas(image);
    // During a drag the line is solid both before and after, so both calls pass true; a dotted
    // call would leave part of the old line.
    canvas.markerLine(before, markers.kind, pen, true);
    canvas.markerLine(markers, markers.kind, pen, true);
    // Also puts the image on the label, so no separate showImage() is needed.
    readouts();
}

void TBode_plot::mouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton || !markers.dragging) return;
    // Taken before markerRelease, which is handed `markers` to change.
    const auto kind = markers.kind;
    const uint32_t pen = kind == MarkerKind::Frequency ? pens.fMarker : pens.vMarker;
    BodeCanvas canvas(image);
    // The reverse of the press: the solid line is removed before the release and the dotted one
    // drawn after it, so at rest the line is again what drawMarkers() draws by default and can
    // remove.
    canvas.markerLine(markers, kind, pen, true);
    const bool frequency = markerRelease(markers);
    canvas.markerLine(markers, kind, pen, false);
    if (frequency && spectrumMarkerLineOn) spectrumMarkerLineOn();
    showImage();
}

// Positions within the label are used as image positions without conversion. The events are passed
// on afterwards, not swallowed.
bool TBode_plot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1) {
        auto* m = dynamic_cast<QMouseEvent*>(event);
        if (m && event->type() == QEvent::MouseButtonPress)
            mouseDown(m->button(), int(m->position().x()), int(m->position().y()));
        if (m && event->type() == QEvent::MouseMove)
            mouseMove(int(m->position().x()), int(m->position().y()));
        if (m && event->type() == QEvent::MouseButtonRelease) mouseUp(m->button());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TBode_plot::SpeedButton1Click() {
    // The ports are a precondition of the button: qFatal ends the program if one is missing. With
    // scope and generator both present, setPorts has also made sweep_, so it is used below without
    // a test.
    if (!scope_) qFatal("circuit analyser: the scope port is not connected");
    if (!generator_) qFatal("circuit analyser: the generator port is not connected");
    if (!pump_) qFatal("circuit analyser: the event pump is not connected");
    // The boxes are read only when no sweep runs, so a press during one cannot change its terms. A
    // ticked but disabled DC box counts as off.
    if (!settings.BodeRunning) {
        settings.BodeStartFromDC = CheckBox3->isChecked() && CheckBox3->isEnabled();
        settings.BodeMultiTraces = DontClearTraces1->isChecked();
    }
    sweep_->start(image.width(), image.height(), pump_->time());
    // start() may decline, and then the timer stays off.
    if (sweep_->running()) sweepTimer->start();
    // The click has already flipped the button, so it is set back to what really happened.
    SpeedButton1->setChecked(settings.BodeRunning);
}

void TBode_plot::tickSweep() {
    // A capture waits inside the scope's Single, which lets the timers run: no nested turn.
    if (!sweep_ || !pump_ || ticking_) return;
    ticking_ = true;
    // An outside request to stop is looked at before the tick, so it counts in this same turn.
    if (stopRequested && sweep_->running() && stopRequested()) sweep_->stopClick();
    sweep_->tick(pump_->time());
    ticking_ = false;
    // The timer runs only as long as the sweep; SpeedButton1Click starts it again.
    if (!sweep_->running()) sweepTimer->stop();
}

void TBode_plot::SpeedButton2Click() {
    SpeedButton2->setChecked(true);
    // If Pause was down, this also runs SpeedButton3Click(false), so the pause is lifted before
    // the stop is passed on.
    SpeedButton3->setChecked(false);
    if (sweep_)
        sweep_->stopClick();
    else
        settings.BodeStop = true;
}

// Unlike Stop, this halts the timer right away, so no further tick follows, and hides the window.
void TBode_plot::stopForRecorder() {
    SpeedButton2->setChecked(true);
    if (sweep_) sweep_->stopForRecorder();
    sweepTimer->stop();
    hide();
}

void TBode_plot::SpeedButton3Click(bool down) {
    if (sweep_)
        sweep_->pauseClick(down);
    else
        settings.BodePaused = down;
}

// With the table empty there are no traces to plan, so the graticule and texts are drawn without
// draw()'s trace pass. Resetting the index makes the next trace count from 0.
void TBode_plot::SpeedButton4Click() {
    table.clear();
    tableChanged();
    settings.BodeTraceIndex = 0;
    curve_0();
    tekstit();
}

void TBode_plot::SpeedButton5Click() {
    if (table.empty()) return;
    clearLast(table);
    tableChanged();
    // A trace cannot be lifted off the pixels it covers, so the whole picture is built again from
    // the shortened table.
    draw();
}

// Shows a range chosen on the oscilloscope. An index outside the profile's ranges, negative ones
// included, leaves the tick alone, but the redraw still takes place if asked for.
void TBode_plot::circuitAnalyserRange(int index, bool redraw) {
    if (index >= 0 && std::size_t(index) < profile_.ranges.size())
        vRangeButtons[std::size_t(index)]->setChecked(true);
    if (redraw) draw();
}

void TBode_plot::setVRangeCaptions(bool x10) {
    // Remembered for setProfile, which writes the captions again.
    x10_ = x10;
    for (std::size_t i = 0; i < profile_.ranges.size() && i < vRangeButtons.size(); ++i) {
        const auto& r = profile_.ranges[i];
        // A range without a probe caption keeps its own.
        vRangeButtons[i]->setText(
            q(std::string(x10 && !r.x10Caption.empty() ? r.x10Caption : r.caption)));
    }
}

// Asks the sweep to stop and gives it one turn at once instead of waiting for the timer. If the
// close arrives in the middle of a turn, tickSweep returns immediately and the turn under way goes
// on.
void TBode_plot::closeEvent(QCloseEvent* event) {
    SpeedButton2Click();
    tickSweep();
    event->accept();
}

// --- The sweep's view ---------------------------------------------------------------

void TBode_plot::setStatus(const std::string& text) {
    Label1->setText(q(text));
}
void TBode_plot::setMessage(const std::string& text) {
    Label5->setText(q(text));
}
void TBode_plot::setUnitLabel(const std::string& text) {
    Label3->setText(q(text));
}

// Stop and Pause are missing from the list on purpose of use: they must work while the rest is
// locked. The voltage range buttons are not touched either.
void TBode_plot::setControlsEnabled(bool enabled) {
    for (auto* a : sweepLocked) a->setEnabled(enabled);
    Edit1->setEnabled(enabled);
    View1->setEnabled(enabled);
    SpeedButton1->setEnabled(enabled);
    for (auto* b : rangeButtons) b->setEnabled(enabled);
    for (auto* b : startButtons) b->setEnabled(enabled);
    // The vertical scale stays usable during a sweep unless automatic scaling is on. Unlocking
    // below does not ask about that setting, so the buttons cannot stay locked after the sweep.
    if (!enabled && settings.BodeAutoScale)
        for (auto* b : vScaleButtons) b->setEnabled(false);
    if (enabled)
        for (auto* b : vScaleButtons) b->setEnabled(true);
    // Unlocking must not offer DC on the logarithmic scale, so the rule of the CheckBox2 handler
    // is applied here too.
    CheckBox3->setEnabled(enabled && !settings.BodeLogScale);
}

// Prepares the picture that the sweep then draws on line by line: with redrawAll the earlier
// traces are kept, otherwise the plot starts empty.
void TBode_plot::sweepStarting(bool redrawAll) {
    if (redrawAll) {
        draw();
    } else {
        curve_0();
        tekstit();
    }
    // Taken after the drawing above, so the strips hold the current labels; traceLine puts them
    // back after each segment.
    strips_ = BodeCanvas(image).freezeStrips(geometry);
    stripsFrozen_ = true;
    setControlsEnabled(false);
    SpeedButton2->setChecked(false);
    // If Pause was down, its toggled signal also tells the sweep that the pause is over.
    SpeedButton3->setChecked(false);
    SpeedButton4->hide();
    SpeedButton5->hide();
    Label1->show();
}

void TBode_plot::sweepFinished() {
    SpeedButton2->setChecked(true);
    SpeedButton1->setChecked(false);
    // Restores the margins a last time; clearing the flag keeps these strips from being pasted
    // over later pictures.
    if (stripsFrozen_) BodeCanvas(image).restoreStrips(geometry, strips_);
    stripsFrozen_ = false;
    setControlsEnabled(true);
    // Brings back the clear buttons that sweepStarting hid, if multiple traces are on.
    showClearButtons(settings.BodeMultiTraces);
    showImage();
}

// Adds one segment straight to the image, without a redraw of the table. Phase segments are
// dotted. A segment may leave the plot area, so the frozen strips are pasted over it before the
// image is shown.
void TBode_plot::traceLine(bool phase, int x0, int y0, int x1, int y1) {
    BodeCanvas(image).line(pen_, phase, x0, y0, x1, y1);
    if (stripsFrozen_) BodeCanvas(image).restoreStrips(geometry, strips_);
    showImage();
}

void TBode_plot::tableChanged() {
    tableModel_->refresh();
}

// --- Files, images, clipboard, help --------------------------------------------------

bool TBode_plot::saveData(const std::filesystem::path& file) {
    std::optional<Annotation> note;
    // The note goes into the file only while it is shown on the plot.
    if (addText_ && addText_->NoteShown) note = addText_->annotation();
    std::string error;
    if (!writeDataFile(file, table, note, error)) {
        info(QStringLiteral("File Error"), q(error));
        return false;
    }
    // Set only once the file is written, so the title and the next suggested name never come from
    // a failed save.
    lastDataFile_ = file;
    setCaption();
    return true;
}

bool TBode_plot::openData(const std::filesystem::path& file) {
    std::string error;
    // Read into a separate object first: on an error the current table, note and title stay as
    // they are.
    auto data = readDataFile(file, error);
    if (!data) {
        info(QStringLiteral("File Error"), q(error));
        return false;
    }
    table = std::move(data->table);
    // A file without a note removes the one on the plot, so that it does not seem to belong to the
    // new data.
    if (addText_) {
        if (data->note)
            addText_->load(*data->note);
        else
            addText_->Button2Click();
    }
    tableChanged();
    // Set before draw(), because curve_0 makes the window title from it.
    lastDataFile_ = file;
    draw();
    return true;
}

// The format comes from the profile, then the extension, then the filter. "plot.bmp" is a bitmap
// under either filter; "plot" becomes plot.bmp under the bitmap filter and plot.png under the PNG
// one, unless the profile allows bitmaps only.
void TBode_plot::saveImageAs(QString name, const QString& filter) {
    if (name.isEmpty()) return;
    const bool bmp = profile_.bitmapImages ||
                     name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ||
                     (filter.contains(QStringLiteral("bmp")) && !name.contains('.'));
    if (!name.contains('.')) name += bmp ? QStringLiteral(".bmp") : QStringLiteral(".png");
    saveImage(name.toStdString(), !bmp);
}

bool TBode_plot::saveImage(const std::filesystem::path& file, bool png) {
    const QString error =
        writeImageFile(image, file, png ? ImageFileKind::Png : ImageFileKind::Bitmap);
    // An empty string means that the file was written.
    if (!error.isEmpty()) {
        info(QStringLiteral("File Error"), error);
        return false;
    }
    return true;
}

bool TBode_plot::openImage(const std::filesystem::path& file) {
    const ImageRead opened = readImageFile(file);
    if (!opened.image) {
        info(QStringLiteral("File Error"), opened.error);
        return false;
    }
    drawOnScreen(image, *opened.image);
    // Marks the picture as not drawn from the table. The table itself is untouched, so the next
    // draw() brings the plot back.
    markers.foreign = true;
    // Written by hand because setCaption() knows only data files.
    setWindowTitle(QStringLiteral("Bode Plotter - ") + q(file.filename().string()));
    showImage();
    return true;
}

void TBode_plot::copyImage() {
    copyImageToClipboard(image);
}

// A pasted picture of another size keeps the plot's size: it is drawn from the top-left.
void TBode_plot::pasteImage() {
    const auto pasted = clipboardImage();
    // Without a picture on the clipboard the plot stays as it is.
    if (!pasted) return;
    drawOnScreen(image, *pasted);
    markers.foreign = true;
    showImage();
}

void TBode_plot::copyData() {
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Line breaks go between the rows, so none follows the last one.
        if (i > 0) text += '\n';
        text += table[i];
    }
    QApplication::clipboard()->setText(q(text));
}

void TBode_plot::Help1Click() {
    // Without a program folder there is nowhere to look for the help file, and the click does
    // nothing.
    if (!programDir) return;
    const DocumentOpener opener = openDocument ? openDocument : desktopOpener();
    QString error = openHelpFile(programDir(), helpFile, opener);
    // The older help file serves when the first cannot be opened; the first one's trouble is
    // the one reported when neither can.
    if (!error.isEmpty() && !profile_.helpFallback.empty() &&
        openHelpFile(programDir(), profile_.helpFallback, opener).isEmpty())
        error.clear();
    if (!error.isEmpty()) info(QStringLiteral("Help"), error);
}

void TBode_plot::Colors1Click() {
    if (!colours_ || settings.BodeRunning) return;
    colours_->setSettings(&settings);
    // Clears the flags left from the last time the dialog was open.
    colours_->FormCreate();
    colours_->exec();
    // Called however the dialog was closed, because the picks are already in the settings by then.
    // It also gets the marker pens, which must be brought up to date before draw() uses them.
    coloursChosen(settings, pens, colours_->okChosen, colours_->defaultsChosen);
    draw();
}

// The dialog works on copies: the five colours go in here and come back only after OK.
void TBode_plot::ColorsofTraces1Click() {
    if (!traceColours_ || settings.BodeRunning) return;
    for (std::size_t i = 0; i < 5; ++i) traceColours_->colours[i] = settings.BodeTraceColors[i];
    traceColours_->background = settings.BodeColBackground;
    // The dialog does not clear this itself, and closing it by the title bar would leave an
    // earlier OK standing.
    traceColours_->okChosen = false;
    traceColours_->draw_1();
    traceColours_->exec();
    if (!traceColours_->okChosen) return;
    for (std::size_t i = 0; i < 5; ++i) settings.BodeTraceColors[i] = traceColours_->colours[i];
    draw();
}

void TBode_plot::takeStoredSettings(const GeneratorFileValues& values) {
    bode::takeStoredSettings(settings, pens, values);
    {
        const QSignalBlocker quiet(PhasePlot1);  // checked without its information box
        PhasePlot1->setChecked(settings.BodePhasePlot);
    }
    // The blocked signal also kept the item's handler from running, so the phase markers are
    // enabled by hand.
    Markersfph1->setEnabled(settings.BodePhasePlot);
    const auto& place = values.places[static_cast<int>(GenWindow::BodePlotter)];
    // A missing place or one without a size is ignored and the window stays where it is.
    if (place && place->width > 0 && place->height > 0)
        setGeometry(place->left, place->top, place->width, place->height);
    draw();
}

void TBode_plot::giveStoredSettings(GeneratorFileValues& values, bool placeToo) const {
    bode::giveStoredSettings(settings, values);
    if (!placeToo) return;
    // The prefix is needed because the plot's own `geometry` member hides the widget's method. The
    // rectangle leaves out the window frame, just as setGeometry expects it when the place is read
    // back.
    const QRect g = QWidget::geometry();
    values.places[static_cast<int>(GenWindow::BodePlotter)] =
        GenWindowPlace{g.top(), g.left(), g.width(), g.height()};
}

}  // namespace vaskoria
