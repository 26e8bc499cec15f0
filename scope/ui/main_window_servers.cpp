// The shared-block servers of the main window: the generator-link poll on Timer5 and the
// remote-control interpreter handed to the "DQ-I/O" window; the capture publication joins the
// acquisition's views.
#include <QCoreApplication>
#include <QTimer>

#include "display/ui/big_screen_control_strip.h"
#include "display/ui/big_screen_window.h"
#include "engine/core/remote_servers.h"
#include "generator/ui/generator_panel_host.h"
#include "scope/core/scope_core.h"
#include "scope/ui/main_window.h"
#include "scope/ui/remote_control_window.h"
#include "scope/ui/scope_windows.h"

namespace vaskoria {

namespace {

constexpr int kTimer5IntervalMs = 50;

}  // namespace

void TForm1::buildServers() {
    SharedBlocks* blocks = engine_.sharedBlocks();
    if (blocks == nullptr) return;

    remoteServers_ = std::make_unique<RemoteServers>(
        *blocks, RemoteServers::Wiring{engine_.remotePanel(), engine_.profile(), engine_.pump(),
                                       [this] { return generatorHost().panel(); },
                                       // No folder: the panel looks the plain name up in the user's
                                       // library folder, then in the program's.
                                       [this] { SpeedButton25Click(); }, std::filesystem::path()});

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
    if (TFormx1* formx1 = windows_.Formx1; formx1 && remoteServers_->scopeLink()) {
        formx1->FastTimer1->setInterval(engine_.profile().remoteTickMs);
        formx1->setServer(remoteServers_->scopeLink());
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
