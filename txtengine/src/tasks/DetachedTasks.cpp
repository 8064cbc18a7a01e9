/*
 * Counts running detached tasks and lets a caller wait until there are none. Enter and Leave
 * change the count and the event under one lock, so the two agree.
 */
#include "tasks/DetachedTasks.h"

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

namespace detachedtasks {
namespace {

struct Registry {
  wl::CCritSec lock;
  int count = 0;
  // Signalled while no detached task runs.
  kit::CHandle none{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void Enter() {
  Registry& r = TheRegistry();
  wl::CCritSecLock guard(r.lock);
  if (r.count++ == 0 && r.none) ResetEvent(r.none.Get());
}

void Leave() {
  Registry& r = TheRegistry();
  wl::CCritSecLock guard(r.lock);
  // A Leave at zero changes nothing, so the count stays at 0 or above.
  if (r.count > 0 && --r.count == 0 && r.none) SetEvent(r.none.Get());
}

int Count() {
  Registry& r = TheRegistry();
  wl::CCritSecLock guard(r.lock);
  return r.count;
}

bool WaitNone(DWORD milliseconds) {
  Registry& r = TheRegistry();
  // Without the event there is no waiting, just the current count.
  if (!r.none) return Count() == 0;
  return WaitForSingleObject(r.none.Get(), milliseconds) == WAIT_OBJECT_0;
}

}  // namespace detachedtasks
