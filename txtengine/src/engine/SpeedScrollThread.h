// The optional speed-scroll thread: scroll requests of the reading views are gathered and
// served at most once per 100 ms, with the latest position requested.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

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
  // Takes a pair this object issued out of the registry; null for any other pointer.
  std::unique_ptr<Pair> TakeIssued(Pair* pair);

  kit::CHandle m_thread;
  kit::CHandle m_ready;
  DWORD m_threadId = 0;
  wl::CCritSec m_lock;
  // Requests on their way, by the address they are posted with; only these are ever freed.
  std::map<Pair*, std::unique_ptr<Pair>> m_issued;
};
