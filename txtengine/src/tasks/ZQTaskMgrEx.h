// Runs tasks on the UI thread's behalf: keeps them waiting, running or failed, starts them up
// to a limit and learns of their end through messages to its message-only window. It owns
// every task it holds. Used on the UI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "tasks/ZQTaskEx.h"
#include "winlayer/WindowObject.h"

class CZQTaskMgrEx : public wl::CWindowObject {
 public:
  CZQTaskMgrEx();
  // Stops every task it holds (without rescheduling) after its window is gone, then waits
  // (bounded, see SetDetachedWaitLimit) for detached tasks to end.
  ~CZQTaskMgrEx() override;

  // The task's id (1, 2, 3 ...), or -1 for a null task or a failed in-place run. A task without
  // a notify window runs to its end here and stays the caller's.
  int AddTask(CZQTaskEx* task);
  // The same for a task handed over: it is the manager's in every case, and one that runs in
  // place (or fails to start there) is deleted before AddTask returns.
  int AddTask(std::unique_ptr<CZQTaskEx> task);
  // True when a task of that id was found and removed; no callback is made.
  bool StopTask(int id, bool reschedule);
  // Starts the next waiting task when fewer than the maximum run.
  void ScheduleTaskQueue();

  void SetMaxRunning(int count) { m_maxRunning = count; }
  // How long the destructor waits for detached tasks, 5000 ms unless set.
  void SetDetachedWaitLimit(DWORD milliseconds) { m_detachedWait = milliseconds; }
  int GetMaxRunning() const { return m_maxRunning; }
  bool IsWindowMade() const { return m_windowMade; }

  size_t RunningCount() const { return m_running.size(); }
  size_t WaitingCount() const { return m_waiting.size(); }
  size_t FailedCount() const { return m_failed.size(); }
  bool HoldsTask(int id) const { return m_ids.count(id) != 0; }

  WL_BEGIN_MSG_MAP(CZQTaskMgrEx)
  WL_MESSAGE_HANDLER(WM_CREATE, OnCreateDestroy)
  WL_MESSAGE_HANDLER(WM_DESTROY, OnCreateDestroy)
  WL_MESSAGE_HANDLER(MessageTaskCompleteId, OnTaskCompleteMessage)
  WL_MESSAGE_HANDLER(MessageTaskNotifyId, OnTaskNotifyMessage)
  WL_MESSAGE_HANDLER(MessageTaskStartFailedId, OnTaskStartFailedMessage)
  WL_END_MSG_MAP()

  void OnTaskComplete(int id);
  void OnTaskStartFailed(int id);
  void OnTaskNotify(int value);

 private:
  enum : UINT {
    MessageTaskCompleteId = WM_USER + 2000,
    MessageTaskNotifyId = WM_USER + 2001,
    MessageTaskStartFailedId = WM_USER + 2008,
  };

  LRESULT OnCreateDestroy(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
  LRESULT OnTaskCompleteMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
    OnTaskComplete(static_cast<int>(wParam));
    return 0;
  }
  LRESULT OnTaskNotifyMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
    OnTaskNotify(static_cast<int>(wParam));
    return 0;
  }
  LRESULT OnTaskStartFailedMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
    OnTaskStartFailed(static_cast<int>(wParam));
    return 0;
  }

  // The lists own their tasks; the id map only names them.
  typedef std::vector<std::unique_ptr<CZQTaskEx>> TaskList;
  // The task taken out of the list (null when the list does not hold it).
  static std::unique_ptr<CZQTaskEx> Take(TaskList& list, CZQTaskEx* task);
  static bool Contains(const TaskList& list, CZQTaskEx* task);
  void MarkStartFailed(std::unique_ptr<CZQTaskEx> task);

  TaskList m_running;
  TaskList m_waiting;
  TaskList m_failed;
  std::map<int, CZQTaskEx*> m_ids;
  int m_maxRunning = 10;
  int m_lastId = 0;
  bool m_windowMade = false;
  DWORD m_detachedWait = 5000;
};

// Ends a running task cooperatively: asks it to stop, waits up to 500 ms, uninitialises it and
// waits up to 500 ms more. A thread that is still running then is never killed (a thread killed
// inside a lock or a heap call would hang the process): the task is detached and frees itself
// when it ends. True when the task is the caller's to delete, false when it was detached.
bool EndTaskProcedure(CZQTaskEx* task);

// Waits up to the limit for every detached task to end, with a log line; true when none runs.
bool WaitForDetachedTasks(DWORD milliseconds);
