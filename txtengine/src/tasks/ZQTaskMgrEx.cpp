#include "tasks/ZQTaskMgrEx.h"

#include <algorithm>

#include "ZvTrakLog.h"
#include "engine/TxtMessages.h"
#include "tasks/DetachedTasks.h"

namespace {
int AsNumber(const void* p) { return static_cast<int>(reinterpret_cast<INT_PTR>(p)); }
}  // namespace

static_assert(MessageTaskComplete == WM_USER + 2000 && MessageTaskStartFailed == WM_USER + 2008,
              "task messages");

CZQTaskMgrEx::CZQTaskMgrEx() {
  m_windowMade = Create(HWND_MESSAGE, nullptr, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) != nullptr;
}

CZQTaskMgrEx::~CZQTaskMgrEx() {
  if (m_windowMade) {
    if (m_hWnd) DestroyWindow(m_hWnd);
    // StopTask edits the map: stop from a copy of the ids.
    std::vector<int> ids;
    for (const auto& entry : m_ids) ids.push_back(entry.first);
    for (int id : ids) StopTask(id, false);
  }
  // Whatever is left was never mapped; it is still ours.
  for (auto* list : {&m_running, &m_waiting, &m_failed})
    for (CZQTaskEx* task : *list) delete task;
  // What a detached task runs (its code, what its owner shared with it) must outlive it.
  WaitForDetachedTasks(m_detachedWait);
}

bool CZQTaskMgrEx::Remove(std::vector<CZQTaskEx*>& list, CZQTaskEx* task) {
  auto it = std::find(list.begin(), list.end(), task);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

bool CZQTaskMgrEx::Contains(const std::vector<CZQTaskEx*>& list, CZQTaskEx* task) {
  return std::find(list.begin(), list.end(), task) != list.end();
}

int CZQTaskMgrEx::AddTask(CZQTaskEx* task) {
  TrakLog(L"Add Task [%d]", AsNumber(task));
  if (!task) return -1;
  if (!task->IsAsync()) {
    if (!task->Init()) return -1;
    const int id = ++m_lastId;
    task->Start();
    task->Uninit();
    return id;
  }
  const int id = ++m_lastId;
  task->SetId(id);
  m_ids[id] = task;
  m_waiting.push_back(task);
  ScheduleTaskQueue();
  return id;
}

void CZQTaskMgrEx::MarkStartFailed(CZQTaskEx* task) {
  m_failed.push_back(task);
  TrakLog(L"Task Start Failed [%d]", AsNumber(task));
  PostMessageW(m_hWnd, MessageTaskStartFailed, static_cast<WPARAM>(task->GetId()), 0);
}

void CZQTaskMgrEx::ScheduleTaskQueue() {
  TrakLog(L"Execute ScheduleTaskQueue");
  for (;;) {
    if (static_cast<int>(m_running.size()) >= m_maxRunning || m_waiting.empty()) return;
    CZQTaskEx* task = m_waiting.front();
    m_waiting.erase(m_waiting.begin());
    if (!task->Init()) {
      MarkStartFailed(task);
      continue;
    }
    m_running.push_back(task);
    TrakLog(L"Task Start OK [%d]", AsNumber(task));
    if (task->Start()) return;
    // No thread: the slot is given back and the owner learns of the failure.
    Remove(m_running, task);
    task->Uninit();
    MarkStartFailed(task);
  }
}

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
        Remove(m_running, task);
        m_ids.erase(again);
        delete task;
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
    Remove(m_failed, task);
    m_ids.erase(id);
    delete task;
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
  if (Remove(m_waiting, task)) {
    m_ids.erase(it);
    TrakLog(L"Stop Delete Task Waiting [%d]", AsNumber(task));
    delete task;
    return true;
  }
  if (Remove(m_failed, task)) {
    m_ids.erase(it);
    TrakLog(L"Stop Delete Task Failed [%d]", AsNumber(task));
    delete task;
    return true;
  }
  if (Contains(m_running, task)) {
    TrakLog(L"Execute EndTaskProcedure");
    const bool ended = EndTaskProcedure(task);
    Remove(m_running, task);
    m_ids.erase(id);
    if (ended) {
      TrakLog(L"Stop Delete Task Running [%d]", AsNumber(task));
      delete task;
    } else {
      TrakLog(L"Stop Detach Task Running [%d]", AsNumber(task));
    }
    if (reschedule) ScheduleTaskQueue();
    return true;
  }
  return false;
}

bool EndTaskProcedure(CZQTaskEx* task) {
  TrakLog(L"Stop Task");
  task->RequestStop();
  TrakLog(L"[Step 1]Wait For Task End");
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
