/*
 * Runs a callback for a control at an interval, on top of window timers. A process-wide table,
 * guarded by one lock, maps each timer id to its host window, control and callback. The id is the
 * control's address plus a small offset, so the timer procedure finds its callback from the id
 * alone. Setting writes the entry before the system timer starts, and killing removes the entry
 * before the system timer stops. Callbacks and timer calls run outside the lock.
 */
#include "ctl/ControlTimers.h"

#include <cstdint>
#include <map>
#include <memory>

#include "kit/Guard.h"
#include "winlayer/CritSec.h"

namespace {

struct TimerEntry {
  HWND host;
  const void* control;
  // Shared so that the procedure can hold the callback after its entry is erased. The pointer also
  // tells one SetControlTimer call from another.
  std::shared_ptr<std::function<void()>> tick;
};

struct TimerTable {
  wl::CCritSec lock;
  std::map<UINT_PTR, TimerEntry> timers;  // by timer id
};

// Never destroyed: controls in statics may kill their timers at process exit.
TimerTable& Table() {
  static TimerTable* table = new TimerTable;
  return *table;
}

UINT_PTR TimerId(const void* control, UINT offset) {
  return reinterpret_cast<UINT_PTR>(control) + offset;
}

void CALLBACK ControlTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  kit::GuardedRun([&] {
    std::shared_ptr<std::function<void()>> tick;
    {
      TimerTable& t = Table();
      wl::CCritSecLock hold(t.lock);
      auto it = t.timers.find(id);
      // A matching id on another window belongs to an earlier host, so it counts as unowned.
      if (it != t.timers.end() && it->second.host == window) tick = it->second.tick;
    }
    if (!tick) {
      // A timer nobody owns any more: stop it instead of ticking into the void.
      ::KillTimer(window, id);
      return;
    }
    // The tick is held here, so it may kill or restart its own timer.
    (*tick)();
  });
}

// Removes the entry and returns its host window (null when there was none).
HWND Remove(TimerTable& t, std::map<UINT_PTR, TimerEntry>::iterator it) {
  HWND host = it->second.host;
  t.timers.erase(it);
  return host;
}

}  // namespace

UINT_PTR SetControlTimer(HWND host, const void* control, UINT offset, UINT elapseMs,
                         std::function<void()> tick) {
  if (!host || !::IsWindow(host) || !control || offset > kMaxControlTimerOffset || !tick)
    return 0;
  return kit::Guarded<UINT_PTR>(0, [&]() -> UINT_PTR {
    UINT_PTR id = TimerId(control, offset);
    auto shared = std::make_shared<std::function<void()>>(std::move(tick));
    TimerTable& t = Table();
    HWND oldHost = nullptr;
    {
      wl::CCritSecLock hold(t.lock);
      auto it = t.timers.find(id);
      if (it != t.timers.end()) oldHost = Remove(t, it);
      // emplace doesn't overwrite, hence the removal above.
      t.timers.emplace(id, TimerEntry{host, control, shared});
    }
    // On the same host, SetTimer replaces the running timer with this id; only another window's
    // timer needs stopping.
    if (oldHost && oldHost != host) ::KillTimer(oldHost, id);
    if (!::SetTimer(host, id, elapseMs, ControlTimerProc)) {
      wl::CCritSecLock hold(t.lock);
      auto it = t.timers.find(id);
      // The lock was free during SetTimer, so another call may have replaced the entry; only this
      // call's own one goes.
      if (it != t.timers.end() && it->second.tick == shared) t.timers.erase(it);
      return 0;
    }
    return id;
  });
}

void KillControlTimer(const void* control, UINT offset) {
  if (!control || offset > kMaxControlTimerOffset) return;
  kit::GuardedRun([&] {
    UINT_PTR id = TimerId(control, offset);
    HWND host = nullptr;
    {
      TimerTable& t = Table();
      wl::CCritSecLock hold(t.lock);
      auto it = t.timers.find(id);
      if (it == t.timers.end() || it->second.control != control) return;
      host = Remove(t, it);
    }
    ::KillTimer(host, id);
  });
}

void KillControlTimers(const void* control) {
  if (!control) return;
  kit::GuardedRun([&] {
    std::map<UINT_PTR, HWND> stopped;
    {
      TimerTable& t = Table();
      wl::CCritSecLock hold(t.lock);
      UINT_PTR first = TimerId(control, 0);
      // Ids sort by address, so one control's timers lie in one range. A neighbour's address may
      // fall inside it, hence the control check.
      auto it = t.timers.lower_bound(first);
      while (it != t.timers.end() && it->first <= first + kMaxControlTimerOffset) {
        if (it->second.control == control) {
          stopped.emplace(it->first, it->second.host);
          it = t.timers.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const auto& s : stopped) ::KillTimer(s.second, s.first);
  });
}

bool HasControlTimer(const void* control, UINT offset) {
  if (!control || offset > kMaxControlTimerOffset) return false;
  TimerTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  auto it = t.timers.find(TimerId(control, offset));
  return it != t.timers.end() && it->second.control == control;
}
