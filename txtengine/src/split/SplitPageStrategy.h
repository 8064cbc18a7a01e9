// Runs a page layout's split as a split task, in the engine's thread or in the split program;
// the strategy it makes hands the results to the layout's callback.
#pragma once

#include <memory>
#include <vector>

#include "engine/TxtEngine.h"
#include "split/SplitPageStrategyBase.h"
#include "split/SplitRequest.h"
#include "tasks/ZQTaskEx.h"

// Holds a layout's one strategy and one split task; each split start replaces both.
class CSplitPageStrategyHandler : public IZQTaskCallback {
 public:
  explicit CSplitPageStrategyHandler(ISplitPageCallback* layout);
  ~CSplitPageStrategyHandler() override;

  CSplitPageStrategyHandler(const CSplitPageStrategyHandler&) = delete;
  CSplitPageStrategyHandler& operator=(const CSplitPageStrategyHandler&) = delete;

  // UI thread. The split program serves when the request's mode is not 1 or [Intro] Full is
  // 1; otherwise the engine's split thread.
  void StartSplit(const SplitRequest& request);

  CSplitPageStragegyBase* GetStrategy() const { return m_strategy.get(); }
  int GetTaskId() const { return m_taskId; }

  void OnTaskComplete(CZQTaskEx* task) override;
  void OnTaskNotify(int) override {}
  void OnTaskStartFailed(CZQTaskEx* task) override;

 private:
  // The old task is ended first, so that nothing it posted is left unfreed when its strategy
  // goes.
  void StopCurrent();

  CTxtEngine::Holder m_engine;
  ISplitPageCallback* m_layout;  // not owned: the layout owns the handler
  // Shared with the split task: a task detached by a stop may still run the strategy.
  std::shared_ptr<CSplitPageStragegyBase> m_strategy;
  // Stopped strategies, kept a while (StopCurrent).
  std::vector<std::shared_ptr<CSplitPageStragegyBase>> m_retired;
  int m_taskId = 0;
};

// The split task (type 26): runs its strategy's Start with a copy of the request. It shares
// the strategy with the handler, so a detached task never runs a freed one.
class TxtSplitPageOutProcessTask : public CZQTaskEx {
 public:
  TxtSplitPageOutProcessTask(HWND notifyWindow, IZQTaskCallback* callback,
                             std::shared_ptr<CSplitPageStragegyBase> strategy,
                             const SplitRequest& request)
      : CZQTaskEx(kTypeSplit, notifyWindow, callback),
        m_strategy(std::move(strategy)),
        m_request(request) {}

  void Run() override { m_strategy->Start(&m_request, GetStopEvent()); }

 private:
  std::shared_ptr<CSplitPageStragegyBase> m_strategy;
  SplitRequest m_request;
};
