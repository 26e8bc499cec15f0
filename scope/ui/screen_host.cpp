/*
 * Connects the drawn oscilloscope screen with the widgets and menus of its window. The constructor
 * makes the ScopeScreen and registers it with the engine; buildWidgets and buildMenus then add the
 * image, two tool buttons and the menu items. A click goes to ScopeCore or its math part, and
 * syncMenus reads the resulting ticks back from the engine's state, while changes to panel
 * controls arrive through a listener in syncControl. The engine's state therefore decides what the
 * widgets show. The destructor takes back the registrations.
 */
#include "scope/ui/screen_host.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "display/render/scope_screen.h"
#include "display/render/screen_markers.h"
#include "display/ui/colour_dialog.h"
#include "display/ui/colour_menu.h"
#include "display/ui/persistence_options_dialog.h"
#include "display/ui/screen_widget.h"
#include "platform/ui/qt_text.h"
#include "scope/core/scope_core.h"
#include "scope/ui/menu_items.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {
// These names are the keys under which PanelControls keeps the two buttons' state, so they must
// match the names used there.
constexpr std::string_view kPersist = ScopeScreen::kPersistButton;
constexpr std::string_view kMathButton = "SpeedButton21";
}  // namespace

// The window becomes the QObject parent and deletes this host with itself. The destructor still
// calls into the core, so the core has to outlive the window.
ScreenHost::ScreenHost(ScopeCore& core, ScopeWindows& windows, QWidget* window)
    : QObject(window), core_(core), windows_(windows), window_(window) {
    screen_ = std::make_unique<ScopeScreen>(core.state(), core.captureBuffers(), core.profile());
    screen_->setControls(&core.controls());
    // Shown after the drawing that found it has finished: a modal box must not run the event
    // loop in the middle of a screen routine.
    screen_->setWarningHandler([this](const QString& text) {
        // The box opens on a later pass of the event loop, when the window may be gone. Using this
        // as the context cancels the task if the host is deleted, and the QPointer reads null if
        // the window is. The text is copied, as the reference is valid only during the call.
        QPointer<QWidget> owner = window_;
        QTimer::singleShot(0, this, [owner, text] {
            if (!owner) return;
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Oscilloscope"), text,
                            QMessageBox::Ok, owner);
            // The box is placed relative to the window: with the window at (100, 50) it opens at
            // (300, 250).
            box.move(owner->x() + 200, owner->y() + 200);
            box.exec();
        });
    });
    // From here on the engine knows the screen by address, so each registration needs its
    // counterpart in the destructor.
    core.frontPanel().addView(*screen_);
    core.acquisition().addView(*screen_);
    core.connectScreen(*screen_);
    listener_ = core.controls().addListener([this](std::string_view name) { syncControl(name); });
}

// The registrations are undone in the reverse order of the constructor. This happens in the body,
// before the members are destroyed, so screen_ still exists while the engine lets go of it.
ScreenHost::~ScreenHost() {
    core_.controls().removeListener(listener_);
    core_.disconnectScreen(screen_.get());
    core_.acquisition().removeView(*screen_);
    core_.frontPanel().removeView(*screen_);
}

// screenArea must already have a layout, since it is used without a check. The widgets get Qt
// parents and are deleted with them.
void ScreenHost::buildWidgets(QWidget* screenArea) {
    Image1 = new ScreenWidget(screen_->image(), screenArea);
    // The image widget belongs to screenArea and may be deleted while the screen still draws; the
    // QPointer then turns the notification into nothing.
    screen_->setChangedHandler([w = QPointer<ScreenWidget>(Image1)] {
        if (w) w->imageChanged();
    });
    screenArea->layout()->addWidget(Image1);
    // The mouse events of the image are handled in eventFilter below.
    Image1->installEventFilter(this);

    auto* row = new QWidget(screenArea);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    SpeedButton23 = new QToolButton(row);
    SpeedButton23->setObjectName(qs(kPersistButtonItem.name));
    SpeedButton23->setText(qs(kPersistButtonItem.caption));
    SpeedButton23->setCheckable(true);
    SpeedButton21 = new QToolButton(row);
    SpeedButton21->setObjectName(QStringLiteral("SpeedButton21"));
    SpeedButton21->setCheckable(true);
    layout->addWidget(SpeedButton23);
    layout->addWidget(SpeedButton21);
    layout->addStretch();
    screenArea->layout()->addWidget(row);

    // clicked is emitted for a press by the user but not for setChecked, so syncControl can set
    // the button without calling the core again.
    connect(SpeedButton23, &QToolButton::clicked, this,
            [this](bool down) { core_.SpeedButton23Click(down); });
    connect(SpeedButton21, &QToolButton::clicked, this, [this](bool down) {
        core_.SpeedButton21Click(down);
        syncMenus();
    });
    // The controls may have changed before these buttons existed, so their present state is
    // fetched once by hand.
    syncControl(kPersist);
    syncControl(kMathButton);
}

void ScreenHost::buildMenus(QMenuBar* bar, QMenu* options, QMenu* view) {
    const auto item = [this](QMenu* menu, const char* caption, auto handler) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    Colors1 = item(options, "&Colors...", [this] { Colors1Click(); });
    PersistencewithIntensityGrading2 = item(options, "Persistence Options...",
                                            [this] { PersistencewithIntensityGrading2Click(); });

    view->addSeparator();
    BrightGrid1 = item(view, "Bright &Grid", [this] {
        core_.BrightGrid1Click();
        syncMenus();
    });
    DotJoin1 = item(view, "Dot &Join", [this] {
        core_.DotJoin1Click();
        syncMenus();
    });
    DotJoin1->setObjectName(QStringLiteral("DotJoin1"));
    view->addSeparator();
    // The outer helper is used only inside this function and may refer to item, but the inner
    // handler runs long afterwards and so holds kind by value.
    const auto persistenceItem = [this, &item, view](const char* caption, PersistenceKind kind) {
        return item(view, caption, [this, kind] {
            core_.persistenceModeClick(kind);
            syncMenus();
        });
    };
    NormalPersistence1 = persistenceItem("Infinite Persistence", PersistenceKind::Infinite);
    PersistencewithIntensityGrading1 =
        persistenceItem("Persistence with Intensity Grading ", PersistenceKind::IntensityGrading);
    VariablePersistence1 = persistenceItem("Variable Persistence", PersistenceKind::Variable);
    view->addSeparator();
    const auto markerItem = [&](const MenuItemName& name, std::function<void(ScopeCore&)> press) {
        // The std::string copy supplies a terminated C string. It lives until the end of the
        // statement, by which time the menu text has been converted into a QString.
        QAction* a =
            item(view, std::string(name.caption).c_str(), [this, press = std::move(press)] {
                press(core_);
                syncMenus();
            });
        a->setObjectName(qs(name.name));
        return a;
    };
    Markers1 = markerItem(kDsoMarkersMenuItem, &ScopeCore::Markers1Click);
    MarkersFFT1 = markerItem(kFftMarkerMenuItems[0],
                             [](ScopeCore& c) { c.fftMarkersClick(FftMarkerItem::Level); });
    MarkersFFTdBf1 = markerItem(kFftMarkerMenuItems[1],
                                [](ScopeCore& c) { c.fftMarkersClick(FftMarkerItem::Difference); });
    MarkersFFTSpectralDensity1 = markerItem(
        kFftMarkerMenuItems[2], [](ScopeCore& c) { c.fftMarkersClick(FftMarkerItem::Density); });
    RMSCalculation1 = markerItem(kRmsMenuItem, &ScopeCore::RMSCalculation1Click);
    dBmValue1 = markerItem(kDbmMenuItem, &ScopeCore::dBmValue1Click);
    // The two groups exclude each other: with SpectrumMode at 1 the three FFT items are enabled
    // and Markers1, RMS and dBm are disabled, and with 0 it is the other way round. syncMenus
    // changes ticks only, not this.
    const bool spectrum = core_.state().display.SpectrumMode != 0;
    for (QAction* a : {MarkersFFT1, MarkersFFTdBf1, MarkersFFTSpectralDensity1})
        a->setEnabled(spectrum);
    for (QAction* a : {Markers1, RMSCalculation1, dBmValue1}) a->setEnabled(!spectrum);

    // A checkable item flips its own tick when clicked, before its handler runs. The syncMenus
    // call in each handler then overrides that with the engine's state, so an item the engine
    // leaves on is ticked again.
    for (QAction* a : {BrightGrid1, DotJoin1, NormalPersistence1, PersistencewithIntensityGrading1,
                       VariablePersistence1, Markers1, MarkersFFT1, MarkersFFTdBf1,
                       MarkersFFTSpectralDensity1, RMSCalculation1, dBmValue1})
        a->setCheckable(true);

    syncMenus();
    // Without the feature the entries of mathItems_ are not filled in here, and the loops over
    // them skip null pointers.
    if (core_.profile().features.mathItems) buildMathMenu(bar);
}

// The Math menu: the channels' sum and difference, XY and the inversions (a model without
// them has no Math menu and never shows the sum button).
void ScreenHost::buildMathMenu(QMenuBar* bar) {
    Math1 = bar->addMenu(QStringLiteral("&Math"));
    // The handlers are paired by index with kMathMenuItems and mathItems_, so all three must keep
    // the same order and length: entry 2 leads to xyplot1Click.
    void (MathMenu::*handlers[])() = {&MathMenu::CH1CH21Click, &MathMenu::CH1CH22Click,
                                      &MathMenu::xyplot1Click, &MathMenu::InvertCH11Click,
                                      &MathMenu::InvertCH21Click};
    for (size_t i = 0; i < mathItems_.size(); ++i) {
        QAction* a = Math1->addAction(qs(kMathMenuItems[i].caption));
        a->setObjectName(qs(kMathMenuItems[i].name));
        a->setCheckable(true);
        // The handler is captured by value because the array is local and gone when the item is
        // clicked.
        connect(a, &QAction::triggered, this, [this, handler = handlers[i]] {
            (core_.math().*handler)();
            syncMenus();
        });
        mathItems_[i] = a;
    }
    // The earlier call in buildMenus ran before these items existed, so their ticks are set here.
    syncMenus();
}

// Sets the ticks without causing a press, since setChecked does not emit triggered. The null
// checks allow calls before the menus have been built.
void ScreenHost::syncMenus() {
    const ScopeState& s = core_.state();
    if (BrightGrid1) BrightGrid1->setChecked(s.menu.BrightGridDso);
    if (DotJoin1) DotJoin1->setChecked(s.display.DotJoin != 0);
    if (NormalPersistence1) NormalPersistence1->setChecked(s.menu.NormalPersistence);
    if (PersistencewithIntensityGrading1)
        PersistencewithIntensityGrading1->setChecked(s.menu.PersistenceWithIntensityGrading);
    if (VariablePersistence1) VariablePersistence1->setChecked(s.menu.VariablePersistence);
    // One check covers six items, because buildMenus creates all of them before it first calls
    // this method.
    if (Markers1) {
        // The FFT items show a single choice, so no more than one is ticked: Difference ticks
        // MarkersFFTdBf1 and clears the other two.
        const FftMarkerItem fft = s.display.FftMarkerChoice;
        Markers1->setChecked(s.display.DsoMarkersOn != 0);
        MarkersFFT1->setChecked(fft == FftMarkerItem::Level);
        MarkersFFTdBf1->setChecked(fft == FftMarkerItem::Difference);
        MarkersFFTSpectralDensity1->setChecked(fft == FftMarkerItem::Density);
        RMSCalculation1->setChecked(s.display.ShowRms != 0);
        dBmValue1->setChecked(s.display.ShowDbm != 0);
    }
    const PanelControls& c = core_.controls();
    // The Math ticks come from the panel controls and are looked up by object name, which is why
    // buildMathMenu has to set those names.
    for (QAction* a : mathItems_)
        if (a) a->setChecked(c.down(a->objectName().toStdString()));
    if (windows_.OKRightDlg && screen_) windows_.OKRightDlg->enableForMode();
}

// Called by the listener for one changed control. A name that is neither button, or a button not
// made yet, ends in the loop over the Math items, where a name without a match changes nothing.
void ScreenHost::syncControl(std::string_view name) {
    const PanelControls& c = core_.controls();
    if (name == kPersist && SpeedButton23) {
        SpeedButton23->setChecked(c.down(kPersist));
        SpeedButton23->setEnabled(c.enabled(kPersist));
    } else if (name == kMathButton && SpeedButton21) {
        SpeedButton21->setChecked(c.down(kMathButton));
        SpeedButton21->setText(QString::fromStdString(c.caption(kMathButton)));
        // The button needs both: a visible control and a model with Math items.
        SpeedButton21->setVisible(c.visible(kMathButton) && core_.profile().features.mathItems);
        if (windows_.OKRightDlg) windows_.OKRightDlg->enableForMode();
    } else {
        for (QAction* a : mathItems_)
            if (a && a->objectName().toStdString() == name) a->setChecked(c.down(name));
    }
}

// Returning true keeps the handled mouse events away from the image widget; other events and other
// objects go on to the base class.
bool ScreenHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Image1) return QObject::eventFilter(watched, event);
    const auto button = [](const QMouseEvent* e) {
        return e->button() == Qt::LeftButton    ? ScreenMarkers::Button::Left
               : e->button() == Qt::RightButton ? ScreenMarkers::Button::Right
                                                : ScreenMarkers::Button::Other;
    };
    ScreenMarkers& markers = screen_->markers();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Positions are relative to the image widget and rounded to whole pixels, so (10.6,
            // 20.4) becomes (11, 20).
            const QPoint p = e->position().toPoint();
            markers.Image1MouseDown(button(e), p.x(), p.y());
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            markers.Image1MouseMove(p.x(), p.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            markers.Image1MouseUp(button(static_cast<QMouseEvent*>(event)));
            return true;
        default:
            return QObject::eventFilter(watched, event);
    }
}

// Passes on the control's present state instead of toggling it, so a caller has to set the control
// first.
void ScreenHost::SpeedButton23Click() {
    core_.SpeedButton23Click(core_.controls().down(kPersist));
}

void ScreenHost::SpeedButton21Click() {
    core_.SpeedButton21Click(core_.controls().down(kMathButton));
    syncMenus();
}

void ScreenHost::Colors1Click() {
    // A colourDialog function, when set, takes the place of the modal dialog and edits the same
    // colours. Both ways end in Colors1Chosen.
    if (colourDialog) {
        colourDialog(core_.state().colors);
        core_.Colors1Chosen();
        return;
    }
    if (!windows_.BtnBottomDlg2) return;
    showColourDialog(*windows_.BtnBottomDlg2, core_.state().colors,
                     [](TBtnBottomDlg2& d) { d.exec(); });
    core_.Colors1Chosen();
}

// Attaches the dialog to the core's screen menu before each use through this method. The result is
// null when the model has no such dialog, so callers must check it.
TOKRightDlg* ScreenHost::optionsDialog() {
    TOKRightDlg* dialog = windows_.OKRightDlg;
    if (dialog) dialog->attach(core_.screenMenu());
    return dialog;
}

void ScreenHost::PersistencewithIntensityGrading2Click() {
    if (TOKRightDlg* dialog = optionsDialog()) {
        // The dialog is not run modally here, so it may already be open behind other windows;
        // raise brings it forward.
        dialog->show();
        dialog->raise();
    }
}

// The first drawing of the start-up: the settings file has been read, so the menu ticks
// follow it from here on.
void ScreenHost::drawGrid() {
    screen_->DoGrid();
    syncMenus();
}

void ScreenHost::drawScreenText(std::string_view text, int x, int y, uint32_t colour) {
    screen_->TulostaTeksti(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), x,
                           y, colour);
}

void ScreenHost::redraw() {
    screen_->putsataanko();
}

// Like the two methods after it, this does nothing when the dialog does not exist.
void ScreenHost::applyPersistenceEdits() {
    if (TOKRightDlg* dialog = optionsDialog()) dialog->applyStoredEdits();
}

void ScreenHost::setPersistenceHighColorEdit() {
    if (TOKRightDlg* dialog = optionsDialog()) dialog->setStoredHighColor();
}

void ScreenHost::selectPersistenceRadios() {
    if (TOKRightDlg* dialog = optionsDialog()) dialog->selectStoredRadios();
}

// The ticked persistence items are pressed in the order Infinite, Intensity Grading, Variable.
// A build without the modes keeps "PERSIST" plain whatever the settings file says.
void ScreenHost::applyPersistenceMenuChecks() {
    if (!core_.profile().features.persistenceModes) return;
    // The ticks are copied because a press may change them in the state while the remaining ones
    // are still being tested. With Infinite and Variable both stored, two presses follow and
    // Variable comes last.
    const MenuChecks m = core_.state().menu;
    if (m.NormalPersistence) core_.persistenceModeClick(PersistenceKind::Infinite);
    if (m.PersistenceWithIntensityGrading)
        core_.persistenceModeClick(PersistenceKind::IntensityGrading);
    if (m.VariablePersistence) core_.persistenceModeClick(PersistenceKind::Variable);
    syncMenus();
}

}  // namespace vaskoria
