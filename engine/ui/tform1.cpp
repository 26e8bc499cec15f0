/*
 * Builds the main window's frame: its place on the desktop, the menu bar, the layout areas and the
 * instrument buttons. The constructor runs the build steps in order, and the later ones put their
 * widgets and menu items into what the earlier ones made. The window takes its geometry from the
 * engine's state, which it holds by reference, so the engine must outlive it.
 */
#include "engine/ui/tform1.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/core/scope_engine.h"

namespace vaskoria {

TForm1::TForm1(ScopeEngine& engine, QWidget* parent) : QMainWindow(parent), engine_(engine) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Oscilloscope DQU7700"));
    const auto& main = engine_.state().places.mainWindow;
    setGeometry(main.Left, main.Top, main.Width, main.Height);

    // The timers only get their intervals here and are not started. At 200 ms, two ticks of Timer3
    // take about 0.4 s from its start.
    Timer3 = new QTimer(this);
    Timer3->setInterval(200);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);

    // Menus and layout must come first: buildRunButtons adds items to Options1 and View1 and fills
    // runButtonsArea_, all of which are null until then.
    buildMenus();
    buildLayout();
    buildScreen();
    buildPanel();
    buildRunButtons();
    buildInstrumentButtons();
}

TForm1::~TForm1() = default;

void TForm1::buildLayout() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(4, 4, 4, 4);
    screenArea_ = new QWidget(central);
    screenArea_->setObjectName(QStringLiteral("screenArea"));
    // Each area gets its layout now, so a build function only has to add widgets. Zero margins
    // leave the grid's 4 pixels as the only border.
    screenArea_->setLayout(new QVBoxLayout);
    screenArea_->layout()->setContentsMargins(0, 0, 0, 0);
    panelArea_ = new QWidget(central);
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    panelArea_->setLayout(new QVBoxLayout);
    panelArea_->layout()->setContentsMargins(0, 0, 0, 0);
    runButtonsArea_ = new QWidget(central);
    runButtonsArea_->setObjectName(QStringLiteral("runButtonsArea"));
    runButtonsArea_->setLayout(new QHBoxLayout);
    runButtonsArea_->layout()->setContentsMargins(0, 0, 0, 0);
    instrumentButtonsArea_ = new QWidget(central);
    instrumentButtonsArea_->setLayout(new QHBoxLayout);
    instrumentButtonsArea_->layout()->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(screenArea_, 0, 0);
    // The panel spans rows 0 to 2 of column 1, beside the screen, run and instrument areas stacked
    // in column 0. Only column 0 has a stretch factor, so extra width goes to it.
    grid->addWidget(panelArea_, 0, 1, 3, 1);
    grid->addWidget(runButtonsArea_, 1, 0);
    grid->addWidget(instrumentButtonsArea_, 2, 0);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
}

void TForm1::buildMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    Options1 = menuBar()->addMenu(QStringLiteral("&Options"));
    View1 = menuBar()->addMenu(QStringLiteral("&View"));
    Help1 = menuBar()->addMenu(QStringLiteral("&Help"));

    SaveDSOData1 = File1->addAction(QStringLiteral("Save DSO D&ata..."));
    SaveDataAs1 = File1->addAction(QStringLiteral("Save FFT &Data..."));
    File1->addSeparator();
    // In a Qt caption a single ampersand marks the shortcut letter and a double one shows as a
    // plain "&", so this reads "Calibrate & Exit".
    CalibrateExit1 = File1->addAction(QStringLiteral("&Calibrate && Exit"));
    ExittoMenu1 = File1->addAction(QStringLiteral("Exit to Menu"));

    FFTWindow1 = Options1->addAction(QStringLiteral("FFT &Window"));
    FFTOptions1 = Options1->addAction(QStringLiteral("FFT &Options"));

    SampleRate1 = View1->addAction(QStringLiteral("&Sample Rate"));
    SampleRate1->setCheckable(true);
    MoreData1 = View1->addAction(QStringLiteral("&Waveform Parameters..."));
    MoreData1->setCheckable(true);
}

void TForm1::buildInstrumentButtons() {
    // The area owns the button, so the returned pointer is only for access. The layout places the
    // buttons in the order of the calls.
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QToolButton(instrumentButtonsArea_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        instrumentButtonsArea_->layout()->addWidget(b);
        return b;
    };
    SpeedButton25 = button("SpeedButton25", "Function Generator");
    SpeedButton26 = button("SpeedButton26", "Circuit Analyzer");
    SpeedButton27 = button("SpeedButton27", "Transient Recorder");
}

}  // namespace vaskoria
