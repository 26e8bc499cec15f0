#pragma once
// Widgets and text drawing need a GUI application object; headless tests make one on first use
// (QT_QPA_PLATFORM=offscreen). It is kept to the end of the process: the pointing device of a
// synthetic mouse event must not outlive an application destroyed among the static objects.

#include <QApplication>

namespace vaskoria::testing {

inline void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "vaskoria_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace vaskoria::testing
