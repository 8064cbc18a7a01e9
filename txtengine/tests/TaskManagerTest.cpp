// The task manager: limits, waiting, completion, start failures and the stop procedure.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "TxtTestSupport.h"
#include "engine/TxtMessages.h"
#include "kit/Handles.h"
#include "split/SplitPageStrategy.h"
#include "tasks/DetachedTasks.h"
#include "tasks/ZQTaskMgrEx.h"

namespace {

// The tests drive a CZQTaskMgrEx with tasks whose end the test decides, then compare what the task
// threads did with what the manager reported. Tasks count their runs, returns and deletions here,
// in atomics because worker threads write them while the test thread polls. Callbacks go to a
// Recorder instead and depend on messages to the manager's window, so a test has to pump
// (PumpUntil, PumpPending) before it can expect one. The usual path is AddTask, WaitRuns until the
// thread is inside Run, then a release or a stop, then the counts.
struct Journal {
  std::atomic<int> runs{0};
  std::atomic<int> returned{0};
  std::atomic<int> deleted{0};
  std::atomic<DWORD> runThread{0};
  std::atomic<DWORD> deleteThread{0};
};

// Plain fields suffice, unlike the Journal's atomics: the tests read them on the thread that pumps
// the manager's window.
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
  // The release event is manual-reset and starts unset, so a Release made before Run begins is not
  // lost. The in-place tests depend on that.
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
    // The order of the handles matters: a count of 1 leaves only m_release, at index 0, and drops
    // the stop event from the wait.
    WaitForMultipleObjects(m_ignoreStop ? 1 : 2, waits, FALSE, INFINITE);
    // Reached only when Run ends by itself. A thread killed during the wait would leave this count
    // behind runs, which is how the tests tell the two apart.
    ++m_journal.returned;
  }
  // Not atomic: it is read only after a run in place, on the same thread that wrote it.
  DWORD runThread = 0;

 private:
  Journal& m_journal;
  bool m_ignoreStop;
  HANDLE m_release;
};

// Fails before Run is reached, so the inherited runs count must stay unchanged.
class InitFailTask : public GateTask {
 public:
  using GateTask::GateTask;
  bool Init() override { return false; }
};

// Init succeeds here and only the thread is refused, so the manager has to undo the Init; uninits
// counts that.
class NoThreadTask : public GateTask {
 public:
  using GateTask::GateTask;
  int uninits = 0;
  void Uninit() override { ++uninits; }

 protected:
  HANDLE BeginThread(unsigned(__stdcall*)(void*), void*) override { return nullptr; }
};

// Ignores its stop event: runs until a gate outside it opens, or for a while after its stop.
class StubbornTask : public CZQTaskEx {
 public:
  // afterStopMs picks the way to end. The default INFINITE waits for the gate alone; a finite
  // value such as 1300 waits for the stop event and then keeps running that many milliseconds.
  StubbornTask(HWND window, IZQTaskCallback* callback, Journal& journal, HANDLE gate,
               DWORD afterStopMs = INFINITE)
      : CZQTaskEx(kTypeSplit, window, callback),
        m_journal(journal),
        m_gate(gate),
        m_afterStopMs(afterStopMs) {}
  ~StubbornTask() override {
    // Stored before the count goes up, so a test that has seen deleted reach 1 also sees the right
    // thread id.
    m_journal.deleteThread = GetCurrentThreadId();
    ++m_journal.deleted;
  }
  void Run() override {
    m_journal.runThread = GetCurrentThreadId();
    ++m_journal.runs;
    if (m_afterStopMs != INFINITE) {
      WaitForSingleObject(GetStopEvent(), INFINITE);
      Sleep(m_afterStopMs);
    } else {
      WaitForSingleObject(m_gate, INFINITE);
    }
    ++m_journal.returned;
  }

 private:
  Journal& m_journal;
  HANDLE m_gate;
  DWORD m_afterStopMs;
};

// runs counts every start so far, not the tasks running now: with three started and one finished,
// the next start makes it 4. Waiting for a count already passed returns true as well.
bool WaitRuns(Journal& j, int n) {
  return PumpUntil([&] { return j.runs >= n; }, 5000);
}

// With a limit of 3, five tasks give 3 running and 2 waiting. One completion starts a fourth,
// leaving 3 and 1; three more completions let the fifth run, and its end empties both lists.
TEST(TaskManager, RunsUpToTheLimitAndStartsAWaitingTaskOnEachCompletion) {
  CZQTaskMgrEx manager;
  ASSERT_TRUE(manager.IsWindowMade());
  manager.SetMaxRunning(3);
  Journal journal;
  Recorder recorder;
  std::vector<GateTask*> tasks;
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i) {
    // The manager deletes each task after its completion, so a pointer kept in tasks may be used
    // only until then.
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
  // Checked without further pumping: once the completion has been reported, the task must already
  // be deleted and its id forgotten.
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_FALSE(manager.HoldsTask(ids[1]));
  ASSERT_TRUE(WaitRuns(journal, 4));
  EXPECT_EQ(3u, manager.RunningCount());
  EXPECT_EQ(1u, manager.WaitingCount());
  // Index 1 is left out because that task is already deleted.
  for (int i : {0, 2, 3}) tasks[i]->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 4; }));
  tasks[4]->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 5; }));
  EXPECT_EQ(5, journal.deleted.load());
  EXPECT_EQ(0u, manager.RunningCount() + manager.WaitingCount());
}

// The limit of 1 keeps the second task waiting, so its stop has no thread to wait for.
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
  // The slot is free now. Pumping once more would let a wrongly kept waiting task start, and runs
  // would then rise above 1.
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
  // The counts are read straight after this call, so it has to wait for the thread to end and
  // delete the task before it returns.
  EXPECT_TRUE(manager.StopTask(id, false));
  EXPECT_EQ(1, journal.returned.load()) << "ended by its stop event, not killed";
  EXPECT_EQ(1, journal.deleted.load());
  // The condition is never true, so this pumps for the whole time and gives a stray completion
  // message the chance to show up.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(0, recorder.completed);
  EXPECT_FALSE(manager.StopTask(id, false));
}

TEST(TaskManager, ATaskThatIgnoresItsStopIsDetachedNotKilledAndFreesItselfWhenItEnds) {
  // Declared before the manager and so closed after it: the task waits on this handle without
  // owning it.
  kit::CHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  const int id =
      manager.AddTask(new StubbornTask(manager.m_hWnd, &recorder, journal, gate.Get()));
  ASSERT_TRUE(WaitRuns(journal, 1));
  EXPECT_TRUE(manager.StopTask(id, false));
  // The slot is given back at once, although the thread is still inside Run.
  EXPECT_EQ(0u, manager.RunningCount());
  EXPECT_FALSE(manager.HoldsTask(id));
  EXPECT_EQ(0, journal.returned.load());
  EXPECT_EQ(0, journal.deleted.load()) << "its thread still runs it: it is the thread's now";
  EXPECT_EQ(1, detachedtasks::Count());
  SetEvent(gate.Get());
  ASSERT_TRUE(WaitForDetachedTasks(5000));
  EXPECT_EQ(1, journal.returned.load()) << "its thread ran to the end";
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_EQ(journal.runThread.load(), journal.deleteThread.load()) << "freed by its own thread";
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(0, recorder.completed);
}

// The first task ends 1300 ms after its stop, which by the case name is 300 ms after it was
// detached, well within the limit of 5000; it is deleted before the destructor returns. The second
// waits for a gate that opens only later, so the limit of 200 runs out and the count is still 0.
TEST(TaskManager, DestructionWaitsForDetachedTasksWithinItsLimit) {
  struct Case {
    const char* name;
    DWORD afterStopMs;  // INFINITE: until the gate opens
    DWORD limitMs;
    int deletedAfterDestruction;
  } cases[] = {
      {"ends 300 ms after it was detached", 1300, 5000, 1},
      {"outlasts the limit", INFINITE, 200, 0},
  };
  for (const Case& c : cases) {
    kit::CHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Outside the inner block, because a detached task still writes to it after the manager is
    // gone.
    Journal journal;
    {
      CZQTaskMgrEx manager;
      manager.SetDetachedWaitLimit(c.limitMs);
      manager.AddTask(new StubbornTask(manager.m_hWnd, nullptr, journal, gate.Get(), c.afterStopMs));
      ASSERT_TRUE(WaitRuns(journal, 1)) << c.name;
    }
    EXPECT_EQ(c.deletedAfterDestruction, journal.deleted.load()) << c.name;
    SetEvent(gate.Get());
    // Has to come before the journal and the gate leave scope, since a task that outlasted the
    // manager uses both. By then each case has exactly one return and one deletion.
    EXPECT_TRUE(WaitForDetachedTasks(5000)) << c.name;
    EXPECT_EQ(1, journal.deleted.load()) << c.name;
    EXPECT_EQ(1, journal.returned.load()) << c.name;
  }
}

// A strategy that ignores the stop until its gate opens and counts its own end.
class GatedStrategy : public CSplitPageStragegyBase {
 public:
  GatedStrategy(HANDLE gate, std::atomic<int>& alive)
      : CSplitPageStragegyBase(nullptr), m_gate(gate), m_alive(alive) {
    ++m_alive;
  }
  ~GatedStrategy() override { --m_alive; }
  void Start(SplitRequest* request, HANDLE) override {
    // Set before blocking, so the test stops the task only once it is inside Start.
    started = true;
    WaitForSingleObject(m_gate, INFINITE);
    // What a real strategy does after a slow step: it reads its own state and the request.
    lastText = request->text;
  }
  // Only notes the call and leaves the gate shut, so Start goes on blocking after a stop.
  void Stop() override { stopped = true; }
  std::atomic<bool> started{false};
  std::atomic<bool> stopped{false};
  CWString lastText;

 private:
  HANDLE m_gate;
  std::atomic<int>& m_alive;
};

TEST(TaskManager, ADetachedSplitTaskKeepsItsStrategyUntilItEnds) {
  kit::CHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> alive{0};
  CZQTaskMgrEx manager;
  auto strategy = std::make_shared<GatedStrategy>(gate.Get(), alive);
  // A raw pointer, so that watching started adds no reference and the task is the only owner left
  // after the reset below.
  GatedStrategy* seen = strategy.get();
  SplitRequest request;
  request.text = L"kept";
  const int id = manager.AddTask(new TxtSplitPageOutProcessTask(manager.m_hWnd, nullptr,
                                                                strategy, request));
  ASSERT_TRUE(PumpUntil([&] { return seen->started.load(); }, 5000));
  strategy.reset();  // the owner lets go, as the handler does when it stops
  EXPECT_TRUE(manager.StopTask(id, false));
  EXPECT_EQ(1, alive.load()) << "the detached task still holds its strategy";
  SetEvent(gate.Get());
  ASSERT_TRUE(WaitForDetachedTasks(5000));
  EXPECT_EQ(0, alive.load()) << "and frees it when it ends";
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
  // The first task's slot is free, yet the second has not started: it takes a handled message to
  // schedule it.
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
  // The failure is counted inside AddTask, which still returns an id; the callback comes only once
  // messages are pumped.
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
  // Read before any pumping, because the failed task is deleted along with its report.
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

// Without a window AddTask calls Run on the caller's thread and returns 1 without keeping the
// task. With a raw pointer the caller still has to delete it, also after a failed Init, which
// gives -1.
TEST(TaskManager, ATaskWithoutWindowRunsInPlaceAndStaysTheCallers) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  std::unique_ptr<GateTask> task(new GateTask(nullptr, &recorder, journal));
  // Must come before AddTask: Run would otherwise block this very thread with nobody left to open
  // the gate.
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

// What the engine's owners do: a task handed over never stays theirs, so one that ran in place
// (a manager without its window) is not left behind.
TEST(TaskManager, ATaskHandedOverIsTheManagersAlsoWhenItRunsInPlace) {
  CZQTaskMgrEx manager;
  Journal journal;
  Recorder recorder;
  auto inPlace = std::make_unique<GateTask>(nullptr, &recorder, journal);
  inPlace->Release();
  EXPECT_EQ(1, manager.AddTask(std::move(inPlace)));
  EXPECT_EQ(1, journal.returned.load());
  // The unique_ptr overload deletes the task before returning, unlike the raw pointer form; the
  // failed Init below is freed the same way.
  EXPECT_EQ(1, journal.deleted.load());
  EXPECT_EQ(-1, manager.AddTask(std::make_unique<InitFailTask>(nullptr, &recorder, journal)));
  EXPECT_EQ(2, journal.deleted.load());
  EXPECT_EQ(-1, manager.AddTask(std::unique_ptr<CZQTaskEx>()));

  auto windowed = std::make_unique<GateTask>(manager.m_hWnd, &recorder, journal);
  GateTask* running = windowed.get();
  const int id = manager.AddTask(std::move(windowed));
  // Two and not three: the task whose Init failed never ran.
  ASSERT_TRUE(WaitRuns(journal, 2));
  EXPECT_EQ(2, journal.deleted.load());
  running->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
  EXPECT_FALSE(manager.HoldsTask(id));
  EXPECT_EQ(3, journal.deleted.load());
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
  // Returns on the first notice. The PumpPending that follows handles the message for the unknown
  // id + 1, which must add nothing to the list.
  ASSERT_TRUE(PumpUntil([&] { return !recorder.notified.empty(); }));
  PumpPending();
  EXPECT_EQ(std::vector<int>{id}, recorder.notified);
  task->Release();
  ASSERT_TRUE(PumpUntil([&] { return recorder.completed == 1; }));
}

// With a limit of 2, two gate tasks run and end by their stop event, so returned is 2. The other
// two never start, but all five tasks, the failing one included, must be deleted.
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
