// M4460DG: The M4460 oscilloscope kit on the parallel port with the USB generator panel.
#include "variants/dq710/ui/dq710_program.h"

int main(int argc, char* argv[]) {
    return vaskoria::runDq710Program(argc, argv, vaskoria::Dq710Model::M4460,
                                     vaskoria::Dq710GeneratorPanel::Usb);
}
