// The shared-block servers of the main window: the generator-link poll on Timer5 and the
// remote-control interpreter handed to the "DQ-I/O" window; the capture publication joins the
// acquisition's views.
#include <QCoreApplication>
#include <QTimer>

#include "display/ui/tform10.h"
#include "display/ui/tform11.h"
#include "engine/core/remote_servers.h"
#include "engine/core/scope_core.h"
#include "engine/ui/scope_windows.h"
#include "engine/ui/tform1.h"
#include "engine/ui/tformx1.h"

namespace vaskoria {

namespace {

constexpr int kTimer5IntervalMs = 50;

// Stands in for the generator panel's operations until the panel offers its own: the server
// sees whether the panel exists and every operation on it does nothing.
class GeneratorPanelStandIn : public GeneratorPanelPort {
  public:
    explicit GeneratorPanelStandIn(const ScopeState& state) : state_(state) {}
    bool GeneratorCreated() const override { return state_.lifecycle.GeneratorCreated != 0; }
    void setSequenceLibFile(const std::string&) override {}
    void setButtonDown(Button, bool) override {}
    void clickButton(Button) override {}
    void pressRange(FrequencyRange) override {}
    void setVisible(Control, bool) override {}
    void writePreview(int, int, std::string_view) override {}
    void setSweepEdits(const std::string&, const std::string&, const std::string&) override {}
    void setGenOutputOff(bool) override {}
    void setGenWaveform(int32_t) override {}
    void setGenNoiseOrSweep(bool) override {}
    void setGenFilterOn(bool) override {}
    void set_fg(double, double, double) override {}
    void Disable() override {}
    void StartSweepClick() override {}
    void Timer8Timer() override {}
    bool file3_count() override { return false; }

  private:
    const ScopeState& state_;
};

}  // namespace

void TForm1::buildServers() {
    SharedBlocks* blocks = engine_.sharedBlocks();
    if (blocks == nullptr) return;

    generatorPanel_ = std::make_unique<GeneratorPanelStandIn>(engine_.state());
    remoteServers_ = std::make_unique<RemoteServers>(
        *blocks,
        RemoteServers::Wiring{
            engine_.remotePanel(), engine_.pump(), *generatorPanel_,
            [this] { SpeedButton25Click(); },
            (QCoreApplication::applicationDirPath() + QStringLiteral("/lib")).toStdString()});

    Timer5 = new QTimer(this);
    Timer5->setInterval(kTimer5IntervalMs);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);
}

void TForm1::showMainWindow(bool showIt) {
    engine_.state().display.BigScreenOn = 0;
    if (showIt) {
        setWindowState(Qt::WindowNoState);
        show();
    } else {
        hide();
    }
    if (windows_.Form10) windows_.Form10->hide();
    if (windows_.Form11) windows_.Form11->hide();
}

void TForm1::startServing() {
    SharedBlocks* blocks = engine_.sharedBlocks();
    if (blocks == nullptr || !remoteServers_ || Timer5->isActive()) return;
    blocks->clearRequests();
    Timer5->start();
    // The interpreter belongs to this window; it stops serving when the window goes.
    if (TFormx1* formx1 = windows_.Formx1) {
        formx1->setServer(&remoteServers_->scopeLink());
        connect(this, &QObject::destroyed, formx1, [formx1] { formx1->setServer(nullptr); });
    }
}

void TForm1::Timer5Timer() {
    // The poll may let events run; Timer5 stays off meanwhile so it is never re-entered.
    Timer5->stop();
    remoteServers_->genLink().poll();
    Timer5->start();
}

}  // namespace vaskoria
