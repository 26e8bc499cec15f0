/* A user's program of DQU7700D: it includes only the library's header and links only the
 * library. It starts the oscilloscope program and at once sets CH1 to 0.2 V/div, which the
 * library reports done only once the program carried it out (so not while the program's
 * start-up still sets its panel); it reads the setting back once the start-up has ended,
 * closes the program, and finds no child of its own to reap. It prints what it saw and ends 0
 * when every step worked. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <stdio.h>
#include <sys/wait.h>
#include <time.h>

#include "dqu7700d.h"

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static int fail(const char* what) {
    printf("FAILED: %s\n", what);
    Stop_DQU7700();
    return 1;
}

int main(void) {
    int32_t settings[11];
    double deadline;

    if (GetSettings(settings)) return fail("GetSettings answered before Start_DQU7700");
    if (GetSettings(NULL)) return fail("GetSettings(NULL) answered");
    if (!Start_DQU7700()) return fail("Start_DQU7700");
    printf("started\n");

    /* Voltage1(3): 0.2 V/div, sent until the program says it carried it out. */
    deadline = now() + 120.0;
    while (!Voltage1(3)) {
        if (now() > deadline) return fail("Voltage1(3) was never carried out");
    }
    printf("carried out\n");

    /* In demo mode the program's start-up ends by setting its demo panel (CH2 at position 20):
     * a command reported done before that would have been undone. */
    deadline = now() + 120.0;
    while (!(GetSettings(settings) && settings[4] == 20)) {
        if (now() > deadline) return fail("the program never served the block");
        pause_ms(50);
    }
    pause_ms(200);
    if (!GetSettings(settings)) return fail("GetSettings");
    printf("CH1 range %d\n", (int)settings[0]);
    if (settings[0] != 3) return fail("CH1 is not at 0.2 V/div");

    if (!Stop_DQU7700()) return fail("Stop_DQU7700 reached no program");
    if (GetSettings(settings)) return fail("GetSettings answered after Stop_DQU7700");

    /* The library started the program so that it is no child of ours: nothing to reap. */
    if (waitpid(-1, NULL, WNOHANG) >= 0 || errno != ECHILD)
        return fail("the started program is a child of this program");
    printf("no child\n");
    return 0;
}
