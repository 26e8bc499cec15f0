/* DQU7700D: remote control of the oscilloscope program "Oscilloscope DQU7700" from another
 * program of the same user.
 *
 * Link with -lDQU7700D (libDQU7700D.so). The library shares the block "ShareDQUData" with the
 * running oscilloscope program; it opens the block when it is loaded. If the block cannot be
 * opened, "Error creating memory mapped file" is written once to the standard error stream and
 * every function below does nothing and returns false.
 *
 * Start_DQU7700 first. It finds the running program by its window title or starts it, by
 * absolute path, from the install folder the launcher recorded (else from this library's own
 * folder). It does not wait for the program: the first commands after a start return false
 * until the program serves the block; repeat them until one returns true.
 *
 * Each command writes its argument and then its command code into the block and waits until
 * the program has taken it (it takes one command per 10 ms). It returns true when the program
 * took it, false when the program did not take it within about 2 seconds (the command is then
 * withdrawn) or when Start_DQU7700 was not called or did not succeed (the command is written
 * but not waited for). GetSettings right after a command may still show the settings from
 * before it, until the program's next tick.
 *
 * A boolean argument is a 32-bit value of which only the low byte counts (0x100 is 0); the Run
 * and Single buttons go down only for 1.
 *
 * The functions may be called from one thread at a time.
 */
#ifndef DQU7700D_H
#define DQU7700D_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Volts/div index 0..8: 2 V, 1 V, 0.5 V, 0.2 V, 0.1 V, 50 mV, 20 mV, 10 mV, 5 mV. */
bool Voltage1(int32_t index);
bool Voltage2(int32_t index);
/* Time/div index 0..18, from 100 ms/div down to the fastest equivalent-time range. */
bool Time(int32_t index);
/* 1 presses the button down, any other low byte releases it. */
bool RunOn(int32_t down);
bool SingleOn(int32_t down);
/* Position -128..127 (clamped by the program). */
bool YPosition1(int32_t position);
bool YPosition2(int32_t position);
/* Trigger on (low byte not 0) or off. */
bool TrgOn(int32_t on);
/* Trigger level 0..254 (clamped). */
bool TrgLevel(int32_t level);
/* Trigger source 0 CH1, 1 CH2, 2 EXT (clamped). */
bool TrgSource(int32_t source);
/* Trigger edge: not 0 rising, 0 falling. */
bool TrgEdge(int32_t rising);
/* Coupling 0 AC, 1 DC, 2 GND (clamped). */
bool Coupling1(int32_t coupling);
bool Coupling2(int32_t coupling);
/* 1 shows the oscilloscope window, any other low byte hides it. */
bool Show_DQU7700(int32_t show);

/* Finds the running program or starts it; true when it runs or was started. */
bool Start_DQU7700(void);
/* Asks the running program to close (it saves its settings as on a normal close); true when the
 * request reached it. Commands no longer wait afterwards. */
bool Stop_DQU7700(void);

/* Fills settings[0..10] with: CH1 volts/div index, CH2 volts/div index, time/div index, CH1
 * position, CH2 position, CH1 coupling, CH2 coupling, trigger on (1) or off (0), trigger
 * source, edge (1 rising, 0 falling), trigger level. False, leaving the array alone, before
 * Start_DQU7700 (or after Stop_DQU7700) and when settings is NULL. */
bool GetSettings(int32_t* settings);

#ifdef __cplusplus
}
#endif

#endif /* DQU7700D_H */
