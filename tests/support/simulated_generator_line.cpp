// The pty's line settings as the program set them, read through the master side. Kept apart:
// the kernel's termios2 header cannot share a file with the C library's termios.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <string>

namespace vaskoria::testing {

std::string simulatedGeneratorLineProblem(int masterFd) {
    struct termios2 t {};
    if (::ioctl(masterFd, TCGETS2, &t) != 0) return "line settings cannot be read";
    std::string problem;
    if (t.c_ospeed != 153600 || t.c_ispeed != 153600)
        problem += " baud " + std::to_string(t.c_ospeed) + "/" + std::to_string(t.c_ispeed);
    if ((t.c_cflag & CSIZE) != CS8) problem += " not 8 data bits";
    if (t.c_cflag & PARENB) problem += " parity on";
    if (t.c_cflag & CSTOPB) problem += " two stop bits";
    if (t.c_lflag & (ICANON | ECHO | ISIG)) problem += " not raw";
    if (t.c_iflag & (IXON | IXOFF | ICRNL)) problem += " input processing on";
    if (t.c_oflag & OPOST) problem += " output processing on";
    if (t.c_cflag & CRTSCTS) problem += " hardware flow control on";
    return problem;
}

}  // namespace vaskoria::testing
