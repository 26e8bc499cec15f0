#include "platform/ui/qt_event_pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace vaskoria {

bool QtEventPump::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        // Sleep in the event loop for at most a few milliseconds so timers and input are
        // served and the condition is seen soon after it changes.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void QtEventPump::processPending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace vaskoria
