/* A user's program of DGU7700Link: it includes only the library's header and links only the
 * library. It opens the generator panel, asks for a square wave of 1.5 kHz, 2 Vpp, no offset,
 * and waits until the program reports the settings taken. Ends 0 when every step worked. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <time.h>

#include "dgu7700link.h"

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int wait_ready(void) {
    double deadline = now() + 10.0;
    struct timespec pause = {0, 5000000L};
    while (!GenReady()) {
        if (now() > deadline) return 0;
        nanosleep(&pause, NULL);
    }
    return 1;
}

int main(void) {
    if (!StartGen()) return printf("FAILED: StartGen\n"), 1;
    if (GenReady()) return printf("FAILED: ready right after StartGen\n"), 1;
    if (!wait_ready()) return printf("FAILED: the panel never opened\n"), 1;
    if (!SetGen(2, 1500.0f, 2.0f, 0.0f)) return printf("FAILED: SetGen\n"), 1;
    if (!wait_ready()) return printf("FAILED: the settings were never taken\n"), 1;
    printf("ready\n");
    return 0;
}
