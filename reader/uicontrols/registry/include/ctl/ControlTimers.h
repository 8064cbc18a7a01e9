#pragma once
// Timers of windowless controls. They are timers of the host window whose ids are the
// control's address plus a small offset (several timers a control); a tick is found in the
// table of live timers, never by turning the id back into a pointer, so a tick that comes
// after its control was reset, recycled or deleted reaches nobody. Every control that sets
// timers calls KillControlTimers in its Reset, its Release and its destructor.
#include <windows.h>

#include <functional>

// Offsets above this are refused.
constexpr UINT kMaxControlTimerOffset = 63;

// Starts (or restarts, with the new tick) the control's timer of that offset on the host
// window; the timer id, or 0 when the host is not a window, the control is null, the offset is
// too large or the tick is empty. Exceptions thrown by a tick end in the timer procedure.
UINT_PTR SetControlTimer(HWND host, const void* control, UINT offset, UINT elapseMs,
                         std::function<void()> tick);
// Stops that timer; nothing when it is not running.
void KillControlTimer(const void* control, UINT offset);
// Stops every timer of the control.
void KillControlTimers(const void* control);
// Whether the control's timer of that offset is running.
bool HasControlTimer(const void* control, UINT offset);
