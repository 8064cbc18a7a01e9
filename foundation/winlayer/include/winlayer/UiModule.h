#pragma once
// The module object: the instance handle and the message loop of each thread of the module
// (EXE or DLL) that links the layer. Code finds the current thread's loop here, for example
// to add and remove a window's message filter.
#include <windows.h>

#include <map>

#include "winlayer/CritSec.h"

namespace wl {

class CMsgLoop;

class CUiModule {
 public:
  // instance null: the module holding this code.
  HRESULT Init(HINSTANCE instance = nullptr);
  // Forgets every registered loop.
  void Term();
  HINSTANCE GetInstance() const { return m_instance; }

  // Registers the loop of the calling thread; false when the thread already has one.
  bool AddMessageLoop(CMsgLoop* loop);
  // Unregisters the calling thread's loop; false when it had none.
  bool RemoveMessageLoop();
  // The loop registered for a thread (the calling one by default), or null.
  CMsgLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId());

 private:
  mutable CCritSec m_lock;
  HINSTANCE m_instance = nullptr;
  std::map<DWORD, CMsgLoop*> m_loops;
};

// This module's module object.
CUiModule& UiModule();

}  // namespace wl
