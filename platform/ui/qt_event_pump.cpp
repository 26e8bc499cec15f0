#include "platform/ui/qt_event_pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace vaskoria {

bool QtEventPump::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    // The condition may change without an event (bytes reaching the USB queue), so the wait
    // wakes at least every kPollInterval to look again; between wakes the thread sleeps in
    // the event loop until an event or this timer arrives.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        const auto remaining =
            std::clamp<qint64>(deadline.remainingTime(), 0, kPollInterval.count());
        wake.start(static_cast<int>(remaining));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void QtEventPump::processPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace vaskoria
