// DQ710: The DQ710 oscilloscope on the parallel port with the panel of the parallel-port generators
// on the same port.
#include "variants/dq710/ui/dq710_program.h"

int main(int argc, char* argv[]) {
    return vaskoria::runDq710Program(argc, argv, vaskoria::Dq710Model::Dq710,
                                     vaskoria::Dq710GeneratorPanel::ParallelPort);
}
