// A background job of the engine (split, print, search), run on its own thread under a task
// manager, or in place when it has no notify window.
#pragma once

#include <windows.h>

#include "kit/Handles.h"

class CZQTaskEx;

// The owner's callbacks, all on the UI thread.
class IZQTaskCallback {
 public:
  virtual ~IZQTaskCallback() = default;
  virtual void OnTaskComplete(CZQTaskEx* task) = 0;
  virtual void OnTaskNotify(int value) = 0;
  virtual void OnTaskStartFailed(CZQTaskEx* task) = 0;
};

class CZQTaskEx {
 public:
  enum : int { kTypeSplit = 26, kTypePrint = 27, kTypeSearch = 27 };

  // notifyWindow: the manager's window; null runs the task in place. callback may be null.
  CZQTaskEx(int type, HWND notifyWindow, IZQTaskCallback* callback);
  // Waits for a thread that is still finishing (never for one that is detached).
  virtual ~CZQTaskEx();
  virtual bool Init() { return true; }
  // May run while the thread still runs (a stop ends it); tasks tolerate that.
  virtual void Uninit() {}
  virtual void Run() = 0;

  CZQTaskEx(const CZQTaskEx&) = delete;
  CZQTaskEx& operator=(const CZQTaskEx&) = delete;

  // Runs the task: in place without a notify window, else on a new thread (unless one runs)
  // once it has signalled that it began. False when the thread could not be made.
  bool Start();

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetType() const { return m_type; }
  HWND GetNotifyWindow() const { return m_notifyWindow; }
  bool IsAsync() const { return m_notifyWindow != nullptr; }
  IZQTaskCallback* GetCallback() const { return m_callback; }
  // Signalled to ask the task to stop (null before the first Start).
  HANDLE GetStopEvent() const { return m_stopEvent.Get(); }
  bool IsStopRequested() const;

  // For the manager's stop procedure (UI thread).
  void RequestStop();
  bool HasThread() const { return m_thread.Valid(); }
  // True when the thread has ended (or none runs); its handle is then closed.
  bool WaitForThread(DWORD milliseconds);
  // Hands the task to its still running thread, which deletes it when Run returns (and keeps
  // the module loaded until then). True when detached: the caller must forget the task and
  // never delete it. False when the thread was already past Run: it has ended (waited for) and
  // the task is the caller's as before.
  bool Detach();

 protected:
  // Makes the task's thread; null when it cannot be made.
  virtual HANDLE BeginThread(unsigned(__stdcall* proc)(void*), void* arg);

 private:
  // Who deletes the task: its owner, unless it was detached while Run still ran.
  enum : LONG { kRunning = 0, kRunEnded = 1, kDetached = 2 };

  static unsigned __stdcall ThreadProc(void* self);
  void RunBody();

  kit::CHandle m_stopEvent;   // manual reset
  kit::CHandle m_startEvent;  // auto reset
  HWND m_notifyWindow;
  int m_type;
  kit::CHandle m_thread;        // closed by the owner, never by the thread
  IZQTaskCallback* m_callback;  // not owned
  int m_id = -1;
  volatile LONG m_state = kRunning;
  kit::CLibrary m_pin;  // the module a detached thread keeps loaded
};
