// M4460: The M4460 oscilloscope kit on the parallel port with the panel of the parallel-port
// generators on the same port.
#include "variants/dq710/ui/dq710_program.h"

int main(int argc, char* argv[]) {
    return vaskoria::runDq710Program(argc, argv, vaskoria::Dq710Model::M4460,
                                     vaskoria::Dq710GeneratorPanel::ParallelPort);
}
