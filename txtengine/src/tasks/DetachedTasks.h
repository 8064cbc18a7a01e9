// Tasks whose thread did not end within the stop procedure's wait: the thread then owns its
// task and frees it when it ends. They are counted here, so that whoever tears the engine
// down can wait for them (bounded) before the code they run goes away.
#pragma once

#include <windows.h>

namespace detachedtasks {

// A task was detached / a detached task has freed itself.
void Enter();
void Leave();
// Detached tasks whose thread still runs.
int Count();
// True when none runs (at once or within the wait).
bool WaitNone(DWORD milliseconds);

}  // namespace detachedtasks
