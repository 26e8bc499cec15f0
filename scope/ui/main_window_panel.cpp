// The front panel's controls go into panelArea(); the horizontal position slider under the
// screen, "Noise Reject" into Options > Trigger Options.
#include <QLayout>
#include <QMenu>
#include <QScrollBar>

#include "display/ui/big_screen_window.h"
#include "scope/core/scope_core.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

void TForm1::buildPanel() {
    FrontPanel& panel = engine_.frontPanel();
    ScopeState& state = engine_.state();
    frontPanelHost = new FrontPanelHost(panel, state, this);
    frontPanelHost->warningsSource = [this] { return windows_.Form12; };
    frontPanelHost->noticeSource = [this] { return windows_.BtnBottomDlg3; };
    frontPanelWidget = new FrontPanelWidget(panel, panelArea_);
    panelArea_->layout()->addWidget(frontPanelWidget);

    QScrollBar* slider = frontPanelWidget->ScrollBar2();
    slider->setParent(screenArea_);
    screenArea_->layout()->addWidget(slider);
    slider->setVisible(panel.controls().visible("ScrollBar2"));

    QMenu* triggerOptions = Options1->addMenu(QStringLiteral("Trigger Options"));
    triggerOptions->addAction(frontPanelWidget->HFReject1());

    panel.controls().setColor("LabelCh1", state.colors.ColorCh1);
    panel.controls().setColor("LabelCh2", state.colors.ColorCh2);
    connectBodePlot();
}

}  // namespace vaskoria

namespace vaskoria {

void TForm1::setTimer6(bool enabled, std::chrono::milliseconds interval) {
    frontPanelHost->setTimer6(enabled, interval);
}
void TForm1::showProbeWarning() {
    frontPanelHost->showProbeWarning();
}
void TForm1::showEquivalentTimeNotice() {
    frontPanelHost->showEquivalentTimeNotice();
}
bool TForm1::bigScreenVisible() const {
    return windows_.Form10 != nullptr && windows_.Form10->isVisible();
}
// The "Add Text" dialog of this build keeps no text on the screen: nothing of it follows the
// panel.
bool TForm1::annotationPlaced() const {
    return false;
}

}  // namespace vaskoria
