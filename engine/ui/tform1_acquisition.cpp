// The Run and Single buttons go into runButtonsArea().
#include "engine/ui/tform1.h"

namespace vaskoria {

void TForm1::buildRunButtons() {}

}  // namespace vaskoria
