#pragma once
// A test program ends only once every thread it started has finished starting (or ending).
// Under Wine a process that ends while one of its threads is still starting can die of a
// segmentation fault after its last line: GoogleTest starts such a thread (the watcher of a
// thread's trace stack and reporter) at a thread's first SCOPED_TRACE or failure, often in the
// last milliseconds of a short test. Every test program links this; at exit it waits.
#include <windows.h>

namespace zvtests {

// Threads of this process that are still starting or already ending: those the system lists
// beyond the main thread and the threads that have begun and not yet finished running.
int ThreadsNotSettled();

// Waits until ThreadsNotSettled() is 0 or timeoutMs has passed; whether it came to 0.
bool WaitForThreadsToSettle(DWORD timeoutMs);

}  // namespace zvtests
