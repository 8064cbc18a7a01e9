// The task manager: limits, waiting, completion, start failures and the stop procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "TxtTestSupport.h"
#include "engine/TxtMessages.h"
#include "tasks/ZQTaskMgrEx.h"

namespace {

struct Journal {
  std::atomic<int> runs{0};
  std::atomic<int> returned{0};
  std::atomic<int> deleted{0};
};

class Recorder : public IZQTaskCallback {
 public:
  void OnTaskComplete(CZQTaskEx* task) override {
    ++completed;
    // The thread has ended, but its handle is still the owner's to close.
    handleKeptUntilCompletion = task->HasThread() && task->WaitForThread(1000);
  }
  void OnTaskNotify(int value) override { notified.push_back(value); }
  void OnTaskStartFailed(CZQTaskEx*) override { ++startFailed; }
  int completed = 0;
  int startFailed = 0;
  bool handleKeptUntilCompletion = false;
  std::vector<int> notified;
};

// Runs until released or asked to stop (or, ignoring the stop, only until released).
class GateTask : public CZQTaskEx {
 public:
  GateTask(HWND window, IZQTaskCallback* callback, Journal& journal, bool ignoreStop = false)
      : CZQTaskEx(kTypeSplit, window, callback),
        m_journal(journal),
        m_ignoreStop(ignoreStop),
        m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~GateTask() override {
    CloseHandle(m_release);
    ++m_journal.deleted;
  }
  void Release() { SetEvent(m_release); }
  void Run() override {
    ++m_journal.runs;
    runThread = GetCurrentThreadId();
    HANDLE waits[2] = {m_release, GetStopEvent()};
    WaitForMultipleObjects(m_ignoreStop ? 1 : 2, waits, FALSE, INFINITE);
    ++m_journal.returned;
  }
  DWORD runThread = 0;

 private:
  Journal& m_journal;
  bool m_ignoreStop;
  HANDLE m_release;
};

class InitFailTask : public GateTask {
 public:
  using GateTask::GateTask;
  bool Init() override { return false; }
};

class NoThreadTask : public GateTask {
 public:
  using GateTask::GateTask;
  int uninits = 0;
  void Uninit() override { ++uninits; }

 protected:
  HANDLE BeginThread(unsigned(__stdcall*)(void*), void*) override { return nullptr; }
};

bool WaitRuns(Journal& j, int n) {
  return PumpUntil([&] { return j.runs >= n; }, 5000);
}

TEST(TaskManager, RunsUpToTheLimitAndStartsAWaitingTaskOnEachCompletion) {
  CZQTaskMgrEx manager;
  ASSERT_TRUE(manager.IsWindowMade());
  manager.SetMaxRunning(3);
  Journal journal;
  Recorder recorder;
  std::vector<GateTask*> tasks;
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i) {
    tasks.push_back(new GateTask(manager.m_hWnd, &recorder, journal));
    ids.push_back(manager.AddTask(tasks.back()));
    EXPECT_EQ(i + 1, ids.back());
  }
  ASSERT_TRUE(WaitRuns(journal, 3));
  EXPECT_EQ(3u, manager.RunningCount());
  EXPECT_EQ(2u, manager.WaitingCount());

  tasks[1]->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
  EXPECT_TRUE(recorder.handleKeptUntilCompletion);
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_FALSE(manager.HoldsTask(ids[1]));
  ASSERT_TRUE(WaitRuns(journal, 4));
  EXPECT_EQ(3u, manager.RunningCount());
  EXPECT_EQ(1u, manager.WaitingCount());
  for (int i : {0, 2, 3}) tasks[i]->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 4; }));
  tasks[4]->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 5; }));
  EXPECT_EQ(5, journal.deleted.load());
  EXPECT_EQ(0u, manager.RunningCount() + manager.WaitingCount());
}

TEST(TaskManager, StoppingAWaitingTaskDeletesItAtOnceWithoutRunningIt) {
  CZQTaskMgrEx manager;
  manager.SetMaxRunning(1);
  Journal journal;
  Recorder recorder;
  GateTask* running = new GateTask(manager.m_hWnd, &recorder, journal);
  manager.AddTask(running);
  const int waitingId = manager.AddTask(new GateTask(manager.m_hWnd, &recorder, journal));
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_TRUE(manager.StopTask(waitingId, true));
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_EQ(1, journal.runs.load());
  running->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
  PumpPending();
  EXPECT_EQ(1, journal.runs.load());
  EXPECT_EQ(0, recorder.startFailed);
}

TEST(TaskManager, StoppingARunningTaskThatEndsInTimeGivesNoCallbackAndNoMessage) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  const int id = manager.AddTask(new GateTask(manager.m_hWnd, &recorder, journal));
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_TRUE(manager.StopTask(id, false));
  EXPECT_EQ(1, journal.returned.load()) << "ended by its stop event, not killed";
  EXPECT_EQ(1, journal.deleted.load());
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(0, recorder.completed);
  EXPECT_FALSE(manager.StopTask(id, false));
}

TEST(TaskManager, ATaskThatIgnoresItsStopIsKilled) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  const int id = manager.AddTask(new GateTask(manager.m_hWnd, &recorder, journal, true));
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_TRUE(manager.StopTask(id, false));
  EXPECT_EQ(0, journal.returned.load());
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_EQ(0u, manager.RunningCount());
}

TEST(TaskManager, UnknownIdsAndLateMessagesChangeNothing) {
  CZQTaskMgrEx manager;
  manager.SetMaxRunning(1);
  Journal journal;
  Recorder recorder;
  GateTask* first = new GateTask(manager.m_hWnd, &recorder, journal);
  const int firstId = manager.AddTask(first);
  manager.AddTask(new GateTask(manager.m_hWnd, &recorder, journal));
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_FALSE(manager.StopTask(77, true));
  EXPECT_EQ(1u, manager.RunningCount());
  EXPECT_EQ(1u, manager.WaitingCount());
  // The first task is stopped; a completion message for it still comes in afterwards.
  EXPECT_TRUE(manager.StopTask(firstId, false));
  EXPECT_EQ(1u, manager.WaitingCount());
  PostMessageW(manager.m_hWnd, MessageTaskComplete, firstId, 0);
  PostMessageW(manager.m_hWnd, MessageTaskStartFailed, 99, 0);
  ASSERT_TRUE(WaitRuns(journal, 2)) << "the late message only schedules the waiting task";
  EXPECT_EQ(0, recorder.completed);
  EXPECT_EQ(0, recorder.startFailed);
}

TEST(TaskManager, ATaskWhoseInitFailsIsReportedAndDeleted) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  const int id = manager.AddTask(new InitFailTask(manager.m_hWnd, &recorder, journal));
  EXPECT_EQ(1u, manager.FailedCount());
  EXPECT_EQ(0u, manager.RunningCount());
  ASSERT_TRUE(PumpUntil([&] { return recorder.startFailed == 1; }));
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_FALSE(manager.HoldsTask(id));
  EXPECT_EQ(0, journal.runs.load());
}

TEST(TaskManager, AThreadThatCannotBeMadeGivesItsSlotBackAndIsReported) {
  CZQTaskMgrEx manager;
  manager.SetMaxRunning(1);
  Journal journal;
  Recorder recorder;
  NoThreadTask* broken = new NoThreadTask(manager.m_hWnd, &recorder, journal);
  manager.AddTask(broken);
  EXPECT_EQ(1, broken->uninits);
  // The slot is free again: the next task runs.
  GateTask* next = new GateTask(manager.m_hWnd, &recorder, journal);
  manager.AddTask(next);
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_EQ(1u, manager.RunningCount());
  ASSERT_TRUE(PumpUntil([&] { return recorder.startFailed == 1; }));
  next->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
  EXPECT_EQ(2, journal.deleted.load());
}

TEST(TaskManager, ATaskWithoutWindowRunsInPlaceAndStaysTheCallers) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  std::unique_ptr<GateTask> task(new GateTask(nullptr, &recorder, journal));
  task->Release();
  EXPECT_EQ(1, manager.AddTask(task.get()));
  EXPECT_EQ(GetCurrentThreadId(), task->runThread);
  EXPECT_EQ(1, journal.returned.load());
  EXPECT_FALSE(manager.HoldsTask(1));
  EXPECT_EQ(0, journal.deleted.load());
  std::unique_ptr<InitFailTask> failing(new InitFailTask(nullptr, &recorder, journal));
  EXPECT_EQ(-1, manager.AddTask(failing.get()));
  EXPECT_EQ(-1, manager.AddTask(nullptr));
}

TEST(TaskManager, NotifyReachesTheCallbackOfARunningTask) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  GateTask* task = new GateTask(manager.m_hWnd, &recorder, journal);
  const int id = manager.AddTask(task);
  ASSERT_TRUE(WaitRuns(journal, 1));
  PostMessageW(manager.m_hWnd, MessageTaskNotify, id, 0);
  PostMessageW(manager.m_hWnd, MessageTaskNotify, id + 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return !recorder.notified.empty(); }));
  PumpPending();
  EXPECT_EQ(std::vector<int>{id}, recorder.notified);
  task->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
}

TEST(TaskManager, DestructionStopsEveryTaskWithoutCallbacks) {
  Journal journal;
  Recorder recorder;
  {
    CZQTaskMgrEx manager;
    manager.SetMaxRunning(2);
    for (int i = 0; i < 4; ++i) manager.AddTask(new GateTask(manager.m_hWnd, &recorder, journal));
    manager.AddTask(new InitFailTask(manager.m_hWnd, &recorder, journal));
    ASSERT_TRUE(WaitRuns(journal, 2));
  }
  EXPECT_EQ(5, journal.deleted.load());
  EXPECT_EQ(2, journal.returned.load());
  PumpPending();
  EXPECT_EQ(0, recorder.completed);
  EXPECT_EQ(0, recorder.startFailed);
}

}  // namespace
