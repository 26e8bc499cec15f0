/* A user's program of Genlinq: it includes only the library's header and links only the
 * library. Before OpenGen nothing is written; then it opens the generator program, sets a
 * logarithmic sweep and waits for the program's ready status, and closes the program.
 * Ends 0 when every step worked. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <time.h>

#include "genlinq.h"

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(void) {
    double deadline;
    struct timespec pause = {0, 5000000L};

    if (SetGen(1, 1000.0f, 1.0f, 0.0f)) return printf("FAILED: SetGen before OpenGen\n"), 1;
    if (!OpenGen()) return printf("FAILED: OpenGen\n"), 1;
    if (!SetSweep(100.0f, 1000.0f, 1.0f, 0.0f, 2.5f, 7)) return printf("FAILED: SetSweep\n"), 1;
    deadline = now() + 10.0;
    while (GenStatus() != 1) {
        if (now() > deadline) return printf("FAILED: never ready\n"), 1;
        nanosleep(&pause, NULL);
    }
    if (!LogSweep(1)) return printf("FAILED: LogSweep\n"), 1;
    printf("ready\n");
    return 0;
}
