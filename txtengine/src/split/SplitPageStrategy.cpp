#include "split/SplitPageStrategy.h"

#include "content/EnginePaths.h"
#include "split/ProcessSplitPageStrategy.h"
#include "split/ThreadSplitPageStrategy.h"

CSplitPageStrategyHandler::CSplitPageStrategyHandler(ISplitPageCallback* layout)
    : m_layout(layout) {}

CSplitPageStrategyHandler::~CSplitPageStrategyHandler() { StopCurrent(); }

void CSplitPageStrategyHandler::StopCurrent() {
  if (m_taskId) {
    m_engine->SplitTasks().StopTask(m_taskId, true);
    m_taskId = 0;
  }
  // On the UI thread, whether or not the task still runs: the result windows go here.
  if (m_strategy) m_strategy->Stop();
  m_strategy.reset();
}

void CSplitPageStrategyHandler::StartSplit(const SplitRequest& request) {
  CZQTaskMgrEx& tasks = m_engine->SplitTasks();
  tasks.SetMaxRunning(3);
  StopCurrent();
  if (request.mode != 1 || ReadFullOption())
    m_strategy.reset(new CProcessSplitPageStrategy(m_layout));
  else
    m_strategy.reset(new CThreadSplitPageStrategy(m_layout));
  CZQTaskEx* task = new TxtSplitPageOutProcessTask(tasks.m_hWnd, this, m_strategy, request);
  const int id = tasks.AddTask(task);
  m_taskId = id > 0 ? id : 0;
}

void CSplitPageStrategyHandler::OnTaskComplete(CZQTaskEx* task) {
  if (!task || task->GetId() != m_taskId) return;
  m_taskId = 0;
  if (m_strategy) m_strategy->OnSplitTaskComplete();
}

void CSplitPageStrategyHandler::OnTaskStartFailed(CZQTaskEx* task) {
  if (task && task->GetId() == m_taskId) m_taskId = 0;
}
