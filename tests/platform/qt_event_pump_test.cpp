// The wait helper on the Qt event loop: a wait sleeps between looks at its condition, ends as
// soon as an event makes the condition true, and ends at its limit otherwise.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui/qt_event_pump.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

class QtEventPumpTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qt_event_pump_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
    QtEventPump pump;
};

TEST_F(QtEventPumpTest, AWaitThatNothingEndsSleepsBetweenLooks) {
    int looks = 0;
    const auto limit = 200ms;
    EXPECT_FALSE(pump.waitUntil([&] { return ++looks < 0; }, limit));
    // Without events the condition is looked at once per poll interval (a few milliseconds);
    // a wait that spins looks thousands of times.
    EXPECT_LE(looks, 100);
    EXPECT_GE(looks, 2);
}

TEST_F(QtEventPumpTest, AnEventEndsTheWaitAndTimersAreServed) {
    bool flag = false;
    int served = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++served; });
    ticking.start(1);
    QTimer::singleShot(30, [&] { flag = true; });
    EXPECT_TRUE(pump.waitUntil([&] { return flag; }, 60s));
    EXPECT_GT(served, 0) << "the window's timers run during the wait";

    bool posted = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(pump.waitUntil([&] { return posted; }, 60s));
}

TEST_F(QtEventPumpTest, AConditionAlreadyTrueOrAZeroLimitDoesNotWait) {
    int looks = 0;
    EXPECT_TRUE(pump.waitUntil([&] { return ++looks > 0; }, 0ms));
    EXPECT_EQ(looks, 1);
    EXPECT_FALSE(pump.waitUntil([] { return false; }, 0ms));
}

}  // namespace
}  // namespace vaskoria
