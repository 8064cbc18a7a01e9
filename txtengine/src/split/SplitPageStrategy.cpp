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
  if (!m_strategy) return;
  m_strategy->Stop();
  // A split started from inside one of its own results (a page shown asks for the next
  // block) stops the strategy whose window is still dispatching: the object stays until that
  // dispatch is surely over, so the window layer never finishes with a freed one.
  m_retired.push_back(std::move(m_strategy));
  if (m_retired.size() > 8) m_retired.erase(m_retired.begin());
}

void CSplitPageStrategyHandler::StartSplit(const SplitRequest& request) {
  CZQTaskMgrEx& tasks = m_engine->SplitTasks();
  tasks.SetMaxRunning(3);
  StopCurrent();
  const bool program = request.mode != 1 || ReadFullOption();
  SplitRequest own = request;
  // The view's whole text that still arrives is read as it comes, from the base offset on (the
  // rest of a book split in blocks): a copy of it would be outgrown by the next piece.
  if (!program && own.path.IsEmpty() && own.lastBlock) {
    if (std::shared_ptr<CTextArrival> arrival = CTextArrival::Find(own.text)) {
      own.text.Empty();
      own.arrival = arrival;
      own.arrivalGeneration = arrival->Generation();
    }
  }
  if (program)
    m_strategy.reset(new CProcessSplitPageStrategy(m_layout));
  else
    m_strategy.reset(new CThreadSplitPageStrategy(m_layout, own.arrival));
  const int id = tasks.AddTask(
      std::make_unique<TxtSplitPageOutProcessTask>(tasks.m_hWnd, this, m_strategy, own));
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
