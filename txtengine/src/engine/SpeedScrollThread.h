// The optional speed-scroll thread: scroll requests of the reading views are gathered and
// served at most once per 100 ms, with the latest position requested.
#pragma once

#include <windows.h>

#include <set>

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

class CSpeedScrollThread {
 public:
  // The position carried by one request; the thread frees it.
  struct Pair {
    int x;
    int y;
  };

  CSpeedScrollThread() = default;
  // Stops the thread and waits for it.
  ~CSpeedScrollThread();
  CSpeedScrollThread(const CSpeedScrollThread&) = delete;
  CSpeedScrollThread& operator=(const CSpeedScrollThread&) = delete;

  // Returns once the thread's message queue exists, so no request posted after it is lost.
  bool Start();
  // Tells the thread to quit and waits until it has ended.
  void Stop();
  bool IsRunning() const { return m_thread.Valid(); }
  DWORD ThreadId() const { return m_threadId; }
  // Posts MessageScrollRequest for view; false when the thread does not run.
  bool Request(HWND view, int x, int y);

 private:
  static DWORD WINAPI ThreadProc(void* self);
  DWORD Run();
  // Takes a pair this object issued out of the registry; false for any other pointer.
  bool TakeIssued(Pair* pair);

  kit::CHandle m_thread;
  kit::CHandle m_ready;
  DWORD m_threadId = 0;
  wl::CCritSec m_lock;
  std::set<Pair*> m_issued;  // requests on their way; only these are ever freed
};
