#pragma once
// Header only: test folders that link Qt include it.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <chrono>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

namespace vaskoria::testing {

// The windows' Qt timers on the pump's clock. Were they left to the wall clock, they would fire
// as often as the machine's load allows within each step: the window's start-up (which recalls
// the last settings, the 1 ms/div time base among them) would come at any point of a sweep, and
// the acquisition's, analyser's and generator's timers would run more or less often per step.
// So a step's event processing leaves the timers out, and `step` fires each active timer whose
// interval has passed on the fake clock since it was seen started: once at most, a single-shot
// one stopping first, and not while its own handler still runs (as in Qt's nested event loops).
class FakeClockTimers {
  public:
    using Clock = std::chrono::milliseconds;

    void step(Clock now, std::initializer_list<QObject*> roots) {
        std::vector<QPointer<QTimer>> timers;
        std::set<QTimer*> listed;
        for (QObject* root : roots)
            if (root)
                for (QTimer* timer : root->findChildren<QTimer*>())
                    if (listed.insert(timer).second) timers.emplace_back(timer);
        std::map<QTimer*, Due> active;
        for (QTimer* timer : timers) {
            if (!timer->isActive()) continue;
            const auto known = due_.find(timer);
            active[timer] = known != due_.end() && known->second.interval == timer->interval()
                                ? known->second
                                : Due{now + Clock(timer->interval()), timer->interval()};
        }
        due_ = std::move(active);
        for (const QPointer<QTimer>& timer : timers) {
            if (!timer || !timer->isActive() || firing_.contains(timer.data())) continue;
            const auto due = due_.find(timer.data());
            if (due == due_.end() || now < due->second.at) continue;
            due->second.at = now + Clock(timer->interval());
            firing_.insert(timer.data());
            QTimerEvent event(timer->timerId());
            QCoreApplication::sendEvent(timer.data(), &event);
            if (timer) firing_.erase(timer.data());
        }
    }

  private:
    struct Due {
        Clock at;
        int interval;
    };
    std::map<QTimer*, Due> due_;
    std::set<QTimer*> firing_;
};

}  // namespace vaskoria::testing
