#include "scope/ui/remote_control_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "engine/core/scope_link_server.h"

namespace vaskoria {

TFormx1::TFormx1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("DQ-I/O"));
    setWindowState(Qt::WindowMinimized);
    resize(160, 60);

    FastTimer1 = new QTimer(this);
    FastTimer1->setTimerType(Qt::PreciseTimer);
    FastTimer1->setInterval(kFastTimerIntervalMs);
    connect(FastTimer1, &QTimer::timeout, this, &TFormx1::FastTimer1Timer);
    // FormCreate: serving starts with the window.
    FastTimer1->start();
}

void TFormx1::FastTimer1Timer() {
    // A press may let events run; the timer stays off meanwhile so the tick is never re-entered.
    FastTimer1->stop();
    if (server_) server_->tick();
    if (serving_) FastTimer1->start();
}

void TFormx1::closeEvent(QCloseEvent* event) {
    serving_ = false;
    FastTimer1->stop();
    event->accept();
}

}  // namespace vaskoria
