/*
 * Makes a main window titled for the plotter, without adding widgets.
 */
#include "generator/ui/tbode_plot.h"

namespace vaskoria {

TBode_plot::TBode_plot(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Bode Plotter"));
}

}  // namespace vaskoria
