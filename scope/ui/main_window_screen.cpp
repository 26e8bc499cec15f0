// The screen: the image Image1 and its widget go into screenArea(), "Persist" and the
// math-mode button under it; Options "&Colors..." and "Persistence Options...", the View
// items of the screen and the Math menu. The start-up steps that draw on the screen are
// served here.
#include "display/render/scope_screen.h"
#include "scope/core/scope_core.h"
#include "scope/ui/front_panel_widget.h"
#include "scope/ui/main_window.h"
#include "scope/ui/screen_host.h"

#include <QMenuBar>

namespace vaskoria {

void TForm1::buildScreen() {
    screenHost = new ScreenHost(engine_, windows_, this);
    screenHost->buildWidgets(screenArea_);
    screenHost->buildMenus(menuBar(), Options1, View1);
}

void TForm1::drawGrid() {
    screenHost->drawGrid();
}

void TForm1::drawScreenText(std::string_view text, int x, int y, uint32_t colour) {
    screenHost->drawScreenText(text, x, y, colour);
}

void TForm1::redrawScreen() {
    screenHost->redraw();
}

void TForm1::applyPersistenceEdits() {
    screenHost->applyPersistenceEdits();
}

void TForm1::setPersistenceHighColorEdit() {
    screenHost->setPersistenceHighColorEdit();
}

void TForm1::selectPersistenceRadios() {
    screenHost->selectPersistenceRadios();
}

void TForm1::applyPersistenceMenuChecks() {
    screenHost->applyPersistenceMenuChecks();
}

}  // namespace vaskoria
