#pragma once
// The front panel's controls on the main window: " Volts/Div. ", "Time/Div." (or "Freq. Range"
// in spectrum mode), the Trigger/Delay tabs, the horizontal slider under the screen and the
// "Noise Reject" menu item. The buttons are the profile's (its tables and `controls`) and only
// what the model has is built (its `features`: the second channel's column, the probes,
// "Logic Analyzer", the 1 GS/s row, the Delay tab). Each widget is named after its control and
// shows the panel's control model; a click sets the model as the click would and presses the
// handler. The widget never changes what it shows by itself: it follows the model.
//
// FrontPanelHost holds what the panel's handlers need of the window: Timer6, the "Warnings"
// window and the 1 GS/s notice. The main window serves them to the core through its window
// port.

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/front_panel.h"
#include "scope/ui/probe_warning_dialog.h"
#include "scope/ui/sampling_notice_dialog.h"

class QAction;
class QBoxLayout;
class QMenu;
class QScrollBar;
class QTimer;

namespace vaskoria {

struct ScopeState;

// Made by the main window as its child; the panel uses it from construction until it ends.
class FrontPanelHost : public QObject {
    Q_OBJECT
  public:
    // Timer6's tick runs `panel`'s Timer6Timer.
    FrontPanelHost(FrontPanel& panel, ScopeState& state, QWidget* window);
    ~FrontPanelHost() override;

    // The program's windows, asked for at first use; made here when there are none.
    std::function<TForm12*()> warningsSource;
    std::function<TBtnBottomDlg3*()> noticeSource;
    TForm12* warningsWindow();
    TBtnBottomDlg3* noticeWindow();
    QTimer* Timer6() const { return timer6_; }

    void setTimer6(bool enabled, std::chrono::milliseconds interval);
    void showProbeWarning();
    void showEquivalentTimeNotice();

  private:
    FrontPanel& panel_;
    ScopeState& state_;
    QPointer<QWidget> window_;
    QTimer* timer6_ = nullptr;
    QPointer<TForm12> warnings_;
    QPointer<TBtnBottomDlg3> notice_;
};

class FrontPanelWidget : public QWidget {
    Q_OBJECT
  public:
    // The boxes stacked top to bottom (the main window) or side by side (a strip).
    explicit FrontPanelWidget(FrontPanel& panel, QWidget* parent = nullptr,
                              Qt::Orientation arrangement = Qt::Vertical);
    ~FrontPanelWidget() override;

    // The horizontal position slider, for its place under the screen.
    QScrollBar* ScrollBar2() const { return scrollBar2_; }
    // The "Noise Reject" item, for the Options menu's "Trigger Options".
    QAction* HFReject1() const { return hfReject1_; }
    // The widget of a control, by name (nullptr when this panel has none).
    QWidget* control(std::string_view name) const;

    // Shows every control as the model holds it.
    void syncAll();

  private:
    enum class Kind { GroupButton, Toggle, Check, Slider, Edit, Tab, Label, Frame, Box };
    struct Entry {
        QWidget* widget;
        Kind kind;
    };

    QWidget* addControl(const std::string& name, QWidget* widget, Kind kind);
    QWidget* speedButton(const std::string& name, QWidget* parent, Kind kind = Kind::GroupButton);
    QWidget* profileButton(const PanelButton& button, QWidget* parent);
    // The profile's buttons of an action kind and channel that the model has, in its order.
    std::vector<const PanelButton*> buttonsOf(PanelActionKind kind, int channel = 0) const;
    void addButtons(QBoxLayout* row, QWidget* parent, PanelActionKind kind, int channel = 0);
    QWidget* buildVoltsDiv();
    QWidget* buildTimeDiv();
    QWidget* buildFreqRange();
    QWidget* buildTrigger();
    void sync(std::string_view name);
    void clicked(const std::string& name);
    bool eventFilter(QObject* watched, QEvent* event) override;

    FrontPanel& panel_;
    const bool strip_;  // the boxes side by side, compact
    std::map<std::string, Entry, std::less<>> entries_;
    QScrollBar* scrollBar2_ = nullptr;
    QAction* hfReject1_ = nullptr;
    int listener_ = 0;
};

}  // namespace vaskoria
