/*
 * Joins the core's spectrum analyser to the buttons, menus and save dialog of the main window. A
 * click on a mode, axis or zoom button changes the core's control model and runs the analyser's
 * handler, while a listener on that model copies the down and enabled states back to the buttons.
 * The window and option menus are ticked from the analyser's own state instead, after a choice and
 * whenever they open. Items elsewhere in the windows are found by caption or object name, so those
 * texts must match the ones used here.
 */
#include "scope/ui/spectrum_host.h"

#include <algorithm>

#include <QAction>
#include <QBoxLayout>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolButton>

#include "platform/ui/qt_text.h"
#include "scope/core/scope_core.h"
#include "scope/ui/menu_items.h"

namespace vaskoria {

namespace {

namespace sc = spectrum_control;

// Every action of a window's menu bar, submenus included.
QList<QAction*> menuActions(QWidget* window) {
    // A null window, or one that is not a QMainWindow, gives an empty list, so callers can loop
    // without a test. `menuWidget()` is used because `menuBar()` would create an empty menu bar
    // where there is none.
    auto* main = qobject_cast<QMainWindow*>(window);
    return main ? menuBarActions(qobject_cast<QMenuBar*>(main->menuWidget())) : QList<QAction*>();
}

// The menu items the two modes enable differently, by caption (the math items and the scope's
// marker item are also in the panel's control model, which their menus show).
bool isScopeItem(std::string_view caption) {
    // The match is exact, with "&" marks and trailing spaces, so a menu caption edited apart from
    // its table entry is no longer recognised.
    for (const MenuItemName& item : kMathMenuItems)
        if (item.caption == caption) return true;
    for (const MenuItemName& item : {kRmsMenuItem, kDbmMenuItem, kDsoMarkersMenuItem})
        if (item.caption == caption) return true;
    return false;
}

bool isSpectrumItem(std::string_view caption) {
    return std::any_of(kFftMarkerMenuItems.begin(), kFftMarkerMenuItems.end(),
                       [caption](const MenuItemName& item) { return item.caption == caption; });
}

// Ties a menu caption to the option that decides its tick and to the handler a click runs.
struct OptionItem {
    std::string_view caption;
    FftOption option;
    void (SpectrumAnalyser::*handler)();
};
// Shares its index with `kOptionNames` and `optionItems_`: entry 1 is "RMS &Average" here and
// "Average1" there. A reordering has to be made in both tables.
constexpr std::array<OptionItem, 3> kOptionItems{{
    {"&Maximum", FftOption::Maximum, &SpectrumAnalyser::Maximum1Click},
    {"RMS &Average", FftOption::RmsAverage, &SpectrumAnalyser::Average1Click},
    {"Vector Average", FftOption::VectorAverage, &SpectrumAnalyser::VectorAverage1Click},
}};
constexpr std::array<std::string_view, 3> kOptionNames{"Maximum1", "Average1", "VectorAverage1"};

}  // namespace

SpectrumHost::SpectrumHost(ScopeCore& core, QMainWindow* window)
    : QObject(window), core_(core), window_(window) {
    // The listener is told the name of a changed control. The returned number is kept because the
    // destructor needs it to remove the listener.
    listener_ = core_.controls().addListener([this](std::string_view name) { syncButton(name); });
}

SpectrumHost::~SpectrumHost() {
    // The listener captures `this`, so left in place it would call into a destroyed host. The core
    // must therefore still exist when the window deletes this child.
    core_.controls().removeListener(listener_);
}

SpectrumAnalyser& SpectrumHost::analyser() {
    return core_.spectrum();
}

// ---------------------------------------------------------------------------------------
// Controls

QToolButton* SpectrumHost::modelButton(std::string_view name, QWidget* parent,
                                       void (SpectrumAnalyser::*handler)()) {
    auto& controls = core_.controls();
    auto* button = new QToolButton(parent);
    button->setObjectName(qs(name));
    button->setText(qs(controls.caption(name)));
    button->setCheckable(true);
    // The click handler outlives this call, so it keeps its own copy of the name instead of a
    // view.
    const std::string key(name);
    connect(button, &QToolButton::clicked, this, [this, key, handler] {
        // The model is changed before the handler runs, so the handler already finds the button
        // down.
        core_.controls().setDown(key);  // a group button stays down
        (analyser().*handler)();
        // Qt has toggled the checkable button before `clicked` arrives, so pressing one that was
        // down leaves it up. Copying the model's state back corrects that even if the model did
        // not change.
        syncButton(key);
    });
    buttons_.emplace(key, button);
    syncButton(key);
    return button;
}

// The listener passes names of other controls as well; those without a button here return before
// the model is asked. The loop then updates every button registered under the name.
void SpectrumHost::syncButton(std::string_view name) {
    const auto [first, last] = buttons_.equal_range(name);
    if (first == last) return;
    const auto& control = core_.controls().get(name);
    for (auto it = first; it != last; ++it) {
        // `setChecked` does not emit `clicked`, so updating a button cannot start its handler
        // again.
        it->second->setChecked(control.down);
        it->second->setEnabled(control.enabled);
    }
}

void SpectrumHost::buildModeButtons(QWidget* layoutOwner, QWidget* before) {
    SpeedButton22 =
        modelButton(sc::kOscilloscope, layoutOwner, &SpectrumAnalyser::SpeedButton22Click);
    fft1 = modelButton(sc::kSpectrumAnalyzer, layoutOwner, &SpectrumAnalyser::fft1Click);
    auto* box = layoutOwner ? qobject_cast<QBoxLayout*>(layoutOwner->layout()) : nullptr;
    if (!box) return;
    // `indexOf` gives -1 for a widget outside the layout, and both buttons are then appended. With
    // `before` at 3 they go to 3 and 4, and `before` moves to 5.
    const int at = before ? box->indexOf(before) : -1;
    box->insertWidget(at < 0 ? box->count() : at, SpeedButton22);
    box->insertWidget(at < 0 ? box->count() : at + 1, fft1);
}

void SpectrumHost::buildAxisButtons(QWidget* freqRangeBox) {
    auto* grid = freqRangeBox ? qobject_cast<QGridLayout*>(freqRangeBox->layout()) : nullptr;
    if (!grid) return;
    // The first row below the existing ones. With a row count of 4, the scale buttons go into row
    // 4 and the zoom buttons into row 5, columns 2 to 5, beside labels that span columns 0 and 1.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Freq. scale"), freqRangeBox), row, 0, 1, 2);
    grid->addWidget(modelButton(sc::kLin, freqRangeBox, &SpectrumAnalyser::SpeedButtonLinClick),
                    row, 2);
    grid->addWidget(modelButton(sc::kLog, freqRangeBox, &SpectrumAnalyser::SpeedButtonLogClick),
                    row, 3);
    grid->addWidget(new QLabel(QStringLiteral("Zoom"), freqRangeBox), row + 1, 0, 1, 2);
    constexpr std::array<void (SpectrumAnalyser::*)(), 4> zoom{
        &SpectrumAnalyser::SpeedButtonZoom1Click, &SpectrumAnalyser::SpeedButtonZoom2Click,
        &SpectrumAnalyser::SpeedButtonZoom4Click, &SpectrumAnalyser::SpeedButtonZoom8Click};
    // Button names and handlers are paired by index, so `sc::kZoom` must keep the order of the
    // handlers above.
    for (size_t i = 0; i < zoom.size(); ++i)
        grid->addWidget(modelButton(sc::kZoom[i], freqRangeBox, zoom[i]), row + 1,
                        2 + static_cast<int>(i));
}

// Each action may be null, and its part is then skipped. The final `syncMenus` sets the ticks
// before a menu is first opened.
void SpectrumHost::buildMenus(QAction* fftWindow, QAction* fftOptions, QAction* saveData) {
    if (fftWindow) {
        auto* menu = new QMenu(window_);
        // A model that names its windows offers those only, in the menu's order.
        const auto offered = core_.profile().screen.windowScales;
        for (const auto& info : kFftWindows) {
            // An empty list sets no restriction, so every window in the table is offered.
            if (!offered.empty() &&
                std::none_of(offered.begin(), offered.end(), [&info](const ScreenWindowScale& w) {
                    return w.window == static_cast<uint8_t>(info.kind);
                }))
                continue;
            QAction* item = menu->addAction(qs(info.caption));
            // The 5 characters dropped are the length of "Click": a name such as "Average1Click"
            // has 13 characters and keeps 8, "Average1".
            item->setObjectName(qs(info.handler.substr(0, info.handler.size() - 5)));  // "...1"
            item->setCheckable(true);
            const FftWindowKind kind = info.kind;
            connect(item, &QAction::triggered, this, [this, kind] {
                analyser().selectWindow(kind);
                syncMenus();
            });
            // Indexed by the kind's value, not by the position in the menu, so `syncMenus` can
            // compare index and choice directly. Windows left out above have no item, which is why
            // it tests for null.
            windowItems_[static_cast<size_t>(kind)] = item;
        }
        fftWindow->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, &SpectrumHost::syncMenus);
    }
    if (fftOptions) {
        auto* menu = new QMenu(window_);
        for (size_t i = 0; i < kOptionItems.size(); ++i) {
            QAction* item = menu->addAction(qs(kOptionItems[i].caption));
            item->setObjectName(qs(kOptionNames[i]));
            item->setCheckable(true);
            const auto handler = kOptionItems[i].handler;
            connect(item, &QAction::triggered, this, [this, handler] {
                (analyser().*handler)();
                syncMenus();
            });
            optionItems_[i] = item;
        }
        fftOptions->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, &SpectrumHost::syncMenus);
    }
    SaveDataAs1 = saveData;
    if (saveData) connect(saveData, &QAction::triggered, this, &SpectrumHost::SaveDataAs1Click);
    syncMenus();
}

// No action group makes the window items exclusive; this loop does, by ticking the chosen kind and
// clearing the others. `setChecked` does not emit `triggered`, so no selection is made again.
void SpectrumHost::syncMenus() {
    const auto choice = core_.state().spectrum.FftWindowChoice;
    for (size_t i = 0; i < windowItems_.size(); ++i)
        if (windowItems_[i]) windowItems_[i]->setChecked(static_cast<size_t>(choice) == i);
    for (size_t i = 0; i < optionItems_.size(); ++i)
        if (optionItems_[i])
            optionItems_[i]->setChecked(analyser().optionChecked(kOptionItems[i].option));
}

// An empty result means the name is not one of the three options, which a caller must tell apart
// from `false`, an option that is off.
std::optional<bool> SpectrumHost::optionChecked(std::string_view itemName) {
    for (size_t i = 0; i < kOptionNames.size(); ++i)
        if (kOptionNames[i] == itemName) return analyser().optionChecked(kOptionItems[i].option);
    return std::nullopt;
}

void SpectrumHost::SaveDataAs1Click() {
    // The lines are taken before the dialog opens, so the file holds the data as it was at the
    // click. With nothing to save, no dialog appears.
    const auto lines = analyser().BitBtn1Click();
    if (lines.empty()) return;
    QFileDialog dialog(window_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({QStringLiteral("Text file (*.txt)"), QStringLiteral("All files (*.*)")});
    dialog.setDirectory(QString::fromStdString(core_.state().folders.UserDataFolder.string()));
    dialog.selectFile(QStringLiteral("*.txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().front();
    if (!writeSpectrumDataFile(file.toStdString(), lines))
        QMessageBox::critical(window_, QString(),
                              QStringLiteral("Cannot create file \"%1\".").arg(file));
}

// ---------------------------------------------------------------------------------------
// The window items the analyser's switches change

void SpectrumHost::setAverageMenuEnabled(bool enabled) {
    // Finds the item by its exact text, so adding a mnemonic "&" to that caption would break the
    // link.
    for (QAction* action : menuActions(window_))
        if (action->text() == QStringLiteral("Average...")) action->setEnabled(enabled);
}

void SpectrumHost::setHistorySlidersEnabled(bool enabled) {
    // The cast gives the braced list one element type, which the loop needs. A window that is
    // absent or has no "ScrollBar1" is passed over.
    for (QWidget* window : {static_cast<QWidget*>(window_), bigScreen()})
        if (window)
            if (auto* slider = window->findChild<QWidget*>(QStringLiteral("ScrollBar1")))
                slider->setEnabled(enabled);
}

// Updates the control model first and then the real menu actions of both windows. With `spectrum`
// true the scope items go off and the FFT marker items on; captions in neither group keep their
// state.
void SpectrumHost::setSpectrumItems(bool spectrum) {
    auto& controls = core_.controls();
    for (const MenuItemName& item : kMathMenuItems)
        if (controls.contains(item.name)) controls.setEnabled(item.name, !spectrum);
    if (controls.contains(kDsoMarkersMenuItem.name))
        controls.setEnabled(kDsoMarkersMenuItem.name, !spectrum);
    for (QWidget* window : {static_cast<QWidget*>(window_), controlPanel()}) {
        for (QAction* action : menuActions(window)) {
            const std::string text = action->text().toStdString();
            if (isScopeItem(text)) action->setEnabled(!spectrum);
            if (isSpectrumItem(text)) action->setEnabled(spectrum);
        }
    }
}

void SpectrumHost::setCaptions(std::string_view main, std::string_view twins) {
    if (window_) window_->setWindowTitle(qs(main));
    if (QWidget* w = bigScreen()) w->setWindowTitle(qs(twins));
    if (QWidget* w = controlPanel()) w->setWindowTitle(qs(twins));
}

// Relies on index 2 of the table being the density item, so reordering the table changes which
// tick is read. A menu without that item counts as unticked.
bool SpectrumHost::densityMarkersChecked() const {
    for (QAction* action : menuActions(window_))
        if (action->text().toStdString() == kFftMarkerMenuItems[2].caption)
            return action->isChecked();
    return false;
}

void SpectrumHost::showVectorAverageNote() {
    QStringList lines;
    for (const auto line : kVectorAverageNote) lines << qs(line);
    // Needs at least four lines in the note. Blank lines follow the first and second, while the
    // third and fourth stand directly under each other.
    const QString text = lines[0] + "\n\n" + lines[1] + "\n\n" + lines[2] + "\n" + lines[3];
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, window_);
    // Places the box relative to the window's top-left corner: a window at (100, 50) puts it at
    // (211, 210). Without a window Qt chooses the place.
    if (window_) box.move(window_->x() + 111, window_->y() + 160);
    box.exec();
}

}  // namespace vaskoria
