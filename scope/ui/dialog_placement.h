#pragma once
// Places of the program's small dialogs.

class QWidget;

namespace vaskoria {

// Centres a window on the screen it is on (the primary screen for a new one).
void centreOnScreen(QWidget* window);

}  // namespace vaskoria
