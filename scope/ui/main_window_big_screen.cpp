// The big screen and its control strip: the main window's "Big Screen" button, the pair of
// windows, the strip's front panel (a second view of the control model), its buttons and
// menus, and the big screen's "please wait" panels for calibration and autoset.
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "display/render/big_screen.h"
#include "display/render/scope_screen.h"
#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/control_ids.h"
#include "platform/ui/qt_text.h"
#include "scope/core/scope_core.h"
#include "scope/ui/big_screen_host.h"
#include "scope/ui/data_files_host.h"
#include "scope/ui/dialog_placement.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/menu_items.h"
#include "scope/ui/scope_windows.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "scope/ui/spectrum_host.h"

namespace vaskoria {

BigScreenHost::BigScreenHost(TForm1& form, ScopeCore& core, ScopeWindows& windows)
    : QObject(&form), form_(form), core_(core), windows_(windows) {
    frameCheck_ = new FramedPlaceCheck([this](const QWidget* w) { return framed(w); }, this);
    screen_ = std::make_unique<BigScreen>(core.state(), core.captureBuffers(), core.controls(),
                                          core.profile());
    screen_->setVisibility([this] { return windows_.Form10 && windows_.Form10->isVisible(); });
    screen_->setChangedHandler([this] {
        if (windows_.Form10) windows_.Form10->imageChanged();
    });
    screen_->setDensitySource([this] { return form_.densityMarkersChecked(); });
    form.screenHost->screen().setTwin(screen_.get());

    Timer7 = new QTimer(this);
    Timer7->setObjectName(QStringLiteral("Timer7"));
    Timer7->setInterval(100);
    connect(Timer7, &QTimer::timeout, this, [this] {
        Timer7->stop();
        GrSpeedButton1Click();
    });

    if (TForm10* big = windows_.Form10) {
        big->showImage(&screen_->image());
        big->mouseDown = [this](TForm10::MouseButton button, int x, int y) {
            if (button == TForm10::MouseButton::Right) {
                const NotePoint p = bigScreenNotePoint(x, y);
                if (form_.dataFilesHost) form_.dataFilesHost->screenRightClick(p.x, p.y);
                return;
            }
            screen_->mouseDown(button == TForm10::MouseButton::Left ? BigScreen::Button::Left
                                                                    : BigScreen::Button::Other,
                               x, y);
        };
        big->mouseMove = [this](int x, int y) { screen_->mouseMove(x, y); };
        big->mouseUp = [this](TForm10::MouseButton button) {
            screen_->mouseUp(button == TForm10::MouseButton::Left ? BigScreen::Button::Left
                                                                  : BigScreen::Button::Other);
        };
        big->closed = [this] { closeProgram(); };
        big->historyMoved = [this](int position) {
            if (DataFilesHost* files = form_.dataFilesHost; files && files->ScrollBar1)
                files->ScrollBar1->setValue(position);
        };
        big->historyShown = [this] {
            if (DataFilesHost* files = form_.dataFilesHost) {
                if (files->History) files->History->hide();
                if (files->ScrollBar1) files->ScrollBar1->show();
                files->HistoryClick();
            }
            if (QScrollBar* main =
                    form_.frontPanelWidget ? form_.frontPanelWidget->ScrollBar2() : nullptr)
                main->resize(507, main->height());
        };
        if (DataFilesHost* files = form_.dataFilesHost; files && files->PopupMenu1) {
            big->ScrollBar1->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(big->ScrollBar1, &QWidget::customContextMenuRequested, this,
                    [big, files](const QPoint& at) {
                        files->PopupMenu1->popup(big->ScrollBar1->mapToGlobal(at));
                    });
        }
    }
    buildStrip();
    listener_ = core_.controls().addListener([this](std::string_view name) { syncButton(name); });
}

BigScreenHost::~BigScreenHost() {
    core_.controls().removeListener(listener_);
    if (form_.screenHost) form_.screenHost->screen().setTwin(nullptr);
    if (TForm10* big = windows_.Form10) {
        big->showImage(nullptr);
        big->mouseDown = nullptr;
        big->mouseMove = nullptr;
        big->mouseUp = nullptr;
        big->closed = nullptr;
        big->historyMoved = nullptr;
        big->historyShown = nullptr;
    }
    if (TForm11* strip = windows_.Form11) strip->closed = nullptr;
}

// ---------------------------------------------------------------------------------------
// The strip

QToolButton* BigScreenHost::modelButton(std::string_view name, std::string_view caption,
                                        bool checkable, TForm11::ButtonRow row) {
    TForm11* strip = windows_.Form11;
    auto* button = new QToolButton(strip->buttonsArea());
    button->setObjectName(qs(name));
    button->setText(qs(caption));
    button->setCheckable(checkable);
    strip->addButton(button, row);
    buttons_.emplace_back(name, button);
    syncButton(name);
    return button;
}

void BigScreenHost::syncButton(std::string_view name) {
    auto& controls = core_.controls();
    if (!controls.contains(name)) return;
    const PanelControl& c = controls.get(name);
    for (auto& [buttonName, widget] : buttons_) {
        if (buttonName != name) continue;
        widget->setEnabled(c.enabled);
        if (auto* tool = qobject_cast<QToolButton*>(widget); tool && tool->isCheckable())
            tool->setChecked(c.down);
    }
}

void BigScreenHost::buildStrip() {
    TForm11* strip = windows_.Form11;
    if (!strip) return;
    strip->closed = [this] { closeProgram(); };

    // The front panel: a second view of the control model. Its position slider stands under
    // the big screen's image.
    panelWidget_ = new FrontPanelWidget(core_.frontPanel(), strip->panelArea(), Qt::Horizontal);
    strip->panelArea()->layout()->addWidget(panelWidget_);
    if (TForm10* big = windows_.Form10) big->placeScrollBar2(panelWidget_->ScrollBar2());
    // The spectrum's axis and zoom buttons, as on the main window's "Freq. Range".
    if (form_.spectrumHost)
        form_.spectrumHost->buildAxisButtons(panelWidget_->control("Freq_Range"));

    // Every button presses the same operation as its main-window twin: the instruments and
    // the window switch in the first row, the acquisition in the second.
    using Row = TForm11::ButtonRow;
    SpectrumAnalyser& analyser = core_.spectrum();
    auto& controls = core_.controls();
    const auto fromModel = [&controls](control::Id name) {
        return std::string_view(controls.caption(name));
    };
    connect(modelButton(control::kOscilloscope, fromModel(control::kOscilloscope), true,
                        Row::Instruments),
            &QToolButton::clicked, this, [&analyser, &controls] {
                controls.setDown(control::kOscilloscope);
                analyser.SpeedButton22Click();
            });
    connect(modelButton(control::kSpectrumAnalyzer, fromModel(control::kSpectrumAnalyzer), true,
                        Row::Instruments),
            &QToolButton::clicked, this, [&analyser, &controls] {
                controls.setDown(control::kSpectrumAnalyzer);
                analyser.fft1Click();
            });
    const auto itemButton = [this](const MenuItemName& item, bool checkable, Row row) {
        return modelButton(item.name, item.caption, checkable, row);
    };
    connect(itemButton(kRecorderButtonItem, false, Row::Instruments), &QToolButton::clicked, this,
            [this] { SpeedButton27Click(); });
    connect(itemButton(kGeneratorButtonItem, false, Row::Instruments), &QToolButton::clicked, this,
            [this] { form_.SpeedButton25Click(); });
    connect(itemButton(kAnalyzerButtonItem, false, Row::Instruments), &QToolButton::clicked, this,
            [this] { SpeedButton26Click(); });
    strip->addButton(strip->GrSpeedButton1, Row::Instruments);
    connect(strip->GrSpeedButton1, &QToolButton::clicked, this, [this] { NormalScreenClick(); });

    connect(itemButton(kRunButtonItem, true, Row::Acquisition), &QToolButton::clicked, this,
            [this](bool down) { core_.SpeedButtonRunClick(down); });
    connect(itemButton(kSingleButtonItem, true, Row::Acquisition), &QToolButton::clicked, this,
            [this](bool down) { core_.SpeedButtonSingleClick(down); });
    connect(itemButton(kPersistButtonItem, true, Row::Acquisition), &QToolButton::clicked, this,
            [this](bool down) { core_.SpeedButton23Click(down); });

    // Autoset: the main window's procedure, its buttons enabled as the model says.
    for (int channel : {1, 2}) {
        const std::string name = "Autoset" + std::to_string(channel);
        auto* button =
            new QPushButton(QStringLiteral("Autoset %1").arg(channel), strip->buttonsArea());
        button->setObjectName(qs(name));
        strip->addButton(button, Row::Acquisition);
        connect(button, &QPushButton::clicked, this, [this, channel] {
            if (channel == 1)
                form_.Autoset1Click();
            else
                form_.Autoset2Click();
        });
        buttons_.emplace_back(name, button);
        (channel == 1 ? Autoset1 : Autoset2) = button;
        syncButton(name);
    }

    buildStripMenus();
}

// The strip's menus carry the main window's items themselves: a tick or a choice shows in
// both, and an item runs the one handler. The menus enable their items as the main window's
// do when they open.
void BigScreenHost::buildStripMenus() {
    TForm11* strip = windows_.Form11;
    // The strip has its own picture items, Exit and Edit menu, on the big screen's image: the
    // main window's act on the main screen and stay there.
    const ScreenImagesHost* images = form_.imagesHost;
    const auto ownToMain = [images](const QAction* item) {
        return item->objectName() == QLatin1String("ClearDisplayonRunSingleClick1") ||
               (images &&
                (item == images->Open1 || item == images->Save1 || item == images->Exita));
    };
    const auto share = [&ownToMain](QMenu* from, QMenu* to) {
        for (QAction* item : from->actions()) {
            if (ownToMain(item)) continue;
            to->addAction(item);
        }
        connect(to, &QMenu::aboutToShow, from, [from] { Q_EMIT from->aboutToShow(); });
    };
    for (QAction* top : form_.menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu || (images && menu == images->Edit2)) continue;
        QMenu* twin = menu == form_.File1      ? strip->File1
                      : menu == form_.Options1 ? strip->Options1
                      : menu == form_.View1    ? strip->View1
                      : menu == form_.Help1    ? strip->Help1
                                               : nullptr;
        if (!twin) {
            twin = new QMenu(menu->title(), strip);
            strip->menuBar()->insertMenu(strip->Help1->menuAction(), twin);
        }
        share(menu, twin);
    }

    QAction* first = strip->File1->actions().value(0);
    auto* open = new QAction(QStringLiteral("&Open Image..."), strip->File1);
    open->setObjectName(QStringLiteral("Open"));
    auto* save = new QAction(QStringLiteral("&Save Image..."), strip->File1);
    save->setObjectName(QStringLiteral("Save"));
    strip->File1->insertActions(first, {open, save});
    if (first) strip->File1->insertSeparator(first);
    connect(open, &QAction::triggered, this, [this] { OpenClick(); });
    connect(save, &QAction::triggered, this, [this] { SaveClick(); });
    connect(strip->File1, &QMenu::aboutToShow, this, [this, open, save] {
        open->setEnabled(static_cast<bool>(openImage));
        save->setEnabled(static_cast<bool>(saveImage));
    });

    strip->File1->addSeparator();
    QAction* exit = strip->File1->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, [this] { closeProgram(); });

    QAction* copy = strip->Edit2->addAction(QStringLiteral("&Copy"));
    copy->setObjectName(QStringLiteral("Copy1"));
    QAction* paste = strip->Edit2->addAction(QStringLiteral("&Paste"));
    paste->setObjectName(QStringLiteral("Paste1"));
    connect(copy, &QAction::triggered, this, [this] { Copy1Click(); });
    connect(paste, &QAction::triggered, this, [this] { Paste1Click(); });
    connect(strip->Edit2, &QMenu::aboutToShow, this, [paste] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        paste->setEnabled(clipboard && !clipboard->image().isNull());
    });
}

void BigScreenHost::refreshPanel() {
    if (panelWidget_) panelWidget_->syncAll();
    for (const auto& [name, widget] : buttons_) syncButton(name);
}

// ---------------------------------------------------------------------------------------
// Opening and closing the pair

void BigScreenHost::GrSpeedButton1Click() {
    TForm10* big = windows_.Form10;
    TForm11* strip = windows_.Form11;
    if (!big || !strip) return;
    DisplayState& d = core_.state().display;
    // The place check runs before the pair is shown, so that a window not yet framed is put
    // where its frame is to be; it runs again once the window manager has framed both.
    keepPairOnScreen();
    big->show();
    // A fresh graticule on the big screen; the main screen's own pending clear stays pending.
    const uint8_t dirty = d.ScreenDirty;
    d.ScreenDirty = 1;
    screen_->putsataanko();
    d.ScreenDirty = dirty;
    screen_->piirrot();
    screen_->tekstit();
    strip->show();
    frameCheck_->await({big, strip}, [this] { keepPairOnScreen(); });
    form_.hide();
    refreshPanel();
    d.BigScreenOn = 1;
    form_.engine().restartPersistence();
}

QMargins BigScreenHost::marginsOf(const QWidget* window) const {
    return frameMarginsOf ? frameMarginsOf(window) : frameMargins(window);
}

bool BigScreenHost::framed(const QWidget* window) const {
    return !marginsOf(window).isNull();
}

// A stored place (or the designed one, the strip at 751 under the big screen at 113) can be
// off a smaller screen: each window is moved only as far as it takes to be wholly on it. When
// the strip had to come up over the big screen, the big screen goes up as well to stand above
// it, as far as the screen allows, so that its sliders stay uncovered.
void BigScreenHost::keepPairOnScreen() {
    TForm10* big = windows_.Form10;
    TForm11* strip = windows_.Form11;
    if (!big || !strip) return;
    QRect area;
    if (screenArea) {
        area = screenArea();
    } else if (const QScreen* screen = strip->screen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    // A window not yet framed takes the frame of the other or, failing that, of the main
    // window; with none known the inside stands for the frame, which never moves a window
    // further than its frame will need.
    const QMargins bigOwn = marginsOf(big);
    const QMargins stripOwn = marginsOf(strip);
    const QMargins known = !bigOwn.isNull()     ? bigOwn
                           : !stripOwn.isNull() ? stripOwn
                                                : marginsOf(&form_);
    const QMargins bigMargins = bigOwn.isNull() ? known : bigOwn;
    const QMargins stripMargins = stripOwn.isNull() ? known : stripOwn;
    const bool stripMoved = keepInside(strip, area, stripMargins);
    keepInside(big, area, bigMargins);
    const QRect bigFrame = frameRect(big, bigMargins);
    const QRect stripFrame = frameRect(strip, stripMargins);
    if (stripMoved && bigFrame.intersects(stripFrame)) {
        const int top = std::max(area.top(), stripFrame.top() - bigFrame.height());
        moveFrame(big, {bigFrame.left(), top});
    }
}

void BigScreenHost::hidePair() {
    frameCheck_->cancel();
    if (windows_.Form10) windows_.Form10->hide();
    if (windows_.Form11) windows_.Form11->hide();
}

void BigScreenHost::NormalScreenClick() {
    hidePair();
    form_.show();
    core_.state().display.BigScreenOn = 0;
}

void BigScreenHost::SpeedButton27Click() {
    hidePair();
    form_.show();
    form_.SpeedButton27Click();
}

void BigScreenHost::SpeedButton26Click() {
    hidePair();
    form_.show();
    form_.SpeedButton26Click();
}

void BigScreenHost::closeProgram() {
    // The main window may refuse (a procedure still drives the instrument): then the pair
    // stays as it is.
    if (form_.close()) hidePair();
}

// ---------------------------------------------------------------------------------------
// Edit menu of the strip

void BigScreenHost::Copy1Click() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(screen_->image());
}

void BigScreenHost::OpenClick() {
    if (!openImage || !openImage(*screen_)) return;  // cancelled: nothing changes
    if (windows_.Form10) windows_.Form10->imageChanged();
    // A running acquisition ends, and the main screen is cleared at its next redraw.
    ScopeState& s = core_.state();
    s.display.ScreenDirty = 1;
    s.panel.requestStop();
}

void BigScreenHost::SaveClick() {
    if (saveImage) saveImage(*screen_);
}

void BigScreenHost::Paste1Click() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage picture = clipboard ? clipboard->image() : QImage();
    if (!picture.isNull()) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        RasterCanvas& canvas = screen_->canvas();
        const int w = std::min(rgb.width(), canvas.width());
        const int h = std::min(rgb.height(), canvas.height());
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x) canvas.setPixel(x, y, fromPixel(line[x]));
        }
        if (windows_.Form10) windows_.Form10->imageChanged();
    }
    // A running acquisition ends, and the main screen is cleared at its next redraw.
    ScopeState& s = core_.state();
    s.display.ScreenDirty = 1;
    s.panel.requestStop();
}

// ---------------------------------------------------------------------------------------
// "Please wait" panels

void BigScreenHost::showBusy(Busy which, bool shown) {
    TForm10* big = windows_.Form10;
    if (!big) return;
    QFrame* panel = which == Busy::Autoset ? big->Panel2 : big->Panel5;
    if (which == Busy::Calibrating && shown) big->Label7->setText(QStringLiteral("0% Complete"));
    if (!shown) {
        panel->hide();
        if (windows_.Form11) windows_.Form11->setEnabled(true);
        return;
    }
    if (!big->isVisible()) return;
    if (windows_.Form11) windows_.Form11->setEnabled(false);
    panel->raise();
    panel->show();
}

void BigScreenHost::showProgress(std::string_view text) {
    if (TForm10* big = windows_.Form10) big->Label7->setText(qs(text));
}

// ---------------------------------------------------------------------------------------
// The main window's side

void TForm1::buildBigScreen() {
    auto* button = new QToolButton(instrumentButtonsArea_);
    button->setObjectName(QStringLiteral("GrSpeedButton1"));
    button->setText(QStringLiteral("Big Screen"));
    instrumentButtonsArea_->layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, &TForm1::GrSpeedButton1Click);
    ensureBigScreen();
}

// The program makes the big-screen windows after the main window: the pair is connected the
// first time it is needed (at the latest in the start-up's second stage).
BigScreenHost* TForm1::ensureBigScreen() {
    if (!bigScreenHost && windows_.Form10 && windows_.Form11 &&
        engine_.profile().features.bigScreen) {
        bigScreenHost = new BigScreenHost(*this, engine_, windows_);
        offerOnlyTheBuildsInstruments(*windows_.Form11);
        // The strip's picture files and the printout go through the main window's
        // screen-image feature, on the big screen's image.
        bigScreenHost->openImage = [this](BigScreen& screen) {
            return imagesHost->openOnto(screen.canvas());
        };
        bigScreenHost->saveImage = [this](const BigScreen& screen) {
            imagesHost->saveOf(screen.image());
        };
        imagesHost->bigScreenImage = [this] { return bigScreenHost->screen().image(); };
    }
    return bigScreenHost;
}

void TForm1::GrSpeedButton1Click() {
    if (BigScreenHost* host = ensureBigScreen()) host->GrSpeedButton1Click();
}

void TForm1::switchToBigScreen() {
    GrSpeedButton1Click();
}

void TForm1::mirrorToBigScreenPanel() {
    if (BigScreenHost* host = ensureBigScreen()) host->refreshPanel();
}

void TForm1::bigScreenMarkerToAxis(bool logarithmic) {
    if (bigScreenHost) bigScreenHost->screen().markerToAxis(logarithmic);
}

}  // namespace vaskoria
