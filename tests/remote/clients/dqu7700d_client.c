/* A user's program of DQU7700D: it includes only the library's header and links only the
 * library. It starts the oscilloscope program, sets CH1 to 0.2 V/div, reads the setting back,
 * closes the program and waits for it to end (the library started it, so it is our child).
 * It prints what it saw and ends 0 when every step worked. */
#define _POSIX_C_SOURCE 200809L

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

    /* In demo mode the program's start-up ends by setting its demo panel (CH2 at position 20);
     * settings made before that would be overwritten. */
    deadline = now() + 120.0;
    while (!(GetSettings(settings) && settings[4] == 20)) {
        if (now() > deadline) return fail("the program never served the block");
        pause_ms(50);
    }
    printf("ready\n");

    /* Voltage1(3): 0.2 V/div. */
    if (!Voltage1(3)) return fail("Voltage1(3) was not taken");
    deadline = now() + 2.0;
    while (!(GetSettings(settings) && settings[0] == 3)) {
        if (now() > deadline) return fail("CH1 did not read 0.2 V/div");
        pause_ms(5);
    }
    printf("CH1 range %d\n", (int)settings[0]);

    if (!Stop_DQU7700()) return fail("Stop_DQU7700 reached no program");
    if (GetSettings(settings)) return fail("GetSettings answered after Stop_DQU7700");

    deadline = now() + 120.0;
    for (;;) {
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            if (!WIFEXITED(status)) return fail("the program did not end normally");
            printf("program exit %d\n", WEXITSTATUS(status));
            return WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        if (pid < 0) return fail("the program was not our child");
        if (now() > deadline) return fail("the program did not end");
        pause_ms(20);
    }
}
