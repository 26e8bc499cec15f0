/* Genlinq: remote control of the separate generator program (window "Genvo_Generator").
 *
 * Link with -lGenlinq (libGenlinq.so). The library shares the block "ShareGenvoiData" with the
 * generator program; it opens the block when it is loaded. If the block cannot be opened,
 * "Error creating memory mapped file" is written once to the standard error stream and every
 * function below does nothing and returns false (GenStatus 0).
 *
 * OpenGen first: it finds the generator program by its window title or starts it, by absolute
 * path, from the install folder the launcher recorded (else from this library's own folder).
 * Until OpenGen, and after CloseGen, the other functions write nothing and return false, except
 * GenReady and GenStatus.
 *
 * Frequencies (Hz), amplitudes and offsets (volts) and times (seconds) cross the block as the
 * value x 1000, rounded to the nearest integer with halves to even. A boolean argument is a
 * 32-bit value of which only the low byte counts.
 *
 * Using this library and DGU7700Link in one program: both export functions of the same names
 * (SetGen, StartGen, ...). Link at most one of them; load the other, or both, with
 *     void *lib = dlopen("libDGU7700Link.so", RTLD_NOW | RTLD_LOCAL);
 * and call its functions through pointers from dlsym(lib, "SetGen"), declared with the types
 * of that library's header. RTLD_LOCAL keeps one library's names from answering for the
 * other's. Each library keeps its own block.
 *
 * The functions may be called from one thread at a time.
 */
#ifndef GENLINQ_H
#define GENLINQ_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* True when the generator program is ready (the block reads 56). */
bool GenReady(void);
/* Waveform from a library file; passThrough is handed to the generator program; name cut to 50
 * characters (NULL: none). */
bool SetLibWave(float frequency, float amplitude, float offset, int32_t passThrough,
                const char* name);
/* Sweep from start to stop frequency in time seconds; passThrough is handed to the program. */
bool SetSweep(float start, float stop, float amplitude, float offset, float time,
              int32_t passThrough);
/* Waveform 1 sine, 2 square, 3 triangle. */
bool SetGen(int32_t waveform, float frequency, float amplitude, float offset);
/* 1 ready, -1 and -2 the program's two other states, 0 otherwise. */
int32_t GenStatus(void);
bool LogSweep(int32_t logarithmic);
bool AttOn(int32_t on);
bool ShowGen(int32_t show);
/* Asks the generator program to close; works also before OpenGen. */
bool CloseGen(void);
/* Finds or starts the generator program; true when it runs or was started. */
bool OpenGen(void);
bool StopGen(void);
bool StartGen(void);

#ifdef __cplusplus
}
#endif

#endif /* GENLINQ_H */
