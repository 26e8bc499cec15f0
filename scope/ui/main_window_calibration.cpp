// The main window's side of calibration and autoset: the "Calibrate" item, the Autoset buttons,
// the "please wait" panels, the results list, the extended calibration wait and the Fine Tune
// window's connection to the generator panel.
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/core/autoset.h"
#include "engine/core/calibration.h"
#include "generator/core/generator_panel.h"
#include "generator/ui/generator_panel_window.h"
#include "scope/core/scope_core.h"
#include "scope/core/scope_lifecycle.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/calibration_results_dialog.h"
#include "scope/ui/calibration_time_window.h"
#include "scope/ui/fine_tune_dialog.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_device_ui.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {

namespace {

constexpr int kBusyPanelWidth = 320;
constexpr int kBusyPanelHeight = 70;

// The texts of the "please wait" panels: navy while no procedure runs, white during one.
const QColor kPanelTextIdle = QColor(0x00, 0x00, 0x80);
const QColor kPanelTextBusy = QColor(0xFF, 0xFF, 0xFF);

void colourPanelTexts(QFrame* panel, const QColor& colour) {
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

// A navy "please wait" panel over the main window, with an optional progress line.
QFrame* busyPanel(QWidget* parent, const QString& name, const QString& text, QLabel** progress) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: navy; }").arg(name));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(text, panel), 0, Qt::AlignCenter);
    if (progress) {
        *progress = new QLabel(panel);
        (*progress)->setObjectName(QStringLiteral("Label7"));
        layout->addWidget(*progress, 0, Qt::AlignCenter);
    }
    panel->resize(kBusyPanelWidth, kBusyPanelHeight);
    colourPanelTexts(panel, kPanelTextIdle);
    panel->hide();
    return panel;
}

}  // namespace

// Everything calibration and autoset need of the window, and the two procedures.
class CalibrationUi final : public QObject,
                            public AutosetWindowPort,
                            public CalibrationWindowPort,
                            public AcquisitionPort {
  public:
    explicit CalibrationUi(TForm1& form) : QObject(&form), form_(form), engine_(form.engine()) {
        Panel1 = busyPanel(&form, QStringLiteral("Panel1"),
                           QStringLiteral("AUTOSET - Please wait..."), nullptr);
        Panel5 = busyPanel(&form, QStringLiteral("Panel5"),
                           QStringLiteral("Calibrating - Please wait..."), &Label7);
        autosetTimer_ = new QTimer(this);
        autosetTimer_->setInterval(0);
        connect(autosetTimer_, &QTimer::timeout, this, [this] {
            Autoset& autoset = engine_.autoset();
            autoset.tick();
            if (!autoset.running()) autosetTimer_->stop();
        });
        engine_.acquisition().addView(*this);
        engine_.connectProcedureWindows(*this, *this);
    }
    ~CalibrationUi() override {
        engine_.disconnectProcedureWindows(this, this);
        engine_.acquisition().removeView(*this);
    }

    void startAutoset(int channel) {
        if (engine_.startAutoset(channel)) autosetTimer_->start();
    }

    void calibrate() {
        engine_.calibrate([this] { engine_.pump().processPending(); });
    }

    // AutosetWindowPort
    void showBusy(bool shown) override {
        busy(Panel1, shown);
        if (form_.bigScreenHost) form_.bigScreenHost->showBusy(BigScreenHost::Busy::Autoset, shown);
    }
    void refreshRms() override { engine_.refreshRms(); }
    void wipeHiddenReadouts() override { engine_.frontPanel().asetus("", 0); }
    void showMessage(std::string_view text) override {
        form_.showMessage(MessageKind::Warning, text, kCalibrationFailedPlace);
    }

    // CalibrationWindowPort
    void begin() override {
        auto& display = engine_.state().display;
        display.NoMath = 1;
        display.MathSum = display.MathDiff = display.MathXY = display.InvertCh2 = 0;
        display.ScreenDirty = 1;
        if (display.SpectrumMode && form_.spectrumHost && form_.spectrumHost->SpeedButton22)
            form_.spectrumHost->SpeedButton22->click();
        Label7->clear();
        busy(Panel5, true);
        if (form_.bigScreenHost)
            form_.bigScreenHost->showBusy(BigScreenHost::Busy::Calibrating, true);
    }
    bool confirm(std::string_view question, MessagePlace place) override {
        return form_.askYesNo(question, place);
    }
    void progress(std::string_view text) override {
        Label7->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        if (form_.bigScreenHost) form_.bigScreenHost->showProgress(text);
    }
    void release() override { enableWindow(true); }
    void showMessage(MessageKind kind, std::string_view text, MessagePlace place) override {
        form_.showMessage(kind, text, place);
    }
    void end(const CalibrationReport& report) override {
        busy(Panel5, false);
        if (form_.bigScreenHost)
            form_.bigScreenHost->showBusy(BigScreenHost::Busy::Calibrating, false);
        engine_.state().display.ScreenDirty = 1;
        form_.redrawScreen();
        if (auto* results = form_.windows().BtnBottomDlg_33) {
            results->setLines(report.lines());
            results->show();
        }
    }

    // AcquisitionPort: the extended calibration wait.
    void extendedCalibrationStep(int step, bool finished) override {
        TForm9* wait = form_.windows().Form9;
        if (wait) wait->ProgressBar1->setValue(step);
        if (!finished) return;
        // Never from inside the Run tick: the wait ends once this tick is over.
        QTimer::singleShot(0, this, [this] {
            if (TForm9* w = form_.windows().Form9)
                w->close();
            else
                extendedWaitOver();
        });
    }

    // FormClose of the wait window: Run stops; a pending calibration runs after the prompt.
    void extendedWaitOver() {
        auto& state = engine_.state();
        if (!state.flags.ExtendCalTime) return;
        state.flags.ExtendCalTime = 0;
        engine_.releaseRunButton();
        state.panel.requestStop();
        if (!state.flags.HWdialog || state.flags.DemoMode) return;
        form_.showMessage(MessageKind::Information, kCalibrationNotice, MessagePlace{155, 200});
        calibrate();
        engine_.positionSliderChanged(1);
        engine_.positionSliderChanged(2);
        state.lifecycle.RecPositionsStale = 1;
        state.flags.HWdialog = 0;
        // Every channel to the model's 0.5 V/div range, the time base to 1 ms/div.
        auto& panel = engine_.frontPanel();
        const ModelProfile& model = panel.profile();
        const auto halfVolt =
            std::find_if(model.voltsDivRanges.begin(), model.voltsDivRanges.end(),
                         [](const VoltsDivRange& r) { return r.voltsPerDiv == 0.5; });
        if (halfVolt != model.voltsDivRanges.end())
            for (int channel = 1; channel <= model.features.channels; ++channel)
                panel.pressRange(channel, halfVolt->code);
        if (model.timeBase(TimeBaseId::T1ms)) panel.pressTimeBase(TimeBaseId::T1ms);
    }

    QFrame* Panel1 = nullptr;  // "AUTOSET - Please wait..."
    QFrame* Panel5 = nullptr;  // "Calibrating - Please wait..."
    QLabel* Label7 = nullptr;  // calibration progress

  private:
    void enableWindow(bool enabled) {
        if (QWidget* central = form_.centralWidget()) central->setEnabled(enabled);
        form_.menuBar()->setEnabled(enabled);
    }
    void busy(QFrame* panel, bool shown) {
        enableWindow(!shown);
        colourPanelTexts(panel, shown ? kPanelTextBusy : kPanelTextIdle);
        if (shown) {
            panel->move((form_.width() - panel->width()) / 2,
                        (form_.height() - panel->height()) / 3);
            panel->raise();
            panel->show();
            engine_.pump().processPending();
        } else {
            panel->hide();
        }
    }

    TForm1& form_;
    ScopeCore& engine_;
    QTimer* autosetTimer_ = nullptr;
};

void CalibrationUiDeleter::operator()(CalibrationUi* ui) const {
    delete ui;
}

void TForm1::buildCalibration() {
    calibrationUi_.reset(new CalibrationUi(*this));
    Calibrate1 = Options1->addAction(QStringLiteral("Calibrate"));
    connect(Calibrate1, &QAction::triggered, this, &TForm1::Calibrate1Click);

    // The Autoset buttons under each channel's ranges, enabled as the panel's controls say.
    if (auto* box = frontPanelWidget
                        ? frontPanelWidget->findChild<QGroupBox*>(QStringLiteral("GroupBox1"))
                        : nullptr) {
        // Each stands at the foot of its channel's column (the box's first and third items),
        // so that the panel keeps its width.
        auto* columns = qobject_cast<QBoxLayout*>(box->layout());
        const auto channelColumn = [columns](int channel) -> QBoxLayout* {
            const int index = channel == 1 ? 0 : 2;
            if (!columns || columns->count() <= index) return nullptr;
            return qobject_cast<QBoxLayout*>(columns->itemAt(index)->layout());
        };
        // One per channel the model has.
        const int channels = std::min(engine_.profile().features.channels, 2);
        for (int channel = 1; channel <= channels; ++channel) {
            auto* button = new QPushButton(QStringLiteral("Autoset"), box);
            button->setObjectName(QStringLiteral("Autoset%1").arg(channel));
            connect(button, &QPushButton::clicked, this,
                    channel == 1 ? &TForm1::Autoset1Click : &TForm1::Autoset2Click);
            if (QBoxLayout* column = channelColumn(channel))
                column->addWidget(button);
            else if (columns)
                columns->addWidget(button);
            (channel == 1 ? Autoset1 : Autoset2) = button;
        }
        auto& controls = engine_.frontPanel().controls();
        const auto sync = [this, &controls] {
            if (Autoset1) Autoset1->setEnabled(controls.enabled("Autoset1"));
            if (Autoset2) Autoset2->setEnabled(controls.enabled("Autoset2"));
        };
        autosetListener_ = controls.addListener([sync](std::string_view name) {
            if (name == "Autoset1" || name == "Autoset2") sync();
        });
        sync();
    }

    connectCalibrationWindows();
}

// Fine Tune and the extended wait are made after the main window: the program connects them
// here once they exist (a window made before the main window is connected at its creation).
void TForm1::connectCalibrationWindows() {
    if (TForm8* fineTune = windows_.Form8; fineTune && !fineTune->applyPositions) {
        fineTune->applyPositions = [this](int gainPosition, int offsetPosition) {
            if (windows_.Form1_fgen)
                windows_.Form1_fgen->core().applyFineTune(gainPosition, offsetPosition);
        };
        // The Fine Tune window's creation starts the equivalent-time tables afresh.
        auto& et = engine_.state().equivalentTime;
        et.EtSlotAge.fill(0);
        et.EtPhaseHistogram.fill(0);
        et.EtHighEdge = 150;
        et.EtLowEdge = 50;
    }
    if (TForm9* wait = windows_.Form9; wait && !wait->onClose)
        wait->onClose = [ui = calibrationUi_.get()] { ui->extendedWaitOver(); };
}

void TForm1::unbuildCalibration() {
    if (autosetListener_) engine_.frontPanel().controls().removeListener(autosetListener_);
    autosetListener_ = 0;
    if (TForm8* fineTune = windows_.Form8) fineTune->applyPositions = nullptr;
    if (TForm9* wait = windows_.Form9) wait->onClose = nullptr;
}

Autoset& TForm1::autoset() {
    return engine_.autoset();
}
CalibrationProcedure& TForm1::calibration() {
    return engine_.calibration();
}

bool TForm1::procedureRunning() const {
    return engine_.procedureRunning();
}

void TForm1::calibrate() {
    calibrationUi_->calibrate();
}

void TForm1::Calibrate1Click() {
    auto& state = engine_.state();
    if (state.flags.DemoMode) return;
    engine_.averagingOff();
    state.flags.HWdialog = 1;
    deviceUi->detection().test1();
    if (state.lifecycle.DeviceMissing == 1) showNoHardwareResponse();
}

void TForm1::Button2Click() {
    calibrate();
}

void TForm1::Autoset1Click() {
    // A model that looks for a missing instrument again does so first; the autoset itself
    // starts only with an instrument that answered (or in demo mode).
    const ScopeState& state = engine_.state();
    if (engine_.profile().autoset.recheckHardware && !state.flags.DemoMode &&
        state.lifecycle.DeviceMissing == 1)
        deviceUi->detectAndCalibrate();
    calibrationUi_->startAutoset(1);
}
void TForm1::Autoset2Click() {
    calibrationUi_->startAutoset(2);
}

}  // namespace vaskoria
