/*
 * Shows the front panel's controls as Qt widgets and lends the panel a timer and two message
 * windows. The model profile decides which buttons, channels and boxes are built, and each widget
 * is registered under its control name. User input goes from the widget by that name to the panel,
 * whose handlers change the control records; a listener on those records then brings the widget
 * back in line through sync. The records are thus the one truth, and the widgets only mirror them.
 * Signals are blocked during the mirroring so that it is not taken for new input.
 */
#include "scope/ui/front_panel_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "engine/core/scope_link_server.h"
#include "engine/core/scope_state.h"
#include "platform/ui/qt_text.h"

namespace vaskoria {

namespace {

// Stored colours are 0xBBGGRR.
QColor fromBgr(uint32_t bgr) {
    // The low byte is red: 0x0080FF gives red 255, green 128 and blue 0. Bits above the lowest 24
    // are ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

constexpr int kButtonWidth = 44;
// The strip's buttons: as narrow as their captions and low, in a small font, so that the boxes
// stand side by side.
constexpr int kStripButtonHeight = 19;
constexpr int kStripFontPixels = 10;
constexpr int kStripCaptionMargin = 6;

// Has to run again whenever the text changes: a caption 20 pixels wide gives a minimum of 26. The
// font must already be set, since the width is measured with it.
void fitToCaption(QToolButton* button) {
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) +
                            kStripCaptionMargin);
}

// A box's layout on the strip: tight, its rows at the top.
void compact(QLayout* layout) {
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Services

FrontPanelHost::FrontPanelHost(FrontPanel& panel, ScopeState& state, QWidget* window)
    : QObject(window), panel_(panel), state_(state), window_(window) {
    timer6_ = new QTimer(window);
    timer6_->setObjectName(QStringLiteral("Timer6"));
    // One timeout for each start: the panel has to enable the timer again if it wants another
    // call.
    timer6_->setSingleShot(true);
    timer6_->setTimerType(Qt::PreciseTimer);
    connect(timer6_, &QTimer::timeout, this, [this] { panel_.Timer6Timer(); });
}

FrontPanelHost::~FrontPanelHost() = default;

// The window is found at first use and then kept. An outside source is asked first, so a window
// that already exists elsewhere can be shared; without a source, or when it gives none, one is
// made as a child of the main window. The binding to the channels is done on every call, for a
// shared window too.
TForm12* FrontPanelHost::warningsWindow() {
    if (!warnings_ && warningsSource) warnings_ = warningsSource();
    if (!warnings_) warnings_ = new TForm12(window_);
    warnings_->bind(state_.channels);
    return warnings_;
}

// Found or made like the warnings window, but bound to the state's flags.
TBtnBottomDlg3* FrontPanelHost::noticeWindow() {
    if (!notice_ && noticeSource) notice_ = noticeSource();
    if (!notice_) notice_ = new TBtnBottomDlg3(window_);
    notice_->bind(state_.flags);
    return notice_;
}

void FrontPanelHost::setTimer6(bool enabled, std::chrono::milliseconds interval) {
    if (enabled) {
        // Starting a timer that is already running begins its interval anew, so a repeated enable
        // postpones the timeout rather than adding a second one.
        timer6_->start(static_cast<int>(interval.count()));
    } else {
        timer6_->stop();
    }
}

void FrontPanelHost::showProbeWarning() {
    TForm12* window = warningsWindow();
    // Shown without exec, so the caller goes on at once and the scope keeps running behind the
    // warning.
    window->show();
    window->raise();
}

void FrontPanelHost::showEquivalentTimeNotice() {
    // A press from the remote-control server shows the notice without waiting for the user.
    if (ScopeLinkServer::pressing()) {
        TBtnBottomDlg3* notice = noticeWindow();
        notice->setModal(false);  // a user's click still runs it modally (exec)
        notice->show();
        notice->raise();
        return;
    }
    // exec runs its own event loop: the handler that asked for the notice continues only after the
    // user has closed it.
    noticeWindow()->exec();
}

// ---------------------------------------------------------------------------------------
// Controls

FrontPanelWidget::FrontPanelWidget(FrontPanel& panel, QWidget* parent, Qt::Orientation arrangement)
    : QWidget(parent), panel_(panel), strip_(arrangement == Qt::Horizontal) {
    setObjectName(QStringLiteral("FrontPanel"));
    if (strip_) {
        // The small font is set before any child is made, because the children inherit it and the
        // strip's buttons are sized from their caption's width in it.
        QFont small = font();
        small.setPixelSize(kStripFontPixels);
        setFont(small);
    }
    auto* layout = new QBoxLayout(strip_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(strip_ ? 2 : 4);
    layout->addWidget(buildVoltsDiv());
    layout->addWidget(buildTimeDiv());
    layout->addWidget(buildFreqRange());
    layout->addWidget(buildTrigger());
    if (!strip_) layout->addStretch(1);  // the strip's boxes share its whole width

    // Created here so that it is registered and synced like the others, though it belongs to no
    // box. While its parent is still this widget, sync leaves its visibility alone.
    scrollBar2_ = new QScrollBar(Qt::Horizontal, this);
    addControl("ScrollBar2", scrollBar2_, Kind::Slider);
    scrollBar2_->hide();  // placed under the screen by the window

    hfReject1_ = new QAction(QStringLiteral("Noise Reject"), this);
    hfReject1_->setObjectName(QStringLiteral("HFReject1"));
    hfReject1_->setCheckable(true);
    // Qt has already flipped the tick when this runs. The panel then toggles its own record, and
    // the sync sets the tick from that record, so the two cannot drift apart even if the handler
    // leaves the record as it was.
    connect(hfReject1_, &QAction::triggered, this, [this] {
        panel_.press(control::kNoiseReject);  // the handler toggles the tick
        sync("HFReject1");
    });

    // Added after all widgets are registered; the full sync that follows picks up the state the
    // records had before anyone was listening.
    listener_ = panel_.controls().addListener([this](std::string_view name) { sync(name); });
    syncAll();
}

FrontPanelWidget::~FrontPanelWidget() {
    // The listener holds a pointer to this widget, so it must go first. The panel therefore has to
    // outlive the widget.
    panel_.controls().removeListener(listener_);
}

QWidget* FrontPanelWidget::control(std::string_view name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.widget;
}

// Registers a widget and wires its signal by kind. The kind must match the widget's real class, as
// the static casts here and in sync rely on it. Names must be unique: a second widget under one
// name would take over the entry, and the first would no longer be synced.
QWidget* FrontPanelWidget::addControl(const std::string& name, QWidget* widget, Kind kind) {
    widget->setObjectName(qs(name));
    entries_[name] = {widget, kind};
    switch (kind) {
        case Kind::GroupButton:
        case Kind::Toggle:
            // clicked comes from the user's action and not from setChecked, so a sync that changes
            // the button does not press it again.
            connect(static_cast<QToolButton*>(widget), &QToolButton::clicked, this,
                    [this, name] { clicked(name); });
            break;
        case Kind::Check:
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this,
                    [this, name] { clicked(name); });
            break;
        case Kind::Slider:
            connect(static_cast<QAbstractSlider*>(widget), &QAbstractSlider::valueChanged, this,
                    [this, name](int value) {
                        // valueChanged also fires for changes made by code. A value the record
                        // already holds is dropped, so only a real move reaches the panel's
                        // handler.
                        if (panel_.controls().position(name) == value) return;
                        panel_.move(name, value);
                    });
            break;
        case Kind::Edit: {
            auto* edit = static_cast<QLineEdit*>(widget);
            // textEdited fires for typing only, not for setText. Typing just stores the text in
            // the record; the panel acts on it when Enter is pressed, which the event filter below
            // catches.
            connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
                panel_.controls().setCaption(name, text.toStdString());
            });
            edit->installEventFilter(this);
            break;
        }
        case Kind::Tab:
            connect(static_cast<QTabBar*>(widget), &QTabBar::currentChanged, this,
                    [this, name](int index) {
                        if (panel_.controls().position(name) == index) return;
                        panel_.move(name, index);
                    });
            break;
        // These only display: they are registered so that sync can set their text, colour,
        // visibility or enabled state.
        case Kind::Label:
        case Kind::Frame:
        case Kind::Box:
            break;
    }
    return widget;
}

QWidget* FrontPanelWidget::speedButton(const std::string& name, QWidget* parent, Kind kind) {
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(qs(panel_.controls().caption(name)));
    if (strip_) {
        // The width follows the caption (sync), not the style's wide margins.
        button->setFixedHeight(kStripButtonHeight);
        // Ignored drops the style's size hint, leaving the caption's width as the lower limit,
        // while the button may still grow with its box.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        fitToCaption(button);
    } else {
        button->setMinimumWidth(kButtonWidth);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return addControl(name, button, kind);
}

QWidget* FrontPanelWidget::profileButton(const PanelButton& b, QWidget* parent) {
    const std::string name(b.name);
    switch (b.kind) {
        case PanelButtonKind::Group:
            return speedButton(name, parent, Kind::GroupButton);
        case PanelButtonKind::Toggle:
            return speedButton(name, parent, Kind::Toggle);
        case PanelButtonKind::Push: {
            auto* button = static_cast<QToolButton*>(speedButton(name, parent, Kind::Toggle));
            // A push button takes the same route as a toggle when clicked but has no down state to
            // show; sync tests isCheckable and skips it.
            button->setCheckable(false);
            return button;
        }
        case PanelButtonKind::Check:
            break;
    }
    return addControl(name, new QCheckBox(qs(b.caption), parent), Kind::Check);
}

// Picks the profile's buttons for one action and channel, in the profile's order, leaving out
// probe and logic analyzer buttons on a model without those features. The pointers lead into the
// profile's own list, so they are good only as long as it is unchanged.
std::vector<const PanelButton*> FrontPanelWidget::buttonsOf(PanelActionKind kind,
                                                            int channel) const {
    const PanelFeatures& has = panel_.profile().features;
    std::vector<const PanelButton*> out;
    for (const PanelButton& b : panel_.profile().controls) {
        if (b.action.kind != kind || b.action.channel != channel) continue;
        if (kind == PanelActionKind::Probe && !has.probes) continue;
        if (kind == PanelActionKind::LogicAnalyzer && !has.logicAnalyzer) continue;
        out.push_back(&b);
    }
    return out;
}

void FrontPanelWidget::addButtons(QBoxLayout* row, QWidget* parent, PanelActionKind kind,
                                  int channel) {
    for (const PanelButton* b : buttonsOf(kind, channel)) row->addWidget(profileButton(*b, parent));
}

QWidget* FrontPanelWidget::buildVoltsDiv() {
    using K = PanelActionKind;
    auto* box = new QGroupBox(QStringLiteral(" Volts/Div. "), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    // The channels side by side (the box's first items: the main window puts each Autoset
    // under its channel's column), the check boxes beside them, or under them on the strip.
    auto* layout = new QHBoxLayout;
    QVBoxLayout* outer = nullptr;
    if (strip_) {
        outer = new QVBoxLayout(box);
        compact(outer);
        outer->addLayout(layout);
        layout->setSpacing(2);
    } else {
        box->setLayout(layout);
    }
    const ModelProfile& model = panel_.profile();
    for (int channel = 1; channel <= model.features.channels; ++channel) {
        const std::string n = std::to_string(channel);
        auto* column = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        auto* label = new QLabel(qs("CH" + n), box);
        addControl("LabelCh" + n, label, Kind::Label);
        head->addWidget(label);
        addButtons(head, box, K::ChannelOn, channel);
        addButtons(head, box, K::ChannelOff, channel);
        addButtons(head, box, K::Probe, channel);
        column->addLayout(head);

        auto* ranges = new QGridLayout;
        const auto& voltsDiv = model.voltsDivRanges;
        for (size_t i = 0; i < voltsDiv.size(); ++i) {
            const auto& range = voltsDiv[i];
            // The profile holds control names for two channels; every channel after the first
            // takes the second set.
            const std::string control(channel == 1 ? range.ch1Control : range.ch2Control);
            // Three buttons to a row: index 4 goes to row 1, column 1.
            ranges->addWidget(speedButton(control, box), static_cast<int>(i / 3),
                              static_cast<int>(i % 3));
        }
        column->addLayout(ranges);
        auto* coupling = new QHBoxLayout;
        addButtons(coupling, box, K::Coupling, channel);
        column->addLayout(coupling);
        layout->addLayout(column);

        auto* position = new QSlider(Qt::Vertical, box);  // up moves the trace up
        position->setPageStep(10);
        position->setTickInterval(16);
        position->setTickPosition(QSlider::TicksRight);
        layout->addWidget(addControl("TrackBar" + n, position, Kind::Slider));
    }
    auto* checks = new QBoxLayout(strip_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    addButtons(checks, box, K::LogicAnalyzer);
    addButtons(checks, box, K::InvertX);
    addButtons(checks, box, K::InvertY);
    checks->addStretch(1);
    if (outer) {
        outer->addLayout(checks);
        outer->addStretch(1);
    } else {
        layout->addLayout(checks);
    }
    return box;
}

// Places the ordinary time bases first, six to a row, then the equivalent-time ones on a row of
// their own if the model has them, and last the interpolation button behind whatever came before.
// The box itself is a registered control, so the panel can hide or disable all of it at once.
QWidget* FrontPanelWidget::buildTimeDiv() {
    auto* box = new QGroupBox(QStringLiteral("Time/Div."), this);
    addControl("Time_div", box, Kind::Box);
    auto* grid = new QGridLayout(box);
    if (strip_) compact(grid);
    int cell = 0;
    constexpr int kColumns = 6;
    const auto& rows = panel_.profile().timeBaseRows;
    for (const auto& row : rows) {
        // Skipped rows do not advance the cell, so the grid has no gaps.
        if (row.control.empty() || row.kind == TimeBaseKind::EquivalentTime) continue;
        grid->addWidget(speedButton(std::string(row.control), box), cell / kColumns,
                        cell % kColumns);
        ++cell;
    }
    // Rounded up, this is the first row without buttons: 14 buttons fill rows 0 to 2 in part, and
    // (14 + 5) / 6 gives 3.
    int lastRow = (cell + kColumns - 1) / kColumns;
    int column = 0;
    if (panel_.profile().features.equivalentTime) {
        auto* gigasample = new QLabel(QStringLiteral("1GS/s"), box);
        gigasample->setStyleSheet(QStringLiteral("color: blue"));
        grid->addWidget(gigasample, lastRow, column++);
        for (const auto& row : rows) {
            if (row.kind != TimeBaseKind::EquivalentTime || row.control.empty()) continue;
            auto* button = speedButton(std::string(row.control), box);
            button->setStyleSheet(QStringLiteral("color: blue"));
            grid->addWidget(button, lastRow, column++);
        }
    } else if (cell % kColumns != 0) {
        // "S/L" ends the last row of buttons.
        --lastRow;
        // With 14 buttons the next free place is row 2, column 2. With exactly 12 this branch is
        // not taken, and the button starts row 2 at column 0.
        column = cell % kColumns;
    }
    for (const PanelButton* b : buttonsOf(PanelActionKind::LinearInterpolation))
        grid->addWidget(profileButton(*b, box), lastRow, column++);
    // The empty row below takes all the spare height, which keeps the buttons together at the top.
    if (strip_) grid->setRowStretch(lastRow + 1, 1);
    return box;
}

// Spans come from the same table as the time bases; only rows that name a span control get a
// button. The seventh one, cell 6, starts row 1.
QWidget* FrontPanelWidget::buildFreqRange() {
    auto* box = new QGroupBox(QStringLiteral("Freq. Range"), this);
    addControl("Freq_Range", box, Kind::Box);
    auto* grid = new QGridLayout(box);
    if (strip_) compact(grid);
    int cell = 0;
    for (const auto& row : panel_.profile().timeBaseRows) {
        if (row.spanControl.empty()) continue;
        grid->addWidget(speedButton(std::string(row.spanControl), box), cell / 6, cell % 6);
        ++cell;
    }
    return box;
}

QWidget* FrontPanelWidget::buildTrigger() {
    using K = PanelActionKind;
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(box);
    if (strip_) compact(outer);
    auto* tabs = new QTabBar(box);
    tabs->addTab(QStringLiteral("       Trigger"));
    // The tab's index is the control's position, so on a model without delay only position 0
    // exists.
    if (panel_.profile().features.delay) tabs->addTab(QStringLiteral("Delay"));
    outer->addWidget(addControl("TabControl1", tabs, Kind::Tab));

    auto* body = new QHBoxLayout;
    auto* grid = new QGridLayout;
    const auto label = [&](const std::string& name, const char* text) {
        return addControl(name, new QLabel(QString::fromLatin1(text), box), Kind::Label);
    };
    // Each row: its label, then the profile's buttons of the row's actions.
    const auto row = [&](int line, const std::string& name, const char* text,
                         std::initializer_list<PanelActionKind> kinds) {
        grid->addWidget(label(name, text), line, 0);
        // The column runs on across the kinds, so a kind the profile has no button for leaves no
        // hole in the row.
        int column = 1;
        for (const PanelActionKind kind : kinds)
            for (const PanelButton* b : buttonsOf(kind)) {
                QWidget* button = profileButton(*b, box);
                if (kind == K::TriggerPoint)
                    button->setToolTip(QStringLiteral("Back to the trigger point"));
                grid->addWidget(button, line, column++);
            }
    };
    row(0, "Label4", "On/Off", {K::TriggerOn, K::TriggerOff, K::TriggerPoint});
    row(1, "Label42", "Source", {K::TriggerSource});
    row(2, "Label43", "Edge", {K::TriggerEdge});

    // Control names the panel's handlers and records use for each delay: its title, its switch,
    // its value field and its unit. They tie a widget to its record, so a renamed entry would no
    // longer be synced with it.
    const struct {
        const char* title;
        const char* titleName;
        const char* check;
        const char* edit;
        const char* unit;
        const char* unitName;
    } delays[] = {
        {"Holdoff", "Label8", "CheckBox1", "Edit1", "us", "Label13"},
        {"Horizontal Delay", "Label9", "CheckBox2", "Edit3", "us", "Label18"},
        {"Delay by Events", "Label12", "CheckBox3", "Edit4", "n", "Label19"},
    };
    // Rows 0 to 2 are taken above. After the loop the line is 6 with the delay feature and 3
    // without, the first free row in both cases.
    int line = 3;
    for (const auto& d : delays) {
        if (!panel_.profile().features.delay) break;
        grid->addWidget(label(d.titleName, d.title), line, 0);
        grid->addWidget(addControl(d.check, new QCheckBox(box), Kind::Check), line, 1);
        auto* edit = new QLineEdit(box);
        edit->setMaximumWidth(strip_ ? 60 : 90);
        grid->addWidget(addControl(d.edit, edit, Kind::Edit), line, 2);
        grid->addWidget(label(d.unitName, d.unit), line, 3);
        ++line;
    }
    if (strip_) grid->setRowStretch(line, 1);  // the rows at the top
    body->addLayout(grid);

    auto* level = new QVBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("Level"), box));
    auto* slider = new QSlider(Qt::Vertical, box);
    slider->setInvertedAppearance(true);  // position 0 at the top, the highest level
    // Keys have to be turned round along with the picture: the Up key now lowers the position,
    // which moves the handle up.
    slider->setInvertedControls(true);
    slider->setPageStep(10);
    slider->setTickInterval(16);
    slider->setTickPosition(QSlider::TicksLeft);
    level->addWidget(addControl("TrackBar3", slider, Kind::Slider));
    body->addLayout(level);
    outer->addLayout(body);

    auto* status = new QFrame(box);
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    // Without this the frame would not paint its own background, and the colour sync puts in its
    // palette would not show.
    status->setAutoFillBackground(true);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 2, 4, 2);
    auto* label3 = new QLabel(status);
    label3->setAlignment(Qt::AlignCenter);
    statusLayout->addWidget(addControl("Label3", label3, Kind::Label));
    outer->addWidget(addControl("Panel2", status, Kind::Frame));
    return box;
}

// Installed on the line edits alone, which is what makes the cast below valid. The object name is
// the control name given at registration, so it tells the panel which field was entered.
bool FrontPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            panel_.enter(watched->objectName().toStdString(),
                         static_cast<QLineEdit*>(watched)->text().toStdString());
            // The key is used up here and does not reach the edit or its parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrontPanelWidget::clicked(const std::string& name) {
    if (!entries_.contains(name)) return;
    // The panel sets the control as the click does (a group button down, a switch or check box
    // flipped) and runs its handler.
    panel_.press(name);
    // Needed even when the press changes no record: clicking a group button that is already down
    // makes Qt release it, and this puts it down again.
    sync(name);
}

void FrontPanelWidget::syncAll() {
    for (const auto& [name, entry] : entries_) sync(name);
    // The action is no widget and has no entry in the map, so the loop does not reach it.
    sync("HFReject1");
}

// Copies one record to its widget, never the other way. It is called by the listener for any
// changed control, so names without a widget are simply passed over.
void FrontPanelWidget::sync(std::string_view name) {
    const PanelControl& c = panel_.controls().get(name);
    if (name == "HFReject1") {
        if (hfReject1_) {
            const QSignalBlocker block(hfReject1_);
            hfReject1_->setChecked(c.down);
        }
        return;
    }
    const auto it = entries_.find(name);
    if (it == entries_.end()) return;
    QWidget* w = it->second.widget;
    // Keeps setValue, setRange and setCurrentIndex below from coming back as moves by the user.
    const QSignalBlocker block(w);
    w->setEnabled(c.enabled);
    // The horizontal slider shows only once the window has placed it under the screen.
    if (w != scrollBar2_ || w->parentWidget() != this) w->setVisible(c.visible);
    switch (it->second.kind) {
        case Kind::GroupButton:
        case Kind::Toggle: {
            auto* button = static_cast<QToolButton*>(w);
            if (button->isCheckable()) button->setChecked(c.down);
            // An empty caption in the record means the text given at construction stays.
            if (!c.caption.empty()) button->setText(qs(c.caption));
            if (strip_) fitToCaption(button);
            break;
        }
        case Kind::Check:
            static_cast<QCheckBox*>(w)->setChecked(c.down);
            break;
        case Kind::Slider: {
            auto* slider = static_cast<QAbstractSlider*>(w);
            // The range goes first because setValue limits to it: going from 0..99 to 0..255 with
            // position 200, the other order would stop at 99. A record without a real range leaves
            // the slider's own.
            if (c.minimum < c.maximum) slider->setRange(c.minimum, c.maximum);
            slider->setValue(c.position);
            break;
        }
        case Kind::Edit: {
            auto* edit = static_cast<QLineEdit*>(w);
            // setText moves the cursor to the end, so it is skipped when the text is the same;
            // otherwise typing in the middle of a field would lose its place as the record echoes
            // each change.
            if (edit->text().toStdString() != c.caption) edit->setText(qs(c.caption));
            break;
        }
        case Kind::Tab:
            static_cast<QTabBar*>(w)->setCurrentIndex(c.position);
            break;
        case Kind::Label: {
            auto* label = static_cast<QLabel*>(w);
            // Label3 shows changing text and may be cleared; the other labels keep their built-in
            // text when the record has none.
            if (name == "Label3" || !c.caption.empty()) label->setText(qs(c.caption));
            QPalette palette = label->palette();
            // The button-face value counts as no colour of its own: a label then writes in black,
            // while a frame below takes the palette's button colour.
            palette.setColor(QPalette::WindowText,
                             c.color == kColorButtonFace ? QColor(Qt::black) : fromBgr(c.color));
            label->setPalette(palette);
            break;
        }
        case Kind::Frame: {
            QPalette palette = w->palette();
            palette.setColor(QPalette::Window, c.color == kColorButtonFace
                                                   ? QPalette().color(QPalette::Button)
                                                   : fromBgr(c.color));
            w->setPalette(palette);
            break;
        }
        case Kind::Box:
            break;
    }
}

}  // namespace vaskoria
