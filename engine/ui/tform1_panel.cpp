// The front panel's controls go into panelArea().
#include "engine/ui/tform1.h"

namespace vaskoria {

void TForm1::buildPanel() {}

}  // namespace vaskoria
