/*
 * Connects the Qt timers, buttons and menu items to the acquisition, which holds the logic. Clicks
 * and timer ticks go in as handler calls. Changes come back along two paths: timersChanged()
 * copies the timer flags to the QTimers, and a listener on the control model updates the buttons.
 * The timers exist from construction on, while buttons and menu items appear only when their build
 * methods run, so the sync methods tolerate missing ones.
 */
#include "scope/ui/acquisition_host.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "engine/core/panel_controls.h"
#include "engine/core/scope_state.h"
#include "platform/ui/qt_text.h"
#include "scope/ui/menu_items.h"

namespace vaskoria {

namespace {

constexpr int kFastTimerMs = 20;
constexpr int kTriggerWaitTimerMs = 1000;

// The "Average" items: caption, count (0 = "Off"), control name.
struct AverageItem {
    const char* caption;
    int count;
    const char* name;
};
// The position in this table is also the index into averageItems_, so both must keep the same
// length of eight.
constexpr std::array<AverageItem, 8> kAverageItems{{{"Off", 0, "Off1"},
                                                    {"2", 2, "N21"},
                                                    {"4", 4, "N41"},
                                                    {"8", 8, "N81"},
                                                    {"16", 16, "N161"},
                                                    {"32", 32, "N321"},
                                                    {"64", 64, "N641"},
                                                    {"128", 128, "N1281"}}};

// Changes a timer only where it differs from the wanted state. Restarting a running QTimer begins
// its period again, so a repeated notification 15 ms into a 20 ms period would otherwise put the
// tick off to 35 ms.
void follow(QTimer* timer, bool enabled, int intervalMs) {
    if (timer->interval() != intervalMs) timer->setInterval(intervalMs);
    if (enabled && !timer->isActive()) timer->start();
    if (!enabled && timer->isActive()) timer->stop();
}

}  // namespace

AcquisitionHost::AcquisitionHost(Acquisition& acquisition, ScopeState& state,
                                 PanelControls& controls, QWidget* window)
    : QObject(window), acquisition_(acquisition), state_(state), controls_(controls) {
    const auto timer = [this](Qt::TimerType type) {
        auto* t = new QTimer(this);
        t->setTimerType(type);
        return t;
    };
    FastTimer1 = timer(Qt::PreciseTimer);
    FastTimer2 = timer(Qt::PreciseTimer);
    // The one-second wait tolerates a coarse timer, which Qt may shift by about 5 percent, here 50
    // ms.
    Timer2 = timer(Qt::CoarseTimer);
    Timer4 = timer(Qt::PreciseTimer);
    connect(FastTimer1, &QTimer::timeout, this, [this] { acquisition_.FastTimer1Timer(); });
    connect(FastTimer2, &QTimer::timeout, this, [this] { acquisition_.FastTimer2Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { acquisition_.Timer2Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { acquisition_.Timer4Timer(); });
    // Registered after the four timers exist, because timersChanged() dereferences them without a
    // check.
    acquisition_.addView(*this);
    listener_ = controls_.addListener([this](std::string_view name) { syncButton(name); });
    // Picks up flags that were already set before this view was registered.
    timersChanged();
}

AcquisitionHost::~AcquisitionHost() {
    // Both registrations refer to this object, so they must end before it is destroyed. The timers
    // are its children and are deleted by QObject.
    controls_.removeListener(listener_);
    acquisition_.removeView(*this);
}

void AcquisitionHost::buildButtons(QWidget* area) {
    const auto button = [&](const MenuItemName& item) {
        auto* b = new QToolButton(area);
        b->setObjectName(qs(item.name));
        b->setText(qs(item.caption));
        b->setCheckable(true);
        b->setMinimumWidth(64);
        if (area->layout()) area->layout()->addWidget(b);
        return b;
    };
    // An existing layout is reused; otherwise one is made first, so that the helper above finds it
    // and adds the buttons.
    if (!area->layout()) new QHBoxLayout(area);
    SpeedButtonRun = button(kRunButtonItem);
    SpeedButtonSingle = button(kSingleButtonItem);
    // The clicked signal does not fire on setChecked(), so syncButton() can update a button
    // without pressing it again.
    connect(SpeedButtonRun, &QToolButton::clicked, this, [this](bool down) { pressRun(down); });
    connect(SpeedButtonSingle, &QToolButton::clicked, this,
            [this](bool down) { pressSingle(down); });
    syncButton("SpeedButtonRun");
    syncButton("SpeedButtonSingle");
}

void AcquisitionHost::buildMenus(QMenu* options, QMenu* view) {
    if (options) {
        QMenu* average = options->addMenu(QStringLiteral("Average..."));
        // A QActionGroup is exclusive by default, so checking one count clears the mark of the
        // previous one.
        auto* group = new QActionGroup(average);
        for (size_t i = 0; i < kAverageItems.size(); ++i) {
            const AverageItem& item = kAverageItems[i];
            QAction* action = average->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setCheckable(true);
            group->addAction(action);
            const int count = item.count;
            connect(action, &QAction::triggered, this, [this, count] {
                acquisition_.averageMenuClick(count);
                // Qt has already marked the clicked item; this sets the marks from the state
                // again, so they show the count that is in force.
                syncAverageMenu();
            });
            averageItems_[i] = action;
        }
        connect(average, &QMenu::aboutToShow, this, &AcquisitionHost::syncAverageMenu);
        syncAverageMenu();
    }
    if (view) {
        ClearDisplayonRunSingleClick1 =
            view->addAction(QStringLiteral("Clear Display on Run/Single Click"));
        ClearDisplayonRunSingleClick1->setObjectName(
            QStringLiteral("ClearDisplayonRunSingleClick1"));
        ClearDisplayonRunSingleClick1->setCheckable(true);
        ClearDisplayonRunSingleClick1->setChecked(state_.panel.ClearDisplay != 0);
        connect(ClearDisplayonRunSingleClick1, &QAction::triggered, this, [this] {
            acquisition_.ClearDisplayonRunSingleClick1Click();
            ClearDisplayonRunSingleClick1->setChecked(state_.panel.ClearDisplay != 0);
        });
        // Read again at each opening, since the flag may have changed by another route than this
        // item.
        connect(view, &QMenu::aboutToShow, this, [this] {
            ClearDisplayonRunSingleClick1->setChecked(state_.panel.ClearDisplay != 0);
        });
    }
}

void AcquisitionHost::syncAverageMenu() {
    // Entries stay null until buildMenus() gets an options menu. With AverageMenuMark at 16, for
    // example, only the fifth entry is checked.
    for (size_t i = 0; i < kAverageItems.size(); ++i)
        if (averageItems_[i])
            averageItems_[i]->setChecked(kAverageItems[i].count == state_.capture.AverageMenuMark);
}

void AcquisitionHost::pressRun(bool down) {
    // The handler takes no argument, so the pressed state goes into the control model before the
    // call. pressSingle() keeps the same order.
    controls_.setDown("SpeedButtonRun", down);
    acquisition_.SpeedButtonRunClick();
}

void AcquisitionHost::pressSingle(bool down) {
    controls_.setDown("SpeedButtonSingle", down);
    acquisition_.SpeedButtonSingleClick();
}

// Copies one control's pressed and enabled state to its button. The listener passes in the names
// of other controls too; these, and buttons not built yet, end at the null check.
void AcquisitionHost::syncButton(std::string_view name) {
    QToolButton* button = name == "SpeedButtonRun"      ? SpeedButtonRun
                          : name == "SpeedButtonSingle" ? SpeedButtonSingle
                                                        : nullptr;
    if (!button) return;
    const PanelControl& control = controls_.get(name);
    if (button->isChecked() != control.down) button->setChecked(control.down);
    if (button->isEnabled() != control.enabled) button->setEnabled(control.enabled);
}

void AcquisitionHost::timersChanged() {
    const AcquisitionState& acq = state_.acquisition;
    follow(FastTimer1, acq.FastTimer1Enabled, kFastTimerMs);
    follow(FastTimer2, acq.FastTimer2Enabled, kFastTimerMs);
    follow(Timer2, acq.Timer2Enabled, kTriggerWaitTimerMs);
    // An interval of 0 would make the QTimer fire on every pass of the event loop, so 0 and
    // negative values become 1 ms.
    follow(Timer4, acq.Timer4Enabled, std::max(acq.Timer4IntervalMs, 1));
}

}  // namespace vaskoria
