#pragma once
// The main of the four DQ710 builds: the DQ710 or the M4460 kit on the parallel port, with
// either the USB generator panel (found by its ids and by-id link) or the panel of the
// parallel-port generators on the oscilloscope's own port. The oscilloscope side opens the
// port at the settings' [Hardware] LPT4 address when it first looks for the instrument; demo
// mode opens no port.

#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

enum class Dq710GeneratorPanel { Usb, ParallelPort };

// Runs the program to its end and returns its exit status.
int runDq710Program(int& argc, char* argv[], Dq710Model model, Dq710GeneratorPanel generator);

}  // namespace vaskoria
