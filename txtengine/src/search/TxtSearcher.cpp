/*
 * Keeps at most one search task going: a start stops the previous task, fills the caller's state
 * and gives a new task to a manager made at first use. The task searches the state's pages, or
 * waits when there are none. Its notices and its end come back here and are passed to the listener
 * as one count report.
 */
#include "search/TxtSearcher.h"

#include "tasks/ZQTaskMgrEx.h"

CTxtSearcher::CTxtSearcher(ISearchListener* listener) : m_listener(listener) {}

CTxtSearcher::~CTxtSearcher() {
  StopSearch();
  m_manager.reset();
}

void CTxtSearcher::StopSearch() {
  if (m_taskId > 0 && m_manager) m_manager->StopTask(m_taskId, true);
  m_taskId = 0;
}

bool CTxtSearcher::StartSearch(ISearchSource* source, SearchState* state, const CWString& text,
                               int matchCase, int startPage, int continueFromLastHit) {
  StopSearch();
  if (!source || !state) return false;
  state->searchText = text;
  state->matchCase = matchCase;
  state->startPage = startPage;
  state->continueFromLastHit = continueFromLastHit;
  state->active = 1;
  if (!m_manager) m_manager = std::make_unique<CZQTaskMgrEx>();
  const HWND window = m_manager->m_hWnd;
  const int id =
      m_manager->AddTask(std::make_unique<CTxtSearchOutProcessTask>(window, this, source, state));
  if (!window) {
    // Without the manager's window the task ran in place (and is gone).
    if (m_listener && id > 0) m_listener->OnSearchCountChanged();
    // m_taskId stays 0 on this path, so IsSearching is false once this returns.
    return id > 0;
  }
  if (id <= 0) return false;
  m_taskId = id;
  return true;
}

void CTxtSearcher::OnTaskComplete(CZQTaskEx* task) {
  // A replaced task has another id, so its late completion leaves the current id alone; the count
  // is reported in either case.
  if (task && task->GetId() == m_taskId) m_taskId = 0;
  if (m_listener) m_listener->OnSearchCountChanged();
}

void CTxtSearcher::OnTaskNotify(int) {
  if (m_listener) m_listener->OnSearchCountChanged();
}

CTxtSearchOutProcessTask::CTxtSearchOutProcessTask(HWND notifyWindow, IZQTaskCallback* callback,
                                                   ISearchSource* source, SearchState* state)
    : CZQTaskEx(kTypeSearch, notifyWindow, callback), m_source(source), m_state(state) {}

void CTxtSearchOutProcessTask::Run() {
  HANDLE wake = m_state->OpenWake();
  m_state->stopEvent = GetStopEvent();
  // With no pages and no wake handle neither branch runs and the task ends at once.
  if (!m_state->pages.empty()) {
    RunSearch(*m_state, *m_source, GetStopEvent());
  } else if (wake) {
    // Nothing to search yet: wait for the layout to complete, or for a stop.
    HANDLE waits[2] = {GetStopEvent(), wake};
    ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  }
  m_state->CloseWake();
}
