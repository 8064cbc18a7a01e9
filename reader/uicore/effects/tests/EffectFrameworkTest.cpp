// The frame timer's thread (re-arm, idle, clean stops), the frame step of the effect base
// (notifications, play time, the target's effect list, the drawn area), the registry and its
// loader, and the move, scroll and sprite effects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "bk/BkPools.h"
#include "ctl/BkPngPool.h"
#include "effects/EffectMove.h"
#include "effects/EffectRegistry.h"
#include "effects/EffectScroll.h"
#include "effects/EffectSprite.h"
#include "effects/TurnPage.h"
#include "glint/TinyXml.h"
#include "kit/Handles.h"
#include "winlayer/LayerLog.h"
#include "zvtests/ThreadsAtExit.h"

using efftest::CFillEffect;
using efftest::CFrameHost;

namespace {

// Gives each test a host window of 300 by 200 and a target control that covers it. The effect
// registry is shared by the whole process, so it has to be emptied after each test.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hwnd = m_host.CreateHost(300, 200);
    ASSERT_NE(nullptr, m_hwnd);
    m_target.reset(efftest::PlaceTarget(m_hwnd, RECT{0, 0, 300, 200}));
  }
  void TearDown() override {
    // The registry goes first because its effects may still refer to the target and the window;
    // the target follows, and the window is destroyed last.
    BkEffect::Instance().Clear();
    m_target.reset();
    ::DestroyWindow(m_hwnd);
  }
  // Frame steps until the effect stops (at most `limit`); the number taken.
  static int RunToStop(CBkEffectObject* e, int limit = 1000) {
    int n = 0;
    // An effect clears its target when it stops, which ends the loop. The limit keeps an effect
    // that never stops from hanging the test, and the return value then equals the limit.
    while (e->GetTarget() && n < limit) {
      e->FrameStep();
      ++n;
    }
    return n;
  }
  CFrameHost m_host;
  HWND m_hwnd = nullptr;
  std::unique_ptr<bktest::CTestControl> m_target;
};

// ---- the frame timer

TEST_F(Effects, TimerSendsItsKeyReusesAnIdleThreadAndStopsCleanly) {
  FrameTimer timer;
  m_host.answer = 0;  // the first answer idles it
  // A result of 1 means that a thread was started; the later 0 means that an existing one was
  // taken over.
  EXPECT_EQ(1, StartFrameTimer(&timer, m_hwnd, 5, 77));
  DWORD first = timer.ThreadId();
  // The timer sends its frames to this thread, so they arrive only while messages are pumped. The
  // loop gives up after about a second.
  for (int i = 0; i < 200 && timer.GetState() != FrameTimer::kIdle; ++i) efftest::PumpFor(5);
  EXPECT_EQ(FrameTimer::kIdle, timer.GetState());
  EXPECT_EQ(77, m_host.lastKey.load());
  // Counted before the re-arm, so that the frames expected below can only come from the second
  // start.
  int frames = m_host.frames;
  m_host.answer = 1;
  EXPECT_EQ(0, StartFrameTimer(&timer, m_hwnd, 5, 78));  // re-armed: the same thread
  EXPECT_EQ(first, timer.ThreadId());
  for (int i = 0; i < 200 && m_host.frames < frames + 3; ++i) efftest::PumpFor(5);
  EXPECT_GE(m_host.frames, frames + 3);
  EXPECT_EQ(78, m_host.lastKey.load());
  // The thread sits in SendMessageW to this very thread: the stop serves it and joins.
  StopFrameTimer(&timer);
  EXPECT_FALSE(timer.HasThread());
  EXPECT_EQ(FrameTimer::kStopped, timer.GetState());
  int after = m_host.frames;
  // Thirty milliseconds are six intervals, enough for a surviving thread to show itself by another
  // frame.
  efftest::PumpFor(30);
  EXPECT_EQ(after, m_host.frames.load());
}

// While set, every thread this program starts takes 300 ms to begin (its attach), before the
// program's thread count sees it begun: a start that did not wait returns before that.
volatile LONG g_slowBegin = 0;
// The loader calls this in a new thread before the thread's own function, so the sleep delays the
// start itself and not the timer's loop.
void NTAPI SlowBegin(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && g_slowBegin) ::Sleep(300);
}

// An effect may start right before the process ends: its timer's thread runs by then (one
// still starting as the process ends takes the process down under Wine).
TEST_F(Effects, ATimersThreadRunsOnceItsStartReturns) {
  // Threads left from earlier tests have to settle first, or the count below would include them.
  ASSERT_TRUE(zvtests::WaitForThreadsToSettle(10000));
  FrameTimer timer;
  m_host.answer = 1;
  // Set just before the start and cleared before the stop, so only a thread started in between is
  // slowed. The interlocked write makes the value visible to that thread.
  InterlockedExchange(&g_slowBegin, 1);
  ASSERT_EQ(1, StartFrameTimer(&timer, m_hwnd, 5, 3));
  // Checked at once and without a wait: a start that returned early would leave its thread
  // uncounted for another 300 ms.
  EXPECT_EQ(0, zvtests::ThreadsNotSettled());
  InterlockedExchange(&g_slowBegin, 0);
  StopFrameTimer(&timer);
}

TEST_F(Effects, StoppedTimerThreadEndsAndARestartMakesAnother) {
  FrameTimer timer;
  m_host.answer = 1;
  ASSERT_EQ(1, StartFrameTimer(&timer, m_hwnd, 1, 5));
  efftest::PumpFor(20);
  timer.SetStopped();  // what an effect's stop does inside a frame
  // SetStopped only marks the timer and does not wait, so the thread gets time to notice before
  // the frames are counted.
  efftest::PumpFor(120);
  int frames = m_host.frames;
  efftest::PumpFor(30);
  EXPECT_EQ(frames, m_host.frames.load());
  EXPECT_EQ(1, StartFrameTimer(&timer, m_hwnd, 1, 5));  // the ended thread is joined first
  for (int i = 0; i < 100 && m_host.frames == frames; ++i) efftest::PumpFor(5);
  // Frames have to arrive again, which shows that the stopped state does not stick to the new
  // thread.
  EXPECT_GT(m_host.frames.load(), frames);
  StopFrameTimer(&timer);
  StopFrameTimer(&timer);  // twice is harmless
}

TEST_F(Effects, StopInsideTheTimersOwnFrameDoesNotDeadlock) {
  // Calls StopFrameTimer from inside the frame message, while the timer's thread is still waiting
  // for the answer. A plain wait for that thread would never end.
  struct CStopper : CFrameHost {
    FrameTimer* timer = nullptr;
    BOOL ProcessWindowMessage(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r, DWORD id) override {
      if (m == MessageEffectFrame && timer) {
        FrameTimer* t = timer;
        // Cleared before the stop, so a frame served while StopFrameTimer waits goes to the base
        // handler and does not stop the timer a second time. The test loop also reads it as the
        // sign that the frame was handled.
        timer = nullptr;
        StopFrameTimer(t);
        r = 1;
        return TRUE;
      }
      return CFrameHost::ProcessWindowMessage(h, m, w, l, r, id);
    }
  } host;
  HWND hwnd = host.CreateHost(50, 50);
  FrameTimer timer;
  host.timer = &timer;
  StartFrameTimer(&timer, hwnd, 1, 1);
  for (int i = 0; i < 200 && host.timer; ++i) efftest::PumpFor(5);
  EXPECT_EQ(nullptr, host.timer);
  EXPECT_FALSE(timer.HasThread());
  ::DestroyWindow(hwnd);
}

// A host whose thread does not answer: the stop waits a bounded time, logs the thread, never
// terminates it; the thread ends by itself once its send returns, after the timer is gone.
TEST_F(Effects, StopLeavesAThreadStuckInItsSendToEndByItself) {
  // A window on a thread of its own that serves no messages until it is told to. A frame sent to
  // it blocks the sender, which cannot be staged with a window of the test's own thread.
  struct CSilentHost {
    HWND window = nullptr;
    // Manual-reset events, so each stays signalled however late the other thread comes to wait on
    // it.
    kit::CHandle ready{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    kit::CHandle answer{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<int> done{0};
    static DWORD WINAPI Run(void* p) {
      auto* self = static_cast<CSilentHost*>(p);
      self->window = ::CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, nullptr, nullptr);
      ::SetEvent(self->ready.Get());
      ::WaitForSingleObject(self->answer.Get(), INFINITE);  // no message served meanwhile
      // Once released, the thread serves messages until the test is over; the pending send returns
      // from the first of these calls.
      while (!self->done.load()) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(2);
      }
      ::DestroyWindow(self->window);
      return 0;
    }
  } silent;
  kit::CHandle hostThread(::CreateThread(nullptr, 0, &CSilentHost::Run, &silent, 0, nullptr));
  ASSERT_TRUE(hostThread.Valid());
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(silent.ready.Get(), 5000));
  // Static, because the sink is a lambda without captures and can reach only static data. It is
  // cleared for the case that the test runs more than once in a process.
  static std::vector<std::wstring> logged;
  logged.clear();
  wl::SetLayerLogSink([](const wchar_t* line) { logged.push_back(line); });

  auto timer = std::make_unique<FrameTimer>();
  ASSERT_EQ(1, StartFrameTimer(timer.get(), silent.window, 5, 9));
  // A separate handle to the timer's thread. The stop gives up the timer's own handle, and the
  // test needs one afterwards to wait for the thread and read its exit code.
  kit::CHandle thread(::OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, timer->ThreadId()));
  ASSERT_TRUE(thread.Valid());
  ::Sleep(50);  // the thread is in its first send by now
  const DWORD begun = ::GetTickCount();
  StopFrameTimer(timer.get());
  const DWORD took = ::GetTickCount() - begun;
  // The 20 ms allow for the coarse steps of GetTickCount. The upper bound is loose, so a busy
  // machine does not fail the test.
  EXPECT_GE(took + 20, FrameTimer::kStopWaitMs);
  EXPECT_LT(took, FrameTimer::kStopWaitMs + 4000);
  EXPECT_FALSE(timer->HasThread());
  EXPECT_EQ(FrameTimer::kStopped, timer->GetState());
  ASSERT_EQ(1u, logged.size());
  EXPECT_NE(std::wstring::npos, logged[0].find(L"frame timer")) << logged[0];
  // The timer object is destroyed while its thread still sits in the send, so the thread must not
  // touch it after the send returns.
  timer.reset();
  // A wait of zero only asks for the state: the timeout means that the thread is still running and
  // was not ended by the stop.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(thread.Get(), 0));

  ::SetEvent(silent.answer.Get());
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread.Get(), 10000));
  // Preset to 1, so a failed query cannot pass for the expected 0.
  DWORD code = 1;
  ::GetExitCodeThread(thread.Get(), &code);
  EXPECT_EQ(0u, code);  // returned from its loop, not terminated
  // The sink is removed before the host thread ends, so later tests do not write into this list.
  wl::SetLayerLogSink(nullptr);
  silent.done.store(1);
  ::WaitForSingleObject(hostThread.Get(), 5000);
}

// ---- the frame step

TEST_F(Effects, PlayTimeEndsTheRunAtTheTenthStepWithStartAndStopReported) {
  CFillEffect e;
  // A play time of 300 at an interval of 30 makes ten steps. The time is counted in intervals and
  // not by a clock, so the test can call FrameStep without waiting.
  ASSERT_EQ(S_OK, e.SetAttribute("play-time", "300", 1));
  ASSERT_EQ(S_OK, e.SetAttribute("frame-interval", "30", 1));
  e.SetType(7);
  bktest::CTestOwner owner;
  e.Setup(m_hwnd, 0, 0, 0, 100, 100, 0, 0, 0, 0, m_target.get(), &owner, 0);
  e.Start();
  e.FrameStep();
  // The first step, not Start, enters the effect in the target's list and reports the start to the
  // owner.
  EXPECT_EQ(1u, m_target->GetEffects()->Count());
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(BKN_EFFECT_STARTED, owner.records[0].code);
  EXPECT_EQ(7, owner.records[0].data);
  EXPECT_EQ(static_cast<IBkWnd*>(m_target.get()), owner.records[0].sender);
  // One step was already taken above, so it is added to the count.
  int steps = 1 + RunToStop(&e);
  EXPECT_EQ(10, steps);
  EXPECT_EQ(10, e.nextFrames);
  EXPECT_EQ(1, e.firstFrames);
  EXPECT_EQ(1, e.stops);
  ASSERT_EQ(2u, owner.records.size());
  EXPECT_EQ(BKN_EFFECT_STOPPED, owner.records[1].code);
  EXPECT_EQ(7, owner.records[1].data);
  EXPECT_TRUE(m_target->GetEffects()->Empty());
  // A stopped effect drops what Setup gave it, so it keeps no pointers to a host or an owner that
  // may go away.
  EXPECT_EQ(nullptr, e.GetHost());  // set-up values cleared
  EXPECT_EQ(nullptr, e.GetOwnerNotify());
}

TEST_F(Effects, ZeroIntervalNeverReachesThePlayTimeAndReportsStartOnce) {
  CFillEffect e;
  // No frame-interval is set, so each step adds nothing to the elapsed time. After 50 steps the
  // effect still has its target, and the start was reported only once.
  e.SetAttribute("play-time", "100", 1);
  bktest::CTestOwner owner;
  e.Setup(m_hwnd, 0, 0, 0, 10, 10, 0, 0, 0, 0, m_target.get(), &owner, 0);
  e.Start();
  for (int i = 0; i < 50; ++i) e.FrameStep();
  EXPECT_EQ(1u, owner.records.size());
  EXPECT_EQ(1, e.firstFrames);
  EXPECT_EQ(50, e.nextFrames);
  EXPECT_NE(nullptr, e.GetTarget());
  // An explicit stop is needed, as this run has no end of its own and the owner is about to leave
  // scope.
  e.Stop();
}

TEST_F(Effects, FrameDrawsTheAreaWhereverItLies) {
  // The frame's bitmap is the area, away from the host's corner: every part of it can be
  // drawn in host coordinates (read back from the bitmap, not the shared screen).
  CFillEffect e;
  e.SetAttribute("play-time", "1000", 1);
  e.SetAttribute("frame-interval", "10", 1);
  e.Setup(m_hwnd, 0, 120, 60, 180, 100, 0, 0, 0, 0, m_target.get(), nullptr, 0);
  e.Start();
  e.FrameStep();
  EXPECT_EQ(1, e.paints);
  EXPECT_EQ((std::vector<COLORREF>{RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)}), e.seen);
  e.Stop();
}

TEST_F(Effects, FramesReachOnlyTheirHostAndTheirEffect) {
  // The registry owns the effect. The plain pointer stays usable until TearDown clears the
  // registry.
  auto* e = static_cast<CFillEffect*>(
      BkEffect::Instance().Add("fill", std::make_unique<CFillEffect>()));
  e->SetAttribute("play-time", "1000", 1);
  e->Setup(m_hwnd, 0, 0, 0, 10, 10, 0, 0, 0, 0, m_target.get(), nullptr, 0);
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  // A wrong window, a wrong id and the matching pair. The message counts as handled in all three
  // cases, but only the last one steps the effect. That row has to come last because firstFrames
  // is never reset.
  struct Case {
    HWND host;
    LPARAM id;
    int steps;
  } cases[] = {{other, e->GetId(), 0}, {m_hwnd, e->GetId() + 5, 0}, {m_hwnd, e->GetId(), 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(1, HandleEffectFrameMessage(c.host, 0, c.id));
    EXPECT_EQ(c.steps, e->firstFrames);
  }
  ::DestroyWindow(other);
}

TEST_F(Effects, SetupOnAnotherTargetStopsTheRunOnTheFirst) {
  std::unique_ptr<bktest::CTestControl> second(efftest::PlaceTarget(m_hwnd, RECT{0, 0, 50, 50}));
  CFillEffect e;
  e.SetAttribute("play-time", "1000", 1);
  e.SetAttribute("frame-interval", "10", 1);
  bktest::CTestOwner owner;
  e.Setup(m_hwnd, 0, 0, 0, 50, 50, 0, 0, 0, 0, m_target.get(), &owner, 0);
  e.Start();
  e.FrameStep();
  ASSERT_EQ(1u, m_target->GetEffects()->Count());
  // A second Setup on a running effect implies a stop. The first target's list is emptied and the
  // owner hears of it before the new values are used.
  e.Setup(m_hwnd, 0, 0, 0, 50, 50, 0, 0, 0, 0, second.get(), &owner, 0);
  EXPECT_TRUE(m_target->GetEffects()->Empty());
  ASSERT_EQ(2u, owner.records.size());
  EXPECT_EQ(BKN_EFFECT_STOPPED, owner.records[1].code);
  e.Start();
  e.FrameStep();
  // The effect can be used again at once: a new Start and one step enter it in the second target's
  // list.
  EXPECT_EQ(1u, second->GetEffects()->Count());
  e.Stop();
}

TEST_F(Effects, WithoutATargetNothingRunsAndStopStillClears) {
  CFillEffect e;
  e.Setup(m_hwnd, 3, 0, 0, 10, 10, 0, 0, 0, 0, nullptr, nullptr, 0);
  e.Start();
  e.FrameStep();
  // Start without a target creates no thread, so there is nothing to wait for later.
  EXPECT_FALSE(e.Timer().HasThread());
  EXPECT_EQ(0, e.firstFrames);
  // Stop still has to clear the host although nothing ever ran.
  e.Stop();
  EXPECT_EQ(nullptr, e.GetHost());
}

TEST_F(Effects, TheTimerDrivesARunToItsEnd) {
  auto* e = static_cast<CFillEffect*>(
      BkEffect::Instance().Add("fill", std::make_unique<CFillEffect>()));
  e->SetAttribute("play-time", "50", 1);
  e->SetAttribute("frame-interval", "10", 1);
  e->Setup(m_hwnd, 0, 0, 0, 20, 20, 0, 0, 0, 0, m_target.get(), nullptr, 0);
  e->Start();
  // Unlike the tests that call FrameStep themselves, this one depends on real timer messages, so
  // it pumps for up to about two seconds.
  for (int i = 0; i < 400 && e->stops == 0; ++i) efftest::PumpFor(5);
  EXPECT_EQ(1, e->stops);
  // A play time of 50 at an interval of 10 gives five steps, whatever the real time between them
  // was.
  EXPECT_EQ(5, e->nextFrames);
  EXPECT_EQ(e->GetId(), m_host.lastKey.load());
}

// ---- the registry

const char kEffects[] =
    "<effects>"
    "<effect-move name=\"slide\" from=\"left\" to=\"right\" step-horz=\"10\" play-time=\"100\"/>"
    "<effect-scroll name=\"roll\" type=\"vert-expand\" frames=\"5\"/>"
    "<effect-sprite name=\"spin\" type=\"play-loop\" sprite-width=\"20\"/>"
    "<effect-turnpage name=\"fold\" type=\"next\" step=\"8\"/>"
    "<effect-turnpage2 name=\"swing\" type=\"previous\"/>"
    "<effect-turnpage3 name=\"ease\" type=\"next\"/>"
    "<effect-blink name=\"unknown\"/>"
    "<effect-move from=\"left\"/>"
    "<effect-move name=\"slide\" from=\"right\" to=\"left\"/>"
    "</effects>";

TEST_F(Effects, LoaderMakesEveryKindAndTheLaterOfANameWins) {
  Glint::TinyXml xml;
  // The document holds six kinds under their own names, an unknown tag, an entry without a name
  // and a second "slide".
  ASSERT_TRUE(xml.Parse(kEffects));
  LoadEffectElement(xml.RootElement());
  struct Case {
    const char* name;
    const char* cls;
  } cases[] = {{"roll", "effect-scroll"},      {"spin", "effect-sprite"},
               {"fold", "effect-turnpage"},    {"swing", "effect-turnpage2"},
               {"ease", "effect-turnpage3"},   {"slide", "effect-move"}};
  for (const Case& c : cases) {
    CBkEffectObject* e = FindEffect(c.name);
    ASSERT_NE(nullptr, e) << c.name;
    EXPECT_STREQ(c.cls, e->GetClass());
    EXPECT_TRUE(e->IsClass(c.cls));
    EXPECT_EQ(e, FindEffectById(e->GetId()));
  }
  EXPECT_EQ(nullptr, FindEffect("unknown"));
  // Six kinds and the repeated "slide" make seven. The unknown tag and the nameless entry used up
  // no id.
  EXPECT_EQ(7, BkEffect::Instance().LastId());  // both "slide" entries got ids
  auto* slide = static_cast<CBkEffectMove*>(FindEffect("slide"));
  // The value comes from the second entry, so the later element replaced the earlier one and was
  // not merged into it.
  EXPECT_EQ(CBkEffectMove::kRight, slide->From());
  EXPECT_EQ(7, slide->GetId());
  EXPECT_EQ(nullptr, FindEffectById(1));  // the replaced one is no longer in the map
}

TEST_F(Effects, OtherRootsAndMissingFilesLeaveTheRegistryEmpty) {
  Glint::TinyXml xml;
  // The element inside is valid, so only the different root name can be the reason that nothing is
  // loaded.
  ASSERT_TRUE(xml.Parse("<fx><effect-move name=\"a\"/></fx>"));
  LoadEffectElement(xml.RootElement());
  EXPECT_EQ(0u, BkEffect::Instance().Count());
  Glint::TinyXml missing;
  // A folder that does not exist and a null document both return 0 and leave the registry as it
  // was.
  EXPECT_EQ(0, EffectXmlLoader(&missing, L"C:\\no\\such\\theme"));
  EXPECT_EQ(0u, BkEffect::Instance().Count());
  EXPECT_EQ(0, EffectXmlLoader(nullptr, L"C:\\"));
}

TEST_F(Effects, ReloadStopsRunningEffectsBeforeDeletingThem) {
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.Parse(kEffects));
  LoadEffectElement(xml.RootElement());
  CBkEffectObject* slide = FindEffect("slide");
  // The entry has a play time of 100 only; a longer one keeps the effect running until the reload.
  slide->SetAttribute("play-time", "1000", 0);
  bktest::CTestOwner owner;
  slide->Setup(m_hwnd, 0, 0, 0, 100, 100, 0, 0, 0, 0, m_target.get(), &owner, 0);
  slide->Start();
  slide->FrameStep();
  ASSERT_EQ(1u, m_target->GetEffects()->Count());
  // Loading again replaces the entries, so the old pointer must not be used after this call and
  // the name is looked up anew below.
  LoadEffectElement(xml.RootElement());
  EXPECT_TRUE(m_target->GetEffects()->Empty());
  ASSERT_EQ(2u, owner.records.size());
  EXPECT_EQ(BKN_EFFECT_STOPPED, owner.records[1].code);
  EXPECT_NE(nullptr, FindEffect("slide"));
}

TEST_F(Effects, UnknownAttributeValuesAreRefused) {
  CBkEffectMove move;
  CBkEffectScroll scroll;
  CBkEffectSprite sprite;
  CBkEffectTurnPage fold;
  // The accepted words are "horz-collaps" and "aligment" as spelled here; the row with
  // "horz-collapse" shows that the usual spelling is refused. The last row tests an attribute that
  // the base class handles.
  struct Case {
    CBkObject* object;
    const char* name;
    const char* value;
    bool ok;
  } cases[] = {{&move, "from", "up", false},          {&move, "to", "right", true},
               {&move, "colour", "1", false},         {&scroll, "type", "horz-collaps", true},
               {&scroll, "type", "horz-collapse", false}, {&sprite, "type", "play-twice", false},
               {&sprite, "aligment", "2", true},      {&fold, "type", "sideways", false},
               {&fold, "play-time", "40", true}};
  for (const Case& c : cases)
    EXPECT_EQ(c.ok, SUCCEEDED(c.object->SetAttribute(c.name, c.value, 1))) << c.name << c.value;
  // Depends on the rows above: "sideways" was the only type given to the fold, so a 0 here shows
  // that the failed parse wrote nothing.
  EXPECT_EQ(0, fold.GetType());  // the refused word kept no type
  EXPECT_EQ(40, fold.GetPlayTime());
}

// ---- the kinds

TEST_F(Effects, MoveFromLeftToRightRevealsStepByStep) {
  CBkEffectMove move;
  move.SetAttribute("from", "left", 1);
  move.SetAttribute("to", "right", 1);
  move.SetAttribute("step-horz", "10", 1);
  // NextFrame is called directly after Setup. No timer and no Start are needed to follow the
  // rectangles.
  move.Setup(m_hwnd, 0, 0, 0, 300, 200, 0, 0, 0, 0, m_target.get(), nullptr, 0);
  // At first nothing is visible: the destination has no width and the source starts at the page's
  // right edge, 300.
  EXPECT_EQ(0, move.Destination().right - move.Destination().left);
  EXPECT_EQ(300, move.Source().left);
  for (int i = 1; i <= 3; ++i) {
    move.NextFrame();
    // After the second step the destination is 20 wide and the source begins at 280, so the
    // visible part of the page is its right end entering from the left.
    EXPECT_EQ(10 * i, move.Destination().right - move.Destination().left);
    EXPECT_EQ(0, move.Destination().left);
    EXPECT_EQ(300 - 10 * i, move.Source().left);
  }
}

TEST_F(Effects, ScrollUnrollsByFramesAndSurvivesNoFrames) {
  // For a height of 200, five frames give steps of 40. Zero frames show all 200 at once, and 1000
  // frames would give a step of 0, which is raised to 1 so that the scroll still moves.
  struct Case {
    const char* frames;
    int first;  // the current length after one frame
  } cases[] = {{"5", 40}, {"0", 200}, {"1000", 1}};
  for (const Case& c : cases) {
    CBkEffectScroll scroll;
    scroll.SetAttribute("type", "vert-expand", 1);
    scroll.SetAttribute("frames", c.frames, 1);
    // Far longer than the scroll needs, so the play time cannot be what ends the run.
    scroll.SetAttribute("play-time", "100000", 1);
    scroll.SetAttribute("frame-interval", "10", 1);
    scroll.Setup(m_hwnd, 0, 0, 0, 300, 200, 0, 0, 0, 0, m_target.get(), nullptr, 0);
    EXPECT_EQ(1, scroll.Active());
    scroll.Start();
    scroll.FrameStep();
    EXPECT_EQ(c.first, scroll.Current()) << c.frames;
    EXPECT_EQ(c.first, scroll.VisiblePart().bottom);
    // Even with steps of one pixel a height of 200 is done long before the limit; reaching it
    // would mean that the scroll never ends.
    int steps = RunToStop(&scroll, 5000);
    EXPECT_LT(steps, 5000) << c.frames;  // ends by its own rule (end-time 0)
  }
}

TEST_F(Effects, ScrollRunsItsStartEffectFirstAndPassesItOn) {
  // Registered under the name that effect-start refers to; the scroll finds it there when it runs.
  auto* fill = static_cast<CFillEffect*>(
      BkEffect::Instance().Add("pre", std::make_unique<CFillEffect>()));
  fill->SetAttribute("play-time", "20", 1);
  fill->SetAttribute("frame-interval", "10", 1);
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.Parse("<effect-scroll effect-start=\"pre\" type=\"vert-collaps\" start=\"30\""
                        " frames=\"4\" play-time=\"100000\" frame-interval=\"10\"/>"));
  auto* scroll = static_cast<CBkEffectScroll*>(
      BkEffect::Instance().Add("roll", std::make_unique<CBkEffectScroll>()));
  scroll->Load(xml.RootElement());
  bktest::CTestOwner owner;
  scroll->Setup(m_hwnd, 0, 0, 0, 300, 200, 0, 0, 0, 0, m_target.get(), &owner, 0);
  // The scroll stays inactive until its start effect has finished. Without one, Active is 1 right
  // after Setup, as in the test above.
  EXPECT_EQ(0, scroll->Active());
  scroll->Start();
  scroll->FrameStep();  // the start effect set up over the bottom band and started
  EXPECT_EQ(static_cast<INotify*>(scroll), fill->GetOwnerNotify());
  // The band is the last 30 of the height of 200, so it begins at 170.
  EXPECT_EQ(170, fill->GetArea().top);
  // The scroll's own timer rests while the start effect runs, so the two do not step at the same
  // time.
  EXPECT_EQ(FrameTimer::kStopped, scroll->Timer().GetState());
  while (fill->GetTarget()) fill->FrameStep();
  EXPECT_EQ(1, scroll->Active());
  EXPECT_EQ(80, scroll->Current());  // 30, then one step of 200 / 4
  // The owner sees the scroll's start once. The beginning and end of the start effect reach it as
  // chain codes, so it can tell them from those of the scroll.
  std::vector<uint32_t> codes;
  for (const auto& r : owner.records) codes.push_back(r.code);
  EXPECT_EQ((std::vector<uint32_t>{BKN_EFFECT_STARTED, BKN_EFFECT_CHAIN_STARTED,
                                   BKN_EFFECT_CHAIN_STOPPED}),
            codes);
  scroll->Stop();
}

class SpriteOrder : public Effects {
 protected:
  // Runs one sprite for at most the given number of frames and returns the index of the picture
  // after each step.
  std::vector<int> Shown(const char* type, int start, int end, int frames) {
    CBkEffectSprite sprite;
    sprite.SetAttribute("type", type, 1);
    sprite.SetAttribute("start", std::to_string(start).c_str(), 1);
    sprite.SetAttribute("end", std::to_string(end).c_str(), 1);
    sprite.SetAttribute("sprite-width", "10", 1);
    sprite.SetAttribute("src", "sprite-strip", 1);
    sprite.SetAttribute("play-time", "100000", 1);
    sprite.SetAttribute("frame-interval", "1", 1);
    sprite.Setup(m_hwnd, 0, 0, 0, 40, 40, 0, 0, 0, 0, m_target.get(), nullptr, 0);
    sprite.Start();
    std::vector<int> shown;
    for (int i = 0; i < frames && sprite.GetTarget(); ++i) {
      sprite.FrameStep();
      // The step on which the sprite stops shows no new picture, so it is left out of the list.
      if (sprite.GetTarget()) shown.push_back(sprite.Current());
    }
    sprite.Stop();
    return shown;
  }
};

TEST_F(SpriteOrder, PicturesFollowTheirType) {
  // A strip 60 wide with pictures 10 wide holds six, with indexes 0 to 5.
  BkPngPool::Instance().Put(L"sprite-strip", std::make_unique<Gdiplus::Bitmap>(60, 10));
  // The loops hold their end for two frames: play-loop repeats the last picture before it starts
  // again, and the bidirectional one repeats both ends. A start above the end runs backwards, and
  // a start of -1 begins at the first picture.
  struct Case {
    const char* type;
    int start, end;
    std::vector<int> shown;
  } cases[] = {
      {"play-loop-bidirection", 0, 4, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1}},
      {"play-loop", 0, 4, {0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 4, 4}},
      {"play-once", 0, 4, {0, 1, 2, 3, 4}},
      {"play-once", 3, 1, {3, 2, 1}},
      {"play-once", 0, -1, {0, 1, 2, 3, 4, 5}},  // -1: the last of six pictures
      {"play-loop", -1, 2, {0, 1, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    // One frame more than expected: play-once has stopped by then, the loops go on.
    std::vector<int> got = Shown(c.type, c.start, c.end, static_cast<int>(c.shown.size()) + 1);
    // Loops run on into the extra frame, so it is cut off. For play-once it is kept, so a picture
    // too many would fail the comparison.
    if (strcmp(c.type, "play-once") != 0) got.resize(c.shown.size());
    EXPECT_EQ(c.shown, got) << c.type << " " << c.start << ".." << c.end;
  }
  // The pool is shared by the process; a picture left in it could be found by another test under
  // the same name.
  BkPngPool::Instance().Clear();
}

TEST_F(Effects, SpritePaintsItsPictureAtTheAlignedEdge) {
  // The left picture is red and the right one blue, so the colour tells which picture was drawn
  // and the position tells where.
  auto strip = std::make_unique<Gdiplus::Bitmap>(20, 10, PixelFormat32bppARGB);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      strip->SetPixel(x, y, x < 10 ? Gdiplus::Color(255, 255, 0, 0) : Gdiplus::Color(255, 0, 0, 255));
  BkPngPool::Instance().Put(L"two", std::move(strip));
  for (const char* aligment : {"1", "2"}) {
    CBkEffectSprite sprite;
    sprite.SetAttribute("src", "two", 1);
    sprite.SetAttribute("sprite-width", "10", 1);
    sprite.SetAttribute("aligment", aligment, 1);
    sprite.SetAttribute("end", "1", 1);
    sprite.Setup(m_hwnd, 0, 0, 0, 100, 10, 0, 0, 0, 0, m_target.get(), nullptr, 0);
    sprite.SetPaintState(1);
    MemoryDc m;
    m.Prepare(RECT{0, 0, 100, 10}, nullptr, false);
    ::PatBlt(m.Dc(), 0, 0, 100, 10, WHITENESS);
    // The first step shows picture 0 and does not yet move on, so two are needed to reach the blue
    // picture.
    sprite.NextFrame();
    sprite.NextFrame();  // the second picture
    HDC dc = m.Dc();
    sprite.Paint(&dc);
    // Alignment 2 puts the picture at columns 90 to 100 and alignment 1 at 0 to 10; the sample is
    // taken in the middle of each.
    int x = aligment[0] == '2' ? 95 : 5;
    // The bitmap's pixels are 0xRRGGBB, so 0x0000FF is blue here, unlike in a COLORREF. The mask
    // drops the top byte.
    EXPECT_EQ(0x0000FFu, m.PixelAt(x, 5) & 0xFFFFFF) << aligment;
    // The middle of the area has to stay white, so the picture is neither stretched nor repeated
    // across it.
    EXPECT_EQ(0xFFFFFFu, m.PixelAt(50, 5) & 0xFFFFFF) << aligment;
  }
  BkPngPool::Instance().Clear();
}

}  // namespace

// Before the thread count's own callback (".CRT$XLF"): a thread counts as begun only after this.
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK effectsTestSlowBegin = SlowBegin;
