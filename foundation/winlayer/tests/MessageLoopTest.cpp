/*
 * Exercises a thread's message loop: the filters asked before a message is dispatched, the idle
 * handlers, the way a quit ends nested loops, a wait that keeps messages moving, and the registry
 * of one loop per thread. The loop tests create a message-only Worker window, post to it, run the
 * loop until a WM_QUIT or a condition ends it, and then compare counters. Messages and quits go
 * into the real queue of the test thread, so a test has to use up what it posts, or a later loop
 * on that thread would meet it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kit/Handles.h"
#include "winlayer/LayerLog.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"
#include "winlayer/WindowObject.h"

namespace {

// Private numbers above WM_APP cannot be mistaken for a system message that passes through the
// same loop.
constexpr UINT kWork = WM_APP + 10;
constexpr UINT kStartModal = WM_APP + 11;
constexpr UINT kQuitInside = WM_APP + 12;

// Appends its letter to a trace shared by several filters, so the order of the calls can be read
// as one string. With removeFrom set it also changes the loop's filter list while the loop is
// walking that list.
struct Filter : wl::IMsgFilter {
  Filter(std::string* trace, char name, bool consume) : trace(trace), name(name), consume(consume) {}
  std::string* trace;
  char name;
  bool consume;
  // Null leaves the filter list alone. Neither pointer is owned, so loop and filter must outlive
  // the call.
  wl::CMsgLoop* removeFrom = nullptr;
  wl::IMsgFilter* toRemove = nullptr;
  BOOL PreTranslateMessage(MSG*) override {
    *trace += name;
    if (removeFrom) removeFrom->RemoveMessageFilter(toRemove);
    return consume;
  }
};

TEST(MessageFilters, AreAskedFromTheLastAddedAndStopAtTheFirstThatConsumes) {
  // B is added last and asked first. If only A consumes, both are asked ("BA") and the result is
  // TRUE; as soon as B consumes, A is not asked and the trace stops at "B".
  struct Case {
    bool aConsumes, bConsumes;
    const char* trace;
    BOOL consumed;
  } cases[] = {
      {false, false, "BA", FALSE},
      {true, false, "BA", TRUE},
      {false, true, "B", TRUE},
      {true, true, "B", TRUE},
  };
  for (const Case& c : cases) {
    std::string trace;
    Filter a(&trace, 'A', c.aConsumes), b(&trace, 'B', c.bConsumes);
    wl::CMsgLoop loop;
    ASSERT_TRUE(loop.AddMessageFilter(&a));
    ASSERT_TRUE(loop.AddMessageFilter(&b));
    MSG msg = {};
    EXPECT_EQ(loop.PreTranslateMessage(&msg), c.consumed);
    EXPECT_EQ(trace, c.trace);
  }
}

TEST(MessageFilters, MayRemoveFiltersWhileBeingAsked) {
  std::string trace;
  wl::CMsgLoop loop;
  Filter a(&trace, 'A', false), b(&trace, 'B', false), c(&trace, 'C', false);
  loop.AddMessageFilter(&a);
  loop.AddMessageFilter(&b);
  loop.AddMessageFilter(&c);
  c.removeFrom = &loop;  // C removes itself
  c.toRemove = &c;
  b.removeFrom = &loop;  // B removes A, which has not been asked yet
  b.toRemove = &a;
  MSG msg = {};
  // C drops itself and the walk must still reach B; B drops A before its turn, so the trace is
  // "CB" and A's letter never appears.
  loop.PreTranslateMessage(&msg);
  EXPECT_EQ(trace, "CB");
  trace.clear();
  // B is the only filter left, and without this it would try to remove A a second time.
  b.removeFrom = nullptr;
  loop.PreTranslateMessage(&msg);
  EXPECT_EQ(trace, "B");
  EXPECT_FALSE(loop.RemoveMessageFilter(&a));
  EXPECT_FALSE(loop.HasMessageFilter(&a));
  EXPECT_TRUE(loop.HasMessageFilter(&b));
  EXPECT_TRUE(loop.RemoveMessageFilter(&b));
  EXPECT_FALSE(loop.HasMessageFilter(&b));
  // A null filter is refused, not stored, so looking for null finds nothing either.
  EXPECT_FALSE(loop.AddMessageFilter(nullptr));
  EXPECT_FALSE(loop.HasMessageFilter(nullptr));
}

struct ThrowingFilter : wl::IMsgFilter {
  BOOL PreTranslateMessage(MSG*) override { throw std::runtime_error("filter"); }
};

// The throwing filter is added last and so asked first. Its exception counts as "not consumed",
// and the letter of A proves that the walk went on after it.
TEST(MessageFilters, ExceptionsAreContainedAndDoNotConsume) {
  wl::SetLayerLogSink([](const wchar_t*) {});
  std::string trace;
  Filter a(&trace, 'A', false);
  ThrowingFilter t;
  wl::CMsgLoop loop;
  loop.AddMessageFilter(&a);
  loop.AddMessageFilter(&t);
  MSG msg = {};
  EXPECT_FALSE(loop.PreTranslateMessage(&msg));
  EXPECT_EQ(trace, "A");
  wl::SetLayerLogSink(nullptr);
}

// A window that counts work messages and can start nested loops.
class Worker : public wl::CWindowObject {
 public:
  // The test sets this to the loop that is already running, so OnStartModal enters the same object
  // a second time. It must be set before kStartModal is dispatched.
  wl::CMsgLoop* loop = nullptr;
  int work = 0;
  int nestedResult = -1;
  // This and the -1 values are the opposite of what the tests expect, so a nested loop that never
  // ran cannot pass for one that a quit ended.
  bool nestedFinished = true;
  int nestedQuitCode = -1;
  bool useRunUntil = false;

  WL_BEGIN_MSG_MAP(Worker)
    WL_MESSAGE_HANDLER(kWork, OnWork)
    WL_MESSAGE_HANDLER(kStartModal, OnStartModal)
    WL_MESSAGE_HANDLER(kQuitInside, OnQuitInside)
  WL_END_MSG_MAP()

  LRESULT OnWork(UINT, WPARAM, LPARAM, BOOL&) {
    ++work;
    return 0;
  }
  // Posts kQuitInside before entering the nested loop, because nothing after that call runs until
  // the loop ends. The depth is 1 here and 2 in OnQuitInside, which the inner loop dispatches.
  LRESULT OnStartModal(UINT, WPARAM, LPARAM, BOOL&) {
    ::PostMessageW(m_hWnd, kQuitInside, 0, 0);
    EXPECT_EQ(wl::CMsgLoop::RunningDepth(), 1);
    if (useRunUntil) {
      // The condition never holds, so only the quit can end this call: it returns false and hands
      // out code 7 through the pointer.
      nestedFinished = loop->RunUntil([] { return false; }, &nestedQuitCode);
    } else {
      nestedResult = loop->Run();
    }
    return 0;
  }
  LRESULT OnQuitInside(UINT, WPARAM, LPARAM, BOOL&) {
    EXPECT_EQ(wl::CMsgLoop::RunningDepth(), 2);
    ::PostQuitMessage(7);
    return 0;
  }
};

TEST(MessageLoop, RunDispatchesUnlessAFilterConsumes) {
  wl::CMsgLoop loop;
  Worker w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  struct EatSecond : wl::IMsgFilter {
    int seen = 0;
    // The test on the message number comes first, so seen counts kWork alone and other messages
    // cannot shift which one is eaten.
    BOOL PreTranslateMessage(MSG* m) override { return m->message == kWork && ++seen == 2; }
  } eat;
  loop.AddMessageFilter(&eat);
  for (int i = 0; i < 3; ++i) ::PostMessageW(w.m_hWnd, kWork, 0, 0);
  ::PostQuitMessage(3);
  // WM_QUIT is delivered only after the posted messages, so the three kWork messages are seen
  // first; the filter eats the second and two reach the window.
  EXPECT_EQ(loop.Run(), 3);
  EXPECT_EQ(w.work, 2);
  EXPECT_EQ(eat.seen, 3);
  w.Destroy();
}

TEST(MessageLoop, IdleHandlersRunWhenTheQueueRunsDry) {
  wl::CMsgLoop loop;
  Worker w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  struct Idle : wl::IIdleTask {
    HWND target;
    int calls = 0;
    int workAtCall[3] = {};
    int* work;
    BOOL OnIdle() override {
      // The check keeps a loop that idles too often from writing past the three slots, while calls
      // still counts the surplus.
      if (calls < 3) workAtCall[calls] = *work;
      ++calls;
      if (calls == 1) {
        // Two more messages: idle time comes again only after both.
        ::PostMessageW(target, kWork, 0, 0);
        ::PostMessageW(target, kWork, 0, 0);
      } else {
        ::PostQuitMessage(0);
      }
      return FALSE;
    }
  } idle;
  idle.target = w.m_hWnd;
  idle.work = &w.work;
  loop.AddIdleHandler(&idle);
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_EQ(idle.calls, 2);
  EXPECT_EQ(idle.workAtCall[0], 0);
  EXPECT_EQ(idle.workAtCall[1], 2);
  EXPECT_TRUE(loop.RemoveIdleHandler(&idle));
  w.Destroy();
}

TEST(MessageLoop, QuitInANestedLoopEndsBothLoops) {
  for (bool useRunUntil : {false, true}) {
    wl::CMsgLoop loop;
    Worker w;
    ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
    w.loop = &loop;
    w.useRunUntil = useRunUntil;
    ::PostMessageW(w.m_hWnd, kStartModal, 0, 0);
    // The outer loop dispatches kStartModal, the inner one dispatches kQuitInside and takes the
    // quit; the outer loop must still end with the same code 7.
    EXPECT_EQ(loop.Run(), 7) << useRunUntil;
    if (useRunUntil) {
      EXPECT_FALSE(w.nestedFinished);
      EXPECT_EQ(w.nestedQuitCode, 7);
    } else {
      EXPECT_EQ(w.nestedResult, 7);
    }
    // The outermost loop does not post the quit again.
    MSG msg;
    // A leftover WM_QUIT would end the next loop on this thread at once.
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(wl::CMsgLoop::RunningDepth(), 0);
    w.Destroy();
  }
}

TEST(MessageLoop, RunUntilEndsWhenFinished) {
  wl::CMsgLoop loop;
  Worker w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  ::PostMessageW(w.m_hWnd, kWork, 0, 0);
  ::PostMessageW(w.m_hWnd, kWork, 0, 0);
  // No quit is posted, so the condition is the only way out; it becomes true after the second
  // message is dispatched.
  EXPECT_TRUE(loop.RunUntil([&] { return w.work == 2; }));
  EXPECT_EQ(w.work, 2);
  w.Destroy();
}

// A wait's steps run the thread's messages, wake at their event, and stop at a WM_QUIT, which
// the thread's loop gets again once the wait is over.
TEST(WaitPump, StepsDispatchWakeAtTheirEventAndHandAQuitBackToTheLoop) {
  Worker w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  kit::CHandle wake(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
  {
    // The block ends the pump's life before the loop starts, and by then the quit it took has to
    // be back for Run to return 5.
    wl::CWaitPump pump;
    ::PostMessageW(w.m_hWnd, kWork, 0, 0);
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(pump.Step(wake.Get(), 60000));  // the event is set: no wait
    // Half of the timeout as the limit lets a slow machine pass but not a step that waited the
    // full 60000 ms.
    EXPECT_LT(::GetTickCount() - start, 30000u);
    EXPECT_EQ(w.work, 1);
    ::PostMessageW(w.m_hWnd, kWork, 0, 0);
    ::PostQuitMessage(5);  // comes once the posted messages are taken
    // The pending kWork is dispatched before the quit shows up, so work reaches 2 although the
    // step reports false.
    EXPECT_FALSE(pump.Step(nullptr, 0));
    EXPECT_TRUE(pump.QuitCame());
    // Once a quit has come, further steps keep refusing.
    EXPECT_FALSE(pump.Step(nullptr, 0));
    EXPECT_EQ(w.work, 2);
  }
  wl::CMsgLoop loop;
  EXPECT_EQ(loop.Run(), 5);
  EXPECT_EQ(w.work, 2);
  w.Destroy();
}

DWORD WINAPI RegisterOnOtherThread(void* param) {
  auto* seen = static_cast<wl::CMsgLoop**>(param);
  seen[0] = wl::UiModule().GetMessageLoop();  // none yet on this thread
  wl::CMsgLoop own;
  wl::UiModule().AddMessageLoop(&own);
  // The address of a local serves only as a non-null mark; it dangles once the thread ends and
  // must not be dereferenced.
  seen[1] = wl::UiModule().GetMessageLoop() == &own ? &own : nullptr;
  // The registry hands out the plain pointer, so the loop has to be removed before it leaves
  // scope.
  wl::UiModule().RemoveMessageLoop();
  return 0;
}

TEST(UiModule, FindsTheCurrentThreadsLoop) {
  wl::CUiModule& module = wl::UiModule();
  ASSERT_EQ(module.Init(), S_OK);
  EXPECT_EQ(module.GetInstance(), wl::ThisModuleInstance());
  wl::CMsgLoop loop, another;
  EXPECT_EQ(module.GetMessageLoop(), nullptr);
  EXPECT_TRUE(module.AddMessageLoop(&loop));
  EXPECT_FALSE(module.AddMessageLoop(&another)) << "one loop per thread";
  EXPECT_EQ(module.GetMessageLoop(), &loop);

  // Both slots start with the opposite of the expected values, so a thread that never ran fails
  // the checks.
  wl::CMsgLoop* seen[2] = {&loop, nullptr};
  HANDLE thread = ::CreateThread(nullptr, 0, &RegisterOnOtherThread, seen, 0, nullptr);
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  EXPECT_EQ(seen[0], nullptr);
  EXPECT_NE(seen[1], nullptr);
  EXPECT_EQ(module.GetMessageLoop(), &loop) << "the other thread's loop is its own";

  EXPECT_TRUE(module.RemoveMessageLoop());
  EXPECT_FALSE(module.RemoveMessageLoop());
  EXPECT_EQ(module.GetMessageLoop(), nullptr);
  // Left registered so that Term has an entry to drop.
  module.AddMessageLoop(&loop);
  module.Term();
  EXPECT_EQ(module.GetMessageLoop(), nullptr);
}

}  // namespace
