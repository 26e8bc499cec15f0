#pragma once
// Text drawing needs a GUI application object; headless tests make one on first use
// (QT_QPA_PLATFORM=offscreen).

#include <QApplication>

namespace vaskoria::testing {

inline void ensureGuiApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "display_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

}  // namespace vaskoria::testing
