/* DGU7700Link: remote control of the function-generator panel of a running oscilloscope program
 * with the USB generator (DQU7700DG and the other generator builds of the suite).
 *
 * Link with -lDGU7700Link (libDGU7700Link.so). The library shares the block "ShareGenvoData"
 * with the program, which polls it every 50 ms; it opens the block when it is loaded. If the
 * block cannot be opened, "Error creating memory mapped file" is written once to the standard
 * error stream and every function below does nothing and returns false. The library neither
 * starts nor finds the program.
 *
 * Frequencies (Hz), amplitudes (volts peak to peak), offsets (volts) and times (seconds) cross
 * the block as the value x 1000, rounded to the nearest integer with halves to even.
 *
 * The settings functions return true when they wrote their words. GenReady turns true at the
 * program's first poll after them; StartGen and StopGen make it false until that poll.
 *
 * Using this library and Genlinq in one program: both export functions of the same names
 * (SetGen, StartGen, ...). Link at most one of them; load the other, or both, with
 *     void *lib = dlopen("libGenlinq.so", RTLD_NOW | RTLD_LOCAL);
 * and call its functions through pointers from dlsym(lib, "SetGen"), declared with the types
 * of that library's header. RTLD_LOCAL keeps one library's names from answering for the
 * other's. Each library keeps its own block.
 *
 * The functions may be called from one thread at a time.
 */
#ifndef DGU7700LINK_H
#define DGU7700LINK_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* True when the program has taken the latest settings or control (the block reads 56). */
bool GenReady(void);
/* Waveform from a library file of the program's wave library folder; name: a plain file name,
 * cut to 50 characters (NULL: none). */
bool SetLibWave(float frequency, float amplitude, float offset, const char* name);
/* Sweep from start to stop frequency in time seconds. */
bool SetSweep(float start, float stop, float amplitude, float offset, float time);
/* Waveform 1 sine, 2 square, 3 triangle. */
bool SetGen(int32_t waveform, float frequency, float amplitude, float offset);
/* Switches the generator output off. */
bool StopGen(void);
/* Opens and shows the generator panel. */
bool StartGen(void);

#ifdef __cplusplus
}
#endif

#endif /* DGU7700LINK_H */
