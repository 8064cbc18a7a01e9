// The search controller of a reading view: runs one search task at a time on its own task
// manager and has the view report the count as the task progresses and ends.
#pragma once

#include <memory>

#include "search/SearchRun.h"
#include "tasks/ZQTaskEx.h"

class CZQTaskMgrEx;

// The view's side of the count reports (UI thread).
class ISearchListener {
 public:
  virtual ~ISearchListener() = default;
  // The run has progressed or ended: report the current hit and the number of hits.
  virtual void OnSearchCountChanged() = 0;
};

class CTxtSearcher : public IZQTaskCallback {
 public:
  explicit CTxtSearcher(ISearchListener* listener);
  // Stops the running task, then destroys the manager.
  ~CTxtSearcher() override;
  CTxtSearcher(const CTxtSearcher&) = delete;
  CTxtSearcher& operator=(const CTxtSearcher&) = delete;

  // Stops the running search (if any) and only then fills the state with the new options, so
  // no task reads a state being refilled; then starts a task over state's snapshot.
  // False when the task could not be added.
  bool StartSearch(ISearchSource* source, SearchState* state, const CWString& text,
                   int matchCase, int startPage, int continueFromLastHit = 0);
  // Stops the running task (its hits stay in the state).
  void StopSearch();
  bool IsSearching() const { return m_taskId > 0; }

  void OnTaskComplete(CZQTaskEx* task) override;
  void OnTaskNotify(int value) override;
  void OnTaskStartFailed(CZQTaskEx*) override {}

 private:
  ISearchListener* m_listener;  // not owned
  std::unique_ptr<CZQTaskMgrEx> m_manager;
  int m_taskId = 0;
};

// The search task (type 27): waits for the layout when the snapshot is empty, else searches.
class CTxtSearchOutProcessTask : public CZQTaskEx {
 public:
  CTxtSearchOutProcessTask(HWND notifyWindow, IZQTaskCallback* callback, ISearchSource* source,
                           SearchState* state);
  void Run() override;

 private:
  ISearchSource* m_source;  // not owned: the view outlives its searcher's tasks
  SearchState* m_state;     // not owned
};
