#pragma once
// The per-thread message loop: an ordered list of message filters that see every message
// before it is translated and dispatched (asked from the last added to the first; the first
// that answers TRUE consumes the message), idle handlers that run when the queue runs dry,
// and Run. Loops nest: a loop run inside another one (a modal dialog's) that takes WM_QUIT
// ends and posts WM_QUIT again, so that the outer loop ends too.
#include <windows.h>

#include <functional>
#include <vector>

namespace wl {

class IMsgFilter {
 public:
  // TRUE consumes the message (it is neither translated nor dispatched).
  virtual BOOL PreTranslateMessage(MSG* pMsg) = 0;

 protected:
  ~IMsgFilter() = default;
};

class IIdleTask {
 public:
  // Called once each time the queue has run empty after a message other than mouse moves,
  // paints and system timers. The answer is not used.
  virtual BOOL OnIdle() = 0;

 protected:
  ~IIdleTask() = default;
};

class CMsgLoop {
 public:
  CMsgLoop() = default;
  virtual ~CMsgLoop() = default;
  CMsgLoop(const CMsgLoop&) = delete;
  CMsgLoop& operator=(const CMsgLoop&) = delete;

  // False when the list cannot grow (the filter is then not added). A filter may add or
  // remove filters, itself included, while it is being asked.
  bool AddMessageFilter(IMsgFilter* filter);
  bool RemoveMessageFilter(IMsgFilter* filter);
  // Whether the filter is in the list (an owner going away must have taken it out).
  bool HasMessageFilter(const IMsgFilter* filter) const;
  bool AddIdleHandler(IIdleTask* handler);
  bool RemoveIdleHandler(IIdleTask* handler);

  // Runs until WM_QUIT; returns its exit code. Inside another running loop of this thread the
  // WM_QUIT is posted again before returning.
  int Run();
  // Runs until `finished` answers true (asked before each message is taken; post a message,
  // WM_NULL will do, to have it asked) or WM_QUIT arrives, which is then posted again.
  // True when finished; false on WM_QUIT, with its exit code in *quitCode.
  bool RunUntil(const std::function<bool()>& finished, int* quitCode = nullptr);

  // The filters, last added first; exceptions of a filter are contained (not consumed).
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // The idle handlers in the order of addition.
  virtual BOOL OnIdle(int idleCount);
  static bool IsIdleMessage(const MSG* pMsg);

  // How many loops are running on the calling thread now.
  static int RunningDepth();

 private:
  bool Pump(const std::function<bool()>* finished, int* quitCode);

  // Entries removed while the list is being walked are set to null and dropped afterwards.
  std::vector<IMsgFilter*> m_filters;
  std::vector<IIdleTask*> m_idle;
  int m_askingFilters = 0;
  int m_runningIdle = 0;
};

// A wait that keeps the thread's messages running without a loop's filters (a worker's answer
// awaited, a run with its progress window). Each Step waits up to `ms` for `wake` (may be
// null) or input, then dispatches what is waiting, offered to `dialog`'s keyboard navigation
// first when given. A WM_QUIT met ends the steps and is posted again when the pump goes, so
// that the thread's own loop still ends.
class CWaitPump {
 public:
  CWaitPump() = default;
  ~CWaitPump();
  CWaitPump(const CWaitPump&) = delete;
  CWaitPump& operator=(const CWaitPump&) = delete;

  // False once a WM_QUIT has come (then nothing more is dispatched).
  bool Step(HANDLE wake, DWORD ms, HWND dialog = nullptr);
  bool QuitCame() const { return m_quit; }

 private:
  bool m_quit = false;
  int m_quitCode = 0;
};

}  // namespace wl
