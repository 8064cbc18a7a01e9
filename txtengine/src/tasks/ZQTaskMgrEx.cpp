/*
 * Queues tasks and sees each asynchronous one from AddTask to deletion. Such a task gets an id in
 * m_ids and sits in one owning list at a time: waiting, then running, or failed when Init or the
 * thread start fails. A finished worker posts a message to the manager's window; its handler calls
 * OnTaskComplete, which tells the owner, deletes the task and lets ScheduleTaskQueue fill the free
 * slot. StopTask takes a task out early, from whichever list holds it. Nothing here is locked, so
 * the lists and the map must stay on one thread.
 */
#include "tasks/ZQTaskMgrEx.h"

#include <algorithm>

#include "ZvTrakLog.h"
#include "engine/TxtMessages.h"
#include "tasks/DetachedTasks.h"

namespace {
// For log lines: a 64-bit address is cut to its low 32 bits.
int AsNumber(const void* p) { return static_cast<int>(reinterpret_cast<INT_PTR>(p)); }
}  // namespace

// The header's message map uses its own copies of these numbers; if they drifted apart, the
// workers' posted messages would reach no handler.
static_assert(MessageTaskComplete == WM_USER + 2000 && MessageTaskStartFailed == WM_USER + 2008,
              "task messages");

CZQTaskMgrEx::CZQTaskMgrEx() {
  m_windowMade = Create(HWND_MESSAGE, nullptr, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) != nullptr;
}

CZQTaskMgrEx::~CZQTaskMgrEx() {
  if (m_windowMade) {
    // The window goes first, so no completion message can be dispatched while the tasks are being
    // stopped.
    if (m_hWnd) DestroyWindow(m_hWnd);
    // StopTask edits the map: stop from a copy of the ids.
    std::vector<int> ids;
    for (const auto& entry : m_ids) ids.push_back(entry.first);
    for (int id : ids) StopTask(id, false);
  }
  // Whatever is left was never mapped; it is still ours, and goes before the wait below.
  m_running.clear();
  m_waiting.clear();
  m_failed.clear();
  // What a detached task runs (its code, what its owner shared with it) must outlive it.
  WaitForDetachedTasks(m_detachedWait);
}

namespace {
struct Names {
  CZQTaskEx* task;
  bool operator()(const std::unique_ptr<CZQTaskEx>& held) const { return held.get() == task; }
};
}  // namespace

// The erase keeps the order of the rest, so waiting tasks still start first come, first served.
std::unique_ptr<CZQTaskEx> CZQTaskMgrEx::Take(TaskList& list, CZQTaskEx* task) {
  auto it = std::find_if(list.begin(), list.end(), Names{task});
  if (it == list.end()) return nullptr;
  std::unique_ptr<CZQTaskEx> taken = std::move(*it);
  list.erase(it);
  return taken;
}

bool CZQTaskMgrEx::Contains(const TaskList& list, CZQTaskEx* task) {
  return std::find_if(list.begin(), list.end(), Names{task}) != list.end();
}

int CZQTaskMgrEx::AddTask(CZQTaskEx* task) {
  TrakLog(L"Add Task [%d]", AsNumber(task));
  if (!task) return -1;
  // An in-place task enters neither the lists nor the map, so StopTask does not find its id later.
  // A failed Init uses up no id.
  if (!task->IsAsync()) {
    if (!task->Init()) return -1;
    const int id = ++m_lastId;
    task->Start();
    task->Uninit();
    return id;
  }
  const int id = ++m_lastId;
  // Set before the task can start: the worker reads the id for its completion message.
  task->SetId(id);
  m_ids[id] = task;
  m_waiting.emplace_back(task);
  ScheduleTaskQueue();
  return id;
}

int CZQTaskMgrEx::AddTask(std::unique_ptr<CZQTaskEx> task) {
  if (task && !task->IsAsync()) return AddTask(task.get());  // ran in place, deleted here
  return AddTask(task.release());
}

void CZQTaskMgrEx::MarkStartFailed(std::unique_ptr<CZQTaskEx> task) {
  const int id = task->GetId();
  const int address = AsNumber(task.get());
  m_failed.push_back(std::move(task));
  TrakLog(L"Task Start Failed [%d]", address);
  // Posted rather than called, so the owner's callback does not run inside AddTask, before the
  // caller has the id.
  PostMessageW(m_hWnd, MessageTaskStartFailed, static_cast<WPARAM>(id), 0);
}

// One call starts at most one task. The loop goes round again after a failure, so a task that
// cannot start does not hold up those behind it.
void CZQTaskMgrEx::ScheduleTaskQueue() {
  TrakLog(L"Execute ScheduleTaskQueue");
  for (;;) {
    if (static_cast<int>(m_running.size()) >= m_maxRunning || m_waiting.empty()) return;
    std::unique_ptr<CZQTaskEx> next = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    CZQTaskEx* task = next.get();
    if (!task->Init()) {
      MarkStartFailed(std::move(next));
      continue;
    }
    m_running.push_back(std::move(next));
    TrakLog(L"Task Start OK [%d]", AsNumber(task));
    if (task->Start()) return;
    // No thread: the slot is given back and the owner learns of the failure.
    std::unique_ptr<CZQTaskEx> unstarted = Take(m_running, task);
    // Balances the Init that succeeded; the branch above, where Init failed, has no Uninit.
    task->Uninit();
    MarkStartFailed(std::move(unstarted));
  }
}

// A late message for a stopped task finds no id and merely triggers scheduling.
void CZQTaskMgrEx::OnTaskComplete(int id) {
  auto it = m_ids.find(id);
  if (it != m_ids.end()) {
    CZQTaskEx* task = it->second;
    if (Contains(m_running, task)) {
      if (IZQTaskCallback* callback = task->GetCallback()) callback->OnTaskComplete(task);
      // A callback that stopped this very task has deleted it already.
      auto again = m_ids.find(id);
      if (again != m_ids.end() && again->second == task) {
        task->Uninit();
        TrakLog(L"Complete Delete %d", AsNumber(task));
        m_ids.erase(again);
        // The worker may still be returning from its post; the task's destructor waits for it.
        Take(m_running, task);  // and deleted
      }
    } else {
      m_ids.erase(it);
    }
  }
  ScheduleTaskQueue();
}

void CZQTaskMgrEx::OnTaskStartFailed(int id) {
  auto it = m_ids.find(id);
  if (it == m_ids.end()) return;
  CZQTaskEx* task = it->second;
  if (Contains(m_failed, task)) {
    if (IZQTaskCallback* callback = task->GetCallback()) callback->OnTaskStartFailed(task);
    TrakLog(L"Failed Delete %d", AsNumber(task));
    // Erased by id, not through the iterator, since the callback may have stopped this task and
    // removed the entry.
    m_ids.erase(id);
    Take(m_failed, task);  // and deleted
  } else {
    m_ids.erase(it);
  }
}

void CZQTaskMgrEx::OnTaskNotify(int value) {
  auto it = m_ids.find(value);
  if (it == m_ids.end() || !Contains(m_running, it->second)) return;
  if (IZQTaskCallback* callback = it->second->GetCallback()) callback->OnTaskNotify(value);
}

bool CZQTaskMgrEx::StopTask(int id, bool reschedule) {
  auto it = m_ids.find(id);
  if (it == m_ids.end()) return false;
  CZQTaskEx* task = it->second;
  // A waiting task has not been through Init, so it is deleted without Uninit.
  if (std::unique_ptr<CZQTaskEx> waiting = Take(m_waiting, task)) {
    m_ids.erase(it);
    TrakLog(L"Stop Delete Task Waiting [%d]", AsNumber(task));
    return true;
  }
  if (std::unique_ptr<CZQTaskEx> failed = Take(m_failed, task)) {
    m_ids.erase(it);
    TrakLog(L"Stop Delete Task Failed [%d]", AsNumber(task));
    return true;
  }
  if (Contains(m_running, task)) {
    TrakLog(L"Execute EndTaskProcedure");
    const bool ended = EndTaskProcedure(task);
    {
      std::unique_ptr<CZQTaskEx> running = Take(m_running, task);
      m_ids.erase(id);
      if (ended) {
        TrakLog(L"Stop Delete Task Running [%d]", AsNumber(task));
      } else {
        // The detached task frees itself when its thread ends.
        static_cast<void>(running.release());
        TrakLog(L"Stop Detach Task Running [%d]", AsNumber(task));
      }
    }  // deleted before the next task starts
    if (reschedule) ScheduleTaskQueue();
    return true;
  }
  return false;
}

bool EndTaskProcedure(CZQTaskEx* task) {
  TrakLog(L"Stop Task");
  task->RequestStop();
  TrakLog(L"[Step 1]Wait For Task End");
  // The result is ignored because Uninit follows either way. A thread that ends after 700 ms fails
  // this wait and passes the second; one that ends after 200 ms has its handle closed here, and
  // the second wait returns at once.
  task->WaitForThread(500);
  TrakLog(L"[Step 2]Uninit Task");
  task->Uninit();
  TrakLog(L"[Step 3]Wait For Task End");
  bool ended = true;
  if (!task->WaitForThread(500)) {
    TrakLog(L"[Step 3] Detach Task");
    ended = !task->Detach();
  }
  TrakLog(L"[Step 4] Task End");
  return ended;
}

bool WaitForDetachedTasks(DWORD milliseconds) {
  const int running = detachedtasks::Count();
  if (running == 0) return true;
  TrakLog(L"Wait for %d detached tasks", running);
  if (detachedtasks::WaitNone(milliseconds)) return true;
  TrakLog(L"Detached tasks still running after %u ms: %d", static_cast<unsigned>(milliseconds),
          detachedtasks::Count());
  return false;
}
