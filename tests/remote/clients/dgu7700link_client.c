/* A user's program of DGU7700Link: it includes only the library's header and links only the
 * library. It opens the generator panel, asks for a waveform (by default a square wave of
 * 1.5 kHz, 2 Vpp, no offset; else "waveform frequency amplitude offset" from its arguments),
 * and waits until the program reports the settings taken. Ends 0 when every step worked. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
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

int main(int argc, char** argv) {
    int32_t waveform = 2;
    float frequency = 1500.0f, amplitude = 2.0f, offset = 0.0f;
    if (argc == 5) {
        waveform = (int32_t)strtol(argv[1], NULL, 10);
        frequency = strtof(argv[2], NULL);
        amplitude = strtof(argv[3], NULL);
        offset = strtof(argv[4], NULL);
    } else if (argc != 1) {
        return printf("usage: %s [waveform frequency amplitude offset]\n", argv[0]), 2;
    }

    if (!StartGen()) return printf("FAILED: StartGen\n"), 1;
    if (GenReady()) return printf("FAILED: ready right after StartGen\n"), 1;
    if (!wait_ready()) return printf("FAILED: the panel never opened\n"), 1;
    if (!SetGen(waveform, frequency, amplitude, offset)) return printf("FAILED: SetGen\n"), 1;
    if (!wait_ready()) return printf("FAILED: the settings were never taken\n"), 1;
    printf("ready\n");
    return 0;
}
