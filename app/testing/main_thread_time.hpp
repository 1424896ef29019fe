#pragma once
// The program's main thread as the scheduler counts it, for the program
// tests and benchmark that hold it to what its work costs.

#include <sys/types.h>

namespace app::testing {

// The main thread's processor time so far, in milliseconds: the scheduler's
// own count in nanoseconds, finer than the clock ticks of /proc/PID/stat.
double mainThreadMs(pid_t pid);

// Waits until the main thread has used less than a millisecond in the last
// `quiet` seconds; false when it was still busy after `seconds`.
bool waitUntilMainThreadQuiet(pid_t pid, double seconds = 60, double quiet = 0.5);

}  // namespace app::testing
