// A background job of the engine (split, print, search), run on its own thread under a task
// manager, or in place when it has no notify window.
#pragma once

#include <windows.h>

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
  // Waits for a thread that is still finishing and closes its handle.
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
  HANDLE GetStopEvent() const { return m_stopEvent; }
  bool IsStopRequested() const;

  // For the manager's stop procedure (UI thread).
  void RequestStop();
  bool HasThread() const { return m_thread != nullptr; }
  // True when the thread has ended (or none runs); its handle is then closed.
  bool WaitForThread(DWORD milliseconds);
  // Kills the thread with exit code 0xFFFFFFFF, waits for it and closes its handle.
  void KillThread();

 protected:
  // Makes the task's thread; null when it cannot be made.
  virtual HANDLE BeginThread(unsigned(__stdcall* proc)(void*), void* arg);

 private:
  static unsigned __stdcall ThreadProc(void* self);
  void RunBody();

  HANDLE m_stopEvent = nullptr;   // manual reset
  HANDLE m_startEvent = nullptr;  // auto reset
  HWND m_notifyWindow;
  int m_type;
  HANDLE m_thread = nullptr;      // closed by the owner, never by the thread
  IZQTaskCallback* m_callback;    // not owned
  int m_id = -1;
};
