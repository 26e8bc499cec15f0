// The screen: the image Image1 and its widget go into screenArea().
#include "engine/ui/tform1.h"

namespace vaskoria {

void TForm1::buildScreen() {}

}  // namespace vaskoria
