#pragma once
// Threads that have begun running when their start returns. Under Wine a process that ends
// while one of its threads is still starting dies before its modules hear of the end (what
// the log still held, a file's last write are lost); so every thread of the product starts
// through kit::StartThread, and none is still starting when the process can end.
//   kit::CHandle thread = kit::StartThread(&Proc, this);         // CreateThread's procedure
//   kit::CHandle thread = kit::StartThread(&CrtProc, this, &id);  // _beginthreadex's procedure
// The thread's handle, empty when it could not be made. The start waits for the thread to
// begin, for its end, or at most waitMs (a thread started under the loader lock cannot begin
// before it is let go), whichever comes first.
#include <windows.h>

#include <process.h>

#include <functional>
#include <new>
#include <utility>

#include "kit/Handles.h"

namespace kit {

namespace threaddetail {

// Shared by the start and the thread, freed by whichever lets go last (the start may have
// stopped waiting when the thread begins).
struct Start {
  LPTHREAD_START_ROUTINE proc;
  unsigned(__stdcall* crtProc)(void*);
  void* param;
  HANDLE begun;
  volatile LONG owners;
};

inline void LetGo(Start* start) {
  if (InterlockedDecrement(&start->owners) != 0) return;
  CloseHandle(start->begun);
  delete start;
}

inline unsigned __stdcall Begin(void* data) {
  Start* start = static_cast<Start*>(data);
  LPTHREAD_START_ROUTINE proc = start->proc;
  unsigned(__stdcall * crtProc)(void*) = start->crtProc;
  void* param = start->param;
  SetEvent(start->begun);
  LetGo(start);
  return proc ? static_cast<unsigned>(proc(param)) : crtProc(param);
}

inline CHandle Launch(LPTHREAD_START_ROUTINE proc, unsigned(__stdcall* crtProc)(void*), void* param,
                      DWORD* id, DWORD waitMs) {
  Start* start = new (std::nothrow) Start{proc, crtProc, param, nullptr, 2};
  if (!start) return CHandle();
  start->begun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!start->begun) {
    delete start;
    return CHandle();
  }
  unsigned threadId = 0;
  CHandle thread(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Begin, start, 0, &threadId)));
  if (!thread) {
    LetGo(start);
    LetGo(start);
    return CHandle();
  }
  if (id) *id = threadId;
  const HANDLE either[2] = {start->begun, thread.Get()};
  WaitForMultipleObjects(2, either, FALSE, waitMs);
  LetGo(start);
  return thread;
}

}  // namespace threaddetail

const DWORD kThreadBeginWaitMs = 5000;

inline CHandle StartThread(LPTHREAD_START_ROUTINE proc, void* param, DWORD* id = nullptr,
                           DWORD waitMs = kThreadBeginWaitMs) {
  return threaddetail::Launch(proc, nullptr, param, id, waitMs);
}

inline CHandle StartThread(unsigned(__stdcall* proc)(void*), void* param, DWORD* id = nullptr,
                           DWORD waitMs = kThreadBeginWaitMs) {
  return threaddetail::Launch(nullptr, proc, param, id, waitMs);
}

// A thread of an object's own that runs one body and is joined: by Join, or at the latest by
// the destructor. Start returns once the thread runs (as StartThread); false when it could not
// be made, and then the body never runs.
class CJoinedThread {
 public:
  CJoinedThread() = default;
  ~CJoinedThread() { Join(); }
  CJoinedThread(const CJoinedThread&) = delete;
  CJoinedThread& operator=(const CJoinedThread&) = delete;

  bool Start(std::function<void()> body) {
    if (m_thread) return false;
    m_body = std::move(body);
    m_thread = StartThread(&Run, this);
    return static_cast<bool>(m_thread);
  }
  void Join() {
    if (!m_thread) return;
    WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Reset();
  }
  bool Started() const { return static_cast<bool>(m_thread); }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<CJoinedThread*>(self)->m_body();
    return 0;
  }
  std::function<void()> m_body;
  CHandle m_thread;
};

}  // namespace kit
