/* A user's program of DQU7700D for the tests that run several clients at once. It includes
 * only the library's header and links only the library.
 *   dqu7700d_load_client start N         Start_DQU7700 N times, 300 ms apart
 *   dqu7700d_load_client position FIRST COUNT
 *                                        Start_DQU7700, then YPosition1 of FIRST .. FIRST+COUNT-1
 * It prints one line per call ("start 1", "ok 12", "fail 13") and, last, "no child" when no
 * started program is left for it to reap. It ends 0 when its arguments made sense. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

#include "dqu7700d.h"

static void pause_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static void report_children(void) {
    if (waitpid(-1, NULL, WNOHANG) < 0 && errno == ECHILD) printf("no child\n");
}

int main(int argc, char** argv) {
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc == 3 && strcmp(argv[1], "start") == 0) {
        int i;
        const int n = atoi(argv[2]);
        for (i = 0; i < n; ++i) {
            if (i > 0) pause_ms(300);
            printf("start %d\n", Start_DQU7700() ? 1 : 0);
        }
        report_children();
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "position") == 0) {
        int i;
        const int first = atoi(argv[2]);
        const int count = atoi(argv[3]);
        if (!Start_DQU7700()) {
            printf("start 0\n");
            return 0;
        }
        for (i = first; i < first + count; ++i) printf("%s %d\n", YPosition1(i) ? "ok" : "fail", i);
        return 0;
    }
    fprintf(stderr, "usage: dqu7700d_load_client start N | position FIRST COUNT\n");
    return 2;
}
