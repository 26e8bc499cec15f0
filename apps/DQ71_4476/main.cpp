/*
 * Wires a data logger to its window and runs the Qt event loop. The logger core gets the HID bus,
 * the settings folder and two functions, one for time stamps and one for random numbers; the
 * window works on that core. Locals are destroyed in reverse order, so the window goes before the
 * core and the bus.
 */
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <random>

#include "logger/core/logger_core.h"
#include "logger/ui/logger_window.h"
#include "platform/core/folders.h"
#include "platform/hid/hidapi_bus.h"
#include "platform/ui/qt_event_pump.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Recorder/Logger");
    vaskoria::HidapiBus bus;
    vaskoria::QtEventPump pump;
    std::mt19937 random(std::random_device{}());
    vaskoria::logger::LoggerClocks clocks;
    clocks.stamp = [] {
        const QLocale locale;
        return (locale.toString(QDate::currentDate(), QLocale::ShortFormat) + "\t" +
                locale.toString(QTime::currentTime(), QLocale::LongFormat))
            .left(127)
            .toStdString();
    };
    // Gives 0 to n - 1 inclusive, so n = 6 yields 0 to 5; n must be at least 1, since the
    // distribution needs its lower bound not above its upper.
    clocks.random = [&random](int n) {
        return int(std::uniform_int_distribution<int>(0, n - 1)(random));
    };
    vaskoria::logger::LoggerCore core(bus, vaskoria::settingsDir(), clocks);
    vaskoria::logger::LoggerWindow window(core, pump);
    window.start();
    return app.exec();
}
